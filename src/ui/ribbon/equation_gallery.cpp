/*
 * Draws the equation controls of the ribbon and the popups they open, and runs the equation
 * commands the user picks. Everything is redrawn per frame: a function senses its widgets, paints
 * them, and returns the size it took so that its caller can place the next piece. The chosen
 * symbol set, the first symbol shown and the scroll offsets live in the toolkit's per-id memory
 * between frames. The tiles and cells come together in equation_tile, which paints a thumbnail or,
 * lacking one, the linear text. Most picks also ask for the focus to go back to the page, and
 * picks made in a popup close it.
 */
#include "ui/ribbon/equation_gallery.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "commands/insert/equation_gallery.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/galleries.h"
#include "ui/shell/app.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::ribbon {
namespace {

using base::Json;
using theme::InterfacePalette;

constexpr Color kWhite{0xFF, 0xFF, 0xFF, 0xFF};
constexpr float kLabelSize = 11.5F;
constexpr float kPopupWidth = 260;

// The result has at least one line, even for an empty text, so callers can treat the last line
// specially. "Large\nOperator" gives two lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Joins a two-line button label for places that take a single line, such as hover texts and popup
// names.
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Only raises a flag on the canvas. It is used after commands run from the ribbon or a popup, so
// that typing goes on in the document.
void ask_page_focus(App& app) { app.canvas.canvas_focus_request = true; }

// A vertically scrolled area of at most `max_height` from `origin`, `width` wide: `content`
// draws from a top-left corner with the visible rectangle and returns its height. The offset
// and the last height live in the per-id memory under `id`.
Point scroll_area(toolkit::Context& ctx, std::uint64_t id, Point origin, float width, float max_height,
                  const std::function<float(Point, const Rect&)>& content) {
  // The content's height is known only after it has been drawn, so the view is sized with the
  // height of the frame before, kept under `id ^ 1`. The first time, the full `max_height` is
  // assumed.
  const float last_height = ui_memory::get_number(ctx, id ^ 1).value_or(max_height);
  const float height = std::min(max_height, last_height);
  const Rect view{origin.x, origin.y, origin.x + width, origin.y + height};
  float offset = ui_memory::get_number(ctx, id).value_or(0);
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* wheel = std::get_if<toolkit::event::Wheel>(&e);
    // The view is sensed here only to learn whether the pointer is over it; a wheel step elsewhere
    // leaves this offset alone. One unit of the wheel moves the content by 40 points.
    if (wheel != nullptr && widgets::interact(ctx, view, 0).hovered) offset -= wheel->delta.y * 40;
  }
  // Holds the offset within the content, also when the content has shrunk since. With 900 points
  // of content in a view of 560 the offset runs from 0 to 340; content that fits gives 0.
  offset = std::clamp(offset, 0.0F, std::max(0.0F, last_height - height));
  ctx.painter().push_clip(view);
  // The content starts above the view by the offset and is clipped to it. It must return its full
  // height, hidden parts included, or the scroll range would shrink.
  const float used = content(Point{origin.x, origin.y - offset}, view);
  ctx.painter().pop_clip();
  ui_memory::set_number(ctx, id, offset);
  ui_memory::set_number(ctx, id ^ 1, used);
  return Point{width, std::min(max_height, used)};
}

