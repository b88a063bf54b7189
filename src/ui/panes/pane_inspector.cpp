// The Style Inspector pane: the formatting at the selection in four levels, each with a
// button that clears just that level.
#include <algorithm>

#include "commands/format/inspector.h"
#include "engine/session.h"
#include "ui/shell/app.h"
#include "ui/panes/property_text.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/panes/panes.h"

namespace ui::panes {
namespace {

using theme::InterfacePalette;

// The most properties described for one level. Of 70 direct properties the first 64 are shown and
// the rest are left out without a mark.
constexpr std::size_t kMaxProperties = 64;

// What one row shows. `placeholder` dims the value, `clear_text` is the tooltip of the clear
// button, and `level` is both the button's identity and the value sent with the command when it is
// clicked. `level` is a view, so its text must outlive the frame's handling; the rows below use
// literals.
struct LevelRow {
  std::string caption;
  std::string value;
  bool placeholder = false;
  std::string clear_text;
  bool enabled = false;
  std::string_view level;
};

// Accepts a value of any type, a null one included, and gives nullopt unless it is an object with
// a string under `key`. Callers can thus pass a level that was not reported.
std::optional<std::string> string_member(const base::Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// An empty result stands for no direct formatting: the pane then shows its None text and disables
// the clear button for that level.
std::vector<std::string> level_texts(const base::Json& level) {
  if (!level.is_object() || !level.contains("direct") || !level["direct"].is_array()) return {};
  const base::Json& direct = level["direct"];
  // Only the capped part is copied and described, which bounds the work done on each frame.
  base::Json first = base::Json::array();
  for (std::size_t i = 0; i < direct.size() && i < kMaxProperties; ++i) first.push_back(direct[i]);
  return styles::describe_properties(first);
}

namespace {

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    // The separator depends on the output so far: "Bold" and "Red" give "Bold, Red", while empty
    // texts at the front add no comma.
    if (!out.empty()) out += ", ";
    out += t;
  }
  return out;
}

// One level row; the level it picks when its clear button was clicked.
std::optional<std::string_view> level_row(toolkit::Context& ctx, const InterfacePalette& palette, Column& card,
                                          const LevelRow& row) {
  toolkit::Painter& painter = ctx.painter();
  painter.text(Point{card.rect.left, card.y}, Align::Min, Align::Min, row.caption, 11, FontFamily::Proportional,
               palette.text_secondary);
  card.y += 15;
  // The 26 points taken off are the 22 of the clear button and a gap of 4, so a card 200 wide
  // wraps at 174. The floor of 40 keeps a usable wrap width in a very narrow card.
  const float value_width = std::max(card.width() - 26, 40.0F);
  const std::vector<std::string> lines =
      widgets::wrap_lines(painter, row.value, 12.5F, FontFamily::Proportional, value_width);
  // A line takes 12.5 * 1.3 = 16.25 points. A single line is raised to 18, and three lines take
  // 48.75. With the 4 points added after the row, even the shortest row leaves room for the
  // 20-point button.
  const float height = std::max(18.0F, static_cast<float>(lines.size()) * 12.5F * 1.3F);
  float y = card.y;
  for (const std::string& line : lines) {
    painter.text(Point{card.rect.left, y}, Align::Min, Align::Min, line, 12.5F, FontFamily::Proportional,
                 row.placeholder ? palette.text_disabled : palette.text);
    y += 12.5F * 1.3F;
  }
  widgets::record(ctx, "text", row.value, Rect{card.rect.left, card.y, card.rect.left + value_width, card.y + height});

  const Rect button{card.rect.right - 22, card.y, card.rect.right, card.y + 20};
  // The level name separates the ids of the four clear buttons; with a shared id they would share
  // hover and click state.
  const widgets::Response r =
      widgets::interact(ctx, button, toolkit::memory_id("inspector_clear") ^ toolkit::memory_id(row.level));
  if (row.enabled && r.hovered) painter.rounded_rect(button, 3, palette.hover, {});
  const float cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  icons::paint_icon(painter, Rect{cx - 8, cy - 8, cx + 8, cy + 8}, "clear",
                    row.enabled ? palette.icon : palette.text_disabled,
                    row.enabled ? palette.accent : palette.text_disabled);
  // Given for a disabled button too, so the pointer can still reveal what the button clears.
  widgets::hover_text(ctx, r, {row.clear_text});
  // The button has no caption, so it is recorded with an empty label and is told apart by its
  // tooltip.
  widgets::record(ctx, "button", "", button, row.clear_text, row.enabled);
  card.y += height + 4;
  // A click on a disabled button is dropped here, since the hit test above does not know about
  // `enabled`.
  return row.enabled && r.clicked ? std::optional(row.level) : std::nullopt;
}

// A card of two level rows under a section title.
std::optional<std::string_view> level_card(toolkit::Context& ctx, const InterfacePalette& palette, Column& column,
                                           std::string_view title, const LevelRow& first, const LevelRow& second) {
  toolkit::Painter& painter = ctx.painter();
  const std::string shown = i18n::tr(title);
  painter.text(Point{column.rect.left, column.y}, Align::Min, Align::Min, shown, 12.5F, FontFamily::Semibold, palette.text);
  widgets::record(ctx, "text", shown, Rect{column.rect.left, column.y, column.rect.right, column.y + 16});
  column.y += 16 + 2;
  // The card's frame goes under its rows: they are laid out first, then the frame is
  // painted behind them on the next frame's height (kept per title).
  const std::uint64_t height_id = toolkit::memory_id("inspector_card") ^ toolkit::memory_id(title);
  const float kept = ctx.memory().get<float>(height_id).value_or(0);
  painter.rounded_rect(Rect{column.rect.left, column.y, column.rect.right, column.y + kept}, 4, palette.field,
                       {1, palette.separator});
  // The rows get their own column, inset by 8 points on the left, right and top; `column` itself
  // moves on only once the height is known.
  Column card{Rect{column.rect.left + 8, column.y + 8, column.rect.right - 8, column.rect.bottom}, column.y + 8};
  std::optional<std::string_view> picked = level_row(ctx, palette, card, first);
  if (const auto p = level_row(ctx, palette, card, second)) picked = p;
  // Adds the bottom margin of 8 and takes back the 4-point gap after the last row. Two one-line
  // rows take 15 + 18 + 4 = 37 each, so card.y stands 8 + 74 = 82 below the top and the height is
  // 86.
  const float height = card.y - column.y + 8 - 4;
  ctx.memory().set(height_id, height);
  column.y += height;
  return picked;
}

}  // namespace

// Reads the four levels afresh on every frame and draws them as two cards. Clicks are collected in
// `picked` and `command` and carried out after the scroll area has closed, so the levels do not
// change while they are being drawn.
void draw_style_inspector(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  if (header_closes(app, ctx, column, "Style Inspector", "styles.inspector")) return;
  const base::Json levels = commands::inspector::reveal(app.session);
  // A level that is absent becomes a null value, which string_member and level_texts turn into
  // nullopt and an empty list.
  const base::Json para = levels.is_object() && levels.contains("paragraph") ? levels["paragraph"] : base::Json();
  const base::Json chr = levels.is_object() && levels.contains("character") ? levels["character"] : base::Json();
  const std::string para_style = string_member(para, "styleName").value_or("Normal");
  const std::optional<std::string> char_style = string_member(chr, "styleName");
  const std::vector<std::string> para_direct = level_texts(para);
  const std::vector<std::string> char_direct = level_texts(chr);
  const std::string none = i18n::tr("None");

  std::optional<std::string_view> picked;
  std::optional<std::pair<std::string_view, base::Json>> command;
  {
    ScrollArea scroll(ctx, column, "style_inspector");
    Column& in = scroll.inner;
    // Both the name and the id must be "Normal". A style that merely bears that name under another
    // id can still be reset.
    const bool is_normal = para_style == "Normal" && string_member(para, "style") == std::optional<std::string>("Normal");
    if (const auto p = level_card(
            ctx, palette, in, "Paragraph",
            LevelRow{i18n::tr("Style"), para_style, false, i18n::tr("Reset to Normal"), !is_normal, "paragraphStyle"},
            LevelRow{i18n::tr("Direct formatting"), para_direct.empty() ? none : joined(para_direct), para_direct.empty(),
                     i18n::tr("Clear Paragraph Formatting"), !para_direct.empty(), "paragraphFormatting"})) {
      picked = p;
    }
    in.space(8);
    if (const auto p = level_card(
            ctx, palette, in, "Characters",
            LevelRow{i18n::tr("Style"), char_style.value_or(none), !char_style, i18n::tr("Clear Character Style"),
                     char_style.has_value(), "characterStyle"},
            LevelRow{i18n::tr("Direct formatting"), char_direct.empty() ? none : joined(char_direct), char_direct.empty(),
                     i18n::tr("Clear Character Formatting"), !char_direct.empty(), "characterFormatting"})) {
      picked = p;
    }
    in.space(10);
    const std::string clear_all = i18n::tr("Clear All");
    const widgets::Response all = plain_button(ctx, Point{in.rect.left, in.y}, clear_all, true, "inspectorClearAll");
    widgets::hover_text(ctx, all, {i18n::tr("Clear All Formatting")});
    if (all.clicked) {
      command.emplace("format.clear", base::Json::object());
      // Hands the keyboard back to the page, as the clear buttons of the single levels do below.
      app.canvas.canvas_focus_request = true;
    }
    const std::string styles_pane = i18n::tr("Styles Pane");
    const float x = in.rect.left + plain_button_width(ctx.painter(), clear_all) + 6;
    if (plain_button(ctx, Point{x, in.y}, styles_pane, true, "inspectorStylesPane").clicked) {
      // Passes an explicit true, so the click asks for the pane to be shown whatever its present
      // state.
      command.emplace("view.stylesPane", base::Json{{"value", true}});
    }
    in.y += kButtonHeight;
  }
  if (command) (void)app.run_command(command->first, std::move(command->second));
  // Kept apart from `command` because only these clicks carry a level name. The name is put into
  // the parameters here, in one place for all four buttons.
  if (picked) {
    (void)app.run_command("styles.inspectorClear", base::Json{{"level", *picked}});
    app.canvas.canvas_focus_request = true;
  }
}

}  // namespace ui::panes
