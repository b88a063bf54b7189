// The Draw tab's menus: the pen's Color and Thickness, for the pen, pencil or highlighter.
#include <cmath>
#include <string>
#include <utility>

#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

constexpr double kPenWidths[] = {0.5, 1, 1.5, 2.5, 3.5, 5};
constexpr double kHighlighterWidths[] = {4, 8, 12, 18, 24};

}  // namespace

Menu pen_color_menu(const App& app, const Json& given) {
  // The ink tool whose colour the Color button shows: the drawing mode when it is a pen.
  using engine::session::DrawMode;
  const DrawMode mode = app.session.view.draw.mode;
  std::string command_id = mode == DrawMode::Pencil        ? "draw.pencil"
                           : mode == DrawMode::Highlighter ? "draw.highlighter"
                                                           : "draw.pen";
  if (given.is_object()) {
    const auto tool = given.find("tool");
    if (tool != given.end() && tool->is_string()) {
      if (tool->get<std::string>() == "pencil") command_id = "draw.pencil";
      if (tool->get<std::string>() == "highlighter") command_id = "draw.highlighter";
    }
  }
  // Nothing is remembered: the pen keeps its own colour.
  return menus::with_width(
      menus::kSmallMenuWidth,
      {menus::colour_grid(document_theme_colours(app), [command_id](App& a, const std::string& rgb) {
        (void)a.run_command(command_id, menus::text_param("color", rgb));
      })});
}

Menu pen_thickness_menu(const App& app, const Json&) {
  const engine::session::DrawSettings& draw = app.session.view.draw;
  std::string_view command = "draw.pen";
  std::span<const double> widths = kPenWidths;
  float current = draw.pen.width;
  if (draw.mode == engine::session::DrawMode::Pencil) {
    command = "draw.pencil";
    current = draw.pencil.width;
  } else if (draw.mode == engine::session::DrawMode::Highlighter) {
    command = "draw.highlighter";
    widths = kHighlighterWidths;
    current = draw.highlighter.width;
  }
  std::vector<Entry> entries;
  for (const double w : widths) {
    Entry e = menus::check(points_label(w), std::abs(current - w) < 0.01, command, one_member("width", w));
    e.translate = false;
    entries.push_back(std::move(e));
  }
  return menu_of(std::move(entries));
}

}  // namespace ui::ribbon

namespace ui::menus {

std::span<const MenuDef> draw_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Pen Color", ribbon::pen_color_menu},
      {"Thickness", ribbon::pen_thickness_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