// The comparisons are strict, so rectangles that only share an edge do not meet: a tile ending at
// y = 100 is outside a view that starts at 100.
bool meets(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A clickable white tile holding an equation; whether it was clicked. Tiles outside `visible`
// are neither drawn nor sensed.
bool equation_button(App& app, toolkit::Context& ctx, const Rect& tile, const Rect& visible, const std::string& key,
                     std::string_view linear, const doc::MList* nodes, float font_size, std::string_view hover) {
  // Leaving early also spares the thumbnail work for tiles scrolled out of view. The caller still
  // has to count the tile's height.
  if (!meets(tile, visible)) return false;
  const InterfacePalette palette = theme::interface_palette(ctx);
  // `key` names both the widget and its thumbnail, so two different tiles must not share one. The
  // callers put "builtin:" or "tpl:" before the equation's id.
  const widgets::Response r = widgets::interact(ctx, tile, toolkit::memory_id(key));
  ctx.painter().rounded_rect(tile, 2, kWhite, r.hovered ? toolkit::Stroke{1.5F, palette.accent} : toolkit::Stroke{});
  // The picture is inset by 2 points on all sides, which leaves the hover outline around it free.
  dialogs::equation_tile(app, ctx, Rect{tile.left + 2, tile.top + 2, tile.right - 2, tile.bottom - 2}, key, linear,
                         nodes, true, font_size);
  if (!hover.empty()) widgets::hover_text(ctx, r, {std::string(hover)});
  widgets::record(ctx, "menuItem", hover.empty() ? std::string(key) : std::string(hover), tile);
  return r.clicked;
}

// The built-in equations and "Insert New Equation", `width` wide (at least 360 of content).
Point presets(toolkit::Context& ctx, App& app, Point origin) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  // A click is only noted while the list is being drawn. The command runs after the scroll area
  // has finished and the clip is popped, so the document does not change halfway through the
  // drawing.
  std::optional<std::string> chosen;
  bool insert_new = false;
  const Point area = scroll_area(
      ctx, toolkit::memory_id("eq_presets"), origin, 360, 560, [&](Point at, const Rect& visible) {
        float y = at.y;
        y += dialogs::gallery_header(ctx, Point{at.x, y}, 360, "Built-In");
        for (const commands::equation::BuiltinEquation& eq : commands::equation::builtin_equations()) {
          const std::string title = i18n::tr(eq.label);
          // Only the painting depends on visibility; y moves on in either case. An entry takes 18
          // + 64 + 4 = 86 points whether it is seen or not, which keeps the scroll range steady.
          if (meets(Rect{at.x, y, at.x + 360, y + 16}, visible)) {
            ctx.painter().text(Point{at.x, y + 8}, Align::Min, Align::Center, title, kLabelSize, FontFamily::Semibold,
                               palette.text);
          }
          y += 18;
          const Rect tile{at.x, y, at.x + 350, y + 64};
          if (equation_button(app, ctx, tile, visible, "builtin:" + std::string(eq.id), eq.linear, nullptr, 11, title)) {
            chosen = std::string(eq.id);
          }
          y += 64 + 4;
        }
        return y - at.y;
      });
  // `area.y` is the visible height, not the content's, so the separator and "Insert New Equation"
  // stay fixed below the scrolled list.
  float y = origin.y + area.y + 4;
  ctx.painter().fill_rect(Rect{origin.x, y, origin.x + 360, y + 1}, palette.separator);
  y += 5;
  if (widgets::menu_entry(ctx, Point{origin.x, y}, 360, i18n::tr("Insert New Equation"), "", true, false)) {
    insert_new = true;
  }
  y += 22;
  // A built-in equation passes its id as "builtin"; an empty object asks for a new equation. If
  // both were set, the built-in one would win.
  if (chosen || insert_new) {
    (void)app.run_command("insert.equation", chosen ? Json{{"builtin", *chosen}} : Json::object());
    ask_page_focus(app);
    widgets::close_innermost(ctx);
  }
  return Point{360, y - origin.y};
}

// Gives every large operator of `nodes`, at any depth below 64, the limit placement.
void place_limits(doc::MList& nodes, doc::LimLoc placement, int depth) {
  // Bounds the recursion on deeply nested equations; operators nested further keep the placement
  // they have.
  if (depth >= 64) return;
  for (doc::MNode& node : nodes) {
    if (auto* nary = std::get_if<doc::MNary>(&node)) nary->lim_loc = placement;
    node.for_each_arg([&](doc::MList& list) { place_limits(list, placement, depth + 1); });
  }
}

// A popup body at least `min_width` wide.
Point at_least(Point size, float min_width) { return Point{std::max(size.x, min_width), size.y}; }

}  // namespace

// One button per row: its label, the group it opens and the linear text of its picture. The second
// field must equal the id of a structure group, or the button's popup is empty. A line break in
// the label splits it over two lines under the picture.
const std::array<StructureButton, 11> kStructureButtons = {{
    {"Fraction", "fraction", "x/y"},
    {"Script", "script", "e^x"},
    {"Radical", "radical", "\u221A(n&x)"},
    {"Integral", "integral", "\u222B_(\u2212x)^x"},
    {"Large\nOperator", "largeOperator", "\u2211_(i=0)^n"},
    {"Bracket", "bracket", "{()}"},
    {"Function", "function", "sin\u2061\u03B8"},
    {"Accent", "accent", "a\u0308"},
    {"Limit and\nLog", "limitLog", "lim\u252C(n\u2192\u221E)"},
    {"Operator", "operator", "\u225C"},
    {"Matrix", "matrix", "[\u25A0(1&0@0&1)]"},
}};

std::size_t symbol_set_count() { return commands::equation::symbol_groups().size(); }

// A set index beyond the last one is taken as the last. There must be at least one group, since
// the limit is the count minus 1.
std::string_view symbol_set_name(std::size_t set) {
  const auto sets = commands::equation::symbol_groups();
  return sets[std::min(set, sets.size() - 1)].name;
}

// Cuts the set's characters at UTF-8 boundaries, so a symbol of several bytes stays one entry and
// can be passed whole as the "char" of "equation.insertSymbol".
std::vector<std::string> symbol_set(std::size_t set) {
  const auto sets = commands::equation::symbol_groups();
  const std::string_view chars = sets[std::min(set, sets.size() - 1)].chars;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < chars.size();) {
    const std::size_t next = base::utf8::next_boundary(chars, i);
    out.emplace_back(chars.substr(i, next - i));
    i = next;
  }
  return out;
}

