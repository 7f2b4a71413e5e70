#pragma once
// The files of one or more sites, found through open folder handles below each
// PATH given and placed in their site: which root they belong to and the real
// names from it to their folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/file_failure.h"
#include "files/folder.h"
#include "links/file_kind.h"

namespace quellor {

// Where a site starts. Paths starting with '/' start here.
struct SiteRoot {
  std::string path;     // as the user wrote it, separators at its end dropped
  SharedFolder folder;  // open for the whole run; null when it could not be opened
  FileFailure failure;
};

// A PATH as given: the folder searched, or the folder of the file named.
struct SiteStart {
  std::uint32_t root = 0;
  SharedFolder folder;
  std::vector<std::string> belowRoot;  // names from the root to it
  std::string shownFile;               // a file PATH as the user wrote it; else ""
};

struct SiteFile {
  std::uint32_t start = 0;
  std::uint32_t folder = 0;  // in SiteFileList::folders
  std::string name;          // in its folder
  FileKind kind = FileKind::kPage;
  // kFile; kLinkToFile, listed under -L (or a file PATH that is a link), which is
  // read where it leads; kOther: a device or pipe, never opened.
  EntryKind entry = EntryKind::kFile;
};

// A folder below a start: its parent (kNoFolder for the start itself) and name.
struct SiteFolder {
  static constexpr std::uint32_t kNoFolder = 0xFFFFFFFF;
  std::uint32_t parent = kNoFolder;
  std::string name;
};

struct SiteProblem {
  std::string path;
  std::string problem;
};

struct SiteFileList {
  std::vector<SiteRoot> roots;
  std::vector<SiteStart> starts;
  std::vector<SiteFolder> folders;
  std::vector<SiteFile> files;  // by start, then by path
  std::vector<SiteProblem> problems;

  // The file's path as shown to the user: the PATH given, or the folder PATH and
  // what the search added.
  std::string PathOf(const SiteFile& file) const;
  // Names from the file's start to its folder.
  std::vector<std::string> BelowStart(const SiteFile& file) const;
  // Real names from the file's site root to its folder.
  std::vector<std::string> FolderFromRoot(const SiteFile& file) const;
};

struct SiteSearch {
  std::vector<std::string> paths;
  std::vector<std::string> masks;  // empty: every page, style sheet and script
  bool recursive = false;
  LinkRule links = LinkRule::kDoNotFollow;
  std::optional<std::string> root;  // else each folder PATH, or a file PATH's folder
};

// Folders of authoring tools and version control (IsToolFolder) are not entered
// unless given as a PATH. A folder or root that cannot be searched, and a PATH
// outside the site root, is a problem of the list. An interruption ends the
// search early.
SiteFileList CollectSiteFiles(const SiteSearch& search);

}  // namespace quellor
