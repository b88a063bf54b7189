/*
 * Draws drop-down menus from lists of entries and carries out what the user picks. `body` looks up
 * a menu's builder once through `find`, then each frame builds a fresh list and hands it to
 * `draw`. There a first pass measures the rows, and `draw_entries` walks the list while a shared
 * `Layout` tracks the vertical position, the widest row and whether something was picked. A pick
 * takes effect at once through `pick` or the entry's own callback, while closing the pop-up waits
 * until the whole list is drawn. Between frames, the size grid's hovered cell and the scroll
 * offset are kept in `ui_memory`.
 */
#include "ui/ribbon/menus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/shell/app.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/ribbon_items.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/ribbon/menus_tabs.h"

namespace ui::menus {
namespace {

// `widgets::menu_entry` and `widgets::submenu_entry` are not given a height, yet the layout moves
// down by this amount after each of them. It has to match the height they draw, or rows would
// overlap or leave gaps.
constexpr float kEntryHeight = 22;
constexpr float kTextSize = 12.5F;
constexpr float kSeparatorHeight = 7;
constexpr float kHeadingHeight = 20;

// The tables of menus, one per owner; an owner adds its table here.
std::span<const MenuDef> (*const kTables[])() = {home_menus,   insert_menus,     draw_menus,     design_menus,
                                                 layout_menus, references_menus, mailings_menus, review_menus,
                                                 view_menus,   table_menus,      object_menus};

// Row widths are measured from this text and not from the catalog key, so a long translation
// widens the menu.
std::string shown_label(const Entry& entry) { return entry.translate ? i18n::tr(entry.label) : entry.label; }

// The gap between the cells of a grid.
float grid_spacing(std::string_view grid) {
  // With 18-wide swatches, cells start 21 apart in these two grids and 22 apart in the others.
  if (grid == "hl" || grid == "mini_hl") return 3;
  return 4;  // the toolkit's default item spacing
}

// The size of a grid cell: a swatch is square; a text cell is a button around its text.
Point cell_size(toolkit::Painter& painter, const Entry& cell) {
  // A text cell of size 14 has a side of 24: text 8 wide would need 20 and gives a 24 by 24 cell,
  // while text 30 wide gives 42 by 24.
  if (cell.fill) return Point{cell.cell_size, cell.cell_size};
  const float text = painter.text_width(cell.label, cell.text_size, FontFamily::Proportional);
  const float side = cell.text_size + 10;
  return Point{std::max(side, text + 12), side};
}

// The running state of one drawing of a menu.
struct Layout {
  toolkit::Context& ctx;
  App& app;
  Point origin;
  float y = 0;
  float width = 0;
  // Set by `draw` before any row is drawn. `width` differs in that it grows as entries are drawn
  // and ends as the reported width.
  float column = 0;  // the width every row of entries stretches to
  // Set by whichever entry was picked and read once at the end of `draw`. A submenu is drawn with
  // a `Layout` of its own, so a pick there does not set the parent's flag.
  bool picked = false;
};

// The width a row entry needs on its own: its label, its right-hand text and the padding, at
// least 200 for the ribbon's command, check and selectable entries.
float row_width(toolkit::Context& ctx, const App& app, const Entry& entry) {
  // The sums here must agree with those in `entry_row`. If a kind needed more width there than it
  // reports here, its row would come out wider than its neighbours.
  toolkit::Painter& painter = ctx.painter();
  const float label = painter.text_width(shown_label(entry), kTextSize, FontFamily::Proportional);
  switch (entry.kind) {
    case EntryKind::Command:
      return std::max(
          kMenuWidth,
          label + painter.text_width(app.shortcut_text(entry.command), kTextSize, FontFamily::Proportional) + 36);
    case EntryKind::ContextCommand:
      return label + painter.text_width(app.shortcut_text(entry.command), kTextSize, FontFamily::Proportional) + 36;
    case EntryKind::Check:
      return std::max(kMenuWidth, painter.text_width("\u2713 ", kTextSize, FontFamily::Proportional) + label + 36);
    case EntryKind::Selectable:
      return std::max(kMenuWidth, label + 36);
    case EntryKind::Button:
    case EntryKind::Submenu:
      return label + 36;
    default:
      // Headings, separators, grids and pickers do not stretch the column; they widen
      // `Layout::width` as they are drawn, if at all.
      return 0;
  }
}

// An entry's row; `lead` is room before the label inside the row (a check entry's mark).
bool entry_row(Layout& layout, const Entry& entry, float min_width, std::string_view right, bool selected,
               float lead = 0) {
  const std::string label = shown_label(entry);
  toolkit::Painter& painter = layout.ctx.painter();
  // `column` normally decides, since `draw` has already taken the maximum over the rows; the other
  // two terms keep a row wide enough for its own content.
  const float width = std::max({min_width, layout.column,
                                lead + painter.text_width(label, kTextSize, FontFamily::Proportional) +
                                    painter.text_width(right, kTextSize, FontFamily::Proportional) + 36});
  const Point at{layout.origin.x, layout.y};
  const bool chosen =
      widgets::menu_entry(layout.ctx, at, width, label, right, is_enabled(layout.app, entry), selected, lead);
  // The position moves on whether or not the row was chosen, so a caller that still needs the
  // row's top must save it beforehand.
  layout.y += kEntryHeight;
  layout.width = std::max(layout.width, width);
  return chosen;
}

void check_row(Layout& layout, const Entry& entry) {
  const theme::InterfacePalette palette = theme::interface_palette(layout.ctx);
  toolkit::Painter& painter = layout.ctx.painter();
  // The row starts where its neighbours do; the mark leads its label inside it, painted
  // transparent when off, so every label starts at the same x.
  const float top = layout.y;
  // The mark's width is reserved even when the entry is off, and `row_width` adds the same width
  // for this kind.
  const float mark = painter.text_width("\u2713 ", kTextSize, FontFamily::Proportional);
  const bool chosen = entry_row(layout, entry, kMenuWidth, "", entry.checked, mark);
  painter.text(Point{layout.origin.x + 6, top + kEntryHeight / 2}, Align::Min, Align::Center, "\u2713", kTextSize,
               FontFamily::Proportional, entry.checked ? palette.text : toolkit::Color{0, 0, 0, 0});
  if (chosen) {
    pick(layout.app, entry);
    layout.picked = true;
  }
}

void heading_row(Layout& layout, const Entry& entry) {
  const theme::InterfacePalette palette = theme::interface_palette(layout.ctx);
  toolkit::Painter& painter = layout.ctx.painter();
  const std::string label = shown_label(entry);
  const Point at{layout.origin.x + 6, layout.y + kHeadingHeight / 2};
  painter.text(at, Align::Min, Align::Center, label, kTextSize, FontFamily::Proportional, palette.text);
  // The 12 is the 6 of padding before the label, as in `at`, and another 6 after it.
  const float width = painter.text_width(label, kTextSize, FontFamily::Proportional) + 12;
  widgets::record(layout.ctx, "text", label,
                  Rect{layout.origin.x, layout.y, layout.origin.x + width, layout.y + kHeadingHeight});
  layout.y += kHeadingHeight;
  layout.width = std::max(layout.width, width);
}

void separator_row(Layout& layout) {
  const theme::InterfacePalette palette = theme::interface_palette(layout.ctx);
  const float mid = layout.y + kSeparatorHeight / 2;
  // The line reaches as far as the widest entry drawn so far, starting from the menu's minimum
  // width, and is at least 40 long. It does not widen the menu itself.
  const float right = layout.origin.x + std::max(layout.width, 40.0F);
  layout.ctx.painter().fill_rect(Rect{layout.origin.x, mid - 0.5F, right, mid + 0.5F}, palette.separator);
  layout.y += kSeparatorHeight;
}

// One cell of a grid at `at`; whether it was chosen.
bool grid_cell(Layout& layout, const Entry& cell, std::size_t index, const Rect& rect) {
  toolkit::Context& ctx = layout.ctx;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  // The index runs on across the rows of a grid, so cells that share a grid name get different
  // ids. It restarts at 0 for each run of cells, so two separate runs in one menu need different
  // grid names, or their cells would share ids.
  const std::uint64_t id = toolkit::memory_id(cell.grid) ^ (toolkit::memory_id("cell") + index);
  const widgets::Response r = widgets::interact(ctx, rect, id);
  if (cell.fill) {
    painter.rounded_rect(rect, 2, *cell.fill, {});
    // The fill is transparent so that the hover outline leaves the swatch's colour visible.
    if (r.hovered) painter.rounded_rect(rect, 2, toolkit::Color{0, 0, 0, 0}, {1.5F, palette.accent});
  } else {
    const toolkit::Color fill = r.held ? palette.pressed : r.hovered ? palette.hover : palette.field;
    painter.rounded_rect(rect, 4, fill, {1, palette.border});
    painter.text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center,
                 cell.label, cell.text_size, FontFamily::Proportional, palette.text);
  }
  // Runs after the fill and the text so that what it paints lies on top of them.
  if (cell.paint) cell.paint(painter, rect, palette);
  if (!cell.tooltip.empty()) widgets::hover_text(ctx, r, {cell.tooltip});
  // A swatch is read out by its tooltip, a text cell by its text.
  widgets::record(ctx, "menuItem", cell.fill ? cell.tooltip : shown_label(cell), rect, cell.tooltip,
                  is_enabled(layout.app, cell));
  // A disabled cell is still drawn and still reacts to hovering; its click is dropped here.
  return r.clicked && is_enabled(layout.app, cell);
}

// The cells from `first` on that share its grid; returns the index after them.
std::size_t grid_rows(Layout& layout, const std::vector<Entry>& entries, std::size_t first) {
  const std::string& grid = entries[first].grid;
  const float gap = grid_spacing(grid);
  toolkit::Painter& painter = layout.ctx.painter();
  float x = layout.origin.x;
  float row_height = 0;
  std::size_t i = first;
  std::size_t index = 0;
  // The run ends at the first entry that is not a cell or belongs to another grid. The entry at
  // `first` always matches itself, so at least one cell is consumed and the caller's loop moves
  // on.
  for (; i < entries.size() && entries[i].kind == EntryKind::Cell && entries[i].grid == grid; ++i, ++index) {
    const Entry& cell = entries[i];
    const Point size = cell_size(painter, cell);
    const Rect rect{x, layout.y, x + size.x, layout.y + size.y};
    if (grid_cell(layout, cell, index, rect)) {
      pick(layout.app, cell);
      layout.picked = true;
    }
    layout.width = std::max(layout.width, rect.right - layout.origin.x);
    row_height = std::max(row_height, size.y);
    x = rect.right + gap;
    // The row's height is that of its tallest cell, so cells of different heights can share a row
    // without the next row overlapping them.
    if (cell.row_end) {
      layout.y += row_height + gap;
      x = layout.origin.x;
      row_height = 0;
    }
  }
  // Closes a last row that has no `row_end`. After a cell with `row_end` the height is already 0,
  // so the gap is not added twice.
  if (row_height > 0) layout.y += row_height + gap;
  return i;
}

// The table size grid: the heading names the hovered size, 8 rows of 10 cells light up from the
// top-left corner to the hovered cell, and a click picks that size.
void size_picker_rows(Layout& layout, const Entry& entry) {
  toolkit::Context& ctx = layout.ctx;
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  const std::uint64_t memory = toolkit::memory_id("table_picker_hover");
  // This is the cell hovered in the previous frame, as (row, column), with (0, 0) for none. The
  // heading is painted before this frame's cells are tested, so the heading and the lit cells
  // follow the pointer one frame late.
  const std::pair<std::uint32_t, std::uint32_t> hover = ui_memory::get_counts(ctx, memory).value_or(std::pair{0U, 0U});
  const std::string title =
      hover.first != 0 ? i18n::fill(i18n::tr("{cols}\u00D7{rows} Table"),
                                    {{"cols", std::to_string(hover.second)}, {"rows", std::to_string(hover.first)}})
                       : i18n::tr("Insert Table");
  painter.text(Point{layout.origin.x, layout.y + kHeadingHeight / 2}, Align::Min, Align::Center, title, kTextSize,
               FontFamily::Proportional, palette.text);
  widgets::record(
      ctx, "text", title,
      Rect{layout.origin.x, layout.y, layout.origin.x + painter.text_width(title, kTextSize, FontFamily::Proportional),
           layout.y + kHeadingHeight});
  layout.y += kHeadingHeight;
  constexpr float kCell = 16, kGap = 2;
  std::pair<std::uint32_t, std::uint32_t> hovered{0, 0};
  std::optional<std::pair<std::uint32_t, std::uint32_t>> clicked;
  for (std::uint32_t row = 1; row <= kPickerRows; ++row) {
    for (std::uint32_t col = 1; col <= kPickerColumns; ++col) {
      const float x = layout.origin.x + static_cast<float>(col - 1) * (kCell + kGap);
      const float y = layout.y + static_cast<float>(row - 1) * (kCell + kGap);
      const Rect rect{x, y, x + kCell, y + kCell};
      // Multiplying the row by 16 leaves room for the 10 columns, so the ids do not collide: row
      // 1, column 10 adds 26 and row 2, column 1 adds 33. The smallest sum is 17, so no cell takes
      // the id of the stored hover either. More than 15 columns would need a larger factor.
      const widgets::Response r = widgets::interact(ctx, rect, memory + row * 16 + col);
      // For a hovered cell in row 2, column 3, rows 1 to 2 of columns 1 to 3 light up, six cells
      // in all.
      const bool lit = row <= hover.first && col <= hover.second;
      // Edges are rounded to 1/32 and then moved in by half a unit, so a cell from 100 to 116 is
      // painted from 100.5 to 115.5. The pointer is still tested against the full cell.
      const Rect square{std::round(rect.left * 32) / 32 + 0.5F, std::round(rect.top * 32) / 32 + 0.5F,
                        std::round(rect.right * 32) / 32 - 0.5F, std::round(rect.bottom * 32) / 32 - 0.5F};
      painter.rounded_rect(square, 1, lit ? palette.selection : palette.window,
                           {1, lit ? palette.accent : palette.border});
      widgets::record(ctx, "menuItem", "", rect, "", true, lit);
      if (r.hovered) hovered = {row, col};
      if (r.clicked) clicked = std::pair{row, col};
    }
  }
  // Stored even when no cell is hovered, so that leaving the grid clears the lit cells and brings
  // back the plain heading.
  ui_memory::set_counts(ctx, memory, hovered);
  layout.y += kPickerRows * (kCell + kGap);
  // Ten columns of 18 less the gap after the last one make 178.
  layout.width = std::max(layout.width, kPickerColumns * (kCell + kGap) - kGap);
  // Handled after the loops so that the whole grid is drawn in the frame of the click. The
  // callback takes rows first, then columns, whereas the heading names columns first.
  if (clicked && entry.pick_size) {
    entry.pick_size(layout.app, clicked->first, clicked->second);
    layout.picked = true;
  }
}

// The list was built before drawing began, so after a pick the remaining rows still show the check
// marks and selections from before it; the next build picks up the change.
void draw_entries(Layout& layout, const Menu& menu) {
  const std::vector<Entry>& entries = menu.entries;
  for (std::size_t i = 0; i < entries.size();) {
    const Entry& entry = entries[i];
    switch (entry.kind) {
      case EntryKind::Command:
        if (entry_row(layout, entry, kMenuWidth, layout.app.shortcut_text(entry.command), false)) {
          pick(layout.app, entry);
          layout.picked = true;
        }
        break;
      case EntryKind::ContextCommand:
        if (entry_row(layout, entry, 0, layout.app.shortcut_text(entry.command), false)) {
          pick(layout.app, entry);
          layout.picked = true;
        }
        break;
      case EntryKind::Button:
        if (entry_row(layout, entry, 0, "", false)) {
          pick(layout.app, entry);
          layout.picked = true;
        }
        break;
      case EntryKind::Selectable:
        if (entry_row(layout, entry, kMenuWidth, "", entry.checked)) {
          pick(layout.app, entry);
          layout.picked = true;
        }
        break;
      case EntryKind::Check:
        check_row(layout, entry);
        break;
      case EntryKind::Heading:
        heading_row(layout, entry);
        break;
      case EntryKind::Separator:
        separator_row(layout);
        break;
      case EntryKind::Submenu: {
        const std::string label = shown_label(entry);
        const float width =
            std::max({layout.width, layout.column,
                      layout.ctx.painter().text_width(label, kTextSize, FontFamily::Proportional) + 36});
        // The callback holds a copy of the menu id, so it does not depend on the entry, which may
        // belong to a list built for this frame alone. It holds the `App` by reference. The
        // submenu's builder gets a null `given`, so values handed to the parent menu do not reach
        // it, and an unknown id takes no space.
        widgets::submenu_entry(layout.ctx, Point{layout.origin.x, layout.y}, width, label,
                               [&app = layout.app, id = entry.submenu](toolkit::Context& c, Point origin) {
                                 const MenuBuilder build = find(id);
                                 return build ? draw(c, app, origin, build(app, nullptr)) : Point{0, 0};
                               });
        layout.y += kEntryHeight;
        layout.width = std::max(layout.width, width);
        break;
      }
      case EntryKind::Cell:
        // `grid_rows` returns the index after the run, so `continue` skips the increment below; a
        // `break` here would lose the entry that follows the grid.
        i = grid_rows(layout, entries, i);
        continue;
      case EntryKind::ColourGrid: {
        const auto [colour, size] =
            widgets::colour_grid(layout.ctx, Point{layout.origin.x, layout.y}, entry.theme_colours);
        layout.y += size.y + 4;
        layout.width = std::max(layout.width, size.x);
        if (colour && entry.pick_colour) {
          entry.pick_colour(layout.app, *colour);
          layout.picked = true;
        }
        break;
      }
      case EntryKind::SizePicker:
        size_picker_rows(layout, entry);
        break;
    }
    ++i;
  }
}

}  // namespace

