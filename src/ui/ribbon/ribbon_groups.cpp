#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "commands/table/table_style.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/galleries.h"
#include "ui/ribbon/ribbon_fields.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"

namespace ui::ribbon {
namespace {

namespace ev = toolkit::event;

constexpr float kTextSize = 11.5F;

float text_width(toolkit::Context& ctx, std::string_view text) {
  return ctx.painter().text_width(text, kTextSize, toolkit::FontFamily::Proportional);
}

void label(toolkit::Context& ctx, Point at, const std::string& text, bool strong = false) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const float w = text_width(ctx, text);
  ctx.painter().text(Point{at.x, at.y + 9}, toolkit::Align::Min, toolkit::Align::Center, text, kTextSize,
                     strong ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional,
                     strong ? palette.text : palette.text_secondary);
  widgets::record(ctx, "label", text, Rect{at.x, at.y, at.x + w, at.y + 18});
}

// An icon-only small button in a row; the next x.
float row_button(toolkit::Context& ctx, App& app, float x, float y, std::string_view icon, std::string_view tip,
                 std::string_view command, base::Json params, bool selected) {
  return small_button(ctx, app, Point{x, y}, icon, std::nullopt, tip, command, std::move(params), selected).rect.right +
         1;
}

float row_split(toolkit::Context& ctx, App& app, float x, float y, std::string_view icon, std::string_view tip,
                std::string_view command, base::Json params, std::string_view menu_id) {
  return split_colour_button(ctx, app, Point{x, y}, icon, tip, command, std::move(params), false, std::nullopt,
                             menu(menu_id))
             .second.rect.right +
         1;
}

}  // namespace

// ---- Home › Paragraph ----

float paragraph_list_row(toolkit::Context& ctx, App& app, Point at) {
  const base::Json none = base::Json::object();
  float x = at.x;
  x = row_split(ctx, app, x, at.y, "bullets", "Bullets", "para.bullets", none, "Bullets");
  x = row_split(ctx, app, x, at.y, "numbering", "Numbering", "para.numbering", none, "Numbering");
  x = row_split(ctx, app, x, at.y, "multilevel", "Multilevel List", "para.multilevel", none, "Multilevel List");
  x += 4;
  x = row_button(ctx, app, x, at.y, "outdent", "Decrease Indent", "para.outdent", none, false);
  x = row_button(ctx, app, x, at.y, "indent", "Increase Indent", "para.indent", none, false);
  x += 4;
  x = row_button(ctx, app, x, at.y, "sort", "Sort", "para.sort", none, false);
  x = row_button(ctx, app, x, at.y, "pilcrow", "Show/Hide \u00B6", "view.marks", none, app.session.view.marks);
  return x - 1 - at.x;
}

float paragraph_align_row(toolkit::Context& ctx, App& app, Point at, std::uint8_t shown, bool right_to_left) {
  const base::Json none = base::Json::object();
  float x = at.x;
  x = row_button(ctx, app, x, at.y, "alignLeft", "Align Left", "para.alignLeft", none, shown == 0);
  x = row_button(ctx, app, x, at.y, "alignCenter", "Center", "para.alignCenter", none, shown == 1);
  x = row_button(ctx, app, x, at.y, "alignRight", "Align Right", "para.alignRight", none, shown == 2);
  x = row_button(ctx, app, x, at.y, "justify", "Justify", "para.justify", none, shown == 3);
  x += 4;
  x = row_button(ctx, app, x, at.y, "textLtr", "Left-to-Right Text Direction", "para.ltr", none, !right_to_left);
  x = row_button(ctx, app, x, at.y, "textRtl", "Right-to-Left Text Direction", "para.rtl", none, right_to_left);
  x += 4;
  x = dropdown_button(ctx, app, Point{x, at.y}, "lineSpacing", std::nullopt, "Line and Paragraph Spacing", false,
                      menu("Line and Paragraph Spacing"))
          .rect.right +
      1;
  x = row_split(ctx, app, x, at.y, "shading", "Shading", "para.shading", base::Json{{"color", app.canvas.shading_color}},
                "Shading");
  x = row_split(ctx, app, x, at.y, "borders", "Borders", "para.borders", base::Json{{"kind", "bottom"}}, "Borders");
  return x - 1 - at.x;
}

// ---- Layout › Paragraph ----

