// The takeover's decisions, without a browser: what a page given the lock does, and when the
// running page lets the app go.
import assert from "node:assert/strict";
import { test } from "node:test";
import { letsGo, whenGiven } from "../../../src/frontends/web/page/script/handover.js";

test("a page given the lock starts, gives it back to a reloading tab, or waits for that tab", () => {
  const now = 100000;
  /** @typedef {{reclaiming: boolean, left: {tab: string, at: number} | null, back: Set<string>}} Given */
  /** @type {Array<[string, Given, object]>} */
  const cases = [
    ["no page went", { reclaiming: false, left: null, back: new Set() }, { then: "start" }],
    ["its own tab's app, reloaded", { reclaiming: true, left: { tab: "a", at: now - 10 }, back: new Set(["a"]) },
      { then: "start" }],
    ["the running page went long ago", { reclaiming: false, left: { tab: "a", at: now - 1500 }, back: new Set(["a"]) },
      { then: "start" }],
    ["its reloaded page asked for it", { reclaiming: false, left: { tab: "a", at: now - 400 }, back: new Set(["a"]) },
      { then: "give-back" }],
    ["another tab asked", { reclaiming: false, left: { tab: "a", at: now - 400 }, back: new Set(["b"]) },
      { then: "wait", ms: 1100 }],
    ["it went just now", { reclaiming: false, left: { tab: "a", at: now }, back: new Set() },
      { then: "wait", ms: 1500 }],
  ];
  for (const [what, given, then] of cases) assert.deepEqual(whenGiven({ ...given, now }), then, what);
});

test("the running page lets go when asked, and to its tab's reloaded page only soon after it started", () => {
  const now = 100000;
  const running = { running: true, stopped: false, startedAt: now - 1000 };
  /** @type {Array<[string, {type: string}, {running: boolean, stopped: boolean, startedAt: number}, boolean]>} */
  const cases = [
    ["asked to let go", { type: "let-go" }, running, true],
    ["asked back soon after it started", { type: "back" }, running, true],
    ["asked back long after it started", { type: "back" }, { ...running, startedAt: now - 4000 }, false],
    ["not running", { type: "let-go" }, { ...running, running: false }, false],
    ["already stopped", { type: "let-go" }, { ...running, stopped: true }, false],
    ["told another runs", { type: "running" }, running, false],
    ["told one left", { type: "leaving" }, running, false],
  ];
  for (const [what, message, state, goes] of cases) assert.equal(letsGo(message, { ...state, now }), goes, what);
});
