#pragma once
// Deciding what becomes of each entry of a walked site before anything moves:
// the names asked for, the collisions and protected entries left alone, and
// the holds that the site's pages and scripts put on names.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/rename_tree.h"

namespace quellor {

struct PlanRules {
  std::vector<std::string> masks;  // files to rename; none or an empty one: every file
  bool recursive = false;          // every folder, not just the root's own entries
};

// Marks kRename, kCollision and kProtected. Every entry of a folder counts for
// collisions, the ones the masks leave out included.
void PlanRenames(TreeFolder& root, const PlanRules& rules);

// A page or script of the site and what its text names; or a symbolic link of
// the site and what its target names, which moves with the names as a
// reference does.
struct SitePageFile {
  TreeFolder* folder = nullptr;
  std::size_t entry = 0;  // index into folder->entries
  bool isLink = false;
  std::vector<TreeEntry*> names;   // entries to rename that its references reach
  std::vector<TreeEntry*> holds;   // entries its computed names may reach
  std::vector<TreeEntry*> unseen;  // entries it names where no reference is carried
  std::string cannotChange;        // why its text must stay as it is, if it must

  TreeEntry& Entry() const { return folder->entries[entry]; }
  std::string Path() const { return folder->path + Entry().name; }
};

// Every file of the tree that may hold references, and every link whose target
// is a relative path, folders' files in order.
std::vector<SitePageFile> PagesOf(TreeFolder& root);

// What a page's text names, by the references it holds (entries now to rename).
void ReadNames(std::string_view text, TreeFolder& root, SitePageFile& page);

// Whether each page that names entries to rename could be rewritten: one that
// could not would keep the old names, so what it names is held.
void CheckPagesRewritable(std::vector<SitePageFile>& pages);

// Holds every entry a computed name may reach, and every entry to rename that
// a page which cannot change names; the hold says why. Returns how many.
std::size_t ApplyHolds(const std::vector<SitePageFile>& pages);

// What a link's target names (entries now to rename).
void ReadLinkNames(TreeFolder& root, SitePageFile& link);

// The link's target with the names it passes that are still to be renamed
// changed to their new names.
std::string CarryLinkTarget(const SitePageFile& link, TreeFolder& root,
                            std::vector<TreeEntry*>& named);

// The reference values of text rewritten to the new names of the entries they
// pass that are still to be renamed; counts the values that changed.
std::string CarryReferences(std::string_view text, const SitePageFile& page, TreeFolder& root,
                            std::vector<TreeEntry*>& named, std::size_t& carried);

}  // namespace quellor