float layout_paragraph_body(toolkit::Context& ctx, App& app, Point at, const ParagraphView& paragraph) {
  if (!paragraph.lengths) return 0;
  const ParagraphView::Lengths& v = *paragraph.lengths;
  const std::string pt = " " + i18n::tr("pt");
  struct Field {
    std::string_view label;
    double shown;
    widgets::NumberSpec spec;
    std::string_view command, key;
    double to_points;
  };
  const Field fields[2][2] = {
      {{"Left:", v.indent_left / 72.0, {0.05, -11, 22, "\""}, "para.indents", "left", 72},
       {"Before:", v.space_before, {1, 0, 1584, pt}, "para.spacing", "before", 1}},
      {{"Right:", v.indent_right / 72.0, {0.05, -11, 22, "\""}, "para.indents", "right", 72},
       {"After:", v.space_after, {1, 0, 1584, pt}, "para.spacing", "after", 1}}};
  // The captions of each column share one width, so the fields line up.
  float caption_width[2] = {0, 0};
  for (const auto& row : fields) {
    for (std::size_t c = 0; c < 2; ++c) caption_width[c] = std::max(caption_width[c], text_width(ctx, i18n::tr(row[c].label)));
  }
  constexpr float kFieldWidth = 64;
  const float column_width[2] = {caption_width[0] + 4 + kFieldWidth, caption_width[1] + 4 + kFieldWidth};
  const float column_x[2] = {at.x, at.x + column_width[0] + 6 + 6};
  label(ctx, Point{column_x[0], at.y}, i18n::tr("Indent"), true);
  label(ctx, Point{column_x[1], at.y}, i18n::tr("Spacing"), true);
  for (std::size_t r = 0; r < 2; ++r) {
    const float y = at.y + 22 * static_cast<float>(r + 1);
    for (std::size_t c = 0; c < 2; ++c) {
      const Field& f = fields[r][c];
      const std::string caption = i18n::tr(f.label);
      label(ctx, Point{column_x[c], y}, caption);
      const Rect box{column_x[c] + caption_width[c] + 4, y, column_x[c] + column_width[c], y + 18};
      // The field works on a 32-bit value, as the paragraph keeps it.
      const std::optional<widgets::NumberChange> change =
          widgets::number_field(ctx, box, caption, static_cast<float>(f.shown), f.spec);
      if (!change) continue;
      if (change->continued_drag) app.session.skip_next_undo = true;
      const float value = static_cast<float>(change->value);
      base::Json sent = std::isfinite(value) ? base::Json(static_cast<double>(value * static_cast<float>(f.to_points)))
                                             : base::Json();
      (void)app.run_command(f.command, base::Json{{std::string(f.key), std::move(sent)}});
    }
  }
  return column_x[1] + column_width[1] - at.x;
}

// ---- Table Design › Table Style Options ----

std::optional<bool> check_box(toolkit::Context& ctx, Point at, std::string_view text, bool value, float* width) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string caption = i18n::tr(text);
  const float w = 14 + 5 + text_width(ctx, caption);
  const Rect rect{at.x, at.y, at.x + w, at.y + 18};
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("check/" + std::string(text)));
  toolkit::Painter& painter = ctx.painter();
  const Rect box{at.x, at.y + 2, at.x + 14, at.y + 16};
  painter.rounded_rect(box, 3, value ? palette.accent : palette.field,
                       {1, value ? palette.accent : (r.hovered ? palette.text_secondary : palette.field_border)});
  if (value) {
    icons::paint_icon(painter, Rect{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2}, "check",
                      palette.on_accent, palette.on_accent);
  }
  painter.text(Point{box.right + 5, at.y + 9}, toolkit::Align::Min, toolkit::Align::Center, caption, kTextSize,
               toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "checkbox", caption, rect, "", true, value);
  if (width != nullptr) *width = w;
  if (r.clicked) return !value;
  return std::nullopt;
}

