#pragma once
// A multi-line edit box for a message log: both scroll bars, no wrapping, a
// sunken edge, no text limit of its own, no tab characters, and the program's
// own context menu in place of the edit control's.

#include <functional>
#include <optional>
#include <string_view>

#include "ui/control.h"
#include "ui/own_procedure.h"

namespace quellor::ui {

class LogEdit : public Control {
 public:
  // Where the context menu is to open, in screen coordinates.
  using ContextMenuHandler = std::function<void(POINT where)>;

  void Create(Parent parent, int id, Placement where);
  // Replaces line 0 with its CR LF (the whole text when it has none), leaving the
  // caret after the new text, scrolled into view. The text changes at once; the
  // screen follows within a fraction of a second, so that a burst of replacements
  // is painted once instead of once each.
  //
  // While the pointer is elsewhere, the log stops drawing from the first
  // replacement of a burst until that repaint: switching drawing off and on
  // again costs more than a small file's conversion under Wine. Undrawn, the log
  // is also out of reach of the mouse, so once the pointer is over it, it stops
  // drawing only for the moment of each change.
  void ReplaceFirstLine(std::string_view text);
  void SetOnContextMenu(ContextMenuHandler handler) { onContextMenu_ = std::move(handler); }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  std::size_t FirstLineEnd() const;
  POINT KeyboardMenuPosition() const;
  void RepaintSoon();
  void RepaintNow();
  bool PointerOverLog();
  void StopDrawing();
  void ResumeDrawing();

  OwnProcedure procedure_;
  ContextMenuHandler onContextMenu_;
  bool repaintDue_ = false;
  bool drawingStopped_ = false;
  // Where the log is on the screen, taken at a burst's first replacement: asked
  // once per burst, not once per change.
  std::optional<RECT> burstPlace_;
};

}  // namespace quellor::ui
