// The back gesture and button: inside the app they stay in it, so that no set and no running
// rest is lost, and they close what is open over the screen (a dialog of the page, the advert);
// on the start screen, with nothing over it, back leaves as the browser would. One history entry
// stands for "inside the app" while the app is away from the start screen.
const ENTRY = { dravelle: "inside" };
let inside = false;     // our entry is on top of the history
let dropping = false;   // we went back ourselves to take it away
let atStartNow = true;
let dismiss = () => false;

/// `close()` closes what is open over the screen and says whether there was something.
export function whenBack(close) {
  dismiss = close;
}

/// Where the app is now: back stays inside unless it is on the start screen with nothing over it.
export function follow(atStart) {
  atStartNow = atStart;
  if (!atStart && !inside) {
    history.pushState(ENTRY, "");
    inside = true;
  } else if (atStart && inside) {
    inside = false;
    dropping = true;
    history.back();
  }
}

window.addEventListener("popstate", () => {
  if (dropping) {
    dropping = false;
    return;
  }
  // Our entry was taken: back was pressed inside the app. It stays, and the entry is put back.
  inside = false;
  dismiss();
  if (atStartNow) return;
  history.pushState(ENTRY, "");
  inside = true;
});
