#include "links/reference_resolution.h"

#include <algorithm>
#include <deque>

#include "links/link_fix.h"
#include "links/reference_scan.h"
#include "links/value_decoding.h"
#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

using Folder = std::vector<std::string>;

bool IsUrlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view TrimUrl(std::string_view url) {
  while (!url.empty() && IsUrlSpace(url.front())) url.remove_prefix(1);
  while (!url.empty() && IsUrlSpace(url.back())) url.remove_suffix(1);
  return url;
}

// A link with a backslash that breaks on a server: a path of the site, a UNC path
// (\\server\share) or a drive letter's or file: URL. A backslash inside other
// schemes' URLs (javascript:, data:, http:) is theirs to mean.
bool IsBackslashLink(std::string_view url) {
  if (url.find('\\') == std::string_view::npos) return false;
  url = TrimUrl(url);
  std::size_t i = 0;
  while (i < url.size() && IsUrlSchemeByte(url[i])) ++i;
  if (i == 0 || i == url.size() || url[i] != ':') return true;
  return i == 1 || EqualsIgnoringAsciiCase(url.substr(0, i), "file");
}

bool NamesAnEntry(const LinkPath& path) {
  return std::any_of(path.segments.begin(), path.segments.end(), [](const PathSegment& segment) {
    return segment.name != "." && segment.name != "..";
  });
}

bool Reached(Resolved result) { return result == Resolved::kFound || result == Resolved::kCase; }

bool NamesSomething(Resolved result) { return Reached(result) || result == Resolved::kAmbiguous; }

class FileResolver {
 public:
  FileResolver(std::string_view text, const FilePlace& place, const FolderLookup& lookup,
               ResolutionDetail detail)
      : text_(text),
        place_(place),
        lookup_(lookup),
        detail_(detail),
        scanned_(ScanReferences(text, place.kind)) {}

  FileReferences Resolve();

 private:
  bool IsPage() const { return place_.kind == FileKind::kPage || place_.kind == FileKind::kOther; }
  void FindDocumentBase();
  const std::vector<const Folder*>& Starts(const Reference& reference);
  const ResolvedReference& At(std::size_t index);
  ResolvedReference ResolveOne(const Reference& reference);
  void Computed(const ComputedPart& part);
  std::string_view Raw(const ByteRange& range) const {
    return text_.substr(range.from, range.to - range.from);
  }

  std::string_view text_;
  const FilePlace& place_;
  const FolderLookup& lookup_;
  ResolutionDetail detail_;
  ScannedFile scanned_;
  FileReferences result_;
  bool baseOutside_ = false;  // relative and root-relative values go to another site
  bool baseLost_ = false;     // relative values start nowhere we know
  std::vector<std::optional<ResolvedReference>> resolved_;
  std::deque<Folder> codebases_;  // kept while the references pointing at them resolve
  // What Starts() answers, made once.
  std::vector<const Folder*> fileStarts_{&place_.folder};
  std::vector<const Folder*> documentStarts_;
  std::vector<const Folder*> scriptStarts_;
  std::vector<const Folder*> codebaseStarts_;
};

void FileResolver::FindDocumentBase() {
  result_.documentBase = place_.folder;
  const auto base = std::find_if(scanned_.references.begin(), scanned_.references.end(),
                                 [](const Reference& r) { return r.role == ReferenceRole::kBase; });
  if (base == scanned_.references.end()) return;
  const std::string url = DecodeUrl(Raw(base->value), base->encoding);
  if (TrimUrl(url).empty()) return;  // an empty base changes nothing
  std::optional<LinkPath> path = ParseLinkPath(url);
  if (!path) {
    baseOutside_ = true;
    result_.documentBase.reset();
    return;
  }
  // The base's own last name is a file's unless it ends with '/'.
  if (!path->wantsFolder && !path->segments.empty()) path->segments.pop_back();
  path->wantsFolder = true;
  Resolution resolution = ResolveLinkPath(*path, place_.folder, lookup_);
  if (Reached(resolution.result)) {
    result_.documentBase = std::move(resolution.target);
  } else {
    baseLost_ = true;
    result_.documentBase.reset();
  }
}

// The folders a reference's relative value starts at; none: it is not followed.
const std::vector<const Folder*>& FileResolver::Starts(const Reference& reference) {
  if (reference.base == BaseRule::kFileFolder || reference.role == ReferenceRole::kBase) {
    return fileStarts_;
  }
  if (reference.base == BaseRule::kCodebase && reference.codebase != kNoReference) {
    const ResolvedReference& codebase = At(reference.codebase);
    codebaseStarts_.clear();
    if (codebase.outcomes.size() == 1 && Reached(codebase.outcomes.front().resolution.result)) {
      codebases_.push_back(codebase.outcomes.front().resolution.target);
      codebaseStarts_.push_back(&codebases_.back());
    }
    return codebaseStarts_;
  }
  if (IsPage()) return documentStarts_;
  if (place_.kind == FileKind::kScript && !place_.scriptBases.empty()) return scriptStarts_;
  return fileStarts_;
}

const ResolvedReference& FileResolver::At(std::size_t index) {
  if (!resolved_[index]) resolved_[index] = ResolveOne(scanned_.references[index]);
  return *resolved_[index];
}

