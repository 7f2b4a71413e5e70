#pragma once
// The site as `quellor-cli rename` works on it: every folder below the root
// opened by handle (links never entered), every entry with what is to become
// of it, and the lookups that follow a reference through the names.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/rename_references.h"
#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

enum class Disposition {
  kKeep,       // stays as it is: lowercase already, or not asked for
  kRename,     // to get newName
  kCollision,  // another entry would share newName
  kProtected,  // read-only, hidden or system
  kHeld,       // a script builds names of it at run time, or a page naming it cannot change
  kFailed,     // a step failed; why says which
  kRenamed,    // done in this run
};

struct TreeFolder;

struct TreeEntry {
  std::string name;  // as the folder holds it now
  std::string newName;
  EntryKind kind = EntryKind::kFile;
  bool isProtected = false;
  bool hasAlias = false;  // an alias of ours at newName exists already
  Disposition what = Disposition::kKeep;
  std::string why;                     // for kHeld and kFailed
  std::string linkTarget;              // for a symbolic link: what it points at
  std::unique_ptr<TreeFolder> folder;  // a real folder that could be opened

  bool IsFolder() const { return kind == EntryKind::kFolder || kind == EntryKind::kLinkToFolder; }
};

struct TreeFolder {
  SharedFolder handle;  // released (null) once its rename may need it closed
  TreeFolder* parent = nullptr;
  std::string path;                       // as reached, ending in a separator
  std::vector<TreeEntry> entries;         // by name
  std::vector<std::string> staleAliases;  // links of ours that lead nowhere now
  std::unordered_map<std::string, std::size_t> exact;
  std::unordered_multimap<std::string, std::size_t> folded;  // by lowercased name

  TreeEntry* Exact(const std::string& name);
  std::vector<TreeEntry*> IgnoringCase(const std::string& name);
};

struct FolderProblem {
  std::string path;
  FileFailure failure;
};

struct SiteTree {
  std::unique_ptr<TreeFolder> root;
  std::vector<FolderProblem> problems;  // folders that could not be opened or listed
};

// Opens and lists everything below root, links not followed.
SiteTree WalkSite(const SharedFolder& root);

// Calls visit for every folder, children before their parent.
void VisitChildrenFirst(TreeFolder& folder, const std::function<void(TreeFolder&)>& visit);

// Calls visit(segment, entry) for each segment of path that reaches an entry,
// from the folder from (or root for a path from the root), by exact name or,
// failing that, by the one entry that matches ignoring case. Stops where a
// name matches nothing, several entries, or no folder that was listed; true
// when it reached the end of the path, and then end (if given) is the folder
// the path ends in (null when it ends in a file).
bool FollowReference(const LinkPath& path, TreeFolder& from, TreeFolder& root,
                     const std::function<void(std::size_t segment, TreeEntry& entry)>& visit,
                     TreeFolder** end = nullptr);

// Calls visit for every entry a computed name reaches as it is spelled now:
// each folder it passes through by that very name, and every entry of the
// last one that starts with its prefix. (A name spelled in other case reaches
// nothing on a server that tells case apart, and may after a rename.)
void FollowComputedName(const ComputedName& name, TreeFolder& from, TreeFolder& root,
                        const std::function<void(TreeEntry& entry)>& visit);

}  // namespace quellor
