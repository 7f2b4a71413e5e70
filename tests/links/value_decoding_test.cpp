// Each layer's escapes undone as browsers undo them, every decoded byte mapped
// back to the bytes it came from, and a re-cased URL written back in the
// value's own form.

#include "links/value_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor {
namespace {

TEST(ValueDecoding, EachLayerAsBrowsersReadIt) {
  const struct {
    Layer layer;
    std::string raw;
    std::string decoded;
  } cases[] = {
      {Layer::kHtml, "A&amp;B&lt;&gt;&quot;&apos;&AMP;", "A&B<>\"'&"},
      {Layer::kHtml, "&#65;&#x42;&#X43;&#0068;&#69", "ABCDE"},
      // Legacy names without ';' only where no letter, digit or '=' follows.
      {Layer::kHtml, "&amp &ampx &amp= &apos &nbsp; &#; &#x; & &",
       "& &ampx &amp= &apos &nbsp; &#; &#x; & &"},
      // Beyond ASCII: UTF-8, as a browser requests it; &#128;-&#159; as Windows-1252.
      {Layer::kHtml, "&#1040;&#x1F600;&#150;", "\xD0\x90\xF0\x9F\x98\x80\xE2\x80\x93"},
      {Layer::kHtml, "&#0;&#xD800;&#x110000;&#99999999999;", std::string(4 * 3, ' ')},
      {Layer::kCss, "\\41 b\\000043\\44\\\"\\\nx\\", "AbCD\"x\\"},
      {Layer::kCss, "\\e9 t\\E9t\\410 ", "\xC3\xA9t\xC3\xA9t\xD0\x90"},
      {Layer::kScript, R"(\x41\u0042\u{43}\104\'\"\\\/\z)", "ABCD'\"\\/z"},
      {Layer::kScript,
       "a\\\nb\\\r\nc\\\xE2\x80\xA8"
       "d",
       "abcd"},
      {Layer::kScript, R"(\ud83d\ude00\u0410\xe9\0\t\n)",
       std::string("\xF0\x9F\x98\x80\xD0\x90\xC3\xA9\0\t\n", 11)},
      {Layer::kScript, R"(\x4\u12\u{}\8)", "x4u12u{}8"},
  };
  for (const auto& c : cases) {
    std::string expected = c.decoded;
    if (c.raw.rfind("&#0;", 0) == 0) {
      expected.clear();
      for (int i = 0; i < 4; ++i) expected += "\xEF\xBF\xBD";  // U+FFFD
    }
    const DecodedText decoded = DecodeLayer(c.raw, c.layer);
    EXPECT_EQ(decoded.text, expected) << c.raw;
    ASSERT_EQ(decoded.source.size(), decoded.text.size()) << c.raw;
    std::size_t previous = 0;
    for (const ByteRange& source : decoded.source) {
      EXPECT_LE(previous, source.from) << c.raw;
      EXPECT_LT(source.from, source.to) << c.raw;
      EXPECT_LE(source.to, c.raw.size()) << c.raw;
      previous = source.from;
    }
  }
}

TEST(ValueDecoding, SourcesComposeDownToTheFilesBytes) {
  Encoding encoding = Encoding().With(Layer::kHtml).With(Layer::kScript);
  const std::string raw = "a&#92;x42c";  // &#92; is '\': the script sees \x42
  const DecodedText value = DecodeValue(raw, encoding);
  EXPECT_EQ(value.text, "aBc");
  ASSERT_EQ(value.source.size(), 3u);
  EXPECT_EQ(value.source[1].from, 1u);
  EXPECT_EQ(value.source[1].to, 9u);
}

// Every ASCII letter of the URL flipped to the other case and back: the value
// comes back byte for byte, and each step decodes to what was asked.
TEST(ValueDecoding, RespellingRoundTrips) {
  const struct {
    std::vector<Layer> layers;
    std::string raw;
  } cases[] = {
      {{}, "Images/Logo.GIF"},
      {{Layer::kHtml}, "&#73;mages/&#x4c;ogo&amp;&#0103;if&#X49;"},
      {{Layer::kCss}, "\\49 mages/\\4C ogo.\\000067if\\49\n\\k"},
      {{Layer::kScript}, "\\x49mages/\\u004Cogo.\\u{67}\\151f\\K"},
      {{Layer::kHtml, Layer::kScript}, "&#92;x49mages/\\&#117;004cogo"},
      {{Layer::kScript, Layer::kHtml}, "\\x26#73;mages"},
  };
  for (const auto& c : cases) {
    Encoding encoding;
    for (const Layer layer : c.layers) encoding = encoding.With(layer);
    const std::string url = DecodeValue(c.raw, encoding).text;
    std::string flipped = url;
    for (char& ch : flipped) {
      if (ch >= 'a' && ch <= 'z') {
        ch = static_cast<char>(ch - 32);
      } else if (ch >= 'A' && ch <= 'Z') {
        ch = static_cast<char>(ch + 32);
      }
    }
    const std::string respelled = RespellValue(c.raw, encoding, flipped);
    EXPECT_EQ(DecodeValue(respelled, encoding).text, flipped) << c.raw << " -> " << respelled;
    EXPECT_EQ(RespellValue(respelled, encoding, url), c.raw) << respelled;
  }
}

}  // namespace
}  // namespace quellor
