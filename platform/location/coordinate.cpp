#include "platform/location/coordinate.hpp"
