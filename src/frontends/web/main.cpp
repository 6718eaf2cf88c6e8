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
#include <string>

#include "app/root/app.hpp"
#include "frontends/headless/state_json.hpp"
#include "frontends/shared/click_sound.hpp"
#include "frontends/shared/frame_loop.hpp"
#include "frontends/shared/house_ads.hpp"
#include "frontends/shared/layout_fit.hpp"
#include "frontends/shared/number_field.hpp"
#include "frontends/shared/overlays.hpp"
#include "frontends/shared/screen_mirror.hpp"
#include "frontends/web/browser_files.hpp"
#include "frontends/web/canvas_painter.hpp"
#include "frontends/web/web_platform.hpp"
#include "platform/layout_space.hpp"

// clang-format off
EM_JS(void, page_click_samples, (const std::int16_t* samples, int count, int rate), {
  DravellePage.clickSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(int, page_take_resized, (), { return DravellePage.takeResized() ? 1 : 0; });
// A hidden page, or one that asks for the phone to be turned upright: the app waits.
EM_JS(int, page_hidden, (), { return document.hidden || DravellePage.paused() ? 1 : 0; });
EM_JS(void, page_mirror, (const char* json), { DravellePage.mirror(UTF8ToString(json)); });
EM_JS(void, page_started, (), { DravellePage.started(); });
EM_JS(void, page_drawn, (double ms), { DravellePage.drawn(ms); });
// clang-format on

namespace dravelle::web {
namespace {

constexpr const char* kDataDirectory = "/data";
constexpr const char* kStoragePrefix = "dravelle/";
constexpr std::uint64_t kTicksPerSecond = 1'000'000;  // the frame clock counts microseconds

const char* role_name(frontend::MirrorRole role) {
  switch (role) {
    case frontend::MirrorRole::Title:
      return "title";
    case frontend::MirrorRole::Text:
      return "text";
    case frontend::MirrorRole::Count:
      return "count";
    case frontend::MirrorRole::Note:
      return "note";
    case frontend::MirrorRole::Button:
      return "button";
  }
  return "text";
}

// The mirror as the page's mirror module reads it.
std::string mirror_json(const frontend::ScreenMirror& mirror) {
  StateJson items = StateJson::array();
  for (const frontend::MirrorItem& item : mirror.items) {
    StateJson j{{"role", role_name(item.role)},
                {"text", item.text},
                {"box", {item.left, item.top, item.right, item.bottom}}};
    if (item.role == frontend::MirrorRole::Button) {
      j["tap"] = {item.tap.x, item.tap.y};
      j["band"] = item.band;
    }
    if (!item.sprite.empty()) {
      j["sprite"] = item.sprite;
    } else {
      j["font"] = static_cast<int>(item.font);
    }
    if (item.pressed) j["pressed"] = *item.pressed;
    items.push_back(std::move(j));
  }
  return dump_line(StateJson{{"screen", mirror.screen},
                             {"room", mirror.room},
                             {"covered", mirror.covered},
                             {"bands", mirror.bands},
                             {"items", std::move(items)}});
}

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
    const auto tap = frontend::layout_tap(x, y);
    if (!tap) return;
    loop_->tap(*tap);
    wake();
  }

  // A press and what follows it; a press outside the layout space is none.
  void press(double x, double y, double slop) {
    loop_->cancel_press();
    if (const auto at = frontend::layout_tap(x, y)) loop_->press(*at, slop);
  }
  void move(double x, double y) { loop_->move(Tap{x, y}); }
  void release(double x, double y) {
    loop_->release(Tap{x, y});
    wake();
  }
  void cancel_press() { loop_->cancel_press(); }

  // Something from the page reached the app: its next step runs when due, not after a nap.
  void wake() {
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

 private:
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
    page_drawn(emscripten_get_now() - began);
    // The mirror goes to the page only when what it offers changed: a still screen costs nothing.
    frontend::ScreenMirror mirror = frontend::mirror_screen(app_->runtime(), loop_->screens(),
                                                            overlays_, loop_->overlays(), painter_);
    if (mirror != mirror_) {
      mirror_ = std::move(mirror);
      page_mirror(mirror_json(mirror_).c_str());
    }
    if (!drawn_once_) {
      drawn_once_ = true;
      page_started();
    }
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
  frontend::ScreenMirror mirror_;
  bool started_ = false;
  bool drawn_once_ = false;
  bool paint_requested_ = false;
  bool napping_ = false;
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

// A finger or button down at (x, y) in layout units: a tap if it comes up on the same button
// having moved less than `slop` units.
EMSCRIPTEN_KEEPALIVE void dravelle_press(double x, double y, double slop) {
  if (the_app != nullptr) the_app->press(x, y, slop);
}

EMSCRIPTEN_KEEPALIVE void dravelle_move(double x, double y) {
  if (the_app != nullptr) the_app->move(x, y);
}

EMSCRIPTEN_KEEPALIVE void dravelle_release(double x, double y) {
  if (the_app != nullptr) the_app->release(x, y);
}

// The browser took the pointer over (a zoom, a scroll): the press is no tap.
EMSCRIPTEN_KEEPALIVE void dravelle_cancel_press() {
  if (the_app != nullptr) the_app->cancel_press();
}

// The page changed size: the picture is drawn again at the next step.
EMSCRIPTEN_KEEPALIVE void dravelle_wake() {
  if (the_app != nullptr) the_app->wake();
}

EMSCRIPTEN_KEEPALIVE void dravelle_prompt_answer(int id, int confirmed, const char* field) {
  if (the_app != nullptr) {
    the_app->facilities().prompt_answered(id, confirmed != 0, field);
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

// The word the prompt shows under its field, by the rules every prompt shares: empty for a
// number and for an empty field.
EMSCRIPTEN_KEEPALIVE const char* dravelle_field_refusal(const char* field) {
  return dravelle::frontend::refusal(dravelle::frontend::read_field(field).reading).data();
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
