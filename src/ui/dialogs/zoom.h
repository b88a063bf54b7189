// The Zoom dialog: three preset radios, a percentage and the three fit buttons, sent as
// "view.zoom". Interface thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct ZoomDialog {
  float percent = 100;
};

}  // namespace ui

namespace ui::dialogs {

inline constexpr std::array<float, 3> kZoomRadios{200, 100, 75};
// The fit buttons: label, "view.zoom" value.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kZoomFits{{
    {"Page width", "pageWidth"},
    {"Whole page", "onePage"},
    {"Many pages", "multiplePages"},
}};

ZoomDialog open_zoom(const engine::session::Session& session);
// The radio shown selected (its value), if any.
std::optional<float> selected_zoom_radio(const ZoomDialog& dialog);
base::Json zoom_params(const ZoomDialog& dialog);

// The page: the radios, the percentage and the fit buttons; a fit button or OK sends "view.zoom".
bool draw_page(App& app, toolkit::Ui& ui, ZoomDialog& dialog);

}  // namespace ui::dialogs
