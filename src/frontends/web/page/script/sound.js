// The app's sounds: the app hands over their samples (the click, the end of a rest); the page's
// audio starts on the first tap or key, as browsers allow.
let audio = null;
const samples = new Map();  // name -> { data, rate }
const buffers = new Map();  // name -> AudioBuffer

function makeBuffers() {
  for (const [name, { data, rate }] of samples) {
    if (buffers.has(name)) continue;
    const made = audio.createBuffer(1, data.length, rate);
    const channel = made.getChannelData(0);
    for (let i = 0; i < data.length; ++i) channel[i] = data[i] / 32768;
    buffers.set(name, made);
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
  if (audio.state === "suspended") audio.resume().catch(() => {});
  makeBuffers();
}

/// The click, as 16-bit samples at `rate`.
export function clickSamples(data, rate) {
  samples.set("click", { data, rate });
}

/// The end of a rest, the same way.
export function restOverSamples(data, rate) {
  samples.set("rest", { data, rate });
}

function play(name) {
  const buffer = buffers.get(name);
  if (audio === null || buffer === undefined) return false;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start();
  return true;
}

export function playClick() {
  if (audio !== null && audio.state === "running") play("click");
}

/// The end of a rest comes without a gesture: a page that has had one may resume its audio, and
/// the sound starts when it does. False when the page has no audio to play it on.
export function playRestOver() {
  if (audio === null) return false;
  if (audio.state === "suspended") audio.resume().catch(() => {});
  return play("rest");
}
