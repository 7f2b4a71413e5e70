#include "links/value_decoding.h"

#include <algorithm>
#include <cstdint>

#include "rewrite/ascii_text.h"

namespace quellor {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

// Digits past this cannot make a valid code point any more.
std::uint32_t Accumulate(std::uint32_t value, int base, int digit) {
  const std::uint32_t next =
      value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  return std::min<std::uint32_t>(next, kLastCodePoint + 1);
}

std::uint32_t ValidCodePoint(std::uint32_t c) {
  if (c == 0 || c > kLastCodePoint || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

class Output {
 public:
  explicit Output(DecodedText& out) : out_(out) {}

  void Byte(char c, std::size_t from, std::size_t to) {
    out_.text.push_back(c);
    out_.source.push_back({from, to});
  }

  void CodePoint(std::uint32_t c, std::size_t from, std::size_t to) {
    if (c < 0x80) return Byte(static_cast<char>(c), from, to);
    char bytes[4];
    int count = 0;
    if (c < 0x800) {
      bytes[count++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      bytes[count++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      bytes[count++] = static_cast<char>(0xF0 | (c >> 18));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    for (int i = 0; i < count; ++i) Byte(bytes[i], from, to);
  }

 private:
  DecodedText& out_;
};

// --- HTML character references -----------------------------------------------

// Browsers read &#128;-&#159; as the Windows-1252 characters of those bytes.
constexpr std::uint16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct NamedReference {
  std::string_view name;
  char value;
  bool legacy;  // recognised without its ';'
};

constexpr NamedReference kNamedReferences[] = {
    {"amp", '&', true},  {"AMP", '&', true},  {"lt", '<', true},
    {"LT", '<', true},   {"gt", '>', true},   {"GT", '>', true},
    {"quot", '"', true}, {"QUOT", '"', true}, {"apos", '\'', false}};

// The reference starting at in[at] ('&'): its code point and end, or false.
bool ReadHtmlReference(std::string_view in, std::size_t at, std::uint32_t& value,
                       std::size_t& end) {
  std::size_t i = at + 1;
  if (i < in.size() && in[i] == '#') {
    ++i;
    const bool hex = i < in.size() && (in[i] == 'x' || in[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    std::uint32_t number = 0;
    for (; i < in.size(); ++i) {
      const int digit = hex ? HexDigitValue(in[i]) : (IsAsciiDigit(in[i]) ? in[i] - '0' : -1);
      if (digit < 0) break;
      number = Accumulate(number, hex ? 16 : 10, digit);
    }
    if (i == digits) return false;
    if (i < in.size() && in[i] == ';') ++i;
    value = number >= 0x80 && number <= 0x9F ? kWindows1252[number - 0x80] : ValidCodePoint(number);
    end = i;
    return true;
  }
  for (const NamedReference& named : kNamedReferences) {
    if (in.compare(i, named.name.size(), named.name) != 0) continue;
    const std::size_t after = i + named.name.size();
    if (after < in.size() && in[after] == ';') {
      end = after + 1;
    } else if (named.legacy &&
               (after == in.size() || (!IsAsciiAlnum(in[after]) && in[after] != '='))) {
      end = after;
    } else {
      return false;
    }
    value = static_cast<unsigned char>(named.value);
    return true;
  }
  return false;
}

void DecodeHtml(std::string_view in, Output& out) {
  for (std::size_t i = 0; i < in.size();) {
    std::uint32_t value = 0;
    std::size_t end = 0;
    if (in[i] == '&' && ReadHtmlReference(in, i, value, end)) {
      out.CodePoint(value, i, end);
      i = end;
    } else {
      out.Byte(in[i], i, i + 1);
      ++i;
    }
  }
}

// --- CSS escapes -------------------------------------------------------------

bool IsCssNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsCssBlank(char c) { return c == ' ' || c == '\t' || IsCssNewline(c); }

// After an escape's hex digits one blank belongs to it (CR LF counting as one).
std::size_t SkipCssEscapeBlank(std::string_view in, std::size_t i) {
  if (i >= in.size() || !IsCssBlank(in[i])) return i;
  if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') return i + 2;
  return i + 1;
}

void DecodeCss(std::string_view in, Output& out) {
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] != '\\' || i + 1 == in.size()) {
      out.Byte(in[i], i, i + 1);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (HexDigitValue(in[j]) >= 0) {
      std::uint32_t number = 0;
      for (; j < in.size() && j < i + 7 && HexDigitValue(in[j]) >= 0; ++j) {
        number = Accumulate(number, 16, HexDigitValue(in[j]));
      }
      j = SkipCssEscapeBlank(in, j);
      out.CodePoint(ValidCodePoint(number), i, j);
    } else if (IsCssNewline(in[j])) {
      // A line continuation inside a string stands for nothing.
      j = in[j] == '\r' && j + 1 < in.size() && in[j + 1] == '\n' ? j + 2 : j + 1;
    } else {
      out.Byte(in[j], i, j + 1);
      ++j;
    }
    i = j;
  }
}

// --- Script string escapes ----------------------------------------------------

// LF, CR, CR LF, and U+2028 / U+2029 as UTF-8: a line continuation's length, or 0.
std::size_t ScriptLineBreak(std::string_view in, std::size_t i) {
  if (in[i] == '\n') return 1;
  if (in[i] == '\r') return i + 1 < in.size() && in[i + 1] == '\n' ? 2 : 1;
  if (in.compare(i, 3, "\xE2\x80\xA8") == 0 || in.compare(i, 3, "\xE2\x80\xA9") == 0) return 3;
  return 0;
}

// Exactly count hex digits at in[at]: their value, or -1.
long FixedHex(std::string_view in, std::size_t at, std::size_t count) {
  if (at + count > in.size()) return -1;
  long value = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const int digit = HexDigitValue(in[at + k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// A \u escape at in[at] ('\\'): its code unit or code point and end, or false.
bool ReadUnicodeEscape(std::string_view in, std::size_t at, std::uint32_t& value,
                       std::size_t& end) {
  const std::size_t u = at + 2;
  if (u < in.size() && in[u] == '{') {
    std::size_t j = u + 1;
    std::uint32_t number = 0;
    for (; j < in.size() && HexDigitValue(in[j]) >= 0; ++j)
      number = Accumulate(number, 16, HexDigitValue(in[j]));
    if (j == u + 1 || j == in.size() || in[j] != '}') return false;
    value = number;
    end = j + 1;
    return true;
  }
  const long unit = FixedHex(in, u, 4);
  if (unit < 0) return false;
  value = static_cast<std::uint32_t>(unit);
  end = u + 4;
  return true;
}

void DecodeScript(std::string_view in, Output& out) {
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] != '\\' || i + 1 == in.size()) {
      out.Byte(in[i], i, i + 1);
      ++i;
      continue;
    }
    const std::size_t j = i + 1;
    const char c = in[j];
    if (const std::size_t lineBreak = ScriptLineBreak(in, j); lineBreak != 0) {
      i = j + lineBreak;  // a line continuation stands for nothing
      continue;
    }
    std::uint32_t value = 0;
    std::size_t end = 0;
    if (c == 'x' && FixedHex(in, j + 1, 2) >= 0) {
      out.CodePoint(static_cast<std::uint32_t>(FixedHex(in, j + 1, 2)), i, j + 3);
      i = j + 3;
    } else if (c == 'u' && ReadUnicodeEscape(in, i, value, end)) {
      // A surrogate pair written as two escapes is one character.
      std::uint32_t low = 0;
      std::size_t lowEnd = 0;
      if (value >= 0xD800 && value <= 0xDBFF && end + 1 < in.size() && in[end] == '\\' &&
          in[end + 1] == 'u' && ReadUnicodeEscape(in, end, low, lowEnd) && low >= 0xDC00 &&
          low <= 0xDFFF) {
        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        end = lowEnd;
      }
      // A script string may hold a NUL; a lone surrogate has no UTF-8.
      out.CodePoint(value == 0 ? 0 : ValidCodePoint(value), i, end);
      i = end;
    } else if (IsOctal(c)) {
      // Legacy octal: up to three digits, the first at most 3.
      std::size_t k = j;
      std::uint32_t number = 0;
      const std::size_t most = c <= '3' ? 3 : 2;
      for (; k < in.size() && k < j + most && IsOctal(in[k]); ++k) {
        number = number * 8 + static_cast<std::uint32_t>(in[k] - '0');
      }
      out.CodePoint(number, i, k);
      i = k;
    } else {
      static constexpr std::string_view kLetters = "bfnrtv";
      static constexpr char kControls[] = {'\b', '\f', '\n', '\r', '\t', '\v'};
      const std::size_t control = kLetters.find(c);
      out.Byte(control == std::string_view::npos ? c : kControls[control], i, j + 1);
      i = j + 1;
    }
  }
}

// --- Writing a character as its old one was written ------------------------

bool HasLowerHexLetter(std::string_view digits) {
  return std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

// value in base (10, 16 or 8) with at least width digits, hex letters in the
// case the old digits used (upper when they had none).
std::string Digits(unsigned value, unsigned base, std::size_t width, bool lowerHex) {
  const char* const symbols = lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), symbols[value % base]);
    value /= base;
  } while (value != 0);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::size_t CountWhile(std::string_view text, std::size_t from, bool (*accept)(char)) {
  std::size_t i = from;
  while (i < text.size() && accept(text[i])) ++i;
  return i - from;
}

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

std::string HtmlLike(std::string_view old, char c) {
  if (old.size() < 3 || old[1] != '#') return std::string(1, c);  // a named one: no letter
  const bool hex = old[2] == 'x' || old[2] == 'X';
  const std::size_t first = hex ? 3 : 2;
  const std::size_t width = CountWhile(old, first, hex ? IsHexDigit : IsAsciiDigit);
  const std::string_view digits = old.substr(first, width);
  // Zeros in front are kept as a width; without them the number takes the digits
  // it needs ("&#68;" and "&#100;" for D and d).
  const std::size_t padded = digits.front() == '0' ? width : 0;
  return std::string(old.substr(0, first)) +
         Digits(static_cast<unsigned char>(c), hex ? 16 : 10, padded, HasLowerHexLetter(digits)) +
         std::string(old.substr(first + width));
}

std::string CssLike(std::string_view old, char c) {
  if (old.size() < 2) return std::string(1, c);
  const std::size_t width = CountWhile(old, 1, IsHexDigit);
  if (width == 0) {
    // "\g": an escaped character that is not a hex digit stays one.
    if (!IsHexDigit(c)) return std::string{'\\', c};
    return "\\" + Digits(static_cast<unsigned char>(c), 16, 2, false) + " ";
  }
  const std::string_view digits = old.substr(1, width);
  return "\\" + Digits(static_cast<unsigned char>(c), 16, width, HasLowerHexLetter(digits)) +
         std::string(old.substr(1 + width));
}

std::string ScriptLike(std::string_view old, char c) {
  if (old.size() < 2) return std::string(1, c);
  const auto byte = static_cast<unsigned char>(c);
  const char kind = old[1];
  if (kind == 'x' || kind == 'u') {
    const bool braced = kind == 'u' && old.size() > 2 && old[2] == '{';
    const std::size_t first = braced ? 3 : 2;
    const std::size_t width = CountWhile(old, first, IsHexDigit);
    const std::string_view digits = old.substr(first, width);
    return std::string(old.substr(0, first)) + Digits(byte, 16, width, HasLowerHexLetter(digits)) +
           std::string(old.substr(first + width));
  }
  if (IsOctal(kind)) return "\\" + Digits(byte, 8, old.size() - 1, false);
  // "\A" stands for A; but "\n", "\b", "\u" ... would mean something else.
  static constexpr std::string_view kMeaningful = "bfnrtvux0123456789";
  if (kMeaningful.find(c) != std::string_view::npos) return std::string(1, c);
  return std::string{'\\', c};
}

std::string WrittenLike(Layer layer, std::string_view old, char c) {
  if (old.size() <= 1) return std::string(1, c);
  switch (layer) {
    case Layer::kHtml:
      return HtmlLike(old, c);
    case Layer::kCss:
      return CssLike(old, c);
    case Layer::kScript:
      return ScriptLike(old, c);
  }
  return std::string(1, c);
}

// A change of one layer's text.
using Edit = TextEdit;

// The same changes, made in the text the layer was decoded from.
std::vector<Edit> EditsBeneath(std::string_view input, Layer layer, const DecodedText& decoded,
                               const std::vector<Edit>& edits) {
  std::vector<Edit> beneath;
  for (const Edit& edit : edits) {
    const std::size_t from = decoded.source[edit.range.from].from;
    const std::size_t to = decoded.source[edit.range.to - 1].to;
    std::string text;
    std::size_t written = from;
    const std::size_t length = edit.range.to - edit.range.from;
    for (std::size_t k = 0; k < length; ++k) {
      const std::size_t i = edit.range.from + k;
      const ByteRange source = decoded.source[i];
      if (source.to <= written) continue;  // a later byte of a character already written
      text.append(input.substr(written, source.from - written));  // what stands for nothing
      written = source.to;
      if (k >= edit.text.size()) continue;  // the new text is shorter: dropped
      const std::string_view old = input.substr(source.from, source.to - source.from);
      const bool alone =
          i + 1 == decoded.source.size() || decoded.source[i + 1].from != source.from;
      const bool changed = edit.text[k] != decoded.text[i];
      text += changed && alone ? WrittenLike(layer, old, edit.text[k]) : std::string(old);
    }
    if (edit.text.size() > length) text.append(edit.text, length, std::string::npos);
    beneath.push_back({{from, to}, std::move(text)});
  }
  return beneath;
}

std::vector<DecodedText> DecodeLayers(std::string_view raw, const Encoding& encoding) {
  std::vector<DecodedText> layers;
  layers.reserve(encoding.size());
  for (std::size_t k = 0; k < encoding.size(); ++k) {
    layers.push_back(DecodeLayer(k == 0 ? raw : std::string_view(layers.back().text), encoding[k]));
  }
  return layers;
}

}  // namespace

DecodedText DecodeLayer(std::string_view input, Layer layer) {
  DecodedText decoded;
  decoded.text.reserve(input.size());
  decoded.source.reserve(input.size());
  Output out(decoded);
  switch (layer) {
    case Layer::kHtml:
      DecodeHtml(input, out);
      break;
    case Layer::kCss:
      DecodeCss(input, out);
      break;
    case Layer::kScript:
      DecodeScript(input, out);
      break;
  }
  return decoded;
}

DecodedText DecodeValue(std::string_view raw, const Encoding& encoding) {
  if (encoding.size() == 0) {
    DecodedText plain{std::string(raw), {}};
    plain.source.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) plain.source.push_back({i, i + 1});
    return plain;
  }
  std::vector<DecodedText> layers = DecodeLayers(raw, encoding);
  DecodedText value = std::move(layers.back());
  // Each layer's sources point into the layer before it: follow them down to raw.
  for (std::size_t k = layers.size() - 1; k-- > 0;) {
    const std::vector<ByteRange>& below = layers[k].source;
    for (ByteRange& range : value.source) range = {below[range.from].from, below[range.to - 1].to};
  }
  return value;
}

std::string DecodeUrl(std::string_view raw, const Encoding& encoding) {
  // Most values hold nothing to decode in any of their layers.
  bool escapes = false;
  for (std::size_t k = 0; k < encoding.size() && !escapes; ++k) {
    escapes = raw.find(encoding[k] == Layer::kHtml ? '&' : '\\') != std::string_view::npos;
  }
  if (!escapes) return std::string(raw);
  return DecodeValue(raw, encoding).text;
}

std::string RespellValue(std::string_view raw, const Encoding& encoding,
                         std::string_view respelled) {
  const std::vector<DecodedText> layers = DecodeLayers(raw, encoding);
  const std::string_view url = layers.empty() ? raw : std::string_view(layers.back().text);
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < url.size() && i < respelled.size(); ++i) {
    if (url[i] != respelled[i]) edits.push_back({{i, i + 1}, std::string(1, respelled[i])});
  }
  for (std::size_t k = layers.size(); k-- > 0;) {
    const std::string_view input = k == 0 ? raw : std::string_view(layers[k - 1].text);
    edits = EditsBeneath(input, encoding[k], layers[k], edits);
  }
  return ApplyEdits(raw, edits);
}

std::string ApplyEdits(std::string_view text, const std::vector<TextEdit>& edits) {
  std::string out;
  out.reserve(text.size());
  std::size_t written = 0;
  for (const TextEdit& edit : edits) {
    out.append(text.substr(written, edit.range.from - written));
    out += edit.text;
    written = edit.range.to;
  }
  out.append(text.substr(written));
  return out;
}

}  // namespace quellor
