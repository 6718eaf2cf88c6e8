#include "frontends/desktop/sdl/sdl_services.hpp"

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

#include "frontends/shared/click_sound.hpp"

namespace dravelle::sdl {
using frontend::click_samples;

namespace {
constexpr int kSampleRate = 44100;
// More queued than this means the device has stalled; start the click afresh instead of piling up.
constexpr Uint32 kMaxQueuedBytes = kSampleRate / 5 * sizeof(std::int16_t);
// SDL's audio thread wakes for every buffer even while the device is paused (about 90 times a
// second), so the device is open only while a click plays and for about a second after it.
constexpr Uint32 kCheckMs = 500;
constexpr Uint64 kKeepOpenMs = 1000;

SDL_AudioSpec wanted() {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  return want;
}

// The open device, shared with SDL's timer thread, which closes it; of process lifetime, so that
// a check that runs as the app ends finds it still there.
struct OpenDevice {
  std::mutex mutex;
  SDL_AudioDeviceID id = 0;
  SDL_TimerID timer = 0;
  Uint64 last_play_ms = 0;
};
OpenDevice open_device;

Uint32 close_when_quiet(Uint32 interval, void*) {
  const std::lock_guard<std::mutex> lock(open_device.mutex);
  if (open_device.id == 0) {
    open_device.timer = 0;
    return 0;
  }
  if (SDL_GetQueuedAudioSize(open_device.id) > 0 ||
      SDL_GetTicks64() - open_device.last_play_ms < kKeepOpenMs) {
    return interval;
  }
  SDL_CloseAudioDevice(open_device.id);
  open_device.id = 0;
  open_device.timer = 0;
  return 0;
}

}  // namespace

SdlSound::SdlSound(Log& log, const std::vector<std::string>& drivers)
    : click_(click_samples(kSampleRate)), rest_over_(frontend::rest_over_samples(kSampleRate)) {
  const SDL_AudioSpec want = wanted();
  std::string tried;
  for (const std::string& driver : drivers) {
    tried += (tried.empty() ? "" : ", ") + driver;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    // The output is kept for a first click; closing it here would make the first frame wait
    // for the audio thread.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device != 0) {
      available_ = true;
      SDL_PauseAudioDevice(device, 0);
      const std::lock_guard<std::mutex> lock(open_device.mutex);
      open_device.id = device;
      open_device.last_play_ms = SDL_GetTicks64();
      open_device.timer = SDL_AddTimer(kCheckMs, &close_when_quiet, nullptr);
      return;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  log.line("sound: silent, no sound server or card answered (tried " +
           (tried.empty() ? std::string("none") : tried) + ")");
}

SdlSound::~SdlSound() {
  const std::lock_guard<std::mutex> lock(open_device.mutex);
  if (open_device.timer != 0) SDL_RemoveTimer(open_device.timer);
  open_device.timer = 0;
  if (open_device.id != 0) SDL_CloseAudioDevice(open_device.id);
  open_device.id = 0;
}

void SdlSound::play(std::string_view name) {
  const std::vector<std::int16_t>* samples = name == kClickSound      ? &click_
                                             : name == kRestOverSound ? &rest_over_
                                                                      : nullptr;
  if (!available_ || samples == nullptr) return;
  const std::lock_guard<std::mutex> lock(open_device.mutex);
  if (open_device.id == 0) {
    const SDL_AudioSpec want = wanted();
    open_device.id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (open_device.id == 0) return;
    SDL_PauseAudioDevice(open_device.id, 0);
  }
  const SDL_AudioDeviceID device = open_device.id;
  if (SDL_GetQueuedAudioSize(device) > kMaxQueuedBytes) SDL_ClearQueuedAudio(device);
  SDL_QueueAudio(device, samples->data(),
                 static_cast<Uint32>(samples->size() * sizeof(std::int16_t)));
  open_device.last_play_ms = SDL_GetTicks64();
  if (open_device.timer == 0) {
    open_device.timer = SDL_AddTimer(kCheckMs, &close_when_quiet, nullptr);
  }
}

void SdlCues::give(Cue cue, std::string_view title, std::string_view message) {
  if (cue != Cue::RestOver) return;
  sound_.play(kRestOverSound);
  const Uint32 flags = window_ != nullptr ? SDL_GetWindowFlags(window_) : 0;
  const bool in_front = (flags & SDL_WINDOW_INPUT_FOCUS) != 0 &&
                        (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
  if (in_front) return;
  if (window_ != nullptr) (void)SDL_FlashWindow(window_, SDL_FLASH_UNTIL_FOCUSED);
  if (send_ != nullptr) (void)send_(title, message);
  // The banner waits in the window too, for a user who comes back to it.
  notices_.schedule(clock_.now(), title, message, "rest_over");
}

void SdlLinks::open(LinkRole role) {
  const std::string address(link_address(role));
  if (SDL_OpenURL(address.c_str()) != 0) {
    log_.line("link " + std::string(link_role_name(role)) + " did not open: " + SDL_GetError());
  }
}

void SdlDisplay::keep_awake() {
  SDL_DisableScreenSaver();
}

SystemKind SdlSystem::kind() const {
  return std::string_view(SDL_GetPlatform()) == "iOS" ? SystemKind::Ios : SystemKind::Other;
}

void SdlLog::line(std::string_view text) {
  SDL_Log("%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace dravelle::sdl
