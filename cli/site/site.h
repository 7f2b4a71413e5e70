#pragma once
// A site's files and what the link model needs to resolve their references:
// the folders' listings, read through the root's handle, and, for each external
// script, the folders where the pages that run it start their relative links.
// Shared by `check` (findings, --fix) and `rename` (the references that name an
// entry it renames, and their new spelling).
//
// How to use it:
//   SiteFileList list = CollectSiteFiles({paths, masks, recursive, links, root});
//   Site site(std::move(list), links);
//   for (const SiteFile& file : site.Files()) {
//     Site::Location at = site.Locate(file, rule);  // folder handle + name, no path
//     UpdateFile(*at.folder, at.name, [&](std::string& text) {
//       FileReferences refs = site.References(file, text);
//       ... each refs.references[i]: reference.value (the bytes in text), .form,
//       .encoding, url (decoded), path (segments), and per starting folder
//       (outcomes) the entries each segment reaches (resolution.steps: folder,
//       real name, exact or only ignoring case); refs.computed: what script code
//       builds names from; RespellReference(text, ref, fixes) gives new bytes.
//     }, mode);
//   }
// Files() lists pages (and style sheets, and files of other kinds, read as
// pages) before scripts: a page's References() records where it runs the
// scripts it includes, which the script's own References() then starts from.
// So a script's references are only complete once every page has been through
// References() or Check(); a command that needs them earlier walks the pages
// once first.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/site/folder_walk.h"
#include "cli/site/script_bases.h"
#include "cli/site/site_files.h"
#include "cli/site/site_listings.h"
#include "links/link_check.h"
#include "links/reference_resolution.h"

namespace quellor {

class Site {
 public:
  Site(SiteFileList files, LinkRule links);

  // Pages, style sheets and other files first, then scripts; each group by path.
  const std::vector<SiteFile>& Files() const { return list_.files; }
  const std::vector<SiteProblem>& Problems() const { return list_.problems; }
  std::string PathOf(const SiteFile& file) const { return list_.PathOf(file); }

  // The folder the file is read and written in, reached from where it was found
  // through the folders' handles, and its name. links: the site's own rule for
  // reading; kDoNotFollow for writing, so that nothing behind a link (which may
  // lead out of the site) is ever written, even under -L.
  struct Location {
    SharedFolder folder;  // null on failure
    std::string name;
    FileFailure failure;
  };
  Location Locate(const SiteFile& file, LinkRule links);

  // Where the file stands: its kind, its folder's real names from the root, and
  // for a script the starting folders recorded so far.
  FilePlace PlaceOf(const SiteFile& file) const;

  // The file's references resolved against the site (text: its bytes as read).
  FileReferences References(const SiteFile& file, std::string_view text);
  // The same, checked.
  FileCheck Check(const SiteFile& file, std::string_view text);

  // Folders that references led into but that could not be listed, each named
  // once (path as the user would write it, and why) since the last call.
  std::vector<SiteProblem> TakeUnlistedFolders();

 private:
  using Names = std::vector<std::string>;
  struct RootState {
    std::unique_ptr<SiteListings> listings;
    ScriptBases scriptBases;
    std::set<std::string> unlisted;  // already taken
  };

  RootState& StateOf(const SiteFile& file);
  void Record(const SiteFile& file, const std::optional<Names>& documentBase,
              const std::vector<Names>& includedScripts);
  void NoteUnlisted(const SiteFile& file, const std::vector<std::string>& folders);

  SiteFileList list_;
  std::vector<RootState> roots_;
  // By start, made on first use: following links, and not.
  std::vector<std::unique_ptr<FolderWalk>> followingWalks_;
  std::vector<std::unique_ptr<FolderWalk>> walks_;
  std::vector<SiteProblem> unlisted_;
};

}  // namespace quellor
