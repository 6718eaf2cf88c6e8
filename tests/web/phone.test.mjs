// The page as a phone user meets it, in Chromium: every screen of the route table checked by
// axe-core, mirrored for screen readers with the buttons of its bands and the texts of its draw
// list, and measured at 360 x 640; a first training day by keyboard alone; taps on release over
// the same button; back kept inside the app; a phone on its side; the number field's rules.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import {
  Session, closeAdvert, frames, launch, openApp, playRoute, scratchDir, screen, serve, sleep, state,
  tapLayout, texts, walkSets,
} from "./lib.mjs";

const require = createRequire(import.meta.url);
const AXE = readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const ROUTE = process.env.DRAVELLE_ROUTE ||
  join(process.env.DRAVELLE_SIM || "", "..", "..", "kit", "dravelle-route");

let site = null;
let browser = null;
let opened = null;
// The site and one browser for every test, made when the first one needs them.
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

async function newPage(viewport = { width: 390, height: 844 }, init = null) {
  await open();
  const context = await browser.newContext({ phone: "android" });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  await page.native.setViewportSize(viewport);
  return { context, page };
}

const mirrorOf = (page) => page.evaluate(() => window.dravelle.mirror());


async function axe(page) {
  await page.evaluate((source) => {
    if (!window.axe) (0, eval)(source);
  }, AXE);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// Opens the app on route `name`'s save file and walks its taps, as scripts/screens.sh does.
async function walk(name, viewport) {
  const data = scratchDir();
  try {
    const script = execFileSync(ROUTE, [name, data.dir]).toString().trim().split("\n");
    const file = join(data.dir, "savedata.ini");
    const save = existsSync(file) ? readFileSync(file, "latin1") : null;
    const { context, page } = await newPage(viewport);
    await openApp(page, site.url);
    await page.evaluate((t) => {
      localStorage.clear();
      localStorage.setItem("dravelle-reminder-card", "shown");  // the card has its own test
      if (t !== null) localStorage.setItem("dravelle/savedata.ini", t);
    }, save);
    await openApp(page, site.url);
    const session = new Session(page);
    await closeAdvert(session);
    await playRoute(session, page, script);
    await frames(session, 20);
    return { context, page, session };
  } finally {
    data.remove();
  }
}

// Draw-list texts as the mirror reads them: lines joined by one space.
const flat = (text) => text.split("\r\n").join(" ").replace(/ +/g, " ").trim();

// ---- every screen of the route table, at 360 x 640 ----
const SMALL = { width: 360, height: 640 };
const UNITS = 360 / 640;  // CSS px per layout unit: the layout fills the width
const looks = [];

before(async () => {
  const names = execFileSync(ROUTE, ["--list"]).toString().trim().split("\n");
  for (const name of names) {
    const { context, page, session } = await walk(name, SMALL);
    const s = await session.read();
    const look = { name, state: s, mirror: await mirrorOf(page), axe: await axe(page),
                   buttons: await page.evaluate(() => Array.from(
                     document.querySelectorAll("#mirror button"), (b) => b.textContent)),
                   read: await page.evaluate(() => Array.from(
                     document.querySelectorAll("#mirror > *"), (e) => `${e.tagName.toLowerCase()} ${e.textContent}`)),
                   region: await page.evaluate(() => document.getElementById("screen").getAttribute("aria-label")) };
    if (name === "first_training") look.promptAxe = look.axe;  // the prompt is open there
    looks.push(look);
    await context.close();
  }
});

test("axe-core finds no violation on any screen of the route table, the prompt open included", () => {
  assert.ok(looks.some((l) => l.name === "first_training"));
  for (const look of looks) assert.deepEqual(look.axe, [], look.name);
});

test("a screen reader hears each screen's own name first, the set's count with its exercise", () => {
  // The routes that reach one screen in another state (a later stage, the prompt over the
  // overview, other settings) share its name; any two screens differ.
  const screenOf = (name) => name.replace(/_(stage_3|level_8_stage_3|level_1_easy|level_8_hard)$/, "")
    .replace(/^first_training$/, "training");
  const names = new Map();
  for (const look of looks) {
    const heading = look.read[0];
    assert.match(heading, /^h1 ./, look.name);
    assert.equal(look.region, heading.slice(3), `${look.name}: the region is named the same`);
    const screen = screenOf(look.name);
    if (names.has(screen)) assert.equal(names.get(screen), heading, look.name);
    names.set(screen, heading);
  }
  assert.equal(new Set(names.values()).size, names.size, JSON.stringify([...names]));
  const set2 = looks.find((l) => l.name === "set_2");
  assert.equal(set2.read[0], "h1 Set 2 of 3: hip extensions");
  assert.ok(set2.read.some((r) => /^p \d+ hip extensions$/.test(r)), set2.read.join(" | "));
  const overview = looks.find((l) => l.name === "training");
  for (const exercise of ["Squats", "Hip extensions", "Lunges"]) assert.ok(overview.read.includes(`p ${exercise}`), exercise);
});

test("the mirror offers each screen's bands as its buttons and the draw list's texts", () => {
  for (const look of looks) {
    const buttons = look.mirror.items.filter((i) => i.role === "button");
    assert.equal(buttons.length, look.mirror.bands, `${look.name}: every band is a button`);
    assert.deepEqual(look.buttons, buttons.map((b) => b.text), `${look.name}: real buttons, in order`);
    const drawn = new Set(look.state.draw.filter((c) => "sprite" in c).map((c) => c.sprite));
    for (const b of buttons) {
      assert.ok(b.text.length > 0, look.name);
      assert.ok(b.sprite === undefined || drawn.has(b.sprite), `${look.name}: ${b.sprite}`);
    }
    const offered = new Set(look.mirror.items.map((i) => i.text));
    for (const text of texts(look.state)) {
      assert.ok(offered.has(flat(text)), `${look.name}: "${flat(text)}" is in the mirror`);
    }
    assert.equal(look.mirror.items.filter((i) => i.role === "title").length, 1, look.name);
  }
});

test("at 360 x 640 body text is 13.5 px or more, headings and labels 18, titles larger, buttons fill 80 % of their bands", () => {
  // In layout units: body 24, headings and the pictures' labels 32, titles more.
  const least = { body: 24, heading: 32, label: 32, numeral: 32, title: 33 };
  let measured = 0;
  for (const look of looks) {
    for (const item of look.mirror.items) {
      const where = `${look.name}: ${item.role} "${item.text}" in ${item.font}`;
      // A label on a picture that is no button (the advert banner) is read as body text.
      const kind = item.font === "label" && item.role !== "button" ? "body" : item.font;
      if (item.px !== undefined) {
        measured += 1;
        assert.ok(item.px >= least[kind] * UNITS - 0.01, `${where}: ${item.px} px`);
      }
      // A picture as tall as its band; "Next >>>" and "<<< Previous" are texts, not pictures.
      if (item.role !== "button" || item.sprite === undefined) continue;
      assert.ok(item.box.height >= 0.8 * item.band.height - 0.5,
        `${where}: ${item.box.height} of a ${item.band.height} px band`);
      // The picture stands inside its band: what the finger sees is what it can hit.
      assert.ok(item.box.top >= item.band.top - 0.5 && item.box.top + item.box.height <=
        item.band.top + item.band.height + 0.5, where);
    }
  }
  assert.ok(measured > 100, "the texts and labels were measured");
});

// ---- a first training day by keyboard alone ----
async function focusedName(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    return e ? (e.getAttribute("aria-label") || e.textContent || "").trim() : "";
  });
}

