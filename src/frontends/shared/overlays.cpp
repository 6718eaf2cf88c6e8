/*
 * Runs and draws what lies over the app's screens: number prompts, message boxes, notification
 * banners and adverts. Overlays draws them from back to front and offers a tap in the opposite
 * order, so that it goes to what is seen on top. Prompts and messages wait in queues of which only
 * the front one is shown, and a prompt that is confirmed or cancelled leaves an answer under its
 * id until take_answers() collects it. frame() moves banners and adverts on in time. part_at()
 * must follow the same order as tap(), because the frame loop compares parts to decide whether a
 * press is a tap.
 */
#include "frontends/shared/overlays.hpp"

#include <algorithm>
#include <array>

#include "frontends/shared/number_field.hpp"

#include "frontends/shared/text_layout.hpp"

namespace dravelle::frontend {
namespace {

// A picture's area in layout units, centred on (x, y).
struct Box {
  double x;
  double y;
  double w;
  double h;
  // The left and top edges belong to the box, the right and bottom ones do not, so boxes that
  // touch never share a tap: kOk holds x from 330 up to but not including 530.
  [[nodiscard]] bool holds(Tap tap) const {
    return tap.x >= x - w / 2 && tap.x < x + w / 2 && tap.y >= y - h / 2 && tap.y < y + h / 2;
  }
};

// The prompt: a panel over a shade, its text, the field, a keypad of ten digits and a delete
// key, Cancel and OK. Sizes match the pictures in assets/sprites.
constexpr Box kPanel{320, 500, 560, 600};
constexpr double kPromptTextTop = 224;
constexpr double kTextWidth = 520;
constexpr Box kField{320, 358, 320, 64};
constexpr double kRefusalTop = 394;  // between the field and the keypad
constexpr std::array<double, 3> kKeyColumns{200, 320, 440};
constexpr std::array<double, 4> kKeyRows{462, 532, 602, 672};
// With columns 120 apart and rows 70 apart, keys of this size leave gaps of 10. They must not
// overlap: OverlayDialogs::tap() does not stop at the first key hit, so one tap would type twice.
constexpr double kKeyW = 110;
constexpr double kKeyH = 60;
constexpr Box kCancel{210, 750, 200, 64};
constexpr Box kOk{430, 750, 200, 64};
constexpr int kDeleteKey = -1;

struct Key {
  Box box;
  int digit;  // kDeleteKey for delete
  const char* label;
};

constexpr std::array<Key, 11> keys() {
  std::array<Key, 11> out{};
  constexpr std::array<const char*, 10> kDigits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int d = 1; d <= 9; ++d) {
    const auto i = static_cast<std::size_t>(d - 1);
    // Digits fill the rows from the top left: 5 has i = 4, so column 1 (x 320) and row 1 (y 532).
    out[i] = Key{Box{kKeyColumns[i % 3], kKeyRows[i / 3], kKeyW, kKeyH}, d,
                 kDigits[static_cast<std::size_t>(d)]};
  }
  out[9] = Key{Box{kKeyColumns[0], kKeyRows[3], kKeyW, kKeyH}, kDeleteKey, "Del"};
  out[10] = Key{Box{kKeyColumns[1], kKeyRows[3], kKeyW, kKeyH}, 0, kDigits[0]};
  return out;
}
constexpr std::array<Key, 11> kKeys = keys();

// The message box: a card with its text and an OK button; a tap anywhere closes it.
constexpr Box kMessageCard{320, 500, 560, 240};
constexpr double kMessageTextTop = 408;
constexpr Box kMessageOk{320, 574, 200, 64};

// The notification banner sits in the strip above the screen content.
constexpr Box kNoteBanner{320, 50, 600, 84};
constexpr double kNoteTitleTop = 12;
constexpr double kNoteMessageTop = 54;

// House adverts.
constexpr Box kAdBanner{320, 950, 640, 100};
constexpr Box kInterstitial{320, 500, 640, 1000};
constexpr Box kInterstitialClose{588, 56, 88, 88};  // larger than the picture, for fingers

void sprite(DrawList& draw, std::string_view name, const Box& box, int frame = 0) {
  draw.sprite(name, frame, box.x, box.y);
}

// A line of text centred on the box, vertically too.
void centred_text(DrawList& draw, const TextMetrics& metrics, std::string_view text, Font font,
                  const Box& box, Color color = Color::Black) {
  // The text is placed by the top of its line, hence half a line up from the box's centre.
  draw.text(text, font, box.x, box.y - metrics.line_height(font) / 2, Align::Center, color);
}

}  // namespace

