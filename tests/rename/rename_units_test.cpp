// The parts of rename that decide on text alone: which values of a file name
// something, which names a script builds at run time, and the redirect rules'
// escaping for each server.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/rename/redirect_rules.h"

namespace quellor {
namespace {

TEST(RedirectRules, EachServerReadsTheOldNameAndSendsTheNewUrl) {
  const std::vector<MovedUrl> moved = {
      {"Images", "images", true},
      {"Images/R&D 100%.JPG", "images/r&d 100%.jpg", false},
      {"Docs/\xCF\xF0\xE0\xE9\xF1 \"1\".HTM", "docs/\xCF\xF0\xE0\xE9\xF1 \"1\".htm", false},
      {"Bad\nName", "bad\nname", false},
  };
  EXPECT_EQ(RedirectRules(RedirectFormat::kApache, "/site/", moved),
            "# quellor-cli rename: old URLs to their new names (mod_alias)\n"
            "Redirect permanent \"/site/Images/R&D 100%.JPG\" "
            "\"/site/images/r%26d%20100%25.jpg\"\n"
            "# not written: a name with a control character, a quote or a backslash\n"
            "# not written: a name with a control character, a quote or a backslash\n"
            "Redirect permanent \"/site/Images\" \"/site/images\"\n");
  EXPECT_EQ(RedirectRules(RedirectFormat::kNginx, "/", moved),
            "# quellor-cli rename: old URLs to their new names\n"
            "location = \"/Images\" { return 301 /images/$is_args$args; }\n"
            "location = \"/Images/\" { return 301 /images/$is_args$args; }\n"
            "location = \"/Images/R&D 100%.JPG\" { return 301 "
            "/images/r%26d%20100%25.jpg$is_args$args; }\n"
            "location = \"/Docs/\xCF\xF0\xE0\xE9\xF1 \\\"1\\\".HTM\" { return 301 "
            "/docs/%CF%F0%E0%E9%F1%20%221%22.htm$is_args$args; }\n"
            "# not written: a name with a control character, a quote or a backslash\n");
}

}  // namespace
}  // namespace quellor
