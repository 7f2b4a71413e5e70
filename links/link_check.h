#pragma once
// Checking every link of one page against the real names of the site.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "links/link_resolver.h"

namespace quellor {

enum class FindingKind { kCase, kAmbiguous, kMissing, kOutside, kBackslash };

const char* FindingKindName(FindingKind kind);

struct Finding {
  ByteRange link;  // the value's bytes in the page
  std::size_t line = 0;
  std::size_t column = 0;
  FindingKind kind = FindingKind::kMissing;
  std::string fix;  // for kCase: the value as it should read
};

struct PageCheck {
  std::size_t linksChecked = 0;   // values that are paths of the site
  std::vector<Finding> findings;  // by position; a backslash after the link's other finding
};

PageCheck CheckPage(std::string_view text, const std::vector<std::string>& pageFolder,
                    const FolderLookup& lookup);

// text with every kCase finding's value replaced by its fix; nothing else changes.
std::string ApplyCaseFixes(std::string text, const std::vector<Finding>& findings);

}  // namespace quellor
