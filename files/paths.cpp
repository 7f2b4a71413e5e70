#include "files/paths.h"

#include <algorithm>
#include <cstddef>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

// Where the folder part of path ends (just past its last separator), 0 for none.
std::size_t FolderEnd(std::string_view path, PathRules rules) {
  const std::size_t cut =
      path.find_last_of(rules == PathRules::kWindows ? std::string_view("\\/:") : "/");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

}  // namespace

bool IsPathSeparator(char c, PathRules rules) {
  return c == '/' || (rules == PathRules::kWindows && c == '\\');
}

std::string FolderOfPath(std::string_view path, PathRules rules) {
  return std::string(path.substr(0, FolderEnd(path, rules)));
}

std::string NameOfPath(std::string_view path, PathRules rules) {
  return std::string(path.substr(FolderEnd(path, rules)));
}

bool NamesAFile(std::string_view path, PathRules rules) {
  return FolderEnd(path, rules) < path.size();
}

std::string WithoutTrailingSeparators(std::string path, PathRules rules) {
  while (path.size() > 1 && IsPathSeparator(path.back(), rules)) path.pop_back();
  return path;
}

std::string WithTrailingSeparator(std::string path, PathRules rules) {
  if (path.empty() || IsPathSeparator(path.back(), rules)) return path;
  if (rules == PathRules::kWindows && path.back() == ':') return path;
  path += rules == PathRules::kWindows ? '\\' : '/';
  return path;
}

std::string DiffPath(std::string path, PathRules rules) {
  std::size_t skip = 0;
  if (rules == PathRules::kWindows) {
    std::replace(path.begin(), path.end(), '\\', '/');
    skip = path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]) ? 2 : 0;
  }
  while (skip < path.size()) {
    if (path[skip] == '/') {
      ++skip;
    } else if (path.compare(skip, 2, "./") == 0) {
      skip += 2;
    } else {
      break;
    }
  }
  return path.substr(skip);
}

}  // namespace quellor
