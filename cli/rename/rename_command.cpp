// `quellor-cli rename`: a site's names lowercased together with every reference
// to them, in steps that each leave the site working (see files/rename_entry.h):
//   1. walk the site by folder handles and decide what becomes of each entry;
//   2. read every page, style sheet and script through the link model: what
//      it names, and which names it needs kept (pages first: a script's
//      relative links start where the pages that run it start theirs);
//   3. make each new name resolve beside the old one (aliases);
//   4. rewrite the references, file by file, with the safe update, each
//      written for the names its entries will have;
//   5. write the redirect rules for the URLs that will change (both names
//      resolve at this point, so a rule is right before and after its rename,
//      and a run killed later has written them already);
//   6. give each entry its new name, children before their folder, and drop
//      the old one.
// A run stopped anywhere leaves both names of an entry working; the next run
// finds our aliases and goes on from there.

#include "cli/rename/rename_command.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include "cli/interruption.h"
#include "cli/job_pool.h"
#include "cli/rename/descriptor_budget.h"
#include "cli/rename/redirect_rules.h"
#include "cli/rename/rename_carry.h"
#include "cli/rename/rename_options.h"
#include "cli/rename/rename_plan.h"
#include "cli/rename/rename_tree.h"
#include "cli/rename/tree_handles.h"
#include "cli/site/script_bases.h"
#include "cli/standard_streams.h"
#include "files/file_update.h"
#include "files/rename_entry.h"
#include "platform/unique_resource.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quellor {
namespace {

// Folders kept open at once besides the ones workers hold (see TreeHandles):
// files come folder by folder, so a few do.
constexpr std::size_t kFoldersKeptOpen = 64;

struct RenameTally {
  std::size_t renamed = 0;
  std::size_t collisions = 0;
  std::size_t isProtected = 0;
  std::size_t held = 0;
  std::size_t failed = 0;
  std::size_t carried = 0;  // reference values rewritten
  std::size_t pagesChanged = 0;
};

void ReportProblem(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "quellor-cli: %s: %s\n", path.c_str(), problem.c_str());
}

