// Commands that optional back ends add to the driver (screenshots, scripted clients).
#pragma once

#include "tools/sim/script.hpp"

namespace dravelle {

/// Adds every optional command this build has.
void add_sim_extensions(ScriptRunner& runner);

}  // namespace dravelle
