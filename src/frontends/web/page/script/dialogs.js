// The page's own dialogs over the canvas: the number prompt, a modal dialog, and the message
// box, which leaves the screen behind it working; Escape cancels the one and closes the other.
import * as app from "./app.js";

/** @type {PageElements["prompt"]} */
let promptDialog;
/** @type {PageElements["prompt-form"]} */
let promptForm;
/** @type {PageElements["prompt-text"]} */
let promptText;
/** @type {PageElements["prompt-number"]} */
let promptNumber;
/** @type {PageElements["prompt-refusal"]} */
let promptRefusal;
/** @type {PageElements["prompt-ok"]} */
let promptOk;
/** @type {PageElements["prompt-cancel"]} */
let promptCancel;
/** @type {PageElements["message"]} */
let messageDialog;
/** @type {PageElements["message-text"]} */
let messageText;
/** @type {PageElements["message-ok"]} */
let messageOk;

let onClosed = () => {};

/// Finds the dialogs and starts listening to them.
export function init() {
  promptDialog = document.getElementById("prompt");
  promptForm = document.getElementById("prompt-form");
  promptText = document.getElementById("prompt-text");
  promptNumber = document.getElementById("prompt-number");
  promptRefusal = document.getElementById("prompt-refusal");
  promptOk = document.getElementById("prompt-ok");
  promptCancel = document.getElementById("prompt-cancel");
  messageDialog = document.getElementById("message");
  messageText = document.getElementById("message-text");
  messageOk = document.getElementById("message-ok");
  promptNumber.addEventListener("input", judge);
  promptForm.addEventListener("submit", (event) => {
    event.preventDefault();
    answerPrompt(true);
  });
  promptCancel.addEventListener("click", () => answerPrompt(false));
  promptDialog.addEventListener("cancel", (event) => {
    event.preventDefault();  // the dialog closes through the answer
    answerPrompt(false);
  });
  messageOk.addEventListener("click", closeMessage);
  messageDialog.addEventListener("keydown", (event) => {
    if (event.key === "Escape") closeMessage();
  });
}

/// `then` runs whenever a dialog closes and none is left open.
export function whenClosed(then) {
  onClosed = then;
}

/// Whether one of these dialogs is up.
const open = () => promptDialog.open || messageDialog.open;

/// Sizes the dialogs to the layout's `box` (CSS pixels); they stand in its middle.
export function place(box) {
  promptDialog.style.width = `${Math.min(box.width * 0.86, 520)}px`;
  messageDialog.style.left = `${box.left + box.width * 0.1}px`;
  messageDialog.style.width = `${box.width * 0.8}px`;
  messageDialog.style.top = `${box.top + box.height * 0.36}px`;
}

// ---- the number prompt ----
let openPrompt = null;

// The field by the app's rules: OK answers only a whole number of digits, and a field it will
// not answer says why in a word.
function judge() {
  const value = promptNumber.value;
  const word = app.fieldRefusal(value);
  promptRefusal.textContent = word;
  promptNumber.setAttribute("aria-invalid", word === "" ? "false" : "true");
  promptOk.disabled = value === "" || word !== "";
  return !promptOk.disabled;
}

function answerPrompt(confirmed) {
  if (openPrompt === null) return;
  if (confirmed && !judge()) return;
  const id = openPrompt;
  openPrompt = null;
  promptDialog.close();
  app.promptAnswer(id, confirmed, confirmed ? promptNumber.value : "");
  if (!open()) onClosed();
}

/// Asks for a number, `number` given; the answer goes to the app under `id`.
export function prompt(id, text, number) {
  openPrompt = id;
  // Punctuation set apart by a space (" , ") is joined to the word before by a space that does
  // not break, so that no line of the card starts with it.
  promptText.textContent = text.replace(/ (?=[.,;:!?)\]}%]+(?: |$))/g, "\u00A0");
  promptNumber.value = String(number);
  judge();
  if (!promptDialog.open) promptDialog.showModal();
  promptNumber.focus({ preventScroll: true });
  promptNumber.select();
}

// ---- messages, one at a time ----
const messages = [];
function showMessage() {
  if (messageDialog.open || messages.length === 0) return;
  messageText.textContent = messages.shift();
  // It does not stop the app: the screen behind it still takes taps.
  messageDialog.show();
  messageOk.focus();
}
function closeMessage() {
  messageDialog.close();
  showMessage();
  if (!open()) onClosed();
}

export function message(text) {
  messages.push(text);
  showMessage();
}

/// Cancels the prompt or closes the message, as Escape does; false when neither is open.
export function dismiss() {
  if (promptDialog.open) {
    answerPrompt(false);
    return true;
  }
  if (messageDialog.open) {
    closeMessage();
    return true;
  }
  return false;
}