NumberPrompt::NumberPrompt(int id, std::string text, int default_number)
    : id_(id), text_(std::move(text)) {
  // A negative default leaves the field empty.
  if (default_number >= 0) field_ = std::to_string(default_number);
}

namespace {

// Characters of UTF-8 text, counted by their lead bytes.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Continuation bytes have the top bits 10 and are skipped, so a two-byte "é" counts as one
    // character.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

// The field is read afresh here, in number() and in refusal(), so the OK button, the answer and
// the word under the field cannot disagree.
bool NumberPrompt::can_confirm() const {
  return read_field(field_).reading == FieldReading::Number;
}

int NumberPrompt::number() const {
  return read_field(field_).number;
}

std::string_view NumberPrompt::refusal() const {
  return frontend::refusal(read_field(field_).reading);
}

void NumberPrompt::type_digit(int digit) {
  if (digit < 0 || digit > 9) return;
  // A digit on a lone zero replaces it, as on a calculator.
  if (field_ == "0") field_.clear();
  type_text(std::string(1, static_cast<char>('0' + digit)));
}

void NumberPrompt::type_text(std::string_view text) {
  // While fresh_ is set, typing replaces the offered number instead of adding to it: 5 typed over
  // 12 gives 5, not 125.
  if (fresh_) field_.clear();
  fresh_ = false;
  std::size_t count = characters(field_);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // The limit is tested only at a lead byte, so a character is taken whole or not at all and the
    // field is never cut inside one.
    if (lead && count++ >= kMaxCharacters) break;
    field_ += text[i];
  }
}

void NumberPrompt::backspace() {
  // Deleting keeps the offered number and edits it, so what is typed next is added to the rest.
  fresh_ = false;
  while (!field_.empty()) {
    // Bytes go from the end until a lead byte has gone, which removes one whole character.
    const bool lead = (static_cast<unsigned char>(field_.back()) & 0xC0) != 0x80;
    field_.pop_back();
    if (lead) break;
  }
}

int OverlayDialogs::prompt_number(std::string_view text, int default_number) {
  // Ids count up, so an answer can be matched to its prompt however many are waiting.
  const int id = next_id_++;
  prompts_.emplace_back(id, std::string(text), default_number);
  return id;
}

void OverlayDialogs::message_box(std::string_view text) {
  messages_.emplace_back(text);
}

std::vector<DialogAnswer> OverlayDialogs::take_answers() {
  std::vector<DialogAnswer> out;
  // The swap empties the queue as it hands it over, so each answer is given out once.
  out.swap(answers_);
  return out;
}

const NumberPrompt* OverlayDialogs::prompt() const {
  return prompts_.empty() ? nullptr : &prompts_.front();
}

const std::string* OverlayDialogs::message() const {
  return messages_.empty() ? nullptr : &messages_.front();
}

// Needs an open prompt, which key() and tap() check first. A field that does not read as a number
// leaves the prompt open. The answer is built before pop_front(), since `prompt` refers to the
// element that it destroys.
void OverlayDialogs::confirm() {
  NumberPrompt& prompt = prompts_.front();
  if (!prompt.can_confirm()) return;
  answers_.push_back(DialogAnswer{prompt.id(), true, prompt.number()});
  prompts_.pop_front();
}

void OverlayDialogs::cancel() {
  // Cancelling answers too, with false, so the asker learns that its prompt has closed.
  answers_.push_back(DialogAnswer{prompts_.front().id(), false, 0});
  prompts_.pop_front();
}

