#pragma once
// What every child control of our windows shares: its handle, a stable control
// ID, the font, its text, an optional window-colour background, and the hooks
// through which its parent form hands it the notifications the control sends
// upwards.

#include <windows.h>

#include <string>
#include <string_view>

namespace quellor::ui {

class Window;

struct Placement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a control goes: the form that hands it its notifications, and the
// window it sits on (the form itself or one of its panels).
struct Parent {
  Window& form;
  HWND hwnd;
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  HWND hwnd() const { return hwnd_; }

  // The whole text (WM_GETTEXT), as bytes.
  std::string Text() const;
  // Sets the whole text (WM_SETTEXT).
  void SetText(std::string_view text);
  // Paint the background in the system window colour (COLOR_WINDOW).
  void UseWindowColour() { windowColour_ = true; }

  // WM_COMMAND notification codes (BN_CLICKED, EN_CHANGE, ...) sent by this control.
  virtual void OnNotification(UINT /*code*/) {}
  // WM_CTLCOLOR* for this control: a brush to paint it with, or nullptr for the
  // system's default colours.
  HBRUSH OnColor(HDC dc) const;

 protected:
  // Creates the control as a visible child of parent, in the default font, and
  // registers it with the form so that its notifications reach it. The window owns
  // the control's HWND and destroys it with itself; this object never does.
  void CreateChild(Parent parent, int id, const char* windowClass, std::string_view text,
                   DWORD style, DWORD exStyle, Placement where);

  HWND hwnd_ = nullptr;

 private:
  bool windowColour_ = false;
};

// The font every control is given. A child window created with CreateWindowEx
// draws in the old bitmap System font until it is sent WM_SETFONT; the font a
// Windows user sees in standard dialogs and controls is DEFAULT_GUI_FONT, so that
// is this program's "default font for each kind of control".
HFONT DefaultControlFont();

// Width and height of text as drawn in font.
SIZE MeasureText(std::string_view text, HFONT font);

}  // namespace quellor::ui
