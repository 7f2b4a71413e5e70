#include "cli/site/site.h"

#include <algorithm>
#include <utility>

#include "files/file_update.h"
#include "files/paths.h"

namespace quellor {
namespace {

bool IsPage(FileKind kind) { return kind == FileKind::kPage || kind == FileKind::kOther; }

}  // namespace

Site::Site(SiteFileList files, LinkRule links)
    : list_(std::move(files)),
      roots_(list_.roots.size()),
      followingWalks_(list_.starts.size()),
      walks_(list_.starts.size()) {
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    if (list_.roots[i].folder) {
      roots_[i].listings = std::make_unique<SiteListings>(list_.roots[i].folder, links);
    }
  }
  // Scripts last, each group keeping its order.
  std::stable_partition(list_.files.begin(), list_.files.end(),
                        [](const SiteFile& file) { return file.kind != FileKind::kScript; });
}

Site::Location Site::Locate(const SiteFile& file, LinkRule links) {
  if (file.entry == EntryKind::kOther) {
    // Opening a device can act on it (a tape rewinds): never opened at all.
    return {nullptr, {}, {FileProblem::kNotRegularFile, 0}};
  }
  if (file.entry == EntryKind::kLinkToFile) {
    if (links == LinkRule::kDoNotFollow) return {nullptr, {}, {FileProblem::kSymbolicLink, 0}};
    LocatedFile located = LocateFile(PathOf(file));
    return {std::move(located.folder), std::move(located.name), located.failure};
  }
  std::unique_ptr<FolderWalk>& walk =
      (links == LinkRule::kFollow ? followingWalks_ : walks_)[file.start];
  if (!walk) walk = std::make_unique<FolderWalk>(list_.starts[file.start].folder, links);
  FolderOpening opening = walk->Open(list_.BelowStart(file));
  return {std::move(opening.folder), file.name, opening.failure};
}

Site::RootState& Site::StateOf(const SiteFile& file) {
  return roots_[list_.starts[file.start].root];
}

FilePlace Site::PlaceOf(const SiteFile& file) const {
  FilePlace place{file.kind, list_.FolderFromRoot(file), {}};
  if (file.kind == FileKind::kScript) {
    Names path = place.folder;
    path.push_back(file.name);
    place.scriptBases = roots_[list_.starts[file.start].root].scriptBases.Of(path);
  }
  return place;
}

void Site::Record(const SiteFile& file, const std::optional<Names>& documentBase,
                  const std::vector<Names>& includedScripts) {
  if (IsPage(file.kind)) StateOf(file).scriptBases.Record(documentBase, includedScripts);
}

void Site::NoteUnlisted(const SiteFile& file, const std::vector<std::string>& folders) {
  RootState& state = StateOf(file);
  const SiteRoot& root = list_.roots[list_.starts[file.start].root];
  for (const std::string& folder : folders) {
    if (!state.unlisted.insert(folder).second) continue;
    std::string shown = root.path;
    if (!folder.empty()) {
      shown = WithTrailingSeparator(std::move(shown));
      for (const char c : folder) shown += c == '/' ? kPathSeparator : c;
    }
    const FileFailure failure = state.listings->FailureOf(folder);
    unlisted_.push_back({shown.empty() ? "." : shown,
                         DescribeFailure(failure) + "; links into it are not checked"});
  }
}

FileReferences Site::References(const SiteFile& file, std::string_view text) {
  RootState& state = StateOf(file);
  FileReferences references = ResolveFileReferences(text, PlaceOf(file), state.listings->Lookup());
  Record(file, references.documentBase, references.includedScripts);
  std::vector<std::string> unlisted;
  for (const ResolvedReference& reference : references.references) {
    for (const BaseOutcome& outcome : reference.outcomes) {
      if (outcome.resolution.result == Resolved::kUnlisted) {
        unlisted.push_back(outcome.resolution.unlisted);
      }
    }
  }
  NoteUnlisted(file, unlisted);
  return references;
}

FileCheck Site::Check(const SiteFile& file, std::string_view text) {
  RootState& state = StateOf(file);
  FileCheck check = CheckFile(text, PlaceOf(file), state.listings->Lookup());
  Record(file, check.documentBase, check.includedScripts);
  NoteUnlisted(file, check.unlistedFolders);
  return check;
}

std::vector<SiteProblem> Site::TakeUnlistedFolders() { return std::exchange(unlisted_, {}); }

}  // namespace quellor
