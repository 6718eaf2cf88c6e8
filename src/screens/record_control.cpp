#include "screens/record_control.hpp"