bool OverlayDialogs::key(const PromptInput& input) {
  if (prompts_.empty()) return false;
  switch (input.key) {
    case PromptKey::Digit:
      prompts_.front().type_digit(input.digit);
      break;
    case PromptKey::Text:
      prompts_.front().type_text(input.text);
      break;
    case PromptKey::Backspace:
      prompts_.front().backspace();
      break;
    case PromptKey::Confirm:
      confirm();
      break;
    case PromptKey::Cancel:
      cancel();
      break;
  }
  // An open prompt takes the key even when it changes nothing, such as Confirm on an empty field.
  return true;
}

bool OverlayDialogs::tap(Tap tap) {
  if (!prompts_.empty()) {
    // The prompt is modal: a tap beside its keys does nothing, and nothing behind it sees it.
    for (const Key& key : kKeys) {
      if (!key.box.holds(tap)) continue;
      if (key.digit == kDeleteKey) {
        prompts_.front().backspace();
      } else {
        prompts_.front().type_digit(key.digit);
      }
    }
    if (kOk.holds(tap)) {
      confirm();
    } else if (kCancel.holds(tap)) {
      cancel();
    }
    return true;
  }
  if (!messages_.empty()) {
    // Only the front message closes; the next one, if any, then shows.
    messages_.pop_front();
    return true;
  }
  return false;
}

// With a prompt open, 0 to 10 are the keys in the order of kKeys, 11 is OK, 12 Cancel and 13
// everywhere else. The rest of the screen needs a number as well: without one the frame loop would
// look for the app's buttons behind the prompt.
std::optional<int> OverlayDialogs::part_at(Tap tap) const {
  if (!prompts_.empty()) {
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      if (kKeys[i].box.holds(tap)) return static_cast<int>(i);
    }
    if (kOk.holds(tap)) return static_cast<int>(kKeys.size());
    if (kCancel.holds(tap)) return static_cast<int>(kKeys.size()) + 1;
    return static_cast<int>(kKeys.size()) + 2;
  }
  // One number for the whole screen, as a tap anywhere closes the message, so a press may drift
  // and still count.
  if (!messages_.empty()) return 0;
  return std::nullopt;
}

void OverlayDialogs::draw(DrawList& draw) const {
  // Binds the font first and returns the function that measures a line in it, as wrap_words()
  // needs to find its breaks.
  const auto measure = [this](Font font) {
    return [this, font](std::string_view line) { return metrics_.width(font, line); };
  };
  // Messages come before the prompt, so that an open prompt covers them, just as it is first to
  // take taps.
  if (!messages_.empty()) {
    sprite(draw, "ui_message", kMessageCard);
    draw.text(wrap_words(messages_.front(), kTextWidth, measure(Font::Body)), Font::Body, 320,
              kMessageTextTop);
    sprite(draw, "ui_ok", kMessageOk);
  }
  if (prompts_.empty()) return;
  const NumberPrompt& prompt = prompts_.front();
  // The shade shares the interstitial's centre, (320, 500), and goes over everything drawn so far
  // but under the panel.
  draw.sprite("ui_shade", 0, kInterstitial.x, kInterstitial.y);
  sprite(draw, "ui_panel", kPanel);
  draw.text(wrap_words(prompt.text(), kTextWidth, measure(Font::Body)), Font::Body, 320,
            kPromptTextTop);
  sprite(draw, "ui_field", kField);
  if (!prompt.field().empty()) {
    centred_text(draw, metrics_, prompt.field(), Font::Heading, kField);
  }
  if (const std::string_view word = prompt.refusal(); !word.empty()) {
    draw.text(word, Font::Body, 320, kRefusalTop);
  }
  for (const Key& key : kKeys) {
    sprite(draw, "ui_key", key.box);
    centred_text(draw, metrics_, key.label, Font::Heading, key.box);
  }
  sprite(draw, "ui_cancel", kCancel);
  sprite(draw, prompt.can_confirm() ? "ui_ok" : "ui_ok_off", kOk);
}

void InAppNotifications::schedule(DateTime at, std::string_view title, std::string_view message,
                                  std::string_view /*data*/) {
  pending_.push_back(Note{at, std::string(title), std::string(message)});
}

