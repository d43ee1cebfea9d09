// Free-form value reading lives in foundation/number_read.h; the option parser and its neighbours
// include it through this name.
#pragma once

#include "foundation/number_read.h"
