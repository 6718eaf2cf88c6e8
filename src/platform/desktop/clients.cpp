/*
 * Builds the desktop's social and advertising clients and returns them behind their interfaces, so
 * callers need not know the concrete classes. The social variants share the build's settings and
 * differ in whether the client also gets dialogs and links.
 */
#include "platform/desktop/clients.hpp"

#include "platform/desktop/graph_client.hpp"
#include "platform/desktop/house_ads.hpp"

namespace dravelle {

std::unique_ptr<Social> make_desktop_social(Log& log) {
  return std::make_unique<desktop::GraphClient>(desktop::graph_settings_from_build(), log, nullptr);
}

std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs) {
  return std::make_unique<desktop::GraphClient>(desktop::graph_settings_from_build(), log,
                                                &dialogs);
}

std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs, Links& links) {
  auto client =
      std::make_unique<desktop::GraphClient>(desktop::graph_settings_from_build(), log, &dialogs);
  // Social has no such method, so this must happen while the pointer still has the concrete type.
  client->open_links_with(links);
  return client;
}

std::unique_ptr<DesktopAds> make_desktop_ads() {
  return make_desktop_ads(std::filesystem::path(DRAVELLE_ASSET_DIR));
}

std::unique_ptr<DesktopAds> make_desktop_ads(const std::filesystem::path& assets) {
  return std::make_unique<desktop::HouseAds>(assets / "ads");
}

}  // namespace dravelle
