// The offline copy and new builds: the service worker keeps every file of the site; a new
// build's worker, once it has all of them, waits, and the page offers to reload into it.
import * as host from "./host.js";

let toast = null;
let whenClosed = () => {};
function offer(worker) {
  if (toast !== null) return;
  toast = document.createElement("div");
  toast.id = "update";
  toast.setAttribute("role", "status");
  const text = document.createElement("span");
  text.textContent = "A new version is ready";
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = "Reload";
  button.addEventListener("click", () => {
    button.disabled = true;
    worker.postMessage("take-over");
  });
  // Closed, it stays closed for this visit; the new build still comes at the next one.
  const close = document.createElement("button");
  close.type = "button";
  close.className = "close";
  close.setAttribute("aria-label", "Not now");
  close.textContent = "\u00D7";
  close.addEventListener("click", () => {
    toast.hidden = true;
    whenClosed();
  });
  toast.append(text, button, close);
  document.body.append(toast);
}

/// `then` runs when the toast is closed.
export function whenToastCloses(then) {
  whenClosed = then;
}

/// Registers the worker with `workers` (a service worker container) and follows it:
/// `ready(worker)` once a new build's worker is installed and waits, `reload()` once that
/// worker has the page. Resolves to the registration.
export function follow(workers, { ready: readyBuild, reload }) {
  // The first worker of a visit takes over without a reload; only a change of worker is one.
  let wanted = false;
  workers.addEventListener("controllerchange", () => {
    if (wanted) reload();
  });
  return workers.register("sw.js", { updateViaCache: "none" }).then((registration) => {
    const ready = (worker) => {
      wanted = true;
      readyBuild(worker);
    };
    // A waiting worker always has an active one before it: a new build.
    if (registration.waiting) ready(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      // A first install has no worker before it, and takes over without a reload. Decided here:
      // on a loaded engine the events after this one came late, once the first worker already
      // had the page, and a first visit was taken for a new build and reloaded itself.
      if (!worker || !registration.active) return;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") ready(worker);
      });
    });
    return registration;
  });
}

/// Registers the worker (after the first frame, so that its downloads do not slow that frame)
/// and offers a new build once its worker is installed.
export function watch() {
  const workers = host.serviceWorkers();
  if (workers === null) return;
  follow(workers, { ready: offer, reload: () => location.reload() }).then((registration) => {
    // A page left open for days still hears of a new build when it is shown again.
    host.whenShown(() => registration.update().catch(() => {}));
  }, (error) => console.warn(`no offline copy: ${error}`));
}
