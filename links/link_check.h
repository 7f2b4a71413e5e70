#pragma once
// Checking every reference of one file against the real names of the site.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "links/reference_resolution.h"

namespace quellor {

enum class FindingKind { kCase, kAmbiguous, kMissing, kOutside, kBackslash, kPagesDisagree };

// "case", ..., "pages-disagree".
const char* FindingKindName(FindingKind kind);

struct Finding {
  ByteRange link;  // the value's bytes in the file
  std::size_t line = 0;
  std::size_t column = 0;
  FindingKind kind = FindingKind::kMissing;
  ReferenceForm form = ReferenceForm::kAttribute;
  // The value's bytes as they should read: for kCase, and for kPagesDisagree
  // where a fix is safe (see CheckFile); else empty.
  std::string fix;
};

struct FileCheck {
  std::size_t linksChecked = 0;   // references of the site
  std::vector<Finding> findings;  // by position; a backslash after the link's other finding
  // Folders that links lead into but that could not be listed ('/'-joined real
  // names from the root), each once: what those links reach is unknown.
  std::vector<std::string> unlistedFolders;
  // What the site's later files need to know of this one (see FileReferences).
  std::optional<std::vector<std::string>> documentBase;
  std::vector<std::vector<std::string>> includedScripts;
};

// Kinds of finding per reference:
// - an external script's relative value whose including pages start it in
//   different folders, and from which it reaches different entries or fares
//   differently (found from one, missing from another): kPagesDisagree. It gets
//   a fix when every page from which it reaches an entry reaches it only
//   ignoring case, all with the same re-spelling: the others reach nothing in
//   any case, so the fix cannot change what they get;
// - otherwise what the path's resolution says; kCase comes with the value
//   re-spelled in its own form (entities and escapes kept as such).
FileCheck CheckFile(std::string_view text, const FilePlace& place, const FolderLookup& lookup);

// text with every finding's value that has a fix replaced by it; nothing else changes.
std::string ApplyFixes(std::string text, const std::vector<Finding>& findings);

}  // namespace quellor
