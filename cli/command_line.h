#pragma once
// The walk over a command line, driven by the option table.

#include <string>
#include <vector>

#include "cli/option_table.h"

namespace quellor {

// Reads args as command takes them into target, and the rest into positional:
// every argument not starting with '-', a lone "-" (standard input) and every
// argument after "--". False with error set at the first option refused.
bool ReadCommandLine(const std::vector<std::string>& args, Command command,
                     const OptionTarget& target, std::vector<std::string>& positional,
                     std::string& error);

}  // namespace quellor
