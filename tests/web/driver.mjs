// The browser tests' driver layer: one small API over the three engines phones use, so that the
// same test files run on each. DRAVELLE_ENGINE picks the engine: "chromium" (playwright-core and
// Debian's chromium, the default), "firefox" (puppeteer-core and firefox-esr over WebDriver BiDi,
// headless) or "webkit" (selenium-webdriver and WebKitWebDriver: MiniBrowser on an Xvfb display
// of its own, started and stopped here).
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
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";

export const ENGINE = process.env.DRAVELLE_ENGINE || "chromium";
export const SITE = process.env.DRAVELLE_SITE;
const CHROMIUM = process.env.DRAVELLE_CHROMIUM || "/usr/bin/chromium";
const FIREFOX = process.env.DRAVELLE_FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.DRAVELLE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const SHOTS_WANTED = Boolean(process.env.DRAVELLE_WEB_SHOTS);
const MINIBROWSER = process.env.DRAVELLE_MINIBROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
if (!["chromium", "firefox", "webkit"].includes(ENGINE)) {
  throw new Error(`DRAVELLE_ENGINE is ${ENGINE}: chromium, firefox or webkit`);
}

// Outside addresses go to a proxy port where nothing listens; loopback is never proxied.
const DEAD_PROXY = "127.0.0.1:9";

/// What each engine cannot do here, with the reason a skipped test prints.
export const CAPABILITIES = {
  installability: { chromium: true, why: "installability is reported by Chromium's DevTools alone" },
  touch: {
    chromium: true, firefox: true,
    why: "WebKitWebDriver sends touch actions as mouse events: no touchstart reaches the page",
  },
  sound: {
    chromium: true, webkit: true,
    why: "Firefox keeps its AudioContext suspended on a machine with no sound device",
  },
  offlineMode: {
    chromium: true,
    why: "only Chromium's driver switches the network off; the server is stopped instead",
  },
  restartProfile: {
    chromium: true, firefox: true,
    why: "MiniBrowser under WebKitWebDriver keeps no storage from one session to the next",
  },
};

/// False where this engine has `capability`; otherwise the reason, printed by node's runner.
export function skipUnless(capability) {
  const entry = CAPABILITIES[capability];
  if (!entry) throw new Error(`no capability ${capability}`);
  return entry[ENGINE] ? false : `${ENGINE}: ${entry.why}`;
}

export function has(capability) {
  return skipUnless(capability) === false;
}

const VIEWPORT = { width: 390, height: 844 };
export const PHONES = {
  android: {
    viewport: VIEWPORT, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
      "Chrome/156.0.0.0 Mobile Safari/537.36",
  },
  iphone: {
    viewport: VIEWPORT, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    userAgent: "Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 " +
      "(KHTML, like Gecko) Version/18.1 Mobile/15E148 Safari/604.1",
  },
};

export function scratchDir() {
  const dir = mkdtempSync(join(tmpdir(), "dravelle-web-"));
  // A browser that has just gone may still be writing its caches for a moment.
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }) };
}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// ---------------------------------------------------------------------------------------------
// The site server: static files with the types and dates a static host sends, plus what the
// WebKit adapter needs without BiDi (a head script for the stand-ins, the console sent back).

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
  ".json": "application/json", ".svg": "image/svg+xml", ".png": "image/png",
  ".ttf": "font/ttf", ".css": "text/css; charset=utf-8", ".ico": "image/x-icon",
};
const HEAD_PATH = "/__dravelle-test/head.js";
const CONSOLE_PATH = "/__dravelle-test/console";

// Sent back by the head script: console lines and uncaught errors of every page of the site.
function consoleHook() {
  const send = (type, text) => {
    try {
      navigator.sendBeacon("/__dravelle-test/console", JSON.stringify({ type, text }));
    } catch { /* the page is going */ }
  };
  for (const type of ["log", "info", "warn", "error", "debug"]) {
    const original = console[type];
    console[type] = function (...args) {
      send(type, args.map(String).join(" "));
      return original.apply(this, args);
    };
  }
  window.addEventListener("error", (event) => send("pageerror", String(event.message)));
  window.addEventListener("unhandledrejection", (event) => send("pageerror", String(event.reason)));
}

