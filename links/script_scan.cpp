// JavaScript, read token by token as far as strings go: comments (and the HTML
// comment marks old pages wrap their scripts in), strings, template literals,
// and regular expressions told from a division by the token before them, so
// that a quote inside a comment or a regex never starts a string.

#include <string>
#include <vector>

#include "links/scan_context.h"

namespace quellor::scan {
namespace {

// Longer strings are data, not file names.
constexpr std::size_t kLongestCandidate = 2048;

// After these a '/' starts a regular expression, as after an operator.
constexpr std::string_view kExpressionKeywords[] = {
    "return", "typeof", "instanceof", "in", "of",   "new",   "delete",
    "void",   "throw",  "case",       "do", "else", "yield", "await"};

bool IsNameStart(char c) {
  return IsAsciiLetter(c) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameByte(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

enum class Previous {
  kNothing,  // start of the script, or an operator: an expression may start
  kValue,    // a name, number, string or regex: an operator may follow
  kClose,    // ')' or ']' (and "++", "--"): an operator may follow
  kPlus,     // '+' or "+=": a string after it is joined to code
};

// A string (or a template literal without substitutions) waiting for the token
// after it, which tells whether it is joined to code with '+'.
struct PendingString {
  std::size_t from = 0;
  std::size_t to = 0;
  bool joinedBefore = false;
  bool waiting = false;
  ValueSlot slot = ValueSlot::kOther;
};

// The menu scripts of the day (addItem(label, url, target)) take a page's
// address as the second argument of an addItem( call, which the conversion's
// addItem pass lowers when it is one quoted string alone. Follows one call at a
// time through its tokens; a call inside its first argument starts over.
class AddItemCall {
 public:
  enum class Event {
    kAddItem,  // the name addItem
    kOpen,     // ( [ { or a template literal's ${
    kClose,    // ) ] } or a substitution's }
    kComma,
    kString,  // a string quoted with ' or "
    kOther,   // any other token
  };

  // True when the string before this token is alone the second argument.
  bool Next(Event event) {
    if (event == Event::kAddItem) {
      stage_ = Stage::kName;
      return false;
    }
    switch (stage_) {
      case Stage::kOutside:
        return false;
      case Stage::kName:
        stage_ = event == Event::kOpen ? Stage::kFirst : Stage::kOutside;
        depth_ = 0;
        return false;
      case Stage::kFirst:
        if (event == Event::kOpen) {
          ++depth_;
        } else if (event == Event::kClose) {
          if (depth_ == 0) {
            stage_ = Stage::kOutside;  // a call with one argument
          } else {
            --depth_;
          }
        } else if (event == Event::kComma && depth_ == 0) {
          stage_ = Stage::kSecond;
        }
        return false;
      case Stage::kSecond:
        stage_ = event == Event::kString ? Stage::kString : Stage::kOutside;
        return false;
      case Stage::kString:
        stage_ = Stage::kOutside;
        return event == Event::kComma || event == Event::kClose;
    }
    return false;
  }

 private:
  enum class Stage { kOutside, kName, kFirst, kSecond, kString };
  Stage stage_ = Stage::kOutside;
  int depth_ = 0;  // brackets open inside the first argument
};

class ScriptReader {
 public:
  ScriptReader(Scanner& scanner, const Context& context)
      : scanner_(scanner), context_(context), text_(context.text) {}

  void Read();

 private:
  void Token(Previous kind, AddItemCall::Event event = AddItemCall::Event::kOther,
             bool isPlus = false);
  void Flush(bool joinedAfter);
  void String(std::size_t from, std::size_t to, bool joinedBefore, bool joinedAfter,
              ValueSlot slot = ValueSlot::kOther);
  void Markup(std::size_t from, std::size_t to);
  std::size_t QuotedString(std::size_t at);
  std::size_t TemplatePart(std::size_t from, bool first);
  std::size_t Slash(std::size_t at);
  std::size_t SkipLine(std::size_t i) const;

  Scanner& scanner_;
  const Context& context_;
  std::string_view text_;
  Previous previous_ = Previous::kNothing;
  PendingString pending_;
  bool lineStart_ = true;  // only blanks and comments so far on this line
  // One entry per open '{': true for a template literal's "${".
  std::vector<bool> braces_;
  AddItemCall call_;
};

// Every token passes here: it settles the string before it.
void ScriptReader::Token(Previous kind, AddItemCall::Event event, bool isPlus) {
  if (call_.Next(event) && pending_.waiting) pending_.slot = ValueSlot::kAddItemUrl;
  if (pending_.waiting) Flush(isPlus);
  previous_ = kind;
  lineStart_ = false;
}

void ScriptReader::Flush(bool joinedAfter) {
  pending_.waiting = false;
  String(pending_.from, pending_.to, pending_.joinedBefore, joinedAfter, pending_.slot);
}

void ScriptReader::String(std::size_t from, std::size_t to, bool joinedBefore, bool joinedAfter,
                          ValueSlot slot) {
  if (from == to) return;
  const std::string_view content = text_.substr(from, to - from);
  const bool markup = content.find('<') != std::string_view::npos;
  if (markup) Markup(from, to);
  if (joinedBefore || joinedAfter) {
    ComputedPart part;
    part.encoding = context_.encoding.With(Layer::kScript);
    part.base = context_.base;
    part.joinedBefore = joinedBefore;
    part.joinedAfter = joinedAfter;
    scanner_.AddComputed(context_, from, to, part);
  } else if (!markup && content.size() <= kLongestCandidate &&
             content.find('>') == std::string_view::npos) {
    Reference reference;
    reference.form = ReferenceForm::kScriptString;
    reference.encoding = context_.encoding.With(Layer::kScript);
    reference.base = context_.base;
    reference.candidate = true;
    reference.slot = slot;
    scanner_.Add(context_, from, to, reference);
  }
}

// Markup a string holds, which a script writes into the page.
void ScriptReader::Markup(std::size_t from, std::size_t to) {
  if (context_.depth >= kMaxDepth) return;
  const DecodedContext decoded(context_, from, to, Layer::kScript);
  Context markup = decoded.context();
  markup.fragment = true;
  scanner_.Html(markup);
}

// A string quoted at text[at]; returns where the script goes on.
std::size_t ScriptReader::QuotedString(std::size_t at) {
  const char quote = text_[at];
  std::size_t i = at + 1;
  while (i < text_.size() && text_[i] != quote) {
    if (text_[i] == '\\') {
      i += (i + 2 < text_.size() && text_[i + 1] == '\r' && text_[i + 2] == '\n') ? 3 : 2;
    } else if (IsLineBreak(text_[i])) {
      // Unclosed: no string, and the line goes on as code.
      Token(Previous::kValue);
      return i;
    } else {
      ++i;
    }
  }
  if (i >= text_.size()) {
    Token(Previous::kValue);
    return text_.size();
  }
  const bool joinedBefore = previous_ == Previous::kPlus;
  Token(Previous::kValue, AddItemCall::Event::kString);
  pending_ = {at + 1, i, joinedBefore, true};
  return i + 1;
}

// A template literal's text from text[from] (after '`' or a substitution's '}')
// to its next '`' or "${"; returns where the script goes on.
std::size_t ScriptReader::TemplatePart(std::size_t from, bool first) {
  std::size_t i = from;
  while (i < text_.size() && text_[i] != '`' &&
         !(text_[i] == '$' && i + 1 < text_.size() && text_[i + 1] == '{')) {
    i += text_[i] == '\\' ? 2 : 1;
  }
  if (i >= text_.size()) {
    Token(Previous::kValue);
    return text_.size();
  }
  const bool substitution = text_[i] != '`';
  if (first && !substitution) {
    // No substitution: a string like any other.
    const bool joinedBefore = previous_ == Previous::kPlus;
    Token(Previous::kValue);
    pending_ = {from, i, joinedBefore, true};
    return i + 1;
  }
  const bool joinedBefore = !first || previous_ == Previous::kPlus;
  Token(substitution ? Previous::kNothing : Previous::kValue,
        substitution ? AddItemCall::Event::kOpen : AddItemCall::Event::kOther);
  String(from, i, joinedBefore, substitution);
  if (!substitution) return i + 1;
  braces_.push_back(true);
  return i + 2;
}

std::size_t ScriptReader::SkipLine(std::size_t i) const {
  while (i < text_.size() && !IsLineBreak(text_[i])) ++i;
  return i;
}

// A '/' at text[at]: a comment, a regular expression or a division.
std::size_t ScriptReader::Slash(std::size_t at) {
  if (at + 1 < text_.size() && text_[at + 1] == '/') return SkipLine(at + 2);
  if (at + 1 < text_.size() && text_[at + 1] == '*') {
    const std::size_t end = text_.find("*/", at + 2);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
    if (text_.substr(at, stop - at).find_first_of("\n\r") != std::string_view::npos) {
      lineStart_ = true;
    }
    return stop;
  }
  if (previous_ != Previous::kValue && previous_ != Previous::kClose) {
    bool inClass = false;
    for (std::size_t i = at + 1; i < text_.size() && !IsLineBreak(text_[i]); ++i) {
      const char c = text_[i];
      if (c == '\\') {
        ++i;
      } else if (c == '[') {
        inClass = true;
      } else if (c == ']') {
        inClass = false;
      } else if (c == '/' && !inClass) {
        std::size_t end = i + 1;
        while (end < text_.size() && IsNameByte(text_[end])) ++end;  // flags
        Token(Previous::kValue);
        return end;
      }
    }
    // No end on its line: no regular expression after all.
  }
  Token(Previous::kNothing);
  return at + 1;
}

void ScriptReader::Read() {
  std::size_t i = 0;
  while (i < text_.size()) {
    const char c = text_[i];
    if (IsLineBreak(c)) {
      lineStart_ = true;
      ++i;
    } else if (IsHtmlSpace(c)) {
      ++i;
    } else if (c == '/') {
      i = Slash(i);
    } else if (c == '<' && text_.compare(i, 4, "<!--") == 0) {
      i = SkipLine(i + 4);  // an HTML comment mark hides the rest of its line
    } else if (c == '-' && lineStart_ && text_.compare(i, 3, "-->") == 0) {
      i = SkipLine(i + 3);
    } else if (c == '"' || c == '\'') {
      i = QuotedString(i);
    } else if (c == '`') {
      i = TemplatePart(i + 1, true);
    } else if (IsNameStart(c)) {
      const std::size_t from = i;
      while (i < text_.size() && IsNameByte(text_[i])) ++i;
      const std::string_view name = text_.substr(from, i - from);
      bool keyword = false;
      for (const std::string_view word : kExpressionKeywords) keyword = keyword || name == word;
      Token(keyword ? Previous::kNothing : Previous::kValue,
            name == "addItem" ? AddItemCall::Event::kAddItem : AddItemCall::Event::kOther);
    } else if ((c >= '0' && c <= '9') ||
               (c == '.' && i + 1 < text_.size() && text_[i + 1] >= '0' && text_[i + 1] <= '9')) {
      while (i < text_.size() && (IsNameByte(text_[i]) || text_[i] == '.')) ++i;
      Token(Previous::kValue);
    } else if (c == '+' || c == '-') {
      const bool twice = i + 1 < text_.size() && text_[i + 1] == c;
      const bool assigns = i + 1 < text_.size() && text_[i + 1] == '=';
      Token(twice      ? Previous::kClose
            : c == '+' ? Previous::kPlus
                       : Previous::kNothing,
            AddItemCall::Event::kOther, c == '+' && !twice);
      i += twice || assigns ? 2 : 1;
    } else if (c == '{') {
      Token(Previous::kNothing, AddItemCall::Event::kOpen);
      braces_.push_back(false);
      ++i;
    } else if (c == '}') {
      const bool substitution = !braces_.empty() && braces_.back();
      if (!braces_.empty()) braces_.pop_back();
      // A block's end: a statement, maybe a regex, follows.
      Token(Previous::kNothing, AddItemCall::Event::kClose);
      i = substitution ? TemplatePart(i + 1, false) : i + 1;
    } else if (c == ')' || c == ']') {
      Token(Previous::kClose, AddItemCall::Event::kClose);
      ++i;
    } else {
      Token(Previous::kNothing, c == ','               ? AddItemCall::Event::kComma
                                : c == '(' || c == '[' ? AddItemCall::Event::kOpen
                                                       : AddItemCall::Event::kOther);
      ++i;
    }
  }
  if (pending_.waiting) Flush(false);
}

}  // namespace

void Scanner::Script(const Context& context) { ScriptReader(*this, context).Read(); }

}  // namespace quellor::scan
