// The driver layer's WebKit adapter (../driver.mjs): selenium-webdriver against WebKitWebDriver,
// MiniBrowser full screen on Xvfb at 3x. No BiDi: the stand-ins come in through the site
// server's head script, and the console back through it. Each context is one MiniBrowser session
// (its own storage); its pages are windows.
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { existsSync, writeFileSync } from "node:fs";
import {
  BasePage, CONTEXT_STEPS, DEAD_PROXY, PAGE_STEPS, PHONES, namedSteps, scratchDir, scriptOf, sleep,
} from "./base.mjs";

const WEBKIT_DRIVER = process.env.DRAVELLE_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const SHOTS_WANTED = Boolean(process.env.DRAVELLE_WEB_SHOTS);
const MINIBROWSER = process.env.DRAVELLE_MINIBROWSER ||
  "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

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

export async function webkitBrowser(site) {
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

namedSteps(WebKitPage, PAGE_STEPS);
namedSteps(WebKitContext, CONTEXT_STEPS, () => "context");
