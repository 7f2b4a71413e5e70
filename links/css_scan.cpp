// CSS, read as far as references go: url(...) and @import, past comments and
// strings, with escapes undone by the value's kCss layer.

#include "links/scan_context.h"

namespace quellor::scan {
namespace {

bool IsCssSpace(char c) { return IsHtmlSpace(c); }

bool IsNameByte(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// A string starting at text[at] (its quote): where its content ends, and whether
// its closing quote is there (a newline ends a string unclosed).
struct CssString {
  std::size_t end = 0;
  bool closed = false;
};

CssString ReadString(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;  // an escaped quote or newline belongs to the string
    } else if (text[i] == quote) {
      return {i, true};
    } else if (text[i] == '\n' || text[i] == '\r' || text[i] == '\f') {
      return {i, false};
    }
  }
  return {text.size(), false};
}

// Past the escape at text[at] ('\\'): up to six hex digits and the blank after
// them, or the one character escaped.
std::size_t SkipEscape(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  if (i < text.size() && isHex(text[i])) {
    while (i < text.size() && i < at + 7 && isHex(text[i])) ++i;
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') return i + 2;
    return i < text.size() && IsCssSpace(text[i]) ? i + 1 : i;
  }
  return i < text.size() ? i + 1 : i;
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && IsCssSpace(text[i])) ++i;
  return i;
}

class CssReader {
 public:
  CssReader(Scanner& scanner, const Context& context) : scanner_(scanner), context_(context) {}

  void Read();

 private:
  std::size_t Url(std::size_t open);
  void Add(std::size_t from, std::size_t to, bool import);

  Scanner& scanner_;
  const Context& context_;
  bool importing_ = false;  // after @import, until its URL or the rule's end
};

void CssReader::Add(std::size_t from, std::size_t to, bool import) {
  if (from == to) return;
  Reference reference;
  reference.form = import ? ReferenceForm::kCssImport : ReferenceForm::kCssUrl;
  reference.encoding = context_.encoding.With(Layer::kCss);
  scanner_.Add(context_, from, to, reference);
}

// url( at text[open - 4]: its value, quoted or not; returns where CSS goes on.
std::size_t CssReader::Url(std::size_t open) {
  const std::string_view text = context_.text;
  const bool import = importing_;
  importing_ = false;
  std::size_t i = SkipSpaces(text, open);
  if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
    const CssString string = ReadString(text, i);
    if (string.closed) Add(i + 1, string.end, import);
    i = string.end + (string.closed ? 1 : 0);
  } else {
    const std::size_t from = i;
    while (i < text.size() && !IsCssSpace(text[i]) && text[i] != ')') {
      i = text[i] == '\\' ? SkipEscape(text, i) : i + 1;
    }
    Add(from, i, import);
  }
  const std::size_t close = text.find(')', i);
  return close == std::string_view::npos ? text.size() : close + 1;
}

void CssReader::Read() {
  const std::string_view text = context_.text;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else if (c == '"' || c == '\'') {
      const CssString string = ReadString(text, i);
      if (importing_ && string.closed) Add(i + 1, string.end, true);
      importing_ = false;
      i = string.end + 1;
    } else if (c == '@') {
      std::size_t end = i + 1;
      while (end < text.size() && IsNameByte(text[end])) ++end;
      importing_ = EqualsIgnoringAsciiCase(text.substr(i + 1, end - i - 1), "import");
      i = end;
    } else if ((c == 'u' || c == 'U') && StartsWithWord(text, i, "url(") &&
               (i == 0 || !IsNameByte(text[i - 1]))) {
      i = Url(i + 4);
    } else if (c == '\\') {
      i = SkipEscape(text, i);
    } else {
      if (c == ';' || c == '{' || c == '}') importing_ = false;
      ++i;
    }
  }
}

}  // namespace

void Scanner::Css(const Context& context) { CssReader(*this, context).Read(); }

}  // namespace quellor::scan
