// The canvas painter: fits the layout space into the screen, loads the fonts and pictures, and
// draws what the app's painter hands it (rooms, text, pictures with their labels).
import { LOOK } from "./look.js";

const { width: LAYOUT_WIDTH, height: LAYOUT_HEIGHT, contentBottom: CONTENT_BOTTOM } = LOOK.layout;
const FAMILY = `"${LOOK.family}"`;
// Numeral, Title, Heading, Body: the desktop's faces and sizes, one unit a pixel.
const FONTS = LOOK.fonts.map((f) => `${f.bold ? "bold " : ""}${f.size}px ${FAMILY}`);
const FACES = [`19px ${FAMILY}`, `bold 19px ${FAMILY}`];

/** @type {PageElements["app"]} */
export let canvas;
/** @type {CanvasRenderingContext2D} */
let context;
/** @type {PageElements["safe"]} */
let safe;
/** @type {MediaQueryList} */
let darkRoom;

/// Finds the canvas and the safe area, and the system's theme.
export function init() {
  canvas = document.getElementById("app");
  context = canvas.getContext("2d", { alpha: false });
  safe = document.getElementById("safe");
  // The dark theme where the system asks for it, from the same look as the light one.
  darkRoom = window.matchMedia("(prefers-color-scheme: dark)");
}
const theme = () => (darkRoom.matches ? LOOK.dark : LOOK.colours);
let stampedTheme = null;

let pixelsPerUnit = 1;
let resized = true;
const pictures = new Map();  // name -> [{ image, x, y, w, h } by frame], a place in the sheet
const labels = new Map();    // name -> label
let stamped = new Map();     // name -> [{ picture, frame, surface }] at pixelsPerUnit
let stampedAt = 0;
const ascents = [];
const lineHeights = [];

// ---- fitting the layout into the screen ----
function insets() {
  const style = getComputedStyle(safe);
  return {
    top: parseFloat(style.paddingTop) || 0, right: parseFloat(style.paddingRight) || 0,
    bottom: parseFloat(style.paddingBottom) || 0, left: parseFloat(style.paddingLeft) || 0,
  };
}

let box = { left: 0, top: 0, width: LAYOUT_WIDTH, height: LAYOUT_HEIGHT };  // CSS pixels

/// The canvas's box in CSS pixels: the layout space on the page. Around it the page shows the
/// room's own colour, to the screen's edges and into the safe areas.
export const layoutBox = () => box;

let safeTopPx = 0;
/// The safe area's top edge in CSS pixels (below a notch).
export const safeTop = () => safeTopPx;

/// Places the canvas at the bottom of the safe area, in the middle across, as large as fits, so
/// that the banner's strip is at the screen's bottom edge and the room above the layout is free
/// for the page's own buttons and cards; returns its box in CSS pixels for the layers that sit
/// over it.
export function fit() {
  const inset = insets();
  safeTopPx = inset.top;
  const width = Math.max(1, window.innerWidth - inset.left - inset.right);
  const height = Math.max(1, window.innerHeight - inset.top - inset.bottom);
  const scale = Math.min(width / LAYOUT_WIDTH, height / LAYOUT_HEIGHT);
  const w = LAYOUT_WIDTH * scale;
  const h = LAYOUT_HEIGHT * scale;
  box = { left: inset.left + (width - w) / 2, top: inset.top + height - h, width: w, height: h };
  canvas.style.left = `${box.left}px`;
  canvas.style.top = `${box.top}px`;
  canvas.style.width = `${w}px`;
  canvas.style.height = `${h}px`;
  const dpr = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(w * dpr));
  canvas.height = Math.max(1, Math.round(h * dpr));
  pixelsPerUnit = canvas.width / LAYOUT_WIDTH;
  resized = true;
  lastShown = null;  // a new backing store is blank
  return box;
}

/// A point of the page (CSS pixels) in layout units.
export function toLayout(clientX, clientY) {
  const rect = canvas.getBoundingClientRect();
  return { x: (clientX - rect.left) * LAYOUT_WIDTH / rect.width,
           y: (clientY - rect.top) * LAYOUT_HEIGHT / rect.height };
}

/// Fills the canvas with the page's colour, not an empty canvas's black.
export function blank() {
  lastShown = null;
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = theme().bars;
  context.fillRect(0, 0, canvas.width, canvas.height);
}

