#pragma once
// A file's references resolved against the real names of its site: which of the
// scanned values are references of the site, where each relative one starts, and
// what entry every name on its way reaches (exactly or only ignoring case). Pure:
// the site's folders come through a FolderLookup.
//
// Where a relative value starts:
// - in a page, at its folder, or where its first <base href> points (a base
//   outside the site, or one that leads nowhere, leaves them unresolved);
// - in a style sheet, at its own folder;
// - in an external script, at each page that includes it (FilePlace::scriptBases),
//   as browsers run it there; a script no page includes starts at its own folder;
// - a server-side include, at the file's own folder; an applet's code, at its
//   codebase.
// A script string is a reference only when it names an existing entry of the
// site from one of its starting folders (exactly, ignoring case, or ambiguously)
// by at least one name: "." alone names nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "links/file_kind.h"
#include "links/link_path.h"
#include "links/link_resolver.h"
#include "links/reference.h"

namespace quellor {

// Where a file stands in its site.
struct FilePlace {
  FileKind kind = FileKind::kPage;
  std::vector<std::string> folder;  // real names from the site root to its folder
  // For a script: the folders where the relative references of the pages that
  // include it start, each once.
  std::vector<std::vector<std::string>> scriptBases;
};

struct BaseOutcome {
  std::vector<std::string> base;  // the folder a relative value started at ({} for '/')
  Resolution resolution;
};

struct ResolvedReference {
  Reference reference;
  std::string url;               // the value decoded: the URL as the browser reads it
  std::optional<LinkPath> path;  // the URL as a path of the site, when it is one
  bool backslash = false;        // a Windows separator (UNC paths included)
  // One per distinct starting folder (several only for an external script's
  // relative value); empty for a link that is only a backslash finding.
  std::vector<BaseOutcome> outcomes;
};

// What a computed part (see reference.h) names: the folders on its way, and, in
// the folder it leads to, every entry whose name starts with its last, unfinished
// name (ignoring case). A part that code comes before names nothing we can know.
// An entry's step is exact when the part spells its name (or, for a name it only
// begins, that beginning) as the entry has it: only such a name does code build
// on a server that tells case apart.
struct ComputedName {
  ComputedPart part;
  std::string text;  // decoded
  std::vector<SegmentStep> entries;
};

struct FileReferences {
  std::vector<ResolvedReference> references;  // the references of the site, by position
  std::vector<ComputedName> computed;
  // Where the page's relative references start; nullopt when its <base href> lies
  // outside the site or leads nowhere.
  std::optional<std::vector<std::string>> documentBase;
  std::vector<std::vector<std::string>> includedScripts;  // real paths of the scripts it runs
};

// kVerdict leaves out what only a rename asks: the steps of each resolution and
// the computed parts.
FileReferences ResolveFileReferences(std::string_view text, const FilePlace& place,
                                     const FolderLookup& lookup,
                                     ResolutionDetail detail = ResolutionDetail::kSteps);

// The new bytes for a reference's value (text[reference.reference.value]) with the
// path segments fixes names re-cased to their realName, each equal to the
// segment's name ignoring ASCII case, written in the value's own form: a letter
// written as an entity or escape stays one of the same style; every other byte
// stays. reference.path must be set.
std::string RespellReference(std::string_view text, const ResolvedReference& reference,
                             const std::vector<SegmentFix>& fixes);

}  // namespace quellor
