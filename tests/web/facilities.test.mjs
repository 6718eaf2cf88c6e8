// The facilities through the browser's own APIs: store links by system, the share sheet behind
// the wall post, each tap exactly one tap, reminders kept for the next open, the wake lock taken
// on from the first tap and again when the page comes back, notification permission asked on a tap.
import { test } from "node:test";
import assert from "node:assert/strict";
import {
  PHONES, Session, closeAdvert, openApp, screen, skipUnless, tapLayout, withSite,
} from "./lib.mjs";

async function started(context, url, init, arg, { advert = true } = {}) {
  if (init) await context.addInitScript(init, arg);
  const page = await context.newPage();
  await openApp(page, url);
  const session = new Session(page);
  if (!advert) return session;
  await closeAdvert(session);
  await session.onScreen("start_control");
  return session;
}

const LINKS = [
  { phone: "android", event: "maker_other", url: "https://play.google.com/store/apps/developer?id=Dravelle" },
  { phone: "iphone", event: "maker_ios", url: "https://apps.apple.com/artist/dravelle/id000000000" },
];

test("More Apps opens the store page of the phone's own system", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of LINKS) {
      // Nothing leaves the machine: the layer points every engine at a proxy that is not there.
      const context = await browser.newContext({ phone: row.phone });
      const session = await started(context, url);
      const opened = await context.popupUrl(() => session.tapSprite("spr_moreapps"));
      assert.equal(opened, row.url, row.phone);
      await session.until(() => session.events.some((e) => e.url === row.event));
      await context.close();
    }
  });
});

// A page-level stand-in for the share sheet, which headless Chromium does not have.
const SHARES = [
  { name: "shared", share: "resolve", confirmed: true, log: null },
  { name: "cancelled", share: "AbortError", confirmed: false, log: "share: cancelled" },
  { name: "refused", share: "NotAllowedError", confirmed: false, log: "share: refused (NotAllowedError)" },
  { name: "no share sheet", share: "none", confirmed: false, log: "share: no share sheet in this browser" },
];

test("the wall post goes to the share sheet; only a share shows the confirmation", async () => {
  await withSite(async ({ url, browser }) => {
    for (const row of SHARES) {
      const context = await browser.newContext({ phone: "android" });
      const session = await started(context, url, (how) => {
        window.sharedWith = [];
        if (how === "none") {
          delete Navigator.prototype.share;
          return;
        }
        Navigator.prototype.share = function (data) {
          window.sharedWith.push(data);
          return how === "resolve" ? Promise.resolve()
            : Promise.reject(new DOMException("stand-in", how));
        };
      }, row.share);
      await session.tapSprite("spr_record");
      await session.onScreen("record_control");
      await session.tapSprite("spr_fb");
      await session.until(() => !session.last.controllers.includes("facebook_post") &&
        session.events.some((e) => e.graph));
      const dialog = session.page.locator("dialog#message");
      if (row.confirmed) {
        await dialog.waitFor({ state: "visible" });
        assert.equal(await session.page.locator("#message-text").textContent(),
          "Your Record Have Been Posted To Facebook!");
        const shared = await session.page.evaluate(() => window.sharedWith);
        assert.equal(shared.length, 1);
        assert.match(shared[0].text, /reps of butt workout/);
        assert.match(shared[0].url, /^https:/);
        // The message does not stop the app: the record still takes taps behind it.
        assert.equal(screen(await session.read()), "record_control");
      } else {
        await session.page.waitForTimeout(300);
        assert.equal(await dialog.isVisible(), false, row.name);
        const logs = session.events.filter((e) => e.log).map((e) => e.log);
        assert.ok(logs.includes(row.log), `${row.name}: ${logs.join(" | ")}`);
        assert.ok(!session.events.some((e) => e.message_box), row.name);
      }
      await context.close();
    }
  });
});

const INPUTS = [
  { name: "a touch", by: "touch", skip: skipUnless("touch") },
  { name: "a mouse click", by: "mouse", skip: false },
];

test("each touch or click is exactly one tap", async (t) => {
  await withSite(async ({ url, browser }) => {
    for (const phone of Object.keys(PHONES)) {
      const context = await browser.newContext({ phone });
      const session = await started(context, url);
      const box = await session.page.locator("#app").boundingBox();
      for (const input of INPUTS) await t.test(`${phone}, ${input.name}`, { skip: input.skip }, async () => {
        const from = (await session.read()).frame;
        session.events = [];
        for (let i = 0; i < 5; ++i) {
          await session.page.tap(box.x + 20, box.y + box.height * 0.15, { by: input.by });
        }
        const tapped = (await session.read()).frame;
        // Every tap on a screen clicks once; a tap that also arrived as a click would click twice.
        const after = await session.until((s) => s.frame > Math.max(from, tapped) + 10);
        const clicks = session.events.filter((e) => e.sound === "snd_click").length;
        assert.equal(clicks, 5, `${phone}, ${input.name}`);
        assert.equal(screen(after), "start_control");
      });
      await context.close();
    }
  });
});

