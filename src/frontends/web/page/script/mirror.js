// The screen in the page's DOM, for screen readers and keyboards: the app sends what it offers
// (mirror_screen: the texts, and every band as a button named by its picture's label) whenever
// that changes, and this module shows it as real elements laid over the canvas. Sighted touch
// users never see it: the buttons are clear boxes over their pictures, which show a focus ring
// when the keyboard reaches them, and the texts are read, not shown.
import * as app from "./app.js";
import { LOOK } from "./look.js";
import { labelSize, layoutBox, pictureSize } from "./painter.js";

/** @type {PageElements["screen"]} */
let screenRegion;
/** @type {PageElements["mirror"]} */
let root;
/** @type {PageElements["mirror-live"]} */
let live;

/// Finds the mirror's elements.
export function init() {
  screenRegion = document.getElementById("screen");
  root = document.getElementById("mirror");
  live = document.getElementById("mirror-live");
}
const LIVE_EVERY_MS = 10000;  // a countdown is spoken at most every ten seconds, and at 0
const FONT_NAMES = ["numeral", "title", "heading", "body"];  // by the app's Font

let model = null;
let items = [];  // { item, element } in reading order
let spoken = { at: 0 };
// The countdown of the screen shown, once it has moved: its latest value and the word after it.
let countdown = null;

const unitsToCss = () => layoutBox().width / LOOK.layout.width;

function cssBox([left, top, right, bottom]) {
  const scale = unitsToCss();
  const box = layoutBox();
  return { left: box.left + left * scale, top: box.top + top * scale,
           width: (right - left) * scale, height: (bottom - top) * scale };
}

// What the finger sees of a button: its picture, or the text drawn as it.
function visibleBox(item) {
  const size = item.sprite ? pictureSize(item.sprite) : null;
  if (size === null) return item.box;
  const [x, y] = item.tap;
  return [x - size.w / 2, y - size.h / 2, x + size.w / 2, y + size.h / 2];
}

function place(element, box) {
  const css = cssBox(box);
  element.style.left = `${css.left}px`;
  element.style.top = `${css.top}px`;
  element.style.width = `${css.width}px`;
  element.style.height = `${css.height}px`;
}

function make(item) {
  let element;
  if (item.role === "button") {
    element = document.createElement("button");
    element.type = "button";
    const name = document.createElement("span");
    name.className = "unseen";
    element.append(name);
    element.addEventListener("click", () => {
      const [x, y] = item.tap;
      app.tap(x, y);
    });
  } else {
    // A screen with a name of its own has it as its heading; its drawn title is read as a text.
    const heading = item.role === "title" && (!model.title || model.covered);
    element = document.createElement(heading ? "h1" : "p");
    element.className = "unseen";
    if (heading) element.tabIndex = -1;
  }
  return element;
}

// The screen's name, read first and focused at each new screen.
function nameHeading() {
  const element = document.createElement("h1");
  element.className = "unseen";
  element.tabIndex = -1;
  element.textContent = model.title;
  return element;
}

function fill(element, item) {
  if (item.role === "button") {
    element.firstChild.textContent = item.text;
    if (item.pressed === undefined) element.removeAttribute("aria-pressed");
    else element.setAttribute("aria-pressed", item.pressed ? "true" : "false");
    element._item = item;
    place(element, visibleBox(item));
  } else {
    element.textContent = item.counted ? `${item.text} ${item.counted}` : item.text;
  }
}

const sameShape = (a, b) => a.screen === b.screen && a.covered === b.covered && a.title === b.title &&
  a.items.length === b.items.length &&
  a.items.every((item, i) => item.role === b.items[i].role &&
    (item.role !== "button" || item.text === b.items[i].text));

// A modal dialog keeps the focus; a card the app goes on under (show(), not showModal()) does not.
function modalOpen() {
  try {
    return document.querySelector("dialog:modal") !== null;
  } catch {
    return document.querySelector("dialog[open]") !== null;  // an engine without :modal
  }
}

/// Moves focus to the screen's title, unless a modal dialog of the page holds it.
export function focusTitle() {
  if (modalOpen() || screenRegion.inert) return;
  const title = root.querySelector("h1");
  if (title) title.focus({ preventScroll: true });
}

const said = ({ text, unit }) => (unit ? `${text} ${unit}` : text);