// `max_height` stays 0, so a builder that wants a scrolling menu sets it on the result.
Menu with_width(float min_width, std::vector<Entry> entries) {
  Menu menu;
  menu.min_width = min_width;
  menu.entries = std::move(entries);
  return menu;
}

base::Json text_param(std::string_view key, std::string_view value) {
  return base::Json{{std::string(key), std::string(value)}};
}

// The entry keeps the default `ByCommand` rule, and `check` and `context_command` inherit it from
// here.
Entry command(std::string_view label, std::string_view command_id, base::Json params) {
  Entry e;
  e.kind = EntryKind::Command;
  e.label = label;
  e.command = command_id;
  e.params = std::move(params);
  return e;
}

Entry check(std::string_view label, bool checked, std::string_view command_id, base::Json params) {
  Entry e = command(label, command_id, std::move(params));
  e.kind = EntryKind::Check;
  e.checked = checked;
  return e;
}

Entry context_command(std::string_view label, std::string_view command_id, base::Json params) {
  Entry e = command(label, command_id, std::move(params));
  e.kind = EntryKind::ContextCommand;
  return e;
}

Entry separator() {
  Entry e;
  e.kind = EntryKind::Separator;
  // There is no command to ask about, so the default rule would query the `App` with an empty
  // identifier. The other entries built without a command set this for the same reason.
  e.enabled = Enabled::Always;
  return e;
}

