#include "cli/file_collection.h"

#include <algorithm>
#include <string_view>

#include "files/folder_listing.h"
#include "rewrite/ascii_text.h"
#include "search/file_search.h"

namespace quellor {
namespace {

// Version-control folders hold copies of the site that must not be rewritten
// behind the tool's back.
constexpr std::string_view kVersionControlFolders[] = {".git", ".svn", ".hg"};

// An empty mask takes every name, as in the window.
bool AnyMatches(const std::vector<std::string>& masks, const std::string& name) {
  return std::any_of(masks.begin(), masks.end(), [&name](const std::string& mask) {
    return mask.empty() || MatchesMask(name, mask);
  });
}

// A mask names a folder when it starts with the folder's name and matches it
// (".git*"); "*" or ".*" match it too but name nothing in particular.
bool NamedByMask(const std::vector<std::string>& masks, const std::string& name) {
  return std::any_of(masks.begin(), masks.end(), [&name](const std::string& mask) {
    return mask.size() >= name.size() &&
           EqualsIgnoringAsciiCase(std::string_view(mask).substr(0, name.size()), name) &&
           MatchesMask(name, mask);
  });
}

bool IsVersionControlFolder(const std::string& name) {
  return std::any_of(
      std::begin(kVersionControlFolders), std::end(kVersionControlFolders),
      [&name](std::string_view folder) { return EqualsIgnoringAsciiCase(name, folder); });
}

// With one mask the listing applies it, as the window's search does (on Windows
// the system's own matching); several masks are matched here, so the listing
// takes every name.
NameFilter MakeNameFilter(const CliOptions& options) {
  const bool severalMasks = options.masks.size() > 1;
  return [&options, severalMasks](const std::string& name, bool isFolder) {
    if (std::any_of(options.excludes.begin(), options.excludes.end(),
                    [&name](const std::string& glob) { return MatchesMask(name, glob); })) {
      return false;
    }
    if (isFolder) {
      return !IsVersionControlFolder(name) || NamedByMask(options.masks, name);
    }
    return !severalMasks || AnyMatches(options.masks, name);
  };
}

}  // namespace

std::vector<std::string> CollectFiles(const CliOptions& options) {
  const NameFilter filter = MakeNameFilter(options);
  const std::string mask = options.masks.size() == 1 ? options.masks.front() : std::string();
  std::vector<std::string> files;
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) {
      continue;
    }
    if (!IsFolder(path)) {
      files.push_back(path);
      continue;
    }
    std::vector<std::string> found;
    const FoundPathSink sink = [&found](std::string foundPath) {
      found.push_back(std::move(foundPath));
      return true;
    };
    if (options.recursive) {
      FindFilteredFilesRecursive(path, mask, filter, sink);
    } else {
      FindFilteredFiles(path, mask, filter, sink);
    }
    if (options.list) {
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.insert(files.end(), found.rbegin(), found.rend());
    }
  }
  return files;
}

}  // namespace quellor