// A countdown's new value, said in the polite region when ten seconds have passed since it last
// spoke, and at 0; with the text that follows it ("Seconds").
function speak(previous) {
  items.forEach(({ item }, i) => {
    if (item.role !== "count") return;
    const before = previous && previous.items[i];
    if (!before || before.text === item.text) return;
    const next = items[i + 1];
    countdown = { text: item.text, unit: next && next.item.role === "text" ? next.item.text : "" };
    const now = performance.now();
    if (item.text !== "0" && now - spoken.at < LIVE_EVERY_MS) return;
    spoken.at = now;
    live.textContent = said(countdown);
  });
}

/// The app's mirror, as JSON (DravellePage.mirror).
export function update(json) {
  const previous = model;
  model = JSON.parse(json);
  if (previous !== null && sameShape(previous, model)) {
    items.forEach((entry, i) => {
      entry.item = model.items[i];
      fill(entry.element, entry.item);
    });
    speak(previous);
    return;
  }
  const focused = document.activeElement && root.contains(document.activeElement) &&
    document.activeElement._item ? document.activeElement._item.text : null;
  const onTitle = document.activeElement !== null && document.activeElement.matches("#mirror h1");
  items = model.items.map((item) => ({ item, element: make(item) }));
  for (const entry of items) fill(entry.element, entry.item);
  const elements = items.map((entry) => entry.element);
  if (model.title && !model.covered) elements.unshift(nameHeading());
  root.replaceChildren(...elements);
  screenRegion.setAttribute("aria-label", model.covered ? "Advert" : model.title || "Dravelle");
  if (previous === null || previous.screen !== model.screen || previous.covered !== model.covered) {
    spoken = { at: performance.now() };
    // A rest screen goes on to the next at once when its count reaches 0, which it never draws:
    // the 0 is said as the next screen comes.
    const ranOut = previous !== null && previous.screen !== model.screen && countdown !== null &&
      countdown.text === "1";
    live.textContent = ranOut ? said({ ...countdown, text: "0" }) : "";
    countdown = null;
    focusTitle();
  } else if (focused !== null) {
    // The same screen with other buttons: the keyboard stays on the button it was on.
    const again = items.find((entry) => entry.item.role === "button" && entry.item.text === focused);
    if (again) again.element.focus({ preventScroll: true }); else focusTitle();
  } else if (onTitle) {
    focusTitle();
  }
}

/// Lays the buttons over their pictures again (the canvas moved or changed size).
export function refit() {
  for (const { element, item } of items) {
    if (item.role === "button") place(element, visibleBox(item));
  }
}

/// Hides the mirror from everyone (a card of the page covers the app) or shows it again.
export function cover(covered) {
  screenRegion.inert = covered;
}

/// The room the app is in ("rm_start"), once it has drawn.
export const room = () => (model ? model.room : null);

/// Escape closes the interstitial as its close button does.
function onKey(event) {
  if (event.key === "Escape") closeCover();
}

/// What the mirror offers, for the tests: each item with its box and, for a text, its size, in
/// CSS pixels.
export function snapshot() {
  if (!model) return null;
  const scale = unitsToCss();
  return {
    screen: model.screen, room: model.room, covered: model.covered, bands: model.bands,
    title: model.title, heading: (root.querySelector("h1") || { textContent: null }).textContent,
    items: items.map(({ item, element }) => {
      const r = element.getBoundingClientRect();
      const out = { role: item.role, text: item.text, tag: element.tagName.toLowerCase() };
      if (item.role === "button") {
        out.box = { left: r.left, top: r.top, width: r.width, height: r.height };
        out.band = cssBox(item.band);
        if (item.pressed !== undefined) out.pressed = item.pressed;
      }
      if (item.font !== undefined) {
        out.font = FONT_NAMES[item.font];
        out.px = LOOK.fonts[item.font].size * scale;
      } else if (item.sprite && labelSize(item.sprite) !== null) {
        out.font = "label";
        out.px = labelSize(item.sprite) * scale;
      }
      if (item.sprite) out.sprite = item.sprite;
      return out;
    }),
  };
}

/// Starts listening for the keys the mirror answers.
export function listen() {
  document.addEventListener("keydown", onKey);
}

/// Closes the advert that covers the app, as its close button does; false when there is none.
export function closeCover() {
  if (!model || !model.covered) return false;
  const close = items.find((entry) => entry.item.role === "button");
  if (close) close.element.click();
  return true;
}
