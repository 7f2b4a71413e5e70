#pragma once
// Finding the files a batch will convert: one folder, or a folder and all of its
// subfolders depth-first, each folder's own files first, in enumeration order.
// Every found file comes with the open folder it was listed in, so that whoever
// converts it works relative to that folder and never re-resolves its path, and
// with the trail back to that folder, for whoever keeps many found files and
// cannot keep all of their folders open (folder_trail.h).

#include <functional>
#include <string>
#include <vector>

#include "files/file_failure.h"
#include "files/folder.h"
#include "search/folder_trail.h"

namespace quellor {

struct FoundFile {
  SharedFolder folder;  // open while whoever has the found file keeps it
  std::string name;
  // kFile; kLinkToFile when listed under a link (converting it means resolving
  // the link with LocateFile, since the file itself lies elsewhere); kOther for
  // a device, pipe or socket, which is listed but must never be opened.
  EntryKind kind = EntryKind::kFile;
  SharedTrail trail = {};  // the way back to folder once it is closed (set by the search)

  std::string Path() const { return (trail ? trail->path() : folder->path()) + name; }
};

// Whether the search takes a name it finds: a file into the results, a folder into
// the walk. An empty filter takes everything the masks let through.
using NameFilter = std::function<bool(const std::string& name, bool isFolder)>;

struct SearchRules {
  // A file is found when any mask matches its name (wildcard.h); none, or an
  // empty one, takes every file.
  std::vector<std::string> masks;
  bool recursive = false;
  // kDoNotFollow leaves links out altogether; kFollow enters links to folders
  // and lists links to files. Either way no folder is entered twice.
  LinkRule links = LinkRule::kFollow;
  NameFilter filter;
  // Receives each temporary file of a write (temporary_sibling.h) met in the
  // folders searched, whatever the masks; the found files never include one.
  std::function<void(const FoundFile&)> temporaries = {};
};

// Receives each found file; returning false stops the search.
using FoundFileSink = std::function<bool(FoundFile)>;
// A folder that could not be entered or listed completely, and why; each such
// folder once.
using SearchProblemSink = std::function<void(const std::string& path, const FileFailure&)>;

// However deep the tree, the walk holds a bounded number of folders open.
void SearchFiles(const SharedFolder& root, const SearchRules& rules, const FoundFileSink& found,
                 const SearchProblemSink& problem);

// The window's search: links followed, problems passed over in silence, each
// found file as a full path.
using FoundPathSink = std::function<bool(std::string path)>;

void FindFiles(const std::string& folder, const std::string& mask, const FoundPathSink& sink);
void FindFilesRecursive(const std::string& folder, const std::string& mask,
                        const FoundPathSink& sink);

}  // namespace quellor
