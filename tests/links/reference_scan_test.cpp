// The scanner form by form, on the tricky markup, CSS and script of real legacy
// sites: each reference as "form encoding raw-bytes", computed parts as
// "computed< raw" (code before) / "computed> raw" (code after).

#include "links/reference_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor {
namespace {

std::string Describe(const std::string& text, const Reference& reference) {
  std::string out = ReferenceFormName(reference.form);
  if (reference.candidate) out += '?';
  if (reference.role == ReferenceRole::kBase) out += " base";
  if (reference.role == ReferenceRole::kScriptInclude) out += " include";
  if (reference.role == ReferenceRole::kCodebase) out += " codebase";
  out += ' ' + reference.encoding.Name() + ' ';
  out += text.substr(reference.value.from, reference.value.to - reference.value.from);
  return out;
}

std::vector<std::string> Scan(const std::string& text, FileKind kind) {
  const ScannedFile scanned = ScanReferences(text, kind);
  std::vector<std::string> found;
  for (const Reference& reference : scanned.references) found.push_back(Describe(text, reference));
  for (const ComputedPart& part : scanned.computed) {
    std::string out = "computed";
    if (part.joinedBefore) out += '<';
    if (part.joinedAfter) out += '>';
    found.push_back(out + ' ' + text.substr(part.value.from, part.value.to - part.value.from));
  }
  return found;
}

struct ScanCase {
  std::string text;
  std::vector<std::string> found;
};

void ExpectScans(FileKind kind, const std::vector<ScanCase>& cases) {
  for (const ScanCase& c : cases) {
    EXPECT_EQ(Scan(c.text, kind), c.found) << ::testing::PrintToString(c.text);
  }
}

TEST(ReferenceScan, PageAttributes) {
  ExpectScans(
      FileKind::kPage,
      {
          {R"(<a href="A.htm"><img SRC = 'B.gif'><IMG src=C.gif>)",
           {"attribute html A.htm", "attribute html B.gif", "attribute html C.gif"}},
          // An unquoted value ends at a blank or '>', and may hold quotes and '/'.
          {"<img src=Image001.JPG><a href=a/b/>x</a><td background=\"bg.gif\"\n>",
           {"attribute html Image001.JPG", "attribute html a/b/", "attribute html bg.gif"}},
          {R"(<a title="href=X.htm" href="Y.htm" data-href="Z">)", {"attribute html Y.htm"}},
          {"<body background=B.gif><form action=go.asp><object data=m.swf>"
           "<video poster=p.jpg><blockquote cite=c.htm><img lowsrc=l.gif dynsrc=d.avi "
           "longdesc=d.htm>"
           "<button formaction=f.asp><applet archive=a.jar>",
           {"attribute html B.gif", "attribute html go.asp", "attribute html m.swf",
            "attribute html p.jpg", "attribute html c.htm", "attribute html l.gif",
            "attribute html d.avi", "attribute html d.htm", "attribute html f.asp",
            "attribute html a.jar"}},
          // Entities stay in the value's bytes; the encoding says how to read them.
          {R"(<img src="Stone&amp;Metals.jpg">)", {"attribute html Stone&amp;Metals.jpg"}},
          {R"(<a href="">x</a><a href>y</a><a href=>z</a>)", {}},
          {"<base href=\"/Pages/\"><base href=\"/Other/\">",
           {"attribute base html /Pages/", "attribute html /Other/"}},
          {R"(<script src="Scripts/Menu.JS" type="text/javascript"></script>)",
           {"attribute include html Scripts/Menu.JS"}},
          {R"(<img srcset="a.jpg 1x, B.jpg 2x,c.jpg,, d.jpg (x, y) 3w">)",
           {"srcset html a.jpg", "srcset html B.jpg", "srcset html c.jpg", "srcset html d.jpg"}},
          {R"(<PARAM value="Movie.SWF" NAME="Movie"><param name=quality value=high>)",
           {"param html Movie.SWF"}},
          {R"(<meta http-equiv="Refresh" content="5; URL='Next.htm'">)",
           {"meta-refresh html Next.htm"}},
          {R"(<meta http-equiv=refresh content="0;url=/Home.htm "><meta content="3">)",
           {"meta-refresh html /Home.htm"}},
          {R"(<applet code="Clock.class" codebase="Classes/" width=1></applet>)",
           {"applet-code html Clock.class", "attribute codebase html Classes/"}},
          // Not markup: comments (but for includes), server code, end tags, text.
          {"<!-- <a href=\"Old.htm\"> --><?php echo '<a href=\"P.htm\">'; ?>"
           "<% Response.Write(\"<img src=A.gif>\") %></a href=\"End.htm\"> a < b <3",
           {}},
          {R"(<!--#include virtual="/Inc/Top.htm" --><!--#include file='menu.inc'-->)",
           {"include plain /Inc/Top.htm", "include plain menu.inc"}},
          {R"(<!--#echo var="x" --><!-- #include virtual="x.htm" -->)", {}},
          {"<!--><a href=A.htm><!---><a href=B.htm>",
           {"attribute html A.htm", "attribute html B.htm"}},
          // Server code inside a tag, and a tag cut off by the end of the page.
          {R"(<a <% if x %>href="A.htm"<% end %> src=<%=p%>.gif>)",
           {"attribute html A.htm", "attribute html <%=p%>.gif"}},
          {R"(<a href="A.htm" <img src="B.gif)", {}},
      });
}

TEST(ReferenceScan, StylesInPagesAndSheets) {
  ExpectScans(
      FileKind::kPage,
      {
          {"<style>\nbody { background: url( \"Back Ground.gif\" ) }\n"
           "@import 'Print.CSS'; /* url(no.gif) */ .a{b:url(x\\).gif)}</style>",
           {"css-url css Back Ground.gif", "css-import css Print.CSS", "css-url css x\\).gif"}},
          {R"x(<div style="background:url(&quot;A.gif&quot;)">)x", {"css-url html+css A.gif"}},
          {R"(<p style='list-style: URL(Dot.PNG)'>)", {"css-url html+css Dot.PNG"}},
      });
  ExpectScans(FileKind::kStyleSheet,
              {
                  {"@import url(Base.css);\n@IMPORT \"Other.css\" screen;\n"
                   ".x { background: #fff url('../Images/A\\2e gif') no-repeat; }\n"
                   "a { content: \"url(no.gif)\" } .myurl(x) {}",
                   {"css-import css Base.css", "css-import css Other.css",
                    "css-url css ../Images/A\\2e gif"}},
              });
}

TEST(ReferenceScan, ScriptsStringsAndComputedParts) {
  ExpectScans(
      FileKind::kScript,
      {
          {R"(MM_swapImage('artist','','Images/ArtistR-over.jpg',1);)",
           {"script-string? script artist", "script-string? script Images/ArtistR-over.jpg"}},
          {R"(var pics = new Array("A.gif", "b\x2Egif"); // "C.gif")",
           {"script-string? script A.gif", "script-string? script b\\x2Egif"}},
          {R"(img.src = 'Images/pic' + n + '.gif'; x = base + "/x";)",
           {"computed> Images/pic", "computed< .gif", "computed< /x"}},
          {R"(s += 'A.gif'; t = 'B' + 'C';)", {"computed< A.gif", "computed> B", "computed< C"}},
          // Regular expressions, told from divisions, hide their quotes.
          {R"(a = b / 2; c = /["']/g.test(d) ? 'Q.gif' : 'R.gif'; e = (f) / 'S' / 1;)",
           {"script-string? script Q.gif", "script-string? script R.gif",
            "script-string? script S"}},
          {"x = `T.gif`; y = `U/${n}.gif`; /* 'V.gif' */ z = 'it\\'s'",
           {"script-string? script T.gif", "script-string? script it\\'s", "computed> U/",
            "computed< .gif"}},
          // Old scripts hide themselves from old browsers in HTML comment marks.
          {"<!--\nvar a = 'A.gif';\n// -->\n-->'B.gif'\n", {"script-string? script A.gif"}},
          // Markup a script writes holds references too.
          {R"(document.write('<img src="Logo.GIF" alt="\'x\'">');)",
           {"attribute script+html Logo.GIF"}},
          {R"(document.write('<a href="Pages/' + p + '.htm">' + t + '</a>');)",
           {"computed> <a href=\"Pages/", "computed> Pages/", "computed<> .htm\">",
            "computed< </a>"}},
          {R"(document.write('<script src="X.js"></scr' + 'ipt>');)",
           {"attribute include script+html X.js", "computed> <script src=\"X.js\"></scr",
            "computed< ipt>"}},
      });
}

