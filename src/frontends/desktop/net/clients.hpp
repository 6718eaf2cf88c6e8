// The desktop's social client over the network, as the front end builds it.
#pragma once

#include <memory>

#include "platform/platform.hpp"

namespace dravelle {

/// The social client of the desktop build: `log` receives its own diagnostic lines, the login
/// code is shown in a message box through `dialogs`, and its page is opened through `links`.
[[nodiscard]] std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs, Links& links);

}  // namespace dravelle
