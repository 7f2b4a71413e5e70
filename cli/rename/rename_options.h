#pragma once
// What `quellor-cli rename` is asked to do.

#include <optional>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/rename/redirect_rules.h"

namespace quellor {

// masks: which files; none given means every file.
struct RenameOptions : CommonOptions {
  std::vector<std::string> folders;
  std::optional<RedirectFormat> redirects;   // rules for the renamed URLs, if asked
  std::optional<std::string> redirectsFile;  // where they go; standard output without it
  std::string urlBase = "/";                 // the URL path the site is served under
};

using ParsedRenameLine = ParsedLine<RenameOptions>;

// args are the arguments after "rename".
ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args);

const char* RenameUsageText();

}  // namespace quellor
