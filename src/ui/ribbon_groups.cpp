#include <cmath>

#include "engine/cmd/objects.h"
#include "engine/session.h"
#include "ui/app.h"
#include "ui/ribbon.h"
#include "ui/ribbon_fields.h"

namespace ui::ribbon {
namespace {

using toolkit::Point;

// The first selected object, if any.
std::optional<doc::InlineObject> selected_object(const App& app) {
  std::vector<engine::cmd::objects::SelectedObject> objects = engine::cmd::objects::selected_objects(app.session, 1);
  if (objects.empty()) return std::nullopt;
  return std::move(objects.front().object);
}

// The Picture Format Size group: the size row and the crop row of the selected picture.
float picture_size_group(toolkit::Context& ctx, App& app, Point origin) {
  float width = 0, height = 0;
  Crop crop;
  if (const std::optional<doc::InlineObject> object = selected_object(app)) {
    if (const auto* image = object->get_if<doc::InlineObject::Image>()) {
      width = image->w;
      height = image->h;
      crop = Crop{image->crop[0], image->crop[1], image->crop[2], image->crop[3]};
    }
  }
  const float size_row = picture_size_fields(ctx, app, origin, width, height);
  const float crop_row = picture_crop_fields(ctx, app, Point{origin.x, origin.y + 18 + 2}, crop);
  return std::max(size_row, crop_row);
}

// The Shape Format Size group: the size row, then the rotation field alone.
float shape_size_group(toolkit::Context& ctx, App& app, Point origin) {
  float width = 0, height = 0;
  if (const std::optional<doc::InlineObject> object = selected_object(app)) {
    std::visit(
        [&](const auto& o) {
          if constexpr (requires { o.w; o.float_; }) {
            width = o.w;
            height = o.h;
          }
        },
        object->value);
  }
  const float size_row = shape_size_fields(ctx, app, origin, width, height);
  const float rotation_row = shape_rotation_row(ctx, app, Point{origin.x, origin.y + 18 + 2});
  return std::max(size_row, rotation_row);
}

// The Table Layout Cell Size group: the AutoFit drop-down, the height and width fields of the
// cell at the caret, and the distribute buttons.
float cell_size_group(toolkit::Context& ctx, App& app, Point origin) {
  const widgets::Response autofit =
      dropdown_button(ctx, app, origin, "autofit", std::string_view("AutoFit"), "AutoFit", true,
                      [](toolkit::Context&, App&, Point) { return Point{0, 0}; });
  const float column = autofit.rect.right + 4;
  cell_size_fields(ctx, app, Point{column, origin.y});
  const float buttons = column + 48 + 1 + 72 + 6;
  const widgets::Response rows = small_button(ctx, app, Point{buttons, origin.y}, "distributeRows",
                                              std::string_view("Distribute Rows"), "Distribute Rows",
                                              "table.distributeRows", base::Json::object(), false);
  const widgets::Response cols = small_button(ctx, app, Point{buttons, origin.y + 22}, "distributeCols",
                                              std::string_view("Distribute Columns"), "Distribute Columns",
                                              "table.distributeColumns", base::Json::object(), false);
  return std::max(rows.rect.right, cols.rect.right) - origin.x;
}

// The Home Clipboard group: the Paste drop-down, then Cut, Copy and the format painter. Copy
// and Cut put the text the session stored on the system clipboard in the same frame, so the
// text can be pasted in other programs too.
float clipboard_group(toolkit::Context& ctx, App& app, Point origin) {
  const widgets::Response paste =
      dropdown_button(ctx, app, origin, "paste", std::string_view("Paste"), "Paste", true,
                      [](toolkit::Context&, App&, Point) { return Point{0, 0}; });
  const float x = paste.rect.right + 2;
  float right = x;
  // The buttons run their command while drawn; whether it could run is read before.
  const auto to_clipboard = [&](Point at, std::string_view icon, std::string_view label, std::string_view command) {
    const bool enabled = command_enabled(app, command);
    const widgets::Response r =
        small_button(ctx, app, at, icon, label, label, command, base::Json::object(), false);
    if (r.clicked && enabled && !app.session.clipboard_text.empty()) ctx.copy_text(app.session.clipboard_text);
    right = std::max(right, r.rect.right);
  };
  to_clipboard(Point{x, origin.y}, "cut", "Cut", "edit.cut");
  to_clipboard(Point{x, origin.y + 22}, "copy", "Copy", "edit.copy");
  const widgets::Response painter =
      small_button(ctx, app, Point{x, origin.y + 44}, "painter", std::string_view("Format"), "Format Painter",
                   "edit.formatPainter", base::Json::object(), app.session.format_painter.has_value());
  right = std::max(right, painter.rect.right);
  return right - origin.x;
}

}  // namespace

GroupContent group_content(std::string_view tab, std::string_view caption, const base::Json* format_state) {
  if (caption == "Clipboard" && tab == "Home") return clipboard_group;
  if (caption == "Font" && tab == "Home") {
    return [format_state](toolkit::Context& ctx, App& app, Point origin) {
      return font_group(ctx, app, origin, format_state);
    };
  }
  if (caption == "Size" && tab == "Picture Format") return picture_size_group;
  if (caption == "Size" && tab == "Shape Format") return shape_size_group;
  if (caption == "Cell Size" && tab == "Table Layout") return cell_size_group;
  return {};
}

}  // namespace ui::ribbon