void Print(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

// What a page's update found and did, filled by the worker that ran it.
struct PageCarry {
  std::vector<TreeEntry*> named;
  // Entries to rename that the page as it reads now needs kept (it changed
  // since it was first read): they keep both names.
  std::vector<NameHold> uncarried;
  std::size_t carried = 0;
  UpdateOutcome outcome;
  bool started = false;
};

// Takes the rules for one site's moved URLs; false when they could not be kept.
using RulesWriter = std::function<bool(const std::vector<MovedUrl>& moved)>;

class SiteRename {
 public:
  SiteRename(const RenameOptions& options, RenameTally& tally, const RulesWriter& writeRules)
      : options_(options), tally_(tally), writeRules_(writeRules) {}

  // Returns false when an interruption stopped it.
  bool Run(const std::string& folder) {
    const FolderOpening opening = OpenFolder(folder);
    if (!opening.folder) {
      ReportProblem(folder, DescribeFailure(opening.failure));
      ++tally_.failed;
      return true;
    }
    SiteTree tree = WalkSite(opening.folder, options_.dryRun ? Halfway::kShow : Halfway::kFinish);
    root_ = tree.root.get();
    handles_ = std::make_unique<TreeHandles>(*root_, opening.folder, budget_.foldersKeptOpen);
    ReportHalfway(tree.halfway);
    // Pages in a folder we cannot list may name anything, as unreadable ones.
    for (const FolderProblem& problem : tree.problems) {
      ReportProblem(problem.path,
                    "cannot be listed, so the links of its pages cannot be carried: " +
                        DescribeFailure(problem.failure));
      ++tally_.failed;
    }
    if (!tree.problems.empty()) return RefuseWhole("every folder must be listable");
    if (!options_.dryRun) RemoveStaleAliases();
    PlanRenames(*root_, PlanRules{options_.masks, options_.recursive});
    lookup_ = std::make_unique<TreeLookup>(*root_);
    pages_ = PagesOf(*root_);
    if (!ReadPages()) return true;
    CheckPagesRewritable(pages_, *handles_);
    ApplyHolds(pages_, *lookup_);
    if (options_.dryRun) {
      CountPlanned();
      return true;
    }
    if (Interrupted()) return false;
    MakeAliases();
    if (Interrupted()) return false;
    CarryAll();
    if (Interrupted()) return false;
    pages_.clear();
    std::vector<MovedUrl> moved;
    CollectMovedUrls(*root_, "", "", moved);
    if (writeRules_ && !writeRules_(moved)) {
      RefuseWhole("the redirects could not be written; every link works by both names");
      ++tally_.failed;
      return true;
    }
    Finish();
    return !Interrupted();
  }

 private:
  static bool Interrupted() { return InterruptingSignal() != 0; }

  void ReportHalfway(const std::vector<HalfwayMove>& moves) {
    for (const HalfwayMove& move : moves) {
      if (options_.dryRun) {
        Print(move.from + " -> " + move.to + "\n");
        ++tally_.renamed;
      } else if (move.failure) {
        ReportProblem(move.from, "left halfway to " + move.to + " by an earlier run, and cannot " +
                                     "take that name: " + DescribeFailure(move.failure));
        ++tally_.failed;
      } else {
        ReportProblem(move.from, "renamed to " + move.to + ", as an earlier run began to");
        ++tally_.renamed;
      }
    }
  }

  void RemoveStaleAliases() {
    VisitChildrenFirst(*root_, [this](TreeFolder& folder) {
      if (folder.staleAliases.empty()) return;
      const FolderOpening open = handles_->Open(folder);
      for (const std::string& alias : folder.staleAliases) {
        const FileFailure failure = open.folder ? RemoveAlias(*open.folder, alias) : open.failure;
        if (failure) {
          ReportProblem(folder.path + alias,
                        "a link left by an earlier run stays: " + DescribeFailure(failure));
        }
      }
    });
  }

  // A page that cannot be read may name anything: renaming then could break
  // its links, so nothing is renamed.
  bool ReadPages() {
    std::vector<FileFailure> failures(pages_.size());
    // What the pages say of the scripts they run, until every page is read.
    std::vector<std::optional<std::vector<std::string>>> documentBases(pages_.size());
    std::vector<std::vector<std::vector<std::string>>> includedScripts(pages_.size());
    const auto scripts = std::find_if(pages_.begin(), pages_.end(), [](const SitePageFile& page) {
      return !page.isLink && page.kind == FileKind::kScript;
    });
    const auto firstScript = static_cast<std::size_t>(scripts - pages_.begin());
    const auto read = [&](std::size_t from, std::size_t to) {
      RunJobs(to - from, budget_.jobs, [&](std::size_t n) {
        const std::size_t i = from + n;
        SitePageFile& page = pages_[i];
        if (page.isLink) return ReadLinkNames(*lookup_, page);
        const FolderOpening open = handles_->Open(*page.folder);
        if (!open.folder) {
          failures[i] = open.failure;
          return;
        }
        const FilePlace place = page.Place(scriptBases_);
        const UpdateOutcome outcome = UpdateFile(
            *open.folder, page.Entry().name,
            [&](std::string& text) {
              FileReading reading = ReadReferences(text, place, *lookup_, Respell::kNo);
              if (page.kind == FileKind::kPage) {
                documentBases[i] = std::move(reading.documentBase);
                includedScripts[i] = std::move(reading.includedScripts);
              }
              page.Take(std::move(reading));
            },
            UpdateMode::kDryRun);
        if (outcome.status == UpdateStatus::kFailed) failures[i] = outcome.failure;
      });
    };
    read(0, firstScript);
    for (std::size_t i = 0; i < firstScript; ++i) {
      scriptBases_.Record(documentBases[i], includedScripts[i]);
    }
    read(firstScript, pages_.size());
    bool allRead = true;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      if (!failures[i]) continue;
      ReportProblem(pages_[i].Path(), "cannot be read, so its links cannot be carried: " +
                                          DescribeFailure(failures[i]));
      ++tally_.failed;
      allRead = false;
    }
    if (!allRead) RefuseWhole("every page must be readable");
    return allRead;
  }

  bool RefuseWhole(const char* why) const {
    std::fprintf(stderr, "quellor-cli: %s: nothing renamed: %s\n", root_->path.c_str(), why);
    return true;
  }

  void CountPlanned() {
    VisitChildrenFirst(*root_, [this](TreeFolder& folder) {
      for (TreeEntry& entry : folder.entries) {
        if (entry.what == Disposition::kRename) {
          Print(folder.path + entry.name + " -> " + folder.path + entry.newName + "\n");
          ++tally_.renamed;
        }
        CountRefusal(folder, entry);
      }
    });
    for (SitePageFile& page : pages_) {
      if (!page.cannotChange.empty()) continue;
      if (page.isLink) {
        std::vector<TreeEntry*> named;
        if (CarryLinkTarget(page, *lookup_, named) != page.Entry().linkTarget) {
          ++tally_.carried;
          ++tally_.pagesChanged;
        }
        continue;
      }
      if (!page.mayChange) continue;
      const FolderOpening open = handles_->Open(*page.folder);
      if (!open.folder) continue;
      std::size_t carried = 0;
      // The text was read once already; what would change is counted again here.
      const FilePlace place = page.Place(scriptBases_);
      (void)UpdateFile(
          *open.folder, page.Entry().name,
          [&](std::string& text) {
            carried = ReadReferences(text, place, *lookup_, Respell::kYes).respelled;
          },
          UpdateMode::kDryRun);
      tally_.carried += carried;
      if (carried != 0) ++tally_.pagesChanged;
    }
  }

  // Collisions, protected and held entries are said once, where they stand.
  void CountRefusal(const TreeFolder& folder, const TreeEntry& entry) {
    switch (entry.what) {
      case Disposition::kCollision:
        ++tally_.collisions;
        if (entry.name == FirstSharing(folder, entry)) {
          ReportProblem(folder.path + entry.newName,
                        "not renamed: " + SharingNames(folder, entry) + " would share this name");
        }
        return;
      case Disposition::kProtected:
        ++tally_.isProtected;
        ReportProblem(folder.path + entry.name, "left as it is: read-only, hidden or system");
        return;
      case Disposition::kHeld:
        ++tally_.held;
        ReportProblem(folder.path + entry.name, "held, not renamed: " + entry.why);
        return;
      default:
        return;
    }
  }

  static std::string FirstSharing(const TreeFolder& folder, const TreeEntry& entry) {
    std::string first = entry.name;
    for (const TreeEntry& other : folder.entries) {
      if (other.newName == entry.newName && other.name < first) first = other.name;
    }
    return first;
  }

  static std::string SharingNames(const TreeFolder& folder, const TreeEntry& entry) {
    std::string names;
    for (const TreeEntry& other : folder.entries) {
      if (other.newName != entry.newName) continue;
      names += names.empty() ? "" : ", ";
      names += other.name;
    }
    return names;
  }

  // Step 3, on folders that tell case apart.
  void MakeAliases() {
    VisitChildrenFirst(*root_, [this](TreeFolder& folder) {
      FolderOpening open;
      bool checkedCase = false;
      bool ignoresCase = false;
      for (TreeEntry& entry : folder.entries) {
        if (entry.what != Disposition::kRename || entry.hasAlias) continue;
        if (!checkedCase) {
          open = handles_->Open(folder);
          ignoresCase = open.folder && FolderIgnoresCase(*open.folder, entry.name);
          checkedCase = true;
        }
        if (ignoresCase) continue;
        const FileFailure failure =
            open.folder ? MakeAlias(*open.folder, entry.name, entry.newName) : open.failure;
        if (failure) {
          Fail(entry, IsNameTaken(failure)
                          ? "not renamed: " + entry.newName + " appeared meanwhile"
                          : "the new name cannot be made: " + DescribeFailure(failure));
          continue;
        }
        entry.hasAlias = true;
      }
    });
  }

  // Step 4: every file whose references may change, side by side.
  void CarryAll() {
    std::vector<SitePageFile*> toCarry;
    for (SitePageFile& page : pages_) {
      const bool namesRename = std::any_of(page.named.begin(), page.named.end(), [](TreeEntry* e) {
        return e->what == Disposition::kRename;
      });
      if (page.cannotChange.empty() && (namesRename || (!page.isLink && page.mayChange))) {
        toCarry.push_back(&page);
      }
    }
    std::vector<PageCarry> results(toCarry.size());
    const unsigned jobs = budget_.jobs;
    const UpdateMode mode =
        jobs > 1 && toCarry.size() > 1 ? UpdateMode::kWriteAmongMany : UpdateMode::kWrite;
    RunJobs(toCarry.size(), jobs, [&](std::size_t i) {
      if (Interrupted()) return;
      SitePageFile& page = *toCarry[i];
      PageCarry& result = results[i];
      result.started = true;
      const FolderOpening open = handles_->Open(*page.folder);
      if (!open.folder) {
        result.outcome.status = UpdateStatus::kFailed;
        result.outcome.failure = open.failure;
        return;
      }
      if (page.isLink) return CarryLink(*open.folder, page, result);
      const FilePlace place = page.Place(scriptBases_);
      result.outcome = UpdateFile(
          *open.folder, page.Entry().name,
          [&](std::string& text) {
            FileReading reading = ReadReferences(text, place, *lookup_, Respell::kYes);
            result.named = std::move(reading.named);
            result.uncarried.clear();
            for (const NameHold& hold : reading.holds) {
              if (hold.entry->what == Disposition::kRename) result.uncarried.push_back(hold);
            }
            result.carried = reading.respelled;
            text = std::move(reading.text);
          },
          mode);
    });
    for (std::size_t i = 0; i < toCarry.size(); ++i) {
      const PageCarry& result = results[i];
      if (!result.started) continue;
      if (result.outcome.status == UpdateStatus::kReplaced) {
        tally_.carried += result.carried;
        ++tally_.pagesChanged;
      } else if (result.outcome.status == UpdateStatus::kFailed) {
        CannotCarry(*toCarry[i], result);
      }
      if (result.outcome.status != UpdateStatus::kFailed) KeepUncarried(*toCarry[i], result);
    }
  }

  // The page changed since it was read, and now needs names kept that were
  // planned to change: they keep both names, and a later run decides again.
  void KeepUncarried(const SitePageFile& page, const PageCarry& result) {
    for (const NameHold& hold : result.uncarried) {
      if (hold.entry->what != Disposition::kRename) continue;
      Fail(*hold.entry, "not renamed: " + page.Path() +
                            " changed meanwhile and now needs its name kept; both names work "
                            "until a later run");
    }
  }

  void CarryLink(const Folder& folder, const SitePageFile& link, PageCarry& result) const {
    const std::string target = CarryLinkTarget(link, *lookup_, result.named);
    if (target == link.Entry().linkTarget) {
      result.outcome.status = UpdateStatus::kUnchanged;
      return;
    }
    result.carried = 1;
    const FileFailure failure =
        RetargetLink(folder, link.Entry().name, link.Entry().linkTarget, target);
    result.outcome.status = failure ? UpdateStatus::kFailed : UpdateStatus::kReplaced;
    result.outcome.failure = failure;
  }

  // The entries this page names keep both names: links elsewhere may already
  // use the new one, and this page still uses the old one.
  void CannotCarry(const SitePageFile& page, const PageCarry& result) {
    const std::string why = DescribeFailure(result.outcome.failure);
    ReportProblem(page.Path(), "its links cannot be carried: " + why);
    ++tally_.failed;
    const auto keep = [&](TreeEntry* entry) {
      if (entry->what != Disposition::kRename) return;
      entry->what = Disposition::kFailed;
      entry->why = "not renamed: " + page.Path() + " still names it (" + why +
                   "); both names work until a later run";
    };
    for (TreeEntry* entry : page.named) keep(entry);
    for (TreeEntry* entry : result.named) keep(entry);
  }

  // Step 5, children before their folder, each folder closed before its own
  // rename (Windows cannot rename a folder we hold open).
  void Finish() {
    VisitChildrenFirst(*root_, [this](TreeFolder& folder) {
      FolderOpening open;
      for (TreeEntry& entry : folder.entries) {
        if (entry.folder) handles_->Forget(*entry.folder);
        if (entry.what == Disposition::kRename) {
          if (!open.folder && !open.failure) open = handles_->Open(folder);
          // Without an alias the folder ignores case: both names reach it.
          const FileFailure failure = !open.folder ? open.failure
                                      : entry.hasAlias
                                          ? TakeOverAlias(*open.folder, entry.name, entry.newName)
                                          : RenameCaseOnly(*open.folder, entry.name, entry.newName);
          if (failure) {
            Fail(entry, FinishFailure(entry, failure));
          } else {
            entry.what = Disposition::kRenamed;
            ++tally_.renamed;
          }
        }
        CountRefusal(folder, entry);
        if (entry.what == Disposition::kFailed) ReportProblem(folder.path + entry.name, entry.why);
      }
    });
  }

  static std::string FinishFailure(const TreeEntry& entry, const FileFailure& failure) {
    if (IsNameTaken(failure)) return "not renamed: " + entry.newName + " appeared meanwhile";
    if (failure.problem == FileProblem::kChanged) {
      return "not renamed: another program put its own entry at " + entry.newName +
             " meanwhile; both are left as they are";
    }
    return "cannot rename to " + entry.newName + ": " + DescribeFailure(failure);
  }

  void Fail(TreeEntry& entry, const std::string& why) {
    entry.what = Disposition::kFailed;
    entry.why = why;
    ++tally_.failed;
  }

  // The URLs of the entries still to be renamed, and of everything inside them.
  static void CollectMovedUrls(const TreeFolder& folder, const std::string& from,
                               const std::string& to, std::vector<MovedUrl>& moved) {
    for (const TreeEntry& entry : folder.entries) {
      const std::string oldPath = from + entry.name;
      const std::string newPath =
          to + (entry.what == Disposition::kRename ? entry.newName : entry.name);
      if (oldPath != newPath) moved.push_back({oldPath, newPath, entry.IsFolder()});
      if (entry.folder) CollectMovedUrls(*entry.folder, oldPath + "/", newPath + "/", moved);
    }
  }

  const RenameOptions& options_;
  RenameTally& tally_;
  const RulesWriter& writeRules_;
  TreeFolder* root_ = nullptr;
  const DescriptorBudget budget_ = BudgetUnderLimit(DefaultJobCount(), kFoldersKeptOpen);
  std::unique_ptr<TreeHandles> handles_;
  std::unique_ptr<TreeLookup> lookup_;
  ScriptBases scriptBases_;
  std::vector<SitePageFile> pages_;
};