void InAppNotifications::frame(DateTime now, Log& log, std::uint64_t frames) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Reminders that are due move to the queue of banners in the order they were scheduled, not by
    // their times.
    if (it->at.days <= now.days) {
      log.line("notification: " + it->title + ": " + it->message);
      shown_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Each banner stays kBannerFrames frames; a catch-up may see several come and go.
  while (frames > 0 && !shown_.empty()) {
    if (frames_left_ == 0) frames_left_ = kBannerFrames;
    // Each turn spends what the front banner has left or what remains of the catch-up, whichever
    // is less. With 5 left and 8 frames to run, the banner uses 5 and goes, and the other 3 count
    // for the next one.
    const std::uint64_t run =
        std::min<std::uint64_t>(frames, static_cast<std::uint64_t>(frames_left_));
    frames_left_ -= static_cast<int>(run);
    frames -= run;
    if (frames_left_ == 0) shown_.pop_front();
  }
}

std::uint64_t InAppNotifications::still_frames() const {
  // A reminder falls due at a time of day: looking once a second is soon enough.
  std::uint64_t still = pending_.empty() ? ~std::uint64_t{0} : kFramesPerSecond - 1;
  if (!shown_.empty()) {
    // The banner goes in the last of its frames, so those before it are still: with 5 left, 4 are.
    // A count of 0 means a waiting banner has not started, which the very next frame must do.
    still = std::min<std::uint64_t>(still, frames_left_ > 0 ? frames_left_ - 1 : 0);
  }
  return still;
}

bool InAppNotifications::holds(Tap tap) const {
  return !shown_.empty() && kNoteBanner.holds(tap);
}

bool InAppNotifications::tap(Tap tap) {
  if (!holds(tap)) return false;
  shown_.pop_front();
  // Without this the next banner would get only what was left of this one's time.
  frames_left_ = 0;
  return true;
}

void InAppNotifications::draw(DrawList& draw) const {
  if (shown_.empty()) return;
  const Note& note = shown_.front();
  sprite(draw, "ui_note", kNoteBanner);
  draw.text(note.title, Font::Heading, 320, kNoteTitleTop, Align::Center, Color::White);
  draw.text(note.message, Font::Body, 320, kNoteMessageTop, Align::Center, Color::White);
}

void Overlays::frame(DateTime now, Log& log, std::uint64_t frames) {
  if (ads_ != nullptr) ads_->tick();  // the same in every frame: once stands for many
  notifications_.frame(now, log, frames);
}

bool Overlays::tap(Tap tap) {
  if (ads_ != nullptr && ads_->interstitial_visible()) {
    if (kInterstitialClose.holds(tap)) ads_->close_interstitial();
    // The interstitial takes every tap, on its close button or not, so nothing beneath it reacts.
    return true;
  }
  if (dialogs_.tap(tap)) return true;
  return notifications_.tap(tap);
}

std::optional<int> Overlays::part_at(Tap tap) const {
  // Each overlay numbers its parts from its own base, so that no two overlays share a number.
  constexpr int kInterstitialParts = 0;
  // The bases leave room for each overlay's parts: 0 and 1 for the interstitial, 10 for the
  // notification, 100 to 113 for the dialogs. A dialog with more than these keeps clear of the
  // others, being the last.
  constexpr int kNoteParts = 10;
  constexpr int kDialogParts = 100;
  if (ads_ != nullptr && ads_->interstitial_visible()) {
    return kInterstitialParts + (kInterstitialClose.holds(tap) ? 1 : 0);
  }
  if (const std::optional<int> part = dialogs_.part_at(tap)) return kDialogParts + *part;
  if (notifications_.holds(tap)) return kNoteParts;
  return std::nullopt;
}

void Overlays::draw(DrawList& draw) const {
  // The advert banner is only drawn: tap() and part_at() pass it over, so a tap there can still
  // reach the app.
  if (ads_ != nullptr && ads_->banner_visible()) sprite(draw, "ui_banner", kAdBanner);
  notifications_.draw(draw);
  dialogs_.draw(draw);
  if (ads_ != nullptr && ads_->interstitial_visible()) {
    sprite(draw, "ui_interstitial", kInterstitial);
    sprite(draw, "ui_close", kInterstitialClose);
  }
}

}  // namespace dravelle::frontend
