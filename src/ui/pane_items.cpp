/*
 * Draws small controls for the side panes, each one painted, hit-tested and recorded in a single
 * call at a point the caller chooses. A control hands back its width, rectangle, menu size or
 * click, so the caller can lay out what follows and no layout state is kept here. The clipboard
 * delete button and the style menu act on the App themselves, within the drawing call; the close
 * and clear buttons only report the click and leave the action to the pane.
 */
#include "ui/pane_items.h"

#include <algorithm>

#include "ui/app.h"
#include "ui/i18n.h"
#include "ui/icons.h"

namespace ui::panes {
namespace {

using base::Json;
using toolkit::Align;
using toolkit::FontFamily;
using toolkit::Point;
using toolkit::Rect;

}  // namespace

// The bytes C2 B6 are the UTF-8 form of U+00B6. The view points at a string literal, so it stays
// valid after the call.
std::string_view style_kind_glyph_text(bool character_style) { return character_style ? "a" : "\xC2\xB6"; }

float style_kind_glyph(toolkit::Context& ctx, Point at, bool character_style) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string_view glyph = style_kind_glyph_text(character_style);
  // The width is at least 10, so a narrower glyph still takes that much room. The glyph is centred
  // on y + 9, the middle of the 18-point box recorded below.
  const float width = std::max(10.0F, ctx.painter().text_width(glyph, 12.5F, FontFamily::Proportional));
  ctx.painter().text(Point{at.x, at.y + 9}, Align::Min, Align::Center, glyph, 12.5F, FontFamily::Proportional,
                     palette.text_muted);
  widgets::record(ctx, "label", std::string(glyph), Rect{at.x, at.y, at.x + width, at.y + 18});
  return width;
}

Rect clipboard_item_delete(toolkit::Context& ctx, App& app, Point at, std::size_t index) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string text = i18n::tr("Delete");
  // The 12 extra points leave 6 on either side, as the label is centred in the rectangle.
  const float width = ctx.painter().text_width(text, 11, FontFamily::Proportional) + 12;
  const Rect rect{at.x, at.y, at.x + width, at.y + 18};
  // The index is mixed into the id so that the Delete buttons of different items keep separate
  // hover and click state.
  const widgets::Response r =
      widgets::interact(ctx, rect, toolkit::memory_id("clipboard_item_delete") ^ static_cast<std::uint64_t>(index));
  ctx.painter().rounded_rect(rect, 3, r.hovered ? palette.hover : palette.field, toolkit::Stroke{1, palette.field_border});
  ctx.painter().text(Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, Align::Center, Align::Center,
                     text, 11, FontFamily::Proportional, palette.text);
  widgets::record(ctx, "button", text, rect);
  if (r.clicked) (void)app.run_command("edit.deleteClipboardItem", Json{{"index", index}});
  return rect;
}

void close_button(toolkit::Context& ctx, Point at, bool& close_request) {
  if (widgets::icon_button(ctx, at, "close", i18n::tr("Close")).clicked) close_request = true;
}

bool inspector_clear_button(toolkit::Context& ctx, Point at, bool disabled, const theme::InterfacePalette& palette,
                            std::string_view tooltip) {
  const Rect rect{at.x, at.y, at.x + 22, at.y + 20};
  // The id uses the tooltip before translation: it stays the same in every interface language, and
  // buttons need different tooltips to be told apart.
  const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("inspector_clear") ^ toolkit::memory_id(tooltip));
  if (!disabled && r.hovered) ctx.painter().rounded_rect(rect, 3, palette.hover, {});
  // A 16 by 16 icon centred in the 22 by 20 button, with 3 points left over at each side and 2
  // above and below.
  const Rect icon{at.x + 3, at.y + 2, at.x + 19, at.y + 18};
  if (disabled) {
    icons::paint_icon(ctx.painter(), icon, "clear", palette.text_disabled, palette.text_disabled);
  } else {
    icons::paint_icon(ctx.painter(), icon, "clear", palette.icon, palette.accent);
  }
  const std::string shown = i18n::tr(tooltip);
  // Shown for a disabled button too, which is why the pointer is tested above even when a click
  // will not count.
  widgets::hover_text(ctx, r, {shown});
  widgets::record(ctx, "button", shown, rect, shown, !disabled);
  return !disabled && r.clicked;
}

Point style_context_menu(toolkit::Context& ctx, App& app, Point origin, std::string_view style_id) {
  const std::string modify = i18n::tr("Modify\xE2\x80\xA6");
  const std::string update = i18n::tr("Update to Match Selection");
  const std::string remove = i18n::tr("Delete");
  float width = 0;
  // The widest label sets one width for all entries, so their clickable areas line up.
  for (const std::string* label : {&modify, &update, &remove}) {
    width = std::max(width, ctx.painter().text_width(*label, 12.5F, FontFamily::Proportional) + 24);
  }
  const Json style{{"style", std::string(style_id)}};
  // Filled while the entries are drawn and run only after the last one, so that a command does not
  // act on the document halfway through the menu.
  std::optional<std::pair<std::string_view, Json>> chosen;
  if (widgets::menu_entry(ctx, origin, width, modify, "", true, false)) {
    // Replaces whatever dialog is open. The Modify Style dialog for one given style comes
    // with the style dialogs; until then the request says so instead of opening nothing.
    app.dialog = Dialog::open("modifyStyle", app);
    if (!app.dialog) app.set_notice("Modify Style: the dialog is not built yet");
    widgets::close_innermost(ctx);
  }
  if (widgets::menu_entry(ctx, Point{origin.x, origin.y + 22}, width, update, "", true, false)) {
    chosen = {"styles.updateToMatch", style};
  }
  if (widgets::menu_entry(ctx, Point{origin.x, origin.y + 44}, width, remove, "", true, false)) {
    chosen = {"styles.delete", style};
  }
  if (chosen) {
    (void)app.run_command(chosen->first, chosen->second);
    widgets::close_innermost(ctx);
  }
  // Three entries of 22 points each make the height of 66.
  return Point{width, 66};
}

}  // namespace ui::panes