// Tab (or Shift+Tab) until `name` has the focus, then Enter.
async function press(page, name, { back = false } = {}) {
  for (let i = 0; i < 30; ++i) {
    if (await focusedName(page) === name) {
      await page.native.keyboard.press("Enter");
      return;
    }
    await page.native.keyboard.press(back ? "Shift+Tab" : "Tab");
  }
  throw new Error(`the keyboard never reached "${name}"; it is on "${await focusedName(page)}"`);
}

test("a first training day from the start screen to record page 1 by keyboard alone", async () => {
  const { context, page } = await newPage();
  await openApp(page, site.url);
  const session = new Session(page);
  await session.until(() => session.events.some((e) => e.ads === "show"));
  await press(page, "Close");
  await session.onScreen("start_control");
  await press(page, "Training");
  await page.locator("#prompt-number").waitFor({ state: "visible" });
  assert.equal(await page.evaluate(() => document.activeElement.id), "prompt-number");
  await page.native.keyboard.press("Control+A");
  await page.native.keyboard.type("12");
  await page.native.keyboard.press("Enter");
  await session.until((s) => s.globals.beginningset === 12);
  await walkSets(session, { press: (name) => press(page, name) });
  if (await page.locator("#remind-card").isVisible()) await press(page, "Not now", { back: true });
  await press(page, "Just Right");
  await session.onScreen("day_done_control");
  await press(page, "Continue");
  const s = await session.onScreen("record_control");
  assert.equal(s.room, "rm_record");
  assert.equal(Number(s.save.save1.Day), 1);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Record, page 1 of 4",
    "focus is on the new screen's title");
  await context.close();
});