// ---- pictures ----
// Every picture's SVG text is in sprites.js; a picture is decoded when a frame first shows it,
// and after the first frame the rest are decoded a few at a time while the page is idle.

// "spr_easy.1.svg" is frame 1 of "spr_easy"; "spr_done.svg" is frame 0 of "spr_done".
function splitName(file) {
  const stem = file.replace(/\.svg$/, "");
  const dot = stem.lastIndexOf(".");
  if (dot < 0) return { name: stem, frame: 0 };
  const frame = Number(stem.slice(dot + 1));
  if (!/^\d+$/.test(stem.slice(dot + 1)) || frame > 63) return null;
  return { name: stem.slice(0, dot), frame };
}

const files = new Map();  // name -> [file name by frame], from sprites.js
function listFiles() {
  for (const file of Object.keys(self.DRAVELLE_SPRITES || {})) {
    const parts = splitName(file);
    if (parts === null) continue;
    if (!files.has(parts.name)) files.set(parts.name, []);
    files.get(parts.name)[parts.frame] = file;
  }
}

// Pictures decoded together go into one SVG document, side by side: the browser builds a
// document for every SVG image it loads, and seventy of them cost more than the rest of the
// start together.
const SHEET_WIDTH = 2048;
const SHEET_GAP = 8;

// Only pictures that a shared document cannot change go into a sheet: those with a size of
// their own and no names or style rules (which would reach the other pictures). The others
// load alone.
function placePictures(list) {
  const placed = [];
  const alone = [];
  let x = 0;
  let y = 0;
  let rowHeight = 0;
  for (const file of list) {
    const parts = splitName(file);
    const text = self.DRAVELLE_SPRITES[file];
    const root = /<svg\b([^>]*)>/.exec(text);
    const size = (attribute) => root && Number((new RegExp(`\\b${attribute}="([0-9.]+)"`)
      .exec(root[1]) || [])[1]);
    const w = size("width");
    const h = size("height");
    if (!(w > 0) || !(h > 0) || /\b[xy]="/.test(root[1]) || /\bid\s*=|<style\b/.test(text)) {
      alone.push({ file, parts });
      continue;
    }
    if (x > 0 && x + w > SHEET_WIDTH) {
      x = 0;
      y += rowHeight + SHEET_GAP;
      rowHeight = 0;
    }
    placed.push({ file, parts, x, y, w, h,
                  svg: text.slice(root.index).replace(/^<svg\b/, `<svg x="${x}" y="${y}"`) });
    x += Math.ceil(w) + SHEET_GAP;
    rowHeight = Math.max(rowHeight, Math.ceil(h));
  }
  return { placed, alone, height: y + rowHeight };
}

function pictureImage(svg) {
  const image = new Image();
  const loaded = new Promise((resolve, reject) => {
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("the picture cannot be read"));
  });
  image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  // WebKit on a busy page now and then refuses decode() for a picture that loads all the same:
  // then its load decides.
  return image.decode().then(() => image, () => loaded);
}

function keepPicture(parts, picture) {
  if (!pictures.has(parts.name)) pictures.set(parts.name, []);
  pictures.get(parts.name)[parts.frame] = picture;
}

function loadAlone(list) {
  return Promise.all(list.map(({ file, parts }) => pictureImage(self.DRAVELLE_SPRITES[file]).then(
    (image) => keepPicture(parts, { image, x: 0, y: 0, w: image.naturalWidth, h: image.naturalHeight }),
    () => console.warn(`picture ${file} could not be read`))));
}

const loading = new Map();  // name -> promise of all its frames, settled when they are read
const settled = new Set();  // names whose frames are read (or could not be)
// Decodes every frame of the pictures `names` together; a picture that cannot be read is only
// missing.
function load(names) {
  const list = [];
  for (const name of names) {
    if (!loading.has(name)) list.push(...(files.get(name) || []).filter(Boolean));
  }
  const { placed, alone, height } = placePictures(list);
  const sheet = `<svg xmlns="http://www.w3.org/2000/svg" width="${SHEET_WIDTH}" height="${height}">` +
    `${placed.map((p) => p.svg).join("\n")}</svg>`;
  const inSheet = placed.length === 0 ? Promise.resolve() : pictureImage(sheet).then((image) => {
    for (const p of placed) keepPicture(p.parts, { image, x: p.x, y: p.y, w: p.w, h: p.h });
  }, () => loadAlone(placed));  // one spoilt picture spoils the sheet: only it is missing
  const fresh = names.filter((name) => !loading.has(name));
  const done = Promise.all([inSheet, loadAlone(alone)]).then(() => {
    for (const name of fresh) {
      settled.add(name);
      stamped.delete(name);
    }
  });
  for (const name of fresh) loading.set(name, done);
  return Promise.all(names.map((name) => loading.get(name)));
}

