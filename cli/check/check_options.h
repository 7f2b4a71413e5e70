#pragma once
// What `quellor-cli check` is asked to do.

#include <optional>
#include <string>
#include <vector>

#include "cli/common_options.h"

namespace quellor {

// masks: none given means every page, style sheet and script (SiteFileMasks()).
struct CheckOptions : CommonOptions {
  std::optional<std::string> root;
  bool json = false;
  bool fix = false;
  bool followLinks = false;  // -L: links met in the search, and links to folders, followed
  std::vector<std::string> paths;
};

using ParsedCheckLine = ParsedLine<CheckOptions>;

// args are the arguments after "check".
ParsedCheckLine ParseCheckLine(const std::vector<std::string>& args);

const char* CheckUsageText();

}  // namespace quellor
