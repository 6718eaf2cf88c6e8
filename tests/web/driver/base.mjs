// What every engine's adapter of the driver layer (../driver.mjs) shares: the engine chosen, the
// capabilities, the phones, the page's API written once over a few primitives, and failures told
// in one line.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const ENGINE = process.env.DRAVELLE_ENGINE || "chromium";
export const SITE = process.env.DRAVELLE_SITE;
if (!["chromium", "firefox", "webkit"].includes(ENGINE)) {
  throw new Error(`DRAVELLE_ENGINE is ${ENGINE}: chromium, firefox or webkit`);
}

// Outside addresses go to a proxy port where nothing listens; loopback is never proxied.
export const DEAD_PROXY = "127.0.0.1:9";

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
// What every engine's page shares: everything but a few primitives is written once, here.


export function scriptOf(fn, arg) {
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

export class BasePage {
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

/// A page that Playwright or Puppeteer drives: both name these calls alike.
export class NativePage extends BasePage {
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

// ---------------------------------------------------------------------------------------------
// A failure says why in one line: the engine, the step of the page or element that failed (with
// its arguments) and what went wrong or what was expected. withSite gives a failed check of the
// test's own the engine; the check's message is the expectation.

const ONE_LINE = Symbol("one line");

export let browserLost = null;  // why a browser went away under a test, for the test's failure

/// Keeps why a browser went away under a test, for the failures that follow.
export function loseBrowser(why) {
  browserLost = why;
}

export function oneLine(error, step) {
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
export function namedSteps(Class, names, owner = () => "page") {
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

export const PAGE_STEPS = ["goto", "reload", "evaluate", "tap", "typeInto", "screenshot", "waitForFunction"];
export const CONTEXT_STEPS = ["newPage", "firstPage", "addInitScript"];
for (const Page of [BasePage, NativePage]) namedSteps(Page, PAGE_STEPS);
namedSteps(Locator, ["waitFor", "tap", "click", "fill", "type", "boundingBox", "isVisible", "getAttribute",
  "inputValue", "textContent", "isDisabled", "dispatchEvent"], (locator) => `locator(${locator.selector})`);
