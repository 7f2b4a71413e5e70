// Markup, read as browsers tokenise it: enough of HTML's rules to find every
// attribute of every tag, and to know which stretches are not markup at all.

#include <cstring>
#include <optional>
#include <vector>

#include "links/scan_context.h"

namespace quellor::scan {
namespace {

// Attributes whose value a browser requests, on any tag.
constexpr std::string_view kUrlAttributes[] = {"href",       "src",    "lowsrc",     "dynsrc",
                                               "background", "action", "data",       "archive",
                                               "longdesc",   "poster", "formaction", "cite"};

// The attributes the conversion's passes are named after.
constexpr struct {
  std::string_view name;
  ValueSlot slot;
} kSlottedAttributes[] = {{"href", ValueSlot::kHref},
                          {"src", ValueSlot::kSrc},
                          {"lowsrc", ValueSlot::kLowsrc},
                          {"dynsrc", ValueSlot::kDynsrc}};

// <param name=...> values a plug-in loads.
constexpr std::string_view kParamNames[] = {"movie", "src", "url", "filename"};

// <script type=...> or language=... that browsers run as JavaScript.
constexpr std::string_view kScriptLanguages[] = {"javascript", "ecmascript", "jscript",
                                                 "livescript", "module"};

struct Attribute {
  std::string_view name;
  std::size_t valueFrom = 0;
  std::size_t valueTo = 0;
  bool hasValue = false;
  bool cut = false;  // a fragment's value that goes on in the code after it
};

std::size_t SkipPast(std::string_view text, std::size_t from, std::string_view end) {
  const std::size_t at = text.find(end, from);
  return at == std::string_view::npos ? text.size() : at + end.size();
}

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && IsHtmlSpace(text[i])) ++i;
  return i;
}

ValueSlot SlotOf(std::string_view attributeName) {
  for (const auto& slotted : kSlottedAttributes) {
    if (EqualsIgnoringAsciiCase(attributeName, slotted.name)) return slotted.slot;
  }
  return ValueSlot::kOther;
}

std::string_view TrimSpaces(std::string_view text) {
  const std::size_t from = SkipSpaces(text, 0);
  std::size_t to = text.size();
  while (to > from && IsHtmlSpace(text[to - 1])) --to;
  return text.substr(from, to - from);
}

bool IsServerCode(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i] == '<' && (text[i + 1] == '%' || text[i + 1] == '?');
}

std::size_t SkipServerCode(std::string_view text, std::size_t i) {
  return SkipPast(text, i + 2, text[i + 1] == '%' ? "%>" : "?>");
}

template <std::size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&words)[N]) {
  for (const std::string_view word : words) {
    if (EqualsIgnoringAsciiCase(name, word)) return true;
  }
  return false;
}

template <std::size_t N>
bool ContainsOneOf(std::string_view text, const std::string_view (&words)[N]) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (const std::string_view word : words) {
      if (StartsWithWord(text, at, word)) return true;
    }
  }
  return false;
}

// Where a raw-text element (script, style) ends: at "</name" followed by a blank,
// '/' or '>', whatever the script's own strings say, as browsers do.
std::size_t RawTextEnd(std::string_view text, std::size_t from, std::string_view name) {
  for (std::size_t i = text.find("</", from); i != std::string_view::npos;
       i = text.find("</", i + 2)) {
    const std::size_t after = i + 2 + name.size();
    if (StartsWithWord(text, i + 2, name) && (after >= text.size() || IsHtmlSpace(text[after]) ||
                                              text[after] == '/' || text[after] == '>')) {
      return i;
    }
  }
  return text.size();
}