// ---- taps ----
test("a tap is a press and a release on the same button; a slide away or onto another button is none", async () => {
  const rows = [
    { name: "press and release on Training", from: [320, 500], to: [324, 503], room: "rm_training", clicks: 1, ticks: [10] },
    { name: "slide away from Training", from: [320, 500], to: [320, 640], room: "rm_start", clicks: 0, ticks: [] },
    { name: "press on Training, release on Record", from: [320, 500], to: [320, 710], room: "rm_start", clicks: 0, ticks: [] },
    { name: "press and release on bare screen", from: [320, 300], to: [320, 300], room: "rm_start", clicks: 1, ticks: [] },
    // 30 CSS px are 49 layout units at 390 px wide, the slop 16; Training's band is 465 to 535.
    { name: "a 30 px drift along Training", from: [320, 500], to: [369, 500], room: "rm_training", clicks: 1, ticks: [10] },
    { name: "off Training by more than the slop", from: [320, 470], to: [320, 440], room: "rm_start", clicks: 0, ticks: [] },
    { name: "a tap with the rest's cue off", from: [320, 500], to: [320, 500], room: "rm_training", clicks: 1, ticks: [], cueOff: true },
  ];
  const { context, page } = await newPage(undefined, () => {
    Navigator.prototype.vibrate = (ms) => {
      window.ticks.push(ms);
      return true;
    };
    window.ticks = [];
  });
  for (const row of rows) {
    await page.goto(`${site.url}manifest.webmanifest`);
    await page.evaluate((off) => {
      if (off) localStorage.setItem("dravelle-rest-sound", "off"); else localStorage.removeItem("dravelle-rest-sound");
    }, row.cueOff === true);
    await openApp(page, site.url);
    const session = new Session(page);
    await closeAdvert(session);
    await session.onScreen("start_control");
    await frames(session, 5);
    session.events = [];
    const box = await page.locator("#app").boundingBox();
    /** @type {(point: number[]) => [number, number]} */
    const at = ([x, y]) => [box.x + (x * box.width) / 640, box.y + (y * box.height) / 1000];
    const mouse = page.native.mouse;
    await mouse.move(...at(row.from));
    await mouse.down();
    await mouse.move(...at(row.to), { steps: 5 });
    await mouse.up();
    await sleep(300);
    const s = await session.until((st) => st.frame > 0);
    await frames(session, 3);
    assert.equal(session.last.room, row.room, row.name);
    assert.equal(session.events.filter((e) => e.sound).length, row.clicks, `${row.name}: clicks`);
    assert.deepEqual(await page.evaluate(() => window.ticks), row.ticks, `${row.name}: the tick`);
    assert.ok(s);
  }
  // A touch is one tap: never a touch and a mouse click both.
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  session.events = [];
  await tapLayout(page, 320, 850);  // More Apps: a link, the screen stays
  await sleep(400);
  await frames(session, 3);
  assert.equal(session.events.filter((e) => e.url).length, 1, "one link opened");
  assert.equal(session.events.filter((e) => e.sound).length, 1, "one click");
  await context.close();
});

