#include "screens/program_done_control.hpp"
