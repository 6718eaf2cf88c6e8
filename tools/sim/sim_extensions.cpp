#include "tools/sim/sim_extensions.hpp"

namespace dravelle {

void add_sim_extensions(ScriptRunner& runner) {
  (void)runner;
}

}  // namespace dravelle
