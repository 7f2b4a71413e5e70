#pragma once
// What one page, style sheet or script means to a rename, read through the
// link model (links/reference_resolution.h) over the tree's own names: the
// entries to rename its references reach, its text with every reference
// written for the names the entries will have (links/final_spelling.h), and
// the entries it needs to keep the names they have.
//
// The same reading serves the plan (which holds what the files need kept) and
// the carrying of each file (which, should the file have changed since, tells
// what it can no longer carry).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/rename/rename_tree.h"
#include "links/reference_resolution.h"

namespace quellor {

enum class HoldReason {
  kComputed,       // script code builds names in it at run time, spelled as it is
  kAmbiguous,      // a reference on its way stops where several entries match ignoring case
  kPagesDisagree,  // a script's reference that the pages running it would need spelled apart
  kJavaClass,      // an applet's class, or a folder of its package
  kNested,         // a reference inside another one's value: one of them cannot be rewritten
};

struct NameHold {
  TreeEntry* entry = nullptr;
  HoldReason reason = HoldReason::kComputed;
};

struct FileReading {
  std::vector<TreeEntry*> named;  // entries to rename that its references reach
  std::vector<NameHold> holds;    // entries it needs to keep their names
  // References resolved from several pages' folders (an external script's):
  // holds made later may leave them needing different spellings.
  std::vector<ResolvedReference> shared;
  // A reference reaches an entry to rename, or spells one in other case than
  // it has: the file may have to be written.
  bool mayChange = false;
  // For the scripts it runs (see ScriptBases).
  std::optional<std::vector<std::string>> documentBase;
  std::vector<std::vector<std::string>> includedScripts;
  // With Respell::kYes: the text with every reference respelled, and how many.
  std::string text;
  std::size_t respelled = 0;
};

enum class Respell { kNo, kYes };

FileReading ReadReferences(std::string_view text, const FilePlace& place, const TreeLookup& tree,
                           Respell respell);

// Why the entries of reference cannot all take their final names without
// breaking it for one of its pages; nullopt when they can.
std::optional<HoldReason> SpellingProblem(const ResolvedReference& reference,
                                          const TreeLookup& tree);

// The entries the outcomes that decide reference's spelling reach.
std::vector<TreeEntry*> DecidingEntries(const ResolvedReference& reference, const TreeLookup& tree);

}  // namespace quellor
