#pragma once
// Finding the files a batch will convert: one folder, or a folder and all of its
// subfolders depth-first, each folder's own files first, in enumeration order.
// Every found file comes with the open folder it was listed in, so that whoever
// converts it works relative to that folder and never re-resolves its path.

#include <functional>
#include <string>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

struct FoundFile {
  SharedFolder folder;
  std::string name;
  // kFile; kLinkToFile when listed under a link (converting it means resolving
  // the link with LocateFile, since the file itself lies elsewhere); kOther for
  // a device, pipe or socket, which is listed but must never be opened.
  EntryKind kind = EntryKind::kFile;

  std::string Path() const { return folder->path() + name; }
};

struct SearchRules {
  std::string mask;  // empty: every file
  bool recursive = false;
  // kDoNotFollow leaves links out altogether; kFollow enters links to folders
  // and lists links to files. Either way no folder is entered twice.
  LinkRule links = LinkRule::kFollow;
};

// Receives each found file; returning false stops the search.
using FoundFileSink = std::function<bool(FoundFile)>;
// A folder that could not be entered or listed completely, and why.
using SearchProblemSink = std::function<void(const std::string& path, const FileFailure&)>;

void SearchFiles(const SharedFolder& root, const SearchRules& rules, const FoundFileSink& found,
                 const SearchProblemSink& problem);

// The window's search: links followed, problems passed over in silence, each
// found file as a full path.
using FoundPathSink = std::function<bool(std::string path)>;

// The trailing-separator rule: one separator appended unless already there.
std::string WithTrailingSeparator(std::string folder);

void FindFiles(const std::string& folder, const std::string& mask, const FoundPathSink& sink);
void FindFilesRecursive(const std::string& folder, const std::string& mask,
                        const FoundPathSink& sink);

}  // namespace quellor
