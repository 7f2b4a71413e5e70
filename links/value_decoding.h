#pragma once
// From a reference's bytes to the URL they stand for, and back. Each layer of
// its encoding (see reference.h) is undone in turn, keeping for every decoded
// byte the bytes it came from, so that a fix can be written back in the value's
// own form: a letter written as &#65;, \41, \x41 or \u0041 stays such an escape.
//
// Decisions of this model, beyond the syntaxes' own rules:
// - HTML: only the five named references (&amp; &lt; &gt; &quot; &apos;, and the
//   legacy &AMP; &LT; &GT; &QUOT;) and numeric ones are decoded. No URL of a site
//   needs others, and a file's code page is unknown, so &nbsp; or &eacute; stay as
//   written (and then name nothing). As in browsers, a legacy name without its ';'
//   is decoded unless a letter, digit or '=' follows it.
// - A numeric reference or escape above 127 (&#1040;, \u0410, \410) becomes the
//   code point's UTF-8 bytes, which is what a browser puts in the URL it requests;
//   invalid ones (0, surrogates, beyond U+10FFFF) become U+FFFD; &#128;-&#159; are
//   Windows-1252's characters, as browsers read them. Such a character is never
//   re-spelled: only ASCII changes.

#include <string>
#include <string_view>
#include <vector>

#include "links/reference.h"

namespace quellor {

struct DecodedText {
  std::string text;
  // source[i]: the bytes of the input text[i] was decoded from. The bytes of one
  // multi-byte character share a source; an escape that stands for nothing (a
  // line continuation) is the source of no byte.
  std::vector<ByteRange> source;
};

// A change of a text: the bytes of range give way to text.
struct TextEdit {
  ByteRange range;
  std::string text;
};

// text with each edit made (edits by position, none overlapping); every other
// byte stays.
std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits);

// Undoes one layer's escapes in input.
DecodedText DecodeLayer(std::string_view input, Layer layer);

// Every layer in turn: the URL that raw (a value's bytes) stands for, with source
// ranges in raw.
DecodedText DecodeValue(std::string_view raw, const Encoding& encoding);

// DecodeValue(raw, encoding).text, without the sources.
std::string DecodeUrl(std::string_view raw, const Encoding& encoding);

// raw written again so that it stands for respelled, which is the decoded URL
// with some of its ASCII characters changed (and nothing else: the same length).
// Each changed character is written as its old one was: literally, or as an escape
// of the same kind, width and letter case; every other byte stays.
std::string RespellValue(std::string_view raw, const Encoding& encoding,
                         std::string_view respelled);

}  // namespace quellor
