// The history the browser keeps. At the first saved training day the page asks for persistent
// storage, inside the next tap; where that is not granted and the app is not on the home screen,
// a card says once that the browser may delete the history, with the two ways to keep it. The
// page's own menu, a button in the top corner where the app draws nothing, backs the history up
// (the save file's own text), restores it from such a file, and says how it is stored.
import * as app from "./app.js";
import * as cards from "./cards.js";
import * as host from "./host.js";

const CARD_KEY = "dravelle-keep-card";  // the page's own text: set once the card was shown
// Read no more than this of a chosen file: beyond anything the loader takes, which refuses it.
const MAX_BACKUP_BYTES = 16 << 20;

const $ = (id) => document.getElementById(id);
/** @type {PageElements["menu-button"]} */
let button;
/** @type {PageElements["menu"]} */
let menu;
/** @type {PageElements["keep-card"]} */
let card;
/** @type {PageElements["history-dialog"]} */
let dialog;
/** @type {PageElements["restore-file"]} */
let picker;

/// Finds the menu, the card and the file picker, and takes the files chosen.
export function init() {
  button = $("menu-button");
  menu = $("menu");
  card = $("keep-card");
  dialog = $("history-dialog");
  picker = $("restore-file");
  picker.addEventListener("change", () => {
    const file = picker.files && picker.files[0];
    picker.value = "";
    if (file) restoreFrom(file).catch((error) => console.warn(`restore: ${error}`));
  });
}

const TEXTS = {
  mayDelete: "Your browser may delete your training history after a week without a visit.",
  kept: "The browser keeps your training history until you delete it.",
  home: "Dravelle is on your home screen; the browser keeps its training history.",
  stateMayDelete: "Your browser may delete your training history after a week without a visit. " +
    "Add Dravelle to the home screen, or keep a backup.",
  addByMenu: "Open the browser's menu (in Safari: Share), then choose Add to Home Screen.",
  nothingYet: "There is no training history to back up yet.",
  downloaded: "Your training history was saved in your downloads as",
};

let whenSaved = () => Promise.resolve();
let askAtTap = false;
let asked = false;
let covered = false;

// ---- the menu button: only where nothing of the app's or the page's is in front ----
function anythingOpen() {
  return covered || !app.started() || $("prompt").open || $("message").open || menu.open ||
    card.open || dialog.open || $("remind-card").open || $("turn").open ||
    !$("elsewhere").hidden || !$("failed").hidden;
}

function refresh() {
  // Set only on a change: each change comes back here through the observer.
  if (button.hidden !== anythingOpen()) button.hidden = !button.hidden;
  if (card.hidden !== covered) card.hidden = covered;  // never over the interstitial's close button
}

/// The app's interstitial covers the page (true) or has gone (false).
export function coveredByApp(value) {
  covered = value;
  refresh();
}

// ---- persistent storage ----
function latin1(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

/// A file the app stored: once one holds a training day, the next tap asks to keep the storage.
export function stored(bytes) {
  if (asked || askAtTap) return;
  if (/^Day=[1-9][0-9]*\r?$/m.test(latin1(bytes))) askAtTap = true;
}

// Not modal: the app goes on under it, and it waits for the reminder's card when that is up.
function showCard() {
  cards.offer(card, { dismiss: () => card.close() });
  refresh();
}

function onActivation() {
  if (!askAtTap) return;
  askAtTap = false;
  asked = true;
  host.persist().then((granted) => {
    if (granted || host.installed() || host.readText(CARD_KEY) !== null) return;
    host.writeText(CARD_KEY, "shown");
    $("keep-text").textContent = TEXTS.mayDelete;
    showCard();
  });
}

async function storageState() {
  if (await host.persisted()) return TEXTS.kept;
  return host.installed() ? TEXTS.home : TEXTS.stateMayDelete;
}

// ---- one dialog for the outcomes and the confirmation ----
// Shows `text`; with `confirm`, also Cancel, and resolves to whether OK was chosen.
function ask(text, { confirm = false, ok = "OK" } = {}) {
  $("history-text").textContent = text;
  $("history-ok").textContent = ok;
  $("history-cancel").hidden = !confirm;
  dialog.returnValue = "";
  dialog.showModal();
  return new Promise((resolve) => {
    dialog.addEventListener("close", () => resolve(dialog.returnValue === "ok"), { once: true });
  });
}
$("history-ok").addEventListener("click", () => dialog.close("ok"));
$("history-cancel").addEventListener("click", () => dialog.close("cancel"));

// ---- backup and restore ----
function today() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

async function backUp() {
  const bytes = app.backupText();
  if (bytes === null) {
    await ask(TEXTS.nothingYet);
    return;
  }
  const name = `dravelle-history-${today()}.ini`;
  const outcome = await host.saveFile(name, bytes);
  if (outcome === "downloaded") await ask(`${TEXTS.downloaded} ${name}`);
}

async function restoreFrom(file) {
  const bytes = new Uint8Array(await file.slice(0, MAX_BACKUP_BYTES + 1).arrayBuffer());
  const verdict = app.inspectBackup(bytes);
  if (!verdict.ok) {
    await ask(verdict.text);
    return;
  }
  if (!(await ask(verdict.text, { confirm: true, ok: "Replace" }))) return;
  const result = app.restoreBackup(bytes);
  await whenSaved();
  await ask(result.text);
  if (result.ok) location.reload();  // the app starts again on the restored history
}

/// Starts the menu, the card's buttons and the wait for the tap that asks to keep the storage.
/// `settled()` resolves once what the app wrote is stored for good.
export function listen({ settled }) {
  whenSaved = settled;
  button.addEventListener("click", async () => {
    $("menu-storage").textContent = await storageState();
    $("menu-rest-sound").checked = host.restSoundOn();
    menu.showModal();
  });
  $("menu-rest-sound").addEventListener("change", (event) => host.setRestSound(event.target.checked));
  $("menu-close").addEventListener("click", () => menu.close());
  $("menu-backup").addEventListener("click", () => {
    menu.close();
    backUp().catch((error) => console.warn(`backup: ${error}`));
  });
  $("menu-restore").addEventListener("click", () => {
    menu.close();
    picker.click();
  });
  $("keep-backup").addEventListener("click", () => {
    card.close();
    backUp().catch((error) => console.warn(`backup: ${error}`));
  });
  $("keep-install").addEventListener("click", () => {
    card.close();
    host.install().then((outcome) => {
      if (outcome === "none") ask(TEXTS.addByMenu);
    });
  });
  $("keep-close").addEventListener("click", () => card.close());
  card.addEventListener("close", () => cards.closed(card));
  for (const type of ["pointerup", "keydown"]) document.addEventListener(type, onActivation, true);
  const watch = new MutationObserver(refresh);
  for (const id of ["prompt", "message", "menu", "keep-card", "history-dialog", "remind-card", "turn",
    "elsewhere", "failed"]) {
    watch.observe($(id), { attributes: true, attributeFilter: ["hidden", "open"] });
  }
  new MutationObserver(refresh).observe(document.body, { attributes: true, attributeFilter: ["data-started"] });
  refresh();
}