// The URL of a refresh's content ("5; URL='next.htm'"), as [from, to) of content,
// or nothing when it has none.
std::optional<ByteRange> RefreshUrl(std::string_view content) {
  std::size_t i = SkipSpaces(content, 0);
  const std::size_t number = i;
  while (i < content.size() && ((content[i] >= '0' && content[i] <= '9') || content[i] == '.')) {
    ++i;
  }
  if (i == number) return std::nullopt;
  i = SkipSpaces(content, i);
  if (i == content.size() || (content[i] != ';' && content[i] != ',')) return std::nullopt;
  i = SkipSpaces(content, i + 1);
  if (StartsWithWord(content, i, "url")) {
    const std::size_t equals = SkipSpaces(content, i + 3);
    if (equals < content.size() && content[equals] == '=') i = SkipSpaces(content, equals + 1);
  }
  std::size_t end = content.size();
  if (i < content.size() && (content[i] == '\'' || content[i] == '"')) {
    const std::size_t close = content.find(content[i], i + 1);
    ++i;
    if (close != std::string_view::npos) end = close;
  }
  while (end > i && IsHtmlSpace(content[end - 1])) --end;
  if (end == i) return std::nullopt;
  return ByteRange{i, end};
}

class Tag {
 public:
  Tag(Scanner& scanner, const Context& context, std::vector<Attribute>& attributes)
      : scanner_(scanner), context_(context), attributes_(attributes) {
    attributes_.clear();
  }

  // Reads the tag starting at text[lt] ('<' and a letter); returns where the
  // markup goes on.
  std::size_t Read(std::size_t lt);

 private:
  bool ReadAttributes(std::size_t& i);
  void ReadValue(std::size_t& i, Attribute& attribute) const;
  void Process();
  const Attribute* Find(std::string_view name) const;
  std::uint32_t UrlValue(const Attribute& attribute, Reference reference);
  void Srcset(const Attribute& attribute);
  void MetaRefresh(const Attribute& content);
  void Param();
  void Code(const Attribute& attribute, Layer layer);
  std::size_t RawText(std::size_t i);
  bool RunsScript();
  std::string DecodedTrimmed(const Attribute& attribute) const;

  Scanner& scanner_;
  const Context& context_;
  std::vector<Attribute>& attributes_;
  std::string_view name_;
};

std::size_t Tag::Read(std::size_t lt) {
  const std::string_view text = context_.text;
  std::size_t i = lt + 1;
  while (i < text.size() && !IsHtmlSpace(text[i]) && text[i] != '/' && text[i] != '>') ++i;
  name_ = text.substr(lt + 1, i - lt - 1);
  const bool closed = ReadAttributes(i);
  // A page's tag cut off by its end is no tag for a browser; a script string's
  // markup may well be finished by the code after it.
  if (!closed && !context_.fragment) return text.size();
  Process();
  return closed ? RawText(i) : i;
}

// Up to and past the tag's '>'; false when the text ends first.
bool Tag::ReadAttributes(std::size_t& i) {
  const std::string_view text = context_.text;
  while (true) {
    while (i < text.size() && (IsHtmlSpace(text[i]) || text[i] == '/')) ++i;
    if (i == text.size()) return false;
    if (text[i] == '>') {
      ++i;
      return true;
    }
    if (IsServerCode(text, i)) {
      i = SkipServerCode(text, i);
      continue;
    }
    const std::size_t nameFrom = i++;  // even '=' may start a name
    while (i < text.size() && !IsHtmlSpace(text[i]) && text[i] != '/' && text[i] != '>' &&
           text[i] != '=') {
      ++i;
    }
    Attribute attribute;
    attribute.name = text.substr(nameFrom, i - nameFrom);
    const std::size_t afterName = SkipSpaces(text, i);
    if (afterName < text.size() && text[afterName] == '=') {
      i = SkipSpaces(text, afterName + 1);
      ReadValue(i, attribute);
    }
    attributes_.push_back(attribute);
  }
}