/// Serves `root` on 127.0.0.1; resolves to { url, stop, ... }. `rewrite` maps a path ("/x.js")
/// to a function of the file's text.
export function serve(root = SITE, { rewrite = {}, head = ENGINE === "webkit" } = {}) {
  if (!root) throw new Error("DRAVELLE_SITE names no site folder");
  const site = {
    url: null,
    heads: [],      // [{ owner, text }]: init scripts of the WebKit contexts now open
    console: [],    // what the head script sent
    stop: null,
  };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (path === CONSOLE_PATH && request.method === "POST") {
      let body = "";
      request.on("data", (chunk) => { body += chunk; });
      request.on("end", () => {
        try { site.console.push(JSON.parse(body)); } catch { /* not ours */ }
        response.writeHead(204).end();
      });
      return;
    }
    if (path === HEAD_PATH) {
      const text = [`(${consoleHook})();`, ...site.heads.map((h) => h.text)].join("\n");
      response.writeHead(200, { "Content-Type": TYPES[".js"], "Cache-Control": "no-store" });
      response.end(text);
      return;
    }
    let file = normalize(join(root, path));
    if (!file.startsWith(normalize(root + sep)) && file !== normalize(root)) {
      response.writeHead(403).end();
      return;
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
    if (!existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const modified = statSync(file).mtime;
    modified.setMilliseconds(0);
    const since = request.headers["if-modified-since"];
    const changes = rewrite[path] || (path.endsWith("/") ? rewrite[`${path}index.html`] : null);
    const served = path.endsWith("/") ? "index.html" : file;
    const isPage = extname(served) === ".html";
    if (since && !changes && !(head && isPage) && Date.parse(since) >= modified.getTime()) {
      response.writeHead(304).end();
      return;
    }
    let body = readFileSync(file);
    if (changes || (head && isPage)) {
      let text = body.toString("utf8");
      if (changes) text = changes(text);
      // First in the head, so that the stand-ins are in place before any page script runs.
      if (head && isPage) text = text.replace(/<head>/i, `<head><script src="${HEAD_PATH}"></script>`);
      body = Buffer.from(text, "utf8");
    }
    response.writeHead(200, {
      "Content-Type": TYPES[extname(served)] || "application/octet-stream",
      "Content-Length": body.length,
      "Last-Modified": modified.toUTCString(),
    });
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      site.url = `http://127.0.0.1:${/** @type {import("node:net").AddressInfo} */ (server.address()).port}/`;
      let stopped = false;
      site.stop = () => {
        if (stopped) return;
        stopped = true;
        server.close();
        server.closeAllConnections();
      };
      resolve(site);
    });
  });
}

// ---------------------------------------------------------------------------------------------
// What every engine's page shares: everything but a few primitives is written once, here.

function scriptOf(fn, arg) {
  return `(${fn})(${arg === undefined ? "" : JSON.stringify(arg)});`;
}

/// An element by CSS selector; every call finds it again, as Playwright's locators do.
class Locator {
  constructor(page, selector) {
    this.page = page;
    this.selector = selector;
  }

  #run(fn, arg) {
    return this.page.evaluate(([selector, a, body]) => {
      const element = document.querySelector(selector);
      // eslint-disable-next-line no-new-func
      return new Function("element", "arg", `return (${body})(element, arg);`)(element, a);
    }, [this.selector, arg, String(fn)]);
  }

  /// The element's box in CSS px of the viewport, or null when it is not there or not shown.
  boundingBox() {
    return this.#run((element) => {
      if (!element) return null;
      const r = element.getBoundingClientRect();
      return r.width === 0 && r.height === 0 ? null : { x: r.x, y: r.y, width: r.width, height: r.height };
    });
  }

  isVisible() {
    return this.#run((element) => {
      if (!element) return false;
      const r = element.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== "hidden";
    });
  }

  /// Waits for the element to be shown ("visible") or gone ("hidden").
  async waitFor({ state = "visible", timeout = 15000 } = {}) {
    const end = Date.now() + timeout;
    const shown = () => this.isVisible().catch((error) => {
      // A page that is navigating (one that lost the app reloads) has no document to ask yet.
      if (Date.now() > end) throw error;
      return null;
    });
    while ((await shown()) !== (state === "visible")) {
      if (Date.now() > end) throw new Error(`${this.selector} never became ${state}`);
      await sleep(40);
    }
  }

  async #box() {
    await this.waitFor();
    return this.boundingBox();
  }

  /// A tap at the element's centre, by touch where the engine has it.
  async tap() {
    const box = await this.#box();
    await this.page.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  /// A mouse click at the element's centre.
  async click() {
    const box = await this.#box();
    await this.page.tap(box.x + box.width / 2, box.y + box.height / 2, { by: "mouse" });
  }

  /// Replaces the field's text, typed by the engine's keyboard.
  async fill(text) {
    await this.waitFor();
    await this.page.typeInto(this.selector, text, { replace: true });
  }

  /// Types `text` key by key at the end of the field.
  async type(text) {
    await this.waitFor();
    await this.page.typeInto(this.selector, text, { replace: false });
  }

  pressSequentially(text) {
    return this.type(text);
  }

  getAttribute(name) {
    return this.#run((element, n) => element.getAttribute(n), name);
  }

  inputValue() {
    return this.#run((element) => element.value);
  }

  textContent() {
    return this.#run((element) => element.textContent);
  }

  isDisabled() {
    return this.#run((element) => element.disabled === true);
  }

  dispatchEvent(type) {
    return this.#run((element, t) => { element.dispatchEvent(new Event(t, { bubbles: true })); }, type);
  }
}

