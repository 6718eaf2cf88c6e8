// The reminder that each completed training day schedules for two days later.
#pragma once

#include <span>
#include <string_view>

namespace dravelle {

/// The reminder's title.
inline constexpr std::string_view kReminderTitle = "Time to Workout!";
/// The reminder's data text, which the system hands back when it is opened.
inline constexpr std::string_view kReminderData = "daily_reward";

/// The sixteen motivational sentences (UTF-8), one of which each reminder carries.
[[nodiscard]] std::span<const std::string_view> reminder_messages();

}  // namespace dravelle