void PrintSummary(const RenameTally& t, bool dryRun) {
  std::fprintf(stderr,
               "%zu %s, %zu refused for a collision, %zu protected, %zu held, %zu failed; "
               "%zu links in %zu files %s\n",
               t.renamed, dryRun ? "to rename" : "renamed", t.collisions, t.isProtected, t.held,
               t.failed, t.carried, t.pagesChanged, dryRun ? "to carry" : "carried");
}

// A descriptor of the C library, which both systems have.
struct CRuntimeFdTraits {
  using Handle = int;
  static int Invalid() { return -1; }
  static bool IsValid(int fd) { return fd >= 0; }
  static bool Close(int fd) { return ::close(fd) == 0; }
};

// Where the redirect rules go: a file made for them (never one that exists),
// or standard output.
class RulesOutput {
 public:
  // Makes the file; the errno when it cannot.
  int Create(const std::string& path) {
#ifdef _WIN32
    fd_.Reset(::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0644));
#else
    fd_.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
#endif
    return fd_ ? 0 : errno;
  }

  bool Write(const std::string& text) {
    if (!fd_) {
      UseBinaryStandardOutput();  // a configuration file, with the server's own line ends
      return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
             std::fflush(stdout) == 0;
    }
    for (std::size_t written = 0; written < text.size();) {
      const auto chunk =
          ::write(fd_.get(), text.data() + written, static_cast<unsigned>(text.size() - written));
      if (chunk <= 0) return false;
      written += static_cast<std::size_t>(chunk);
    }
#ifndef _WIN32
    // On disk before the renames they are for.
    if (::fsync(fd_.get()) != 0) return false;
#endif
    return true;
  }

 private:
  UniqueResource<CRuntimeFdTraits> fd_;
};

}  // namespace

