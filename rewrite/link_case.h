#pragma once
// The three link-case passes. Each takes a whole file's text by value and returns
// it with one kind of link target lowercased; nothing else changes except that a
// closing quote or comma the text lacks is added at its very end.

#include <string>

namespace quellor {

std::string LowerHrefValues(std::string text);
std::string LowerSrcValues(std::string text);
std::string LowerAddItemArgs(std::string text);

// Which part of each value the passes lower: all of it (the window's rules), or
// only the part that names a file of the site (see LocalPathPart), so that
// external URLs, mailto:, javascript: and data: values, queries and fragments,
// and addItem( arguments that are not one plain quoted string keep their bytes.
enum class LinkScope { kAll, kLocal };

// Which passes a conversion runs; they always run in the order href, src, addItem.
struct PassSelection {
  bool href = true;
  bool src = true;
  bool addItem = true;
  LinkScope links = LinkScope::kAll;
};

std::string ApplyPasses(std::string text, PassSelection passes);

}  // namespace quellor
