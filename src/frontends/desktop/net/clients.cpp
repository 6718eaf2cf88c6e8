/*
 * Builds the Graph client from the build's settings and connects its links before handing it over
 * as a Social.
 */
#include "frontends/desktop/net/clients.hpp"

#include "frontends/desktop/net/graph_client.hpp"

namespace dravelle {

std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs, Links& links) {
  auto client = std::make_unique<net::GraphClient>(net::graph_settings_from_build(), log, &dialogs);
  client->open_links_with(links);
  return client;
}

}  // namespace dravelle
