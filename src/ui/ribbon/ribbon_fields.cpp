/*
 * Draws the ribbon's measured fields and turns edits in them into commands. One number field does
 * the work: it replays the frame's input events over a small state kept in the context's memory,
 * which makes a click start typing and a sideways drag change the value, and hands back a change
 * when there is one. The fields for cell size, object size, rotation and crop wrap it: they show a
 * document value, convert the change to the command's unit and run the command. Before that they
 * set the session's undo flag if the change continues a drag, so a whole drag undoes as one step.
 */
#include "ui/ribbon/ribbon_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/ascii.h"
#include "commands/objects/objects.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/ribbon.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::widgets {
namespace {

namespace ev = toolkit::event;

// A number field between frames: a drag in progress or a text being typed.
struct NumberState {
  // Set by a primary press inside the field and cleared by the release, wherever the pointer is by
  // then.
  bool pressed = false;
  // Tells a drag from a click: a release with this still false opens the text for typing.
  bool moved = false;
  bool reported = false;  // the drag has already reported a change
  float last_x = 0;
  double drag_value = 0;  // the unrounded value the drag has reached
  bool editing = false;
  // Raw typed text without the suffix; it is parsed only on commit, so half-typed input such as
  // "-" may stand here.
  std::string text;
};

// A typed value loses spaces and tabs only.
std::string_view trim(std::string_view s) { return base::trim_ascii_space(s, " \t"); }

// The spec must have min <= max, which std::clamp requires.
double clamp_to(double v, const NumberSpec& spec) { return std::clamp(v, spec.min, spec.max); }

}  // namespace

// Rounds to hundredths and drops trailing zeros: 12.5 prints as "12.50" and becomes "12.5", 3 goes
// from "3.00" over "3." to "3". A value that is not finite gives "0".
std::string decimal_text(double value) {
  if (!std::isfinite(value)) return "0";
  double rounded = std::round(value * 100) / 100;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", rounded);
  std::string text(buf);
  while (text.back() == '0') text.pop_back();
  // The point ends the zero stripping, so the zeros of a whole number such as 100 stay and only
  // the bare point is left to remove.
  if (text.back() == '.') text.pop_back();
  return text;
}

