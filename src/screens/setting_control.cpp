#include "screens/setting_control.hpp"
