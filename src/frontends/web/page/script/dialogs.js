// The page's own dialogs over the canvas: the number prompt and the message box.
import * as app from "./app.js";

const promptLayer = document.getElementById("prompt");
const promptForm = document.getElementById("prompt-form");
const promptText = document.getElementById("prompt-text");
const promptNumber = document.getElementById("prompt-number");
const promptOk = document.getElementById("prompt-ok");
const promptCancel = document.getElementById("prompt-cancel");
const messageDialog = document.getElementById("message");
const messageText = document.getElementById("message-text");
const messageOk = document.getElementById("message-ok");

/// Lays the dialogs over the canvas's `box` (CSS pixels).
export function place(box) {
  promptLayer.style.left = `${box.left}px`;
  promptLayer.style.top = `${box.top}px`;
  promptLayer.style.width = `${box.width}px`;
  promptLayer.style.height = `${box.height}px`;
  messageDialog.style.position = "fixed";
  messageDialog.style.left = `${box.left + box.width * 0.1}px`;
  messageDialog.style.width = `${box.width * 0.8}px`;
  messageDialog.style.top = `${box.top + box.height * 0.36}px`;
}

// ---- the number prompt ----
let openPrompt = null;
function answerPrompt(confirmed) {
  if (openPrompt === null) return;
  const id = openPrompt;
  const digits = promptNumber.value.replace(/[^0-9]/g, "");
  if (confirmed && digits === "") return;
  openPrompt = null;
  promptLayer.hidden = true;
  promptNumber.blur();
  app.promptAnswer(id, confirmed, confirmed ? digits : "");
}
promptNumber.addEventListener("input", () => {
  const digits = promptNumber.value.replace(/[^0-9]/g, "").slice(0, 10);
  if (digits !== promptNumber.value) promptNumber.value = digits;
  promptOk.disabled = digits === "";
});
promptForm.addEventListener("submit", (event) => {
  event.preventDefault();
  answerPrompt(true);
});
promptCancel.addEventListener("click", () => answerPrompt(false));

/// Asks for a number, `number` given; the answer goes to the app under `id`.
export function prompt(id, text, number) {
  openPrompt = id;
  promptText.textContent = text;
  promptNumber.value = String(number);
  promptOk.disabled = false;
  promptLayer.hidden = false;
  promptNumber.focus({ preventScroll: true });
  promptNumber.select();
}

// ---- messages, one at a time ----
const messages = [];
function showMessage() {
  if (messageDialog.open || messages.length === 0) return;
  messageText.textContent = messages.shift();
  messageDialog.show();
}
messageOk.addEventListener("click", () => {
  messageDialog.close();
  showMessage();
});

export function message(text) {
  messages.push(text);
  showMessage();
}
