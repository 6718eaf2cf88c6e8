// What the desktop front end shows over the screens: the number prompt with its keypad, the
// message box, the notification banner and the house adverts. Everything here works in layout
// units and draws into a DrawList, so it runs and is tested without a display.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/shared/ad_overlay.hpp"
#include "frontends/shared/text_layout.hpp"
#include "platform/draw_list.hpp"
#include "platform/platform.hpp"
#include "platform/runtime.hpp"

namespace dravelle::frontend {

/// A key from the keyboard, as far as the prompt cares.
enum class PromptKey { Digit, Text, Backspace, Confirm, Cancel };

/// One key press; `digit` holds 0 to 9 for PromptKey::Digit, `text` what was typed or pasted
/// for PromptKey::Text.
struct PromptInput {
  // Implicit, so that a key reads as {PromptKey::Confirm} in a table of keys.
  PromptInput(PromptKey k, int d = 0, std::string t = {}) : key(k), digit(d), text(std::move(t)) {}
  PromptKey key;
  int digit;
  std::string text;
};

/// A number prompt as the user edits it. The field holds whatever was typed or pasted, as typed;
/// the shared number-field rules decide whether OK answers it.
class NumberPrompt {
 public:
  /// The field holds no more characters than this; what goes past it is dropped, and a field
  /// this long is refused anyway.
  static constexpr std::size_t kMaxCharacters = 16;

  /// Opens with `default_number` in the field; the first digit typed replaces it.
  NumberPrompt(int id, std::string text, int default_number);

  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] const std::string& text() const { return text_; }
  /// The field, as shown.
  [[nodiscard]] const std::string& field() const { return field_; }
  /// Only a field that reads as a number can be confirmed.
  [[nodiscard]] bool can_confirm() const;
  /// The field's number; one too large for an int reads as the largest int.
  [[nodiscard]] int number() const;
  /// The short word shown under a field that cannot be confirmed; empty when there is none.
  [[nodiscard]] std::string_view refusal() const;

  /// Types a digit (0 to 9).
  void type_digit(int digit);
  /// Types or pastes `text` (UTF-8) at the end of the field.
  void type_text(std::string_view text);
  /// Deletes the last character.
  void backspace();

 private:
  int id_;
  std::string text_;
  std::string field_;
  bool fresh_ = true;  // still showing the default untouched
};

/// The platform's dialogs as overlays: prompts one at a time in the order they were asked, each
/// answered in a later frame; messages shown until tapped, without stopping the frame loop.
class OverlayDialogs final : public Dialogs {
 public:
  explicit OverlayDialogs(const TextMetrics& metrics) : metrics_(metrics) {}

  int prompt_number(std::string_view text, int default_number) override;
  void message_box(std::string_view text) override;
  std::vector<DialogAnswer> take_answers() override;

  /// The prompt on screen, if any.
  [[nodiscard]] const NumberPrompt* prompt() const;
  /// The message on screen, if any.
  [[nodiscard]] const std::string* message() const;

  /// A key from the keyboard; false when no prompt is open to take it.
  bool key(const PromptInput& input);
  /// A tap; true when a dialog was on screen and took it, so the app must not see it.
  bool tap(Tap tap);
  /// The part of the dialog on screen under `tap` (a key, a button, or elsewhere on it), each
  /// its own number; nothing when no dialog is on screen.
  [[nodiscard]] std::optional<int> part_at(Tap tap) const;
  /// Draws the message and the prompt, the prompt on top.
  void draw(DrawList& draw) const;

 private:
  void confirm();
  void cancel();

  const TextMetrics& metrics_;
  std::deque<NumberPrompt> prompts_;
  std::deque<std::string> messages_;
  std::vector<DialogAnswer> answers_;
  int next_id_ = 1;
};

/// Local notifications for the running app: each is shown as a banner at the top and written to
/// the log when its time comes. A phone build hands them to the system's scheduler instead.
class InAppNotifications final : public Notifications {
 public:
  /// How long a banner stays unless tapped away.
  static constexpr int kBannerFrames = 5 * kFramesPerSecond;  // five seconds

  void schedule(DateTime at, std::string_view title, std::string_view message,
                std::string_view data) override;

  /// Once a frame: moves the notifications that are due to the banner, writing each to `log`,
  /// and counts the banner down; `frames` frames at once when the app catches up.
  void frame(DateTime now, Log& log, std::uint64_t frames = 1);
  /// Frames from now in which the banner stays as it is and no notification falls due.
  [[nodiscard]] std::uint64_t still_frames() const;
  /// A tap; true when it hit the banner, which it then closes.
  bool tap(Tap tap);
  /// Whether a tap at `tap` would hit the banner.
  [[nodiscard]] bool holds(Tap tap) const;
  void draw(DrawList& draw) const;
  /// Notifications still waiting for their time.
  [[nodiscard]] std::size_t pending() const { return pending_.size(); }
  /// Whether a banner is on screen.
  [[nodiscard]] bool showing() const { return !shown_.empty(); }

 private:
  struct Note {
    DateTime at;
    std::string title;
    std::string message;
  };
  std::vector<Note> pending_;
  std::deque<Note> shown_;
  int frames_left_ = 0;
};

/// Everything the front end puts over the screens, and which of them a tap goes to.
class Overlays {
 public:
  /// `ads` may be null when the build has no advertising client to draw.
  Overlays(const TextMetrics& metrics, AdOverlay* ads) : dialogs_(metrics), ads_(ads) {}

  [[nodiscard]] OverlayDialogs& dialogs() { return dialogs_; }
  [[nodiscard]] InAppNotifications& notifications() { return notifications_; }

  /// Once a frame, before the runtime steps; what the overlays log goes to `log`. `frames`
  /// frames at once when the app catches up on a time it could not run.
  void frame(DateTime now, Log& log, std::uint64_t frames = 1);
  /// Frames from now in which no overlay changes by itself.
  [[nodiscard]] std::uint64_t still_frames() const { return notifications_.still_frames(); }
  /// A tap in layout units; true when an overlay took it, false when it belongs to the app.
  bool tap(Tap tap);
  /// Which part of an overlay a tap at `tap` would land on, each part its own number; nothing
  /// when the tap would belong to the app.
  [[nodiscard]] std::optional<int> part_at(Tap tap) const;
  /// A key for the prompt; false when nothing took it.
  bool key(const PromptInput& input) { return dialogs_.key(input); }
  /// Draws the overlays over the app's frame, in their stacking order.
  void draw(DrawList& draw) const;
  /// Whether an overlay hides the whole app (the interstitial does): the app's frame under it
  /// need not be drawn.
  [[nodiscard]] bool covers_app() const { return ads_ != nullptr && ads_->interstitial_visible(); }

 private:
  OverlayDialogs dialogs_;
  InAppNotifications notifications_;
  AdOverlay* ads_;
};

}  // namespace dravelle::frontend
