// The Columns dialog: the form arithmetic (opening from the section at the caret, equal
// columns, the presets, the settling of a column edit, the command parameters) and its page
// with the preset tiles and the preview.
#include "ui/dialogs/columns.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/float_text.h"
#include "commands/page_layout.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/insert.h"
#include "ui/shell/app.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/palette.h"
namespace ui {

namespace {

using base::Json;

// The page's count field repeats this limit as a literal 12, and its width field repeats the
// minimum below as 0.25, so a change here has to be made there too.
constexpr std::uint32_t kMaxColumns = 12;
constexpr float kMinColumnWidth = 0.25F;  // inches
constexpr float kPresetSpacing = 0.5F;    // inches
constexpr double kPointsPerInch = 72;

// Inches as points rounded to two decimals; null when not finite.
Json points(float inches) {
  // The rounding hides float noise from the inch arithmetic: a third of an inch, stored as
  // 0.3333333, goes out as 24 points. A NaN or infinity passes through the rounding unchanged and
  // is caught afterwards, as JSON has no number for it.
  const double value = std::round(static_cast<double>(inches) * kPointsPerInch * 100) / 100;
  if (!std::isfinite(value)) return Json(nullptr);
  return Json(value);
}

}  // namespace

std::string_view columns_apply_name(ColumnsApply apply) {
  // The value of the enumerator is the index, so the names must stay in the order of the
  // ColumnsApply values.
  static constexpr std::array<std::string_view, 3> kNames{"document", "forward", "section"};
  return kNames[static_cast<std::size_t>(apply)];
}

// Converts the section's points to the inches the form works in. Explicit widths are taken as they
// stand; equal columns are computed by distribute().
ColumnsForm ColumnsForm::from_session(const engine::session::Session& session) {
  const doc::SectionProps section = commands::page_layout::section_at_caret(session);
  ColumnsForm form;
  form.count = std::clamp<std::uint32_t>(section.columns.count, 1, kMaxColumns);
  form.separator = section.columns.separator;
  const float text = section.pageW - section.marginLeft - section.marginRight - section.gutter;
  // The floor of 18 points is one minimum column, which keeps the text width positive when the
  // margins eat up the page. NaN is replaced first because std::max would hand it back. A 612
  // point page with two 72 point margins and no gutter gives 468 points, or 6.5 inches.
  form.text_width = std::max(std::isnan(text) ? 18.0F : text, 18.0F) / static_cast<float>(kPointsPerInch);
  form.sections = session.doc.sections().size() >= 2;
  // "This section" is offered only with two or more sections, so a single-section document starts
  // on the whole document.
  form.apply = form.sections ? ColumnsApply::Section : ColumnsApply::Document;
  const auto& widths = section.columns.widths;
  // Widths count only when there is one per column after the clamp; a list of any other length
  // opens the form with equal columns.
  if (form.count >= 2 && widths.size() == form.count) {
    form.equal = false;
    for (const auto& [width, space] : widths) {
      form.cols.push_back({width / static_cast<float>(kPointsPerInch), space / static_cast<float>(kPointsPerInch)});
    }
    return form;
  }
  form.equal = true;
  const float spacing = std::max(section.columns.space, 0.0F) / static_cast<float>(kPointsPerInch);
  // The zero widths are placeholders: distribute() reads just the first column's spacing and then
  // replaces every entry.
  form.cols.assign(form.count, {0.0F, std::isnan(spacing) ? 0.0F : spacing});
  form.distribute();
  return form;
}

// Rebuilds all columns at one width from `count`, `text_width` and the first column's spacing, so
// callers store the spacing they want there first. With 6.5 inches, three columns and 0.5 spacing,
// each column gets (6.5 - 1) / 3, about 1.83 inches.
void ColumnsForm::distribute() {
  count = std::clamp<std::uint32_t>(count, 1, kMaxColumns);
  const float first_space = cols.empty() ? kPresetSpacing : cols.front()[1];
  float spacing = first_space;
  if (count > 1) {
    // The widest spacing that still leaves each column its minimum width. Twelve columns in 6.5
    // inches allow (6.5 - 3) / 11, about 0.32 inches, so a spacing of 0.5 is cut to that.
    const float most = std::max(text_width - kMinColumnWidth * static_cast<float>(count), 0.0F) /
                       static_cast<float>(count - 1);
    spacing = std::clamp(std::isnan(first_space) ? 0.0F : first_space, 0.0F, most);
  }
  const float width = (text_width - static_cast<float>(count - 1) * spacing) / static_cast<float>(count);
  cols.assign(count, {width, spacing});
  // No gap follows the last column. A single column keeps its spacing, which is where the value
  // comes from when the count is raised again.
  if (count > 1) cols.back()[1] = 0;
}

// Left and right split the text width, less one gap, into a third and two thirds: 6.5 inches give
// columns of 2 and 4 inches with 0.5 between. The other keys make equal columns, and an unknown
// key makes one.
void ColumnsForm::apply_preset(std::string_view key) {
  if (key == "left" || key == "right") {
    count = 2;
    equal = false;
    const float body = text_width - kPresetSpacing;
    const float narrow = body / 3;
    const float wide = 2 * body / 3;
    if (key == "left") {
      cols = {{narrow, kPresetSpacing}, {wide, 0.0F}};
    } else {
      cols = {{wide, kPresetSpacing}, {narrow, 0.0F}};
    }
    return;
  }
  count = key == "two" ? 2 : key == "three" ? 3 : 1;
  equal = true;
  // Must come before distribute(), which takes the spacing from here; with no columns yet it falls
  // back to the same preset spacing.
  if (!cols.empty()) cols.front()[1] = kPresetSpacing;
  distribute();
}

// Derived from the widths each time rather than stored, so the tile selection follows manual
// edits. Spacing plays no part, and four or more equal columns match no preset.
std::optional<std::string_view> ColumnsForm::current_preset() const {
  if (count == 1 || equal) {
    switch (count) {
      case 1: return "one";
      case 2: return "two";
      case 3: return "three";
      default: return std::nullopt;
    }
  }
  if (count == 2 && cols.size() >= 2) {
    const float w0 = cols[0][0];
    const float w1 = cols[1][0];
    // The tolerance of 0.02 inches absorbs rounded entries: widths of 2.17 and 4.33 differ from
    // 1:2 by 0.01 and still count as "left".
    if (std::fabs(2 * w0 - w1) < 0.02F) return "left";
    if (std::fabs(2 * w1 - w0) < 0.02F) return "right";
  }
  return std::nullopt;
}

// Settles the form after the page has already written the new width or spacing into column
// `index`. Equal columns are laid out afresh; otherwise a neighbour takes up the difference so
// that the columns fill the text width again.
void ColumnsForm::edit_column(std::size_t index) {
  const std::size_t len = cols.size();
  if (equal) {
    if (index < len && len > 1) {
      float spacing = 0;
      // Equal columns share one width, so a first column that differs from the second shows that
      // its width was edited, not its spacing. The spacing is then derived from it: width 1.5 for
      // three columns in 6.5 inches gives (6.5 - 4.5) / 2 = 1, and distribute() arrives back at
      // 1.5.
      if (index == 0 && std::fabs(cols[0][0] - cols[1][0]) > 0.0001F) {
        spacing = std::max((text_width - cols[0][0] * static_cast<float>(len)) / static_cast<float>(len - 1), 0.0F);
      } else {
        spacing = std::max(cols[index][1], 0.0F);
      }
      cols.front()[1] = spacing;
    }
    distribute();
    return;
  }
  if (len < 2 || index >= len) return;
  // Cleared before the sum, so that a gap after the last column is not counted as used width.
  cols.back()[1] = 0;
  float total = 0;
  for (const auto& [width, space] : cols) total += width + space;
  // The column to the right gives or takes the space; the last column has none there and uses the
  // one to its left.
  const std::size_t neighbour = index + 1 < len ? index + 1 : index - 1;
  // In 6.5 inches, take two 3 inch columns with 0.5 between. Widening the first to 4 makes the
  // total 7.5, so the second shrinks to 2.
  const float absorbed = cols[neighbour][0] - (total - text_width);
  cols[neighbour][0] = std::max(absorbed, kMinColumnWidth);
  // What the neighbour could not give without falling below its minimum is taken back from the
  // edited column, first from its width, then from its spacing. In the same example a first width
  // of 6 would leave the neighbour 0; it stops at 0.25, and the edited width drops to 5.75.
  float excess = std::max(kMinColumnWidth - absorbed, 0.0F);
  if (excess > 0) {
    const float from_width = std::min(excess, std::max(cols[index][0] - kMinColumnWidth, 0.0F));
    cols[index][0] -= from_width;
    excess -= from_width;
    cols[index][1] = std::max(cols[index][1] - excess, 0.0F);
  }
}

// Sends one of two shapes: a count with one spacing for equal columns or a single one, or a list
// of [width, space] pairs. Lengths go out in points, so a column of 2 inches with 0.5 after it
// becomes [144, 36].
Json ColumnsForm::to_params() const {
  if (count < 2 || equal) {
    return Json{{"count", count},
                {"space", cols.empty() ? Json(36) : points(cols.front()[1])},
                {"separator", separator},
                {"apply", std::string(columns_apply_name(apply))}};
  }
  Json widths = Json::array();
  for (const auto& [width, space] : cols) widths.push_back(Json::array({points(width), points(space)}));
  return Json{{"widths", std::move(widths)}, {"separator", separator}, {"apply", std::string(columns_apply_name(apply))}};
}

}  // namespace ui

