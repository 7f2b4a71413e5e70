#include "links/link_resolver.h"

namespace quellor {

namespace {

bool IsDot(const std::string& name) { return name.size() == 1 && name[0] == '.'; }
bool IsDotDot(const std::string& name) {
  return name.size() == 2 && name[0] == '.' && name[1] == '.';
}

}  // namespace

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  return joined;
}

Resolution ResolveLinkPath(const LinkPath& path, const std::vector<std::string>& fileFolder,
                           const FolderLookup& lookup, ResolutionDetail detail) {
  Resolution resolution;
  const bool steps = detail == ResolutionDetail::kSteps;
  if (steps) resolution.steps.reserve(path.segments.size());
  std::vector<std::string> folder;
  folder.reserve((path.fromRoot ? 0 : fileFolder.size()) + path.segments.size());
  if (!path.fromRoot) folder.assign(fileFolder.begin(), fileFolder.end());
  // The folder's names joined, kept in step with folder as it goes.
  std::string here = JoinNames(folder);
  const auto stop = [&resolution](Resolved result) {
    resolution.result = result;
    resolution.fixes.clear();
    return std::move(resolution);
  };
  const auto enter = [&](const std::string& name) {
    if (!folder.empty()) here += '/';
    here += name;
    folder.push_back(name);
  };
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const std::string& name = path.segments[i].name;
    if (IsDot(name)) continue;
    if (IsDotDot(name)) {
      if (folder.empty()) return stop(Resolved::kOutside);
      folder.pop_back();
      here = JoinNames(folder);
      continue;
    }
    // A segment with more after it, or before a trailing separator, must be a
    // folder; the last one may be either (a server answers a folder link).
    const bool wantsFolder = i + 1 < path.segments.size() || path.wantsFolder;
    const FolderIndex& entries = lookup(here);
    if (!entries.listed()) {
      resolution.unlisted = here;
      return stop(Resolved::kUnlisted);
    }
    const NamedEntry* exact = entries.Exact(name);
    if (exact != nullptr && (exact->isFolder || !wantsFolder)) {
      if (steps) resolution.steps.push_back({i, here, exact->name, true});
      enter(exact->name);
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
    if (steps) resolution.steps.push_back({i, here, other->name, false});
    enter(other->name);
  }
  resolution.target = std::move(folder);
  return resolution;
}

}  // namespace quellor