// The widest line of the translated label plus 22 points, but at least 46: a line of 20 points
// gives 46 and one of 40 gives 62. equation_gallery uses the same function for its own rectangle,
// so measuring and drawing agree.
float gallery_button_width(toolkit::Painter& painter, std::string_view label) {
  float widest = 0;
  for (const std::string& line : split_lines(i18n::tr(label))) {
    widest = std::max(widest, painter.text_width(line, kLabelSize, FontFamily::Proportional));
  }
  return std::max(46.0F, widest + 22);
}

// Draws a button 66 points high with a sample picture, its label and a popup. An empty `kind`
// opens the built-in equations; any other opens the structure group of that id.
Point equation_gallery(toolkit::Context& ctx, App& app, Point at, std::string_view sample, std::string_view label,
                       std::string_view kind) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::vector<std::string> lines = split_lines(i18n::tr(label));
  const float width = gallery_button_width(painter, label);
  const Rect rect{at.x, at.y, at.x + width, at.y + 66};
  // The untranslated label is part of the id, so the gallery buttons have separate popups and keep
  // their ids when the interface language changes.
  const std::uint64_t id = toolkit::memory_id("eq_gallery") ^ toolkit::memory_id(label);
  const widgets::Response r = widgets::interact(ctx, rect, id);
  if (r.hovered) painter.rounded_rect(rect, 4, palette.hover, {});
  const float cx = (rect.left + rect.right) / 2;
  // The picture's box is 40 by 34 points, centred across the button, from 3 to 37 points below its
  // top; the label begins at 43.
  const Rect box{cx - 20, rect.top + 20 - 17, cx + 20, rect.top + 20 + 17};
  painter.rounded_rect(box, 3, kWhite, {});  // white in every theme
  dialogs::equation_tile(app, ctx, box, "btn:" + std::string(sample), sample, nullptr, false, 12);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = i + 1 == lines.size() ? lines[i] + " \u25BE" : lines[i];
    painter.text(Point{cx, rect.top + 43 + 13 * static_cast<float>(i)}, Align::Center, Align::Min, text, kLabelSize,
                 FontFamily::Proportional, palette.text);
  }
  const std::string flat = one_line(i18n::tr(label));
  widgets::hover_text(ctx, r, {flat});
  widgets::record(ctx, "gallery", flat, rect, flat, true, widgets::popup_open(ctx, id));
  // The popup is toggled before show_popup is called, so that call works with the new state.
  if (r.clicked) widgets::toggle_popup(ctx, id);
  // The popup's body holds a string of its own, because `kind` is only a view of the caller's
  // text.
  const std::string popup_kind(kind);
  widgets::show_popup(ctx, id, rect, flat, [&app, popup_kind](toolkit::Context& c, Point origin) {
    return popup_kind.empty() ? equation_gallery_popup(c, app, origin)
                              : structure_gallery_popup(c, app, origin, popup_kind);
  });
  return Point{width, 66};
}

// A split button: the upper 40 points insert a new equation at once, the lower 26 open the menu.
// The halves have separate ids and hover states but share one width, at least 48.
Point insert_equation_button(toolkit::Context& ctx, App& app, Point at) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::string label = i18n::tr("Equation");
  const float width = std::max(48.0F, painter.text_width(label, kLabelSize, FontFamily::Proportional) + 22);
  const Rect top{at.x, at.y, at.x + width, at.y + 40};
  const Rect bottom{at.x, at.y + 40, at.x + width, at.y + 66};
  const widgets::Response upper = widgets::interact(ctx, top, toolkit::memory_id("eq_insert_top"));
  const std::uint64_t popup = toolkit::memory_id("eq_insert_bottom");
  const widgets::Response lower = widgets::interact(ctx, bottom, popup);
  if (upper.hovered) painter.rounded_rect(top, 4, palette.hover, {});
  if (lower.hovered) painter.rounded_rect(bottom, 4, palette.hover, {});
  const float cx = at.x + width / 2;
  icons::paint_icon(painter, Rect{cx - 16, at.y + 4, cx + 16, at.y + 36}, "equation", palette.icon, palette.accent);
  painter.text(Point{cx, at.y + 43}, Align::Center, Align::Min, label + " \u25BE", kLabelSize, FontFamily::Proportional,
               palette.text);
  const std::string tip = i18n::tr("Insert a new equation (Alt+=)");
  widgets::hover_text(ctx, upper, {tip});
  widgets::record(ctx, "button", label, top, tip);
  widgets::record(ctx, "dropdown", label + " \u25BE", bottom, label, true, widgets::popup_open(ctx, popup));
  // The key tip covers both halves and stands for the upper one's command, "insert.equation".
  keytips::register_control(app, Rect{at.x, at.y, at.x + width, at.y + 66}, "insert.equation", label);
  if (upper.clicked) {
    (void)app.run_command("insert.equation", Json::object());
    ask_page_focus(app);
  }
  if (lower.clicked) widgets::toggle_popup(ctx, popup);
  widgets::show_popup(ctx, popup, Rect{at.x, at.y, at.x + width, at.y + 66}, label,
                      [&app](toolkit::Context& c, Point origin) { return equation_menu(c, app, origin); });
  return Point{width, 66};
}

