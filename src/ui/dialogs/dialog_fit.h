// The width a short selectable label takes in a dialog row, so that several fit on one line.
#pragma once

#include <string_view>

#include "ui/toolkit/dialog_ui.h"

namespace ui::dialogs {

inline float fitted_width(toolkit::Ui& ui, std::string_view label) {
  constexpr float kBodySize = 12.5F;
  constexpr float kPadding = 12;
  return ui.painter().text_width(label, kBodySize, toolkit::FontFamily::Proportional) + kPadding;
}

}  // namespace ui::dialogs
