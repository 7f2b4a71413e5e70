#include "cli/site_folders.h"

#include <utility>
#include <vector>

#include "files/folder.h"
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
  // A folder that cannot be opened or listed holds nothing a link could reach.
  if (const FolderOpening opening = OpenFolder(folder); opening.folder) {
    ListFolder(*opening.folder, "*", [&entries](const FolderEntry& entry) {
      const bool isFolder =
          entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kLinkToFolder;
      entries.push_back({entry.name, isFolder});
      return true;
    });
  }
  return listed_.emplace(folderFromRoot, FolderIndex(std::move(entries))).first->second;
}

}  // namespace quellor