test("a press held on a button draws it darker until it ends, and a slide off it draws it as before", async () => {
  const { context, page } = await newPage();
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  const box = await page.locator("#app").boundingBox();
  const at = ([x, y]) => [box.x + (x * box.width) / 640, box.y + (y * box.height) / 1000];
  // The Training button's colour, beside its label, in the canvas's own pixels.
  const colour = () => page.evaluate(() => {
    const canvas = document.getElementById("app");
    const unit = canvas.width / 640;
    return Array.from(canvas.getContext("2d").getImageData(Math.round(140 * unit), Math.round(500 * unit), 1, 1).data.slice(0, 3));
  });
  const before = await colour();
  const mouse = page.native.mouse;
  await mouse.move(...at([320, 500]));
  await mouse.down();
  await sleep(1000);
  const held = await colour();
  await mouse.move(...at([320, 400]), { steps: 5 });
  await sleep(300);
  const after = await colour();
  await mouse.up();
  await frames(session, 3);
  assert.equal(session.last.room, "rm_start", "the slide off tapped nothing");
  before.forEach((c, i) => assert.ok(Math.abs(held[i] - c * 0.9) <= 3, `held ${held} against ${before}`));
  assert.deepEqual(after, before);
  await context.close();
});

// ---- back ----
// Opens the app and goes by the keyboard to the first rest of a first day of ten; resolves to
// the session and the rest screen's state.
async function toFirstRest(page) {
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  await press(page, "Training");
  await page.locator("#prompt-number").fill("10");
  await page.locator("#prompt-ok").tap();
  await session.onScreen("training_control");
  await press(page, "Start Today");
  await session.onScreen("set_control");
  await press(page, "Done");
  return { session, resting: await session.onScreen("rest_control") };
}

test("back during a rest keeps the rest running and the set saved; back on the start screen leaves", async () => {
  const { context, page } = await newPage();
  await page.goto(`${site.url}manifest.webmanifest`);
  const { session, resting } = await toFirstRest(page);
  const total = Number(resting.save.save1.Total);
  assert.ok(total > 0);
  const seconds = (s) => Number(texts(s)[1]);
  await page.evaluate(() => history.back());
  await sleep(1500);
  const later = await session.read();
  assert.equal(screen(later), "rest_control", "still resting");
  assert.ok(seconds(later) < seconds(resting), "the rest counts on");
  assert.equal(Number(later.save.save1.Total), total, "the set is saved");
  assert.match(page.native.url(), /\/$/);
  await context.close();

  // On the start screen, with nothing over it, back leaves as the browser would.
  const other = await newPage();
  await other.page.goto(`${site.url}manifest.webmanifest`);
  await openApp(other.page, site.url);
  const start = new Session(other.page);
  await closeAdvert(start);
  await start.onScreen("start_control");
  await other.page.evaluate(() => history.back());
  await other.page.native.waitForURL(/manifest\.webmanifest$/);
  await other.context.close();
});

// ---- the countdown, spoken ----
test("a screen reader hears the rest countdown at most every 10 s, and at 0", async () => {
  // Every change of the polite region, with the page's time; the page's clock is Playwright's,
  // so that the minute of rest passes in a few seconds.
  const { context, page } = await newPage(undefined, () => {
    window.said = [];
    document.addEventListener("DOMContentLoaded", () => {
      const live = document.getElementById("mirror-live");
      new MutationObserver(() => window.said.push({ text: live.textContent, at: performance.now() }))
        .observe(live, { childList: true, characterData: true, subtree: true });
    });
  });
  await page.native.clock.install();
  const { session, resting } = await toFirstRest(page);
  const left = Number(texts(resting)[1]);
  assert.ok(left > 50 && left <= 60, `a rest of a minute: ${left} s to go`);
  await page.evaluate(() => { window.said = []; });
  await page.native.clock.runFor((left + 2) * 1000);
  await session.onScreen("set_control");
  const said = (await page.evaluate(() => window.said)).filter((s) => s.text !== "");
  const where = JSON.stringify(said.map((s) => [s.text, Math.round(s.at)]));
  assert.equal(said.at(-1).text, "0 Seconds", `the end of the rest is said: ${where}`);
  const counts = said.map((s) => {
    assert.match(s.text, /^\d+ Seconds$/, where);
    return Number(s.text.split(" ")[0]);
  });
  // Before 0, once ten seconds have passed since the last word: 50, 40, ... give or take a tick.
  assert.ok(counts.length >= 5 && counts.length <= 7, `about every ten seconds: ${where}`);
  assert.ok(counts[0] <= 50, where);
  for (let i = 1; i < said.length - 1; ++i) {
    const gap = said[i].at - said[i - 1].at;
    assert.ok(gap >= 10000 && gap < 12000, `${where}: ${gap} ms between ${counts[i - 1]} and ${counts[i]}`);
    assert.ok(counts[i - 1] - counts[i] >= 10, where);
  }
  await context.close();
});

