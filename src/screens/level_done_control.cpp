#include "screens/level_done_control.hpp"