// Accepts the number with or without its suffix: for the suffix " pt", "12", "12pt" and " 12 pt "
// all give 12. Empty text, another unit or any other leftover gives no value.
std::optional<double> parse_decimal(std::string_view text, std::string_view suffix) {
  text = trim(text);
  const std::string_view bare = trim(suffix);
  // The suffix is compared without its own spaces, and the text is trimmed again because "12 pt"
  // leaves "12 " behind.
  if (!bare.empty() && text.ends_with(bare)) text = trim(text.substr(0, text.size() - bare.size()));
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so the end check is what refuses "1,5"
  // or "12 in"; it also reads "inf" and "nan", hence the finite check.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Loads the state for `id`, applies the frame's events in order, stores the state and then draws.
// A change is returned on the frame it happens and the caller must apply it, since the field keeps
// no value of its own beyond a drag. Fields drawn together need different ids, or they would share
// one state.
std::optional<NumberChange> number_field(toolkit::Context& ctx, const Rect& rect, std::string_view id, double value,
                                         const NumberSpec& spec, Response* response) {
  const std::uint64_t key = toolkit::memory_id(std::string(id) + "/number");
  NumberState state = ctx.memory().get<NumberState>(key).value_or(NumberState{});
  const Response r = interact(ctx, rect, key);
  if (response != nullptr) *response = r;
  const double shown = std::isfinite(value) ? value : 0;

  std::optional<NumberChange> change;
  // Text that doesn't parse ends the editing without a change, so the old value comes back. A
  // parsed value is clamped first and reported only if it differs from the current one.
  auto commit_text = [&] {
    if (const std::optional<double> typed = parse_decimal(state.text, spec.suffix)) {
      const double v = clamp_to(*typed, spec);
      if (v != shown) change = NumberChange{v, false};
    }
    state.editing = false;
  };
  // A running drag goes on from its own unrounded value, not from `value`, so small moves add up.
  // With a speed of 0.01, two moves of 0.4 from 1 reach 1.004, which reports nothing, then 1.008,
  // which does.
  double dragged = state.pressed ? state.drag_value : shown;
  bool drag_changed = false;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) {
      if (button->button != ev::Button::Primary) continue;
      const bool inside = contains(rect, button->pos);
      if (button->pressed) {
        // A press elsewhere commits the typed text; a press inside while typing neither commits
        // nor starts a drag.
        if (state.editing && !inside) commit_text();
        if (inside && !state.editing) {
          state.pressed = true;
          state.moved = false;
          state.reported = false;
          state.last_x = button->pos.x;
          dragged = shown;
        }
      } else if (state.pressed) {
        state.pressed = false;
        if (!state.moved && inside) {
          state.editing = true;
          // Typing starts from the rounded number without its suffix.
          state.text = decimal_text(shown);
        }
      }
    } else if (const auto* moved = std::get_if<ev::PointerMoved>(&e)) {
      if (!state.pressed) continue;
      const float dx = moved->pos.x - state.last_x;
      state.last_x = moved->pos.x;
      // A purely vertical move leaves `moved` false, so a press that only slips up or down still
      // counts as a click.
      if (dx == 0) continue;
      state.moved = true;
      // Clamping at each move means overshoot is not stored: with a maximum of 360 and speed 1, a
      // move of +10 from 358 stops at 360, and one unit back gives 359 at once.
      dragged = clamp_to(dragged + dx * spec.speed, spec);
      drag_changed = true;
    } else if (state.editing) {
      if (const auto* typed = std::get_if<ev::Text>(&e)) {
        state.text += typed->text;
      } else if (const auto* k = std::get_if<ev::Key>(&e); k != nullptr && k->pressed) {
        if (k->name == "Backspace" && !state.text.empty()) {
          // Drop one UTF-8 character.
          std::size_t n = state.text.size() - 1;
          while (n > 0 && (static_cast<unsigned char>(state.text[n]) & 0xC0) == 0x80) --n;
          // For a two-byte character such as "°" the loop steps back from its second byte to its
          // first, so both go.
          state.text.resize(n);
        } else if (k->name == "Enter") {
          commit_text();
        } else if (k->name == "Escape") {
          // No change is set, so the typed text is dropped and the value stays.
          state.editing = false;
        }
      }
    }
  }
  state.drag_value = dragged;
  // Compared in hundredths, the precision the field shows, so a move too small to see runs no
  // command. A value committed from typing in the same frame takes precedence.
  if (drag_changed && !change && std::round(dragged * 100) != std::round(shown * 100)) {
    // Only the drag's first change starts an undo step; a press that waits a frame before
    // moving must not join the step of whatever was done before it.
    change = NumberChange{dragged, std::exchange(state.reported, true)};
  }
  // Must come after the exchange above, or each frame of the drag would count as its first change
  // and start its own undo step.
  ctx.memory().set(key, state);

  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // Draws the new value already in this frame, before the caller has applied it.
  const double now = change ? change->value : shown;
  const std::string text = state.editing ? state.text : decimal_text(now) + std::string(spec.suffix);
  painter.rounded_rect(rect, 2, palette.field,
                       {1, state.editing || r.held ? palette.accent : (r.hovered ? palette.text_secondary
                                                                                 : palette.field_border)});
  // Typed text has no length limit, so it is cut at the field's edges.
  painter.push_clip(rect);
  painter.text(Point{rect.left + 4, (rect.top + rect.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center, text,
               12, toolkit::FontFamily::Proportional, palette.text);
  painter.pop_clip();
  if (r.hovered || state.pressed) ctx.set_cursor(toolkit::Cursor::ResizeHorizontal);
  record(ctx, "numberField", std::string(id), rect, "", true, state.editing, text);
  return change;
}

// Shows a length held in points in another unit and converts a change back: at 72 points per unit,
// 36 points show as 0.5, and typing 0.75 puts 54 points in `out`. Without a change `out` is left
// as it was.
void measure_field(toolkit::Context& ctx, Point at, std::string_view label, float points, float points_per_unit,
                   std::size_t unit, std::optional<MeasureOutput>& out) {
  // A unit index past the table takes the last entry.
  const MeasureUnit& u = kMeasureUnits[std::min(unit, kMeasureUnits.size() - 1)];
  // A zero, negative or non-finite factor would break the division below, so the value is then
  // shown in points.
  const double per_unit = points_per_unit > 0 && std::isfinite(points_per_unit) ? points_per_unit : 1.0;
  const std::string caption = i18n::tr(label);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const Rect label_rect{at.x, at.y, at.x + 48, at.y + 18};
  ctx.painter().text(Point{label_rect.left, (label_rect.top + label_rect.bottom) / 2}, toolkit::Align::Min,
                     toolkit::Align::Center, caption, 11.5F, toolkit::FontFamily::Proportional, palette.text);
  record(ctx, "label", caption, label_rect);
  const Rect field{label_rect.right + 1, at.y, label_rect.right + 1 + 72, at.y + 18};
  // The limits apply to the shown unit, not to points; one pixel of drag is a hundredth of a unit.
  const NumberSpec spec{0.01, kMeasureMin, kMeasureMax, u.suffix};
  if (const std::optional<NumberChange> c = number_field(ctx, field, caption, points / per_unit, spec)) {
    out = MeasureOutput{static_cast<float>(c->value * per_unit), c->continued_drag};
  }
}

}  // namespace ui::widgets