class BasePage {
  /// Runs `fn(arg)` in the page; each engine's page has its own.
  /** @returns {Promise<any>} */
  evaluate(fn, arg) {
    throw new Error(`${this.constructor.name} cannot evaluate ${fn.name || "a function"}(${typeof arg})`);
  }

  locator(selector) {
    return new Locator(this, selector);
  }

  waitForTimeout(ms) {
    return sleep(ms);
  }

  /// Polls `fn(arg)` in the page until it returns something true (awaiting a promise it returns).
  async waitForFunction(fn, arg, { timeout = 15000 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, arg).catch((error) => {
        // A page that is navigating has no document to ask yet.
        if (Date.now() > end) throw error;
        return false;
      });
      if (value) return value;
      if (Date.now() > end) throw new Error(`never held: ${String(fn).slice(0, 200)}`);
      await sleep(40);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Chromium: playwright-core, as the tests have always used it.

const CHROMIUM_ARGS = ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--mute-audio",
  "--no-first-run", "--no-default-browser-check", `--proxy-server=http://${DEAD_PROXY}`];

/// A page that Playwright or Puppeteer drives: both name these calls alike.
class NativePage extends BasePage {
  constructor(page) {
    super();
    this.native = page;
    this.lines = [];
    page.on("console", (m) => this.lines.push({ type: m.type(), text: m.text() }));
    page.on("pageerror", (e) => this.lines.push({ type: "pageerror", text: String(e.message || e) }));
  }

  goto(url) { return this.native.goto(url); }
  reload() { return this.native.reload(); }
  url() { return this.native.url(); }
  evaluate(fn, arg) { return this.native.evaluate(fn, arg); }

  async tap(x, y, { by = "touch" } = {}) {
    if (by === "touch") await this.native.touchscreen.tap(x, y);
    else await this.native.mouse.click(x, y);
  }
}

class ChromiumPage extends NativePage {
  async typeInto(selector, text, { replace }) {
    if (replace) await this.native.locator(selector).fill(text);
    else await this.native.locator(selector).pressSequentially(text);
  }

  screenshot(options) { return this.native.screenshot(options); }
  async consoleMessages() { return [...this.lines]; }
  close() { return this.native.close(); }
}

class ChromiumContext {
  constructor(context, { persistent = false } = {}) {
    this.native = context;
    this.persistent = persistent;
    this.wrapped = new Map();
  }

  #wrap(page) {
    if (!this.wrapped.has(page)) this.wrapped.set(page, new ChromiumPage(page));
    return this.wrapped.get(page);
  }

  addInitScript(fn, arg) { return this.native.addInitScript({ content: scriptOf(fn, arg) }); }
  async newPage() { return this.#wrap(await this.native.newPage()); }
  /// The page a persistent browser opens with, or a new one.
  async firstPage() {
    const open = this.native.pages();
    return open.length > 0 ? this.#wrap(open[0]) : this.newPage();
  }

  async popupUrl(action) {
    // The address a new page set out for: outside ones never load here.
    const pages = new Set(this.native.pages());
    const inNewPage = (request) => {
      try {
        return !pages.has(request.frame().page());
      } catch {
        return true;  // a popup's first request comes before its frame
      }
    };
    const navigation = this.native.waitForEvent("request", {
      predicate: (r) => r.isNavigationRequest() && inNewPage(r), timeout: 10000,
    });
    await action();
    return (await navigation).url();
  }

  setOffline(offline) { return this.native.setOffline(offline); }
  /// Chromium's DevTools protocol on `page`, for what only Chromium reports.
  cdp(page) { return this.native.newCDPSession(page.native); }
  close() { return this.native.close(); }
}

/// Debian's chromium through playwright-core itself, for tools that need what only it offers
/// (the web bench's DevTools figures); wrapChromiumPage gives one of its pages this layer's API.
export async function launchChromium() {
  const { chromium } = await import("playwright-core");
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS,
    env: { ...process.env, TZ: "UTC" } });
}

