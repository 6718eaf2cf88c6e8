#include "tools/sim/window_view.hpp"

namespace dravelle {

WindowView::WindowView(HeadlessPlatform& platform) : platform_(platform) {
  relaunched();
}

Platform WindowView::platform() {
  HeadlessPlatform& p = platform_;
  return Platform{p, p, p, p, p, p, *this, *this, p, p, *this, p};
}

void WindowView::frame() {
  // The driver answers the prompt with a command; the window's copy closes with it.
  if (!platform_.open_prompt() && overlays_->dialogs().prompt() != nullptr) {
    (void)overlays_->key(frontend::PromptInput{frontend::PromptKey::Cancel});
  }
  (void)overlays_->dialogs().take_answers();
  // The overlays' own log lines are the window's, not the app's: the headless log drops them.
  overlays_->frame(platform_.now(), platform_);
}

void WindowView::tap(Tap tap) {
  // On a window the prompt takes the taps; the driver types into it with its own commands.
  if (overlays_->dialogs().prompt() != nullptr) return;
  (void)overlays_->tap(tap);
}

void WindowView::relaunched() {
  overlays_.emplace(metrics_, this);
  banner_ = false;
  interstitial_ = false;
}

void WindowView::draw(DrawList& draw, const frontend::TextMetrics& metrics) {
  metrics_.target = &metrics;
  overlays_->draw(draw);
  metrics_.target = nullptr;
}

int WindowView::prompt_number(std::string_view text, int default_number) {
  (void)overlays_->dialogs().prompt_number(text, default_number);
  return platform_.prompt_number(text, default_number);
}

void WindowView::message_box(std::string_view text) {
  overlays_->dialogs().message_box(text);
  platform_.message_box(text);
}

std::vector<DialogAnswer> WindowView::take_answers() {
  return platform_.take_answers();
}

void WindowView::schedule(DateTime at, std::string_view title, std::string_view message,
                          std::string_view data) {
  overlays_->notifications().schedule(at, title, message, data);
  platform_.schedule(at, title, message, data);
}

void WindowView::init(std::string_view banner_unit, std::string_view interstitial_unit) {
  banner_ = false;
  interstitial_ = false;
  platform_.init(banner_unit, interstitial_unit);
}

void WindowView::add_banner() {
  banner_ = true;
  platform_.add_banner();
}

void WindowView::load_interstitial() {
  platform_.load_interstitial();
}

InterstitialStatus WindowView::interstitial_status() {
  return platform_.interstitial_status();
}

void WindowView::show_interstitial() {
  interstitial_ = true;
  platform_.show_interstitial();
}

double WindowView::Metrics::width(Font font, std::string_view line) const {
  return target == nullptr ? 0 : target->width(font, line);
}

double WindowView::Metrics::line_height(Font font) const {
  return target == nullptr ? 0 : target->line_height(font);
}

}  // namespace dravelle
