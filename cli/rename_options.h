#pragma once
// What `quellor-cli rename` is asked to do.

#include <optional>
#include <string>
#include <vector>

#include "cli/common_options.h"

namespace quellor {

// masks: which files; none given means every file.
struct RenameOptions : CommonOptions {
  std::vector<std::string> folders;
};

using ParsedRenameLine = ParsedLine<RenameOptions>;

// args are the arguments after "rename".
ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args);

const char* RenameUsageText();

}  // namespace quellor