export function wrapChromiumPage(page) {
  return new ChromiumPage(page);
}

async function chromiumBrowser() {
  const browser = await launchChromium();
  return {
    async newContext({ phone = "android" } = {}) {
      return new ChromiumContext(await browser.newContext({ ...PHONES[phone], timezoneId: "UTC" }));
    },
    close: () => browser.close(),
  };
}

async function chromiumProfile(dir, phone) {
  const { chromium } = await import("playwright-core");
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, ...PHONES[phone],
    timezoneId: "UTC", env: { ...process.env, TZ: "UTC" },
  });
  return new ChromiumContext(context, { persistent: true });
}

// ---------------------------------------------------------------------------------------------
// Firefox: puppeteer-core over WebDriver BiDi; real touch events come from these preferences.

const FIREFOX_PREFS = {
  "dom.w3c_touch_events.enabled": 1,
  "dom.w3c_touch_events.legacy_apis.enabled": true,
  "dom.maxtouchpoints.testing.value": 5,
  "ui.primaryPointerCapabilities": 1,
  "network.proxy.type": 1,
  "network.proxy.http": DEAD_PROXY.split(":")[0],
  "network.proxy.http_port": Number(DEAD_PROXY.split(":")[1]),
  "network.proxy.ssl": DEAD_PROXY.split(":")[0],
  "network.proxy.ssl_port": Number(DEAD_PROXY.split(":")[1]),
  "network.proxy.allow_hijacking_localhost": false,
  "media.autoplay.default": 0,
};

class FirefoxPage extends NativePage {
  async typeInto(selector, text, { replace }) {
    const element = await this.native.$(selector);
    if (replace) {
      await element.evaluate((e) => { e.focus(); e.select(); });
      if (text === "") await this.native.keyboard.press("Backspace");
    } else {
      await element.evaluate((e) => { e.focus(); e.setSelectionRange(e.value.length, e.value.length); });
    }
    if (text !== "") await this.native.keyboard.type(text);
  }

  screenshot(options) { return this.native.screenshot(options); }
  async consoleMessages() { return [...this.lines]; }
  close() { return this.native.close(); }
}

class FirefoxContext {
  constructor(browser, context, phone, { persistent = false } = {}) {
    this.browser = browser;
    this.native = context;
    this.phone = phone;
    this.persistent = persistent;
    this.scripts = [];
    this.pages = [];
  }

  async #prepare(native) {
    const phone = PHONES[this.phone];
    await native.setViewport({ ...phone.viewport, deviceScaleFactor: phone.deviceScaleFactor,
      isMobile: phone.isMobile, hasTouch: phone.hasTouch });
    await native.setUserAgent(phone.userAgent);
    for (const script of this.scripts) await native.evaluateOnNewDocument(script);
    const page = new FirefoxPage(native);
    this.pages.push(page);
    return page;
  }

  async addInitScript(fn, arg) {
    const script = scriptOf(fn, arg);
    this.scripts.push(script);
    for (const page of this.pages) await page.native.evaluateOnNewDocument(script);
  }

  async newPage() { return this.#prepare(await this.native.newPage()); }
  async firstPage() {
    const open = await this.native.pages();
    return open.length > 0 ? this.#prepare(open[0]) : this.newPage();
  }

  async popupUrl(action) {
    const before = new Set(await this.browser.pages());
    await action();
    const end = Date.now() + 10000;
    for (;;) {
      const opened = (await this.browser.pages()).filter((p) => !before.has(p));
      let url = opened.length > 0 ? opened[0].url() : "about:blank";
      // Outside addresses never load here: Firefox's error page names the one it set out for.
      if (url.startsWith("about:neterror")) url = new URL(url).searchParams.get("u");
      if (url !== "about:blank") return url;
      if (Date.now() > end) return url;
      await sleep(50);
    }
  }

  async close() {
    if (this.persistent) await this.browser.close();
    else await this.native.close();
  }
}

async function firefoxLaunch(options = {}) {
  const { default: puppeteer } = await import("puppeteer-core");
  return puppeteer.launch({
    browser: "firefox", executablePath: FIREFOX, headless: true, extraPrefsFirefox: FIREFOX_PREFS,
    env: { ...process.env, TZ: "UTC" }, ...options,
  });
}

