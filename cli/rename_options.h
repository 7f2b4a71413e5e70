#pragma once
// What `quellor-cli rename` is asked to do.

#include <optional>
#include <string>
#include <vector>

namespace quellor {

struct RenameOptions {
  std::vector<std::string> masks;  // which files; empty: every file
  bool recursive = false;
  bool dryRun = false;
  bool help = false;
  std::vector<std::string> folders;
};

struct ParsedRenameLine {
  std::optional<RenameOptions> options;  // nullopt: a usage error, described by error
  std::string error;
};

// args are the arguments after "rename".
ParsedRenameLine ParseRenameLine(const std::vector<std::string>& args);

const char* RenameUsageText();

}  // namespace quellor