const PICTURES_A_TURN = 12;
const idle = window.requestIdleCallback
  ? (f) => window.requestIdleCallback(f, { timeout: 1000 }) : (f) => setTimeout(f, 50);
/// Decodes the pictures no frame has shown yet, a few at a time while the page is idle.
export function loadTheRest() {
  const rest = [...files.keys()].filter((name) => !loading.has(name));
  if (rest.length === 0) return;
  idle(() => load(rest.slice(0, PICTURES_A_TURN)).then(loadTheRest));
}

/// Loads both faces; rejects when one of them cannot be downloaded.
export function loadFonts() {
  return Promise.all(FACES.map((face) => document.fonts.load(face)));
}

/// Reads the fonts' line metrics, once they are there; and the list of pictures.
export function prepare() {
  for (let i = 0; i < FONTS.length; ++i) {
    context.font = FONTS[i];
    const m = context.measureText("Hg");
    ascents[i] = m.fontBoundingBoxAscent;
    lineHeights[i] = Math.round(m.fontBoundingBoxAscent + m.fontBoundingBoxDescent);
  }
  listFiles();
}

/// How many pictures (frames) are decoded.
export function pictureCount() {
  let decoded = 0;
  for (const frames of pictures.values()) decoded += frames.filter(Boolean).length;
  return decoded;
}

/// Whether both faces are there.
export const fontsReady = () => FACES.every((face) => document.fonts.check(face));

function rgb(packed) {
  return `rgb(${(packed >> 16) & 255}, ${(packed >> 8) & 255}, ${packed & 255})`;
}

// Stamps hold one density and the labels of their time: a new one of either draws them again.
function forgetStamps() {
  stamped = new Map();
  stampedAt = pixelsPerUnit;
  stampedTheme = theme();
}

// The frames a picture has, each drawn at the screen's density when a frame first shows it.
function framesOf(name) {
  let list = stamped.get(name);
  if (list === undefined) {
    list = [];
    (pictures.get(name) || []).forEach((picture, frame) => {
      if (picture) list.push({ picture, frame, surface: null, pressed: null });
    });
    stamped.set(name, list);
  }
  return list;
}

function stamp(name, entry) {
  const { picture, frame } = entry;
  const { w, h } = picture;
  const surface = document.createElement("canvas");
  surface.width = Math.max(1, Math.ceil(w * pixelsPerUnit));
  surface.height = Math.max(1, Math.ceil(h * pixelsPerUnit));
  const c = surface.getContext("2d");
  c.drawImage(picture.image, picture.x, picture.y, w, h, 0, 0, surface.width, surface.height);
  const shade = Number(theme().pictureShade);
  if (shade > 0) {
    // The picture darker where it has pixels; its label, drawn after, keeps its colours.
    c.globalCompositeOperation = "source-atop";
    c.fillStyle = `rgba(0, 0, 0, ${shade})`;
    c.fillRect(0, 0, surface.width, surface.height);
    c.globalCompositeOperation = "source-over";
  }
  const label = labels.get(name);
  if (label) {
    c.setTransform(surface.width / w, 0, 0, surface.height / h, 0, 0);
    c.font = `bold ${label.size}px ${FAMILY}`;
    const m = c.measureText(label.text);
    const textHeight = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
    c.fillStyle = rgb(frame === 0 ? label.chosen : label.other);
    c.textAlign = "center";
    c.textBaseline = "alphabetic";
    c.fillText(label.text, w / 2 + label.dx,
               Math.trunc((h - textHeight) / 2) + label.dy + m.fontBoundingBoxAscent);
  }
  entry.surface = surface;
  entry.pressed = null;
}

