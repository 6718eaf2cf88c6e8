// The page's own cards and buttons on a phone, in each engine: the layout at the screen's bottom
// edge, the cards in the room above the screen's content and never over it, one at a time, each
// closed by Escape and by back with the keyboard back on the screen's title; axe on the page's
// own views; and the dark room where the system asks for it.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import {
  ENGINE, Session, closeAdvert, frames, launch, launchProfile, openApp, playRoute, scratchDir, screen,
  serve, sleep,
} from "./lib.mjs";

const require = createRequire(import.meta.url);
const AXE = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const ROUTE = process.env.DRAVELLE_ROUTE ||
  join(process.env.DRAVELLE_SIM || "", "..", "..", "kit", "dravelle-route");

let site = null;
let browser = null;
let opened = null;
function open() {
  opened ??= (async () => {
    site = await serve();
    browser = await launch(site);
  })();
  return opened;
}
after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (site) site.stop();
});

// Both cards come due on the first training day: leave to notify is undecided, and the browser
// grants no persistent storage.
function bothCardsDue() {
  Object.defineProperty(Notification, "permission", { get: () => "default" });
  Notification.requestPermission = () => Promise.resolve("default");
  // WebKitGTK has no storage manager at all: nothing it keeps is kept for good there.
  if (typeof StorageManager === "function") {
    StorageManager.prototype.persist = () => Promise.resolve(false);
    StorageManager.prototype.persisted = () => Promise.resolve(false);
  }
}

