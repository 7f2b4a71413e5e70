#pragma once
// What `quellor-cli check` is asked to do.

#include <optional>
#include <string>
#include <vector>

#include "cli/common_options.h"

namespace quellor {

// masks: none given means DefaultCheckMasks().
struct CheckOptions : CommonOptions {
  std::optional<std::string> root;
  bool json = false;
  bool fix = false;
  std::vector<std::string> paths;
};

using ParsedCheckLine = ParsedLine<CheckOptions>;

// args are the arguments after "check".
ParsedCheckLine ParseCheckLine(const std::vector<std::string>& args);

// The masks a folder is searched with when no --mask is given.
const std::vector<std::string>& DefaultCheckMasks();

const char* CheckUsageText();

}  // namespace quellor
