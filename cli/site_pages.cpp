#include "cli/site_pages.h"

#include <algorithm>

#include "files/folder_listing.h"
#include "search/file_search.h"

namespace quellor {
namespace {

std::string FileName(const std::string& path) {
  std::size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return path.substr(start);
}

// The folder part of a file path as the user wrote it: "" for a bare name.
std::string FolderOf(const std::string& path) {
  std::size_t end = path.size() - FileName(path).size();
  if (end == 0) return "";
  while (end > 1 && IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

// The folders between root and the file, by name; nullopt when the file path
// does not start with the root's or climbs out of it.
std::optional<std::vector<std::string>> FolderBelowRoot(const std::string& root,
                                                        const std::string& file) {
  std::string rest = file;
  if (!root.empty() && root != ".") {
    const std::string prefix = WithTrailingSeparator(root);
    if (file.compare(0, prefix.size(), prefix) != 0) {
      // A root written with '/' on Windows, or given with extra separators.
      if (!(file.compare(0, root.size(), root) == 0 && file.size() > root.size() &&
            IsPathSeparator(file[root.size()]))) {
        return std::nullopt;
      }
      rest = file.substr(root.size());
    } else {
      rest = file.substr(prefix.size());
    }
  } else if (!rest.empty() && IsPathSeparator(rest.front())) {
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsPathSeparator(rest[i])) continue;
    if (i == rest.size()) break;  // the file's own name
    const std::string name = rest.substr(start, i - start);
    start = i + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") return std::nullopt;
    names.push_back(name);
  }
  return names;
}

bool MatchesAnyMask(const std::string& name, const std::vector<std::string>& masks) {
  return std::any_of(masks.begin(), masks.end(), [&name](const std::string& mask) {
    return mask.empty() || MatchesMask(name, mask);
  });
}

std::vector<std::string> SearchFolder(const std::string& folder,
                                      const std::vector<std::string>& masks, bool recursive) {
  std::vector<std::string> found;
  const FoundPathSink sink = [&](std::string path) {
    if (MatchesAnyMask(FileName(path), masks)) found.push_back(std::move(path));
    return true;
  };
  if (recursive) {
    FindFilesRecursive(folder, "", sink);
  } else {
    FindFiles(folder, "", sink);
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/' || c == kPathSeparator; }

PageList CollectSitePages(const std::vector<std::string>& paths,
                          const std::vector<std::string>& masks, bool recursive,
                          const std::optional<std::string>& root) {
  PageList list;
  const auto add = [&](const std::string& file, const std::string& pageRoot) {
    std::optional<std::vector<std::string>> folder = FolderBelowRoot(pageRoot, file);
    if (!folder) {
      list.problems.push_back({file, "not inside the site root " + pageRoot});
      return;
    }
    list.pages.push_back({file, pageRoot, std::move(*folder)});
  };
  for (const std::string& path : paths) {
    if (IsFolder(path)) {
      for (const std::string& file : SearchFolder(path, masks, recursive)) {
        add(file, root.value_or(path));
      }
    } else {
      add(path, root.value_or(FolderOf(path)));
    }
  }
  return list;
}

}  // namespace quellor