// ---- a frame: written down as the app draws it, put on the canvas once its pictures are there ----
function drawRooms() {
  if (stampedAt !== pixelsPerUnit || stampedTheme !== theme()) forgetStamps();
  context.setTransform(pixelsPerUnit, 0, 0, canvas.height / LAYOUT_HEIGHT, 0, 0);
  context.fillStyle = theme().room;
  context.fillRect(0, 0, LAYOUT_WIDTH, CONTENT_BOTTOM);
  context.fillStyle = theme().strip;
  context.fillRect(0, CONTENT_BOTTOM, LAYOUT_WIDTH, LAYOUT_HEIGHT - CONTENT_BOTTOM);
  context.textBaseline = "alphabetic";
  context.textAlign = "left";
}

function drawText(line, font, x, y, white) {
  context.font = FONTS[font];
  context.fillStyle = white ? theme().white : theme().black;
  context.fillText(line, x, y + ascents[font]);
}

let blanks = 0;  // pictures drawn before they were read: a blank button
// A button held down: its stamp darkened where it has pixels, made when it is first pressed.
function pressedStamp(entry) {
  if (entry.pressed) return entry.pressed;
  const surface = document.createElement("canvas");
  surface.width = entry.surface.width;
  surface.height = entry.surface.height;
  const c = surface.getContext("2d");
  c.drawImage(entry.surface, 0, 0);
  c.globalCompositeOperation = "source-atop";
  c.fillStyle = `rgba(0, 0, 0, ${LOOK.pressedShade})`;
  c.fillRect(0, 0, surface.width, surface.height);
  entry.pressed = surface;
  return surface;
}

function drawSprite(name, frame, x, y, pressed) {
  const frames = framesOf(name);
  if (frames.length === 0) {
    if (files.has(name) && !settled.has(name)) ++blanks;
    return;
  }
  const entry = frames[((frame % frames.length) + frames.length) % frames.length];
  if (entry.surface === null) stamp(name, entry);
  const { w, h } = entry.picture;
  context.drawImage(pressed ? pressedStamp(entry) : entry.surface, x - w / 2, y - h / 2, w, h);
}

let frame = null;       // the calls of the frame being drawn, each [function, ...arguments]
let asked = new Set();  // the pictures it shows
let held = null;        // a frame waiting for its pictures
let shown = 0;          // frames put on the canvas
const log = [];         // for the benchmark: per frame, pictures missing and whether it was shown
/** @type {(count: number) => void} */
let onShown = () => {};

// The frame last put on the canvas, and whether it drew a picture blank; null when the canvas
// holds something else.
let lastShown = null;
let lastBlank = false;

const sameCall = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

// The box, in layout units, that a sprite call covers; null when its picture is not there.
function spriteBox(call) {
  const [, name, frame, x, y] = call;
  const frames = framesOf(name);
  if (frames.length === 0) return null;
  const { picture } = frames[((frame % frames.length) + frames.length) % frames.length];
  return { x0: x - picture.w / 2, y0: y - picture.h / 2, x1: x + picture.w / 2, y1: y + picture.h / 2 };
}

// The box of the canvas that `calls` change over the frame shown last, in layout units: null when
// it is the whole canvas, empty (x0 >= x1) when nothing changed. Only pictures that changed
// (the start screen's icon) are drawn alone; any other change draws the frame whole.
function changedBox(calls) {
  const none = { x0: Infinity, y0: Infinity, x1: -Infinity, y1: -Infinity };
  if (lastShown === null || lastBlank || lastShown.length !== calls.length) return null;
  const box = none;
  for (let i = 0; i < calls.length; ++i) {
    const now = calls[i];
    const was = lastShown[i];
    if (sameCall(now, was)) continue;
    if (now[0] !== drawSprite || was[0] !== drawSprite) return null;
    for (const part of [spriteBox(now), spriteBox(was)]) {
      if (part === null) return null;
      box.x0 = Math.min(box.x0, part.x0);
      box.y0 = Math.min(box.y0, part.y0);
      box.x1 = Math.max(box.x1, part.x1);
      box.y1 = Math.max(box.y1, part.y1);
    }
  }
  return box;
}