float table_style_options_body(toolkit::Context& ctx, App& app, Point at, const std::optional<doc::TableLook>& look) {
  if (!look) return 0;
  struct Box {
    std::string_view label, key;
    bool value;
  };
  const Box boxes[3][2] = {{{"Header Row", "headerRow", look->headerRow}, {"First Column", "firstColumn", look->firstColumn}},
                           {{"Total Row", "totalRow", look->totalRow}, {"Last Column", "lastColumn", look->lastColumn}},
                           {{"Banded Rows", "bandedRows", look->bandedRows},
                            {"Banded Columns", "bandedColumns", look->bandedColumns}}};
  float first_width = 0;
  for (const auto& row : boxes) first_width = std::max(first_width, 19 + text_width(ctx, i18n::tr(row[0].label)));
  float right = at.x;
  for (std::size_t r = 0; r < 3; ++r) {
    const float y = at.y + 22 * static_cast<float>(r) + 2;
    for (std::size_t c = 0; c < 2; ++c) {
      const Box& b = boxes[r][c];
      const float x = c == 0 ? at.x : at.x + first_width + 10;
      float w = 0;
      if (const std::optional<bool> now = check_box(ctx, Point{x, y}, b.label, b.value, &w)) {
        (void)app.run_command("table.look", base::Json{{std::string(b.key), *now}});
      }
      right = std::max(right, x + w);
    }
  }
  return right - at.x;
}

// ---- Table Layout › Alignment ----

float cell_alignment_body(toolkit::Context& ctx, App& app, Point at) {
  struct Cell {
    std::string_view tip, value;
  };
  constexpr Cell kCells[3][3] = {
      {{"Align Top Left", "topLeft"}, {"Align Top Center", "topCenter"}, {"Align Top Right", "topRight"}},
      {{"Align Center Left", "centerLeft"}, {"Align Center", "center"}, {"Align Center Right", "centerRight"}},
      {{"Align Bottom Left", "bottomLeft"}, {"Align Bottom Center", "bottomCenter"}, {"Align Bottom Right", "bottomRight"}}};
  float right = at.x;
  for (std::size_t r = 0; r < 3; ++r) {
    float x = at.x;
    for (const Cell& cell : kCells[r]) {
      x = small_button(ctx, app, Point{x, at.y + 22 * static_cast<float>(r)}, "cellAlign", std::nullopt, cell.tip,
                       "table.cellAlign", base::Json{{"value", cell.value}}, false)
              .rect.right +
          1;
    }
    right = std::max(right, x - 1);
  }
  return right - at.x;
}

// ---- Table Design › Table Styles ----

std::vector<std::pair<std::string, std::string>> table_style_items(const doc::StyleSheet& styles) {
  std::vector<std::pair<std::string, std::string>> items;
  for (const doc::Style& style : styles.styles) {
    if (style.kind == doc::StyleKind::Table && !style.hidden) items.emplace_back(style.id, style.name);
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return items;
}

float table_style_gallery(toolkit::Context& ctx, App& app, Point at) {
  constexpr std::size_t kVisible = 4;
  constexpr float kTile = 58;
  const std::vector<std::pair<std::string, std::string>> items = table_style_items(app.session.doc.styles);
  const std::uint64_t start_id = toolkit::memory_id("table_style_start");
  std::size_t start = ctx.memory().get<std::size_t>(start_id).value_or(0);
  const std::size_t last_start = items.size() > kVisible ? items.size() - kVisible : 0;
  start = std::min(start, last_start);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  float x = at.x;
  const float tiles_top = at.y + 10;
  for (std::size_t i = start; i < items.size() && i < start + kVisible; ++i) {
    const auto& [id, name] = items[i];
    const Rect area{x, tiles_top, x + kTile, tiles_top + 46};
    const previews::RowResponse r = previews::table_style_thumbnail(app, ctx, area, id);
    const widgets::Response hover = widgets::interact(ctx, r.rect, toolkit::memory_id("tstyle/" + id));
    widgets::hover_text(ctx, hover, {name});
    widgets::record(ctx, "tile", name, r.rect, name);
    if (hover.clicked) (void)app.run_command("table.style", base::Json{{"style", id}});
    x = r.rect.right + 1;
  }
  x = std::max(x, at.x + kVisible * (kTile + 1));
  // The strip scrolls by one tile with the two arrows at its end.
  const auto arrow = [&](float top, std::string_view glyph, std::string_view tip, bool enabled) {
    const Rect rect{x, top, x + 14, top + 22};
    const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("table_style_scroll") ^ toolkit::memory_id(glyph));
    if (r.hovered && enabled) ctx.painter().rounded_rect(rect, 3, palette.hover, {});
    ctx.painter().text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, toolkit::Align::Center,
                       toolkit::Align::Center, glyph, 10, toolkit::FontFamily::Proportional,
                       enabled ? palette.text : palette.text_disabled);
    widgets::record(ctx, "button", std::string(glyph), rect, i18n::tr(tip), enabled);
    return r.clicked && enabled;
  };
  if (arrow(at.y + 10, "\u25B2", "Previous table styles", start > 0)) --start;
  if (arrow(at.y + 34, "\u25BC", "More table styles", start < last_start)) ++start;
  ctx.memory().set(start_id, start);
  return x + 14 - at.x;
}

