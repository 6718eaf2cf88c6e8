// The page's test contract and its shape on a phone: window.dravelle.state() is the driver's
// state object, read-only, with the events since the last call; one canvas whose box is the
// layout, sharp at the phone's density, on a page that neither scrolls nor zooms.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import {
  PHONES, SITE, Session, closeAdvert, openApp, scratchDir, skipUnless, state, withSite,
} from "./lib.mjs";

const SIM = process.env.DRAVELLE_SIM;

function driverState() {
  const scratch = scratchDir();
  try {
    const out = execFileSync(SIM, ["--data", scratch.dir], { input: "frames 2\nstate\n" }).toString();
    return JSON.parse(out.trim().split("\n").pop());
  } finally {
    scratch.remove();
  }
}

for (const phone of Object.keys(PHONES)) {
  test(`state() is the driver's state object, frozen, on ${phone}`, async () => {
    assert.ok(SIM, "DRAVELLE_SIM names the headless driver");
    const driver = driverState();
    await withSite(async ({ url, browser }) => {
      const page = await (await browser.newContext({ phone })).newPage();
      await openApp(page, url);
      const first = await state(page);
      assert.deepEqual(Object.keys(first), Object.keys(driver));
      assert.deepEqual(Object.keys(first.globals), Object.keys(driver.globals));
      assert.deepEqual(first.controllers, driver.controllers);
      assert.equal(first.room, driver.room);
      assert.deepEqual(first.draw.map((c) => Object.keys(c)), driver.draw.map((c) => Object.keys(c)));
      // The launch's events come once: the next call has only what happened since.
      assert.ok(first.events.some((e) => e.keep_awake === true));
      const second = await state(page);
      assert.ok(second.frame >= first.frame);
      assert.ok(!second.events.some((e) => e.keep_awake === true));
      // Read-only, all the way down, and the contract itself cannot be replaced.
      const writes = await page.evaluate(() => {
        "use strict";
        const s = window.dravelle.state();
        const attempts = [
          () => { s.room = "rm_record"; },
          () => { s.globals.total = 99; },
          () => { s.draw.push({}); },
          () => { window.dravelle.state = () => null; },
          () => { window.dravelle = null; },
        ];
        return attempts.map((attempt) => { try { attempt(); return "written"; } catch { return "refused"; } });
      });
      assert.deepEqual(writes, ["refused", "refused", "refused", "refused", "refused"]);
    });
  });

  test(`one canvas is the layout, letterboxed and sharp, on a page that stays put, on ${phone}`, async () => {
    await withSite(async ({ url, browser }) => {
      const page = await (await browser.newContext({ phone })).newPage();
      await openApp(page, `${url}?bench`);
      const shape = await page.evaluate(() => {
        const canvas = document.querySelector("canvas");
        const box = canvas.getBoundingClientRect();
        const style = getComputedStyle(canvas);
        const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
        canvas.dispatchEvent(menu);
        return {
          canvases: document.querySelectorAll("canvas").length,
          box: { x: box.x, y: box.y, w: box.width, h: box.height },
          backing: { w: canvas.width, h: canvas.height },
          dpr: window.devicePixelRatio,
          viewport: { w: innerWidth, h: innerHeight },
          scroll: document.scrollingElement.scrollHeight - innerHeight,
          meta: /** @type {HTMLMetaElement} */ (document.querySelector('meta[name="viewport"]')).content,
          touchAction: style.touchAction,
          // WebKit knows only the prefixed name.
          userSelect: getComputedStyle(document.body).userSelect ||
            getComputedStyle(document.body).webkitUserSelect,
          menuPrevented: menu.defaultPrevented,
          ready: window.DravellePage.figures().readyAtFirstFrame,
          sprites: Object.keys(self.DRAVELLE_SPRITES).length,
        };
      });
      assert.equal(shape.canvases, 1);
      assert.ok(Math.abs(shape.box.w / shape.box.h - 0.64) < 0.002, JSON.stringify(shape.box));
      assert.ok(Math.abs(shape.box.w - shape.viewport.w) < 1 || Math.abs(shape.box.h - shape.viewport.h) < 1);
      // At the bottom edge, the banner last; centred across: the bars on either side match.
      assert.ok(Math.abs(shape.viewport.h - shape.box.y - shape.box.h) < 1, JSON.stringify(shape));
      assert.ok(Math.abs(shape.box.x - (shape.viewport.w - shape.box.x - shape.box.w)) < 1);
      assert.equal(shape.dpr, 3);
      assert.equal(shape.backing.w, Math.round(shape.box.w * shape.dpr));
      assert.equal(shape.backing.h, Math.round(shape.box.h * shape.dpr));
      assert.ok(shape.scroll <= 0);
      for (const part of ["width=device-width", "viewport-fit=cover"]) {
        assert.ok(shape.meta.includes(part), part);
      }
      // The user may zoom: a pinch zooms the page, one finger only taps.
      for (const part of ["user-scalable", "maximum-scale"]) assert.ok(!shape.meta.includes(part), part);
      assert.equal(shape.touchAction, "pinch-zoom");
      assert.equal(shape.userSelect, "none");
      assert.equal(shape.menuPrevented, true);
      // The fonts were there for the first frame, and of the pictures only those it shows: the
      // rest come after it.
      assert.equal(shape.ready.fonts, true);
      assert.ok(shape.ready.pictures > 0 && shape.ready.pictures < shape.sprites, JSON.stringify(shape.ready));
    });
  });
}

