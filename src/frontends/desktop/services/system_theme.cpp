/*
 * Reads the variant after the last colon and the ending of the name before it; either can select
 * the dark theme.
 */
#include "frontends/desktop/services/system_theme.hpp"

#include <string_view>

namespace dravelle::desktop {

const frontend::Theme& system_theme(const char* gtk_theme) {
  if (gtk_theme == nullptr) return frontend::kLightTheme;
  const std::string_view name(gtk_theme);
  const std::size_t colon = name.rfind(':');
  // Without a colon this keeps the whole name, since the count is then npos.
  const std::string_view theme = name.substr(0, colon);
  const bool dark = (colon != std::string_view::npos && name.substr(colon + 1) == "dark") ||
                    (theme.size() >= 5 && theme.substr(theme.size() - 5) == "-dark");
  return dark ? frontend::kDarkTheme : frontend::kLightTheme;
}

}  // namespace dravelle::desktop
