// The calls into the app's wasm (dravelle.js defines window.Module's exports once it runs).

/// Whether the app has drawn its first frame.
export const started = () => document.body.dataset.started === "1";

const running = (name) => typeof window.Module === "object" && typeof Module[name] === "function";

/// A tap at once, in layout units: the mirror's buttons press this way.
export function tap(x, y) {
  if (running("_dravelle_tap")) Module._dravelle_tap(x, y);
}

/// A pointer down at (x, y): a tap if it comes up on the same button, having moved less than
/// `slop` units.
export function press(x, y, slop) {
  if (running("_dravelle_press")) Module._dravelle_press(x, y, slop);
}

export function move(x, y) {
  if (running("_dravelle_move")) Module._dravelle_move(x, y);
}

export function release(x, y) {
  if (running("_dravelle_release")) Module._dravelle_release(x, y);
}

/// The browser took the pointer over: no tap.
export function cancelPress() {
  if (running("_dravelle_cancel_press")) Module._dravelle_cancel_press();
}

/// The short word the prompt shows under a field it will not answer with, by the app's own
/// rules; "" for a number and for an empty field.
export function fieldRefusal(text) {
  if (!running("_dravelle_field_refusal")) return "";
  return Module.ccall("dravelle_field_refusal", "string", ["string"], [text]);
}

/// Tells a started app to draw again (its canvas changed).
export function wake() {
  if (started()) Module._dravelle_wake();
}

export function promptAnswer(id, confirmed, field) {
  Module.ccall("dravelle_prompt_answer", null, ["number", "number", "string"],
               [id, confirmed ? 1 : 0, field]);
}

export function shareDone(id, shared, reason) {
  Module.ccall("dravelle_share_done", null, ["number", "number", "string"],
               [id, shared ? 1 : 0, reason]);
}

export function storedReminder(days, title, message) {
  Module.ccall("dravelle_stored_reminder", null, ["number", "string", "string"],
               [days, title, message]);
}

/// The driver's state line, parsed; null before the first frame.
export function state() {
  if (typeof Module._dravelle_state !== "function" || !started()) return null;
  return JSON.parse(Module.UTF8ToString(Module._dravelle_state()));
}
