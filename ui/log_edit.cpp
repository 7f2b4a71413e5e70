#include "ui/log_edit.h"

#include <algorithm>

namespace quellor::ui {
namespace {

constexpr UINT_PTR kRepaintTimer = 0x51;
// A few screen updates a second keep a running count readable and cost little.
constexpr UINT kRepaintDelayMs = 100;

// Keeps a window from drawing while it changes, as the default handling of
// WM_SETREDRAW does: WS_VISIBLE is taken away for the moment, nothing is hidden
// or invalidated, but the mouse does not reach the window meanwhile. Wine's
// edit control answers WM_SETREDRAW itself without that default handling, and
// its scroll bars go on redrawing at every change, so the default handling is
// called directly.
class Undrawn {
 public:
  explicit Undrawn(HWND hwnd) : hwnd_(hwnd) { DefWindowProcA(hwnd_, WM_SETREDRAW, FALSE, 0); }
  Undrawn(const Undrawn&) = delete;
  Undrawn& operator=(const Undrawn&) = delete;
  ~Undrawn() { DefWindowProcA(hwnd_, WM_SETREDRAW, TRUE, 0); }

 private:
  HWND hwnd_;
};

}  // namespace

void LogEdit::Create(Parent parent, int id, Placement where) {
  CreateChild(parent, id, "EDIT", "",
              ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
              WS_EX_CLIENTEDGE, where);
  if (hwnd_ == nullptr) return;
  // The default limit (32K) would silently cut long logs.
  SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
  procedure_.Install(hwnd_, &LogEdit::Procedure, this);
}

std::size_t LogEdit::FirstLineEnd() const {
  // Without wrapping, only CR LF starts a new line in an edit control.
  const LRESULT second = SendMessageA(hwnd_, EM_LINEINDEX, 1, 0);
  if (second >= 0) return static_cast<std::size_t>(second);
  const int length = GetWindowTextLengthA(hwnd_);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

void LogEdit::ReplaceFirstLine(std::string_view text) {
  const std::string copy(text);
  // Drawn at once, every change redraws both scroll bars, which under Wine costs
  // several milliseconds, far more than a batch's file; undrawn it costs a tenth
  // of one. The edit still keeps its scroll positions, and the repaint brings the
  // screen, scroll bars included, up to date.
  if (!PointerOverLog()) {
    StopDrawing();
    SendMessageA(hwnd_, EM_SETSEL, 0, static_cast<LPARAM>(FirstLineEnd()));
    SendMessageA(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
  } else {
    ResumeDrawing();
    const Undrawn undrawn(hwnd_);
    SendMessageA(hwnd_, EM_SETSEL, 0, static_cast<LPARAM>(FirstLineEnd()));
    SendMessageA(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(copy.c_str()));
    SendMessageA(hwnd_, EM_SCROLLCARET, 0, 0);
  }
  RepaintSoon();
}

// A failure to tell counts as pointed at: the log then stays within reach.
bool LogEdit::PointerOverLog() {
  if (!burstPlace_) {
    RECT place{};
    if (!GetWindowRect(hwnd_, &place)) return true;
    burstPlace_ = place;
  }
  // Where the pointer was when the window thread took its last message: it costs
  // nothing to ask, and a change comes with a message.
  const DWORD position = GetMessagePos();
  const POINT pointer{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return PtInRect(&*burstPlace_, pointer) != FALSE;
}

// Until ResumeDrawing: the repaint that ends the burst is already due.
void LogEdit::StopDrawing() {
  if (drawingStopped_) return;
  DefWindowProcA(hwnd_, WM_SETREDRAW, FALSE, 0);
  drawingStopped_ = true;
}

void LogEdit::ResumeDrawing() {
  if (!drawingStopped_) return;
  DefWindowProcA(hwnd_, WM_SETREDRAW, TRUE, 0);
  drawingStopped_ = false;
  // Undrawn the caret was only moved: into view now, once for the whole burst.
  SendMessageA(hwnd_, EM_SCROLLCARET, 0, 0);
}

// Resetting a running timer would put the repaint off for as long as the
// replacements keep coming: one is started only when none is due.
void LogEdit::RepaintSoon() {
  if (repaintDue_) return;
  repaintDue_ = SetTimer(hwnd_, kRepaintTimer, kRepaintDelayMs, nullptr) != 0;
  if (!repaintDue_) RepaintNow();
}

void LogEdit::RepaintNow() {
  ResumeDrawing();
  burstPlace_.reset();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// From the keyboard (Shift+F10, the menu key) the menu opens at the end of the
// selection, or at the nearest point of the visible area when that is scrolled away.
POINT LogEdit::KeyboardMenuPosition() const {
  DWORD selectionEnd = 0;
  SendMessageA(hwnd_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  LRESULT position = SendMessageA(hwnd_, EM_POSFROMCHAR, selectionEnd, 0);
  if (position == -1 && selectionEnd > 0) {
    position = SendMessageA(hwnd_, EM_POSFROMCHAR, selectionEnd - 1, 0);
  }
  POINT where{0, 0};
  if (position != -1) {
    where.x = static_cast<short>(LOWORD(position));
    where.y = static_cast<short>(HIWORD(position));
  }
  RECT client{};
  GetClientRect(hwnd_, &client);
  where.x = std::clamp<LONG>(where.x, client.left, std::max(client.left, client.right - 1));
  where.y = std::clamp<LONG>(where.y, client.top, std::max(client.top, client.bottom - 1));
  ClientToScreen(hwnd_, &where);
  return where;
}

LRESULT CALLBACK LogEdit::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* log = OwnProcedure::OwnerOf<LogEdit>(hwnd);
  switch (message) {
    case WM_CHAR:
      // No keyboard navigation here, and no tab characters either.
      if (wParam == '\t') return 0;
      break;
    case WM_TIMER:
      if (wParam == kRepaintTimer) {
        KillTimer(hwnd, kRepaintTimer);
        log->repaintDue_ = false;
        log->RepaintNow();
        return 0;
      }
      break;
    case WM_CONTEXTMENU:
      if (log->onContextMenu_) {
        POINT where{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (lParam == -1 || (where.x == -1 && where.y == -1)) where = log->KeyboardMenuPosition();
        try {
          log->onContextMenu_(where);
        } catch (...) {
          // Nothing a menu command throws may leave the window procedure.
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return log->procedure_.CallClass(hwnd, message, wParam, lParam);
}

}  // namespace quellor::ui
