#pragma once
// The corrected spelling of a link whose target exists with other case.

#include <string>
#include <string_view>
#include <vector>

#include "links/link_path.h"
#include "links/link_resolver.h"

namespace quellor {

// value with the ASCII letters of just the fixed segments re-cased to the real
// names; every other byte, query, fragment and escape included, stays. An escape
// that stands for a letter of the wrong case becomes the escape of the right one.
std::string FixLinkCase(std::string_view value, const LinkPath& path,
                        const std::vector<SegmentFix>& fixes);

}  // namespace quellor
