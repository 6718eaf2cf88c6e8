// The browser app: the canvas painter, the page's services and the page's event pump on the
// shell, the save file in the page's storage, and the calls the page's script makes. The script
// (page/script/) owns the DOM; this file owns the app.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frontends/shared/backup_messages.hpp"
#include "frontends/shared/click_sound.hpp"
#include "frontends/shared/number_field.hpp"
#include "frontends/shared/seeded_random.hpp"
#include "frontends/shell/shell.hpp"
#include "frontends/state_json/state_json.hpp"
#include "frontends/web/browser_files.hpp"
#include "frontends/web/canvas_painter.hpp"
#include "frontends/web/page_contract.hpp"  // written by the build from page_contract.json
#include "frontends/web/page_pump.hpp"
#include "frontends/web/web_platform.hpp"
#include "storage/backup.hpp"

// clang-format off
EM_JS(void, page_click_samples, (const std::int16_t* samples, int count, int rate), {
  DravellePage.clickSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, page_rest_over_samples, (const std::int16_t* samples, int count, int rate), {
  DravellePage.restOverSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), rate);
});
// clang-format on

namespace dravelle::web {
namespace {

constexpr const char* kDataDirectory = "/data";
constexpr const char* kStoragePrefix = "dravelle/";
constexpr std::uint64_t kTicksPerSecond = 1'000'000;  // the frame clock counts microseconds

class WebApp {
 public:
  WebApp() : files_(kDataDirectory, kStoragePrefix) {
    page_.emplace(shell_.overlays().notifications());
    const std::vector<std::string> unreadable = files_.restore();
    shell_.assemble(page_->services(clock_, random_), kDataDirectory, files_, kTicksPerSecond,
                    frontend::Recording::On);
    for (const std::string& name : unreadable) {
      log("saved file " + name + " could not be read from the page's storage");
    }
    shell_.launch();
  }

  PageServices& page() { return *page_; }
  PagePump& pump() { return pump_; }
  // A line of the front end's own, recorded as the app's are.
  void log(const std::string& text) { shell_.platform().log.line(text); }

  // The page's menu: the history's own bytes for a backup; a chosen file looked at, then put in
  // place of the history. `message` is what the user is told.
  std::optional<std::string> backup_text() { return shell_.app().storage().backup_text(); }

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
    if (summary == nullptr || shell_.app().storage().restore(bytes) != WriteResult::Ok) {
      message = kRestoreFailed;
      return false;
    }
    message = frontend::restored_message(*summary);
    return true;
  }

  std::string state() {
    pump_.run_due();
    return app_state_line(shell_.app(), events_json(shell_.recorder()->take_events()), 0,
                          save_json_);
  }

 private:
  static constexpr const char* kRestoreFailed =
      "The backup could not be saved in this browser. Nothing was changed.";
  BrowserFiles files_;
  CanvasPainter painter_;
  BrowserClock clock_;
  frontend::SeededRandom random_;
  std::optional<PageServices> page_;  // made once the shell's banner exists; outlives the app
  frontend::Shell shell_{painter_};
  PagePump pump_{shell_};
  SaveJsonCache save_json_;
};

WebApp* the_app = nullptr;

}  // namespace
}  // namespace dravelle::web

using dravelle::web::the_app;

extern "C" {

EMSCRIPTEN_KEEPALIVE void dravelle_tap(double x, double y) {
  if (the_app != nullptr) the_app->pump().tap(x, y);
}

// A finger or button down at (x, y) in layout units: a tap if it comes up on the same button
// having moved less than `slop` units.
EMSCRIPTEN_KEEPALIVE void dravelle_press(double x, double y, double slop) {
  if (the_app != nullptr) the_app->pump().press(x, y, slop);
}

EMSCRIPTEN_KEEPALIVE void dravelle_move(double x, double y) {
  if (the_app != nullptr) the_app->pump().move(x, y);
}

// The press ends at (x, y); 1 when it tapped one of the app's buttons.
EMSCRIPTEN_KEEPALIVE int dravelle_release(double x, double y) {
  return the_app != nullptr && the_app->pump().release(x, y) ? 1 : 0;
}

// The browser took the pointer over (a zoom, a scroll): the press is no tap.
EMSCRIPTEN_KEEPALIVE void dravelle_cancel_press() {
  if (the_app != nullptr) the_app->pump().cancel_press();
}

// The page changed size: the picture is drawn again at the next step.
EMSCRIPTEN_KEEPALIVE void dravelle_wake() {
  if (the_app != nullptr) the_app->pump().wake();
}

EMSCRIPTEN_KEEPALIVE void dravelle_prompt_answer(int id, int confirmed, const char* field) {
  if (the_app != nullptr) {
    the_app->page().prompt_answered(id, confirmed != 0, field);
    the_app->pump().wake();
  }
}

EMSCRIPTEN_KEEPALIVE void dravelle_share_done(int id, int shared, const char* reason) {
  if (the_app != nullptr) {
    if (the_app->page().share_done(id, shared != 0) && shared == 0) {
      the_app->log(std::string("share: ") + reason);
    }
    the_app->pump().wake();
  }
}

EMSCRIPTEN_KEEPALIVE void dravelle_stored_reminder(double days, const char* title,
                                                   const char* message) {
  if (the_app != nullptr) {
    the_app->page().stored_reminder(dravelle::DateTime{days}, title, message);
  }
}

// The page lets the app go to another page: no step, tap or write from here on.
EMSCRIPTEN_KEEPALIVE void dravelle_stop() {
  if (the_app != nullptr) the_app->pump().stop();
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
  const std::vector<std::int16_t> rest_over = frontend::rest_over_samples(kRate);
  page_rest_over_samples(rest_over.data(), static_cast<int>(rest_over.size()), kRate);
  the_app = new web::WebApp();
  the_app->pump().tick();
  return 0;
}
