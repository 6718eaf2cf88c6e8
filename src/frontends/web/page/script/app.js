// The calls into the app's wasm (dravelle.js defines window.Module's exports once it runs).

/// Whether the app has drawn its first frame.
export const started = () => document.body.dataset.started === "1";

export function tap(x, y) {
  if (typeof Module._dravelle_tap === "function") Module._dravelle_tap(x, y);
}

/// Tells a started app to draw again (its canvas changed).
export function wake() {
  if (started()) Module._dravelle_wake();
}

export function promptAnswer(id, confirmed, digits) {
  Module.ccall("dravelle_prompt_answer", null, ["number", "number", "string"],
               [id, confirmed ? 1 : 0, digits]);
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
