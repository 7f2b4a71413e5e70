#pragma once
// The files a run of quellor-cli works on.

#include <memory>
#include <string>
#include <vector>

#include "cli/convert/conversion_options.h"
#include "cli/convert/conversion_report.h"
#include "cli/convert/stale_temporaries.h"
#include "search/folder_trail.h"

namespace quellor {

// A file to work on, kept without its folder open: a run over many folders
// opens each again when its files come up (folder_trail.h).
struct FileToConvert {
  SharedTrail folder;  // where the file lies (for a link: the folder it leads to)
  std::string name;
  bool device = false;  // a device, pipe or socket: never opened
  // How the user knows a link, which is not its target's folder path + name. A
  // pointer: a run may hold hundreds of thousands of files, few of them links.
  std::unique_ptr<const std::string> shownPath = {};

  std::string Path() const { return shownPath ? *shownPath : folder->path() + name; }
};

// The files to work on, in the order of the arguments, each once however often
// it is met (a path named twice, a folder inside another one named, a link to a
// file of the site). A folder's files come in search order for --list, as the
// window shows its found list; for a conversion they come last found first, the
// order in which the window's batch takes them. A path that cannot be searched
// or found, and every folder met that cannot be listed, is named in report and
// counted as failed. The temporary files of writes met in the folders go to
// temporaries. An interruption ends the collection early.
std::vector<FileToConvert> CollectFiles(const CliOptions& options, ConversionReport& report,
                                        StaleTemporaries& temporaries);

}  // namespace quellor
