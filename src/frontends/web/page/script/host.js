// The host: what the app asks of the system it runs on (clock, storage, links, sharing, the
// screen's wake lock, notifications, the offline copy's worker, and the lock that keeps one
// running copy). With the two files it hands out (store.js, the save file's storage, and
// handover.js, the lock), this is what a phone shell replaces with its own; nothing else in the
// page calls these browser APIs (tests/web/unit/seam.test.mjs holds it).

// ---- clock and system ----
/// Local time `ms` (epoch milliseconds) as days since 30 December 1899, the app's day count.
export function daysOf(ms) {
  const d = new Date(ms);
  return (Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(),
                   d.getSeconds(), d.getMilliseconds()) - Date.UTC(1899, 11, 30)) / 86400000;
}

export const localDays = () => daysOf(Date.now());

export const isIos = () => /iPhone|iPad|iPod/.test(navigator.userAgent) ||
  (/Macintosh/.test(navigator.userAgent) && navigator.maxTouchPoints > 1);

/// True when the page runs as an app from the home screen, where browsers keep its storage: the
/// display-mode query, or Safari's own navigator.standalone, which is all that older iPhones
/// report.
export const installed = () => window.matchMedia("(display-mode: standalone)").matches ||
  navigator.standalone === true;

/// Whether the page is out of sight (another tab, the phone's home screen, a locked screen).
export const pageHidden = () => document.visibilityState === "hidden";

/// `then` runs each time the page comes back in sight.
export function whenShown(then) {
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible") then();
  });
}

export function log(text) {
  console.info(`dravelle: ${text}`);
}

// ---- storage: the save file's folder (store.js) and the page's own texts ----
export { createStore } from "./store.js";

/// A text of the page's own (not the save file), or null.
export function readText(key) {
  try {
    return localStorage.getItem(key);
  } catch (error) {
    return null;
  }
}

export function writeText(key, text) {
  try {
    localStorage.setItem(key, text);
  } catch (error) {
    console.warn(`${key} not kept: ${error.name}`);
  }
}

// ---- links and sharing ----
export function openLink(url) {
  window.open(url, "_blank", "noopener");
}

/// Offers `text` and `url` to the system's share sheet; resolves to { shared, reason }.
export function share(text, url) {
  if (typeof navigator.share !== "function") {
    return Promise.resolve({ shared: false, reason: "no share sheet in this browser" });
  }
  let sharing;
  try {
    sharing = navigator.share({ text, url });
  } catch (error) {
    return Promise.resolve({ shared: false, reason: `refused (${error.name})` });
  }
  return Promise.resolve(sharing).then(() => ({ shared: true, reason: "" }), (error) => ({
    shared: false,
    reason: error && error.name === "AbortError" ? "cancelled" : `refused (${error && error.name})`,
  }));
}

// ---- the screen's wake lock ----
// Some engines (WebKit) grant the lock only inside a user's gesture and so refuse it at launch,
// and every engine drops it while the page is hidden: whenever it is wanted and not held, the
// next tap or key asks again, inside its handler.
let wantAwake = false;
let wakeLock = null;
let lastRefusal = "";
function takeWakeLock() {
  if (!wantAwake || wakeLock !== null || document.visibilityState !== "visible") return;
  if (!("wakeLock" in navigator)) return;
  navigator.wakeLock.request("screen").then((lock) => {
    if (wakeLock !== null) {
      lock.release();  // two asks crossed: one lock is enough
      return;
    }
    wakeLock = lock;
    lastRefusal = "";
    lock.addEventListener("release", () => {
      if (wakeLock === lock) wakeLock = null;
    });
  }, (error) => {
    // Refused at every tap until one is granted: said once.
    if (error.name !== lastRefusal) console.warn(`wake lock: ${error.name}`);
    lastRefusal = error.name;
  });
}
function watchForWakeLock() {
  document.addEventListener("visibilitychange", takeWakeLock);
  // pointerup, not pointerdown: a touch's pointerdown is no user activation, its pointerup is.
  for (const type of ["pointerup", "keydown"]) {
    document.addEventListener(type, takeWakeLock, { capture: true, passive: true });
  }
}

/// Keeps the screen on while the page is shown, from now on.
export function keepAwake() {
  wantAwake = true;
  takeWakeLock();
}

// ---- notifications ----
/// Whether the page may notify: "granted", "denied", "default" while the user was never asked,
/// or "unsupported" where the browser has no notifications.
export function notificationPermission() {
  return "Notification" in window ? Notification.permission : "unsupported";
}

export function notificationsAllowed() {
  return "Notification" in window && Notification.permission === "granted";
}

/// Asks for leave to notify, if it was never asked; resolves to true when it is granted now.
export function askNotifications() {
  if (!("Notification" in window) || Notification.permission !== "default") {
    return Promise.resolve(false);
  }
  return Notification.requestPermission().then((answer) => answer === "granted", () => false);
}

