#include "links/link_resolver.h"

namespace quellor {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  return joined;
}

Resolution ResolveLinkPath(const LinkPath& path, const std::vector<std::string>& fileFolder,
                           const FolderLookup& lookup) {
  Resolution resolution;
  std::vector<std::string> folder;
  if (!path.fromRoot) folder = fileFolder;
  const auto stop = [&resolution](Resolved result) {
    resolution.result = result;
    resolution.fixes.clear();
    return std::move(resolution);
  };
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const std::string& name = path.segments[i].name;
    if (name == ".") continue;
    if (name == "..") {
      if (folder.empty()) return stop(Resolved::kOutside);
      folder.pop_back();
      continue;
    }
    // A segment with more after it, or before a trailing separator, must be a
    // folder; the last one may be either (a server answers a folder link).
    const bool wantsFolder = i + 1 < path.segments.size() || path.wantsFolder;
    std::string here = JoinNames(folder);
    const FolderIndex& entries = lookup(here);
    if (!entries.listed()) {
      resolution.unlisted = std::move(here);
      return stop(Resolved::kUnlisted);
    }
    const NamedEntry* exact = entries.Exact(name);
    if (exact != nullptr && (exact->isFolder || !wantsFolder)) {
      resolution.steps.push_back({i, std::move(here), exact->name, true});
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
    if (others == 0) return stop(Resolved::kMissing);
    if (others > 1) return stop(Resolved::kAmbiguous);
    resolution.result = Resolved::kCase;
    resolution.fixes.push_back({i, other->name});
    resolution.steps.push_back({i, std::move(here), other->name, false});
    folder.push_back(other->name);
  }
  resolution.target = std::move(folder);
  return resolution;
}

}  // namespace quellor
