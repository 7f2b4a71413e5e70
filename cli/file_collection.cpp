#include "cli/file_collection.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "cli/interruption.h"
#include "files/file_update.h"
#include "files/temporary_sibling.h"
#include "files/wildcard.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

// Version-control folders hold copies of the site that must not be rewritten
// behind the tool's back.
constexpr std::string_view kVersionControlFolders[] = {".git", ".svn", ".hg"};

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

NameFilter MakeNameFilter(const CliOptions& options) {
  return [&options](const std::string& name, bool isFolder) {
    if (std::any_of(options.excludes.begin(), options.excludes.end(),
                    [&name](const std::string& glob) { return MatchesMask(name, glob); })) {
      return false;
    }
    return !isFolder || !IsVersionControlFolder(name) || NamedByMask(options.masks, name);
  };
}

SearchRules RulesOf(const CliOptions& options) {
  return {options.masks, options.recursive,
          options.followLinks ? LinkRule::kFollow : LinkRule::kDoNotFollow,
          MakeNameFilter(options)};
}

bool Interrupted() { return InterruptingSignal() != 0; }

// A path that is not a folder: a file, possibly through a link the user named,
// which is then shown as named and converted where it leads.
void AddNamedFile(const std::string& path, std::vector<FoundFile>& found,
                  ConversionReport& report) {
  LocatedFile located = LocateFile(path);
  if (!located.folder) {
    report.Fail(path, located.failure);
    return;
  }
  if (located.folder->path() + located.name == path) {
    found.push_back({std::move(located.folder), std::move(located.name), EntryKind::kFile});
    return;
  }
  const std::string folder = FolderOfPath(path);
  FolderOpening opening = OpenFolder(folder);
  if (!opening.folder) {
    report.Fail(path, opening.failure);
    return;
  }
  found.push_back({std::move(opening.folder), path.substr(folder.size()), EntryKind::kLinkToFile});
}

}  // namespace

std::vector<FoundFile> CollectFiles(const CliOptions& options, ConversionReport& report) {
  const SearchRules rules = RulesOf(options);
  const SearchProblemSink problem = [&report](const std::string& path, const FileFailure& failure) {
    report.Fail(path, failure);
  };
  std::vector<FoundFile> files;
  for (const std::string& path : options.paths) {
    if (path == kStdinPath) continue;
    if (Interrupted()) break;
    std::vector<FoundFile> found;
    const FolderOpening opening = OpenFolder(path);
    if (opening.folder) {
      SearchFiles(
          opening.folder, rules,
          [&found](FoundFile file) {
            found.push_back(std::move(file));
            return !Interrupted();
          },
          problem);
    } else if (opening.failure.problem == FileProblem::kNotRegularFile ||
               opening.failure.problem == FileProblem::kNotFound) {
      AddNamedFile(path, found, report);
    } else {
      report.Fail(path, opening.failure);
    }
    if (options.list) {
      std::move(found.begin(), found.end(), std::back_inserter(files));
    } else {
      std::move(found.rbegin(), found.rend(), std::back_inserter(files));
    }
  }
  return files;
}

}  // namespace quellor
