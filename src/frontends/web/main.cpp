// The browser app: one canvas showing the layout space, the runtime stepped 30 times a second of
// wall-clock time on the page's timers and drawn on an animation frame only when it changed, taps
// from the page's pointer events, the save file in the page's storage. The page's script
// (page/dravelle-page.js) owns the DOM; this file owns the app.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/root/app.hpp"
#include "frontends/headless/state_json.hpp"
#include "frontends/shared/backup_messages.hpp"
#include "frontends/shared/click_sound.hpp"
#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/house_ads.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/overlays.hpp"
#include "frontends/web/browser_files.hpp"
#include "frontends/web/canvas_painter.hpp"
#include "frontends/web/web_platform.hpp"
#include "platform/layout_space.hpp"
#include "storage/backup.hpp"

// clang-format off
EM_JS(void, page_click_samples, (const std::int16_t* samples, int count, int rate), {
  DravellePage.clickSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(int, page_take_resized, (), { return DravellePage.takeResized() ? 1 : 0; });
EM_JS(int, page_hidden, (), { return document.hidden ? 1 : 0; });
EM_JS(void, page_started, (), { DravellePage.started(); });
EM_JS(void, page_drawn, (double ms), { DravellePage.drawn(ms); });
EM_JS(void, page_covered, (int covered), { DravellePage.covered(covered !== 0); });
// clang-format on

namespace dravelle::web {
namespace {

constexpr const char* kDataDirectory = "/data";
constexpr const char* kStoragePrefix = "dravelle/";
constexpr std::uint64_t kTicksPerSecond = 1'000'000;  // the frame clock counts microseconds

class WebApp {
 public:
  WebApp()
      : files_(kDataDirectory, kStoragePrefix),
        house_ads_(make_house_ads()),
        overlays_(painter_, &ads_, log_proxy_),
        facilities_(overlays_.notifications()),
        ads_(*house_ads_, facilities_.recorder()) {
    log_proxy_.target = &facilities_;
    for (const std::string& name : files_.restore()) {
      facilities_.line("saved file " + name + " could not be read from the page's storage");
    }
    app_ = std::make_unique<App>(
        Platform{facilities_, facilities_, facilities_, facilities_, clock_, facilities_,
                 facilities_, facilities_, facilities_, facilities_, ads_},
        kDataDirectory, files_);
    app_->launch();
    loop_ = std::make_unique<frontend::FrameLoop>(app_->runtime(), overlays_, facilities_, clock_,
                                                  kTicksPerSecond);
  }

  WebFacilities& facilities() { return facilities_; }

  void tap(double x, double y) {
    if (stopped_) return;
    const auto tap = frontend::layout_tap(x, y);
    if (!tap) return;
    loop_->tap(*tap);
    wake();
  }

  // Something from the page reached the app: its next step runs when due, not after a nap.
  void wake() {
    if (stopped_) return;
    changed_at_ms_ = emscripten_get_now();
    if (!napping_) return;
    napping_ = false;
    emscripten_clear_timeout(timer_);
    const auto now = static_cast<std::uint64_t>(std::llround(emscripten_get_now() * 1000.0));
    timer_ = emscripten_set_timeout(&WebApp::on_tick, loop_->wait_ms(now), this);
  }

  std::string state() {
    return app_state_line(*app_, events_json(facilities_.take_events()), 0, save_json_);
  }

  // Steps the frames due by now and asks for an animation frame when the picture changed; then
  // sleeps until the next frame is due. A still screen thus costs one short timer a step and no
  // animation frames. A hidden page does not step, as it would get no animation frames either:
  // back in view it catches up a few steps at most.
  void tick() {
    if (stopped_) return;
    const double now_ms = emscripten_get_now();
    const auto now = static_cast<std::uint64_t>(std::llround(now_ms * 1000.0));
    if (!started_) {
      loop_->start(now);
      started_ = true;
    }
    int wait = kHiddenPollMs;
    napping_ = false;
    if (page_hidden() == 0) {
      if (page_take_resized() != 0) loop_->window_changed();
      if (loop_->advance(now)) {
        changed_at_ms_ = now_ms;
        if (!paint_requested_) {
          paint_requested_ = true;
          emscripten_request_animation_frame(&WebApp::on_paint, this);
        }
      }
      wait = loop_->wait_ms(now);
      // A screen that has not changed for a while wakes for every third step, and after a
      // longer while twice a second, and runs the steps due: the same steps, fewer wake-ups.
      // Taps and answers end the nap at once.
      const double quiet_ms = now_ms - changed_at_ms_;
      const int nap = quiet_ms >= kLongQuietMs ? kLongNapFrames
                      : quiet_ms >= kQuietMs   ? kNapFrames
                                               : 0;
      if (nap > 0) {
        wait += nap * 1000 / kFramesPerSecond;
        loop_->sleep_through(nap);
        napping_ = true;
      }
    }
    timer_ = emscripten_set_timeout(&WebApp::on_tick, wait, this);
  }

  static void on_tick(void* self) { static_cast<WebApp*>(self)->tick(); }

  // The page's menu: the history's own bytes for a backup; a chosen file looked at, then put in
  // place of the history. `message` is what the user is told.
  std::optional<std::string> backup_text() { return app_->storage().backup_text(); }

  bool inspect_backup(std::string_view bytes, std::string& message) {
    const auto verdict = dravelle::inspect_backup(bytes);
    if (const auto* why = std::get_if<BackupRefusal>(&verdict)) {
      message = frontend::refusal_message(*why);
      return false;
    }
    message = frontend::restore_question(std::get<BackupSummary>(verdict));
    return true;
  }

  bool restore_backup(std::string_view bytes, std::string& message) {
    const auto verdict = dravelle::inspect_backup(bytes);
    const auto* summary = std::get_if<BackupSummary>(&verdict);
    if (summary == nullptr || app_->storage().restore(bytes) != WriteResult::Ok) {
      message = kRestoreFailed;
      return false;
    }
    message = frontend::restored_message(*summary);
    return true;
  }

  // Another page takes the app over: from now on this one runs no step, so it takes no tap and
  // writes nothing.
  void stop() {
    stopped_ = true;
    emscripten_clear_timeout(timer_);
  }

 private:
  static constexpr const char* kRestoreFailed =
      "The backup could not be saved in this browser. Nothing was changed.";
  static constexpr int kHiddenPollMs = 250;
  // A second and a half without a change: a screen that counts seconds never naps.
  static constexpr double kQuietMs = 1500;
  static constexpr int kNapFrames = 2;  // steps slept through, run at the next wake-up
  static constexpr double kLongQuietMs = 3000;
  static constexpr int kLongNapFrames = 14;  // after three seconds, a wake-up twice a second

  // Draws what the screens and overlays drew last: the latest picture, whatever steps ran since
  // the change was seen.
  void paint() {
    paint_requested_ = false;
    const double began = emscripten_get_now();
    (void)loop_->take_whole();  // the canvas is drawn whole every time
    painter_.begin();
    if (!overlays_.covers_app()) painter_.draw(loop_->screens());
    painter_.draw(loop_->overlays());
    tell_covered();
    page_drawn(emscripten_get_now() - began);
    if (!drawn_once_) {
      drawn_once_ = true;
      page_started();
    }
  }

  // The page hides its own menu while the interstitial covers the app.
  void tell_covered() {
    const bool covered = overlays_.covers_app();
    if (covered == covered_) return;
    covered_ = covered;
    page_covered(covered ? 1 : 0);
  }

  static EM_BOOL on_paint(double, void* self) {
    static_cast<WebApp*>(self)->paint();
    return EM_FALSE;
  }

  // The overlays log through the facilities, which exist only after them.
  struct LogProxy final : Log {
    Log* target = nullptr;
    void line(std::string_view text) override {
      if (target != nullptr) target->line(text);
    }
  };

  BrowserFiles files_;
  CanvasPainter painter_;
  BrowserClock clock_;
  LogProxy log_proxy_;
  std::unique_ptr<DrawnAds> house_ads_;
  frontend::Overlays overlays_;  // holds the address of ads_, which it first uses in a frame
  WebFacilities facilities_;
  RecordedAds ads_;
  std::unique_ptr<App> app_;
  std::unique_ptr<frontend::FrameLoop> loop_;
  bool started_ = false;
  bool drawn_once_ = false;
  bool paint_requested_ = false;
  bool napping_ = false;
  bool stopped_ = false;
  bool covered_ = false;
  SaveJsonCache save_json_;
  double changed_at_ms_ = 0;  // when the picture last changed or the page last woke the app
  long timer_ = 0;
};

WebApp* the_app = nullptr;

}  // namespace
}  // namespace dravelle::web

using dravelle::web::the_app;

extern "C" {

EMSCRIPTEN_KEEPALIVE void dravelle_tap(double x, double y) {
  if (the_app != nullptr) the_app->tap(x, y);
}

// The page changed size: the picture is drawn again at the next step.
EMSCRIPTEN_KEEPALIVE void dravelle_wake() {
  if (the_app != nullptr) the_app->wake();
}

EMSCRIPTEN_KEEPALIVE void dravelle_prompt_answer(int id, int confirmed, const char* digits) {
  if (the_app != nullptr) {
    the_app->facilities().prompt_answered(id, confirmed != 0, digits);
    the_app->wake();
  }
}

EMSCRIPTEN_KEEPALIVE void dravelle_share_done(int id, int shared, const char* reason) {
  if (the_app != nullptr) {
    the_app->facilities().share_done(id, shared != 0, reason);
    the_app->wake();
  }
}

EMSCRIPTEN_KEEPALIVE void dravelle_stored_reminder(double days, const char* title,
                                                   const char* message) {
  if (the_app != nullptr) {
    the_app->facilities().stored_reminder(dravelle::DateTime{days}, title, message);
  }
}

// The page lets the app go to another page: no step, tap or write from here on.
EMSCRIPTEN_KEEPALIVE void dravelle_stop() {
  if (the_app != nullptr) the_app->stop();
}

// The save file's bytes for a backup, valid until the next call; null when there is none.
EMSCRIPTEN_KEEPALIVE const char* dravelle_backup_text(int* size) {
  static std::optional<std::string> text;
  text = the_app != nullptr ? the_app->backup_text() : std::nullopt;
  *size = text ? static_cast<int>(text->size()) : -1;
  return text ? text->data() : nullptr;
}

namespace {
std::string backup_message;  // what the last look at a backup or restore tells the user
}  // namespace

// 1 when the file can replace the history (the message asks whether it should), 0 when refused.
EMSCRIPTEN_KEEPALIVE int dravelle_backup_inspect(const char* data, int size) {
  if (the_app == nullptr) return 0;
  return the_app->inspect_backup({data, static_cast<std::size_t>(size)}, backup_message) ? 1 : 0;
}

// 1 when the file replaced the history, 0 when nothing changed.
EMSCRIPTEN_KEEPALIVE int dravelle_backup_restore(const char* data, int size) {
  if (the_app == nullptr) return 0;
  return the_app->restore_backup({data, static_cast<std::size_t>(size)}, backup_message) ? 1 : 0;
}

// The text stays valid until the next look at a backup or restore.
EMSCRIPTEN_KEEPALIVE const char* dravelle_backup_message() {
  return backup_message.c_str();
}

// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* dravelle_state() {
  static std::string text;
  text = the_app != nullptr ? the_app->state() : std::string("null");
  return text.c_str();
}

}  // extern "C"

int main() {
  using namespace dravelle;
  // Made once at 48 kHz; Web Audio resamples it to the device's rate.
  constexpr int kRate = 48000;
  const std::vector<std::int16_t> click = frontend::click_samples(kRate);
  page_click_samples(click.data(), static_cast<int>(click.size()), kRate);
  the_app = new web::WebApp();
  the_app->tick();
  return 0;
}
