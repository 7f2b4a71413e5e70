#pragma once
// Inside the scanner: a stretch of text being read in one syntax, and the way
// back from its bytes to the file's. A value found in an onclick= attribute's
// script lies in text decoded from the attribute; its reference must name the
// file's own bytes, so every context knows where each of its bytes came from.

#include <cstddef>
#include <string_view>

#include "links/reference.h"
#include "links/value_decoding.h"
#include "rewrite/ascii_text.h"

namespace quellor::scan {

// Contexts nest (an attribute's script, a string's markup, ...) at most this deep.
inline constexpr int kMaxDepth = 4;

struct Context {
  std::string_view text;
  // toRaw[i]: the file bytes text[i] stands for; null when text is the file's
  // own bytes from rawOffset on.
  const ByteRange* toRaw = nullptr;
  std::size_t rawOffset = 0;
  Encoding encoding;  // what lies between the file's bytes and text
  BaseRule base = BaseRule::kDocument;
  int depth = 0;
  // Markup a script string writes: its last value may go on in the code after it.
  bool fragment = false;

  // The file bytes text[from, to) stands for (from < to).
  ByteRange Raw(std::size_t from, std::size_t to) const {
    if (toRaw == nullptr) return {rawOffset + from, rawOffset + to};
    return {toRaw[from].from, toRaw[to - 1].to};
  }

  // text[from, to) read in the same syntax.
  Context Part(std::size_t from, std::size_t to) const {
    Context part = *this;
    part.text = text.substr(from, to - from);
    if (toRaw == nullptr) {
      part.rawOffset = rawOffset + from;
    } else {
      part.toRaw = toRaw + from;
    }
    return part;
  }
};

// text[from, to) of an enclosing context with one more layer of escapes undone.
class DecodedContext {
 public:
  DecodedContext(const Context& outer, std::size_t from, std::size_t to, Layer layer);
  DecodedContext(const DecodedContext&) = delete;
  DecodedContext& operator=(const DecodedContext&) = delete;

  const Context& context() const { return context_; }

 private:
  DecodedText decoded_;  // its sources composed down to the file's bytes
  Context context_;
};

class Scanner {
 public:
  explicit Scanner(ScannedFile& out) : out_(out) {}

  void Html(const Context& context);
  void Css(const Context& context);
  void Script(const Context& context);

  // A value standing at context.text[from, to) (from < to); the caller has set
  // everything but where its bytes are. Returns its index.
  std::uint32_t Add(const Context& context, std::size_t from, std::size_t to, Reference reference);
  void AddComputed(const Context& context, std::size_t from, std::size_t to, ComputedPart part);

  // Only the first <base href> of the page itself counts.
  bool TakeBase() {
    const bool first = !baseSeen_;
    baseSeen_ = true;
    return first;
  }

 private:
  ScannedFile& out_;
  bool baseSeen_ = false;
};

bool IsHtmlSpace(char c);
// Whether text holds the lowercase ASCII word at at, in any case.
bool StartsWithWord(std::string_view text, std::size_t at, std::string_view word);

}  // namespace quellor::scan
