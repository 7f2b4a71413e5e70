#pragma once
// Whether the diff on standard output is coloured.

#include "cli/convert/conversion_options.h"

namespace quellor {

// auto colours a terminal unless NO_COLOR is set to anything non-empty; an
// explicit --color=always or never wins over NO_COLOR.
bool ShouldColour(ColourChoice choice);

}  // namespace quellor
