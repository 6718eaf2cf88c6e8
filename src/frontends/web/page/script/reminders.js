// Reminders: kept in the page's storage so that they outlive the visit, handed to the system's
// notifications (a timed trigger where there is one, else a timer while the page is open), and
// given back to the app's banner at its next start.
import * as cards from "./cards.js";
import * as host from "./host.js";
import { fateAtStart, offersCard, parseList, withChange, withReminder } from "./reminder_list.js";

const REMINDERS_KEY = "dravelle-reminders";

function read() {
  return parseList(host.readText(REMINDERS_KEY));
}

function write(list) {
  host.writeText(REMINDERS_KEY, JSON.stringify(list));
}

function update(at, change) {
  write(withChange(read(), at, change));
}

const timers = new Map();
function armTimer(item) {
  const wait = item.at - Date.now();
  if (timers.has(item.at) || wait > 2147483647) return;
  timers.set(item.at, setTimeout(() => {
    timers.delete(item.at);
    host.notify(item).then((shown) => {
      if (shown) update(item.at, { shown: true });
    });
  }, Math.max(0, wait)));
}

function arm(item) {
  if (item.trigger || item.shown || !host.notificationsAllowed()) return;
  host.notifyAt(item).then(() => update(item.at, { trigger: true }), () => armTimer(item));
}

// ---- asking for leave to notify ----
// Asked once, from a tap on a card that says why, after the first training day: never on a tap
// meant for the app, and never again once the card was shown, whatever the answer. The card
// stands above the screen's content and does not stop it: the rating below still takes taps.
const ASKED_KEY = "dravelle-reminder-card";
/** @type {PageElements["remind-card"]} */
let card;

/// Finds the card and starts listening to its buttons.
export function init() {
  card = document.getElementById("remind-card");
  card.addEventListener("close", () => cards.closed(card));
  document.getElementById("remind-yes").addEventListener("click", () => {
    closeCard();
    host.askNotifications().then((granted) => {
      if (granted) read().forEach(arm);
    });
  });
  document.getElementById("remind-no").addEventListener("click", closeCard);
}

function offerReminders() {
  if (!offersCard(host.notificationPermission(), host.readText(ASKED_KEY) !== null) || card.open) return;
  host.writeText(ASKED_KEY, "shown");
  cards.offer(card, { dismiss: closeCard, focus: () => document.getElementById("remind-yes").focus() });
}

function closeCard() {
  if (card.open) card.close();
}

/// A reminder the app sets for `at` (epoch milliseconds).
export function remind(at, title, message, data) {
  const item = { at, title, message, data, trigger: false, shown: false };
  write(withReminder(read(), item));
  arm(item);
  offerReminders();
}

/// At the first frame: reminders of earlier visits go to `toApp(days, title, message)`, the due
/// ones too; due ones that the system did not show are shown now.
export function resume(toApp) {
  const now = Date.now();
  const keep = [];
  for (const item of read()) {
    toApp(host.daysOf(item.at), item.title, item.message);
    const fate = fateAtStart(item, now);
    if (fate === "show") host.notify(item);
    if (fate === "keep") {
      keep.push(item);
      arm(item);
    }
  }
  write(keep);
}