const EXTRA_SPRITES = {
  "spr_zz_named.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">' +
    '<defs><linearGradient id="g"><stop offset="0" stop-color="#F00"/></linearGradient></defs>' +
    '<rect width="40" height="40" fill="url(#g)"/></svg>',
  "spr_zz_damaged.svg": '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect',
};
const withExtraSprites = (text) =>
  `${text}\nObject.assign(self.DRAVELLE_SPRITES, ${JSON.stringify(EXTRA_SPRITES)});\n`;

test("a damaged picture is the only one missing, and one with names of its own still loads", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    await openApp(page, `${url}?bench`);
    // After the first frame the page reads the pictures no frame has shown yet.
    const sprites = await page.evaluate(() => Object.keys(self.DRAVELLE_SPRITES).length);
    await page.waitForFunction((n) => window.DravellePage.figures().pictures >= n, sprites - 1);
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => window.DravellePage.figures().pictures), sprites - 1);
    const session = new Session(page);
    await closeAdvert(session);
    await session.onScreen("start_control");
  }, { rewrite: { "/sprites.js": withExtraSprites } });
});

test("a still screen is not drawn again; a changing one is", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    await openApp(page, `${url}?bench`);
    const session = new Session(page);
    await closeAdvert(session);
    await session.onScreen("start_control");
    const draws = () => page.evaluate(() => window.DravellePage.figures().drawTimes.length);
    // The start screen's picture moves: each of its frames is drawn.
    let before = await draws();
    await page.waitForTimeout(1000);
    assert.ok(await draws() > before, "the moving start screen is drawn again");
    // The record does not move: the app steps on, the canvas is left alone.
    await session.tapSprite("spr_record");
    await session.onScreen("record_control");
    before = await draws();
    const frame = (await session.read()).frame;
    await page.waitForTimeout(1000);
    assert.ok((await session.read()).frame > frame + 15, "the app steps on");
    assert.equal(await draws(), before, "the record is still");
  });
});

