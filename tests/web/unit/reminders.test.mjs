// The reminders' list as the page keeps it, without a browser.
import assert from "node:assert/strict";
import { test } from "node:test";
import { fateAtStart, offersCard, parseList, withChange, withReminder }
  from "../../../src/frontends/web/page/script/reminder_list.js";

test("a kept list that cannot be read is no reminder", () => {
  const cases = [[null, []], ["", []], ["not json", []], ["{\"at\": 1}", []], ["7", []],
    ["[{\"at\":5,\"title\":\"T\"}]", [{ at: 5, title: "T" }]]];
  for (const [text, list] of cases) assert.deepEqual(parseList(text), list, String(text));
});

test("a reminder for a time already set takes the place of the old one, last", () => {
  const list = [{ at: 1, title: "a" }, { at: 2, title: "b" }, { at: 3, title: "c" }];
  assert.deepEqual(withReminder(list, { at: 2, title: "new" }).map((r) => r.title), ["a", "c", "new"]);
  assert.deepEqual(withReminder([], { at: 9 }), [{ at: 9 }]);
  assert.equal(withChange(list, 4, { shown: true }).some((r) => r.shown), false);
  assert.deepEqual(withChange(list, 3, { shown: true })[2], { at: 3, title: "c", shown: true });
});

test("a start keeps what is to come, shows what is due and was never shown, and drops the rest", () => {
  const now = 1000;
  const cases = [
    [{ at: 1001, trigger: false, shown: false }, "keep"],
    [{ at: 1001, trigger: true, shown: false }, "keep"],
    [{ at: 1000, trigger: false, shown: false }, "show"],
    [{ at: 10, trigger: false, shown: false }, "show"],
    [{ at: 10, trigger: true, shown: false }, "drop"],  // the system had it to show
    [{ at: 10, trigger: false, shown: true }, "drop"],
  ];
  for (const [item, fate] of cases) assert.equal(fateAtStart(item, now), fate, JSON.stringify(item));
});

test("the card asks for leave to notify only where the browser never asked and it was never shown", () => {
  const cases = [["default", false, true], ["default", true, false], ["granted", false, false],
    ["denied", false, false], ["unsupported", false, false]];
  for (const [permission, asked, offered] of cases) assert.equal(offersCard(permission, asked), offered);
});