void Tag::ReadValue(std::size_t& i, Attribute& attribute) const {
  const std::string_view text = context_.text;
  if (i == text.size()) return;
  attribute.hasValue = true;
  if (text[i] == '"' || text[i] == '\'') {
    const std::size_t close = text.find(text[i], i + 1);
    attribute.valueFrom = i + 1;
    attribute.cut = close == std::string_view::npos;
    attribute.valueTo = attribute.cut ? text.size() : close;
    i = attribute.cut ? text.size() : close + 1;
    return;
  }
  attribute.valueFrom = i;
  while (i < text.size() && !IsHtmlSpace(text[i]) && text[i] != '>') {
    i = IsServerCode(text, i) ? SkipServerCode(text, i) : i + 1;
  }
  attribute.valueTo = i;
  attribute.cut = i == text.size() && context_.fragment;
}

const Attribute* Tag::Find(std::string_view name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.hasValue && EqualsIgnoringAsciiCase(attribute.name, name)) return &attribute;
  }
  return nullptr;
}

std::string Tag::DecodedTrimmed(const Attribute& attribute) const {
  const DecodedContext value(context_, attribute.valueFrom, attribute.valueTo, Layer::kHtml);
  return std::string(TrimSpaces(value.context().text));
}

// A URL attribute's value: a reference, or the script of a javascript: URL.
// Returns the reference's index, or kNoReference.
std::uint32_t Tag::UrlValue(const Attribute& attribute, Reference reference) {
  if (attribute.valueFrom == attribute.valueTo) return kNoReference;
  if (attribute.cut) {
    ComputedPart part;
    part.encoding = context_.encoding.With(Layer::kHtml);
    part.base = reference.base;
    part.joinedAfter = true;
    scanner_.AddComputed(context_, attribute.valueFrom, attribute.valueTo, part);
    return kNoReference;
  }
  const DecodedContext decoded(context_, attribute.valueFrom, attribute.valueTo, Layer::kHtml);
  const Context& value = decoded.context();
  const std::size_t start = SkipSpaces(value.text, 0);
  if (StartsWithWord(value.text, start, "javascript:")) {
    if (value.depth <= kMaxDepth) {
      scanner_.Script(value.Part(start + 11, value.text.size()));
    }
    return kNoReference;
  }
  reference.encoding = value.encoding;
  return scanner_.Add(value, 0, value.text.size(), reference);
}

// Each candidate URL of a srcset ("a.jpg 1x, b.jpg 2x"), as browsers split it.
void Tag::Srcset(const Attribute& attribute) {
  if (attribute.cut || attribute.valueFrom == attribute.valueTo) return;
  const DecodedContext decoded(context_, attribute.valueFrom, attribute.valueTo, Layer::kHtml);
  const Context& value = decoded.context();
  const std::string_view text = value.text;
  std::size_t i = 0;
  while (true) {
    while (i < text.size() && (IsHtmlSpace(text[i]) || text[i] == ',')) ++i;
    if (i == text.size()) return;
    const std::size_t from = i;
    while (i < text.size() && !IsHtmlSpace(text[i])) ++i;
    std::size_t to = i;
    while (to > from && text[to - 1] == ',') --to;
    if (to > from) {
      Reference reference;
      reference.form = ReferenceForm::kSrcset;
      reference.encoding = value.encoding;
      scanner_.Add(value, from, to, reference);
    }
    if (to < i) continue;  // commas ended it: no descriptors
    int parentheses = 0;
    for (; i < text.size(); ++i) {
      if (text[i] == '(') ++parentheses;
      if (text[i] == ')') --parentheses;
      if (text[i] == ',' && parentheses <= 0) {
        ++i;
        break;
      }
    }
  }
}

void Tag::MetaRefresh(const Attribute& content) {
  if (content.cut || content.valueFrom == content.valueTo) return;
  const DecodedContext decoded(context_, content.valueFrom, content.valueTo, Layer::kHtml);
  const Context& value = decoded.context();
  if (const std::optional<ByteRange> url = RefreshUrl(value.text)) {
    Reference reference;
    reference.form = ReferenceForm::kMetaRefresh;
    reference.encoding = value.encoding;
    scanner_.Add(value, url->from, url->to, reference);
  }
}