namespace ui::ribbon {

// Brings an angle into 0 up to, but not including, 360: 450 gives 90 and -90 gives 270.
double shown_rotation(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must show as 0.
  return r >= 0 && r < 360 ? r : 0;
}

// Shows the first selected object's rotation, or 0 without an object or placement. The returned
// response is the number field's, and callers read its right edge to work out their width.
widgets::Response rotation_field(toolkit::Context& ctx, App& app, toolkit::Point at) {
  double rotation = 0;
  const std::vector<commands::objects::SelectedObject> objects =
      commands::objects::selected_objects(app.session, 1);
  if (!objects.empty()) {
    if (const doc::Float* f = objects.front().object.placement()) rotation = shown_rotation(f->rot);
  }
  const std::string caption = i18n::tr("Rotation:");
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const float label_width = ctx.painter().text_width(caption, 11.5F, toolkit::FontFamily::Proportional);
  ctx.painter().text(toolkit::Point{at.x, at.y + 9}, toolkit::Align::Min, toolkit::Align::Center, caption, 11.5F,
                     toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "label", caption, toolkit::Rect{at.x, at.y, at.x + label_width, at.y + 18});
  const toolkit::Rect field{at.x + label_width + 4, at.y, at.x + label_width + 4 + 60, at.y + 18};
  widgets::Response response;
  // The range goes below zero although the shown angle never does, so a drag to the left from 0
  // runs on to -10, shown as 350 once applied, instead of stopping.
  const widgets::NumberSpec spec{1, -360, 360, "°"};
  if (const auto c = widgets::number_field(ctx, field, caption, rotation, spec, &response)) {
    if (c->continued_drag) app.session.skip_next_undo = true;
    (void)app.run_command("arrange.rotation",
                          base::Json{{"degrees", std::isfinite(c->value) ? base::Json(c->value) : base::Json()}});
  }
  return response;
}

// Finds the size of the cell holding the selection's focus: a height set on the row wins over the
// laid-out one, while the laid-out width wins over the table grid's. Outside a table there is no
// result.
std::optional<CellSize> measure_cell_size(engine::session::Session& session) {
  const doc::Pos& focus = session.selection.focus;
  if (!doc::in_table(focus.path)) return std::nullopt;
  // The path's last three entries lie inside the table, with row and cell first: {4, 2, 1, 0}
  // means the table at {4}, row 2, cell 1. The in_table check must come first, as the subtraction
  // would wrap on a shorter path.
  const doc::PathView table_path(focus.path.data(), focus.path.size() - 3);
  const doc::Table* table = session.doc.table_at(focus.story, table_path);
  if (table == nullptr) return std::nullopt;
  const std::size_t row_index = focus.path[focus.path.size() - 3];
  const std::size_t cell_index = focus.path[focus.path.size() - 2];
  CellSize size;
  if (row_index < table->rows.size()) {
    const doc::Row& row = table->rows[row_index];
    size.row_has_height = row.props.height.has_value();
    size.exact = row.props.heightRule == doc::HeightRule::Exact;
    // The grid column is the sum of the spans before the cell, not its index: after cells spanning
    // 2 and 1, cell 2 starts at column 3. A span of 0 counts as 1, and a huge one is capped.
    for (std::size_t i = 0; i < cell_index && i < row.cells.size(); ++i) {
      const std::uint32_t span = row.cells[i].props.span;
      size.grid_column += span == 0 ? 1 : std::min<std::uint32_t>(span, doc::Table::kMaxColumns);
    }
  }
  const float grid_width = size.grid_column < table->grid.size() ? table->grid[size.grid_column] : 0.0F;
  std::optional<layout::ItemRect> laid_out;
  if (const engine::session::SharedLayout lay = session.layout()) {
    for (const layout::PageLayout& page : lay->pages) {
      for (const layout::PageItem& item : page.body) {
        const auto* cell = std::get_if<layout::PageItem::TableCellFrame>(&item.value);
        // Row and cell numbers repeat between tables, so story and table path must match too. The
        // first matching frame is taken, even if the cell has more on later pages.
        if (cell != nullptr && cell->row == row_index && cell->cell == cell_index && cell->story == focus.story &&
            std::equal(cell->path.begin(), cell->path.end(), table_path.begin(), table_path.end())) {
          laid_out = cell->rect;
          break;
        }
      }
      if (laid_out) break;
    }
  }
  // row_has_height is set only for a row index within the table, which is what allows indexing the
  // rows here.
  if (size.row_has_height) size.height = *table->rows[row_index].props.height;
  else if (laid_out) size.height = laid_out->h;
  size.width = laid_out ? laid_out->w : grid_width;
  return size;
}

namespace {
// JSON has no infinity or NaN, so such a value is sent as null.
base::Json finite_or_null(float v) { return std::isfinite(v) ? base::Json(static_cast<double>(v)) : base::Json(); }
}  // namespace

void cell_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at) {
  // Measured once, before either command runs, so the width field still shows the size from before
  // a height change in the same frame.
  const std::optional<CellSize> size = measure_cell_size(app.session);
  if (!size) return;
  std::optional<widgets::MeasureOutput> height, width;
  widgets::measure_field(ctx, at, "Height:", size->height, 72, 0, height);
  if (height) {
    // The flag has to be set before the command runs. The command keeps an exact row exact; any
    // other row gets "atLeast" and can still grow with its content.
    if (height->continued_drag) app.session.skip_next_undo = true;
    (void)app.run_command("table.rowHeight", base::Json{{"height", finite_or_null(height->points)},
                                                        {"rule", size->exact ? "exact" : "atLeast"}});
  }
  widgets::measure_field(ctx, toolkit::Point{at.x, at.y + 18 + 2}, "Width:", size->width, 72, 0, width);
  if (width) {
    if (width->continued_drag) app.session.skip_next_undo = true;
    (void)app.run_command("table.columnWidth", base::Json{{"width", finite_or_null(width->points)}});
  }
}

