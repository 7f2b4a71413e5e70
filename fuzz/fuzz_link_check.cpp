// Checks the link model on any bytes, read as a page, a style sheet and a script,
// against a small made-up site: it never fails on hostile bytes; its findings
// lie inside the text in position order with the right line and column; every
// reference decodes and, re-spelled to its own URL, keeps its bytes; a fix
// decodes to exactly the re-cased URL and differs from the value only in case;
// and after the case fixes a second check finds no case left while every byte
// outside the fixed values stays. --links=local's lowering keeps every byte
// outside the values it lowers and the references the text holds, each value
// decodes to its URL with the path part lowered, and lowering again changes nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/convert/link_lowering.h"
#include "links/link_check.h"
#include "links/link_fix.h"
#include "links/reference_scan.h"
#include "links/value_decoding.h"
#include "rewrite/ascii_text.h"
#include "rewrite/link_target.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "link-check fuzz: %s\n", what);
  std::abort();
}

const std::map<std::string, quellor::FolderIndex>& Site() {
  static const std::map<std::string, quellor::FolderIndex> site = {
      {"", quellor::FolderIndex({{"Index.htm", false},
                                 {"A", true},
                                 {"a.htm", false},
                                 {"A.HTM", false},
                                 {"%41", false},
                                 {"I&J.gif", false},
                                 {"Private", true}})},
      {"A", quellor::FolderIndex({{"B.htm", false}, {"Sub", true}, {"sub.htm", false}})},
      {"A/Sub", quellor::FolderIndex({{"X y.Htm", false}, {"\xC0\xE1.htm", false}})},
      {"Private", quellor::FolderIndex::Unlisted()},
  };
  return site;
}

const quellor::FolderIndex& Lookup(const std::string& folder) {
  static const quellor::FolderIndex empty;
  const auto found = Site().find(folder);
  return found == Site().end() ? empty : found->second;
}

void CheckPositions(const std::string& text, const quellor::FileCheck& check) {
  std::size_t previous = 0;
  for (const quellor::Finding& finding : check.findings) {
    if (finding.link.from < previous || finding.link.to > text.size() ||
        finding.link.from > finding.link.to) {
      Fail("a finding outside the text or out of order");
    }
    previous = finding.link.from;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < finding.link.from; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    if (finding.line != line || finding.column != finding.link.from - lineStart + 1) {
      Fail("wrong line or column");
    }
  }
}

void CheckRespelling(const std::string& text, const quellor::FilePlace& place) {
  const quellor::FolderLookup lookup = Lookup;
  for (const quellor::ResolvedReference& reference :
       quellor::ResolveFileReferences(text, place, lookup).references) {
    const quellor::ByteRange& value = reference.reference.value;
    if (value.from >= value.to || value.to > text.size()) Fail("a reference outside the text");
    const std::string raw = text.substr(value.from, value.to - value.from);
    const quellor::Encoding& encoding = reference.reference.encoding;
    if (quellor::DecodeValue(raw, encoding).text != reference.url) Fail("decoding differs");
    if (quellor::RespellValue(raw, encoding, reference.url) != raw) {
      Fail("re-spelled as it was, a value changed");
    }
    for (const quellor::BaseOutcome& outcome : reference.outcomes) {
      if (outcome.resolution.result != quellor::Resolved::kCase) continue;
      const std::string url =
          quellor::FixLinkCase(reference.url, *reference.path, outcome.resolution.fixes);
      const std::string fix = quellor::RespellReference(text, reference, outcome.resolution.fixes);
      if (quellor::DecodeValue(fix, encoding).text != url) Fail("a fix decodes to another URL");
      // Only the names fixed change, and only in case.
      const std::optional<quellor::LinkPath> path = quellor::ParseLinkPath(url);
      if (!path || path->segments.size() != reference.path->segments.size()) {
        Fail("a fix changed the path's shape");
      }
      std::vector<std::string> wanted;
      for (const quellor::PathSegment& segment : reference.path->segments) {
        wanted.push_back(segment.name);
      }
      for (const quellor::SegmentFix& segmentFix : outcome.resolution.fixes) {
        wanted[segmentFix.segment] = segmentFix.realName;
      }
      for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (path->segments[i].name != wanted[i]) Fail("a fix re-cased the wrong letters");
      }
    }
  }
}