void Tag::Param() {
  const Attribute* name = Find("name");
  const Attribute* value = Find("value");
  if (name == nullptr || value == nullptr || !IsOneOf(DecodedTrimmed(*name), kParamNames)) return;
  Reference reference;
  reference.form = ReferenceForm::kParam;
  UrlValue(*value, reference);
}

// A style= or on...= attribute: CSS or script once its references are decoded.
void Tag::Code(const Attribute& attribute, Layer layer) {
  if (attribute.cut || attribute.valueFrom == attribute.valueTo || context_.depth >= kMaxDepth) {
    return;
  }
  const DecodedContext decoded(context_, attribute.valueFrom, attribute.valueTo, Layer::kHtml);
  if (layer == Layer::kCss) {
    scanner_.Css(decoded.context());
  } else {
    scanner_.Script(decoded.context());
  }
}

void Tag::Process() {
  // The codebase first: an applet's code refers to it.
  std::uint32_t codebase = kNoReference;
  if (const Attribute* attribute = Find("codebase")) {
    Reference reference;
    reference.role = ReferenceRole::kCodebase;
    reference.wantsFolder = true;
    codebase = UrlValue(*attribute, reference);
  }
  const bool isBase =
      EqualsIgnoringAsciiCase(name_, "base") && context_.depth == 0 && !context_.fragment;
  const bool isScript = EqualsIgnoringAsciiCase(name_, "script");
  const bool isApplet = EqualsIgnoringAsciiCase(name_, "applet");
  for (const Attribute& attribute : attributes_) {
    if (!attribute.hasValue) continue;
    const std::string_view name = attribute.name;
    if (IsOneOf(name, kUrlAttributes)) {
      Reference reference;
      reference.slot = SlotOf(name);
      if (isBase && EqualsIgnoringAsciiCase(name, "href") && scanner_.TakeBase()) {
        reference.role = ReferenceRole::kBase;
      } else if (isScript && EqualsIgnoringAsciiCase(name, "src")) {
        reference.role = ReferenceRole::kScriptInclude;
      }
      UrlValue(attribute, reference);
    } else if (EqualsIgnoringAsciiCase(name, "srcset")) {
      Srcset(attribute);
    } else if (EqualsIgnoringAsciiCase(name, "style")) {
      Code(attribute, Layer::kCss);
    } else if (name.size() > 2 && StartsWithWord(name, 0, "on")) {
      Code(attribute, Layer::kScript);
    } else if (isApplet && EqualsIgnoringAsciiCase(name, "code")) {
      Reference reference;
      reference.form = ReferenceForm::kAppletCode;
      reference.base = BaseRule::kCodebase;
      reference.codebase = codebase;
      UrlValue(attribute, reference);
    }
  }
  if (EqualsIgnoringAsciiCase(name_, "param")) {
    Param();
  } else if (EqualsIgnoringAsciiCase(name_, "meta")) {
    const Attribute* equiv = Find("http-equiv");
    const Attribute* content = Find("content");
    if (equiv != nullptr && content != nullptr &&
        EqualsIgnoringAsciiCase(DecodedTrimmed(*equiv), "refresh")) {
      MetaRefresh(*content);
    }
  }
}

bool Tag::RunsScript() {
  if (Find("src") != nullptr) return false;  // browsers run the file, not the content
  if (const Attribute* type = Find("type")) {
    const std::string value = DecodedTrimmed(*type);
    if (!value.empty()) return ContainsOneOf(value, kScriptLanguages);
  }
  if (const Attribute* language = Find("language")) {
    const std::string value = DecodedTrimmed(*language);
    if (!value.empty()) return ContainsOneOf(value, kScriptLanguages);
  }
  return true;
}

