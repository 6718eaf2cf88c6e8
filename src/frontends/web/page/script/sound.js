// The click sound: the app hands over its samples; the page's audio starts on the first tap or
// key, as browsers allow. A running audio context costs a still page most of its power, so it
// is suspended about a second after the last sound and resumed at the next press.
let audio = null;
let samples = null;
let buffer = null;
let suspending = false;  // a suspend asked for and not yet undone by a resume
let sleepTimer = 0;

const SLEEP_AFTER_MS = 1000;

function sleepSoon(afterMs) {
  clearTimeout(sleepTimer);
  sleepTimer = setTimeout(() => {
    if (audio === null || audio.state !== "running") return;
    suspending = true;
    audio.suspend().catch(() => {});
  }, afterMs);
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
  if (audio.state !== "running" || suspending) {
    suspending = false;
    audio.resume().catch(() => {});
  }
  if (buffer === null && samples !== null) {
    const made = audio.createBuffer(1, samples.data.length, samples.rate);
    const channel = made.getChannelData(0);
    for (let i = 0; i < samples.data.length; ++i) channel[i] = samples.data[i] / 32768;
    buffer = made;
  }
  sleepSoon(SLEEP_AFTER_MS);
}

/// The click, as 16-bit samples at `rate`.
export function clickSamples(data, rate) {
  samples = { data, rate };
}

// A context the press has asked to resume may still be suspended at the release: the click
// then starts as it resumes.
export function playClick() {
  if (audio === null || buffer === null || audio.state === "closed") return;
  if (audio.state !== "running" && suspending) return;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start();
  sleepSoon(buffer.duration * 1000 + SLEEP_AFTER_MS);
}