Entry heading(std::string_view label) {
  Entry e;
  e.kind = EntryKind::Heading;
  e.label = label;
  e.enabled = Enabled::Always;
  return e;
}

Entry submenu(std::string_view label, std::string_view menu_id) {
  Entry e;
  e.kind = EntryKind::Submenu;
  e.label = label;
  e.submenu = menu_id;
  e.enabled = Enabled::Always;
  return e;
}

Entry button(std::string_view label, bool translate, std::string_view command_id, base::Json params) {
  Entry e = command(label, command_id, std::move(params));
  e.kind = EntryKind::Button;
  e.translate = translate;
  e.enabled = Enabled::Always;
  return e;
}

// Built on `button`, so the row can be picked whether or not its command is available, and its
// label is translated.
Entry selectable(std::string_view label, bool selected, std::string_view command_id, base::Json params) {
  Entry e = button(label, true, command_id, std::move(params));
  e.kind = EntryKind::Selectable;
  e.checked = selected;
  return e;
}

Entry colour_grid(std::vector<widgets::Rgb> theme_colours, std::function<void(App&, const std::string&)> pick_colour) {
  Entry e;
  e.kind = EntryKind::ColourGrid;
  e.enabled = Enabled::Always;
  e.theme_colours = std::move(theme_colours);
  e.pick_colour = std::move(pick_colour);
  return e;
}

