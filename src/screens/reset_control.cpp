#include "screens/reset_control.hpp"
