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
          meta: document.querySelector('meta[name="viewport"]').content,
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

test("the site folder holds what the manifest and the worker name", () => {
  const manifest = JSON.parse(readFileSync(join(SITE, "manifest.webmanifest"), "utf8"));
  for (const icon of manifest.icons) readFileSync(join(SITE, icon.src));
  assert.equal(manifest.display, "standalone");
  assert.match(readFileSync(join(SITE, "sw.js"), "utf8"), /const CACHE = "dravelle-[0-9a-f]{16}";/);
});

test("after a stall the app catches up a few steps, never a burst", async () => {
  await withSite(async ({ url, browser }) => {
    const page = await (await browser.newContext({ phone: "android" })).newPage();
    await openApp(page, url);
    const { before, after, since } = await page.evaluate(async () => {
      const frame = () => window.dravelle.state().frame;
      const next = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
      await next();
      const start = frame();
      const until = performance.now() + 2000;  // two seconds, sixty steps' worth, with no frame
      while (performance.now() < until) { /* the main thread is stuck */ }
      const resumed = performance.now();
      // The steps run on a timer, which an engine may run after a frame or two of its own
      // (Firefox does on a loaded machine): wait for the first, then count.
      await next();
      await next();
      while (frame() === start && performance.now() - resumed < 3000) await next();
      return { before: start, after: frame(), since: performance.now() - resumed };
    });
    assert.ok(after - before >= 1, `no step in ${since.toFixed(0)} ms after a two-second stall`);
    // Four steps for the stall at most, then the steps of the time the frames after it took
    // (on a loaded machine an animation frame can wait a while), and one or two for rounding.
    const allowed = 4 + Math.ceil(since / (1000 / 30)) + 2;
    assert.ok(after - before <= allowed,
      `${after - before} steps after a two-second stall, ${since.toFixed(0)} ms after it`);
  });
});

test("the click sounds through Web Audio from the first touch on", { skip: skipUnless("sound") }, async () => {
  await withSite(async ({ url, browser }) => {
    const context = await browser.newContext({ phone: "iphone" });
    await context.addInitScript(() => {
      window.clicks = 0;
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.clicks += 1;
        return start.apply(this, args);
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
  });
});
