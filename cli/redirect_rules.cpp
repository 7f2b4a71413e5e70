// Both servers match a redirect against the request's path after they have
// decoded its %XX escapes, so the rules name the raw bytes of the old names,
// written in a way each configuration reader takes literally, and send the new
// path escaped, since a Location header carries a URL.

#include "cli/redirect_rules.h"

namespace quellor {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// A regular expression that matches exactly these bytes: letters, digits, '/',
// '-' and '_' as they are, '.' escaped, every other byte as \xHH, so that no
// quote, space or non-ASCII byte reaches Apache's reader of the line.
std::string LiteralPattern(std::string_view bytes) {
  std::string pattern;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
        c == '-' || c == '_') {
      pattern += ch;
    } else if (c == '.') {
      pattern += "\\.";
    } else {
      pattern += "\\x";
      pattern += kHex[c >> 4];
      pattern += kHex[c & 15];
    }
  }
  return pattern;
}

// nginx reads a quoted string with \" and \\ as the only escapes it needs.
std::string NginxQuoted(std::string_view bytes) {
  std::string quoted = "\"";
  for (const char c : bytes) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Names with control bytes cannot be written into either configuration safely.
bool HasControlBytes(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

void AppendApache(std::string& out, const std::string& base, const MovedUrl& url) {
  out += "RedirectMatch 301 ^";
  out += LiteralPattern(base + url.from);
  out += url.isFolder ? "/?$ " : "$ ";
  out += EscapeUrlPath(base + url.to);
  out += url.isFolder ? "/\n" : "\n";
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
  for (const MovedUrl& url : moved) {
    if (HasControlBytes(url.from) || HasControlBytes(url.to)) {
      out += "# not written: a name with a control character\n";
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
