// The driver layer's Firefox adapter (../driver.mjs): puppeteer-core over WebDriver BiDi; real
// touch events come from these preferences.
import {
  CONTEXT_STEPS, DEAD_PROXY, NativePage, PAGE_STEPS, PHONES, browserLost, loseBrowser, namedSteps, scriptOf, sleep,
} from "./base.mjs";

const FIREFOX = process.env.DRAVELLE_FIREFOX || "/usr/bin/firefox-esr";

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
          loseBrowser("the shared Firefox went away while a test held it; the driver did not quit it");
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

export async function firefoxBrowser() {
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

export async function firefoxProfile(dir, phone) {
  const browser = await firefoxLaunch({ userDataDir: dir });
  return new FirefoxContext(browser, browser.defaultBrowserContext(), phone, { persistent: true });
}

namedSteps(FirefoxPage, PAGE_STEPS);
namedSteps(FirefoxContext, CONTEXT_STEPS, () => "context");
