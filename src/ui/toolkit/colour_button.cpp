/*
 * Draws a dialog's colour row and, while it is open, the drop-down beneath it. colour_row parses
 * the text, colour_button paints swatch and button from the result, and field_menu writes a choice
 * back into the same text, so the new colour shows when the row is next drawn. Whether the
 * drop-down is open is kept in the context's memory under a key made from the row's id, so rows in
 * use together need different ids. The room for the drop-down is reserved from constants before it
 * is drawn, so these have to agree with what field_menu lays out.
 */
#include "ui/toolkit/colour_button.h"

#include "ui/i18n/i18n.h"
#include "ui/toolkit/palette.h"

namespace ui::dialogs {

namespace {

constexpr float kSwatch = 16;
constexpr float kButtonHeight = 22;
constexpr float kEntryHeight = 22;
constexpr float kMenuWidth = 177;   // the colour grid's width
constexpr float kGridHeight = 151;  // headings, six theme rows, the standard row
constexpr float kTextSize = 12.5F;

// The body shared by the drop-downs: the top entry empties the field, a pick in the grid
// overwrites it, and without either the field stays as it was. `top_label` is shown as given, so
// callers translate it first.
ColourMenuResult field_menu(toolkit::Context& ctx, Point origin, std::string_view top_label, std::string& field,
                            const std::vector<widgets::Rgb>& theme_colours) {
  ColourMenuResult result;
  if (widgets::menu_entry(ctx, origin, kMenuWidth, top_label, "", true, false)) {
    field.clear();
    result.chosen = true;
  }
  const auto [picked, grid] = widgets::colour_grid(ctx, Point{origin.x, origin.y + kEntryHeight + 4}, theme_colours);
  if (picked) {
    field = *picked;
    result.chosen = true;
  }
  // Measured from the grid as drawn, unlike colour_menu_size, which answers before anything is
  // drawn.
  result.size = Point{std::max(kMenuWidth, grid.x), kEntryHeight + 4 + grid.y};
  return result;
}

}  // namespace

ColourMenuResult colour_field_menu(toolkit::Context& ctx, Point origin, std::string& field,
                                   const std::vector<widgets::Rgb>& theme_colours) {
  return field_menu(ctx, origin, i18n::tr("No Color"), field, theme_colours);
}

ColourMenuResult colour_field_menu_with_option(toolkit::Context& ctx, Point origin, std::string_view option_label,
                                               std::string& field, const std::vector<widgets::Rgb>& theme_colours) {
  return field_menu(ctx, origin, i18n::tr(option_label), field, theme_colours);
}

// The height is 22 + 4 + 151 = 177 points; the 4 is the gap field_menu leaves above the grid.
Point colour_menu_size() { return Point{kMenuWidth, kEntryHeight + 4 + kGridHeight}; }

Rect colour_button(toolkit::Ui& ui, std::string_view id, std::optional<doc::Rgb> colour, std::string& text,
                   const std::vector<widgets::Rgb>& theme_colours, std::optional<std::string_view> option_label) {
  toolkit::Context& ctx = ui.context();
  const std::uint64_t open_id = toolkit::memory_id(std::string("colour_button.") + std::string(id));
  bool open = ctx.memory().get<bool>(open_id).value_or(false);
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ui.painter();

  // The text is shown only if it gave a colour, so a text that cannot be parsed reads like an
  // empty one.
  const std::string label = colour ? text : i18n::tr(option_label.value_or("No Color"));
  const float text_width = painter.text_width(label, kTextSize, toolkit::FontFamily::Proportional);
  // The 30 points hold the 8 before the label, the 8 after the arrow, and 14 between them for the
  // arrow and its gap.
  const float button_width = text_width + 30;
  const Rect row = ui.allocate(kSwatch + 6 + button_width, kButtonHeight);

  const Rect swatch{row.left, row.top + (kButtonHeight - kSwatch) / 2, row.left + kSwatch,
                    row.top + (kButtonHeight + kSwatch) / 2};
  if (colour) {
    painter.rounded_rect(swatch, 2, toolkit::Color{colour->r, colour->g, colour->b, 255}, toolkit::Stroke{});
  } else {
    const std::array<Point, 2> diagonal{Point{swatch.left, swatch.bottom}, Point{swatch.right, swatch.top}};
    painter.path(diagonal, false, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.at(8)});
  }
  // The outline comes last so that it lies over the fill or the diagonal.
  painter.rounded_rect(swatch, 2, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.at(6)});

  const Rect button{swatch.right + 6, row.top, swatch.right + 6 + button_width, row.top + kButtonHeight};
  const widgets::Response response = widgets::interact(ctx, button, open_id);
  const toolkit::Color fill = open ? palette.pressed : response.hovered ? palette.hover : palette.field;
  painter.rounded_rect(button, 4, fill, toolkit::Stroke{1, palette.field_border});
  painter.text(Point{button.left + 8, (button.top + button.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
               label, kTextSize, toolkit::FontFamily::Proportional, palette.text);
  painter.text(Point{button.right - 8, (button.top + button.bottom) / 2}, toolkit::Align::Max, toolkit::Align::Center,
               "\u25BE", kTextSize, toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "colourButton", label, button, {}, true, open, text);
  // The button was already painted with the old state, so its pressed look follows in the next
  // frame, while the drop-down opens in this one.
  if (response.clicked) open = !open;

  if (open) {
    const Point size = colour_menu_size();
    // Taking the room from the dialog's own layout pushes the widgets below further down while the
    // drop-down is open.
    const Rect area = ui.allocate(size.x, size.y);
    const ColourMenuResult result =
        field_menu(ctx, Point{area.left, area.top}, i18n::tr(option_label.value_or("No Color")), text, theme_colours);
    if (result.chosen) open = false;
  }
  // Stored after both the click and the choice, so either can close the drop-down for the next
  // frame.
  ctx.memory().set(open_id, open);
  return row;
}

void colour_row(toolkit::Ui& ui, std::string_view id, std::string& text,
                const std::vector<widgets::Rgb>& theme_colours) {
  (void)colour_button(ui, id, doc::parse_hex_color(text), text, theme_colours);
}

// Converts between the document's and the widgets' colour types, keeping the order of the colours.
std::vector<widgets::Rgb> grid_colours(const std::vector<doc::Rgb>& theme_colors) {
  std::vector<widgets::Rgb> out;
  out.reserve(theme_colors.size());
  for (const doc::Rgb& c : theme_colors) out.push_back(widgets::Rgb{c.r, c.g, c.b});
  return out;
}

}  // namespace ui::dialogs
