#include "core/progression.hpp"
