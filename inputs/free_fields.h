// Free-form fields of model-file lines (FreeFields) live in foundation/number_read.h; the readers of
// this folder include them through this name.
#pragma once

#include "foundation/number_read.h"
