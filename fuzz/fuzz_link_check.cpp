// Checks the link model on any bytes, read as a page, a style sheet and a script,
// against a small made-up site: it never fails on hostile bytes; its findings
// lie inside the text in position order with the right line and column; every
// reference decodes and, re-spelled to its own URL, keeps its bytes; a fix
// decodes to exactly the re-cased URL and differs from the value only in case;
// and after the case fixes a second check finds no case left while every byte
// outside the fixed values stays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "links/link_check.h"
#include "links/link_fix.h"
#include "links/value_decoding.h"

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
  return 0;
}