function show(calls, entry) {
  blanks = 0;
  const box = changedBox(calls);
  entry.part = box !== null;
  entry.sprites = calls.filter((call) => call[0] === drawSprite).map((call) => `${call[1]}.${call[2]}`).join(" ");
  if (box === null) {
    for (const [draw, ...args] of calls) draw(...args);
  } else if (box.x0 < box.x1) {
    // Everything is drawn again inside the box alone: the clip keeps the rest of the canvas as
    // it is, and what is drawn outside it costs next to nothing.
    const sx = pixelsPerUnit;
    const sy = canvas.height / LAYOUT_HEIGHT;
    const left = Math.max(0, Math.floor(box.x0 * sx) - 1);
    const top = Math.max(0, Math.floor(box.y0 * sy) - 1);
    const right = Math.min(canvas.width, Math.ceil(box.x1 * sx) + 1);
    const bottom = Math.min(canvas.height, Math.ceil(box.y1 * sy) + 1);
    context.save();
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.beginPath();
    context.rect(left, top, right - left, bottom - top);
    context.clip();
    for (const [draw, ...args] of calls) draw(...args);
    context.restore();
  }
  lastShown = calls;
  lastBlank = blanks > 0;
  entry.blank = blanks;
  entry.shown = true;
  ++shown;
  onShown(shown);
}

/// `f(count)` runs each time a frame is put on the canvas.
export function whenShown(f) {
  onShown = f;
}

/// What became of each frame the app drew, oldest first: { missing, held, shown, blank, part,
/// sprites }: how many of its pictures were not read when it was drawn, whether it waited for
/// them, whether it went on the canvas (a newer one may have gone first), how many it drew
/// blank, whether only what changed was drawn again, and its pictures' names and frames.
export const frameLog = () => log.slice();

// ---- what the app's painter calls ----
/// The label that `sprite` carries, in the colours of its frames.
export function label(sprite, text, size, chosen, other, dx, dy) {
  labels.set(sprite, { text, size, chosen, other, dx, dy });
  stamped.delete(sprite);  // its stamps only: the others hold no label
}

/// Whether the canvas changed size since the last call (the app then draws the whole frame).
export function takeResized() {
  const was = resized;
  resized = false;
  return was;
}

/// Starts a frame: the room and the banner's strip.
export function begin() {
  frame = [[drawRooms]];
  asked = new Set();
  queueMicrotask(end);  // the app draws a frame in one go: it has ended when the call returns
}

/// One line of text, its top at y.
export function text(line, font, x, y, white) {
  frame.push([drawText, line, font, x, y, white]);
}

/// A frame of a picture, centred on (x, y); `pressed`, darker, as a button held down.
export function sprite(name, index, x, y, pressed) {
  frame.push([drawSprite, name, index, x, y, pressed]);
  asked.add(name);
}

/// Ends a frame: it goes on the canvas now if its pictures are there, else once they are,
/// unless a newer frame has gone on by then.
export function end() {
  if (frame === null) return;
  const calls = frame;
  frame = null;
  const waiting = [...asked].filter((name) => files.has(name) && !settled.has(name));
  const entry = { missing: waiting.length, held: false, shown: false, blank: 0 };
  log.push(entry);
  if (log.length > 2000) log.shift();
  if (waiting.length === 0) {
    held = null;
    show(calls, entry);
    return;
  }
  entry.held = true;
  held = calls;
  load(waiting).then(() => {
    if (held !== calls) return;
    held = null;
    show(calls, entry);
  });
}

/// The width of a line in layout units.
export function textWidth(font, line) {
  context.font = FONTS[font];
  return context.measureText(line).width;
}

/// The line height of a font in layout units.
export const lineHeight = (font) => lineHeights[font];

/// The size of a picture's first frame in layout units; null when there is no such picture.
export function pictureSize(name) {
  const frame = (pictures.get(name) || []).find((picture) => picture);
  return frame ? { w: frame.w, h: frame.h } : null;
}

const lessMotion = window.matchMedia("(prefers-reduced-motion: reduce)");
/// Whether the user asks for less motion: the start screen's icon then stands still.
export const still = () => lessMotion.matches;

/// The pixel size of a picture's label at one unit a pixel; null when it has none.
export function labelSize(name) {
  const label = labels.get(name);
  return label ? label.size : null;
}
