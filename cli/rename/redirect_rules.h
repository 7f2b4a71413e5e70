#pragma once
// Permanent-redirect rules for the URLs a rename changed, so that links from
// outside the site (bookmarks, search engines, other sites), which no rename
// can rewrite, keep working on the server.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

enum class RedirectFormat {
  kApache,  // Redirect permanent lines, for the site root's .htaccess or its <Directory>
  kNginx,   // exact-match location blocks, for the site's server block
};

// "apache" or "nginx"; nullopt for anything else.
std::optional<RedirectFormat> ParseRedirectFormat(std::string_view name);

// One URL that moved: the paths from the site root as the files' names spell
// them (raw bytes, '/' between names, no leading '/').
struct MovedUrl {
  std::string from;
  std::string to;
  bool isFolder = false;  // the folder's own URL, with or without its trailing '/'
};

// urlBase: the URL path the site is served under, starting and ending with '/'.
// Each rule matches the decoded path of a request as the server sees it (nginx
// exactly; Apache the path and what lies below it) and answers 301 with the
// new path %-escaped, the query string kept.
std::string RedirectRules(RedirectFormat format, const std::string& urlBase,
                          const std::vector<MovedUrl>& moved);

// path with every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) and '/'
// as %XX: a space, '&', '%', '?', '#' and every non-ASCII byte included.
std::string EscapeUrlPath(std::string_view path);

}  // namespace quellor
