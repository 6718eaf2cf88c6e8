#include "screens/tutorial_control.hpp"
