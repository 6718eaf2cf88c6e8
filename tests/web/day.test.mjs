// A whole first training day by touch (a mouse where the engine has no touch), as each phone,
// against the headless driver.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import {
  PHONES, Session, closeAdvert, freezeClock, has, openApp, scratchDir, screen, texts, walkSets, withSite,
} from "./lib.mjs";

const SIM = process.env.DRAVELLE_SIM;
// Wall-clock time frozen in the page; the driver's clock is set to it before the day closes.
const MORNING = Date.UTC(2026, 0, 1, 9, 0, 0);

async function firstDay(session, phone) {
  const page = session.page;
  await session.onScreen("start_control");
  await closeAdvert(session);
  await session.tapSprite("spr_training");
  await session.onScreen("training_control");
  // The fitness test's prompt, answered on the phone's number pad.
  await session.until(() => session.events.some((e) => e.prompt));
  const field = page.locator("#prompt-number");
  await field.waitFor({ state: "visible" });
  assert.equal(await field.getAttribute("inputmode"), "numeric");
  assert.equal(await field.inputValue(), "10");
  await field.tap();
  await field.fill("12");
  await page.locator("#prompt-ok").tap();
  session.script.push("frames 1", "prompt-answer 12");
  await session.until((s) => s.globals.beginningset === 12);
  await walkSets(session, {
    atSet: (set, shown) => {
      assert.ok(texts(shown).includes("Please Complete"), `set ${set}`);
      if (set === 3) session.beforeNextTap = "clock 2026-01-01 09:00:00";
    },
    // The rest countdown is seen moving before it is cut short.
    atRest: async (_set, rest) => {
      const first = Number(texts(rest)[1]);
      const later = await session.until((s) => screen(s) === "rest_control" &&
        Number(texts(s)[1]) < first);
      assert.ok(Number(texts(later)[1]) >= first - 3, `${phone}: the countdown jumped`);
    },
  });
  await session.tapSprite("spr_just_right");
  await session.onScreen("day_done_control");
  // The day's end leads to the record.
  await session.tapSprite("spr_continue");
  return session.onScreen("record_control");
}

for (const phone of Object.keys(PHONES)) {
  test(`a first training day by ${has("touch") ? "touch" : "mouse"} on ${phone} saves what the driver saves`, async () => {
    const scratch = scratchDir();
    try {
      await withSite(async ({ url, browser }) => {
        const context = await browser.newContext({ phone });
        await freezeClock(context, MORNING);
        const page = await context.newPage();
        await openApp(page, url);
        const session = new Session(page);
        const record = await firstDay(session, phone);
        // Record page 1 shows the day: its reps and one training day.
        const lines = texts(record);
        const reps = lines[lines.indexOf("Total Number of Reps Done") + 1];
        assert.equal(reps, String(record.globals.total));
        assert.ok(record.globals.total > 0);
        assert.equal(lines[lines.indexOf("Total Number of Training Days") + 1], "1");
        assert.ok(lines.includes("1/1/2026"), lines.join(" | "));
        assert.ok(session.events.some((e) => e.notification), "a reminder was scheduled");
        // The reminder is kept for the system and for the next open: two days on.
        const reminders = await page.evaluate(() => JSON.parse(localStorage.getItem("dravelle-reminders")));
        assert.deepEqual(reminders.map((r) => r.at), [MORNING + 2 * 86400000]);
        const saved = await page.evaluate(() => localStorage.getItem("dravelle/savedata.ini"));

        // The same taps through the headless driver write the same file.
        assert.ok(SIM, "DRAVELLE_SIM names the headless driver");
        const os = phone === "iphone" ? "ios" : "android";
        execFileSync(SIM, ["--data", scratch.dir, "--os", os],
          { input: `${session.script.join("\n")}\nframes 1\n` });
        assert.equal(saved, readFileSync(join(scratch.dir, "savedata.ini"), "latin1"));
        assert.deepEqual(record.save, JSON.parse(execFileSync(SIM, ["--data", scratch.dir, "--os", os],
          { input: "state\n" }).toString()).save);
      });
    } finally {
      scratch.remove();
    }
  });
}
