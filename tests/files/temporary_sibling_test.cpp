#include "files/temporary_sibling.h"

#include <gtest/gtest.h>

#include <set>

namespace quellor {
namespace {

TEST(TemporarySiblingName, IsARecognisableDotNameBesideTheTarget) {
  const std::string name = TemporarySiblingName("page.html", 42);
  EXPECT_EQ(name.rfind(".page.html.quellor-42-", 0), 0u) << name;
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
}

TEST(TemporarySiblingName, NeverRepeatsItself) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(TemporarySiblingName("a.txt", 1));
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(TemporarySiblingName, ShortensWhenTheNameWouldBeTooLong) {
  const std::string name = TemporarySiblingName(std::string(250, 'n'), 9);
  EXPECT_EQ(name.rfind(".quellor-9-", 0), 0u) << name;
  EXPECT_LE(name.size(), 255u);
}

// The search passes over these names, so they must cover every name we make and
// nothing a site would hold.
TEST(IsTemporarySiblingName, KnowsOurNamesAndNoOthers) {
  EXPECT_TRUE(IsTemporarySiblingName(TemporarySiblingName("page.html", 42)));
  EXPECT_TRUE(IsTemporarySiblingName(TemporarySiblingName(std::string(250, 'n'), 42)));
  const struct {
    const char* name;
    bool ours;
  } cases[] = {
      {".page.html.quellor-12-0.tmp", true},
      {".quellor-12-345.tmp", true},
      {"page.html.quellor-12-0.tmp", false},
      {".page.html.quellor-12-.tmp", false},
      {".page.html.quellor--0.tmp", false},
      {".page.html.quellor-1x-0.tmp", false},
      {".page.htmlquellor-12-0.tmp", false},
      {".page.html.quellor-12-0.tmp.bak", false},
      {"quellor-12-0.tmp", false},
      {".tmp", false},
      // What an undone swap keeps aside is another program's file: never ours.
      {"page.html.quellor-kept-1", false},
      {".page.html.quellor-kept-1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporarySiblingName(c.name), c.ours) << c.name;
}

}  // namespace
}  // namespace quellor