void CheckFixes(const std::string& text, const quellor::FilePlace& place) {
  const quellor::FolderLookup lookup = Lookup;
  const quellor::FileCheck check = quellor::CheckFile(text, place, lookup);
  CheckPositions(text, check);
  const std::string fixed = quellor::ApplyFixes(text, check.findings);
  // Every byte outside the fixed values stays, in order.
  std::string expected;
  std::size_t written = 0;
  for (const quellor::Finding& finding : check.findings) {
    if (finding.fix.empty() || finding.link.from < written) continue;
    expected.append(text, written, finding.link.from - written);
    expected += finding.fix;
    written = finding.link.to;
  }
  expected.append(text, written, std::string::npos);
  if (fixed != expected) Fail("a fix changed a byte outside its value");
  for (const quellor::Finding& finding : quellor::CheckFile(fixed, place, lookup).findings) {
    if (finding.kind == quellor::FindingKind::kCase) Fail("a case finding left after the fix");
  }
}

// The URL with the ASCII capitals of its path part lowered.
std::string LowerPathPart(std::string url) {
  if (const std::optional<quellor::ByteRange> path = quellor::SitePathPart(url)) {
    for (std::size_t i = path->from; i < path->to; ++i) url[i] = quellor::LowerAsciiChar(url[i]);
  }
  return url;
}

void CheckLocalLowering(const std::string& text, quellor::FileKind kind) {
  const std::string lowered = quellor::LowerLocalLinks(text, kind, {});
  if (quellor::LowerLocalLinks(lowered, kind, {}) != lowered) Fail("lowering twice differs");
  // The scan reads up to the first NUL, which lowering leaves where it was.
  const std::string before = text.substr(0, text.find('\0'));
  const std::string after = lowered.substr(0, lowered.find('\0'));
  if (text.substr(before.size()) != lowered.substr(after.size())) Fail("bytes after a NUL changed");
  const std::vector<quellor::Reference> old = quellor::ScanReferences(before, kind).references;
  const std::vector<quellor::Reference> now = quellor::ScanReferences(after, kind).references;
  if (old.size() != now.size()) Fail("lowering changed the references a text holds");
  std::size_t oldEnd = 0;
  std::size_t newEnd = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const quellor::ByteRange was = old[i].value;
    const quellor::ByteRange is = now[i].value;
    if (old[i].form != now[i].form || old[i].slot != now[i].slot) Fail("a reference changed");
    if (was.from < oldEnd || is.from < newEnd) continue;  // nested in one before it
    if (before.compare(oldEnd, was.from - oldEnd, after, newEnd, is.from - newEnd) != 0) {
      Fail("lowering changed a byte outside the values");
    }
    const std::string url = quellor::DecodeUrl(
        std::string_view(before).substr(was.from, was.to - was.from), old[i].encoding);
    const std::string newUrl = quellor::DecodeUrl(
        std::string_view(after).substr(is.from, is.to - is.from), now[i].encoding);
    if (newUrl != url && newUrl != LowerPathPart(url)) Fail("a value lowered into another URL");
    if (old[i].slot == quellor::ValueSlot::kOther &&
        before.compare(was.from, was.to - was.from, after, is.from, is.to - is.from) != 0) {
      Fail("a value no pass names was lowered");
    }
    oldEnd = was.to;
    newEnd = is.to;
  }
  if (before.compare(oldEnd, std::string::npos, after, newEnd, std::string::npos) != 0) {
    Fail("lowering changed a byte after the last value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<quellor::FilePlace> places = {
      {quellor::FileKind::kPage, {}, {}},
      {quellor::FileKind::kPage, {"A", "Sub"}, {}},
      {quellor::FileKind::kStyleSheet, {"A"}, {}},
      {quellor::FileKind::kScript, {"A"}, {{}, {"A", "Sub"}}},
  };
  for (const quellor::FilePlace& place : places) {
    CheckFixes(text, place);
    CheckRespelling(text, place);
  }
  for (const quellor::FileKind kind :
       {quellor::FileKind::kPage, quellor::FileKind::kStyleSheet, quellor::FileKind::kScript}) {
    CheckLocalLowering(text, kind);
  }
  return 0;
}