// ---- landscape ----
test("a phone on its side shows a card to turn it, the app keeps its time under it and takes no tap, nothing overflows", async () => {
  const { context, page } = await newPage({ width: 844, height: 390 });
  await page.goto(site.url);
  const card = page.locator("#turn");
  await card.waitFor({ state: "visible" });
  await page.waitForFunction(() => document.body.dataset.started === "1");
  const frame = () => state(page).then((s) => (s ? s.frame : -1));
  const a = await frame();
  await sleep(500);
  const b = await frame();
  assert.ok(b >= a + 12, `the app's clock goes on under the card: ${a} -> ${b}`);
  const clicks = (await state(page)).events.filter((e) => e.sound === "snd_click").length;
  await page.native.mouse.click(422, 195);
  await sleep(200);
  assert.equal((await state(page)).events.filter((e) => e.sound === "snd_click").length, 0,
    `the card takes the tap (${clicks} before)`);
  const fits = await page.evaluate(() => {
    const r = document.getElementById("turn-text").getBoundingClientRect();
    return document.documentElement.scrollWidth <= innerWidth &&
      document.documentElement.scrollHeight <= innerHeight &&
      r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
  });
  assert.ok(fits);
  assert.deepEqual(await axe(page), []);
  await page.native.setViewportSize({ width: 390, height: 844 });
  await card.waitFor({ state: "hidden" });
  await page.waitForFunction(() => document.body.dataset.started === "1");
  await sleep(300);
  assert.ok((await frame()) > a, "upright again, it goes on");
  await context.close();
});

// ---- the number field ----
test("at 320 px no line of the fitness prompt starts with punctuation", async () => {
  const { context, page } = await newPage({ width: 320, height: 568 });
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  await session.tapSprite("spr_training");
  await page.locator("#prompt-number").waitFor({ state: "visible" });
  // The prompt's text line by line, as the card lays it out.
  const lines = await page.evaluate(() => {
    const node = /** @type {Text} */ (document.getElementById("prompt-text").firstChild);
    const range = document.createRange();
    const out = [];
    let top = null;
    for (let i = 0; i < node.length; ++i) {
      range.setStart(node, i);
      range.setEnd(node, i + 1);
      const rect = range.getClientRects()[0];
      if (!rect) continue;
      if (top === null || Math.abs(rect.top - top) > 2) {
        out.push("");
        top = rect.top;
      }
      out[out.length - 1] += node.data[i];
    }
    return out.map((line) => line.trim());
  });
  assert.ok(lines.length > 1, `the prompt wraps at 320 px: ${JSON.stringify(lines)}`);
  for (const line of lines) assert.doesNotMatch(line, /^[.,;:!?]/, JSON.stringify(lines));
  assert.ok(lines.some((line) => /are\u00A0?\s?,/.test(line)), JSON.stringify(lines));
  await context.close();
});