namespace {

// A translated label followed by a number field, left to right from `x`; the field's change.
std::optional<widgets::NumberChange> labelled_number(toolkit::Context& ctx, float& x, float y, std::string_view label,
                                                     float field_width, double value,
                                                     const widgets::NumberSpec& spec) {
  const std::string caption = i18n::tr(label);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const float w = ctx.painter().text_width(caption, 11.5F, toolkit::FontFamily::Proportional);
  ctx.painter().text(toolkit::Point{x, y + 9}, toolkit::Align::Min, toolkit::Align::Center, caption, 11.5F,
                     toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "label", caption, toolkit::Rect{x, y, x + w, y + 18});
  // `x` moves past label and field so that calls can be chained: from 10, a 14-wide label and a
  // 64-wide field put the field at 25 to 89 and leave `x` at 90.
  x += w + 1;
  const toolkit::Rect field{x, y, x + field_width, y + 18};
  x = field.right + 1;
  return widgets::number_field(ctx, field, caption, value, spec);
}

// Draws width and height side by side for pictures and shapes alike; `shape` selects the
// untranslated suffix and the locked aspect ratio. The returned width includes the 1-wide gap
// after the last field.
float size_fields(toolkit::Context& ctx, App& app, toolkit::Point at, float width, float height, bool shape) {
  const std::string pt_suffix = shape ? std::string(" pt") : " " + i18n::tr("pt");
  const widgets::NumberSpec spec{1, 4, 2000, pt_suffix};
  float x = at.x;
  const std::pair<std::string_view, float> sides[] = {{"W:", width}, {"H:", height}};
  for (const auto& [label, value] : sides) {
    const std::string key = label == "W:" ? "width" : "height";
    if (const auto c = labelled_number(ctx, x, at.y, label, 64, value, spec)) {
      if (c->continued_drag) app.session.skip_next_undo = true;
      // Only the edited side is sent; for a shape, lockAspect goes with it.
      base::Json params{{key, std::isfinite(c->value) ? base::Json(c->value) : base::Json()}};
      if (shape) params["lockAspect"] = true;
      (void)app.run_command("picture.size", std::move(params));
    }
  }
  return x - at.x;
}

}  // namespace

