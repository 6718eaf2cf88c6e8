// Fuzzes the save-file loader: any bytes as savedata.ini are read through every getter, a write
// on top keeps every value that was readable, and the codec's own output reads back whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ini_document.hpp"
#include "storage/save_file.hpp"
#include "tools/kit/files.hpp"
#include "tools/kit/fixed_clock.hpp"

namespace {

namespace fs = std::filesystem;
using namespace dravelle;

using kit::FixedClock;

// One folder for the whole run, in memory where the machine has /dev/shm.
const fs::path& scratch() {
  static const kit::TempDir dir =
      fs::exists("/dev/shm") ? kit::TempDir("/dev/shm") : kit::TempDir();
  return dir.path();
}

void check(bool condition) {
  if (!condition) std::abort();
}

/// Every value the app reads, as it reads them.
struct Reading {
  int progress;
  int total;
  int day;
  int first_time;
  double next_workout;
  std::string dates[3];
  int dailytotals[3];

  static Reading of(const SaveFile& file) {
    Reading r{file.progress().value(),  file.total(), file.day(), file.first_time(),
              file.next_workout().days, {},           {}};
    // The oldest row, the newest and one past it: what the record pages draw.
    const int rows[3] = {0, r.day > 0 ? r.day - 1 : 0, r.day};
    for (int i = 0; i < 3; ++i) {
      r.dates[i] = file.date(rows[i]);
      r.dailytotals[i] = file.daily_total(rows[i]);
    }
    return r;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The codec: what it writes, it reads back unchanged and undamaged.
  const ini::Document document = ini::Document::parse(bytes);
  const std::string text = document.serialise();
  const ini::Document again = ini::Document::parse(text);
  check(!again.damaged());
  check(again.serialise() == text);

  // The loader on a real file, and a write on top of it.
  const fs::path& dir = scratch();
  std::error_code ignored;
  std::vector<fs::path> set_aside;
  for (const auto& entry : fs::directory_iterator(dir, ignored)) {
    if (entry.path().filename().string().starts_with("savedata.ini.bad")) {
      set_aside.push_back(entry.path());
    }
  }
  for (const fs::path& copy : set_aside) fs::remove(copy, ignored);
  kit::write_file(dir / "savedata.ini", bytes);
  const FixedClock clock;
  Reading before{};
  {
    SaveStorage storage(dir, clock);
    SaveFile file = storage.open();
    before = Reading::of(file);
    check(before.total >= 0 && before.day >= 0);
    file.set_date(-7, "1/1/2030");
    check(file.close() == WriteResult::Ok);
  }
  SaveStorage reread(dir, clock);
  SaveFile file = reread.open();
  const Reading after = Reading::of(file);
  check(after.progress == before.progress && after.total == before.total &&
        after.day == before.day && after.first_time == before.first_time);
  check(after.next_workout == before.next_workout || before.next_workout == clock.now().days);
  for (int i = 0; i < 3; ++i) {
    check(after.dates[i] == before.dates[i]);
    check(after.dailytotals[i] == before.dailytotals[i]);
  }
  check(file.date(-7) == "1/1/2030");
  return 0;
}
