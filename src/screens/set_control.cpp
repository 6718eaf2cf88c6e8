#include "screens/set_control.hpp"
