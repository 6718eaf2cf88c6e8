// The actions a copy of the app could not save before it quit (another copy held the lock, the
// disk failed), kept in a file of that copy's own beside the save file,
// "savedata.ini.pending-<pid>-<time>", until a later write of any copy, under the lock, runs
// them on the file. The text is an INI document: one section per action, in order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/save_keys.hpp"

namespace dravelle {

/// The text of `actions`, for a pending file.
[[nodiscard]] std::string pending_text(const std::vector<SaveAction>& actions);
/// The actions of a pending file's text; nothing when any part of it is not as pending_text
/// writes it (a damaged or forged file), which is then left alone.
[[nodiscard]] std::optional<std::vector<SaveAction>> parse_pending(std::string_view text);

}  // namespace dravelle
