// The click sound: the app hands over its samples; the page's audio starts on the first tap or
// key, as browsers allow.
let audio = null;
let samples = null;
let buffer = null;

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
  if (buffer === null && samples !== null) {
    const made = audio.createBuffer(1, samples.data.length, samples.rate);
    const channel = made.getChannelData(0);
    for (let i = 0; i < samples.data.length; ++i) channel[i] = samples.data[i] / 32768;
    buffer = made;
  }
}

/// The click, as 16-bit samples at `rate`.
export function clickSamples(data, rate) {
  samples = { data, rate };
}

export function playClick() {
  if (audio === null || buffer === null || audio.state !== "running") return;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.start();
}
