// The value fields of the ribbon: a draggable number field that also takes a typed value,
// the labelled length field in a chosen unit, the rotation field of the object tabs, the
// measurement of the table cell at the caret for the Cell Size group, and the record
// navigation buttons of the Mailings tab. Interface thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace engine::session {
class Session;
}
namespace ui {
class App;
}

namespace ui::widgets {

// The shortest decimal text of a value rounded to two decimals ("1.5", "270", "-0.25").
std::string decimal_text(double value);

// A typed value: a decimal number, optionally followed by `suffix`, with blanks around it.
std::optional<double> parse_decimal(std::string_view text, std::string_view suffix);

// What a number field reports in a frame where its value changed.
struct NumberChange {
  double value = 0;
  bool continued_drag = false;  // from the second or a later frame of one drag
};

// How a number field behaves.
struct NumberSpec {
  double speed = 1;  // value per point of horizontal pointer movement
  double min = 0;
  double max = 0;
  std::string_view suffix;
};

// A number field in `rect`: a press and horizontal drag changes the value; a click without
// movement starts typing, which Enter (or a press elsewhere) takes and Escape drops. Dragged
// and typed values are kept within the range `spec` gives. Records a "numberField" widget. The
// response goes to `response` when given.
std::optional<NumberChange> number_field(toolkit::Context& ctx, const toolkit::Rect& rect, std::string_view id,
                                         double value, const NumberSpec& spec, Response* response = nullptr);

// The measurement units, by the index callers pass.
struct MeasureUnit {
  std::string_view name;
  std::string_view suffix;
};
inline constexpr std::array<MeasureUnit, 5> kMeasureUnits = {
    {{"inch", "\""}, {"centimetre", " cm"}, {"millimetre", " mm"}, {"point", " pt"}, {"pica", " pi"}}};
// Every unit keeps its values within the same range.
inline constexpr double kMeasureMin = 0.02;
inline constexpr double kMeasureMax = 22;

// What a length field wrote in a frame where it changed: the length in points.
struct MeasureOutput {
  float points = 0;
  bool continued_drag = false;
};

// A labelled length field at `at`: the translated label in 48 by 18, then the value in the
// unit in 72 by 18, dragged at 0.01 unit per point. Writes `out` only when the length changed.
void measure_field(toolkit::Context& ctx, toolkit::Point at, std::string_view label, float points,
                   float points_per_unit, std::size_t unit, std::optional<MeasureOutput>& out);

}  // namespace ui::widgets

namespace ui::ribbon {

// A rotation as shown: degrees in [0, 360); non-finite gives 0.
double shown_rotation(double degrees);

// The rotation field of the selected object at `at`; runs "arrange.rotation" when it changes
// and joins a drag's frames into one undo step.
widgets::Response rotation_field(toolkit::Context& ctx, App& app, toolkit::Point at);

// The row and column at the caret in a table, as the Cell Size group shows them.
struct CellSize {
  float height = 0;  // points
  float width = 0;   // points
  bool exact = false;
  bool row_has_height = false;
  std::size_t grid_column = 0;
};
// Nothing when the caret is not in a table cell. Reads the session's current layout.
std::optional<CellSize> measure_cell_size(engine::session::Session& session);

// The Cell Size group's first column at `at`: the "Height:" and "Width:" length fields in
// inches, running "table.rowHeight" and "table.columnWidth" when edited.
void cell_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at);

// The size row of the Picture Format tab at `at`: "W:" and "H:" in points (4 to 2000), then
// the rotation field; runs "picture.size". The Shape Format row adds "lockAspect": true and
// no rotation field. Each returns the width it took.
float picture_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at, float width, float height);
float shape_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at, float width, float height);
// The Shape Format row holding the rotation field alone.
float shape_rotation_row(toolkit::Context& ctx, App& app, toolkit::Point at);

// The crop fractions of a picture, each 0 to 1 of its size.
struct Crop {
  float left = 0, top = 0, right = 0, bottom = 0;
};
// The crop row at `at`: "L", "T", "R", "B" in per cent (0 to 45), then Reset; runs
// "picture.crop" with all four sides.
float picture_crop_fields(toolkit::Context& ctx, App& app, toolkit::Point at, const Crop& crop);


// ---- The Home tab's Font group ----

// A font size as the size box shows it: "12", "10.5"; empty when not finite.
std::string size_text(double points);
// What a text committed in the size box sends as "size": a number, null for a value that is
// not finite ("inf", "nan"), nothing for a text that is not a number ("11pt").
std::optional<base::Json> size_box_value(std::string_view text);
// An "RRGGBB" colour; nothing when malformed.
std::optional<toolkit::Color> hex_colour(std::string_view hex);
// The upper row (font and size boxes, grow, shrink, change case, clear) and the lower row (the
// character toggles, text effects and the colour buttons); each returns the width it took.
float font_name_size_row(toolkit::Context& ctx, App& app, toolkit::Point at, const base::Json* state);
float font_style_row(toolkit::Context& ctx, App& app, toolkit::Point at, const base::Json* state);
float font_group(toolkit::Context& ctx, App& app, toolkit::Point origin, const base::Json* state);

// The Previous Record and Next Record buttons at `at`; returns the width they took.
float record_navigation(toolkit::Context& ctx, App& app, toolkit::Point at);

}  // namespace ui::ribbon
