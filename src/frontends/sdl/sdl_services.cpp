/*
 * Carries out the app's requests for sound, cues, links, display, system kind and logging through
 * SDL calls. SdlSound makes its samples and picks an audio driver once, at construction, and play
 * then only queues samples on that device. SdlCues builds on the sound and adds signals outside
 * the app when its window is not in front. Failures do not reach the caller: they are logged or
 * passed over.
 */
#include "frontends/sdl/sdl_services.hpp"

#include <SDL.h>

#include <string>
#include <vector>

#include "frontends/shared/click_sound.hpp"

namespace dravelle::sdl {
using frontend::click_samples;

namespace {
constexpr int kSampleRate = 44100;
// More queued than this means the device has stalled; start the click afresh instead of piling up.
constexpr Uint32 kMaxQueuedBytes = kSampleRate / 5 * sizeof(std::int16_t);
}  // namespace

SdlSound::SdlSound(Log& log, const std::vector<std::string>& drivers)
    : click_(click_samples(kSampleRate)), rest_over_(frontend::rest_over_samples(kSampleRate)) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  std::string tried;
  for (const std::string& driver : drivers) {
    tried += (tried.empty() ? "" : ", ") + driver;
    // SDL reads the hint when the audio subsystem starts, so it must be set before the init. For
    // the same reason a driver without a usable device is shut down again before the next is
    // tried.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    // With no callback the device plays what SDL_QueueAudio gives it. Allowing no changes makes
    // SDL convert to the hardware's format, so the samples always fit. It opens paused, hence the
    // call below.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) {
      SDL_PauseAudioDevice(device_, 0);
      return;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  log.line("sound: silent, no sound server or card answered (tried " +
           (tried.empty() ? std::string("none") : tried) + ")");
}

SdlSound::~SdlSound() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlSound::play(std::string_view name) {
  const std::vector<std::int16_t>* samples = name == kClickSound      ? &click_
                                             : name == kRestOverSound ? &rest_over_
                                                                      : nullptr;
  if (device_ == 0 || samples == nullptr) return;
  // The limit is 8820 samples of 2 bytes, 17640 in all. A click is 1543 samples or 3086 bytes, so
  // six unplayed clicks (18516) make the seventh clear the queue.
  if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedBytes) SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples->data(),
                 static_cast<Uint32>(samples->size() * sizeof(std::int16_t)));
}

void SdlCues::give(Cue cue, std::string_view title, std::string_view message) {
  if (cue != Cue::RestOver) return;
  sound_.play(kRestOverSound);
  const Uint32 flags = window_ != nullptr ? SDL_GetWindowFlags(window_) : 0;
  // Focus alone is not enough: a minimised or hidden window does not count. Without a window the
  // flags are 0, so the cue goes on to the outside signals.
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
  // Success means only that the system took the address, not that a page was shown.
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
  // The length is passed because a string_view need not end in a null, and the fixed format keeps
  // a percent sign in the text from being read as a directive.
  SDL_Log("%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace dravelle::sdl