// A script or style element's content, from i (after its start tag) to its end tag.
std::size_t Tag::RawText(std::size_t i) {
  const bool script = EqualsIgnoringAsciiCase(name_, "script");
  if (!script && !EqualsIgnoringAsciiCase(name_, "style")) return i;
  const std::size_t end = RawTextEnd(context_.text, i, script ? "script" : "style");
  if (end > i) {
    const Context content = context_.Part(i, end);
    if (!script) {
      scanner_.Css(content);
    } else if (RunsScript()) {
      scanner_.Script(content);
    }
  }
  return end;
}

// An SSI directive: the text of "<!--#include virtual="..." -->" after its '#'.
void ServerInclude(Scanner& scanner, const Context& context, std::size_t from, std::size_t to) {
  const std::string_view text = context.text.substr(0, to);
  if (!StartsWithWord(text, from, "include")) return;
  std::size_t i = from + 7;
  while (true) {
    i = SkipSpaces(text, i);
    const std::size_t nameFrom = i;
    while (i < text.size() && IsAsciiLetter(text[i])) ++i;
    const std::string_view name = text.substr(nameFrom, i - nameFrom);
    i = SkipSpaces(text, i);
    if (name.empty() || i == text.size() || text[i] != '=') return;
    i = SkipSpaces(text, i + 1);
    if (i == text.size()) return;
    std::size_t valueFrom = i;
    std::size_t valueTo = 0;
    if (text[i] == '"' || text[i] == '\'' || text[i] == '`') {
      const std::size_t close = text.find(text[i], i + 1);
      if (close == std::string_view::npos) return;
      valueFrom = i + 1;
      valueTo = close;
      i = close + 1;
    } else {
      while (i < text.size() && !IsHtmlSpace(text[i])) ++i;
      valueTo = i;
    }
    if ((EqualsIgnoringAsciiCase(name, "virtual") || EqualsIgnoringAsciiCase(name, "file")) &&
        valueTo > valueFrom) {
      Reference reference;
      reference.form = ReferenceForm::kInclude;
      reference.encoding = context.encoding;  // the server takes the bytes as written
      reference.base = BaseRule::kFileFolder;
      scanner.Add(context, valueFrom, valueTo, reference);
    }
  }
}

// A comment starting at text[lt] ("<!--"); returns where the markup goes on.
std::size_t Comment(Scanner& scanner, const Context& context, std::size_t lt) {
  const std::string_view text = context.text;
  const std::size_t start = lt + 4;
  if (start < text.size() && text[start] == '>') return start + 1;  // "<!-->"
  if (text.compare(start, 2, "->") == 0) return start + 2;          // "<!--->"
  const std::size_t end = text.find("-->", start);
  const std::size_t close = end == std::string_view::npos ? text.size() : end;
  if (start < close && text[start] == '#') ServerInclude(scanner, context, start + 1, close);
  return end == std::string_view::npos ? text.size() : end + 3;
}

}  // namespace

void Scanner::Html(const Context& context) {
  const std::string_view text = context.text;
  std::vector<Attribute> attributes;
  std::size_t i = 0;
  while (i < text.size()) {
    const void* found = std::memchr(text.data() + i, '<', text.size() - i);
    if (found == nullptr) return;
    const auto lt = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    if (lt + 1 == text.size()) return;
    const char next = text[lt + 1];
    if (next == '!') {
      i = text.compare(lt, 4, "<!--") == 0 ? Comment(*this, context, lt)
                                           : SkipPast(text, lt + 2, ">");
    } else if (next == '?' || next == '%') {
      i = SkipServerCode(text, lt);
    } else if (next == '/') {
      i = SkipPast(text, lt + 2, ">");
    } else if (IsAsciiLetter(next)) {
      i = Tag(*this, context, attributes).Read(lt);
    } else {
      i = lt + 1;
    }
  }
}

}  // namespace quellor::scan
