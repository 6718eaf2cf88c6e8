// The desktop's social client over the network, as the front end builds it.
#pragma once

#include <memory>

#include "platform/platform.hpp"

namespace dravelle {

/// The social client of the desktop build; `log` receives its own diagnostic lines and the
/// login code.
[[nodiscard]] std::unique_ptr<Social> make_desktop_social(Log& log);
/// As above, with the login code shown in a message box.
[[nodiscard]] std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs);
/// As above, and the login opens its code page in the browser through `links`.
[[nodiscard]] std::unique_ptr<Social> make_desktop_social(Log& log, Dialogs& dialogs, Links& links);
}  // namespace dravelle
