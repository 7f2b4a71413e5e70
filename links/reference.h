#pragma once
// One reference of a site's file: a value that a browser (or the server, for an
// include) turns into a request for a file of the site, as the scanner found it
// in the file's bytes. Nothing here is decoded or resolved yet: a reference says
// where its value stands, how its bytes encode the URL, and what it is relative to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rewrite/link_target.h"

namespace quellor {

enum class ReferenceForm : std::uint8_t {
  kAttribute,     // href=, src=, background=, ... in any case, quoted or not
  kSrcset,        // one candidate URL of srcset=
  kParam,         // <param name=movie|src|url|filename value=...>
  kMetaRefresh,   // the URL of <meta http-equiv=refresh content="N; URL=...">
  kAppletCode,    // <applet code=...>, relative to the applet's codebase
  kCssUrl,        // url(...) in a style sheet, a <style> block or a style= attribute
  kCssImport,     // @import "..." or @import url(...)
  kInclude,       // <!--#include virtual=... or file=...-->, read by the server
  kScriptString,  // a script's string literal that names an entry of the site
};

// The short name JSON and tests use: "attribute", "srcset", "css-url", ...
const char* ReferenceFormName(ReferenceForm form);

// One step from the bytes of a file to the URL: each undoes one syntax's escapes.
enum class Layer : std::uint8_t {
  kHtml,    // character references: &amp; &lt; &gt; &quot; &apos; and &#N; &#xN;
  kCss,     // CSS escapes: \41 and \" ...
  kScript,  // a script string's escapes: \x41 \u0041 \u{41} \101 \' ...
};

// The layers from the file's bytes to the URL, outermost first: a script string
// in an onclick= attribute is {kHtml, kScript}; a <style> block's url() is {kCss};
// an include is {} (the server takes the bytes as they are).
class Encoding {
 public:
  static constexpr std::size_t kMaxLayers = 6;

  Encoding() = default;
  Encoding With(Layer layer) const;
  std::size_t size() const { return count_; }
  Layer operator[](std::size_t i) const { return layers_[i]; }
  // "plain", "html", "html+script", ...
  std::string Name() const;

 private:
  std::array<Layer, kMaxLayers> layers_{};
  std::uint8_t count_ = 0;
};

// Where a relative value starts.
enum class BaseRule : std::uint8_t {
  kDocument,    // the page's folder or its <base href>; for an external script,
                // each page that includes it; for a style sheet, its own folder
  kFileFolder,  // always the file's own folder (a server-side include)
  kCodebase,    // the applet's codebase (Reference::codebase), else as kDocument
};

// What a reference also tells about its page.
enum class ReferenceRole : std::uint8_t {
  kNone,
  kBase,           // <base href>: where the page's relative references start
  kScriptInclude,  // <script src>: an external script this page runs
  kCodebase,       // an applet's codebase=, which its code= is relative to
};

// Where a value stands, for the conversion's passes, which are named after the
// attributes and the call whose values they lower.
enum class ValueSlot : std::uint8_t {
  kOther,
  kHref,        // an href= attribute
  kSrc,         // src=
  kLowsrc,      // lowsrc=
  kDynsrc,      // dynsrc=
  kAddItemUrl,  // a script string that is alone the second argument of an addItem( call
};

inline constexpr std::uint32_t kNoReference = 0xFFFFFFFF;

struct Reference {
  ByteRange value;  // the value's bytes as written in the file, quotes excluded
  ReferenceForm form = ReferenceForm::kAttribute;
  Encoding encoding;
  BaseRule base = BaseRule::kDocument;
  ReferenceRole role = ReferenceRole::kNone;
  // A script string: a reference only when, as a path, it names an existing
  // file or folder of the site; the resolver decides.
  bool candidate = false;
  // codebase= names a folder, whether or not it ends with '/'.
  bool wantsFolder = false;
  std::uint32_t codebase = kNoReference;  // for kCodebase: index of the codebase reference
  ValueSlot slot = ValueSlot::kOther;
};

// A script string joined to code by '+' (or a template literal's text around a
// ${...}): code builds a name from it at run time, so it is never a reference of
// its own, but the entries it begins to name must keep their names.
struct ComputedPart {
  ByteRange value;
  Encoding encoding;
  BaseRule base = BaseRule::kDocument;
  bool joinedBefore = false;  // code comes before it: it does not start a path
  bool joinedAfter = false;   // code comes after it: its last name is only a beginning
};

struct ScannedFile {
  std::vector<Reference> references;  // by the position of their value
  std::vector<ComputedPart> computed;
};

}  // namespace quellor
