// What the browser tests share: the site served on 127.0.0.1, Debian's chromium through
// playwright-core, the two phones, taps in layout units and the page's state contract.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

export const CHROMIUM = process.env.DRAVELLE_CHROMIUM || "/usr/bin/chromium";
export const SITE = process.env.DRAVELLE_SITE;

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

/// Serves `root` on 127.0.0.1 with python's static server; resolves to { url, stop }.
export function serve(root = SITE) {
  if (!root) throw new Error("DRAVELLE_SITE names no site folder");
  return new Promise((resolve, reject) => {
    const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
      "--directory", root], { stdio: ["ignore", "pipe", "pipe"] });
    let seen = "";
    const onData = (chunk) => {
      seen += chunk;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        child.stdout.off("data", onData);
        resolve({
          url: `http://127.0.0.1:${match[1]}/`,
          stop: () => { try { process.kill(child.pid); } catch { /* gone */ } },
        });
      }
    };
    child.stdout.on("data", onData);
    child.stderr.on("data", () => {});
    child.on("exit", (code) => reject(new Error(`static server exited ${code}: ${seen}`)));
  });
}

const ARGS = ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--mute-audio",
  "--no-first-run", "--no-default-browser-check"];

/// A browser for one test.
export function launch() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
}

/// A persistent profile in `dir` (a restart keeps its storage) as `phone`.
export function launchProfile(dir, phone, extra = {}) {
  return chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM, headless: true, args: ARGS, ...PHONES[phone], ...extra,
  });
}

export function scratchDir() {
  const dir = mkdtempSync(join(tmpdir(), "dravelle-web-"));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/// Opens the app and waits for its first frame.
export async function openApp(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 20000 });
}

/// The page's state object (the driver's state line).
export function state(page) {
  return page.evaluate(() => window.dravelle.state());
}

/// A touch at layout position (x, y), through the page's real canvas box.
export async function tapLayout(page, x, y) {
  const box = await page.locator("#app").boundingBox();
  await page.touchscreen.tap(box.x + (x * box.width) / 640, box.y + (y * box.height) / 1000);
}

/// Waits until `predicate(state)` holds, collecting the events of every state read.
export async function waitState(page, predicate, events = [], timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await state(page);
    if (s) events.push(...s.events);
    if (s && predicate(s, events)) return s;
    if (Date.now() > end) throw new Error(`state never came: ${JSON.stringify(s).slice(0, 600)}`);
    await page.waitForTimeout(50);
  }
}

/// Runs `body` with the site served and a browser, stopping both by their ids whatever happens.
export async function withSite(body) {
  const server = await serve();
  let browser = null;
  try {
    browser = await launch();
    return await body({ url: server.url, browser });
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.stop();
  }
}

export function texts(s) {
  return s.draw.filter((c) => "text" in c).map((c) => c.text);
}

export function sprites(s) {
  return s.draw.filter((c) => "sprite" in c).map((c) => c.sprite);
}

/// The screen on top: the last live controller that is not a background one.
export function screen(s) {
  const background = new Set(["oControl", "facebook_post"]);
  const list = s.controllers.filter((c) => !background.has(c));
  return list[list.length - 1];
}

/// A session with the app that remembers every event and the taps made, so that the same taps
/// can be replayed through the headless driver.
export class Session {
  constructor(page) {
    this.page = page;
    this.events = [];
    this.script = [];
    this.last = null;
    this.shownAt = new Map();  // screen name -> frame it was first seen
    this.beforeNextTap = null;  // a driver line that must come just before the next tap
  }

  async read() {
    const s = await state(this.page);
    if (s) {
      this.events.push(...s.events);
      const top = screen(s);
      if (top !== screen(this.last || { controllers: [] })) this.shownAt.set(top, s.frame);
      this.last = s;
    }
    return s;
  }

  async until(predicate, timeout = 15000) {
    const end = Date.now() + timeout;
    for (;;) {
      const s = await this.read();
      if (s && predicate(s)) return s;
      if (Date.now() > end) {
        throw new Error(`waited in vain; last state ${JSON.stringify(s).slice(0, 800)}`);
      }
      await this.page.waitForTimeout(40);
    }
  }

  /// Waits for `name` to be the top screen and to take taps (half a second after it came up).
  async onScreen(name) {
    await this.until((s) => screen(s) === name);
    const from = this.shownAt.get(name);
    return this.until((s) => screen(s) === name && s.frame >= from + 20);
  }

  /// Touches the centre of picture `sprite` on the screen shown now.
  async tapSprite(sprite) {
    const s = await this.read();
    const hit = s.draw.find((c) => c.sprite === sprite);
    if (!hit) throw new Error(`no ${sprite} on ${screen(s)}: ${sprites(s).join(" ")}`);
    await this.tap(hit.x, hit.y);
  }

  async tap(x, y) {
    await tapLayout(this.page, x, y);
    this.script.push("frames 20");
    if (this.beforeNextTap) this.script.push(this.beforeNextTap);
    this.beforeNextTap = null;
    this.script.push(`tap ${x} ${y}`, "frames 1");
  }
}

/// Each launch shows the house interstitial over the first screen; its close button takes it away.
/// The tap goes to the advert, not to the app, so the driver's script does not repeat it.
export async function closeAdvert(session) {
  await session.until(() => session.events.some((e) => e.ads === "show"));
  session.events = session.events.filter((e) => e.ads !== "show");
  await tapLayout(session.page, 588, 56);
}

/// From the start screen to a set done: Training, the fitness prompt if it comes, Start Today,
/// Done. Resolves to the state in which the app has taken the Done.
export async function doOneSet(session) {
  await session.onScreen("start_control");
  await session.tapSprite("spr_training");
  await session.onScreen("training_control");
  await session.page.waitForTimeout(100);
  if (await session.page.locator("#prompt-number").isVisible()) {
    await session.page.locator("#prompt-number").fill("10");
    await session.page.locator("#prompt-ok").tap();
    await session.until((s) => s.globals.beginningset === 10);
  }
  await session.tapSprite("spr_start_today");
  await session.onScreen("set_control");
  await session.tapSprite("spr_done");
  return session.until((s) => screen(s) === "rest_control");
}

export function savedTotal(s) {
  return s.save === null ? 0 : Number(s.save.save1.Total || 0);
}