test("a moving picture is drawn again in its box alone, to the same pixels as a whole frame", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    await openApp(page, `${url}?bench`);
    const session = new Session(page);
    await closeAdvert(session);
    await session.onScreen("start_control");
    // The canvas and the frame on it, read in one go: the pictures it shows and how it was drawn.
    const sample = () => page.evaluate(() => {
      const shown = window.DravellePage.figures().frames.filter((f) => f.shown);
      const last = shown[shown.length - 1];
      return { part: last.part, sprites: last.sprites, pixels: document.getElementById("app").toDataURL() };
    });
    // A resize draws the whole frame: the first one shown after it. Edges that fall between
    // device pixels blend with what was under them, so both kinds of frame are drawn on a canvas
    // that a resize has just made.
    const resized = async () => {
      const before = await page.evaluate(() => {
        window.dispatchEvent(new Event("resize"));
        return window.DravellePage.figures().frames.length;
      });
      await page.waitForFunction((n) => window.DravellePage.figures().frames.slice(n).some((f) => f.shown), before);
    };
    const inPart = new Map();
    const whole = new Map();
    await resized();
    for (const end = Date.now() + 3000; Date.now() < end;) {
      const { part, sprites, pixels } = await sample();
      if (part) inPart.set(sprites, pixels);
      await page.waitForTimeout(70);
    }
    assert.ok(inPart.size >= 2, `the icon was drawn in part in ${inPart.size} pictures`);
    for (const end = Date.now() + 8000; Date.now() < end && whole.size < inPart.size;) {
      await resized();
      const { part, sprites, pixels } = await sample();
      if (!part && inPart.has(sprites)) whole.set(sprites, pixels);
    }
    assert.ok(whole.size >= 1, "a whole frame showed a picture that was drawn in part");
    for (const [sprites, pixels] of whole) assert.ok(pixels === inPart.get(sprites), `the same pixels for ${sprites}`);
  });
});

test("the site folder holds what the manifest and the worker name", () => {
  const manifest = JSON.parse(readFileSync(join(SITE, "manifest.webmanifest"), "utf8"));
  for (const icon of manifest.icons) readFileSync(join(SITE, icon.src));
  assert.equal(manifest.display, "standalone");
  assert.match(readFileSync(join(SITE, "sw.js"), "utf8"), /const CACHE = "dravelle-[0-9a-f]{16}";/);
});

// A stall (the main thread stuck, the page frozen) is time the app keeps: every step of it runs
// when the page runs again, and the picture is drawn once, not step by step.
test("after a stall the app runs every step of it and draws once", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    await openApp(page, url);
    const { before, after, stalled, paints } = await page.evaluate(async () => {
      const frame = () => window.dravelle.state().frame;
      const next = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
      let paints = 0;
      const drawn = window.DravellePage.drawn;
      window.DravellePage.drawn = (ms) => {
        paints += 1;
        drawn(ms);
      };
      await next();
      const start = frame();
      const from = performance.now();
      const until = from + 2000;  // two seconds, sixty steps' worth, with no frame
      while (performance.now() < until) { /* the main thread is stuck */ }
      const steps = frame();  // reading the state runs the steps due
      const stalled = performance.now() - from;
      paints = 0;
      await next();
      await next();
      return { before: start, after: steps, stalled, paints };
    });
    const due = Math.floor((stalled * 30) / 1000);
    assert.ok(Math.abs(after - before - due) <= 2,
      `${after - before} steps after a stall of ${stalled.toFixed(0)} ms (${due} due)`);
    assert.ok(paints <= 2, `${paints} pictures drawn after the stall`);
  });
});

test("the click sounds through Web Audio from the first touch on, and the audio sleeps between clicks", { skip: skipUnless("sound") }, async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    await context.addInitScript(() => {
      window.clicks = 0;
      window.audioStates = () => [];
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.clicks += 1;
        return Reflect.apply(start, this, args);
      };
      const Made = window.AudioContext;
      window.AudioContext = class extends Made {
        constructor(...args) {
          super(...args);
          window.audioStates = () => [this.state];
        }
      };
    });
    const page = await context.newPage();
    await openApp(page, url);
    const session = new Session(page);
    await closeAdvert(session);  // the first touch: it wakes the audio and closes the advert
    await session.onScreen("start_control");
    await page.waitForFunction(() => window.clicks >= 1);
    const before = await page.evaluate(() => window.clicks);
    await session.tap(40, 150);
    await page.waitForFunction((n) => window.clicks === n + 1, before);
    // A still screen keeps no audio running; the next press wakes it in time for its click.
    await page.waitForFunction(() => window.audioStates()[0] === "suspended", null, { timeout: 10000 });
    await session.tap(40, 150);
    await page.waitForFunction((n) => window.clicks === n + 2, before);
    await page.waitForFunction(() => window.audioStates()[0] === "running");
  });
});
