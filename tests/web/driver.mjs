// The browser tests' driver layer: one small API over the three engines phones use, so that the
// same test files run on each. DRAVELLE_ENGINE picks the engine: "chromium" (playwright-core and
// Debian's chromium, the default), "firefox" (puppeteer-core and firefox-esr over WebDriver BiDi,
// headless) or "webkit" (selenium-webdriver and WebKitWebDriver: MiniBrowser on an Xvfb display
// of its own, started and stopped here).
// Written in driver/: base.mjs (what the engines share), server.mjs (the site server) and one
// adapter an engine (chromium.mjs, firefox.mjs, webkit.mjs); this file picks among them.
//
// How a test uses it:
//
//   import { test } from "node:test";
//   import { ENGINE, skipUnless, withSite } from "./driver.mjs";
//
//   test("something on a phone", { skip: skipUnless("touch") }, async () => {
//     await withSite(async ({ url, browser, site }) => {
//       const context = await browser.newContext({ phone: "iphone" });
//       await context.addInitScript((arg) => { window.stand = arg; }, 1);  // before page scripts
//       const page = await context.newPage();
//       await page.goto(url);
//       await page.waitForFunction(() => document.body.dataset.started === "1");
//       const total = await page.evaluate((key) => localStorage.getItem(key), "some key");
//       await page.tap(100, 200);                   // CSS px of the viewport; touch where the
//       await page.tap(100, 200, { by: "mouse" });  // engine has it, or a mouse click
//       await page.locator("#prompt-number").fill("12");  // also type, tap, click, isVisible,
//       await page.locator("#prompt-ok").tap();           // waitFor, getAttribute, inputValue, ...
//       await page.reload();
//       const second = await context.newPage();      // a second page sharing the storage
//       await page.screenshot({ path: "x.png" });
//       const lines = await page.consoleMessages();  // [{ type, text }], page errors included
//       await context.close();
//     });
//   });
//
// - `withSite(body, options)` serves the site folder (DRAVELLE_SITE) on 127.0.0.1 and launches a
//   browser; both are stopped in finally. `options.rewrite` maps a path to a function that
//   changes the file's text as served; `site.stop()` takes the server away (offline visits).
// - `launchProfile(dir, phone, { site })` is a browser on a persistent profile: a restart on the
//   same folder keeps its storage. It resolves to a context; `context.close()` ends the browser.
//   `context.firstPage()` is the page it opened with.
// - `skipUnless(capability)` is false where the engine has it, otherwise the reason to print
//   (node's runner prints "# SKIP reason"; for one row of a table, `t.test(name, { skip })`);
//   `has(capability)` is the same as a boolean. Capabilities: see CAPABILITIES.
// - `context.popupUrl(action)` runs `action` and resolves to the address of the page it opened.
// - Chromium alone: `context.setOffline(true)` (capability offlineMode), `context.cdp(page)`
//   (its DevTools protocol), and `launchChromium()`/`wrapChromiumPage()` for tools that need
//   playwright-core itself.
// - Outside addresses never load: every engine is pointed at a proxy that does not exist, and
//   only 127.0.0.1 is reached directly. Every engine runs in UTC.
// - WebKit: taps are mouse clicks; scripts before the page come from the site server's head
//   script (so they need a page of that site) and the console comes back through it; a second
//   page is a window of its own, at least 447 CSS px wide (MiniBrowser's toolbar).
// Add to this API; do not rename what is in it, other tests stand on it.
import { ENGINE, SITE, oneLine } from "./driver/base.mjs";
import { serve } from "./driver/server.mjs";
import { chromiumBrowser, chromiumProfile } from "./driver/chromium.mjs";
import { firefoxBrowser, firefoxProfile } from "./driver/firefox.mjs";
import { webkitBrowser } from "./driver/webkit.mjs";

export { CAPABILITIES, ENGINE, PHONES, SITE, has, scratchDir, skipUnless, sleep } from "./driver/base.mjs";
export { serve } from "./driver/server.mjs";
export { launchChromium, wrapChromiumPage } from "./driver/chromium.mjs";
export { startDisplay } from "./driver/webkit.mjs";

/// A browser of this engine, for the site `site` (WebKit's stand-ins come in through it).
export function launch(site) {
  if (ENGINE === "firefox") return firefoxBrowser();
  if (ENGINE === "webkit") return webkitBrowser(site);
  return chromiumBrowser();
}

/// A browser on the persistent profile in `dir` as `phone`; resolves to its context, whose
/// close() ends the browser. A later launch on the same folder finds the same storage.
/** @param {string} dir @param {string} phone @param {{ site?: any }} [options] */
export async function launchProfile(dir, phone, { site } = {}) {
  if (ENGINE === "firefox") return firefoxProfile(dir, phone);
  if (ENGINE === "webkit") {
    const browser = await webkitBrowser(site);
    const context = await browser.newContext({ phone });
    // The display goes with the context.
    context.close = async () => { await browser.close(); };
    return context;
  }
  return chromiumProfile(dir, phone);
}

/// Runs `body({ url, browser, site })` with the site served and a browser, stopping both
/// whatever happens.
export async function withSite(body, options = {}) {
  const site = await serve(options.root || SITE, options);
  let browser = null;
  try {
    browser = await launch(site);
    return await body({ url: site.url, browser, site });
  } catch (error) {
    throw oneLine(error);
  } finally {
    if (browser) await browser.close().catch(() => {});
    site.stop();
  }
}
