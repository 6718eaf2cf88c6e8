#include "screens/feedback_control.hpp"
