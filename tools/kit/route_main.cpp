// dravelle-route: the screen routes for the shell, so that scripts reach a screen the way the
// tests and benchmarks do.
//
//   dravelle-route --list            the route names, one a line
//   dravelle-route NAME DATA_DIR     writes the route's save file into DATA_DIR (a first launch
//                                    writes none) and prints the driver script that walks it
#include <iostream>
#include <string_view>

#include "screen_base/app_context.hpp"
#include "tools/kit/screen_routes.hpp"

int main(int argc, char** argv) {
  using namespace dravelle;
  if (argc == 2 && std::string_view(argv[1]) == "--list") {
    for (const kit::ScreenRoute& route : kit::screen_routes()) std::cout << route.name << '\n';
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: dravelle-route --list | NAME DATA_DIR\n";
    return 2;
  }
  const kit::ScreenRoute* route = kit::find_route(argv[1]);
  if (route == nullptr) {
    std::cerr << "dravelle-route: no route " << argv[1] << '\n';
    return 2;
  }
  kit::prepare(argv[2], *route);
  std::cout << kit::route_script(*route, kInputDelay);
  return 0;
}
