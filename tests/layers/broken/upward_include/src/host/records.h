#include "foundation/frame.h"
