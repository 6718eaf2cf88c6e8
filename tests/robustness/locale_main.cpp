// Runs the tests it is linked with under the locale that the environment names (LC_ALL), as an
// app would that honours the user's locale. Exits 77, "skipped", when that locale is missing.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  const char* wanted = std::getenv("LC_ALL");
  if (wanted == nullptr || std::setlocale(LC_ALL, "") == nullptr) {
    std::fprintf(stderr, "locale %s is not installed (scripts/locale.sh makes it)\n",
                 wanted != nullptr ? wanted : "(none)");
    return 77;
  }
  try {
    std::locale::global(std::locale(""));
  } catch (const std::runtime_error&) {
    return 77;
  }
  std::printf("running under %s; 0.5 prints as %.1f\n", std::setlocale(LC_ALL, nullptr), 0.5);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
