#include "links/link_check.h"

#include "links/link_fix.h"
#include "links/link_scan.h"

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
      break;
  }
  return FindingKind::kMissing;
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
  }
  return "missing";
}

PageCheck CheckPage(std::string_view text, const std::vector<std::string>& pageFolder,
                    const FolderLookup& lookup) {
  PageCheck check;
  PositionCounter positions(text);
  for (const ByteRange& link : FindLinkValues(text)) {
    const std::string_view value = text.substr(link.from, link.to - link.from);
    const std::optional<LinkPath> path = ParseLinkPath(value);
    if (!path) continue;
    ++check.linksChecked;
    const Resolution resolution = ResolveLinkPath(*path, pageFolder, lookup);
    if (resolution.result == Resolved::kFound && !path->hasBackslash) continue;
    const TextPosition at = positions.At(link.from);
    Finding finding{link, at.line, at.column, KindOf(resolution.result), {}};
    if (resolution.result != Resolved::kFound) {
      if (finding.kind == FindingKind::kCase) {
        finding.fix = FixLinkCase(value, *path, resolution.fixes);
      }
      check.findings.push_back(finding);
    }
    if (path->hasBackslash) {
      finding.kind = FindingKind::kBackslash;
      finding.fix.clear();
      check.findings.push_back(std::move(finding));
    }
  }
  return check;
}

std::string ApplyCaseFixes(std::string text, const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) {
    if (finding.kind != FindingKind::kCase) continue;
    // A fix only re-cases letters or rewrites an escape's digits: same length.
    text.replace(finding.link.from, finding.link.to - finding.link.from, finding.fix);
  }
  return text;
}

}  // namespace quellor