ResolvedReference FileResolver::ResolveOne(const Reference& reference) {
  ResolvedReference resolved;
  resolved.reference = reference;
  resolved.url = DecodeUrl(Raw(reference.value), reference.encoding);
  resolved.path = ParseLinkPath(resolved.url);
  const bool toOtherSite = baseOutside_ && reference.base == BaseRule::kDocument &&
                           reference.role != ReferenceRole::kBase;
  if (!resolved.path) {
    resolved.backslash = !reference.candidate && !toOtherSite && IsBackslashLink(resolved.url);
    return resolved;
  }
  if (reference.candidate && !NamesAnEntry(*resolved.path)) return resolved;
  if (reference.wantsFolder) resolved.path->wantsFolder = true;
  resolved.backslash = resolved.path->hasBackslash;
  if (toOtherSite) {
    resolved.backslash = false;
    return resolved;
  }
  if (resolved.path->fromRoot) {
    resolved.outcomes.push_back({{}, ResolveLinkPath(*resolved.path, {}, lookup_, detail_)});
  } else {
    const std::vector<const Folder*>& starts = Starts(reference);
    resolved.outcomes.reserve(starts.size());
    for (const Folder* start : starts) {
      resolved.outcomes.push_back(
          {*start, ResolveLinkPath(*resolved.path, *start, lookup_, detail_)});
    }
  }
  if (reference.candidate &&
      std::none_of(resolved.outcomes.begin(), resolved.outcomes.end(),
                   [](const BaseOutcome& o) { return NamesSomething(o.resolution.result); })) {
    resolved.outcomes.clear();
    resolved.backslash = false;
  }
  return resolved;
}

void FileResolver::Computed(const ComputedPart& part) {
  if (part.joinedBefore) return;
  ComputedName named{part, DecodeUrl(Raw(part.value), part.encoding), {}};
  std::optional<LinkPath> path = ParseLinkPath(named.text);
  if (!path) return;
  // The last name goes on in the code after it, unless a separator ends the part.
  std::string beginning;
  if (part.joinedAfter && !path->wantsFolder && !path->segments.empty()) {
    beginning = path->segments.back().name;
    path->segments.pop_back();
  }
  path->wantsFolder = true;
  if (beginning.empty() && !NamesAnEntry(*path)) return;  // '/' + x: anything at all
  if (baseOutside_ && part.base == BaseRule::kDocument) return;
  const Reference asReference{part.value, ReferenceForm::kScriptString, part.encoding, part.base};
  const Folder root;
  const std::vector<const Folder*> fromRoot{&root};
  for (const Folder* start : path->fromRoot ? fromRoot : Starts(asReference)) {
    Resolution resolution = ResolveLinkPath(*path, *start, lookup_);
    for (SegmentStep& step : resolution.steps) named.entries.push_back(std::move(step));
    if (!Reached(resolution.result)) continue;
    const std::string folder = JoinNames(resolution.target);
    const FolderIndex& entries = lookup_(folder);
    for (const NamedEntry& entry : entries.entries()) {
      if (entry.name.size() < beginning.size()) continue;
      const std::string_view start = std::string_view(entry.name).substr(0, beginning.size());
      if (EqualsIgnoringAsciiCase(start, beginning)) {
        named.entries.push_back({path->segments.size(), folder, entry.name, start == beginning});
      }
    }
  }
  if (!named.entries.empty()) result_.computed.push_back(std::move(named));
}

FileReferences FileResolver::Resolve() {
  if (IsPage()) {
    FindDocumentBase();
    if (!baseOutside_ && !baseLost_) documentStarts_.push_back(&*result_.documentBase);
  }
  for (const Folder& base : place_.scriptBases) scriptStarts_.push_back(&base);
  resolved_.resize(scanned_.references.size());
  // All first: an applet's code asks for its codebase, which may stand after it.
  for (std::size_t i = 0; i < scanned_.references.size(); ++i) At(i);
  result_.references.reserve(scanned_.references.size());
  for (std::size_t i = 0; i < scanned_.references.size(); ++i) {
    const ResolvedReference& resolved = *resolved_[i];
    if (resolved.outcomes.empty() && !resolved.backslash) continue;
    if (resolved.reference.role == ReferenceRole::kScriptInclude && resolved.outcomes.size() == 1 &&
        Reached(resolved.outcomes.front().resolution.result)) {
      result_.includedScripts.push_back(resolved.outcomes.front().resolution.target);
    }
    result_.references.push_back(std::move(*resolved_[i]));
  }
  if (detail_ == ResolutionDetail::kSteps) {
    for (const ComputedPart& part : scanned_.computed) Computed(part);
  }
  if (!IsPage()) result_.documentBase.reset();
  return std::move(result_);
}

}  // namespace

FileReferences ResolveFileReferences(std::string_view text, const FilePlace& place,
                                     const FolderLookup& lookup, ResolutionDetail detail) {
  return FileResolver(text, place, lookup, detail).Resolve();
}

std::string RespellReference(std::string_view text, const ResolvedReference& reference,
                             const std::vector<SegmentFix>& fixes) {
  const ByteRange& value = reference.reference.value;
  const std::string url = FixLinkCase(reference.url, *reference.path, fixes);
  return RespellValue(text.substr(value.from, value.to - value.from), reference.reference.encoding,
                      url);
}

}  // namespace quellor
