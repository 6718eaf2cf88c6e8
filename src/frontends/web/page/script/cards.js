// The page's own cards (the reminder's, the storage's): one at a time, in the room above the
// screen's content, which is the page above the layout and the layout's top strip, where no
// screen draws. A card never covers the content: one too tall for the room waits for the next
// start screen. Escape and back close the card that is up, as its "Not now" does.
import { LOOK } from "./look.js";

const MARGIN_CSS_PX = 6;
const CONTENT_TOP = 100;  // layout units: no screen draws above it

const waiting = [];  // { dialog, dismiss } in the order they came due
let shown = null;
let tooTall = false;  // the first in line did not fit: it waits for a start screen
let room = { top: 0, bottom: 0 };
let onClosed = () => {};

function fits(dialog) {
  return dialog.getBoundingClientRect().bottom <= room.bottom + 0.5;
}

function next() {
  if (shown !== null || tooTall || waiting.length === 0) return;
  const card = waiting[0];
  card.dialog.style.top = `${room.top}px`;
  card.dialog.style.visibility = "hidden";
  card.dialog.show();
  if (!fits(card.dialog)) {
    card.dialog.close();
    card.dialog.style.visibility = "";
    tooTall = true;
    return;
  }
  waiting.shift();
  shown = card;
  card.dialog.style.visibility = "";
  if (card.focus) card.focus();
}

/// Puts `dialog` in line; it is shown when no card is up and it fits. `dismiss` closes it as
/// its "Not now" does; `focus` puts the keyboard on it once shown. The dialog must call
/// `closed()` when it closes.
export function offer(dialog, { dismiss, focus = null }) {
  if (shown !== null && shown.dialog === dialog) return;
  if (waiting.some((card) => card.dialog === dialog)) return;
  waiting.push({ dialog, dismiss, focus });
  next();
}

/// Whether a card is up or waiting for room.
export const pending = () => shown !== null || waiting.length > 0;

/// The card that was up has closed: the next one may come.
export function closed(dialog) {
  if (shown === null || shown.dialog !== dialog) return;
  shown = null;
  // After the close's own focus step, which would undo a focus given during it.
  setTimeout(onClosed, 0);
  next();
}

/// `then` runs after each card closes.
export function whenClosed(then) {
  onClosed = then;
}

/// Measures the room against the layout's `box` (CSS pixels) and the safe area's top `inset`; a
/// card up that no longer fits goes back in line.
export function place(box, inset) {
  room = { top: inset + MARGIN_CSS_PX,
           bottom: box.top + box.height * CONTENT_TOP / LOOK.layout.height - MARGIN_CSS_PX };
  if (shown !== null && !fits(shown.dialog)) {
    const card = shown;
    shown = null;
    waiting.unshift(card);
    card.dialog.close();
    tooTall = true;
  }
  if (shown !== null) shown.dialog.style.top = `${room.top}px`;
}

/// A start screen: a card that waited for room tries again.
export function atStart() {
  tooTall = false;
  next();
}

/// Closes the card that is up, as its "Not now" does; false when none is up.
export function dismiss() {
  if (shown === null) return false;
  shown.dismiss();
  return true;
}

/// Starts listening for Escape.
export function init() {
  document.addEventListener("keydown", onKey);
}

// Escape closes the card wherever the keyboard is, unless a modal dialog of the page has it.
function onKey(event) {
  if (event.key !== "Escape" || shown === null) return;
  const holder = document.activeElement && document.activeElement.closest("dialog[open]");
  if (holder && holder !== shown.dialog) return;  // the message box's own Escape
  let modal;
  try {
    modal = document.querySelector("dialog:modal");
  } catch {
    modal = document.querySelector("dialog[open]:not(.room-card):not(#message)");
  }
  if (modal !== null) return;
  event.preventDefault();
  dismiss();
}
