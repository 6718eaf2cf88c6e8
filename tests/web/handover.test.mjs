// Taking the app over from another page ("Use here"): the page that had it takes no tap and
// writes nothing once it is asked to let go, and the new page reads the store only after that, so
// no set is lost however close the two taps come. A reload of the running tab keeps the app there.
import { test } from "node:test";
import assert from "node:assert/strict";
import { ENGINE, withSite } from "./driver.mjs";
import { savedTotal, screen } from "./lib.mjs";
import { LayoutSession, SAVE_KEY, startApp, storedCopies } from "./sessions.mjs";

// Pairs of pages side by side. WebKit's windows share one display, and ten of them at once on a
// loaded machine now and then lose a click of the walk to the set (not of the race itself): it
// runs two pairs, twenty runs.
const PAIRS = ENGINE === "webkit" ? 2 : 5;
const RUNS_EACH = 10;  // 50 in all, 20 on WebKit
const SPREAD_MS = 40;  // "Use here" from 40 ms before the Done to 40 ms after it

const started = (page) => page.evaluate(() => document.body.dataset.started === "1");
const totalIn = (text) => Number((/^Total=(\d+)$/m.exec(text || "") || [0, 0])[1]);
// Puts `page` in front: outside Chromium's headless mode, a tab behind another is hidden, and a
// hidden page does not run the app.
const front = (page) => (page.native && typeof page.native.bringToFront === "function"
  ? page.native.bringToFront() : undefined);
const BOTH_RUN = ENGINE !== "firefox" ? false
  : `${ENGINE}: only the tab in front runs, and a tab behind has its timers slowed to one a second`;

async function waitFor(page, fn, arg, what) {
  await page.waitForFunction(fn, arg, { timeout: 20000 }).catch(() => {
    throw new Error(`never came: ${what}`);
  });
}

// Two pages of one profile, the first running the app for a returning user, the second waiting.
async function pair(browser, url) {
  const context = await browser.newContext({ phone: "android" });
  const first = await context.newPage();
  await first.goto(url);
  await waitFor(first, () => document.body.dataset.started === "1", null, "the first page's app");
  await first.evaluate((k) => localStorage.setItem(k, "[save1]\nFirsttime=0\n"), SAVE_KEY);
  await first.reload();
  const session = await startApp(first);
  const second = await context.newPage();
  await second.goto(url);
  await second.locator("#elsewhere").waitFor({ state: "visible" });
  return { context, pages: [first, second], session };
}

// The running page's Done and the waiting page's "Use here", `offset` ms apart, each from a timer
// of its own page so that the driver's round trips do not blur the gap.
async function doneAndUseHere(runner, waiter, session, offset) {
  const s = await session.read();
  const done = s.draw.find((c) => c.sprite === "spr_done");
  const box = await runner.locator("#app").boundingBox();
  const at = Date.now() + 400;
  await runner.evaluate(([when, x, y]) => setTimeout(() => {
    const canvas = document.getElementById("app");
    const rect = canvas.getBoundingClientRect();
    // A tap is a press and its release on the same button, both in this one moment.
    for (const type of ["pointerdown", "pointerup"]) {
      canvas.dispatchEvent(new PointerEvent(type, {
        clientX: rect.left + x, clientY: rect.top + y, isPrimary: true, pointerType: "touch",
        pointerId: 7, bubbles: true, cancelable: true,
      }));
    }
  }, when - Date.now()), [at, (done.x * box.width) / 640, (done.y * box.height) / 1000]);
  await waiter.evaluate((when) => setTimeout(() => document.getElementById("use-here").click(),
    when - Date.now()), at + offset);
}

test(`Use here from 40 ms before to 40 ms after a Done, ${PAIRS * RUNS_EACH} runs: no set is lost`, { skip: BOTH_RUN }, async () => {
  await withSite(async ({ url, browser }) => {
    const results = await Promise.all(Array.from({ length: PAIRS }, async (_, p) => {
      const { context, pages, session: first } = await pair(browser, url);
      let session = first;
      let runner = 0;
      let total = 0;
      const rows = [];
      try {
        for (let run = 0; run < RUNS_EACH; ++run) {
          const offset = -SPREAD_MS + (2 * SPREAD_MS * (run * PAIRS + p)) / (RUNS_EACH * PAIRS - 1);
          const [from, to] = [pages[runner], pages[1 - runner]];
          await session.onScreen("start_control");
          await session.tapSprite("spr_training");
          await session.onScreen("training_control");
          await session.tapSprite("spr_start_today");
          await session.onScreen("set_control");
          const reps = session.last.globals.set1;
          await doneAndUseHere(from, to, session, offset);
          await waitFor(to, () => document.body.dataset.started === "1", null, "the app in the new page");
          await from.locator("#elsewhere").waitFor({ state: "visible" });
          session = new LayoutSession(to);
          const read = savedTotal(await session.read());
          // Whatever the old page wrote came before the new one read; nothing came after.
          await to.waitForTimeout(300);
          const copies = await storedCopies(to);
          rows.push({ offset, before: total, read, reps, local: totalIn(copies.local[SAVE_KEY]),
                      durable: totalIn(copies.durable && copies.durable[SAVE_KEY]) });
          total = read;
          await session.closeAdvert();
          runner = 1 - runner;
        }
        return rows;
      } finally {
        await context.close();
      }
    }));
    const rows = results.flat();
    assert.equal(rows.length, PAIRS * RUNS_EACH);
    for (const row of rows) {
      const where = `Use here ${row.offset.toFixed(1)} ms after the Done`;
      assert.ok(row.read === row.before || row.read === row.before + row.reps, `${where}: ${JSON.stringify(row)}`);
      assert.equal(row.local, row.read, `${where}: a write after the new page read it`);
      assert.equal(row.durable, row.read, `${where}: the durable copy`);
    }
    // Both outcomes come up: the Done taken before the handover, and not taken.
    assert.ok(rows.some((r) => r.read > r.before), "no run where the Done came first");
    assert.ok(rows.some((r) => r.read === r.before), "no run where Use here came first");
  });
});

test("a reload of the running tab keeps the app there; closing it hands it to the waiting tab", async () => {
  await withSite(async ({ url, browser }) => {
    const { context, pages: [first, second] } = await pair(browser, url);
    try {
      await front(first);
      for (let reload = 0; reload < 3; ++reload) {
        await first.reload();
        await waitFor(first, () => document.body.dataset.started === "1", null, `reload ${reload}`);
        // A reload slower than the waiting tab's grace (a loaded machine) lets that tab start
        // for a moment and hand the app back, reloading into the waiting state: wait for it.
        await second.locator("#elsewhere").waitFor({ state: "visible", timeout: 20000 });
        assert.equal(await started(second), false, `reload ${reload}: the waiting tab stays waiting`);
        assert.equal(await started(first), true, `reload ${reload}: the app stays in the reloaded tab`);
      }
      const s = await first.evaluate(() => window.dravelle.state());
      assert.equal(screen(s), "start_control");
      await first.close();
      await front(second);
      await waitFor(second, () => document.body.dataset.started === "1", null, "the app in the waiting tab");
    } finally {
      await context.close();
    }
  });
});
