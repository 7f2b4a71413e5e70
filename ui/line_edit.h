#pragma once
// A single-line edit box with a sunken edge that scrolls sideways; every change
// of its text (typing, deleting, pasting, WM_SETTEXT) runs onChange.

#include <functional>
#include <string_view>

#include "ui/control.h"

namespace quellor::ui {

class LineEdit : public Control {
 public:
  void Create(Parent parent, int id, std::string_view text, Placement where);
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  void OnNotification(UINT code) override;

 private:
  std::function<void()> onChange_;
};

}  // namespace quellor::ui