// Firefox takes 3-3.5 s to start on a fresh profile and most of a second to quit: the tests of
// a file share one, each in contexts of its own (their storage apart), closed when it ends. The
// browser is counted out to its holders and quits only once none has held it for a moment, so
// that the file's process can end; a holder that comes in that moment keeps it.
const FIREFOX_IDLE_MS = 1000;
let sharedFirefox = null;  // a promise of the browser, or null when none runs or it is quitting
let firefoxHolders = 0;
// The browsers the driver itself quit: their going is no failure of a test.
const quitByDriver = new WeakSet();
let firefoxIdle = null;
let browserLost = null;  // why a browser went away under a test, for the test's failure

// The running browser, or a new one; callers at the same moment share one launch.
async function runningFirefox() {
  const current = sharedFirefox;
  const browser = current && await current.catch(() => null);
  if (browser && browser.connected) return browser;
  if (sharedFirefox === current) {
    sharedFirefox = firefoxLaunch().then((launched) => {
      // Only the driver quits it; a browser that goes while held fails the test saying so.
      launched.on("disconnected", () => {
        if (!quitByDriver.has(launched) && firefoxHolders > 0) {
          browserLost = "the shared Firefox went away while a test held it; the driver did not quit it";
          console.error(`firefox: ${browserLost}`);
        }
      });
      return launched;
    });
  }
  return sharedFirefox;
}

// Firefox quits when its last tab closes, so closing the last test's context would end it under
// the next test (which finds it still connected for a moment, then loses it): the driver keeps a
// blank tab of its own in the default context, the one Firefox opened with or a new one.
async function keepFirefoxWindow(browser) {
  const own = browser.defaultBrowserContext();
  if ((await own.pages()).length === 0) await own.newPage();
}

function releaseFirefox() {
  firefoxHolders -= 1;
  if (firefoxHolders > 0) return;
  clearTimeout(firefoxIdle);
  firefoxIdle = setTimeout(() => {
    if (firefoxHolders > 0 || sharedFirefox === null) return;
    const quitting = sharedFirefox;
    sharedFirefox = null;  // a test that comes now starts another
    quitting.then((b) => { quitByDriver.add(b); return b.close(); }).catch(() => {});
  }, FIREFOX_IDLE_MS);
}

async function firefoxBrowser() {
  firefoxHolders += 1;
  clearTimeout(firefoxIdle);
  let browser;
  try {
    browser = await runningFirefox();
    await keepFirefoxWindow(browser);
  } catch (error) {
    releaseFirefox();
    throw error;
  }
  const contexts = [];
  let held = true;
  return {
    async newContext({ phone = "android" } = {}) {
      if (!held) throw new Error("firefox: newContext on a browser already closed by this test");
      const context = await browser.createBrowserContext();
      contexts.push(context);
      return new FirefoxContext(browser, context, phone);
    },
    async close() {
      await keepFirefoxWindow(browser).catch(() => {});
      await Promise.all(contexts.splice(0).map((c) => c.close().catch(() => {})));
      if (!held) return;
      held = false;
      releaseFirefox();
    },
  };
}

async function firefoxProfile(dir, phone) {
  const browser = await firefoxLaunch({ userDataDir: dir });
  return new FirefoxContext(browser, browser.defaultBrowserContext(), phone, { persistent: true });
}

// ---------------------------------------------------------------------------------------------
// WebKit: selenium-webdriver against WebKitWebDriver, MiniBrowser full screen on Xvfb at 3x.
// No BiDi: the stand-ins come in through the site server's head script, and the console back
// through it. Each context is one MiniBrowser session (its own storage); its pages are windows.

/// Spawns a helper process that goes when this one goes, however it ends: a killed test (a
/// timeout) must not leave a display or a driver behind.
function spawnTied(command, args, options) {
  const child = spawn(command, args, options);
  const watch = spawn("sh", ["-c",
    'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done; kill "$2" 2>/dev/null',
    "sh", String(process.pid), String(child.pid)], { stdio: "ignore", detached: true });
  watch.unref();
  process.once("exit", () => { try { process.kill(child.pid); } catch { /* gone */ } });
  return child;
}

function freeDisplay() {
  for (let n = 90 + Math.floor(Math.random() * 400); ; ++n) {
    if (!existsSync(`/tmp/.X11-unix/X${n}`) && !existsSync(`/tmp/.X${n}-lock`)) return n;
  }
}

