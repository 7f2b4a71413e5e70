#pragma once
// A link value read as a path of the site: the part before any '?' or '#', cut
// into segments at '/' (and at '\', which browsers read as '/'), each with its
// %XX escapes decoded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/link_target.h"

namespace quellor {

struct PathSegment {
  std::string name;  // decoded: the file name it asks for
  ByteRange bytes;   // where it stands in the value
};

struct LinkPath {
  bool fromRoot = false;              // starts with a separator
  bool wantsFolder = false;           // ends with a separator
  bool hasBackslash = false;          // a Windows separator, which breaks on other servers
  std::vector<PathSegment> segments;  // "." and ".." included, empty ones left out
};

// nullopt when the value is not a path of the site (see SitePathPart).
std::optional<LinkPath> ParseLinkPath(std::string_view value);

}  // namespace quellor
