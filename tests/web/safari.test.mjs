// Safari's small differences, on every engine and seen in the WebKit run: no share sheet, the
// number pad, the app opened from the home screen (standalone, drawn under the status bar) and
// its safe areas. The audio's start on the first tap is the click-sound test of contract.test.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Session, closeAdvert, openApp, screen, withSite } from "./lib.mjs";

async function started(context, url) {
  const page = await context.newPage();
  await openApp(page, url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  return session;
}

test("without a share sheet the wall post says so, shows no confirmation and the app goes on", async (t) => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    const session = await started(context, url);  // the engine's own navigator, no stand-in
    if (await session.page.evaluate(() => typeof navigator.share === "function")) {
      t.skip("this engine has a share sheet, which no test can answer");
      return;
    }
    await session.tapSprite("spr_record");
    await session.onScreen("record_control");
    await session.tapSprite("spr_fb");
    await session.until(() => !session.last.controllers.includes("facebook_post") &&
      session.events.some((e) => e.graph));
    const logs = session.events.filter((e) => e.log).map((e) => e.log);
    assert.ok(logs.includes("share: no share sheet in this browser"), logs.join(" | "));
    assert.equal(await session.page.locator("dialog#message").isVisible(), false);
    // The record still takes taps: Continue moves on from the page shown.
    const shown = JSON.stringify((await session.read()).draw);
    await session.tapSprite("spr_continue");
    await session.until((s) => JSON.stringify(s.draw) !== shown);
    await context.close();
  });
});

test("the fitness prompt brings up the number pad and is not zoomed into", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    const session = await started(context, url);
    await session.tapSprite("spr_training");
    const field = session.page.locator("#prompt-number");
    await field.waitFor();
    const shape = await session.page.evaluate(() => {
      const input = document.getElementById("prompt-number");
      return { inputmode: input.inputMode, pattern: input.pattern, type: input.type,
        enter: input.enterKeyHint || input.getAttribute("enterkeyhint"),
        fontSize: parseFloat(getComputedStyle(input).fontSize) };
    });
    // inputmode is the number pad; older iPhones read the digits-only pattern instead.
    assert.equal(shape.inputmode, "numeric");
    assert.equal(shape.pattern, "[0-9]*");
    assert.equal(shape.type, "text");
    assert.equal(shape.enter, "done");
    // Safari zooms into a field whose text is smaller than 16 px, and stays zoomed.
    assert.ok(shape.fontSize >= 16, `${shape.fontSize} px`);
    await field.fill("14");
    await session.page.locator("#prompt-ok").tap();
    await session.until((s) => s.globals.beginningset === 14);
    await context.close();
  });
});

// An iPhone with a notch, the app opened from the home screen: the status bar is translucent
// over the page, so the canvas must keep out of the insets it leaves.
const INSETS = { top: 47, right: 0, bottom: 34, left: 0 };

test("opened from the home screen, the app knows it and keeps to the safe area; taps land", async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    await context.addInitScript(() => {
      Object.defineProperty(Navigator.prototype, "standalone", { configurable: true, get: () => true });
    });
    const page = await context.newPage();
    await openApp(page, url);
    assert.equal(await page.evaluate(() => document.body.dataset.display), "standalone");
    const meta = await page.evaluate(() => ({
      capable: /** @type {HTMLMetaElement} */ (document.querySelector('meta[name="apple-mobile-web-app-capable"]'))?.content,
      bar: /** @type {HTMLMetaElement} */ (document.querySelector('meta[name="apple-mobile-web-app-status-bar-style"]'))?.content,
      viewport: /** @type {HTMLMetaElement} */ (document.querySelector('meta[name="viewport"]')).content,
      envInsets: CSS.supports("padding-top", "env(safe-area-inset-top)"),
    }));
    assert.equal(meta.capable, "yes");
    // Dark text on a light bar: the room's light colour would hide a translucent bar's white text.
    assert.equal(meta.bar, "default");
    assert.ok(meta.viewport.includes("viewport-fit=cover"));
    assert.equal(meta.envInsets, true);
    const icon = await page.evaluate(async () => {
      const link = /** @type {HTMLLinkElement} */ (document.querySelector('link[rel="apple-touch-icon"]'));
      const image = new Image();
      image.src = link.href;
      await image.decode();
      return { width: image.naturalWidth, height: image.naturalHeight };
    });
    assert.ok(icon.width >= 180 && icon.width === icon.height, JSON.stringify(icon));

    // The engine reports the notch's insets through env(); the page reads them from #safe.
    const box = await page.evaluate((inset) => {
      const style = document.createElement("style");
      style.textContent = `#safe { padding: ${inset.top}px ${inset.right}px ${inset.bottom}px ${inset.left}px !important; }`;
      document.head.append(style);
      window.dispatchEvent(new Event("resize"));
      return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
        const r = document.getElementById("app").getBoundingClientRect();
        resolve({ x: r.x, y: r.y, width: r.width, height: r.height, w: innerWidth, h: innerHeight });
      })));
    }, INSETS);
    assert.ok(box.y >= INSETS.top - 0.5, JSON.stringify(box));
    assert.ok(box.y + box.height <= box.h - INSETS.bottom + 0.5, JSON.stringify(box));
    // As large as fits in what is left, at its bottom, above the home indicator's inset.
    const room = box.h - INSETS.top - INSETS.bottom;
    assert.ok(Math.abs(box.width - box.w) < 1 || Math.abs(box.height - room) < 1, JSON.stringify(box));
    assert.ok(Math.abs(box.h - INSETS.bottom - box.y - box.height) < 1, JSON.stringify(box));
    const session = new Session(page);
    await closeAdvert(session);
    await session.onScreen("start_control");
    await session.tapSprite("spr_record");
    assert.equal(screen(await session.onScreen("record_control")), "record_control");
    await context.close();
  });
});

test("in a browser tab the app knows it is not on the home screen", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "iphone" })).newPage();
    await openApp(page, url);
    assert.equal(await page.evaluate(() => document.body.dataset.display), "browser");
  });
});
