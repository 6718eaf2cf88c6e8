// Taps on the canvas, in layout units, and the keys and gestures the page keeps for itself.
import * as app from "./app.js";
import { canvas, toLayout } from "./painter.js";
import { askPermission } from "./reminders.js";
import { wakeAudio } from "./sound.js";

function onPointerDown(event) {
  event.preventDefault();
  wakeAudio();
  askPermission();
  if (!event.isPrimary || (event.pointerType === "mouse" && event.button !== 0)) return;
  const { x, y } = toLayout(event.clientX, event.clientY);
  app.tap(x, y);
}

/// Starts listening for taps and keys.
export function listen() {
  canvas.addEventListener("pointerdown", onPointerDown, { passive: false });
  // A touch must not also become a click, a scroll, a zoom or a long-press menu.
  for (const type of ["touchstart", "touchmove", "touchend", "dblclick", "contextmenu", "gesturestart"]) {
    canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  document.addEventListener("keydown", wakeAudio);
}
