// Both servers match a redirect against the request's path after they have
// decoded its %XX escapes, so the rules name the raw bytes of the old names,
// written in a way each configuration reader takes literally; the new path
// goes out escaped, since a Location header carries a URL.

#include "cli/rename/redirect_rules.h"

#include <algorithm>

namespace quellor {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Apache's reader of a quoted argument takes every byte literally but \".
std::string ApacheQuoted(std::string_view bytes) { return "\"" + std::string(bytes) + "\""; }

std::string NginxQuoted(std::string_view bytes) {
  std::string quoted = "\"";
  for (const char c : bytes) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Names with control bytes cannot be written into either configuration
// safely, nor a name with a quote or a backslash into Apache's.
bool CannotBeWritten(RedirectFormat format, const MovedUrl& url) {
  for (const std::string* path : {&url.from, &url.to}) {
    for (const char c : *path) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
      if (format == RedirectFormat::kApache && (c == '"' || c == '\\')) return true;
    }
  }
  return false;
}

// Redirect (not RedirectMatch, whose target Apache escapes again and cuts at a
// '#') compares the path and its folders' prefixes: the folder's rule comes
// after the rules of its entries and sends whatever else lies inside it, the
// entries we did not list included, to the same place in the new folder.
void AppendApache(std::string& out, const std::string& base, const MovedUrl& url) {
  out += "Redirect permanent " + ApacheQuoted(base + url.from) + " " +
         ApacheQuoted(EscapeUrlPath(base + url.to)) + "\n";
}

void AppendNginx(std::string& out, const std::string& base, const MovedUrl& url) {
  const std::string to = EscapeUrlPath(base + url.to) + (url.isFolder ? "/" : "");
  const auto location = [&](const std::string& from) {
    out += "location = " + NginxQuoted(from) + " { return 301 " + to + "$is_args$args; }\n";
  };
  location(base + url.from);
  if (url.isFolder) location(base + url.from + "/");
}

}  // namespace

std::optional<RedirectFormat> ParseRedirectFormat(std::string_view name) {
  if (name == "apache") return RedirectFormat::kApache;
  if (name == "nginx") return RedirectFormat::kNginx;
  return std::nullopt;
}

std::string EscapeUrlPath(std::string_view path) {
  std::string escaped;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || c == '/') {
      escaped += ch;
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  return escaped;
}

std::string RedirectRules(RedirectFormat format, const std::string& urlBase,
                          const std::vector<MovedUrl>& moved) {
  std::string out = format == RedirectFormat::kApache
                        ? "# quellor-cli rename: old URLs to their new names (mod_alias)\n"
                        : "# quellor-cli rename: old URLs to their new names\n";
  std::vector<MovedUrl> ordered = moved;
  if (format == RedirectFormat::kApache) {
    // Longer paths first: with prefixes, the first matching rule wins.
    std::stable_sort(ordered.begin(), ordered.end(), [](const MovedUrl& a, const MovedUrl& b) {
      return a.from.size() > b.from.size();
    });
  }
  for (const MovedUrl& url : ordered) {
    if (CannotBeWritten(format, url)) {
      out += "# not written: a name with a control character, a quote or a backslash\n";
      continue;
    }
    if (format == RedirectFormat::kApache) {
      AppendApache(out, urlBase, url);
    } else {
      AppendNginx(out, urlBase, url);
    }
  }
  return out;
}

}  // namespace quellor
