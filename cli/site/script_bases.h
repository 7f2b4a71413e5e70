#pragma once
// Where the pages that run each external script start their relative links:
// browsers resolve a script's relative values against the page that runs it,
// so a script's references can be resolved only once the pages that include it
// have been read. Recorded page by page, asked per script.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quellor {

class ScriptBases {
 public:
  using Names = std::vector<std::string>;

  // A page read: where its relative links start (nullopt: somewhere outside the
  // site, which adds no start) and the real paths of the scripts it runs.
  void Record(const std::optional<Names>& documentBase, const std::vector<Names>& includedScripts);

  // The starts recorded for the script at that real path from the root, each once.
  const std::vector<Names>& Of(const Names& scriptPath) const;

 private:
  std::unordered_map<std::string, std::vector<Names>> bases_;  // by '/'-joined real path
};

}  // namespace quellor
