// The parts of rename that decide on text alone: which values of a file name
// something, which names a script builds at run time, and the redirect rules'
// escaping for each server.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/redirect_rules.h"
#include "cli/rename_references.h"

namespace quellor {
namespace {

std::vector<std::string> Values(const std::string& text) {
  std::vector<std::string> values;
  for (const NamingReference& reference : FindReferences(text, "t.htm").references) {
    values.push_back(text.substr(reference.value.from, reference.value.to - reference.value.from));
  }
  return values;
}

TEST(RenameReferences, ValuesThatNameFiles) {
  const struct {
    std::string text;
    std::vector<std::string> values;
  } cases[] = {
      {"<a href=\"A.HTM\"><img src='B.GIF'>", {"A.HTM", "B.GIF"}},
      {"m.addItem(\"x\", \"/C.HTM\", \"\");", {"/C.HTM"}},
      {"body { background: url( \"../I/L.GIF\" ) }", {"../I/L.GIF"}},
      {"div { background: url(I/L.GIF) }", {"I/L.GIF"}},
      {"@import \"Print.CSS\";\n@import url(Other.CSS);", {"Print.CSS", "Other.CSS"}},
      {"<a href=\"http://X.COM/A\"> <a href=\"#Top\"> url(data:image/gif;base64,R0)", {}},
      {"<p style=\"background: url(Pic.GIF)\">", {"Pic.GIF"}},
      {"<p style=\"background: url(&quot;A/B.GIF&quot;)\">", {"A/B.GIF"}},
      // A comment holds no reference; a script wrapped in one for old browsers does.
      {"<!-- <a href=\"Old.HTM\"> --><a href=\"New.HTM\">", {"New.HTM"}},
      {"<SCRIPT><!--\nm.addItem(\"x\", \"A.HTM\", \"\");\n//--></SCRIPT>", {"A.HTM"}},
      {"<!-- unclosed <img src=\"X.GIF\">", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Values(c.text), c.values) << c.text;
}

TEST(RenameReferences, ComputedNames) {
  const struct {
    std::string text;
    std::vector<std::string> folders;
    std::string prefix;
  } cases[] = {
      {"var p = 'Images/pic' + n + '.gif';", {"Images"}, "pic"},
      {"x = \"/Photos/\" + name;", {"Photos"}, ""},
      {"y = 'Thumb' + i;", {}, "Thumb"},
  };
  for (const auto& c : cases) {
    const TextReferences found = FindReferences(c.text, "t.js");
    ASSERT_EQ(found.computed.size(), 1u) << c.text;
    EXPECT_EQ(found.computed[0].folders, c.folders) << c.text;
    EXPECT_EQ(found.computed[0].namePrefix, c.prefix) << c.text;
  }
  // Later parts of a concatenation, and strings joined with nothing, hold nothing.
  EXPECT_TRUE(FindReferences("s = n + '.gif'; t = 'a.gif';", "t.js").computed.empty());
}

// What rename cannot rewrite yet it must see, so that what it names is held.
TEST(RenameReferences, MentionsOutsideTheCarriedValues) {
  const struct {
    std::string text;
    std::string mentioned;  // the first name of a mention, or "" for none
  } cases[] = {
      {"<IMG SRC=Images/Pic.JPG>", "Images"},
      {"<SCRIPT SRC=\"Scripts/Menu.js\"></SCRIPT>", "Scripts"},
      {"<img srcset=\"A.GIF 1x, B.GIF 2x\">", "B.GIF"},
      {"<p>Stone&amp;Metals.jpg</p>", "Stone&Metals.jpg"},
      {"<!--#include file=\"Inc/F.inc\" -->", "Inc"},
      {"<!-- <IMG SRC=Old.GIF> -->", ""},
      {"<a href=\"Carried.HTM\">x</a>", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> firstNames;
    for (const LinkPath& mention : FindReferences(c.text, "t.htm").mentions) {
      firstNames.push_back(mention.segments.front().name);
    }
    if (c.mentioned.empty()) {
      EXPECT_EQ(
          std::count_if(firstNames.begin(), firstNames.end(),
                        [](const std::string& n) { return n.find('.') != std::string::npos; }),
          0)
          << c.text;
    } else {
      EXPECT_NE(std::find(firstNames.begin(), firstNames.end(), c.mentioned), firstNames.end())
          << c.text;
    }
  }
}

TEST(RenameReferences, BaseHrefOfAPage) {
  const std::string page = "<BASE HREF=\"../Media/\"><img src=\"Intro.GIF\"><basefont>";
  const TextReferences found = FindReferences(page, "p.htm");
  ASSERT_TRUE(found.base);
  EXPECT_EQ(found.base->segments.back().name, "Media");
  EXPECT_FALSE(found.baseIndex) << "an HREF in capitals is not carried yet";
  EXPECT_FALSE(FindReferences("<basefont size=3><a href=\"x.htm\">", "p.htm").base);
}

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