// The viewport at `size` CSS px, through each engine's own driver.
async function setViewport(page, size) {
  if (ENGINE === "chromium") await page.native.setViewportSize(size);
  else if (ENGINE === "firefox") {
    await page.native.setViewport({ ...size, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  } else {
    // MiniBrowser's window, full screen: its viewport is the window less what the browser keeps.
    const window = page.context.driver.manage().window();
    await window.setRect({ x: 0, y: 0, ...size });
    const [w, h] = await page.evaluate(() => [innerWidth, innerHeight]);
    if (w !== size.width || h !== size.height) {
      await window.setRect({ x: 0, y: 0, width: 2 * size.width - w, height: 2 * size.height - h });
    }
    // MiniBrowser's window is 334 CSS px wide at least: a size below it is not this engine's.
    const [v, u] = await page.evaluate(() => [innerWidth, innerHeight]);
    if ((v !== size.width || u !== size.height) && size.width >= NARROWEST_WEBKIT) {
      throw new Error(`the viewport is ${v} x ${u}, not ${size.width} x ${size.height}`);
    }
  }
}

const NARROWEST_WEBKIT = 334;
const tooNarrow = (viewport) => ENGINE === "webkit" && viewport.width < NARROWEST_WEBKIT;
const NARROW_WHY = `webkit: MiniBrowser's window is ${NARROWEST_WEBKIT} CSS px wide at least`;
/// The phones of `list` this engine can be, saying which it cannot.
function ours(list) {
  for (const v of list.filter(tooNarrow)) console.log(`# ${v.width} x ${v.height} skipped: ${NARROW_WHY}`);
  return list.filter((v) => !tooNarrow(v));
}

// The Escape key, as the engine's keyboard sends it to the page.
async function pressEscape(page) {
  if (ENGINE === "webkit") {
    const { Key } = await import("selenium-webdriver");
    await page.context.driver.actions().sendKeys(Key.ESCAPE).perform();
  } else {
    await page.native.keyboard.press("Escape");
  }
}

async function newPage(viewport, init = bothCardsDue) {
  await open();
  const context = await browser.newContext({ phone: "android" });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await setViewport(page, viewport);
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  return { context, page, session };
}

async function axe(page) {
  await page.evaluate((source) => {
    if (!window.axe) (0, eval)(source);
  }, AXE);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// The layout's content box and every box of the page's own that is up, in CSS pixels.
const boxes = (page) => page.evaluate(() => {
  const app = document.getElementById("app").getBoundingClientRect();
  const of = (element) => {
    const r = element.getBoundingClientRect();
    return { id: element.id, top: r.top, bottom: r.bottom, left: r.left, right: r.right };
  };
  const up = ["remind-card", "keep-card", "update", "menu-button"].map((id) => document.getElementById(id))
    .filter((e) => e && !e.hidden && e.getClientRects().length > 0 &&
      (e.tagName !== "DIALOG" || /** @type {HTMLDialogElement} */ (e).open) &&
      getComputedStyle(e).visibility === "visible");
  return {
    canvasBottom: app.bottom, screenBottom: window.innerHeight,
    content: { top: app.top + app.height * 0.1, bottom: app.top + app.height * 0.9 },
    up: up.map(of),
  };
});

async function nothingOverContent(page, where, seen) {
  const b = await boxes(page);
  assert.ok(Math.abs(b.canvasBottom - b.screenBottom) < 0.5, `${where}: the banner at the bottom edge`);
  for (const box of b.up) {
    seen.add(box.id);
    assert.ok(box.bottom <= b.content.top + 0.5 || box.top >= b.content.bottom - 0.5,
              `${where}: ${box.id} ${JSON.stringify(box)} over the content ${JSON.stringify(b.content)}`);
  }
}

const focusOnTitle = (page) => page.waitForFunction(() => document.activeElement &&
  document.activeElement.matches("#mirror h1"), null, { timeout: 5000 });

// A first training day, with a look at the page's boxes every few frames of every screen.
async function firstDay(session, page, seen) {
  const width = await page.evaluate(() => innerWidth);
  const step = async (name, tap) => {
    await session.onScreen(name);
    for (let i = 0; i < 4; ++i) {
      await nothingOverContent(page, `${width} px, ${name}`, seen);
      await sleep(120);
    }
    await session.tapSprite(tap);
  };
  await step("start_control", "spr_training");
  await page.locator("#prompt-number").fill("10");
  await page.locator("#prompt-ok").tap();
  await step("training_control", "spr_start_today");
  for (let set = 1; set <= 3; ++set) {
    await step("set_control", "spr_done");
    if (set < 3) await step("rest_control", "spr_continue");
  }
  await step("feedback_control", "spr_just_right");
  await step("day_done_control", "spr_continue");
  await step("record_control", "spr_continue");
  await step("start_control", "spr_record");
}

const PHONES = [
  { width: 320, height: 568 }, { width: 360, height: 640 }, { width: 390, height: 844 },
  { width: 412, height: 915 },
];

test("the cards never cover the screen's content, and the banner is at the bottom edge", async () => {
  for (const viewport of ours(PHONES)) {
    const { context, page, session } = await newPage(viewport);
    const seen = new Set();
    await firstDay(session, page, seen);
    assert.ok(seen.has("remind-card"), `${viewport.width} px: the reminder's card came`);
    await context.close();
  }
});

test("after a day that could not be saved the cards still keep off the content", async () => {
  for (const viewport of ours([PHONES[0], PHONES[2]])) {
    const { context, page, session } = await newPage(viewport, () => {
      Object.defineProperty(Notification, "permission", { get: () => "default" });
      Notification.requestPermission = () => Promise.resolve("default");
      // WebKitGTK has no storage manager at all: nothing it keeps is kept for good there.
      if (typeof StorageManager === "function") {
        StorageManager.prototype.persist = () => Promise.resolve(false);
        StorageManager.prototype.persisted = () => Promise.resolve(false);
      }
      // IndexedDB full: the day is not stored, and the end screen says so.
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (this.transaction.mode === "readwrite") throw new DOMException("full", "QuotaExceededError");
        return put.apply(this, /** @type {any} */ (args));
      };
    });
    const seen = new Set();
    await firstDay(session, page, seen);
    const unsaved = session.events.some((e) => /could not save/.test(e.log || ""));
    assert.ok(unsaved, `${viewport.width} px: the day was not saved`);
    assert.ok(seen.has("remind-card"), `${viewport.width} px: the reminder's card came`);
    await context.close();
  }
});

test("Escape and back close each card, the menu closes by Escape, and the keyboard is back on the title; axe finds nothing in them", async () => {
  const { context, page, session } = await newPage({ width: 390, height: 844 });
  await session.tapSprite("spr_training");
  await page.locator("#prompt-number").fill("10");
  await page.locator("#prompt-ok").tap();
  await session.onScreen("training_control");
  await session.tapSprite("spr_start_today");
  for (let set = 1; set <= 3; ++set) {
    await session.onScreen("set_control");
    await session.tapSprite("spr_done");
    if (set < 3) {
      await session.onScreen("rest_control");
      await session.tapSprite("spr_continue");
    }
  }
  await session.onScreen("feedback_control");
  const reminder = page.locator("#remind-card");
  await reminder.waitFor({ state: "visible" });
  assert.deepEqual(await axe(page), [], "the reminder's card");
  // Escape wherever the keyboard is, not only inside the card.
  await page.evaluate(() => /** @type {HTMLElement} */ (document.querySelector("#mirror h1")).focus());
  await pressEscape(page);
  await reminder.waitFor({ state: "hidden" });
  await focusOnTitle(page);

  await session.tapSprite("spr_just_right");
  await session.onScreen("day_done_control");
  const keep = page.locator("#keep-card");
  await keep.waitFor({ state: "visible" });
  assert.deepEqual(await axe(page), [], "the storage card");
  await page.evaluate(() => history.back());
  await keep.waitFor({ state: "hidden" });
  await focusOnTitle(page);
  assert.equal(screen(await session.read()), "day_done_control", "back stays in the app");

  await page.locator("#menu-button").click();
  await page.locator("#menu").waitFor({ state: "visible" });
  assert.deepEqual(await axe(page), [], "the menu");
  await pressEscape(page);
  await page.locator("#menu").waitFor({ state: "hidden" });
  await focusOnTitle(page);

  // The same app in a second tab: the page that offers to move it here.
  const other = await context.newPage();
  // WebKit's second window keeps MiniBrowser's toolbar, 447 px wide at least: as it comes.
  if (ENGINE !== "webkit") await setViewport(other, { width: 390, height: 844 });
  await other.goto(site.url);
  await other.locator("#elsewhere").waitFor({ state: "visible" });
  assert.deepEqual(await axe(other), [], "the other-tab page");
  await context.close();
});

// Leave to notify refused: the storage card alone comes due, at the first tap after the day.
function keepCardDue() {
  Object.defineProperty(Notification, "permission", { get: () => "denied" });
  // WebKitGTK has no storage manager at all: nothing it keeps is kept for good there.
  if (typeof StorageManager === "function") {
    StorageManager.prototype.persist = () => Promise.resolve(false);
    StorageManager.prototype.persisted = () => Promise.resolve(false);
  }
}

test("the storage card finds room above the content of the smallest phone", {
  skip: tooNarrow({ width: 320 }) && NARROW_WHY,
}, async () => {
  const { context, page, session } = await newPage({ width: 320, height: 568 }, keepCardDue);
  const seen = new Set();
  await firstDay(session, page, seen);
  assert.ok(seen.has("keep-card"), "it came at 320 x 568");
  // Tighter is not cut short: every label whole inside its button.
  const cut = await page.evaluate(() => Array.from(document.querySelectorAll("#keep-card button"))
    .filter((b) => b.scrollWidth > b.clientWidth + 1 || b.scrollHeight > b.clientHeight + 1).map((b) => b.id));
  assert.deepEqual(cut, [], "labels cut short");
  await context.close();
});

test("a card too tall for the room waits for the next start screen with room for it", async () => {
  // A 320 x 520 phone leaves 58 px above the content, room for the menu button and no card.
  const { context, page, session } = await newPage({ width: 320, height: 520 }, keepCardDue);
  const seen = new Set();
  await firstDay(session, page, seen);
  assert.equal(seen.has("keep-card"), false, "no room for it at 320 x 520");
  await session.onScreen("record_control");
  await setViewport(page, { width: 390, height: 844 });
  await sleep(500);
  assert.equal(await page.locator("#keep-card").isVisible(), false, "it waits for a start screen");
  await session.tapSprite("spr_continue");
  await session.onScreen("start_control");
  await page.locator("#keep-card").waitFor({ state: "visible" });
  await nothingOverContent(page, "390 px, start_control", seen);
  await context.close();
});

// ---- a dark room ----
// The relative luminance and contrast of "#RRGGBB" or "rgb(r, g, b)" colours.
function luminance(colour) {
  if (/^#[0-9a-f]{3}$/i.test(colour)) colour = `#${[...colour.slice(1)].map((c) => c + c).join("")}`;
  const parts = colour.startsWith("#") ? [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16))
    : colour.match(/\d+/g).slice(0, 3).map(Number);
  const [r, g, b] = parts.map((v) => {
    const c = v / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a, b) =>
  (Math.max(luminance(a), luminance(b)) + 0.05) / (Math.min(luminance(a), luminance(b)) + 0.05);

// A page whose system asks for the dark look, at `viewport`. Chromium emulates it; Firefox's
// driver here cannot (no media emulation over WebDriver BiDi), so its profile says the system is
// dark; WebKitGTK follows the GTK theme MiniBrowser starts with.
async function darkPage(viewport) {
  await open();
  let page;
  let close;
  if (ENGINE === "firefox") {
    const profile = scratchDir();
    writeFileSync(join(profile.dir, "prefs.js"), 'user_pref("ui.systemUsesDarkTheme", 1);\n');
    const context = await launchProfile(profile.dir, "android", { site });
    page = await context.firstPage();
    close = async () => {
      await context.close();
      profile.remove();
    };
  } else {
    const theme = process.env.GTK_THEME;
    if (ENGINE === "webkit") process.env.GTK_THEME = "Adwaita:dark";
    let context;
    try {
      context = await browser.newContext({ phone: "android" });
    } finally {
      if (theme === undefined) delete process.env.GTK_THEME;
      else process.env.GTK_THEME = theme;
    }
    page = await context.newPage();
    if (ENGINE === "chromium") await page.native.emulateMedia({ colorScheme: "dark" });
    close = () => context.close();
  }
  await setViewport(page, viewport);
  return { page, close };
}

test("with the system set to dark every screen is drawn in the dark room, its text 4.5:1 or more, and axe finds nothing", async () => {
  await open();
  const names = execFileSync(ROUTE, ["--list"]).toString().trim().split("\n");
  // One page for every screen, its storage set afresh for each: a browser a screen is slow
  // where the dark look needs a browser of its own (Firefox).
  const { page, close } = await darkPage({ width: 360, height: 640 });
  try {
    await openApp(page, site.url);
    for (const name of names) {
      const data = scratchDir();
      try {
        const script = execFileSync(ROUTE, [name, data.dir]).toString().trim().split("\n");
        const file = join(data.dir, "savedata.ini");
        const save = existsSync(file) ? readFileSync(file, "latin1") : null;
        await page.evaluate((t) => {
          localStorage.clear();
          localStorage.setItem("dravelle-reminder-card", "shown");
          localStorage.setItem("dravelle-keep-card", "shown");
          if (t !== null) localStorage.setItem("dravelle/savedata.ini", t);
        }, save);
        await openApp(page, site.url);
        const session = new Session(page);
        await closeAdvert(session);
        await playRoute(session, page, script);
        await frames(session, 20);
        const look = await page.evaluate(() => {
          const canvas = document.getElementById("app");
          const pixel = Array.from(canvas.getContext("2d").getImageData(4, 4, 1, 1).data.slice(0, 3));
          return {
            pixel: `rgb(${pixel.join(", ")})`,
            page: getComputedStyle(document.body).backgroundColor,
            theme: /** @type {HTMLMetaElement} */ (
              document.querySelector('meta[name="theme-color"][media*="dark"]')).content,
          };
        });
        const dark = await page.evaluate(() => window.matchMedia("(prefers-color-scheme: dark)").matches);
        assert.ok(dark, name);
        assert.equal(look.pixel, look.page, `${name}: the canvas's room is the page's`);
        assert.ok(luminance(look.page) < 0.05, `${name}: a dark room, ${look.page}`);
        assert.equal(luminance(look.theme).toFixed(4), luminance(look.page).toFixed(4), `${name}: the theme colour`);
        // The canvas's text on the room: the most common light ink, from the same look.
        const ink = await page.evaluate(() => {
          const canvas = document.getElementById("app");
          const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, Math.round(canvas.height * 0.9)).data;
          const counts = new Map();
          for (let i = 0; i < data.length; i += 4) {
            // Not the light ink, or the labels' white.
            if (data[i] + data[i + 1] + data[i + 2] < 600 || data[i] === 255) continue;
            const key = `rgb(${data[i]}, ${data[i + 1]}, ${data[i + 2]})`;
            counts.set(key, (counts.get(key) || 0) + 1);
          }
          return [...counts].sort((x, y) => y[1] - x[1])[0] || null;
        });
        assert.ok(ink && ink[1] > 50, `${name}: light text on the room, ${JSON.stringify(ink)}`);
        assert.ok(contrast(ink[0], look.page) >= 4.5, `${name}: ${ink[0]} on ${look.page}`);
        assert.deepEqual(await axe(page), [], name);
        if (name === "start") {
          await page.locator("#menu-button").click();
          await page.locator("#menu").waitFor({ state: "visible" });
          assert.deepEqual(await axe(page), [], "the menu in the dark");
        }
      } finally {
        data.remove();
      }
    }
  } finally {
    await close();
  }
});

test("every button of the page's own reads at 4.5:1 and its focus ring stands 3:1 from the room and from it, light and dark", async () => {
  for (const colorScheme of ["light", "dark"]) {
    let page;
    let close;
    if (colorScheme === "dark") {
      ({ page, close } = await darkPage({ width: 390, height: 844 }));
      await openApp(page, site.url);
    } else {
      const opened = await newPage({ width: 390, height: 844 });
      page = opened.page;
      close = () => opened.context.close();
    }
    assert.equal(await page.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches), colorScheme === "dark");
    const buttons = await page.evaluate(() => {
      const root = getComputedStyle(document.documentElement);
      const room = root.getPropertyValue("--room").trim();
      const parse = (c) => {
        const v = c.match(/[\d.]+/g).map(Number);
        return { rgb: v.slice(0, 3), a: v.length > 3 ? v[3] : 1 };
      };
      const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
      // A colour as it shows over the room.
      const over = (c) => {
        const { rgb, a } = parse(c);
        return `rgb(${rgb.map((v, i) => Math.round(v * a + hex(room)[i] * (1 - a))).join(", ")})`;
      };
      return Array.from(document.querySelectorAll("button:not(#mirror button):not(:disabled)"), (b) => {
        const style = getComputedStyle(b);
        return { id: b.id || b.className || b.textContent, ink: style.color, face: over(style.backgroundColor),
                 room: `rgb(${hex(room).join(", ")})`,
                 ringOut: root.getPropertyValue("--ring-out").trim(), ringIn: root.getPropertyValue("--ring-in").trim() };
      });
    });
    assert.ok(buttons.length >= 10, JSON.stringify(buttons));
    for (const b of buttons) {
      const where = `${colorScheme}: ${b.id} ${JSON.stringify(b)}`;
      assert.ok(contrast(b.ink, b.face) >= 4.5, `${where}: its text`);
      // A button with a face has a ring of two, the inner against it; one without, the outer alone.
      const faceless = b.face === b.room;
      assert.ok(contrast(faceless ? b.ringOut : b.ringIn, b.face) >= 3, `${where}: the ring against the button`);
      assert.ok(contrast(b.ringOut, b.room) >= 3, `${where}: the ring against the room`);
    }
    await close();
  }
});
