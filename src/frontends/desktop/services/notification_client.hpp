// The desktop's system notifications: org.freedesktop.Notifications.Notify on the session bus,
// as Dravelle, with its icon. Through libdbus-1, the lightest of the clients on the system (one
// library, which loads nothing the app does not load already).
#pragma once

#include <string_view>

namespace dravelle::desktop {

/// Shows one notification with `title` and `body` through the session's notification service;
/// waits at most a second for its answer. False when there is no session bus, no service on it,
/// or the service refused: nothing was shown.
[[nodiscard]] bool send_notification(std::string_view title, std::string_view body);

}  // namespace dravelle::desktop
