#include "turnreset/turn_reset.h"