/// An Xvfb display for WebKit; resolves to { display, stop } once it takes connections.
export async function startDisplay() {
  for (let attempt = 0; attempt < 5; ++attempt) {
    const n = freeDisplay();
    const child = spawnTied("Xvfb", [`:${n}`, "-screen", "0", "1280x2600x24", "-nolisten", "tcp"],
      { stdio: "ignore" });
    let exited = false;
    child.on("exit", () => { exited = true; });
    const end = Date.now() + 5000;
    while (!exited && !existsSync(`/tmp/.X11-unix/X${n}`) && Date.now() < end) await sleep(20);
    if (!exited && existsSync(`/tmp/.X11-unix/X${n}`)) {
      return {
        display: `:${n}`,
        stop: () => { try { process.kill(child.pid); } catch { /* gone */ } },
      };
    }
    try { process.kill(child.pid); } catch { /* gone */ }
  }
  throw new Error("no Xvfb display could be started");
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = /** @type {import("node:net").AddressInfo} */ (probe.address());
      probe.close(() => resolve(port));
    });
  });
}

// WebKit's windows share one display and its one mouse, and each sits at the same place: a press
// held (a page's first tap makes its audio, which takes a while on a loaded machine) while
// another window opens, moves, closes or takes a tap gets that mouse's motion and slides away
// from its button. Taps and windows go one at a time.
let webkitTurn = Promise.resolve();
function inTurn(f) {
  const turn = webkitTurn.then(f);
  webkitTurn = turn.catch(() => {});
  return turn;
}

class WebKitPage extends BasePage {
  constructor(context, handle) {
    super();
    this.context = context;
    this.handle = handle;
    this.closed = false;
    this.used = false;  // handed out by newPage() or firstPage()
  }

  get driver() { return this.context.driver; }

  async #focus() {
    if (this.closed) throw new Error("the page is closed");
    if (this.context.current !== this.handle) {
      await this.driver.switchTo().window(this.handle);
      this.context.current = this.handle;
    }
  }

  async goto(url) {
    await this.#focus();
    await this.driver.get(url);
  }

  async reload() {
    await this.#focus();
    await this.driver.navigate().refresh();
  }

  async url() {
    await this.#focus();
    return this.driver.getCurrentUrl();
  }

  async evaluate(fn, arg) {
    await this.#focus();
    // As JSON text: WebDriver's own encoding does not keep the order of an object's keys.
    const result = JSON.parse(await this.driver.executeAsyncScript(
      "const done = arguments[arguments.length - 1];" +
      `Promise.resolve().then(() => (${fn})(arguments[0]))` +
      ".then((value) => done(JSON.stringify({ value: value === undefined ? null : value }))," +
      " (error) => done(JSON.stringify({ error: String(error && error.stack || error) })));",
      arg === undefined ? null : arg));
    if ("error" in result) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  tap(x, y) {
    return inTurn(() => this.#tapNow(x, y));
  }

  async #tapNow(x, y) {
    // Touch actions arrive as a mouse here anyway: both are a click.
    await this.#focus();
    // WebKitWebDriver answers before the page has the events, and a switch to another window
    // before it has them loses them: the tap ends when the page has seen its release.
    const released = () => this.evaluate(() => {
      if (window.__driverReleases === undefined) {
        window.__driverReleases = { page: Math.random(), count: 0 };
        document.addEventListener("pointerup", () => { window.__driverReleases.count += 1; }, true);
      }
      return window.__driverReleases;
    });
    const before = await released();
    const click = () => this.driver.actions({ async: true })
      .move({ x: Math.round(x), y: Math.round(y), origin: "viewport" }).press().release().perform();
    try {
      await click();
    } catch (error) {
      // WebKitWebDriver now and then fails an action on a loaded machine with an error that says
      // nothing (seen once in about 60 runs of the WebKit files); it is sent once more. Any error
      // with words is the page's or the test's and goes up, and a click that did land twice
      // fails the test's next check.
      if (error.name !== "WebDriverError" || error.message !== "") throw error;
      await this.driver.actions().clear();
      await click();
    }
    const end = Date.now() + 10000;
    for (;;) {
      // A tap that navigates leaves another page, or none for a moment: its release was had.
      const now = await released().catch(() => null);
      if (now === null || now.page !== before.page || now.count > before.count) return;
      if (Date.now() > end) throw new Error(`the page never had the release of the tap at ${x}, ${y}`);
      await sleep(10);
    }
  }

  async typeInto(selector, text, { replace }) {
    await this.#focus();
    const { By } = await import("selenium-webdriver");
    const element = await this.driver.findElement(By.css(selector));
    if (replace) await this.evaluate((s) => { const e = document.querySelector(s); e.focus(); e.select(); }, selector);
    else {
      await this.evaluate((s) => {
        const e = document.querySelector(s);
        e.focus();
        e.setSelectionRange(e.value.length, e.value.length);
      }, selector);
    }
    if (replace && text === "") {
      const { Key } = await import("selenium-webdriver");
      await element.sendKeys(Key.BACK_SPACE);
    } else {
      await element.sendKeys(text);
    }
  }

  /** @param {{ path?: string }} [options] */
  async screenshot({ path } = {}) {
    await this.#focus();
    const png = Buffer.from(await this.driver.takeScreenshot(), "base64");
    if (path) writeFileSync(path, png);
    return png;
  }

  async consoleMessages() {
    return [...this.context.site.console];
  }

  async close() {
    if (this.closed) return;
    await this.#focus();
    await this.context.closeWindow(this);
  }
}