TableStyleFacts table_style_facts(const engine::session::Session& session) {
  const doc::Pos& focus = session.selection.focus;
  if (!doc::in_table(focus.path)) return {};
  const doc::Table* table = session.doc.table_at(focus.story, doc::PathView(focus.path.data(), focus.path.size() - 3));
  if (table == nullptr || !table->props.style) return {};
  const doc::Style* style = session.doc.styles.get(*table->props.style);
  if (style == nullptr || style->kind != doc::StyleKind::Table) return {};
  return TableStyleFacts{true, !commands::table_style::is_builtin(*style)};
}

// ---- Picture Format › Size: alternative text ----

namespace {
// The alternative text being edited, from the field's first press until it loses the keyboard.
struct AltEdit {
  bool editing = false;
  std::string text;
};
}  // namespace

float picture_alt_text_field(toolkit::Context& ctx, App& app, Point at, const std::string& picture,
                             const std::string& alt) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string caption = i18n::tr("Alt:");
  label(ctx, at, caption);
  const float left = at.x + text_width(ctx, caption) + 4;
  const Rect rect{left, at.y, left + 120, at.y + 18};
  const std::uint64_t key = toolkit::memory_id(picture + "\x1fpicture_alt");
  std::optional<AltEdit> state = ctx.memory().get<AltEdit>(key);
  const widgets::Response r = widgets::interact(ctx, rect, key);
  bool commit = false;
  for (const toolkit::Event& e : ctx.input().events) {
    if (const auto* button = std::get_if<ev::PointerButton>(&e)) {
      if (button->button != ev::Button::Primary || !button->pressed) continue;
      const bool inside = widgets::contains(rect, button->pos);
      if (inside && !state) state = AltEdit{true, alt};
      else if (!inside && state) commit = true;
    } else if (!state) {
      continue;
    } else if (const auto* typed = std::get_if<ev::Text>(&e)) {
      state->text += typed->text;
    } else if (const auto* k = std::get_if<ev::Key>(&e); k != nullptr && k->pressed) {
      if (k->name == "Backspace" && !state->text.empty()) {
        std::size_t n = state->text.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(state->text[n]) & 0xC0) == 0x80) --n;
        state->text.resize(n);
      } else if (k->name == "Enter") {
        commit = true;
      } else if (k->name == "Escape") {
        state.reset();  // the edit is dropped
      }
    }
    if (commit) break;
  }
  std::string shown = state ? state->text : alt;
  if (commit && state) {
    const std::string text = std::move(state->text);
    state.reset();
    // The selection may have moved on while the text was typed: only the picture the field
    // was drawn for takes it.
    if (text != alt && app.selected_picture() == picture) {
      (void)app.run_command("picture.altText", base::Json{{"text", text}});
    }
    shown = text;
  }
  if (state) ctx.memory().set(key, *state);
  else ctx.memory().remove<AltEdit>(key);
  toolkit::Painter& painter = ctx.painter();
  painter.rounded_rect(rect, 2, palette.field,
                       {1, state ? palette.accent : (r.hovered ? palette.text_secondary : palette.field_border)});
  painter.push_clip(rect);
  const bool hint = shown.empty() && !state;
  painter.text(Point{rect.left + 4, at.y + 9}, toolkit::Align::Min, toolkit::Align::Center,
               hint ? i18n::tr("Alt text") : shown, 12, toolkit::FontFamily::Proportional,
               hint ? palette.text_muted : palette.text);
  painter.pop_clip();
  widgets::record(ctx, "textField", caption, rect, i18n::tr("Alt text"), true, state.has_value(), shown);
  return rect.right - at.x;
}

}  // namespace ui::ribbon
