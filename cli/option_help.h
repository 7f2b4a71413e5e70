#pragma once
// What the option table shows: each command's --help list and the words the
// bash completion offers.

#include <string>

#include "cli/option_table.h"

namespace quellor {

// "  -n, --dry-run     print the paths ...\n", a row per option command takes.
std::string OptionsHelp(Command command);

// "--mask= --recursive ... -r -n --": long names first, with '=' for a value
// (both forms for an optional one), then the short names.
std::string CompletionWords(Command command);

}  // namespace quellor
