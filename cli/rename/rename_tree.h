#pragma once
// The site as `quellor-cli rename` works on it: every folder below the root
// opened by handle (links never entered), every entry with what is to become
// of it, and the same names as the link model looks them up.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/file_failure.h"
#include "files/folder.h"
#include "links/folder_index.h"
#include "links/link_resolver.h"

namespace quellor {

enum class Disposition {
  kKeep,       // stays as it is: lowercase already, or not asked for
  kRename,     // to get newName
  kCollision,  // another entry would share newName
  kProtected,  // read-only, hidden or system
  kHeld,       // what names it needs this name; why says what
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
  std::string cannotMove;              // why the system cannot rename it, if it cannot
  std::unique_ptr<TreeFolder> folder;  // a real folder that could be opened

  bool IsFolder() const { return kind == EntryKind::kFolder || kind == EntryKind::kLinkToFolder; }
};

// The name the entry has once the run is done: its new one if it is still to
// be renamed, else its own.
inline const std::string& FinalName(const TreeEntry& entry) {
  return entry.what == Disposition::kRename ? entry.newName : entry.name;
}

// A folder as walked. It is not kept open (see TreeHandles): its name in its
// parent and its identity lead back to it.
struct TreeFolder {
  TreeFolder* parent = nullptr;
  std::string name;  // in the parent, as walked ("" for the root)
  FolderIdentity identity;
  std::string path;                       // as reached, ending in a separator
  std::string fromRoot;                   // real names from the root, '/'-joined; "" for it
  std::vector<TreeEntry> entries;         // by name
  FolderIndex index;                      // the entries' names, in the same order
  std::vector<std::string> staleAliases;  // links of ours that lead nowhere now

  TreeEntry* Exact(const std::string& name);
};

struct FolderProblem {
  std::string path;
  FileFailure failure;
};

// An entry that a killed run left in the middle of a case-only rename, under a
// name that says where it was going (see RenameCaseOnly).
struct HalfwayMove {
  std::string from;  // paths as reached
  std::string to;
  FileFailure failure;  // when it could not be finished
};

struct SiteTree {
  std::unique_ptr<TreeFolder> root;
  std::vector<FolderProblem> problems;  // folders that could not be opened or listed
  std::vector<HalfwayMove> halfway;
};

enum class Halfway {
  kFinish,  // each entry left halfway takes its name before it is listed in the tree
  kShow,    // only said (a dry run): it stays in the tree under the name it has
};

// Opens and lists everything below root, links not followed; only the folders
// on the way to the one being listed are open at a time.
SiteTree WalkSite(const SharedFolder& root, Halfway halfway);

// Calls visit for every folder, children before their parent.
void VisitChildrenFirst(TreeFolder& folder, const std::function<void(TreeFolder&)>& visit);

// The tree as the link model reads the site: each folder by its real names from
// the root, and a link to a folder followed where its target leads inside the
// tree, as a server follows it; behind any other link (an absolute one, one that
// climbs out, one that leads nowhere) lies an unlisted folder, where nothing is
// renamed. Reads the tree only: workers may share it.
class TreeLookup {
 public:
  explicit TreeLookup(TreeFolder& root);

  FolderLookup Lookup() const;
  // The folder at fromRoot (links followed as above), or nullptr.
  TreeFolder* FolderAt(const std::string& fromRoot) const;
  // The entry a step of a resolution reached, or nullptr.
  TreeEntry* EntryAt(const SegmentStep& step) const;

 private:
  TreeFolder* Follow(TreeFolder& folder, const TreeEntry& link, int& hops) const;

  TreeFolder& root_;
  std::unordered_map<std::string, TreeFolder*> byPath_;  // the real folders
};

}  // namespace quellor
