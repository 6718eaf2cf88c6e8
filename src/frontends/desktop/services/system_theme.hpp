// Whether the desktop is set to a dark theme, which the window then follows.
#pragma once

#include "frontends/shared/look.hpp"

namespace dravelle::desktop {

/// The app's theme for a desktop whose GTK theme is `gtk_theme` (the GTK_THEME variable, null
/// when unset): the dark one for a dark variant ("Adwaita:dark", "Adwaita-dark"), else the light
/// one. SDL 2.26
/// cannot ask the system for its theme; this is the setting GTK programs follow.
[[nodiscard]] const frontend::Theme& system_theme(const char* gtk_theme);

}  // namespace dravelle::desktop
