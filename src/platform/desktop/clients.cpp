// FIXME: placeholder clients until the Graph client and the house adverts are built.
#include "platform/desktop/clients.hpp"

namespace dravelle {
namespace {

class NullSocial final : public Social {
 public:
  void init() override {}
  [[nodiscard]] std::string status() override { return "FAILED"; }
  void login(const std::vector<std::string>&) override {}
  GraphRequestId graph_request(std::string_view, std::string_view, const GraphFields&) override {
    return 0;
  }
  [[nodiscard]] GraphOutcome graph_outcome(GraphRequestId) override { return GraphOutcome::Failed; }
};

class NullAds final : public DesktopAds {
 public:
  void init(std::string_view, std::string_view) override {}
  void add_banner() override { banner_ = true; }
  void load_interstitial() override {}
  [[nodiscard]] std::string interstitial_status() override { return "Loading"; }
  void show_interstitial() override {}
  [[nodiscard]] bool banner_visible() const override { return banner_; }
  [[nodiscard]] bool interstitial_visible() const override { return false; }
  void close_interstitial() override {}

 private:
  bool banner_ = false;
};

}  // namespace

std::unique_ptr<Social> make_desktop_social(Log&) {
  return std::make_unique<NullSocial>();
}
std::unique_ptr<DesktopAds> make_desktop_ads() {
  return std::make_unique<NullAds>();
}

}  // namespace dravelle
