/*
 * Builds a table of save texts that must be refused as backups, each with a name and the reason
 * expected. Most are written out by hand, some are cut from a generated history, and a few are
 * made too large. Several texts have more than one thing wrong with them, so the table also fixes
 * which reason is reported first.
 */
#include "tools/kit/backups.hpp"

#include <string_view>

#include "tools/kit/history.hpp"

namespace dravelle::kit {
namespace {

// A whole history of 30 days cut at the start of the line that opens `section`.
std::string cut_before(std::string_view section) {
  const std::string whole = save_text({.total = 3000, .days = 30});
  // The first match counts, so "17=" cuts at the date of that key and not at its daily total
  // further down. Text that is not found leaves the history whole, because substr then runs to the
  // end; a new marker must occur in the generated save.
  return whole.substr(0, whole.find(section));
}

}  // namespace

std::vector<RefusedBackup> refused_backups() {
  // Grows line by line until it is just over 8 MiB (8,388,608 bytes). Its repeated key and
  // overlong numbers would count as damage in a small file, so the row expects the size to be
  // reported before them.
  std::string huge = "[save1]\nDay=2\n[Dailytotal]\n";
  while (huge.size() <= (8u << 20u)) huge += "1=2222222222222222222222222222222222222222\n";
  // Texts holding NUL bytes are built with an explicit length, 17 and 12 here, since a plain
  // literal would end at the first NUL. Missing dates are reported before missing totals: a save
  // cut before [Date] lacks both and gives NoDates. Equal counts are not enough either, as keys
  // must fit Day: with Day=1, one date and one total under key 7 are still refused.
  return {
      {"empty", "", BackupRefusal::Empty},
      {"blank lines only", "\n\n\r\n", BackupRefusal::Empty},
      {"sections without keys", "[save1]\n[Date]\n", BackupRefusal::Empty},
      {"cut short", "[save1]\nProgress=212\nTotal=4", BackupRefusal::Damaged},
      {"a line that is no key", "[save1]\nTotal\nDay=3\n", BackupRefusal::Damaged},
      {"NUL bytes alone", std::string(64, '\0'), BackupRefusal::Damaged},
      {"a NUL byte in a value", std::string("[save1]\nTotal=5\0\n", 17), BackupRefusal::Damaged},
      {"duplicate keys", "[save1]\nTotal=1\nTotal=2000000\n", BackupRefusal::Damaged},
      {"an unreadable number", "[save1]\nTotal=many\n", BackupRefusal::Damaged},
      {"a negative Day", "[save1]\nDay=-5\n", BackupRefusal::Damaged},
      {"a fractional Day", "[save1]\nDay=1.9\n[Date]\n0=1/1/2026\n", BackupRefusal::Damaged},
      {"a date with a control byte", "[Date]\n0=1/2\x01/2026\n", BackupRefusal::Damaged},
      {"invalid UTF-8", "[Date]\n0=\xC3\x28\n", BackupRefusal::Damaged},
      {"a photo", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 12), BackupRefusal::Damaged},
      {"cut before [save1]", cut_before("[save1]"), BackupRefusal::Empty},
      {"cut before [Date]", cut_before("[Date]"), BackupRefusal::NoDates},
      {"cut before [Dailytotal]", cut_before("[Dailytotal]"), BackupRefusal::NoDailyTotals},
      {"cut at a line inside [Date]", cut_before("17="), BackupRefusal::NoDailyTotals},
      {"cut at a line inside [Dailytotal]", cut_before("29=1"), BackupRefusal::CountsDisagree},
      {"Day=5 with 2 dates and 2 totals",
       "[save1]\nDay=5\n[Date]\n0=1/1/2026\n1=2/1/2026\n[Dailytotal]\n0=50\n1=60\n",
       BackupRefusal::CountsDisagree},
      {"3 dates and 2 totals",
       "[save1]\nDay=3\n[Date]\n0=1/1/2026\n1=2/1/2026\n2=3/1/2026\n[Dailytotal]\n0=50\n1=60\n",
       BackupRefusal::CountsDisagree},
      {"a history without a Day", "[Date]\n0=1/1/2026\n[Dailytotal]\n0=50\n",
       BackupRefusal::CountsDisagree},
      {"an index past Day", "[save1]\nDay=1\n[Date]\n7=1/1/2026\n[Dailytotal]\n7=50\n",
       BackupRefusal::CountsDisagree},
      {"an index with a leading zero", "[save1]\nDay=1\n[Date]\n00=1/1/2026\n[Dailytotal]\n0=50\n",
       BackupRefusal::CountsDisagree},
      {"a date of None", "[save1]\nDay=1\n[Date]\n0=None\n[Dailytotal]\n0=50\n",
       BackupRefusal::BadDate},
      {"the 30th of February", "[save1]\nDay=1\n[Date]\n0=30/2/2026\n[Dailytotal]\n0=50\n",
       BackupRefusal::BadDate},
      {"over 8 MiB", huge, BackupRefusal::TooLarge},
      {"40,000 days", save_text({.days = 40'000}), BackupRefusal::TooLarge},
      {"a Day of 2147483647", "[save1]\nDay=2147483647\n", BackupRefusal::TooLarge},
  };
}

}  // namespace dravelle::kit
