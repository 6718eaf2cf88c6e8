#include "services/facebook_post.hpp"