Point equation_symbols(toolkit::Context& ctx, App& app, Point at) {
  // The remembered set may be missing or out of range, so it falls back to the first set or is
  // held to the last one.
  const std::size_t set = std::min(ui_memory::get_index(ctx, kSymbolSetId).value_or(0), symbol_set_count() - 1);
  const std::vector<std::string> symbols = symbol_set(set);
  // The first symbol shown is held inside the set as well; an empty set gives 0 and draws no
  // cells. Later code can then rely on `first` being a usable start.
  const std::size_t first =
      std::min(ui_memory::get_index(ctx, kSymbolStartId).value_or(0), symbols.empty() ? 0 : symbols.size() - 1);
  // The grid: three rows of ten cells, 1 apart.
  for (std::size_t row = 0; row < kSymbolRows; ++row) {
    for (std::size_t column = 0; column < kSymbolColumns; ++column) {
      // Cells are filled row by row from `first`: with ten columns and `first` at 10, the third
      // cell of the second row shows symbol 22. Places past the end of the set stay blank.
      const std::size_t index = first + column + kSymbolColumns * row;
      if (index >= symbols.size()) continue;
      const Point cell{at.x + 23 * static_cast<float>(column), at.y + 23 * static_cast<float>(row)};
      if (dialogs::symbol_cell(app, ctx, cell, symbols[index])) {
        (void)app.run_command("equation.insertSymbol", Json{{"char", symbols[index]}});
        ask_page_focus(app);
      }
    }
  }
  // The paging column.
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const float x = at.x + 23 * kSymbolColumns;
  // Draws one paging button and returns its response with a click that counts only when enabled. A
  // disabled button is still sensed and recorded, but greyed. The id comes from the glyph, so the
  // three glyphs must differ.
  const auto paging = [&](float y, std::string_view glyph, bool enabled, std::string_view tip) {
    const Rect rect{x, y, x + 16, y + 22};
    const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("eq_symbol_page") ^ toolkit::memory_id(glyph));
    if (enabled && r.hovered) painter.rounded_rect(rect, 3, palette.hover, {});
    painter.text(Point{x + 8, y + 11}, Align::Center, Align::Center, glyph, 11, FontFamily::Proportional,
                 enabled ? palette.text : palette.text_disabled);
    if (!tip.empty()) widgets::hover_text(ctx, r, {i18n::tr(tip)});
    widgets::record(ctx, "button", std::string(glyph), rect, tip.empty() ? "" : i18n::tr(tip), enabled);
    return std::pair{r, enabled && r.clicked};
  };
  if (paging(at.y, "\u25B2", first > 0, "").second) {
    // Paging moves by one row, not by the whole grid. The new start is stored for the next frame,
    // since this frame's cells are already drawn.
    ui_memory::set_index(ctx, kSymbolStartId, dialogs::symbols_page_up(first, kSymbolColumns));
  }
  if (paging(at.y + 23, "\u25BC", dialogs::symbols_can_page_down(first, kSymbolRows, kSymbolColumns, symbols.size()),
             "")
          .second) {
    ui_memory::set_index(ctx, kSymbolStartId, first + kSymbolColumns);
  }
  // The response is kept along with the click because its rectangle is where the popup of all sets
  // is attached.
  const auto [all, all_clicked] = paging(at.y + 46, "\u2026", true, "All symbol sets");
  const std::uint64_t popup = toolkit::memory_id("eq_all_symbol_sets");
  if (all_clicked) widgets::toggle_popup(ctx, popup);
  widgets::show_popup(ctx, popup, all.rect, i18n::tr("All symbol sets"),
                      [&app](toolkit::Context& c, Point origin) { return all_symbol_sets_popup(c, app, origin); });
  return Point{23 * kSymbolColumns + 16, 68};
}

Point equation_gallery_popup(toolkit::Context& ctx, App& app, Point origin) {
  return at_least(presets(ctx, app, origin), kPopupWidth);
}

Point equation_menu(toolkit::Context& ctx, App& app, Point origin) { return presets(ctx, app, origin); }