test("the fitness prompt answers only a whole number of ASCII digits, typed or pasted", async () => {
  const rows = [
    { text: "3.7", word: "Digits 0-9 only" },
    { text: "-5", word: "Digits 0-9 only" },
    { text: "1e3", word: "Digits 0-9 only" },
    { text: "12 34", word: "Digits 0-9 only" },
    { text: "\u0663", word: "Digits 0-9 only" },  // ARABIC-INDIC DIGIT THREE
    { text: "12345678901", word: "At most 10 digits" },
    { text: "007", number: 7 },
    { text: "15", number: 15 },
  ];
  const { context, page } = await newPage();
  for (const how of ["typed", "pasted"]) {
    for (const row of rows) {
      if (row.number !== undefined || row === rows[0]) {
        await openApp(page, site.url);
        // A fresh start: both stored copies go (one alone missing its file is damage, which the
        // other copy outvotes).
        await page.evaluate(() => new Promise((resolve) => {
          for (const key of ["dravelle/savedata.ini", "dravelle-manifest", "dravelle-generation"]) {
            localStorage.removeItem(key);
          }
          const request = indexedDB.deleteDatabase("dravelle");
          request.onsuccess = request.onerror = () => resolve();
        }));
        await openApp(page, site.url);
        const session = new Session(page);
        await closeAdvert(session);
        await session.onScreen("start_control");
        await tapLayout(page, 320, 500);
        await page.locator("#prompt-number").waitFor({ state: "visible" });
      }
      const field = page.locator("#prompt-number");
      await field.fill("");
      await field.click();
      if (how === "typed") await page.native.keyboard.type(row.text);
      else await page.native.keyboard.insertText(row.text);
      await page.native.keyboard.press("Enter");
      await sleep(200);
      const where = `${how} ${JSON.stringify(row.text)}`;
      if (row.number === undefined) {
        assert.equal(await page.locator("#prompt-refusal").textContent(), row.word, where);
        assert.equal(await page.locator("#prompt-ok").isDisabled(), true, where);
        assert.equal(await field.isVisible(), true, `${where}: OK waits`);
        assert.equal(await field.getAttribute("aria-invalid"), "true", where);
      } else {
        await field.waitFor({ state: "hidden" });
        const session = new Session(page);
        const s = await session.until((st) => st.globals.beginningset !== 0);
        assert.equal(s.globals.beginningset, row.number, where);
      }
    }
  }
  await context.close();
});

// ---- notifications ----
test("leave to notify is asked once, from the card after the first training day", async () => {
  const { context, page } = await newPage({ width: 390, height: 844 }, () => {
    window.asked = 0;
    Object.defineProperty(Notification, "permission", { get: () => "default" });
    Notification.requestPermission = () => {
      window.asked += 1;
      return Promise.resolve("default");
    };
  });
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  for (let day = 0; day < 2; ++day) {
    await session.onScreen("start_control");
    await press(page, "Training");
    if (day === 0) {
      await page.locator("#prompt-number").fill("10");
      await page.locator("#prompt-ok").tap();
    }
    await walkSets(session, { press: (name) => press(page, name) });
    const card = page.locator("#remind-card");
    if (day === 0) {
      await card.waitFor({ state: "visible" });
      assert.deepEqual(await axe(page), []);
      await page.locator("#remind-yes").click();
      await card.waitFor({ state: "hidden" });
    } else {
      await sleep(300);
      assert.equal(await card.isVisible(), false, "never again while undecided");
    }
    await press(page, "Just Right");
    await session.onScreen("day_done_control");
    await press(page, "Continue");
    await session.onScreen("record_control");
    await press(page, "Continue");
  }
  assert.equal(await page.evaluate(() => window.asked), 1);
  await context.close();
});

// ---- the message box ----
test("the message box is a labelled dialog axe finds nothing in, and Escape closes it", async () => {
  const { context, page } = await newPage({ width: 390, height: 844 }, () => {
    Navigator.prototype.share = () => Promise.resolve();
  });
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  await press(page, "Record");
  await session.onScreen("record_control");
  await press(page, "Share on Facebook");
  const dialog = page.locator("dialog#message");
  await dialog.waitFor({ state: "visible" });
  assert.deepEqual(await axe(page), []);
  await page.native.keyboard.press("Escape");
  await dialog.waitFor({ state: "hidden" });
  await context.close();
});

// ---- less motion ----
test("a user who asks for less motion sees the start screen's icon stand still", async () => {
  const { context, page } = await newPage();
  await page.native.emulateMedia({ reducedMotion: "reduce" });
  await openApp(page, site.url);
  const session = new Session(page);
  await closeAdvert(session);
  await session.onScreen("start_control");
  const box = await page.locator("#app").boundingBox();
  const icon = { x: box.x + box.width * 0.3, y: box.y + box.height * 0.2,
                 width: box.width * 0.4, height: box.height * 0.24 };
  const frames = new Set();
  const drawn = new Set();
  for (let i = 0; i < 6; ++i) {
    frames.add((await page.native.screenshot({ clip: icon })).toString("base64"));
    drawn.add(JSON.stringify((await session.read()).draw.find((c) => c.sprite === "spr_icon")));
    await sleep(300);
  }
  assert.ok(drawn.size > 1, "the app's animation goes on");
  assert.equal(frames.size, 1, "the icon stands still");
  await context.close();
});
