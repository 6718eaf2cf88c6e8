#include "screens/day_done_control.hpp"
