// The three parsers over the options they share: read alike, refused alike, and
// each mode's own options refused by the others.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/check/check_options.h"
#include "cli/convert/conversion_options.h"
#include "cli/rename/rename_options.h"

namespace quellor::testing {
namespace {

using Args = std::vector<std::string>;

// What a mode's parser made of a command line, seen through the common options.
struct Reading {
  std::optional<CommonOptions> common;
  Args paths;
  std::string error;
};

template <typename Parsed, typename Options>
Reading ReadingOf(const Parsed& parsed, Args Options::*paths) {
  if (!parsed.options) {
    return {std::nullopt, {}, parsed.error};
  }
  return {*parsed.options, (*parsed.options).*paths, ""};
}

struct Mode {
  const char* name;
  std::function<Reading(const Args&)> parse;
};

// check is given --fix, without which it refuses -n.
const Mode kModes[] = {
    {"conversion",
     [](const Args& args) { return ReadingOf(ParseCommandLine(args), &CliOptions::paths); }},
    {"check",
     [](const Args& args) {
       Args withFix = {"--fix"};
       withFix.insert(withFix.end(), args.begin(), args.end());
       return ReadingOf(ParseCheckLine(withFix), &CheckOptions::paths);
     }},
    {"rename",
     [](const Args& args) { return ReadingOf(ParseRenameLine(args), &RenameOptions::folders); }},
};

TEST(OptionParsing, CommonOptionsReadAlikeInEveryMode) {
  const struct {
    Args args;
    bool recursive, dryRun, help;
    Args paths;
  } cases[] = {
      {{"-rnh", "site"}, true, true, true, {"site"}},
      {{"--recursive", "--dry-run", "--help", "site"}, true, true, true, {"site"}},
      {{"site", "-r", "--", "-n", "--help", "-"},
       true,
       false,
       false,
       {"site", "-n", "--help", "-"}},
      {{"-", "-n"}, false, true, false, {"-"}},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      const Reading reading = mode.parse(c.args);
      const std::string what = std::string(mode.name) + " " + ::testing::PrintToString(c.args);
      ASSERT_TRUE(reading.common) << what << ": " << reading.error;
      EXPECT_EQ(reading.common->recursive, c.recursive) << what;
      EXPECT_EQ(reading.common->dryRun, c.dryRun) << what;
      EXPECT_EQ(reading.common->help, c.help) << what;
      EXPECT_EQ(reading.paths, c.paths) << what;
    }
    const Reading masks = mode.parse({"--mask=*.htm", "site", "--mask="});
    ASSERT_TRUE(masks.common) << mode.name;
    EXPECT_EQ(masks.common->masks, (Args{"*.htm", ""})) << mode.name;
  }
}

TEST(OptionParsing, RefusalsSayTheSameInEveryMode) {
  const struct {
    Args args;
    const char* error;
  } cases[] = {
      {{"--bogus", "site"}, "unknown option '--bogus'"},
      {{"--masks=*.htm", "site"}, "unknown option '--masks=*.htm'"},
      {{"-rx", "site"}, "unknown option '-x'"},
      {{"--mask", "site"}, "option '--mask' needs a value: --mask=..."},
      {{"-n", "--mask", "--bogus", "site"}, "option '--mask' needs a value: --mask=..."},
      {{"--help", "-x"}, "unknown option '-x'"},
  };
  for (const Mode& mode : kModes) {
    for (const auto& c : cases) {
      const Reading reading = mode.parse(c.args);
      EXPECT_FALSE(reading.common) << mode.name << " " << ::testing::PrintToString(c.args);
      EXPECT_EQ(reading.error, c.error) << mode.name << " " << ::testing::PrintToString(c.args);
    }
  }
}

TEST(OptionParsing, EachModesOwnOptionsAreUnknownToTheOthers) {
  const struct {
    const char* option;
    const char* owner;
    const char* refused;  // as the other modes name it
  } cases[] = {
      {"--backup", "conversion", "--backup"}, {"-0nj2", "conversion", "-0"},
      {"--list", "conversion", "--list"},     {"--fix", "check", "--fix"},
      {"--root=.", "check", "--root=."},      {"--format=json", "check", "--format=json"},
  };
  for (const auto& c : cases) {
    for (const Mode& mode : kModes) {
      const Reading reading = mode.parse({c.option, "site"});
      if (std::string(mode.name) == c.owner) {
        EXPECT_TRUE(reading.common) << mode.name << " " << c.option << ": " << reading.error;
      } else {
        EXPECT_EQ(reading.error, "unknown option '" + std::string(c.refused) + "'")
            << mode.name << " " << c.option;
      }
    }
  }
}

// -j takes the rest of its group, or else the next argument, as its number.
TEST(OptionParsing, JobsTakeTheRestOfTheirGroup) {
  const struct {
    Args args;
    unsigned jobs;
    Args paths;
    const char* error;
  } cases[] = {
      {{"-rj8", "site"}, 8, {"site"}, ""},
      {{"-rj", "8", "site"}, 8, {"site"}, ""},
      {{"-j", "-n", "site"}, 0, {}, "--jobs: '-n' is not a number of jobs from 1 to 256"},
      {{"-j8n", "site"}, 0, {}, "--jobs: '8n' is not a number of jobs from 1 to 256"},
      {{"site", "-nj"}, 0, {}, "option '-j' needs a number of jobs"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error) << ::testing::PrintToString(c.args);
    if (parsed.options) {
      EXPECT_EQ(parsed.options->jobs, c.jobs) << ::testing::PrintToString(c.args);
      EXPECT_EQ(parsed.options->paths, c.paths) << ::testing::PrintToString(c.args);
      EXPECT_TRUE(parsed.options->recursive);
    }
  }
}

// A long option's value follows its '='; one that takes none refuses it, and a
// name is matched whole, never by its start.
TEST(OptionParsing, LongValuesFollowTheirEqualsSign) {
  const struct {
    Args args;
    const char* error;
  } cases[] = {
      {{"--jobs", "8", "site"}, "option '--jobs' needs a value: --jobs=..."},
      {{"--links", "site"}, "option '--links' needs a value: --links=..."},
      {{"--links=", "site"}, "--links: use --links=all or --links=local"},
      {{"--linksx", "site"}, "unknown option '--linksx'"},
      {{"--diff=yes", "site"}, "unknown option '--diff=yes'"},
      {{"--colorx", "site"}, "unknown option '--colorx'"},
      {{"--backup=", "site"},
       "--backup: the suffix must be a non-empty name ending, such as .orig"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << ::testing::PrintToString(c.args);
  }
  const ParsedCommandLine parsed =
      ParseCommandLine({"--color", "--backup", "--passes=src", "-r", "site"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->colour, ColourChoice::kAlways);
  EXPECT_EQ(parsed.options->backupSuffix, std::optional<std::string>(".orig"));
  EXPECT_FALSE(parsed.options->passes.href);
  EXPECT_TRUE(parsed.options->passes.src);
}

}  // namespace
}  // namespace quellor::testing
