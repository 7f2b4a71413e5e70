// The least work a rename-based rewrite of many small files can do, for
// scripts/bench to set quellor-cli beside: every *.htm file under FOLDER is
// read, its href and src values lowered by the same passes, the new text
// written to a temporary file beside it, one syncfs of the file system puts a
// batch of them on disk, and each is renamed over its file. No checks of any
// kind: no permissions, owners, attributes, links, other writers or failures
// other than a message. Single-threaded, one folder descriptor at a time.
//   rewrite_floor [--batch N] FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rewrite/link_case.h"

namespace {

struct Page {
  int folder;
  std::string name;
};

bool EndsWith(const std::string& name, const char* end) {
  const std::size_t length = std::strlen(end);
  return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
}

// Every *.htm file below folder, each with its folder's descriptor (kept open).
void Collect(int folder, std::vector<Page>& pages) {
  DIR* listing = ::fdopendir(::dup(folder));
  if (listing == nullptr) return;
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) {
      subfolders.push_back(name);
    } else if (entry->d_type == DT_REG && EndsWith(name, ".htm")) {
      pages.push_back({folder, name});
    }
  }
  ::closedir(listing);
  for (const std::string& name : subfolders) {
    const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sub >= 0) Collect(sub, pages);
  }
}

bool Rewrite(const Page& page, const std::string& temporary) {
  const int in = ::openat(page.folder, page.name.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (in < 0 || ::fstat(in, &info) != 0) return false;
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  const bool read = ::read(in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(in);
  if (!read) return false;
  quellor::PassSelection passes;
  passes.addItem = false;
  text = quellor::ApplyPasses(std::move(text), passes);
  const int out =
      ::openat(page.folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const bool written = ::write(out, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t batch = 64;
  int at = 1;
  if (argc == 4 && std::strcmp(argv[1], "--batch") == 0) {
    batch = std::strtoul(argv[2], nullptr, 10);
    at = 3;
  }
  if (at != argc - 1 || batch == 0) {
    std::fprintf(stderr, "usage: rewrite_floor [--batch N] FOLDER\n");
    return 2;
  }
  const int root = ::open(argv[at], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) {
    std::perror(argv[at]);
    return 1;
  }
  std::vector<Page> pages;
  Collect(root, pages);
  std::size_t failed = 0;
  for (std::size_t first = 0; first < pages.size(); first += batch) {
    const std::size_t end = first + batch < pages.size() ? first + batch : pages.size();
    std::vector<bool> ready(end - first);
    for (std::size_t i = first; i < end; ++i) {
      ready[i - first] = Rewrite(pages[i], "." + pages[i].name + ".floor.tmp");
    }
    ::syncfs(root);
    for (std::size_t i = first; i < end; ++i) {
      const std::string temporary = "." + pages[i].name + ".floor.tmp";
      if (!ready[i - first] || ::renameat(pages[i].folder, temporary.c_str(), pages[i].folder,
                                          pages[i].name.c_str()) != 0) {
        ++failed;
      }
    }
  }
  std::fprintf(stderr, "%zu rewritten, %zu failed\n", pages.size() - failed, failed);
  return failed == 0 ? 0 : 1;
}
