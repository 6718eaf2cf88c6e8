#include "frontends/web/page_pump.hpp"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "frontends/shared/layout_fit.hpp"
#include "frontends/state_json/state_json.hpp"

// clang-format off
EM_JS(int, page_take_resized, (), { return DravellePage.takeResized() ? 1 : 0; });
EM_JS(void, page_mirror, (const char* json), { DravellePage.mirror(UTF8ToString(json)); });
EM_JS(void, page_started, (), { DravellePage.started(); });
EM_JS(void, page_drawn, (double ms), { DravellePage.drawn(ms); });
EM_JS(void, page_covered, (int covered), { DravellePage.covered(covered !== 0); });
// clang-format on

namespace dravelle::web {
namespace {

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
    if (!item.counted.empty()) j["counted"] = item.counted;
    items.push_back(std::move(j));
  }
  return dump_line(StateJson{{"screen", mirror.screen},
                             {"room", mirror.room},
                             {"title", mirror.title},
                             {"covered", mirror.covered},
                             {"bands", mirror.bands},
                             {"items", std::move(items)}});
}

}  // namespace

void PagePump::tap(double x, double y) {
  if (stopped_) return;
  const auto tap = frontend::layout_tap(x, y);
  if (!tap) return;
  shell_.loop().tap(*tap);
  wake();
}

void PagePump::press(double x, double y, double slop) {
  if (stopped_) return;
  shell_.loop().cancel_press();
  if (const auto at = frontend::layout_tap(x, y)) shell_.loop().press(*at, slop);
  wake();  // the button is drawn pressed at once
}

void PagePump::move(double x, double y) {
  if (!stopped_) shell_.loop().move(Tap{x, y});
}

bool PagePump::release(double x, double y) {
  if (stopped_) return false;
  const bool tapped = shell_.loop().release(Tap{x, y});
  wake();
  return tapped;
}

void PagePump::cancel_press() {
  shell_.loop().cancel_press();
  wake();
}

namespace {
std::uint64_t now_ticks() {
  return static_cast<std::uint64_t>(std::llround(emscripten_get_now() * 1000.0));
}
}  // namespace

void PagePump::wake() {
  if (stopped_ || !started_) return;
  shell_.loop().wake();
  emscripten_clear_timeout(timer_);
  timer_ = emscripten_set_timeout(&PagePump::on_tick, shell_.loop().wait_ms(now_ticks()), this);
}

// A still screen costs no timer and no animation frame until something can change: the rest's
// countdown wakes once a second. Hidden, frozen or under the card that asks for the phone to be
// turned, the page keeps stepping as its timers let it (a hidden page's once a second, a frozen
// one's not at all): the frames of the time away run at the next timer, and the picture is drawn
// once when the page is in view again.
void PagePump::tick() {
  if (stopped_) return;
  if (!started_) {
    shell_.loop().start(now_ticks());
    started_ = true;
  }
  run_due();
}

void PagePump::run_due() {
  if (stopped_ || !started_) return;
  frontend::FrameLoop& loop = shell_.loop();
  if (page_take_resized() != 0) loop.window_changed();
  if (loop.advance(now_ticks()) && !paint_requested_) {
    paint_requested_ = true;
    emscripten_request_animation_frame(&PagePump::on_paint, this);
  }
  emscripten_clear_timeout(timer_);
  timer_ = emscripten_set_timeout(&PagePump::on_tick, loop.wait_ms(now_ticks()), this);
}

void PagePump::on_tick(void* self) {
  static_cast<PagePump*>(self)->tick();
}

// Draws what the screens and overlays drew last: the latest picture, whatever steps ran since
// the change was seen.
void PagePump::paint() {
  paint_requested_ = false;
  const double began = emscripten_get_now();
  (void)shell_.loop().take_whole();  // the canvas is drawn whole every time
  shell_.paint();
  tell_covered();
  page_drawn(emscripten_get_now() - began);
  // The mirror goes to the page only when what it offers changed: a still screen costs nothing.
  frontend::FrameLoop& loop = shell_.loop();
  frontend::ScreenMirror mirror = frontend::mirror_screen(
      shell_.app().runtime(), loop.screens(), shell_.overlays(), loop.overlays(), shell_.painter());
  if (mirror != mirror_) {
    mirror_ = std::move(mirror);
    page_mirror(mirror_json(mirror_).c_str());
  }
  if (!drawn_once_) {
    drawn_once_ = true;
    page_started();
  }
}

void PagePump::stop() {
  stopped_ = true;
  emscripten_clear_timeout(timer_);
}

// The page hides its own menu while the interstitial covers the app.
void PagePump::tell_covered() {
  const bool covered = shell_.overlays().covers_app();
  if (covered == covered_) return;
  covered_ = covered;
  page_covered(covered ? 1 : 0);
}

EM_BOOL PagePump::on_paint(double, void* self) {
  static_cast<PagePump*>(self)->paint();
  return EM_FALSE;
}

}  // namespace dravelle::web
