#include "links/link_check.h"

#include <algorithm>

#include "links/text_position.h"

namespace quellor {
namespace {

FindingKind KindOf(Resolved result) {
  switch (result) {
    case Resolved::kCase:
      return FindingKind::kCase;
    case Resolved::kAmbiguous:
      return FindingKind::kAmbiguous;
    case Resolved::kOutside:
      return FindingKind::kOutside;
    case Resolved::kFound:
    case Resolved::kMissing:
    case Resolved::kUnlisted:
      break;
  }
  return FindingKind::kMissing;
}

bool SameFixes(const std::vector<SegmentFix>& a, const std::vector<SegmentFix>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const SegmentFix& x, const SegmentFix& y) {
                      return x.segment == y.segment && x.realName == y.realName;
                    });
}

bool Reaches(const Resolution& resolution) {
  return resolution.result == Resolved::kFound || resolution.result == Resolved::kCase;
}

// The fixes that serve every page from which the value reaches an entry, when
// there are such pages, all reach it only ignoring case, and all alike.
const std::vector<SegmentFix>* SharedFixes(const std::vector<BaseOutcome>& outcomes) {
  const std::vector<SegmentFix>* shared = nullptr;
  for (const BaseOutcome& outcome : outcomes) {
    const Resolution& r = outcome.resolution;
    if (!Reaches(r)) continue;
    if (r.result != Resolved::kCase || (shared != nullptr && !SameFixes(*shared, r.fixes))) {
      return nullptr;
    }
    shared = &r.fixes;
  }
  return shared;
}

// Whether every including page's start leads the value to the same end.
bool PagesAgree(const std::vector<BaseOutcome>& outcomes) {
  const Resolution& first = outcomes.front().resolution;
  return std::all_of(outcomes.begin() + 1, outcomes.end(), [&first](const BaseOutcome& other) {
    const Resolution& r = other.resolution;
    return r.result == first.result && r.target == first.target && r.unlisted == first.unlisted &&
           SameFixes(r.fixes, first.fixes);
  });
}

}  // namespace

const char* FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kCase:
      return "case";
    case FindingKind::kAmbiguous:
      return "ambiguous";
    case FindingKind::kMissing:
      return "missing";
    case FindingKind::kOutside:
      return "outside";
    case FindingKind::kBackslash:
      return "backslash";
    case FindingKind::kPagesDisagree:
      return "pages-disagree";
  }
  return "missing";
}

FileCheck CheckFile(std::string_view text, const FilePlace& place, const FolderLookup& lookup) {
  FileReferences references =
      ResolveFileReferences(text, place, lookup, ResolutionDetail::kVerdict);
  FileCheck check;
  check.documentBase = std::move(references.documentBase);
  check.includedScripts = std::move(references.includedScripts);
  PositionCounter positions(text);
  for (const ResolvedReference& reference : references.references) {
    ++check.linksChecked;
    const ByteRange& link = reference.reference.value;
    Finding finding{link, 0, 0, FindingKind::kMissing, reference.reference.form, {}};
    bool found = true;
    if (!reference.outcomes.empty()) {
      const Resolution& first = reference.outcomes.front().resolution;
      if (!PagesAgree(reference.outcomes)) {
        finding.kind = FindingKind::kPagesDisagree;
        if (const std::vector<SegmentFix>* fixes = SharedFixes(reference.outcomes)) {
          finding.fix = RespellReference(text, reference, *fixes);
        }
        found = false;
      } else if (first.result == Resolved::kUnlisted) {
        if (std::find(check.unlistedFolders.begin(), check.unlistedFolders.end(), first.unlisted) ==
            check.unlistedFolders.end()) {
          check.unlistedFolders.push_back(first.unlisted);
        }
      } else if (first.result != Resolved::kFound) {
        finding.kind = KindOf(first.result);
        if (finding.kind == FindingKind::kCase) {
          finding.fix = RespellReference(text, reference, first.fixes);
        }
        found = false;
      }
    }
    if (found && !reference.backslash) continue;
    const TextPosition at = positions.At(link.from);
    finding.line = at.line;
    finding.column = at.column;
    if (!found) check.findings.push_back(finding);
    if (reference.backslash) {
      finding.kind = FindingKind::kBackslash;
      finding.fix.clear();
      check.findings.push_back(std::move(finding));
    }
  }
  return check;
}

std::string ApplyFixes(std::string text, const std::vector<Finding>& findings) {
  // From the end: a fix may change its value's length (&#68; becomes &#100;).
  std::size_t limit = text.size();
  for (auto finding = findings.rbegin(); finding != findings.rend(); ++finding) {
    if (finding->fix.empty() || finding->link.to > limit) continue;
    text.replace(finding->link.from, finding->link.to - finding->link.from, finding->fix);
    limit = finding->link.from;
  }
  return text;
}

}  // namespace quellor
