#include "screens/rest_control.hpp"
