/*
 * Draws a colour field as a swatch beside a drop-down button, and the menu that changes it. The
 * button and the menu share a key built from the button's id: the pop-up's callback works on
 * copies and leaves a pick in the context's memory, and the next colour_button call with that id
 * takes it out and writes it to the caller's string. A change therefore reaches the caller one
 * drawing after the click. The two colour_field_menu functions skip this hand-over and edit the
 * caller's string directly.
 */
#include "ui/colour_button.h"

#include <memory>

#include "ui/i18n.h"
#include "ui/palette.h"

namespace ui::dialogs {

namespace {

using toolkit::Point;
using toolkit::Rect;

constexpr float kSwatch = 16;
constexpr float kButtonHeight = 22;
constexpr float kEntryHeight = 22;
constexpr float kMenuWidth = 177;  // the colour grid's width

// A pick made in the pop-up of the button `id`, waiting for the button's next drawing.
struct PendingPick {
  // Empty when the top entry was chosen, otherwise the text returned by the colour grid.
  std::string text;
};

// Expects `top_label` already translated. `field` changes only on a pick, which also closes the
// innermost pop-up.
Point field_menu(toolkit::Context& ctx, Point origin, std::string_view top_label, std::string& field,
                 const std::vector<widgets::Rgb>& theme_colours) {
  if (widgets::menu_entry(ctx, origin, kMenuWidth, top_label, "", true, false)) {
    field.clear();
    widgets::close_innermost(ctx);
  }
  // The grid is laid out even after the top entry was clicked, so the size returned below is
  // complete.
  const auto [picked, grid] = widgets::colour_grid(ctx, Point{origin.x, origin.y + kEntryHeight + 4}, theme_colours);
  if (picked) {
    field = *picked;
    widgets::close_innermost(ctx);
  }
  // A grid 150 wide and 100 high gives 177 by 126: the entry's 22, a gap of 4 and the grid.
  return Point{std::max(kMenuWidth, grid.x), kEntryHeight + 4 + grid.y};
}

}  // namespace

Point colour_field_menu(toolkit::Context& ctx, Point origin, std::string& field,
                        const std::vector<widgets::Rgb>& theme_colours) {
  return field_menu(ctx, origin, i18n::tr("No Color"), field, theme_colours);
}

Point colour_field_menu_with_option(toolkit::Context& ctx, Point origin, std::string_view option_label,
                                    std::string& field, const std::vector<widgets::Rgb>& theme_colours) {
  return field_menu(ctx, origin, i18n::tr(option_label), field, theme_colours);
}

// Buttons sharing an `id` would share one pop-up and one waiting pick, so ids must differ. Returns
// the size taken, swatch included.
Point colour_button(toolkit::Context& ctx, Point at, std::string_view id, std::optional<doc::Rgb> colour,
                    std::string& text, const std::vector<widgets::Rgb>& theme_colours,
                    std::optional<std::string_view> option_label) {
  const std::uint64_t popup_id = toolkit::memory_id(std::string("colour_button.") + std::string(id));
  // Removed once read, so a pick is applied a single time. The colour is parsed again because the
  // argument came from the old text.
  if (auto pick = ctx.memory().get<PendingPick>(popup_id)) {
    ctx.memory().remove<PendingPick>(popup_id);
    text = std::move(pick->text);
    colour = doc::parse_hex_color(text);
  }
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();

  // Centres the swatch in the button's height: with at.y 100 it spans 103 to 119.
  const Rect swatch{at.x, at.y + (kButtonHeight - kSwatch) / 2, at.x + kSwatch, at.y + (kButtonHeight + kSwatch) / 2};
  if (colour) {
    painter.rounded_rect(swatch, 2, toolkit::Color{colour->r, colour->g, colour->b, 255}, toolkit::Stroke{});
  } else {
    const std::array<Point, 2> diagonal{Point{swatch.left, swatch.bottom}, Point{swatch.right, swatch.top}};
    painter.path(diagonal, false, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.at(8)});
  }
  // The outline comes last, over the fill or the ends of the diagonal.
  painter.rounded_rect(swatch, 2, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, palette.at(6)});

  const std::string label = colour ? text : i18n::tr(option_label.value_or("No Color"));
  constexpr float kTextSize = 12.5F;
  const float text_width = painter.text_width(label, kTextSize, toolkit::FontFamily::Proportional);
  const float left = swatch.right + 6;
  // The extra 30 holds the left padding of 8 and room for the arrow at the right.
  const Rect button{left, at.y, left + text_width + 30, at.y + kButtonHeight};
  const widgets::Response response = widgets::interact(ctx, button, popup_id);
  // Read before the toggle below, so the frame of the click still paints the previous state.
  const bool open = widgets::popup_open(ctx, popup_id);
  const widgets::Visuals look = widgets::animated_visuals(ctx, response, true);
  painter.rounded_rect(button, 4, open ? palette.pressed : look.fill, toolkit::Stroke{1, palette.field_border});
  painter.text(Point{button.left + 8, (button.top + button.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
               label, kTextSize, toolkit::FontFamily::Proportional, palette.text);
  painter.text(Point{button.right - 8, (button.top + button.bottom) / 2}, toolkit::Align::Max, toolkit::Align::Center,
               "\u25BE", kTextSize, toolkit::FontFamily::Proportional, palette.text);
  widgets::record(ctx, "colourButton", label, button, {}, true, open, text);
  if (response.clicked) widgets::toggle_popup(ctx, popup_id);

  // An owned copy, because the callback may outlive the view passed in.
  const std::string option(option_label.value_or("No Color"));
  widgets::show_popup(ctx, popup_id, button, label,
                      [popup_id, option, current = text, theme_colours](toolkit::Context& c, Point origin) {
                        std::string field = current;
                        const Point size = field_menu(c, origin, i18n::tr(option), field, theme_colours);
                        // Picking the value already set stores nothing, though the menu still
                        // closes.
                        if (field != current) c.memory().set(popup_id, PendingPick{field});
                        return size;
                      });
  return Point{button.right - at.x, kButtonHeight};
}

Point colour_row(toolkit::Context& ctx, Point at, std::string_view id, std::string& text,
                 const std::vector<widgets::Rgb>& theme_colours) {
  return colour_button(ctx, at, id, doc::parse_hex_color(text), text, theme_colours);
}

std::vector<widgets::Rgb> grid_colours(const std::vector<doc::Rgb>& theme_colors) {
  std::vector<widgets::Rgb> out;
  out.reserve(theme_colors.size());
  for (const doc::Rgb& c : theme_colors) out.push_back(widgets::Rgb{c.r, c.g, c.b});
  return out;
}

}  // namespace ui::dialogs