Point structure_gallery_popup(toolkit::Context& ctx, App& app, Point origin, std::string_view kind) {
  const auto groups = commands::equation::structure_groups();
  const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == kind; });
  // An unknown group gives a popup body of no height rather than an error.
  if (group == groups.end()) return Point{kPopupWidth, 0};
  std::optional<std::string> chosen;
  // The group id is mixed into the scroll id, so the structure galleries keep separate offsets and
  // heights.
  const Point size = scroll_area(
      ctx, toolkit::memory_id("eq_structures") ^ toolkit::memory_id(kind), origin, 330, 520,
      [&](Point at, const Rect& visible) {
        float y = at.y;
        for (const commands::equation::StructureSection& section : group->sections) {
          y += dialogs::gallery_header(ctx, Point{at.x, y}, 330, section.label);
          const Point tile = dialogs::structure_tile_size(section);
          float x = at.x;
          for (const commands::equation::StructureTemplate& item : section.templates) {
            // Starts a new row when the tile would pass 330 points. Tiles of 60 advance by 64, so
            // five fit, the last ending at 316; tiles of 158 fit two to a row, ending at 320. The
            // first test lets a tile wider than the row stand alone instead of leaving an empty
            // row before it.
            if (x > at.x && x + tile.x > at.x + 330) {
              x = at.x;
              y += tile.y + 4;
            }
            doc::MList nodes = doc::MNode::parse_linear(item.linear);
            // A template that names a limit placement gets it on its parsed nodes, so the picture
            // shows the operators with that placement.
            if (item.lim_loc) place_limits(nodes, *item.lim_loc, 0);
            const Rect rect{x, y, x + tile.x, y + tile.y};
            // The nodes go in ready-made, because parsing the linear text again in equation_tile
            // would lose the placement set above. Narrow tiles use the larger type size, 14
            // instead of 13.
            if (equation_button(app, ctx, rect, visible, "tpl:" + std::string(item.id), item.linear, &nodes,
                                tile.x <= 120 ? 14.0F : 13.0F, i18n::tr(item.label))) {
              chosen = std::string(item.id);
            }
            x += tile.x + 4;
          }
          // The wrapping above counts only the rows it leaves, so the section's last row is added
          // here.
          y += tile.y + 4;
        }
        return y - at.y;
      });
  if (chosen) {
    (void)app.run_command("equation.insertStructure", Json{{"id", *chosen}});
    ask_page_focus(app);
    widgets::close_innermost(ctx);
  }
  return at_least(size, kPopupWidth);
}

Point all_symbol_sets_popup(toolkit::Context& ctx, App& app, Point origin) {
  constexpr float kWidth = 420;
  const InterfacePalette palette = theme::interface_palette(ctx);
  const std::size_t current = ui_memory::get_index(ctx, kSymbolSetId).value_or(0);
  // The set names, wrapping.
  float x = origin.x;
  float y = origin.y;
  for (std::size_t i = 0; i < symbol_set_count(); ++i) {
    const std::string name = i18n::tr(symbol_set_name(i));
    const float width = ctx.painter().text_width(name, 12.5F, FontFamily::Proportional) + 12;
    // The names flow like words: one that would pass the right edge starts a new row 24 points
    // lower, unless it is already the first in its row.
    if (x > origin.x && x + width > origin.x + kWidth) {
      x = origin.x;
      y += 24;
    }
    if (widgets::menu_entry(ctx, Point{x, y}, width, name, "", true, i == current)) {
      ui_memory::set_index(ctx, kSymbolSetId, i);
      // The start goes back to 0 with a new set. A start kept from a longer set would be held to
      // the last symbol in equation_symbols and show a single cell.
      ui_memory::set_index(ctx, kSymbolStartId, 0);
      widgets::close_innermost(ctx);
    }
    x += width + 4;
  }
  y += 24 + 3;
  ctx.painter().fill_rect(Rect{origin.x, y, origin.x + kWidth, y + 1}, palette.separator);
  y += 4;
  // The remembered index is not held to the range here. symbol_set would answer an index out of
  // range with the last set, whose name is not marked above, so only the names are shown.
  if (current >= symbol_set_count()) return Point{kWidth, y - origin.y};
  const std::vector<std::string> symbols = symbol_set(current);
  const Point cells = scroll_area(ctx, toolkit::memory_id("eq_all_symbols"), Point{origin.x, y}, kWidth, 360,
                                  [&](Point at, const Rect& visible) {
                                    // 420 / 23 is cut down to 18 cells a row, so symbol 20 sits in
                                    // the second row, third column.
                                    const std::size_t per_row = static_cast<std::size_t>(kWidth / 23);
                                    for (std::size_t i = 0; i < symbols.size(); ++i) {
                                      const Point cell{at.x + 23 * static_cast<float>(i % per_row),
                                                       at.y + 23 * static_cast<float>(i / per_row)};
                                      if (!meets(Rect{cell.x, cell.y, cell.x + 22, cell.y + 22}, visible)) continue;
                                      if (dialogs::symbol_cell(app, ctx, cell, symbols[i])) {
                                        (void)app.run_command("equation.insertSymbol", Json{{"char", symbols[i]}});
                                        ask_page_focus(app);
                                        widgets::close_innermost(ctx);
                                      }
                                    }
                                    // Rounds the number of rows up: 40 symbols give (40 + 17) / 18
                                    // = 3 rows, 69 points. An empty set gives 0.
                                    return 23 * static_cast<float>((symbols.size() + per_row - 1) / per_row);
                                  });
  return Point{kWidth, y + cells.y - origin.y};
}

