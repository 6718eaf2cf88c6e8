// The rest keeps its time while the page cannot run or show (frozen, hidden, under the card that
// asks for the phone to be turned), and its end is told: one cue, its sound and vibration as the
// menu allows, and a notification when the page is hidden and may notify.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import {
  ENGINE, Session, closeAdvert, openApp, screen, sleep, texts, withSite,
} from "./lib.mjs";

// Past the fitness test at stage 2: a rest of 90 seconds, room for all three times away.
const STAGE2 = "[save1]\r\nProgress=121\r\nFirsttime=0\r\nTotal=40\r\nDay=3\r\n";
const seconds = (s) => Number(texts(s)[1]);

// The processes started under this test, by `ps`.
function descendants() {
  const rows = execFileSync("ps", ["-eo", "pid=,ppid="]).toString().trim().split("\n")
    .map((line) => line.trim().split(/\s+/).map(Number));
  const mine = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, ppid] of rows) {
      if (mine.has(ppid) && !mine.has(pid)) {
        mine.add(pid);
        grew = true;
      }
    }
  }
  mine.delete(process.pid);
  return [...mine].sort((a, b) => b - a);  // the newest first: a page's process comes late
}

const answers = (page, ms) => Promise.race([
  page.evaluate(() => 1).then(() => true, () => true),
  sleep(ms).then(() => false),
]);

// Freezes the page as a phone's system does: stops the process that runs it (SIGSTOP), the one
// whose stop makes the page stop answering. Resolves to the function that lets it run again.
async function freeze(page) {
  // A process may end between the listing and the signal (a helper of the engine's): it is
  // no page's, and is passed over.
  const resume = (pid) => { try { process.kill(pid, "SIGCONT"); } catch { /* gone */ } };
  for (const pid of descendants()) {
    try { process.kill(pid, "SIGSTOP"); } catch { continue; }
    if (!(await answers(page, 1500))) return () => resume(pid);
    resume(pid);
    await answers(page, 5000);  // what was queued at it goes through
  }
  throw new Error("no process of the page found to stop");
}

// Hiding the page: headless engines here never change document.visibilityState (no window
// manager, no second screen), so the page's own view of it is stood in for, as a phone's locked
// screen would set it, and the engine runs its timers as for a shown page.
function standInForHiding() {
  let visible = "visible";
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true, get: () => visible });
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => visible !== "visible" });
  window.setVisibility = (v) => {
    visible = v;
    document.dispatchEvent(new Event("visibilitychange"));
  };
}

async function turn(page, sideways) {
  const size = sideways ? { width: 844, height: 390 } : { width: 390, height: 844 };
  if (ENGINE === "chromium") await page.native.setViewportSize(size);
  else if (ENGINE === "firefox") await page.native.setViewport({ ...size, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  else await page.driver.manage().window().setRect({ x: 0, y: 0, ...size });
  await page.waitForFunction((on) => document.getElementById("turn").open === on, sideways);
}

// Opens the app on the stage-2 save and goes to the first rest; `ready(page)` runs on the new page
// before it navigates.
/** @param {(page: any) => Promise<void>} [ready] */
async function toRest(context, url, ready = async () => {}) {
  await context.addInitScript(standInForHiding);
  const page = await context.newPage();
  await ready(page);
  await openApp(page, url);
  await page.evaluate((save) => {
    localStorage.clear();
    localStorage.setItem("dravelle-reminder-card", "shown");
    localStorage.setItem("dravelle/savedata.ini", save);
  }, STAGE2);
  await openApp(page, url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  await session.tapSprite("spr_training");
  await session.onScreen("training_control");
  await session.tapSprite("spr_start_today");
  await session.onScreen("set_control");
  await session.tapSprite("spr_done");
  await session.until((s) => screen(s) === "rest_control");
  return { page, session };
}

// The rest's number now, and how far it should have fallen since `from` (seconds shown then,
// and when that was read).
async function fallen(session, from) {
  const s = await session.until((x) => screen(x) !== "rest_control" || x.frame > from.frame);
  const passed = (Date.now() - from.at) / 1000;
  return { now: seconds(s), expected: from.seconds - passed, s };
}

async function mark(session) {
  const s = await session.read();
  return { seconds: seconds(s), frame: s.frame, at: Date.now() };
}

test("a 90 s rest counts on while the page is frozen, hidden and turned; frozen past its end, the next set is up once, with one cue", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "android" });
    const { page, session } = await toRest(context, url);
    const start = await session.read();
    assert.ok(seconds(start) > 85, `a rest of 90 s: ${seconds(start)}`);

    /** @type {Array<[string, () => Promise<void>]>} */
    const away = [
      ["frozen 20 s", async () => {
        const thaw = await freeze(page);
        await sleep(20000);
        thaw();
      }],
      ["hidden 15 s (stood in for)", async () => {
        await page.evaluate(() => window.setVisibility("hidden"));
        await sleep(15000);
        await page.evaluate(() => window.setVisibility("visible"));
      }],
      ["under the landscape card 10 s", async () => {
        await turn(page, true);
        await sleep(10000);
        await turn(page, false);
      }],
    ];
    for (const [name, go] of away) {
      const from = await mark(session);
      await go();
      const { now, expected } = await fallen(session, from);
      assert.ok(Math.abs(now - expected) <= 2, `${name}: ${from.seconds} -> ${now}, expected ${expected.toFixed(1)}`);
    }

    // Frozen past the end: the set screen of set 2 when it runs again, and one cue.
    const before = session.events.length;
    const left = seconds(await session.read());
    const thaw = await freeze(page);
    await sleep((left + 3) * 1000);
    thaw();
    const after = await session.until((s) => screen(s) === "set_control");
    await sleep(500);
    await session.read();
    assert.deepEqual(after.controllers.filter((c) => c.endsWith("_control")), ["set_control"]);
    assert.equal(after.globals.set, 2);
    assert.equal(after.globals.display, after.globals.set2);
    const cues = session.events.slice(before).filter((e) => "cue" in e);
    assert.deepEqual(cues, [{ cue: "rest_over" }]);
    await context.close();
  });
});