class WebKitContext {
  constructor({ display, site, phone }) {
    this.display = display;
    this.site = site;
    this.phone = phone;
    this.driver = null;
    this.service = null;
    this.current = null;
    this.pages = [];
    this.owner = {};
  }

  async start() {
    const port = await freePort();
    // The browser's caches and settings stay in a folder of this session's own.
    this.home = scratchDir();
    this.service = spawnTied(WEBKIT_DRIVER, [`--port=${port}`, "--host=127.0.0.1"], {
      env: { ...process.env, DISPLAY: this.display, GDK_SCALE: "3", TZ: "UTC",
        XDG_CACHE_HOME: this.home.dir, XDG_CONFIG_HOME: this.home.dir, XDG_DATA_HOME: this.home.dir,
        MESA_SHADER_CACHE_DISABLE: "true",
        // Composited on Xvfb, through Mesa's software GL, a still page costs most of a core:
        // 15.7-16.4 s of CPU in 15 s idle against 2.7 s drawn directly. A phone composites on its
        // GPU; what the tests read is the same either way. Pictures for people are taken
        // composited, as a phone shows the page (and WebKitWebDriver's screenshot of an open
        // card never came back uncomposited).
        ...(SHOTS_WANTED ? {} : { WEBKIT_DISABLE_COMPOSITING_MODE: "1" }) },
      stdio: "ignore",
    });
    const { Builder } = await import("selenium-webdriver");
    const end = Date.now() + 10000;
    for (;;) {
      try {
        const answer = await fetch(`http://127.0.0.1:${port}/status`);
        if (answer.ok) break;
      } catch { /* not listening yet */ }
      if (Date.now() > end) throw new Error("WebKitWebDriver never listened");
      await sleep(50);
    }
    this.driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": {
        binary: MINIBROWSER,
        args: ["--automation", "--full-screen", `--user-agent=${PHONES[this.phone].userAgent}`,
          `--proxy=http://${DEAD_PROXY}`, "--ignore-host=127.0.0.1", "--ignore-host=localhost"],
      },
    }).build();
    await this.driver.manage().setTimeouts({ script: 60000, pageLoad: 30000 });
    this.current = await this.driver.getWindowHandle();
    await this.shape();
    this.pages.push(new WebKitPage(this, this.current));
    return this;
  }

  /// The viewport at the phone's size. A second page is a window of its own (a new tab would
  /// stay hidden behind the first), and only the first is full screen: the others keep
  /// MiniBrowser's toolbar, which holds them at 447 CSS px wide at least.
  async shape() {
    const want = PHONES[this.phone].viewport;
    const window = this.driver.manage().window();
    await window.setRect({ x: 0, y: 0, ...want });
    const [w, h] = await this.driver.executeScript("return [innerWidth, innerHeight];");
    if (w !== want.width || h !== want.height) {
      await window.setRect({ x: 0, y: 0, width: 2 * want.width - w, height: 2 * want.height - h });
    }
  }

  async addInitScript(fn, arg) {
    this.site.heads.push({ owner: this.owner, text: scriptOf(fn, arg) });
  }

  /// The window the session opened with, then new ones.
  async firstPage() {
    const unused = this.pages.find((p) => !p.closed && !p.used);
    if (unused) {
      unused.used = true;
      return unused;
    }
    return this.newPage();
  }

  async newPage() {
    const fresh = this.pages.find((p) => !p.closed && !p.used);
    if (fresh) {
      fresh.used = true;
      return fresh;
    }
    await inTurn(async () => {
      await this.driver.switchTo().newWindow("window");
      this.current = await this.driver.getWindowHandle();
      await this.shape();
    });
    const page = new WebKitPage(this, this.current);
    page.used = true;
    this.pages.push(page);
    return page;
  }

  /// WebKitWebDriver shows no window for a link opened with noopener: window.open is watched.
  async popupUrl(action) {
    const page = this.pages.find((p) => p.handle === this.current && !p.closed) ||
      this.pages.find((p) => !p.closed);
    await page.evaluate(() => {
      window.__opened = [];
      // With noopener a page gets null back whatever opened.
      window.open = (url) => {
        window.__opened.push(String(new URL(url, location.href)));
        return null;
      };
    });
    await action();
    const end = Date.now() + 10000;
    for (;;) {
      const opened = await page.evaluate(() => window.__opened);
      if (opened.length > 0) return opened[0];
      if (Date.now() > end) return "about:blank";
      await sleep(50);
    }
  }

  closeWindow(page) {
    return inTurn(async () => {
      const open = this.pages.filter((p) => !p.closed);
      page.closed = true;
      if (open.length === 1) {
        await this.#shutDown();
        return;
      }
      await this.driver.close();
      const next = this.pages.find((p) => !p.closed);
      await this.driver.switchTo().window(next.handle);
      this.current = next.handle;
      await this.shape();
    });
  }

  close() {
    return inTurn(() => this.#shutDown());
  }

  async #shutDown() {
    this.site.heads = this.site.heads.filter((h) => h.owner !== this.owner);
    for (const page of this.pages) page.closed = true;
    // A quit that does not answer must not hold the test: the driver is killed below anyway.
    if (this.driver) await Promise.race([this.driver.quit().catch(() => {}), sleep(5000)]);
    this.driver = null;
    if (this.service) {
      const service = this.service;
      this.service = null;
      const gone = new Promise((resolve) => {
        if (service.exitCode !== null || service.signalCode !== null) resolve();
        else service.once("exit", resolve);
      });
      try { process.kill(service.pid); } catch { /* gone */ }
      await Promise.race([gone, sleep(3000)]);
    }
    if (this.home) {
      try { this.home.remove(); } catch (error) { console.warn(`left ${this.home.dir}: ${error.code}`); }
    }
    this.home = null;
  }
}

