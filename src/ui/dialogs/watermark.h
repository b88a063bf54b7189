// The Custom Watermark dialog: the text and its direction, sent as "design.watermark".
// Interface thread.
#pragma once

#include <string>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct WatermarkDialog {
  std::string text = "CONFIDENTIAL";
  bool diagonal = true;
};

}  // namespace ui

namespace ui::dialogs {

base::Json watermark_params(const WatermarkDialog& dialog);

// The page: the text field and the two directions; OK sends "design.watermark".
bool draw_page(App& app, toolkit::Ui& ui, WatermarkDialog& dialog);

}  // namespace ui::dialogs
