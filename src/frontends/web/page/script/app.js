// The calls into the app's wasm (dravelle.js defines window.Module's exports once it runs), as
// the page uses them. wasm.js, which the build writes from page_contract.json, makes each call.
import { wasm } from "./wasm.js";

let running = false;
let stopped = false;

/// Whether the app runs here: its main has drawn a frame.
export const started = () => running;

/// The app's main has run and drawn a frame: it takes taps, wakes and state reads from now on.
export function markRunning() {
  running = true;
}

/// Stops the app for good, at once: another page runs it now. An app not yet started never starts.
export function stop() {
  stopped = true;
  if (typeof Module._dravelle_stop === "function") wasm.stop();
}

export const isStopped = () => stopped;

const live = () => running && !stopped;

/// A tap at once, in layout units: the mirror's buttons press this way.
export function tap(x, y) {
  if (live()) wasm.tap(x, y);
}

/// A pointer down at (x, y): a tap if it comes up on the same button, having moved less than
/// `slop` units.
export function press(x, y, slop) {
  if (live()) wasm.press(x, y, slop);
}

export function move(x, y) {
  if (live()) wasm.move(x, y);
}

/// The pointer came up at (x, y): true when that tapped one of the app's buttons.
export function release(x, y) {
  return live() && wasm.release(x, y) === 1;
}

/// The browser took the pointer over: no tap.
export function cancelPress() {
  if (live()) wasm.cancelPress();
}

/// The short word the prompt shows under a field it will not answer with, by the app's own
/// rules; "" for a number and for an empty field.
export function fieldRefusal(text) {
  if (!running) return "";
  return wasm.fieldRefusal(text);
}

/// Tells a running app to draw again (its canvas changed).
export function wake() {
  if (running) wasm.wake();
}

export function promptAnswer(id, confirmed, field) {
  wasm.promptAnswer(id, confirmed ? 1 : 0, field);
}

export function shareDone(id, shared, reason) {
  wasm.shareDone(id, shared ? 1 : 0, reason);
}

export function storedReminder(days, title, message) {
  wasm.storedReminder(days, title, message);
}

/// The driver's state line, parsed; null before the app runs.
export function state() {
  if (!running) return null;
  return JSON.parse(wasm.state());
}

// ---- backups: the save file's own text ----
/// The save file's bytes for a backup, or null when there is none.
export function backupText() {
  const size = Module._malloc(4);
  const at = wasm.backupText(size);
  const count = Module.HEAP32[size >> 2];
  Module._free(size);
  return at === 0 ? null : Module.HEAPU8.slice(at, at + count);
}

function withBytes(bytes, call) {
  const at = Module._malloc(Math.max(1, bytes.length));
  Module.HEAPU8.set(bytes, at);
  const ok = call(at, bytes.length) === 1;
  Module._free(at);
  return { ok, text: wasm.backupMessage() };
}

/// Looks at a chosen file as the loader would: { ok, text }, the text asking whether it should
/// replace the history, or saying why it is refused.
export const inspectBackup = (bytes) => withBytes(bytes, wasm.backupInspect);

/// Puts a looked-at file in place of the history: { ok, text } with what the user is told.
export const restoreBackup = (bytes) => withBytes(bytes, wasm.backupRestore);
