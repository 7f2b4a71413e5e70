#pragma once
// Where `quellor-cli rename` learns which names a file's text uses: the one
// place that asks the link model, so that a fuller model can take its place
// without reshaping the rename.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "links/link_path.h"

namespace quellor {

// A value that names a file or folder of the site.
struct NamingReference {
  ByteRange value;  // the value's bytes in the text
  LinkPath path;
};

// The start of a name that script code completes at run time ('Images/pic' +
// n + '.gif'): the folders it passes through and the beginning of the last
// name, which may be empty ('Images/' + name).
struct ComputedName {
  bool fromRoot = false;
  std::vector<std::string> folders;  // decoded, "." and ".." included
  std::string namePrefix;
};

struct TextReferences {
  std::vector<NamingReference> references;  // in text order
  std::vector<ComputedName> computed;
  // Paths the text mentions outside the references above (an attribute name
  // in capitals, an unquoted value, a script's string, srcset, ...): a rename
  // cannot rewrite them yet, so what they name must keep its name.
  std::vector<LinkPath> mentions;
  // The page's <base href>, which its other relative references start from,
  // and its index in references where it is one of them.
  std::optional<LinkPath> base;
  std::optional<std::size_t> baseIndex;
};

// Whether a file of this name may hold references: pages, templates, scripts
// and style sheets, by extension, ignoring case.
bool MayHoldReferences(std::string_view fileName);

// The references of the text of a file of that name. In pages, nothing inside
// an HTML comment is one (but a script's or a style's text is never a comment,
// even when it is wrapped in <!-- --> for old browsers).
TextReferences FindReferences(std::string_view text, std::string_view fileName);

// text with each reference's value replaced by the value of the same index in
// newValues where that is not empty; every other byte stays.
std::string ReplaceValues(std::string_view text, const std::vector<NamingReference>& references,
                          const std::vector<std::string>& newValues);

}  // namespace quellor
