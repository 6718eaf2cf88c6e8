// Taps on the canvas as phones make them: a press and a release on the same button, the finger
// moving less than about 10 CSS pixels, is one tap; a finger that slides away presses nothing
// and makes no click. The app decides what "the same button" is from its bands (FrameLoop).
// Pointer events only, so that a touch never also arrives as a mouse click; the pointer is
// captured, so that a release outside the canvas still ends the press.
import * as app from "./app.js";
import { canvas, layoutBox, toLayout } from "./painter.js";
import { restSoundOn, vibrate } from "./host.js";
import { wakeAudio } from "./sound.js";

// A button's tap is felt as a short tick where the phone can vibrate, unless the user turned
// the sound at the end of a rest off in the menu: the one setting of the app's cues.
const TICK_MS = 10;
function tick() {
  // A browser that refuses vibration here (no user activation, a frame) only stays still.
  if (restSoundOn()) vibrate(TICK_MS);
}

const SLOP_CSS_PX = 10;
let pressing = null;  // the pointerId of the press under way

function onPointerDown(event) {
  wakeAudio();
  if (!event.isPrimary || (event.pointerType === "mouse" && event.button !== 0)) {
    // A second finger: a pinch, not a tap.
    if (pressing !== null) cancel();
    return;
  }
  event.preventDefault();
  pressing = event.pointerId;
  try {
    canvas.setPointerCapture(event.pointerId);
  } catch (error) {
    // A pointer that is already gone cannot be captured; its pointerup still comes.
  }
  const { x, y } = toLayout(event.clientX, event.clientY);
  app.press(x, y, SLOP_CSS_PX * 640 / layoutBox().width);
}

function onPointerMove(event) {
  if (event.pointerId !== pressing) return;
  const { x, y } = toLayout(event.clientX, event.clientY);
  app.move(x, y);
}

function onPointerUp(event) {
  if (event.pointerId !== pressing) return;
  pressing = null;
  wakeAudio();  // a touch's pointerup is a user activation, its pointerdown is not
  const { x, y } = toLayout(event.clientX, event.clientY);
  if (app.release(x, y)) tick();
}

function cancel() {
  pressing = null;
  app.cancelPress();
}

/// Starts listening for taps and keys.
export function listen() {
  canvas.addEventListener("pointerdown", onPointerDown, { passive: false });
  canvas.addEventListener("pointermove", onPointerMove);
  canvas.addEventListener("pointerup", onPointerUp);
  canvas.addEventListener("pointercancel", (event) => {
    if (event.pointerId === pressing) cancel();
  });
  canvas.addEventListener("lostpointercapture", (event) => {
    if (event.pointerId === pressing) cancel();
  });
  // A long press must not open a menu, nor a double tap zoom; a pinch still zooms the page.
  for (const type of ["dblclick", "contextmenu"]) {
    canvas.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  document.addEventListener("keydown", wakeAudio);
}
