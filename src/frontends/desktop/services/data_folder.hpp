// Where a desktop app keeps its data: the user's data folder as the XDG base directories name it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dravelle::desktop {

/// The folder `XDG_DATA_HOME`/`organisation`/`app`/ (`HOME`/.local/share/... when XDG_DATA_HOME
/// is not set), made with its parents if need be, with a trailing slash. Nothing when neither
/// variable is set or a folder cannot be made, with `error` saying why.
[[nodiscard]] std::optional<std::filesystem::path> data_folder(std::string_view organisation,
                                                               std::string_view app,
                                                               std::string& error);

}  // namespace dravelle::desktop
