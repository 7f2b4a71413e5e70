#include "cli/site_folders.h"

#include <utility>
#include <vector>

#include "files/folder_listing.h"
#include "search/file_search.h"

namespace quellor {

SiteFolders::SiteFolders(const std::string& root)
    : rootWithSeparator_(WithTrailingSeparator(root.empty() ? "." : root)) {}

const FolderIndex& SiteFolders::Entries(const std::string& folderFromRoot) {
  const auto known = listed_.find(folderFromRoot);
  if (known != listed_.end()) return known->second;
  std::string folder = rootWithSeparator_ + folderFromRoot;
  for (char& c : folder) {
    if (c == '/') c = kPathSeparator;
  }
  std::vector<NamedEntry> entries;
  ListFolder(WithTrailingSeparator(folder), "*", [&entries](const FolderEntry& entry) {
    entries.push_back({entry.name, entry.isFolder});
    return true;
  });
  return listed_.emplace(folderFromRoot, FolderIndex(std::move(entries))).first->second;
}

}  // namespace quellor
