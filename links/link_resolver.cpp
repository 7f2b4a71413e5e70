#include "links/link_resolver.h"

namespace quellor {
namespace {

std::string JoinFolder(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  return joined;
}

}  // namespace

Resolution ResolveLinkPath(const LinkPath& path, const std::vector<std::string>& fileFolder,
                           const FolderLookup& lookup) {
  Resolution resolution;
  std::vector<std::string> folder;
  if (!path.fromRoot) folder = fileFolder;
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const std::string& name = path.segments[i].name;
    if (name == ".") continue;
    if (name == "..") {
      if (folder.empty()) return {Resolved::kOutside, {}};
      folder.pop_back();
      continue;
    }
    // A segment with more after it, or before a trailing separator, must be a
    // folder; the last one may be either (a server answers a folder link).
    const bool wantsFolder = i + 1 < path.segments.size() || path.wantsFolder;
    const FolderIndex& entries = lookup(JoinFolder(folder));
    const NamedEntry* exact = entries.Exact(name);
    if (exact != nullptr && (exact->isFolder || !wantsFolder)) {
      folder.push_back(exact->name);
      continue;
    }
    const NamedEntry* other = nullptr;
    std::size_t others = 0;
    for (const NamedEntry* entry : entries.IgnoringCase(name)) {
      if (entry == exact || (wantsFolder && !entry->isFolder)) continue;
      other = entry;
      ++others;
    }
    if (others == 0) return {Resolved::kMissing, {}};
    if (others > 1) return {Resolved::kAmbiguous, {}};
    resolution.result = Resolved::kCase;
    resolution.fixes.push_back({i, other->name});
    folder.push_back(other->name);
  }
  return resolution;
}

}  // namespace quellor
