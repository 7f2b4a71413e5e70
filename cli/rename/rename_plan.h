#pragma once
// Deciding what becomes of each entry of a walked site before anything moves:
// the names asked for, the collisions and protected entries left alone, and
// the holds that the site's pages, style sheets and scripts put on names.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/rename/rename_carry.h"
#include "cli/rename/rename_tree.h"
#include "cli/rename/tree_handles.h"
#include "cli/site/script_bases.h"
#include "links/file_kind.h"

namespace quellor {

struct PlanRules {
  std::vector<std::string> masks;  // files to rename; none or an empty one: every file
  bool recursive = false;          // every folder, not just the root's own entries
};

// Marks kRename, kCollision and kProtected, and holds Java class files (a
// class's file name must be the class's name, case and all). Every entry of a
// folder counts for collisions, the ones the masks leave out included.
void PlanRenames(TreeFolder& root, const PlanRules& rules);

// A page, style sheet or script of the site and what its text names; or a
// symbolic link of the site and what its target names, which moves with the
// names as a reference does.
struct SitePageFile {
  TreeFolder* folder = nullptr;
  std::size_t entry = 0;  // index into folder->entries
  bool isLink = false;
  FileKind kind = FileKind::kPage;
  std::vector<TreeEntry*> named;          // entries to rename that its references reach
  std::vector<NameHold> holds;            // entries it needs to keep their names
  std::vector<ResolvedReference> shared;  // see FileReading
  bool mayChange = false;
  std::string cannotChange;  // why its text must stay as it is, if it must

  TreeEntry& Entry() const { return folder->entries[entry]; }
  std::string Path() const { return folder->path + Entry().name; }
  // Where it stands for the link model; a script's starts are the pages' that run it.
  FilePlace Place(const ScriptBases& scriptBases) const;
  void Take(FileReading reading);
};

// Every page, style sheet and script of the tree outside the folders of
// authoring tools (which hold copies, not the site), and every link whose
// target is a relative path; scripts last, each group in the folders' order.
std::vector<SitePageFile> PagesOf(TreeFolder& root);

// Whether each page that may have to change could be rewritten: one that could
// not keeps the old names, so what it names is held.
void CheckPagesRewritable(std::vector<SitePageFile>& pages, TreeHandles& handles);

// Holds every entry a page needs to keep its name, and every entry to rename
// that a page which cannot change names; then, until nothing more is held,
// what the scripts' references shared by several pages name where holds left
// them needing different spellings. Each hold says why.
void ApplyHolds(const std::vector<SitePageFile>& pages, const TreeLookup& tree);

// What a link's target names (entries now to rename).
void ReadLinkNames(const TreeLookup& tree, SitePageFile& link);

// The link's target with the names it passes that are still to be renamed
// changed to their new names; only a target that reaches its entries exactly
// is changed (any other leads nowhere on a system that tells case apart, and
// is left as its owner wrote it).
std::string CarryLinkTarget(const SitePageFile& link, const TreeLookup& tree,
                            std::vector<TreeEntry*>& named);

}  // namespace quellor