// Chromium's clock runs the rest's minute in a moment; the other engines' drivers have none.
const clockSkip = ENGINE === "chromium" ? false : `${ENGINE}: only Playwright's clock runs a page's timers ahead`;

// The rest ended with the page in front, hidden with leave to notify, hidden without it, and with
// the menu's sound turned off: what each end gave.
test("the end of a rest is told once: sound and vibration as the menu says, a notification only when hidden and allowed", { skip: clockSkip }, async () => {
  const rows = [
    { name: "in front", hidden: false, allow: false, soundOff: false, notified: [] },
    { name: "hidden, allowed", hidden: true, allow: true, soundOff: false,
      notified: [{ title: "Rest is over", body: /^Set 2 of 3: \d+ hip extensions?$/ }] },
    { name: "hidden, not allowed", hidden: true, allow: false, soundOff: false, notified: [] },
    { name: "sound turned off in the menu", hidden: false, allow: false, soundOff: true, notified: [] },
  ];
  await withSite(async ({ url, browser }) => {
    for (const row of rows) {
      const context = await browser.newContext({ phone: "android" });
      if (row.allow) await context.native.grantPermissions(["notifications"], { origin: url });
      await context.addInitScript(() => {
        window.shown = [];
        window.buzzed = [];
        ServiceWorkerRegistration.prototype.showNotification = function (title, options) {
          window.shown.push({ title, body: options.body });
          return Promise.resolve();
        };
        Navigator.prototype.vibrate = function (ms) {
          window.buzzed.push(ms);
          return true;
        };
      });
      const { page, session } = await toRest(context, url, (p) => p.native.clock.install());
      if (row.soundOff) {
        await page.locator("#menu-button").click();
        await page.locator("#menu-rest-sound").click();
        await page.locator("#menu-close").click();
        assert.equal(await page.evaluate(() => localStorage.getItem("dravelle-rest-sound")), "off");
      }
      await page.native.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 })
        .catch(() => {});
      if (row.hidden) await page.evaluate(() => window.setVisibility("hidden"));
      // The taps to the rest were felt as ticks: only what the rest's end gives counts here.
      await page.evaluate(() => { window.buzzed = []; });
      const before = session.events.length;
      await page.native.clock.runFor(92000);
      const s = await session.until((x) => screen(x) === "set_control");
      await page.native.clock.runFor(1000);
      await session.read();
      const cues = session.events.slice(before).filter((e) => "cue" in e);
      assert.deepEqual(cues, [{ cue: "rest_over" }], row.name);
      const given = await page.evaluate(() => window.dravelle.cues());
      assert.equal(given.length, 1, row.name);
      assert.equal(given[0].sound, !row.soundOff, `${row.name}: the sound`);
      assert.deepEqual(await page.evaluate(() => window.buzzed), row.soundOff ? [] : [200], `${row.name}: vibration`);
      const shown = await page.evaluate(() => window.shown);
      assert.equal(shown.length, row.notified.length, `${row.name}: ${JSON.stringify(shown)}`);
      for (let i = 0; i < shown.length; ++i) {
        assert.equal(shown[i].title, row.notified[i].title);
        assert.match(shown[i].body, row.notified[i].body);
        assert.ok(shown[i].body.includes(String(s.globals.display)), shown[i].body);
      }
      await context.close();
    }
  });
});

test("the wake lock is asked for again when the page comes back in front during a rest", { skip: ENGINE === "webkit" ? "webkit: WebKit grants the wake lock only inside a tap; coming back in front, the next tap asks" : false }, async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "android" });
    // The engine drops the lock of a hidden page; the stand-in for hiding does it as it would.
    await context.addInitScript(() => {
      window.asked = 0;
      const locks = [];
      const request = WakeLock.prototype.request;
      WakeLock.prototype.request = function (...args) {
        window.asked += 1;
        const asking = request.apply(this, /** @type {any} */ (args));
        asking.then((lock) => locks.push(lock), () => {});
        return asking;
      };
      document.addEventListener("visibilitychange", () => {
        if (document.visibilityState === "hidden") for (const lock of locks) lock.release();
      }, true);
    });
    const { page, session } = await toRest(context, url);
    const before = await page.evaluate(() => window.asked);
    await page.evaluate(() => window.setVisibility("hidden"));
    await sleep(300);
    await page.evaluate(() => window.setVisibility("visible"));
    await page.waitForFunction((n) => window.asked > n, before, { timeout: 5000 });
    assert.equal(screen(await session.read()), "rest_control");
    await context.close();
  });
});