namespace ui::dialogs {

namespace {

using toolkit::Color;
using toolkit::Point;
using toolkit::Rect;
using toolkit::Stroke;

constexpr Color kClear{0, 0, 0, 0};

constexpr float kPresetGap = 8;
constexpr float kTileRowHeight = 52 + 16;  // the tile and its label

// The apply-to choices: ("section", "This section") only with two or more sections.
std::vector<std::pair<ColumnsApply, std::string_view>> apply_choices(bool sections) {
  // The order here is the order in the combo. The labels are translated when the page builds its
  // list.
  std::vector<std::pair<ColumnsApply, std::string_view>> out;
  if (sections) out.emplace_back(ColumnsApply::Section, i18n::key("This section"));
  out.emplace_back(ColumnsApply::Document, i18n::key("Whole document"));
  out.emplace_back(ColumnsApply::Forward, i18n::key("This point forward"));
  return out;
}

}  // namespace

widgets::Response preset_tile(toolkit::Context& ctx, Point at, const ColumnsPreset& preset, bool selected) {
  constexpr float kTileWidth = 44;
  constexpr float kTileHeight = 52;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const Rect tile{at.x, at.y, at.x + kTileWidth, at.y + kTileHeight};
  // The id is built from the preset's key, so keys must be unique for the tiles to keep separate
  // interaction state. The response is needed before painting, as hovering decides the tile's
  // look.
  const widgets::Response response =
      widgets::interact(ctx, tile, toolkit::memory_id(std::string("columns_preset.") + std::string(preset.key)));
  if (selected) {
    painter.rounded_rect(tile, 3, palette.accent_soft, Stroke{1, palette.accent});
  } else if (response.hovered) {
    painter.rounded_rect(tile, 3, palette.hover, Stroke{1, palette.border});
  } else {
    painter.rounded_rect(tile, 3, kClear, Stroke{1, palette.border});
  }
  // The thumbnail: a page with the preset's columns of text lines.
  const Rect page{tile.left + 9, tile.top + 7, tile.left + 9 + 26, tile.top + 7 + 38};
  painter.rounded_rect(page, 0, palette.card, Stroke{1, palette.field_border});
  constexpr float kGap = 3.5F;
  const float inner_left = page.left + 4;
  // The gaps come off before the weights share out the rest: "left" has 26 - 8 - 3.5 = 14.5 to
  // divide, giving about 4.8 and 9.7.
  const float inner_width = page.width() - 8 - kGap * static_cast<float>(preset.columns - 1);
  const float weights = std::max(std::accumulate(preset.weights.begin(), preset.weights.end(), 0.0F), 1.0F);
  float x = inner_left;
  for (std::size_t c = 0; c < preset.columns; ++c) {
    const float width = inner_width * preset.weights[c] / weights;
    for (float y = page.top + 4; y + 1.5F <= page.bottom - 4; y += 4) {
      painter.fill_rect(Rect{x, y, x + width, y + 1}, palette.text_secondary);
    }
    x += width + kGap;
  }
  const std::string label = i18n::tr(preset.label);
  painter.text(Point{(tile.left + tile.right) / 2, tile.bottom + 2}, toolkit::Align::Center, toolkit::Align::Min, label,
               11, toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "button", label, tile, {}, true, selected);
  return response;
}

void columns_preview(toolkit::Context& ctx, Point at, const ColumnsForm& form) {
  constexpr float kAreaWidth = 96;
  constexpr float kAreaHeight = 124;
  constexpr float kPageWidth = 84;
  constexpr float kPageHeight = 110;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const float left = at.x + (kAreaWidth - kPageWidth) / 2;
  const float top = at.y + (kAreaHeight - kPageHeight) / 2;
  const Rect page{left, top, left + kPageWidth, top + kPageHeight};
  painter.rounded_rect(page, 0, palette.card, Stroke{1, palette.field_border});
  const Rect inner{page.left + 9, page.top + 9, page.right - 9, page.bottom - 9};
  // Maps inches to the preview's inner width of 66, about 10 units per inch for a 6.5 inch text
  // width. The lower bound avoids division by zero.
  const float scale = inner.width() / std::max(form.text_width, 0.1F);
  float x = inner.left;
  for (std::size_t i = 0; i < form.cols.size(); ++i) {
    const auto [width, space] = form.cols[i];
    // Narrow columns stay visible at 2 units, and nothing extends past the inner edge. A column
    // that would start beyond that edge ends up with `right` not above `x` and is skipped below.
    const float right = std::min(x + std::max(width * scale, 2.0F), inner.right);
    if (inner.height() >= 2 && right > x) {
      for (float y = inner.top; y + 2 <= inner.bottom; y += 4) {
        painter.fill_rect(Rect{x, y, right, y + 1.2F}, palette.text_secondary);
      }
    }
    if (i + 1 == form.cols.size()) break;
    const float next = right + std::max(space, 0.0F) * scale;
    if (form.separator) {
      const float middle = (right + next) / 2;
      const std::array<Point, 2> rule{Point{middle, inner.top}, Point{middle, inner.bottom}};
      painter.path(rule, false, kClear, Stroke{1, palette.text});
    }
    x = next;
  }
  widgets::record(ctx, "preview", "Preview", Rect{at.x, at.y, at.x + kAreaWidth, at.y + kAreaHeight});
}

// Draws and edits in one pass: each control changes the form at once, and the controls after it
// already show the result. The document is touched only when OK runs the command.
bool draw_columns_page(App& app, toolkit::Ui& ui, ColumnsForm& form) {
  dialogs::section_heading(ui, "Presets");
  const toolkit::Rect tiles = ui.allocate(5 * 44 + 4 * kPresetGap, kTileRowHeight);
  const std::optional<std::string_view> current = form.current_preset();
  for (std::size_t i = 0; i < kColumnsPresets.size(); ++i) {
    const ColumnsPreset& preset = kColumnsPresets[i];
    const toolkit::Point at{tiles.left + static_cast<float>(i) * (44 + kPresetGap), tiles.top};
    if (preset_tile(ui.context(), at, preset, current == preset.key).clicked) form.apply_preset(preset.key);
  }
  ui.add_space(6);

  ui.label(i18n::tr("Number of columns:"));
  ui.same_line();
  if (ui.drag_uint("columns_count", form.count, 0.1F, 1, 12, 60)) {
    form.count = std::clamp<std::uint32_t>(form.count, 1, 12);
    // A new count always lays the columns out evenly, so widths set by hand are replaced.
    form.distribute();
  }
  ui.same_line(16);
  (void)ui.checkbox(i18n::tr("Line between"), form.separator);
  ui.add_space(6);

  dialogs::section_heading(ui, "Width and spacing");
  const float most = std::max(form.text_width, 0.1F);
  // Only noted while the grid is drawn and settled after it, because edit_column() may change
  // other columns and the rows of one pass would then disagree.
  std::optional<std::size_t> edited;
  ui.begin_grid("columns_grid", 3, toolkit::Point{12, 4});
  ui.label(i18n::tr("Col #:"));
  ui.label(i18n::tr("Width:"));
  ui.label(i18n::tr("Spacing:"));
  ui.end_grid_row();
  for (std::size_t i = 0; i < form.cols.size(); ++i) {
    // With equal columns the first row stands for all of them; the others show their values,
    // rounded to two decimals, as plain text.
    const bool enabled = i == 0 || !form.equal;
    const std::string n = std::to_string(i + 1);
    ui.label(n + ":");
    if (enabled) {
      if (ui.drag_float("col_width_" + n, form.cols[i][0], 0.01F, 0.25F, most, "\"", 2, 72)) edited = i;
    } else {
      ui.label(base::f32_text(std::round(form.cols[i][0] * 100) / 100) + "\"", 0, toolkit::FontFamily::Proportional, true);
    }
    if (i + 1 < form.cols.size()) {
      if (enabled) {
        if (ui.drag_float("col_space_" + n, form.cols[i][1], 0.01F, 0, most, "\"", 2, 72)) edited = i;
      } else {
        ui.label(base::f32_text(std::round(form.cols[i][1] * 100) / 100) + "\"", 0, toolkit::FontFamily::Proportional,
                 true);
      }
    } else {
      // Fills the third cell of the last row, which has no spacing to edit.
      ui.label("");
    }
    ui.end_grid_row();
  }
  ui.end_grid();
  if (edited) form.edit_column(*edited);
  if (form.count > 1) {
    // Turning the option on evens out the widths at once; turning it off keeps them as the
    // starting point for separate edits.
    if (ui.checkbox(i18n::tr("Equal column width"), form.equal) && form.equal) form.distribute();
  } else {
    ui.label(i18n::tr("Equal column width"), 0, toolkit::FontFamily::Proportional, true);
  }

  ui.label(i18n::tr("Preview"));
  const toolkit::Rect preview = ui.allocate(96, 124);
  columns_preview(ui.context(), toolkit::Point{preview.left, preview.top}, form);
  ui.add_space(4);

  ui.label(i18n::tr("Apply to:"));
  ui.same_line();
  const auto choices = apply_choices(form.sections);
  std::vector<std::string> labels;
  // An index equal to the number of choices means the form's value is not among them. The extra
  // label added below then has an entry to show, and the bound check on the combo's result keeps
  // it from being used as a choice.
  std::size_t index = choices.size();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    labels.push_back(i18n::tr(choices[i].second));
    if (choices[i].first == form.apply) index = i;
  }
  if (index == choices.size()) labels.push_back(i18n::tr("This section"));  // shown for a value not offered
  if (ui.combo("columns_apply", index, labels, 180) && index < choices.size()) form.apply = choices[index].first;

  const auto [ok, cancel] = button_row(ui, "OK", "Cancel", true);
  // OK closes the dialog whatever the command returns; otherwise the dialog stays open until
  // Cancel.
  if (!ok) return cancel;
  (void)app.run_command("layout.columns", form.to_params());
  return true;
}

}  // namespace ui::dialogs
