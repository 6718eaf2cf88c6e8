// The back gesture and button: inside the app they stay in it, so that no set and no running
// rest is lost, and they close what is open over the screen (a dialog of the page, the advert);
// on the start screen back leaves as the browser would. One history entry stands for "inside the
// app": pushed when the app first leaves the start screen, put back each time back takes it
// inside the app, and passed through when back takes it on the start screen.
const ENTRY = { dravelle: "inside" };
let inside = false;  // our entry is on top of the history
let atStart = true;
let dismiss = () => false;

/// `close()` closes what is open over the screen and says whether there was something.
export function whenBack(close) {
  dismiss = close;
}

/// Where the app is now.
export function follow(onStartScreen) {
  atStart = onStartScreen;
  if (!atStart && !inside) {
    history.pushState(ENTRY, "");
    inside = true;
  }
}

/// Starts following the browser's back.
export function init() {
  window.addEventListener("popstate", onBack);
}

function onBack() {
  if (!inside) return;
  inside = false;
  if (atStart) {
    // Back on the start screen: on to wherever the browser was before the app.
    history.back();
    return;
  }
  dismiss();
  history.pushState(ENTRY, "");
  inside = true;
}
