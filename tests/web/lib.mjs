// What the browser tests share on top of the driver layer (driver.mjs): the app's first frame,
// taps in layout units, the page's state contract and a session that can be replayed through
// the headless driver.
export {
  CAPABILITIES, ENGINE, PHONES, SITE, has, launch, launchProfile, scratchDir, serve, skipUnless,
  sleep, withSite,
} from "./driver.mjs";
import { ENGINE } from "./driver.mjs";

/// Opens the app and waits for its first frame: the new document's, never that of the one it
/// replaces, which Firefox may still answer from after a goto to the page's own address under
/// load. WebKit's driver keeps the document on such a goto, so there the one it has is the one.
export async function openApp(page, url) {
  const replaced = ENGINE !== "webkit";
  if (replaced) await page.evaluate(() => { document.body.dataset.leaving = "1"; }).catch(() => {});
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.started === "1" && !document.body.dataset.leaving,
    null, { timeout: 20000 });
}

/// Waits for the app's first frame in a page that is already loading it.
export function started(page, timeout = 20000) {
  return page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout });
}

/// The page's state object (the driver's state line).
export function state(page) {
  return page.evaluate(() => window.dravelle.state());
}

/// A tap at layout position (x, y), through the page's real canvas box: a touch where the
/// engine has one, or `{ by: "mouse" }`.
export async function tapLayout(page, x, y, options = {}) {
  const box = await page.locator("#app").boundingBox();
  await page.tap(box.x + (x * box.width) / 640, box.y + (y * box.height) / 1000, options);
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

/// Wall-clock time frozen at `ms` in every page of `context` from its next navigation on, with
/// the timers still running (the frames go on; the date does not move).
export function freezeClock(context, ms) {
  return context.addInitScript((at) => {
    const Real = Date;
    // @ts-expect-error: a Date of its own, whose constructor the DOM types do not take for Date's
    window.Date = class extends Real {
      constructor(...args) {
        if (args.length === 0) super(at);
        // @ts-expect-error: the arguments the page gave, as Date takes them
        else super(...args);
      }

      static now() { return at; }
    };
  }, ms);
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

const BUTTONS = { "Start Today": "spr_start_today", Continue: "spr_continue", Done: "spr_done" };

/// A training day's three sets, from the training screen to the feedback screen, which it
/// resolves to. `press(name)` presses the button named "Start Today", "Done" or "Continue" (by
/// default a touch on its picture); `atSet(set, state)` runs on each set's screen before its Done,
/// and `atRest(set, state)` on the rest after set `set`, before its Continue.
/**
 * @param {any} session
 * @param {{ press?: (name: string) => unknown, atSet?: (set: number, state: any) => unknown,
 *   atRest?: (set: number, state: any) => unknown }} [options]
 */
export async function walkSets(session, {
  press = (name) => session.tapSprite(BUTTONS[name]), atSet = async () => {}, atRest = async () => {},
} = {}) {
  for (let set = 1; set <= 3; ++set) {
    const before = await session.onScreen(set === 1 ? "training_control" : "rest_control");
    if (set > 1) await atRest(set - 1, before);
    await press(set === 1 ? "Start Today" : "Continue");
    await atSet(set, await session.onScreen("set_control"));
    await press("Done");
  }
  return session.onScreen("feedback_control");
}

export function savedTotal(s) {
  return s.save === null ? 0 : Number(s.save.save1.Total || 0);
}

/// Waits until the app has stepped `count` frames more.
export async function frames(session, count) {
  const from = (await session.read()).frame;
  await session.until((s) => s.frame >= from + count);
}

/// Plays the lines of the kit's route tool (dravelle-route NAME) on `page`: frames, taps and the
/// prompt's answer or cancel.
export async function playRoute(session, page, script) {
  for (const line of script) {
    const [command, a, b] = line.split(" ");
    if (command === "frames") await frames(session, Number(a));
    else if (command === "tap") await tapLayout(page, Number(a), Number(b));
    else if (command === "prompt-answer") {
      await page.locator("#prompt-number").fill(a);
      await page.locator("#prompt-ok").tap();
    } else if (command === "prompt-cancel") await page.locator("#prompt-cancel").tap();
  }
}