function notificationOptions(item) {
  return { body: item.message, tag: `dravelle-${item.at}`, data: item.data };
}

/// Shows `item` ({ at, title, message, data }) now; resolves to whether it was shown.
export function notify(item) {
  if (!notificationsAllowed()) return Promise.resolve(false);
  const options = notificationOptions(item);
  const viaWorker = "serviceWorker" in navigator && navigator.serviceWorker.controller
    ? navigator.serviceWorker.ready.then((r) => r.showNotification(item.title, options))
    : Promise.resolve().then(() => new Notification(item.title, options));
  return viaWorker.then(() => true, () => false);
}

// ---- the end of a rest, told ----
const REST_SOUND_KEY = "dravelle-rest-sound";  // "off" once the menu turned the sound off

/// Whether the end of a rest gives its sound and vibration (the menu's switch; on unless turned off).
export function restSoundOn() {
  return readText(REST_SOUND_KEY) !== "off";
}

export function setRestSound(on) {
  writeText(REST_SOUND_KEY, on ? "on" : "off");
}

/// Vibrates for `ms` where the device can; nothing elsewhere.
export function vibrate(ms) {
  if (typeof navigator.vibrate !== "function") return false;
  try {
    return navigator.vibrate(ms);
  } catch (error) {
    return false;
  }
}

/// A notification about now, through the service worker (the only way an installed app on a phone
/// shows one); resolves to whether it was shown. Only where leave to notify was given.
export function notifyNow(title, message, tag) {
  if (!notificationsAllowed() || !("serviceWorker" in navigator)) return Promise.resolve(false);
  return navigator.serviceWorker.getRegistration()
    .then((registration) => {
      if (!registration) return false;
      // renotify is not in every engine's types yet: a new rest's end alerts again.
      const options = /** @type {NotificationOptions} */ ({ body: message, tag, renotify: true });
      return registration.showNotification(title, options)
        .then(() => true);
    })
    .catch(() => false);
}

/// Hands `item` to the system to show at item.at; rejects where the system has no timed trigger.
export function notifyAt(item) {
  if (!("TimestampTrigger" in window && "serviceWorker" in navigator)) {
    return Promise.reject(new Error("no timed notifications"));
  }
  return navigator.serviceWorker.ready.then((registration) => registration.showNotification(
    item.title, { ...notificationOptions(item), showTrigger: new window.TimestampTrigger(item.at) }));
}

// ---- the offline copy ----
/// The browser's service worker container, or null where it has none.
export function serviceWorkers() {
  return "serviceWorker" in navigator ? navigator.serviceWorker : null;
}

// ---- one running copy (handover.js) ----
export { runHere } from "./handover.js";

// ---- the history kept: persistent storage, the home screen, files out ----
/// Resolves to whether the browser has promised to keep the page's storage.
export function persisted() {
  if (!navigator.storage || typeof navigator.storage.persisted !== "function") {
    return Promise.resolve(false);
  }
  return navigator.storage.persisted().catch(() => false);
}

/// Asks the browser to keep the page's storage (inside a tap, where some browsers ask the user);
/// resolves to whether it will.
export function persist() {
  if (!navigator.storage || typeof navigator.storage.persist !== "function") {
    return Promise.resolve(false);
  }
  return navigator.storage.persist().catch(() => false);
}

let installPrompt = null;
function keepInstallPrompt() {
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault();  // offered from the page's own card instead
    installPrompt = event;
  });
}

/// Starts listening for what the system offers: the taps that may take the wake lock, and the
/// browser's install prompt.
export function init() {
  watchForWakeLock();
  keepInstallPrompt();
}

/// Offers the browser's own install dialog where it has one; resolves to "installed",
/// "dismissed", or "none" where the user must use the browser's menu.
export function install() {
  if (installPrompt === null) return Promise.resolve("none");
  const offer = installPrompt;
  installPrompt = null;
  return Promise.resolve(offer.prompt()).then(() => offer.userChoice)
    .then((choice) => (choice && choice.outcome === "accepted" ? "installed" : "dismissed"), () => "none");
}

function download(name, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  return "downloaded";
}

/// Hands `bytes` out as the file `name`: through the share sheet where it takes files, else as
/// a download. Resolves to "shared", "downloaded" or "cancelled".
export function saveFile(name, bytes, type = "text/plain") {
  let file = null;
  try {
    file = new File([bytes], name, { type });
  } catch (error) { /* no File constructor: a download */ }
  if (file !== null && typeof navigator.canShare === "function" && navigator.canShare({ files: [file] })) {
    return navigator.share({ files: [file], title: name }).then(() => "shared", (error) => (
      error && error.name === "AbortError" ? "cancelled" : download(name, bytes, type)));
  }
  return Promise.resolve(download(name, bytes, type));
}