TEST(ReferenceScan, ScriptsInPages) {
  ExpectScans(
      FileKind::kPage,
      {
          {"<script>var a = '</scr' + 'ipt>'; b = 'A.gif';</script><p>'B.gif'</p>",
           {"script-string? script A.gif", "computed> </scr", "computed< ipt>"}},
          {"<SCRIPT language=\"JavaScript\">\n<!--\nMM_preloadImages('Img/A.gif','Img/B.gif');\n"
           "//-->\n</SCRIPT>",
           {"script-string? script Img/A.gif", "script-string? script Img/B.gif"}},
          {R"(<script type="text/template"><img src="{{x}}"></script><script language=vbscript>x = "A.gif"</script>)",
           {}},
          {R"x(<a href="#" onMouseOver="swap('Img/A&#46;gif')" ONCLICK='go("P.htm")'>)x",
           {"attribute html #", "script-string? html+script Img/A&#46;gif",
            "script-string? html+script P.htm"}},
          {R"x(<a href="javascript:window.open('Win.htm','w')">x</a>)x",
           {"script-string? html+script Win.htm", "script-string? html+script w"}},
          {R"x(<a href="JavaScript:go(&quot;A.htm&quot;)">)x",
           {"script-string? html+script A.htm"}},
      });
}

TEST(ReferenceScan, PositionsAreTheFilesBytesThroughEveryLayer) {
  // An attribute's script holding a string holding markup holding an entity.
  const std::string page = R"x(<a onclick="w('&lt;img src=&quot;A&amp;B.gif&quot;&gt;')">)x";
  const ScannedFile scanned = ScanReferences(page, FileKind::kPage);
  ASSERT_EQ(scanned.references.size(), 1u);
  const Reference& reference = scanned.references[0];
  EXPECT_EQ(page.substr(reference.value.from, reference.value.to - reference.value.from),
            "A&amp;B.gif");
  EXPECT_EQ(reference.encoding.Name(), "html+script+html");
}

}  // namespace
}  // namespace quellor