menus::Menu equation_convert_menu(const App&, const Json&) {
  menus::Menu menu;
  menu.min_width = menus::kMenuWidth;
  // The pair beside a label holds the target form and whether all equations are converted or just
  // the current one; they become "to" and "all" of the command.
  static constexpr std::pair<std::string_view, std::pair<std::string_view, bool>> kEntries[] = {
      {"Current - Professional", {"professional", false}},
      {"Current - Linear", {"linear", false}},
      {"All - Professional", {"professional", true}},
      {"All - Linear", {"linear", true}}};
  for (const auto& [label, target] : kEntries) {
    menus::Entry e = menus::button(label, true, "equation.convert", Json{{"to", std::string(target.first)}, {"all", target.second}});
    // Replaces the entry's action with one that also returns the focus to the page. It keeps its
    // own copy of the parameters, since the entry is moved into the menu afterwards.
    e.action = [params = e.params](App& app) {
      (void)app.run_command("equation.convert", params);
      ask_page_focus(app);
    };
    menu.entries.push_back(std::move(e));
  }
  return menu;
}

menus::Menu equation_justify_menu(const App&, const Json&) {
  menus::Menu menu;
  menu.min_width = menus::kMenuWidth;
  static constexpr std::pair<std::string_view, std::string_view> kEntries[] = {
      {"Left", "left"}, {"Right", "right"}, {"Centered", "center"}, {"Centered as Group", "centerGroup"}};
  for (const auto& [label, jc] : kEntries) {
    // These entries keep the action menus::button gives them, unlike those of the conversion menu.
    menu.entries.push_back(menus::button(label, true, "equation.justify", Json{{"jc", std::string(jc)}}));
  }
  return menu;
}

// Chooses a group's drawing function by its caption, which is compared in English and so must not
// be translated before the call. The function returns the width it used. A caption not listed
// gives an empty GroupContent, which the caller has to test for before calling it.
GroupContent equation_group_content(std::string_view caption) {
  if (caption == "Tools") {
    return [](toolkit::Context& ctx, App& app, Point at) {
      // x runs along the row: a piece is placed where the one before ended plus a gap of 4, and
      // the difference from the start is the group's width.
      float x = at.x + equation_gallery(ctx, app, at, kEquationGallerySample, "Equation", "").x + 4;
      x += dialogs::equation_conversions(app, ctx, Point{x, at.y}).x + 4;
      x += dialogs::equation_normal_text(app, ctx, Point{x, at.y}).x;
      return x - at.x;
    };
  }
  if (caption == "Symbols") {
    return [](toolkit::Context& ctx, App& app, Point at) { return equation_symbols(ctx, app, at).x; };
  }
  if (caption == "Structures") {
    return [](toolkit::Context& ctx, App& app, Point at) {
      float x = at.x;
      for (const StructureButton& b : kStructureButtons) x += equation_gallery(ctx, app, Point{x, at.y}, b.sample, b.label, b.kind).x + 1;
      return x - at.x;
    };
  }
  if (caption == "Equation Options") {
    return [](toolkit::Context& ctx, App& app, Point at) {
      float x = at.x + dialogs::equation_placement(app, ctx, at).x + 4;
      x += dialogs::equation_close(app, ctx, Point{x, at.y}).x;
      return x - at.x;
    };
  }
  return {};
}

}  // namespace ui::ribbon

