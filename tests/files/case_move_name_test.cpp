// The middle name of a case-only rename: a later run must read back where the
// entry was going and who moved it, from that name and no other, and no such
// name may pass for a temporary file (which a search skips and a cleaning of
// temporaries may remove: this is the user's own entry).

#include "files/case_move_name.h"

#include <gtest/gtest.h>

#include <string>

#include "files/temporary_sibling.h"

namespace quellor {
namespace {

TEST(CaseMoveName, SaysWhereTheEntryGoesAndIsNoTemporary) {
  for (const std::string to : {"index.htm", "my photo.jpg", ".htaccess", "a.quellor-1-2.tmp"}) {
    const std::optional<std::string> name = CaseMoveName(to, 4242);
    ASSERT_TRUE(name) << to;
    const std::optional<CaseMove> move = ParseCaseMoveName(*name);
    ASSERT_TRUE(move) << *name;
    EXPECT_EQ(move->to, to);
    EXPECT_EQ(move->processId, 4242u);
    EXPECT_FALSE(IsTemporarySiblingName(*name)) << *name;
  }
  EXPECT_NE(CaseMoveName("a", 1), CaseMoveName("a", 1));
  EXPECT_FALSE(CaseMoveName(std::string(240, 'n'), 1));
  EXPECT_FALSE(CaseMoveName("", 1));
}

TEST(CaseMoveName, OtherNamesSayNothing) {
  for (const char* name :
       {".index.htm.quellor-12-0.tmp", "index.htm.quellor-12-0.renaming", ".quellor-12-0.renaming",
        ".index.htm.quellor-12.renaming", ".index.htm.quellor-x-0.renaming",
        ".index.htm.quellor-12-0.renaming.bak", ".index.htm.quellor-99999999999-0.renaming",
        ".renaming"}) {
    EXPECT_FALSE(ParseCaseMoveName(name)) << name;
  }
}

}  // namespace
}  // namespace quellor