Entry size_picker(std::function<void(App&, std::uint32_t, std::uint32_t)> pick_size) {
  Entry e;
  e.kind = EntryKind::SizePicker;
  e.enabled = Enabled::Always;
  e.pick_size = std::move(pick_size);
  return e;
}

// `Always` and `Never` are settled without asking the `App`. An entry that has an action but no
// command should not keep `ByCommand`, since its state would then rest on the answer for an empty
// identifier.
bool is_enabled(const App& app, const Entry& entry) {
  if (entry.enabled != Enabled::ByCommand) return entry.enabled == Enabled::Always;
  return app.is_command_enabled(entry.command);
}

// The action wins when both are set, and the command is then not run. An entry with neither does
// nothing, though its menu still closes. The enabled rule is not checked here, so callers must do
// that first.
void pick(App& app, const Entry& entry) {
  if (entry.action) {
    entry.action(app);
    return;
  }
  if (!entry.command.empty()) (void)app.run_command(entry.command, entry.params);  // the reply is dropped
}

Point draw(toolkit::Context& ctx, App& app, Point origin, const Menu& menu) {
  Layout layout{ctx, app, origin, origin.y, menu.min_width};
  layout.column = menu.min_width;
  // The widths are needed before the first row is drawn, since a later row may be the widest. With
  // two plain buttons whose labels are 80 and 150 wide, the rows need 116 and 186, and both are
  // drawn 186 wide.
  for (const Entry& entry : menu.entries) layout.column = std::max(layout.column, row_width(ctx, app, entry));
  if (menu.max_height <= 0) {
    draw_entries(layout, menu);
  } else {
    // A vertical scroll area: the entries move up by the stored offset inside a clip.
    const std::uint64_t id = toolkit::memory_id("menus.scroll");
    float offset = ui_memory::get_number(ctx, id).value_or(0);
    layout.y = origin.y - offset;
    const float width_hint = std::max(menu.min_width, 1.0F);
    // Limits the entries to the visible height. Sideways it is generous, with 6 on the left and
    // 400 beyond the minimum width, so that wide rows are not cut. It must be popped before `draw`
    // returns, or later painting would be clipped too.
    ctx.painter().push_clip(Rect{origin.x - 6, origin.y, origin.x + width_hint + 400, origin.y + menu.max_height});
    draw_entries(layout, menu);
    ctx.painter().pop_clip();
    // Adding the offset back gives the full height whatever the scroll position. With the origin
    // at 100, an offset of 50 and entries 500 high, drawing runs from 50 to 550, and 550 + 50 -
    // 100 is 500.
    const float content = layout.y + offset - origin.y;
    const Rect visible{origin.x, origin.y, origin.x + layout.width, origin.y + std::min(content, menu.max_height)};
    float wheel = 0;
    // Wheel movement in points counts as it is, and one step in another unit counts as 40. The sum
    // applies only while the pointer is over the visible part of the menu.
    for (const toolkit::Event& e : ctx.input().events) {
      if (const auto* w = std::get_if<toolkit::event::Wheel>(&e))
        wheel += w->delta.y * (w->unit == toolkit::event::WheelUnit::Point ? 1.0F : 40.0F);
    }
    if (wheel != 0 && widgets::interact(ctx, visible, id).hovered) offset -= wheel;
    // Content 500 high in a limit of 300 allows offsets from 0 to 200. Clamping each frame also
    // pulls the offset back when the list gets shorter. The entries are already drawn, so a new
    // offset shows in the next frame.
    offset = std::clamp(offset, 0.0F, std::max(0.0F, content - menu.max_height));
    ui_memory::set_number(ctx, id, offset);
    // Makes the size returned below the visible height, not the full height of the entries.
    layout.y = origin.y + std::min(content, menu.max_height);
  }
  // Done last so that the frame's drawing is complete before the pop-up goes away.
  if (layout.picked) widgets::close_innermost(ctx);
  return Point{layout.width, layout.y - origin.y};
}

