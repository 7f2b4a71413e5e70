#pragma once
// The entries of one folder as the link checker looks names up in them: by the
// exact bytes, and by the name with its ASCII letters folded to one case.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quellor {

struct NamedEntry {
  std::string name;
  bool isFolder = false;
};

class FolderIndex {
 public:
  FolderIndex() = default;
  // "." and ".." are left out: the checker applies them itself.
  explicit FolderIndex(std::vector<NamedEntry> entries);

  // The entry with exactly this name, or nullptr.
  const NamedEntry* Exact(std::string_view name) const;

  // Every entry whose name equals name when ASCII letters are folded.
  std::vector<const NamedEntry*> IgnoringCase(std::string_view name) const;

 private:
  std::vector<NamedEntry> entries_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::unordered_multimap<std::string, std::size_t> byFoldedName_;
};

}  // namespace quellor
