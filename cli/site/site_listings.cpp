#include "cli/site/site_listings.h"

#include <utility>
#include <vector>

namespace quellor {

std::vector<std::string> SplitNames(const std::string& joined) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < joined.size()) {
    std::size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    names.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

SiteListings::SiteListings(SharedFolder root, LinkRule links) : walk_(std::move(root), links) {}

const FolderIndex& SiteListings::Entries(const std::string& folderFromRoot) {
  if (lastName_ != nullptr && *lastName_ == folderFromRoot) return *lastIndex_;
  const auto known = listed_.find(folderFromRoot);
  if (known != listed_.end()) {
    lastName_ = &known->first;
    lastIndex_ = &known->second;
    return known->second;
  }
  FileFailure failure;
  std::vector<NamedEntry> entries;
  const FolderOpening opening = walk_.Open(SplitNames(folderFromRoot));
  if (opening.folder) {
    failure = ListFolder(*opening.folder, "*", [&entries](const FolderEntry& entry) {
      const bool isFolder =
          entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kLinkToFolder;
      entries.push_back({entry.name, isFolder});
      return true;
    });
  } else {
    failure = opening.failure;
  }
  if (failure) {
    failures_.emplace(folderFromRoot, failure);
    return listed_.emplace(folderFromRoot, FolderIndex::Unlisted()).first->second;
  }
  return listed_.emplace(folderFromRoot, FolderIndex(std::move(entries))).first->second;
}

FolderLookup SiteListings::Lookup() {
  return [this](const std::string& folder) -> const FolderIndex& { return Entries(folder); };
}

FileFailure SiteListings::FailureOf(const std::string& folderFromRoot) const {
  const auto found = failures_.find(folderFromRoot);
  return found == failures_.end() ? FileFailure{} : found->second;
}

}  // namespace quellor
