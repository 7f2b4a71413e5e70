// Checks the link checker on any page text against a small made-up site: it never
// fails on hostile bytes, its findings lie inside the text in position order with
// the right line and column, and after the case fixes a second check finds no
// case left while every byte outside the fixed links stays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "links/link_check.h"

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
                                 {"%41", false}})},
      {"A", quellor::FolderIndex({{"B.htm", false}, {"Sub", true}, {"sub.htm", false}})},
      {"A/Sub", quellor::FolderIndex({{"X y.Htm", false}, {"\xC0\xE1.htm", false}})},
  };
  return site;
}

const quellor::FolderIndex& Lookup(const std::string& folder) {
  static const quellor::FolderIndex empty;
  const auto found = Site().find(folder);
  return found == Site().end() ? empty : found->second;
}

void CheckPositions(const std::string& text, const quellor::PageCheck& check) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const quellor::FolderLookup lookup = Lookup;
  for (const std::vector<std::string>& pageFolder :
       {std::vector<std::string>{}, std::vector<std::string>{"A", "Sub"}}) {
    const quellor::PageCheck check = quellor::CheckPage(text, pageFolder, lookup);
    CheckPositions(text, check);
    const std::string fixed = quellor::ApplyCaseFixes(text, check.findings);
    if (fixed.size() != text.size()) Fail("a fix changed the length");
    std::vector<bool> inFixedLink(text.size(), false);
    for (const quellor::Finding& finding : check.findings) {
      if (finding.kind != quellor::FindingKind::kCase) continue;
      for (std::size_t i = finding.link.from; i < finding.link.to; ++i) inFixedLink[i] = true;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!inFixedLink[i] && fixed[i] != text[i]) Fail("a fix changed a byte outside its link");
    }
    for (const quellor::Finding& finding : quellor::CheckPage(fixed, pageFolder, lookup).findings) {
      if (finding.kind == quellor::FindingKind::kCase) Fail("a case finding left after the fix");
    }
  }
  return 0;
}
