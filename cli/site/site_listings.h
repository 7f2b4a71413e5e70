#pragma once
// The folders of one site as the link model sees them: each listed once, on
// first use, through the root's handle (never by a path string), and kept for
// every later reference that passes through it. A link to a folder is entered
// only under -L: otherwise what lies behind it is not read at all.

#include <string>
#include <unordered_map>

#include "cli/site/folder_walk.h"
#include "files/file_failure.h"
#include "links/link_resolver.h"

namespace quellor {

class SiteListings {
 public:
  SiteListings(SharedFolder root, LinkRule links);

  // folderFromRoot: real names joined with '/', "" for the root itself. A folder
  // that cannot be opened or listed is FolderIndex::Unlisted().
  const FolderIndex& Entries(const std::string& folderFromRoot);
  FolderLookup Lookup();

  // Why Entries(folderFromRoot) could not be listed.
  FileFailure FailureOf(const std::string& folderFromRoot) const;

  const SharedFolder& root() const { return walk_.start(); }

 private:
  FolderWalk walk_;
  std::unordered_map<std::string, FolderIndex> listed_;
  // The folder asked for last: links mostly lead to the same few folders, one
  // after the other, and a comparison costs less than hashing the name again.
  const std::string* lastName_ = nullptr;
  const FolderIndex* lastIndex_ = nullptr;
  std::unordered_map<std::string, FileFailure> failures_;
};

// "a/b" as names; "" is none.
std::vector<std::string> SplitNames(const std::string& joined);

}  // namespace quellor
