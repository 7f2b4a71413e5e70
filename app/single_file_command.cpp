// "Загрузить 1 файл": convert one chosen file and write it under a chosen name.

#include <new>

#include "app/main_form.h"
#include "app/same_file.h"
#include "files/file_update.h"
#include "files/whole_file.h"
#include "rewrite/link_case.h"

namespace quellor {

void MainForm::LoadOneFile() {
  if (BatchRunning()) return;
  std::string text;
  std::string source;
  bool unreadable = false;
  FileDialog.SetMode(ui::FileDialog::Mode::kOpen);
  if (FileDialog.Show()) {
    source = FileDialog.FileName();
    try {
      FileText content = ReadWholeFile(source);
      if (!content.failure) {
        text = LowerSrcValues(LowerHrefValues(std::move(content.text)));
      } else {
        unreadable = true;
      }
    } catch (const std::bad_alloc&) {
      unreadable = true;  // too large to convert: treated like a file we cannot read
      text.clear();
    }
  }
  FileDialog.SetMode(ui::FileDialog::Mode::kSave);
  if (!FileDialog.Show()) return;
  const std::string& target = FileDialog.FileName();
  if (!source.empty() && IsSameFile(source, target)) {
    // In place: read again and replaced only if nobody changed it meanwhile. A
    // file we could not read is never replaced by the empty text we hold for it.
    if (!unreadable) {
      (void)UpdateFileAtPath(
          target, [](std::string& t) { t = LowerSrcValues(LowerHrefValues(std::move(t))); },
          UpdateMode::kWriteAlways);
    }
    return;
  }
  WriteWholeFile(target, text);
}

}  // namespace quellor