namespace ui::dialogs {
namespace {

using base::Json;

constexpr toolkit::Color kWhite{0xFF, 0xFF, 0xFF, 0xFF};
// The dotted square that stands for an empty place to fill in within a template's linear text;
// structure_tile_size looks for it.
constexpr std::string_view kSlot = "\u2B1A";

// Buttons of a column, one under the other with no gap; the column's size.
struct Column {
  Point at;
  float width = 0;
  float height = 0;
  // Call it after the button has been drawn at next(): it adds the button's height, which moves
  // next() below it, and widens the column to the widest button so far.
  void add(const widgets::Response& r) {
    width = std::max(width, r.rect.width());
    height += r.rect.height();
  }
  Point next() const { return Point{at.x, at.y + height}; }
  Point size() const { return Point{width, height}; }
};

// Wraps a menu builder as a popup body. The builder runs anew when the body is drawn, so the menu
// can follow the state of the app, and it gets a null JSON value as its second argument.
ribbon::MenuBody menu_body(menus::Menu (*build)(const App&, const Json&)) {
  return [build](toolkit::Context& ctx, App& app, Point origin) { return menus::draw(ctx, app, origin, build(app, nullptr)); };
}

}  // namespace

// Shows the character with its keyword after a backslash, or else its code with at least four
// digits: 0x41 gives "U+0041". Only the first character of `ch` is looked up, and text that does
// not decode counts as U+FFFD.
std::string symbol_hover_text(std::string_view ch) {
  std::string text(ch);
  const std::optional<base::utf8::Decoded> decoded = base::utf8::decode(ch, 0);
  const char32_t code = decoded ? decoded->scalar : U'\uFFFD';
  for (const doc::math::KeywordSymbol& k : doc::math::keyword_symbols()) {
    if (k.chr == code) return text + "  \\" + std::string(k.name);
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(code));
  return text + "  " + buffer;
}

// Sections whose label begins with "Common" get wide tiles. Others get small ones if a template
// has an empty slot or there are more than three, so two or three finished equations still get the
// wide size. The test needs the English label.
Point structure_tile_size(const commands::equation::StructureSection& section) {
  if (section.label.starts_with("Common")) return Point{158, 60};
  const bool slots = std::any_of(section.templates.begin(), section.templates.end(),
                                 [](const auto& t) { return t.linear.find(kSlot) != std::string_view::npos; });
  if (slots || section.templates.size() > 3) return Point{60, 56};
  return Point{158, 60};
}

// Asks the session for the current equation. If that fails, or a field is missing or of another
// type, the flags stay at their defaults or become false, and the buttons are still drawn.
EquationPlacement equation_placement_state(App& app) {
  EquationPlacement state;
  const engine::session::Reply reply = app.session.execute("equation.get", Json::object());
  if (!reply || !reply->is_object()) return state;
  const auto display = reply->find("display");
  state.display = display != reply->end() && display->is_boolean() && display->get<bool>();
  const auto linear = reply->find("linear");
  // An equation counts as numbered when its linear text contains "#", the mark that comes before
  // the number.
  state.numbered = linear != reply->end() && linear->is_string() &&
                   linear->get<std::string>().find('#') != std::string::npos;
  return state;
}

// The test avoids wrapping below zero in unsigned arithmetic: with ten columns, 25 goes to 15 and
// 5 goes to 0.
std::size_t symbols_page_up(std::size_t first, std::size_t columns) { return first < columns ? 0 : first - columns; }

// True while symbols remain after the grid. With 3 rows of 10 and 40 symbols, a start of 0 can
// page down (30 < 40) but a start of 10 cannot (40 < 40).
bool symbols_can_page_down(std::size_t first, std::size_t rows, std::size_t columns, std::size_t count) {
  return first + rows * columns < count;
}

void equation_tile(App& app, toolkit::Context& ctx, const Rect& rect, const std::string& key, std::string_view linear,
                   const doc::MList* nodes, bool display, float font_size) {
  // Declared outside the branch because `nodes` may point to it until the thumbnail has been made.
  // A null `nodes` means the linear text is to be parsed here.
  doc::MList parsed;
  if (nodes == nullptr) {
    parsed = doc::MNode::parse_linear(linear);
    nodes = &parsed;
  }
  if (const std::optional<toolkit::TextureHandle> texture =
          previews::equation_thumbnail(app, ctx, key, *nodes, display, font_size, rect.width(), rect.height())) {
    ctx.painter().image(*texture, rect);
    return;
  }
  // With no thumbnail to show, the linear text stands in its place, centred in the tile.
  ctx.painter().text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center,
                     linear, 11, FontFamily::Proportional, theme::interface_palette(ctx).text_secondary);
}

// A cell is 22 points square; the grids place cells 23 apart, which leaves the gap of 1. It only
// reports the click, and the caller runs the command.
bool symbol_cell(App& app, toolkit::Context& ctx, Point at, std::string_view ch) {
  const Rect rect{at.x, at.y, at.x + 22, at.y + 22};
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("eq_symbol_cell") ^ toolkit::memory_id(ch));
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  ctx.painter().rounded_rect(rect, 2, kWhite, r.hovered ? toolkit::Stroke{1, palette.accent} : toolkit::Stroke{});
  // The node is built from the character itself instead of being parsed, since a character such as
  // "/" or "^" is an operator in the linear format.
  doc::MList nodes{doc::MNode(doc::MRun::from_text(std::string(ch)))};
  equation_tile(app, ctx, rect, "sym:" + std::string(ch), ch, &nodes, false, 11);
  const std::string hover = symbol_hover_text(ch);
  widgets::hover_text(ctx, r, {hover});
  widgets::record(ctx, "symbol", std::string(ch), rect, hover);
  return r.clicked;
}

