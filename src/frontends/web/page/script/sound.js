// The app's sounds: the app hands over their samples (the click, the end of a rest); the page's
// audio starts on the first tap or key, as browsers allow. A running audio context costs a still
// page most of its power, so it is suspended about a second after the last sound and resumed at
// the next press (or at the end of a rest).
let audio = null;
const samples = new Map();  // name -> { data, rate }
const buffers = new Map();  // name -> AudioBuffer
let suspending = false;  // a suspend asked for and not yet undone by a resume
let sleepTimer = 0;

const SLEEP_AFTER_MS = 1000;

function makeBuffers() {
  for (const [name, { data, rate }] of samples) {
    if (buffers.has(name)) continue;
    const made = audio.createBuffer(1, data.length, rate);
    const channel = made.getChannelData(0);
    for (let i = 0; i < data.length; ++i) channel[i] = data[i] / 32768;
    buffers.set(name, made);
  }
}

/** @param {number} afterMs */
function sleepSoon(afterMs) {
  clearTimeout(sleepTimer);
  sleepTimer = setTimeout(() => {
    if (audio === null || audio.state !== "running") return;
    suspending = true;
    audio.suspend().catch(() => {});
  }, afterMs);
}

function resume() {
  if (audio.state !== "running" || suspending) {
    suspending = false;
    audio.resume().catch(() => {});
  }
}

/// Starts (or resumes) the audio, inside a user's gesture.
export function wakeAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  if (audio === null) {
    try {
      audio = new Context();
    } catch (error) {
      console.warn(`no audio: ${error}`);
      return;
    }
  }
  resume();
  makeBuffers();
  sleepSoon(SLEEP_AFTER_MS);
}

/// The click, as 16-bit samples at `rate`.
export function clickSamples(data, rate) {
  samples.set("click", { data, rate });
}

/// The end of a rest, the same way.
export function restOverSamples(data, rate) {
  samples.set("rest", { data, rate });
}

/** @param {string} name */
function play(name) {
  const buffer = buffers.get(name);
  if (audio === null || buffer === undefined || audio.state === "closed") return false;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start();
  sleepSoon(buffer.duration * 1000 + SLEEP_AFTER_MS);
  return true;
}

// A context the press has asked to resume may still be suspended at the release: the click
// then starts as it resumes.
export function playClick() {
  if (audio === null || audio.state === "closed") return;
  if (audio.state !== "running" && suspending) return;
  play("click");
}

/// The end of a rest comes without a gesture: a page that has had one may resume its audio, and
/// the sound starts when it does. False when the page has no audio to play it on.
export function playRestOver() {
  if (audio === null) return false;
  resume();
  return play("rest");
}
