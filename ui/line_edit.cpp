#include "ui/line_edit.h"

#include "ui/tab_filter.h"

namespace quellor::ui {

void LineEdit::Create(Parent parent, int id, std::string_view text, Placement where) {
  CreateChild(parent, id, "EDIT", text, ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, where);
  DropTabCharacters(hwnd_);
}

void LineEdit::OnNotification(UINT code) {
  if (code == EN_CHANGE && onChange_) onChange_();
}

}  // namespace quellor::ui