// Returns 24, the bar of 20 and the gap of 4 below it, for the caller to add to its y. The bar is
// at least 240 wide, even where `width` is less.
float gallery_header(toolkit::Context& ctx, Point at, float width, std::string_view title) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const Rect bar{at.x, at.y, at.x + std::max(240.0F, width), at.y + 20};
  ctx.painter().fill_rect(bar, palette.hover);
  const std::string text = i18n::tr(title);
  ctx.painter().text(Point{bar.left + 6, at.y + 10}, Align::Min, Align::Center, text, 11.5F, FontFamily::Semibold,
                     palette.text);
  widgets::record(ctx, "text", text, bar);
  return 20 + 4;
}

Point equation_conversions(App& app, toolkit::Context& ctx, Point at) {
  Column column{at};
  // One flag of the session drives both format buttons, so exactly one of them is shown as chosen.
  const bool latex = app.session.equation_latex;
  column.add(ribbon::small_button(ctx, app, column.next(), "equation", std::string_view("Unicode"),
                                  "Type equations in the linear format (UnicodeMath)", "equation.inputFormat",
                                  Json{{"format", "unicode"}}, !latex));
  column.add(ribbon::small_button(ctx, app, column.next(), "formula", std::string_view("LaTeX"),
                                  "Type equations in LaTeX", "equation.inputFormat", Json{{"format", "latex"}}, latex));
  column.add(ribbon::dropdown_button(ctx, app, column.next(), "replace", std::string_view("Convert"),
                                     "Convert between built-up and linear form", false,
                                     menu_body(ribbon::equation_convert_menu)));
  return column.size();
}

Point equation_normal_text(App& app, toolkit::Context& ctx, Point at) {
  Column column{at};
  column.add(ribbon::small_button(ctx, app, at, "case", std::string_view("Normal Text"),
                                  "Type normal (non-math) text in the equation", "equation.normalText", Json::object(),
                                  app.session.equation_normal_text));
  return column.size();
}

Point equation_placement(App& app, toolkit::Context& ctx, Point at) {
  // The state is read once for the three buttons, so they agree with each other and the session is
  // asked only once per drawing.
  const EquationPlacement state = equation_placement_state(app);
  Column column{at};
  column.add(ribbon::small_button(ctx, app, column.next(), "alignCenter", std::string_view("Display"),
                                  "Show the equation on a line of its own", "equation.display", Json{{"value", true}},
                                  state.display));
  // Inline is the opposite of Display, so it is also the one marked when the state could not be
  // read.
  column.add(ribbon::small_button(ctx, app, column.next(), "alignLeft", std::string_view("Inline"),
                                  "Show the equation in the line of text", "equation.display", Json{{"value", false}},
                                  !state.display));
  column.add(ribbon::small_button(ctx, app, column.next(), "numbering", std::string_view("Number"),
                                  "Number the equation; the number sits at the right margin (or type # then the number)",
                                  "equation.number", Json::object(), state.numbered));
  return column.size();
}

Point equation_close(App& app, toolkit::Context& ctx, Point at) {
  Column column{at};
  column.add(ribbon::dropdown_button(ctx, app, column.next(), "justify", std::string_view("Justification"),
                                     "Justification of a display equation", false,
                                     menu_body(ribbon::equation_justify_menu)));
  // A plain text button.
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string label = i18n::tr("Close Equation");
  const Point p = column.next();
  const Rect rect{p.x, p.y, p.x + ctx.painter().text_width(label, 12.5F, FontFamily::Proportional) + 16, p.y + 22};
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("eq_close"));
  // This button is drawn by hand, so it takes its hover look from the ribbon's shared painter.
  ribbon::paint_button_state(ctx, r, false, palette);
  ctx.painter().text(Point{rect.left + 8, (rect.top + rect.bottom) / 2}, Align::Min, Align::Center, label, 12.5F,
                     FontFamily::Proportional, palette.text);
  const std::string tip = i18n::tr("Leave the equation (Esc)");
  widgets::hover_text(ctx, r, {tip});
  widgets::record(ctx, "button", label, rect, tip);
  if (r.clicked) {
    (void)app.run_command("equation.exit", Json::object());
    // Leaving the equation hands the focus back to the page, as ask_page_focus does for the
    // galleries.
    app.canvas.canvas_focus_request = true;
  }
  column.add(r);
  return column.size();
}

}  // namespace ui::dialogs