float picture_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at, float width, float height) {
  const float used = size_fields(ctx, app, at, width, height, false);
  const widgets::Response rotation = rotation_field(ctx, app, toolkit::Point{at.x + used + 4, at.y});
  return rotation.rect.right - at.x;
}

float shape_size_fields(toolkit::Context& ctx, App& app, toolkit::Point at, float width, float height) {
  return size_fields(ctx, app, at, width, height, true);
}

float shape_rotation_row(toolkit::Context& ctx, App& app, toolkit::Point at) {
  return rotation_field(ctx, app, at).rect.right - at.x;
}

// Crop values are fractions of the picture shown as percentages: 0.125 appears as 12.5, and typing
// 20 sends 0.2. No side goes above 45 percent, so two opposite sides can't take the whole picture.
float picture_crop_fields(toolkit::Context& ctx, App& app, toolkit::Point at, const Crop& crop) {
  const widgets::NumberSpec spec{0.5, 0, 45, "%"};
  float sides[] = {crop.left, crop.top, crop.right, crop.bottom};
  constexpr std::string_view kLabels[] = {"L", "T", "R", "B"};
  float x = at.x;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto c = labelled_number(ctx, x, at.y, kLabels[i], 44, static_cast<double>(sides[i]) * 100, spec);
    if (!c) continue;
    if (c->continued_drag) app.session.skip_next_undo = true;
    // The command gets all four sides, so the three untouched ones are sent along with their
    // current values.
    float edited[4] = {sides[0], sides[1], sides[2], sides[3]};
    edited[i] = std::isfinite(c->value) ? std::clamp(static_cast<float>(c->value / 100), 0.0F, 0.45F) : 0.0F;
    (void)app.run_command("picture.crop",
                          base::Json{{"left", edited[0]}, {"top", edited[1]}, {"right", edited[2]}, {"bottom", edited[3]}});
  }
  const std::string reset = i18n::tr("Reset");
  const float w = ctx.painter().text_width(reset, 11.5F, toolkit::FontFamily::Proportional) + 12;
  const toolkit::Rect button{x + 3, at.y, x + 3 + w, at.y + 18};
  const widgets::Response r = widgets::interact(ctx, button, toolkit::memory_id("crop.reset"));
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  ctx.painter().rounded_rect(button, 2, r.hovered ? palette.hover : palette.field, {1, palette.field_border});
  ctx.painter().text(toolkit::Point{(button.left + button.right) / 2, at.y + 9}, toolkit::Align::Center,
                     toolkit::Align::Center, reset, 11.5F, toolkit::FontFamily::Proportional, palette.text);
  const std::string hover = i18n::tr("Reset Crop");
  widgets::hover_text(ctx, r, {hover});
  widgets::record(ctx, "button", reset, button, hover);
  if (r.clicked) {
    (void)app.run_command("picture.crop", base::Json{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}});
  }
  return button.right - at.x;
}

// Places two icon-only buttons, the second 1 after the first one's actual right edge, so the
// spacing follows whatever width small_button gives them.
float record_navigation(toolkit::Context& ctx, App& app, toolkit::Point at) {
  const widgets::Response previous =
      small_button(ctx, app, at, "previous", std::nullopt, "Previous Record", "mailings.previous",
                   base::Json::object(), false);
  const float x = previous.rect.right + 1;
  const widgets::Response next = small_button(ctx, app, toolkit::Point{x, at.y}, "next", std::nullopt, "Next Record",
                                              "mailings.next", base::Json::object(), false);
  return next.rect.right - at.x;
}

}  // namespace ui::ribbon
