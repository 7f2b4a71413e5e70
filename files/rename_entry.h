#pragma once
// What `quellor-cli rename` does to the entries of one open folder: list them as
// they are (links not followed, our own temporaries left out), and move a name
// without a moment in which a name that resolved stops resolving.
//
// On a folder that tells case apart, an entry Images becomes images in three
// states, each of which a later run recognises from the folder alone:
//   1. an alias of ours, the link images -> Images, is made beside it
//      (MakeAlias): both spellings resolve while the site's references move;
//   2. the entry takes the alias's name (TakeOverAlias): the two names are
//      swapped in one step, so images is never missing, and the link that then
//      sits at Images (pointing at itself) is removed;
//   3. nothing of ours is left.
// An alias is ours when it is a symbolic link with the mark MakeAlias gives it;
// a user's link, even one that names the same entry, never is.
// On a folder that ignores case (Windows, and case-folding Linux folders) both
// spellings always resolve, and the rename is one case-only move
// (RenameCaseOnly) after the references. It passes through a name that says
// where the entry is going (case_move_name.h): a run killed between its two
// steps leaves the entry there, and the next run's listing says so
// (halfwayTo), for FinishCaseMove.
//
// Every call works relative to the folder's handle and never follows a link at
// the names it is given. Failures come back as FileFailure.

#include <optional>
#include <string>
#include <vector>

#include "files/file_failure.h"
#include "files/folder.h"

namespace quellor {

struct RenameCandidate {
  std::string name;
  EntryKind kind = EntryKind::kFile;
  // Read-only, hidden or system (POSIX: no write permission bit), as the
  // conversion tells files it leaves alone; links never are.
  bool isProtected = false;
  // For an alias of ours: the name it points at (its own for the link that a
  // swap leaves behind).
  std::optional<std::string> aliasOf;
  // For a symbolic link: what it points at, as written in it (POSIX), or as the
  // names from its folder to where it leads (Windows, where the system can tell).
  std::string linkTarget;
  // For an entry a killed run left in the middle of a case-only rename (its
  // process is gone): the name it was going to.
  std::optional<std::string> halfwayTo;
  // Why this system cannot rename the entry by itself; empty when it can. Wine
  // shows its Unix links as what they lead to, and opens them so even when
  // asked not to: renaming one by its handle would rename its target.
  std::string cannotMove;
};

// Every entry of folder but ".", ".." and temporary files (ours or another
// run's, see temporary_sibling.h), in the system's order; but a link that a
// killed run left under a temporary name is listed, as a stale alias (only
// rename makes links under such names).
FileFailure ListRenameCandidates(const Folder& folder, std::vector<RenameCandidate>& entries);

// Whether name and the same name with the case of its letters swapped reach
// one entry: the folder's file system ignores case. name must exist.
bool FolderIgnoresCase(const Folder& folder, const std::string& name);

// Makes alias a link of ours to name beside it; never replaces anything.
FileFailure MakeAlias(const Folder& folder, const std::string& name, const std::string& alias);

// Gives name's entry the name alias, where alias must be our alias of it, and
// removes the link that the swap leaves at name. Where the file system cannot
// swap two names (NFS, most FUSE file systems) the entry is moved over the
// alias instead, just after the alias was found to be ours.
FileFailure TakeOverAlias(const Folder& folder, const std::string& name, const std::string& alias);

// Makes the symbolic link name point at to instead of from, keeping its owner,
// where it still points at from; the link is replaced in one step, so that
// name never resolves to nothing. Not on Windows (kOther, not supported).
FileFailure RetargetLink(const Folder& folder, const std::string& name, const std::string& from,
                         const std::string& to);

// Whether RetargetLink works on this system.
bool CanRetargetLinks();

// Removes alias if it is still an alias of ours, or a link a killed run left
// under a temporary name.
FileFailure RemoveAlias(const Folder& folder, const std::string& alias);

// Renames from to to where the two differ only in case (or the folder ignores
// case), through a name of our own (CaseMoveName), since some systems take a
// case-only rename for a rename onto itself and do nothing. Never replaces
// another entry; when the second step fails the entry gets its name back.
FileFailure RenameCaseOnly(const Folder& folder, const std::string& from, const std::string& to);

// Gives the entry at name, left halfway by a killed RenameCaseOnly, the name
// it was going to, where that is still free.
FileFailure FinishCaseMove(const Folder& folder, const std::string& name, const std::string& to);

// Why the file name could not be rewritten in place, as far as can be told
// before trying: no write permission for us (or read-only, hidden or system),
// or other hard links, which the safe update leaves alone.
FileFailure CheckRewritable(const Folder& folder, const std::string& name);

// Whether a failure says that the new name was taken.
bool IsNameTaken(const FileFailure& failure);

}  // namespace quellor
