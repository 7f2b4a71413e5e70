#pragma once
// What part of a link value names a file of the site. The link model resolves
// this part, and --links=local lowers the same part of a decoded value, so that a
// site converted that way and a site checked agree on what a path is.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quellor {

struct ByteRange {
  std::size_t from = 0;
  std::size_t to = 0;
};

// The path part of a link value as the link model reads it: after any leading
// white space, up to the first '?' or '#' or the trailing white space. nullopt
// when the value is no path of the site: empty, with a scheme (http:, mailto:,
// javascript:, data: ...), starting with "//" or '#', or a path holding '<', '>'
// or '{' (templates, server code). Server code in the query ("a.asp?id=<%=id%>")
// leaves the path a path: the browser asks for it whatever the server writes after.
std::optional<ByteRange> SitePathPart(std::string_view value);

}  // namespace quellor