test("a reminder whose time passed while the page was closed is shown at the next open", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    const page = await context.newPage();
    await openApp(page, url);  // the first visit's app must not read the store after this
    await page.evaluate(() => localStorage.setItem("dravelle-reminders", JSON.stringify([
      { at: Date.now() - 60000, title: "Time to Workout!", message: "Due a minute ago.", data: "daily_reward" },
      { at: Date.now() + 86400000, title: "Time to Workout!", message: "Due tomorrow.", data: "daily_reward" },
    ])));
    await openApp(page, url);
    const session = new Session(page);
    await session.until(() => session.events.some((e) => e.log === "notification: Time to Workout!: Due a minute ago."));
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem("dravelle-reminders")));
    assert.deepEqual(kept.map((r) => r.message), ["Due tomorrow."]);
    assert.ok(!session.events.some((e) => /Due tomorrow/.test(e.log || "")));
    await context.close();
  });
});

test("notification permission is never asked on a tap meant for the app", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "android" });
    const session = await started(context, url, () => {
      window.asked = 0;
      Object.defineProperty(Notification, "permission", { get: () => "default" });
      Notification.requestPermission = () => { window.asked += 1; return Promise.resolve("denied"); };
      localStorage.setItem("dravelle-reminders", JSON.stringify([
        { at: Date.now() + 86400000, title: "Time to Workout!", message: "Tomorrow.", data: "" },
      ]));
    }, undefined, { advert: false });
    const page = session.page;
    assert.equal(await page.evaluate(() => window.asked), 0, "not asked before a tap");
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.asked), 0, "not asked before a tap");
    await tapLayout(page, 588, 56);  // the interstitial's close button
    await page.waitForTimeout(300);
    // Only the reminder card asks (phone.test.mjs).
    assert.equal(await page.evaluate(() => window.asked), 0, "not asked on a tap");
    await context.close();
  });
});

// The real Screen Wake Lock of each engine, watched through its prototype. Hiding the page is
// played by the page's visibility and the engine's own release of the lock, as a phone does it.
function watchWakeLock() {
  window.wakeLocks = [];
  window.wakeRefusals = [];
  const request = WakeLock.prototype.request;
  WakeLock.prototype.request = function (...args) {
    const asked = Reflect.apply(request, this, args);
    asked.then((lock) => window.wakeLocks.push(lock), (error) => window.wakeRefusals.push(error.name));
    return asked;
  };
  let visible = "visible";
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true, get: () => visible });
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => visible !== "visible" });
  window.setVisibility = (v) => {
    visible = v;
    if (v === "hidden") for (const lock of window.wakeLocks) lock.release();
    document.dispatchEvent(new Event("visibilitychange"));
  };
}

const held = (page) => page.evaluate(() => window.wakeLocks.some((lock) => !lock.released));

test("the screen is kept on during a set from the first tap, and again after the page was hidden", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    const session = await started(context, url, watchWakeLock);  // the first tap closes the advert
    const page = session.page;
    await page.waitForFunction(() => window.wakeLocks.some((lock) => !lock.released), null, { timeout: 5000 })
      .catch(() => {});
    assert.equal(await held(page), true,
      `held after the first tap; refused: ${await page.evaluate(() => window.wakeRefusals.join())}`);
    await session.tapSprite("spr_training");
    await session.onScreen("training_control");
    await page.locator("#prompt-number").fill("10");
    await page.locator("#prompt-ok").tap();
    await session.until((s) => s.globals.beginningset === 10);
    await session.tapSprite("spr_start_today");
    await session.onScreen("set_control");
    assert.equal(await held(page), true, "held during the set");

    await page.evaluate(() => window.setVisibility("hidden"));
    assert.equal(await held(page), false, "the system took it while hidden");
    await page.evaluate(() => window.setVisibility("visible"));
    // Where the engine grants it without a tap it is back already; everywhere at the next tap.
    await session.tap(40, 150);
    await page.waitForFunction(() => window.wakeLocks.some((lock) => !lock.released), null, { timeout: 5000 })
      .catch(() => {});
    assert.equal(await held(page), true, "held again after the page came back and was tapped");
    assert.equal(screen(await session.read()), "set_control");
    assert.equal(await page.evaluate(() => window.wakeLocks.filter((lock) => !lock.released).length), 1,
      "one lock, not one a tap");
    await context.close();
  });
});

test("the fitness prompt's number field: no OK for what is not a number, nor when empty, Cancel answers no", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    const session = await started(context, url);
    const page = session.page;
    await session.tapSprite("spr_training");
    const field = page.locator("#prompt-number");
    await field.waitFor({ state: "visible" });
    await field.fill("");
    await field.pressSequentially("1a2-");
    // What was typed stays as typed, and is refused (phone.test.mjs has the whole table).
    assert.equal(await field.inputValue(), "1a2-");
    assert.equal(await page.locator("#prompt-ok").isDisabled(), true);
    await field.fill("");
    await field.dispatchEvent("input");
    assert.equal(await page.locator("#prompt-ok").isDisabled(), true);
    await page.locator("#prompt-cancel").tap();
    await field.waitFor({ state: "hidden" });
    // A cancel is an answer the app takes: it asks again or goes on, but never takes a number.
    const from = (await session.read()).frame;
    const after = await session.until((s) => s.frame > from + 5);
    assert.equal(after.globals.beginningset, 0);
    assert.equal(after.globals.firsttime, 1);
    await context.close();
  });
});