int RunRenameCommand(const std::vector<std::string>& args) {
  const ParsedRenameLine parsed = ParseRenameLine(args);
  if (const auto status = AnswerRefusalOrHelp(parsed, "quellor-cli rename", RenameUsageText())) {
    return *status;
  }
  const RenameOptions& options = *parsed.options;
  RulesOutput rulesOutput;
  if (options.redirectsFile) {
    if (const int error = rulesOutput.Create(*options.redirectsFile)) {
      ReportProblem(*options.redirectsFile,
                    error == EEXIST
                        ? std::string("exists already: the redirects never replace a file")
                        : "cannot be made: " + CRuntimeErrorText(error));
      std::fprintf(stderr, "quellor-cli: nothing renamed: the redirects have nowhere to go\n");
      return error == EEXIST ? 2 : 1;
    }
  }
  RulesWriter writeRules;
  if (options.redirects) {
    writeRules = [&](const std::vector<MovedUrl>& moved) {
      return rulesOutput.Write(RedirectRules(*options.redirects, options.urlBase, moved));
    };
  }
  WatchForInterruptions();
  RenameTally tally;
  bool complete = true;
  for (const std::string& folder : options.folders) {
    SiteRename rename(options, tally, writeRules);
    complete = rename.Run(folder);
    if (!complete) break;
  }
  std::fflush(stdout);
  PrintSummary(tally, options.dryRun);
  if (const int signal = InterruptingSignal(); signal != 0) {
    std::fprintf(stderr,
                 "quellor-cli: interrupted by signal %d; every link still works; run "
                 "rename again to complete it\n",
                 signal);
    return InterruptedExitStatus(signal);
  }
  const bool refused =
      tally.collisions != 0 || tally.isProtected != 0 || tally.held != 0 || tally.failed != 0;
  return refused || !complete ? 1 : 0;
}

}  // namespace quellor