async function webkitBrowser(site) {
  const x = await startDisplay();
  const contexts = [];
  return {
    async newContext({ phone = "android" } = {}) {
      const context = new WebKitContext({ display: x.display, site, phone });
      await inTurn(() => context.start());
      contexts.push(context);
      return context;
    },
    async close() {
      try {
        for (const context of contexts) await WebKitContext.prototype.close.call(context);
      } finally {
        x.stop();
      }
    },
  };
}

// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------
// A failure says why in one line: the engine, the step of the page or element that failed (with
// its arguments) and what went wrong or what was expected. withSite gives a failed check of the
// test's own the engine; the check's message is the expectation.

const ONE_LINE = Symbol("one line");

function oneLine(error, step) {
  if (!(error instanceof Error) || error[ONE_LINE]) return error;
  const what = String(error.message).replace(/\s*\n\s*/g, " ").trim();
  const lost = browserLost ? ` (${browserLost})` : "";
  error.message = step ? `${ENGINE}: ${step}: ${what}${lost}` : `${ENGINE}: ${what}${lost}`;
  error[ONE_LINE] = true;
  return error;
}

function shown(value) {
  const text = typeof value === "function" ? String(value) : JSON.stringify(value) ?? "undefined";
  const flat = text.replace(/\s+/g, " ");
  return flat.length > 70 ? `${flat.slice(0, 70)}...` : flat;
}

/** @param {(self: any) => string} [owner] */
function namedSteps(Class, names, owner = () => "page") {
  for (const name of names) {
    const original = Object.getOwnPropertyDescriptor(Class.prototype, name)?.value;
    if (!original) continue;
    Class.prototype[name] = function (...args) {
      const step = () => `${owner(this)}.${name}(${args.map(shown).join(", ")})`;
      let result;
      try {
        result = original.apply(this, args);
      } catch (error) {
        throw oneLine(error, step());
      }
      return result instanceof Promise ? result.catch((error) => { throw oneLine(error, step()); }) : result;
    };
  }
}

const PAGE_STEPS = ["goto", "reload", "evaluate", "tap", "typeInto", "screenshot", "waitForFunction"];
for (const Page of [BasePage, NativePage, ChromiumPage, FirefoxPage, WebKitPage]) namedSteps(Page, PAGE_STEPS);
namedSteps(Locator, ["waitFor", "tap", "click", "fill", "type", "boundingBox", "isVisible", "getAttribute",
  "inputValue", "textContent", "isDisabled", "dispatchEvent"], (locator) => `locator(${locator.selector})`);
for (const Context of [ChromiumContext, FirefoxContext, WebKitContext]) {
  namedSteps(Context, ["newPage", "firstPage", "addInitScript"], () => "context");
}