MenuBuilder find(std::string_view id) {
  for (const auto table : kTables) {
    for (const MenuDef& def : table()) {
      // The first match wins, so if two tables used the same id, the one earlier in `kTables`
      // would be found.
      if (def.id == id) return def.build;
    }
  }
  return nullptr;
}

// The views point at the ids held in the tables, so those ids must outlive the returned list. An
// id that occurs twice is listed twice.
std::vector<std::string_view> menu_ids() {
  std::vector<std::string_view> ids;
  for (const auto table : kTables) {
    for (const MenuDef& def : table()) ids.push_back(def.id);
  }
  return ids;
}

ribbon::MenuBody body(std::string_view id, base::Json given) {
  const MenuBuilder build = find(id);
  // Callers get a body that can be called even for an unknown id, so they need no null check.
  if (build == nullptr) return [](toolkit::Context&, App&, Point) { return Point{0, 0}; };
  // The builder and `given` are kept for as long as the body lives, while the menu is rebuilt on
  // each call, so its check marks and entries follow the current state of the `App`.
  return [build, given = std::move(given)](toolkit::Context& ctx, App& app, Point origin) {
    return draw(ctx, app, origin, build(app, given));
  };
}

void install_ribbon_menus() {
  // These bodies get a null `given`, so builders opened from the ribbon must cope with having no
  // values.
  for (const std::string_view id : menu_ids()) ribbon::install_menu(id, body(id));
}

}  // namespace ui::menus
