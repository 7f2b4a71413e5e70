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

  // A folder that exists but whose entries we may not (or would not) read: what
  // a link into it reaches is unknown, which is not the same as missing.
  static FolderIndex Unlisted();
  bool listed() const { return listed_; }

  // The entry with exactly this name, or nullptr.
  const NamedEntry* Exact(std::string_view name) const;

  // Every entry whose name equals name when ASCII letters are folded.
  std::vector<const NamedEntry*> IgnoringCase(std::string_view name) const;

  const std::vector<NamedEntry>& entries() const { return entries_; }

 private:
  std::vector<NamedEntry> entries_;
  std::unordered_map<std::string, std::size_t> byName_;
  std::unordered_multimap<std::string, std::size_t> byFoldedName_;
  bool listed_ = true;
};

}  // namespace quellor
