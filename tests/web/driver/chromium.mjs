// The driver layer's Chromium adapter (../driver.mjs): playwright-core, as the tests have always
// used it.
import { DEAD_PROXY, CONTEXT_STEPS, NativePage, PAGE_STEPS, PHONES, namedSteps, scriptOf } from "./base.mjs";

const CHROMIUM = process.env.DRAVELLE_CHROMIUM || "/usr/bin/chromium";

const CHROMIUM_ARGS = ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--mute-audio",
  "--no-first-run", "--no-default-browser-check", `--proxy-server=http://${DEAD_PROXY}`];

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

export async function chromiumBrowser() {
  const browser = await launchChromium();
  return {
    async newContext({ phone = "android" } = {}) {
      return new ChromiumContext(await browser.newContext({ ...PHONES[phone], timezoneId: "UTC" }));
    },
    close: () => browser.close(),
  };
}

export async function chromiumProfile(dir, phone) {
  const { chromium } = await import("playwright-core");
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, ...PHONES[phone],
    timezoneId: "UTC", env: { ...process.env, TZ: "UTC" },
  });
  return new ChromiumContext(context, { persistent: true });
}

namedSteps(ChromiumPage, PAGE_STEPS);
namedSteps(ChromiumContext, CONTEXT_STEPS, () => "context");
