#include "services/oControl.hpp"
