// The About dialog: the texts of its About tab (version and build, source link, licence line),
// and its page. Interface thread for the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;
struct BrandInfo;

struct AboutDialog {
  std::uint8_t tab = 0;
};

}  // namespace ui

namespace ui::dialogs {

// The first eight characters of the build identifier, or the translated "development build"
// when there is none or it is all zeros.
std::string build_text(std::string_view build_id);
// "Version {version} ({build})", translated.
std::string version_line(const BrandInfo& product);
// "Source code: " and the address without its scheme, translated.
std::string source_line(std::string_view url);
// The licence and copyright line: what the repository declares, translated.
std::string licence_line();

}  // namespace ui::dialogs

namespace ui::dialogs {

// The page: the tab row, the About card or the credits view of the tab, and the Close row.
bool draw_page(App& app, toolkit::Ui& ui, AboutDialog& dialog);

}  // namespace ui::dialogs
