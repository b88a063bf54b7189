// The Clipboard and Styles panes: the clipboard ring as cards, and the document's styles as
// a list with the style actions above it.
#include <algorithm>

#include "base/unicode_case.h"
#include "commands/command_kit.h"
#include "commands/text/edit.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::panes {
namespace {

using theme::InterfacePalette;

// The lines of a card's text: at most three, the last ending in "…" when the text goes on.
std::vector<std::string> card_lines(toolkit::Painter& painter, const std::string& text, float size, float width) {
  std::vector<std::string> lines = widgets::wrap_lines(painter, text, size, FontFamily::Proportional, width);
  // A text that fits in three lines is returned as it is. Only a longer one is cut and given the
  // ellipsis, whose own width is counted in the test below before it is added.
  if (lines.size() <= 3) return lines;
  lines.resize(3);
  std::string& last = lines.back();
  while (!last.empty() && painter.text_width(last + "\u2026", size, FontFamily::Proportional) > width) {
    do last.pop_back();
    while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80);
  }
  last += "\u2026";
  return lines;
}

}  // namespace

// Draws the menu of one style and returns its size: the widest label plus 24 points, by three
// entries of 22 points.
Point style_entry_menu(toolkit::Context& ctx, App& app, const std::string& id, Point at) {
  const std::string labels[] = {i18n::tr("Modify\u2026"), i18n::tr("Update to Match Selection"), i18n::tr("Delete")};
  float width = 0;
  for (const std::string& l : labels) width = std::max(width, ctx.painter().text_width(l, 12.5F, FontFamily::Proportional) + 24);
  std::optional<int> chosen;
  for (int i = 0; i < 3; ++i) {
    if (widgets::menu_entry(ctx, Point{at.x, at.y + 22.0F * static_cast<float>(i)}, width, labels[i], "", true, false)) chosen = i;
  }
  // Acts after all entries are drawn. The popup is closed first, so that a dialog or command
  // starts with the menu already dismissed.
  if (chosen) {
    widgets::close_innermost(ctx);
    if (*chosen == 0) app.dialog = Dialog::modify_style_for(app, id);
    if (*chosen == 1) (void)app.run_command("styles.updateToMatch", base::Json{{"style", id}});
    if (*chosen == 2) (void)app.run_command("styles.delete", base::Json{{"style", id}});
  }
  return Point{width, 66};
}

// Lists the clipboard ring as cards, with Paste All and Clear All above them. Whatever is clicked
// is noted and run at the end, because a command can change the ring while the cards still refer
// to it by index.
void clipboard_pane(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  if (header_closes(app, ctx, column, "Clipboard", "edit.clipboardPane")) return;
  // One preview per item in ring order, so a position in this list is also the index sent with the
  // paste and delete commands. Skipping an item here would shift those indexes.
  std::vector<std::string> previews;
  previews.reserve(app.session.clipboard_ring.size());
  for (const engine::session::ClipboardItem& item : app.session.clipboard_ring) {
    previews.push_back(engine::cmd::edit::clip_item_preview(item.text));
  }
  const bool any = !previews.empty();
  std::optional<std::pair<std::string_view, base::Json>> command;
  // Set by the pasting clicks only: after a paste the keyboard goes back to the page, while
  // deleting and clearing leave it where it is.
  bool focus_page = false;
  const std::string paste_all = i18n::tr("Paste All");
  const widgets::Response all = plain_button(ctx, Point{column.rect.left, column.y}, paste_all, any, "pasteAll");
  const float clear_x = column.rect.left + plain_button_width(painter, paste_all) + 8;
  const widgets::Response clear = plain_button(ctx, Point{clear_x, column.y}, i18n::tr("Clear All"), any, "clearAll");
  if (all.clicked) {
    command.emplace("edit.pasteAllClipboard", base::Json::object());
    focus_page = true;
  }
  if (clear.clicked) command.emplace("edit.clearClipboard", base::Json::object());
  column.y += kButtonHeight + 4;
  weak_label(ctx, column,
             i18n::tr(any ? "Click an item to paste it." : "Nothing collected yet. Items you copy or cut appear here."));
  separator(ctx, column);

  {
    ScrollArea scroll(ctx, column, "clipboard_pane");
    Column& in = scroll.inner;
    const float size = 12.5F;
    const std::string paste_tip = i18n::tr("Paste");
    const std::string picture = i18n::tr("(picture or object)");
    for (std::size_t i = 0; i < previews.size(); ++i) {
      // An item with an empty preview shows this caption instead, so its card still has a line of
      // text to click.
      const std::string& text = previews[i].empty() ? picture : previews[i];
      // Wrapped for every item, visible or not, because the line count decides the card's height.
      // The 16 points are the 8-point margins at both sides.
      const std::vector<std::string> lines = card_lines(painter, text, size, in.width() - 16);
      const float text_height = static_cast<float>(lines.size()) * size * 1.3F;
      // From the top: a margin of 8, the text, a gap of 4, the button and a margin of 8. At 16.25
      // points a line, the text takes 16.25 for one line and 48.75 for the full three.
      const Rect card{in.rect.left, in.y, in.rect.right, in.y + 8 + text_height + 4 + kButtonHeight + 8};
      // A card out of view is neither painted nor tested for clicks, but its height is still added
      // below, so the cards after it keep their places.
      if (scroll.visible(card.top, card.bottom)) {
        painter.rounded_rect(card, 6, palette.field, {1, palette.separator});
        const Rect text_rect{card.left + 8, card.top + 8, card.right - 8, card.top + 8 + text_height};
        // Only the text area pastes. The Delete button lies 4 points below it, so one click cannot
        // hit both.
        const widgets::Response r =
            widgets::interact(ctx, text_rect, toolkit::memory_id("clipboard_card") ^ static_cast<std::uint64_t>(i));
        float y = text_rect.top;
        for (const std::string& line : lines) {
          painter.text(Point{text_rect.left, y}, Align::Min, Align::Min, line, size, FontFamily::Proportional, palette.text);
          y += size * 1.3F;
        }
        widgets::hover_text(ctx, r, {paste_tip});
        widgets::record(ctx, "button", text, text_rect, paste_tip);
        if (r.clicked) {
          command.emplace("edit.pasteClipboardItem", base::Json{{"index", i}});
          focus_page = true;
        }
        const std::string del = i18n::tr("Delete");
        const float del_width = plain_button_width(painter, del);
        // The index in the key, as in "delete0", keeps the equally labelled buttons of the cards
        // apart.
        if (plain_button(ctx, Point{card.right - 8 - del_width, text_rect.bottom + 4}, del, true,
                         "delete" + std::to_string(i)).clicked) {
          command.emplace("edit.deleteClipboardItem", base::Json{{"index", i}});
        }
      }
      in.y = card.bottom + 6;
    }
  }
  if (command) (void)app.run_command(command->first, std::move(command->second));
  // Requested after the command has run, and independently of what it returned.
  if (focus_page) app.canvas.canvas_focus_request = true;
}

// Lists the styles that are neither hidden nor table styles, sorted by name without regard to
// case. The entries are copies, so the list stays usable when the document's styles change.
std::vector<StyleEntry> style_entries(const engine::session::Session& session) {
  std::vector<std::pair<std::string, StyleEntry>> keyed;
  for (const doc::Style& s : session.doc.styles.styles) {
    if (s.hidden || s.kind == doc::StyleKind::Table) continue;
    // The lowered name is computed once per style and kept beside the entry as its sort key,
    // rather than again in each comparison.
    keyed.emplace_back(base::unicode_lowered(s.name), StyleEntry{s.id, s.name, s.kind == doc::StyleKind::Character});
  }
  // Keys compare byte by byte, not by the rules of a language, so an accented first letter sorts
  // after "z". The stable sort keeps names differing only in case in document order: "Body",
  // "apple", "body" become "apple", "Body", "body".
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<StyleEntry> out;
  out.reserve(keyed.size());
  // Moves the entries out of `keyed`, which is not used again.
  for (auto& [key, entry] : keyed) out.push_back(std::move(entry));
  return out;
}

// Shows the style at the selection, the style actions and the list of styles. The buttons and the
// rows only note their command for the end of the function, whereas the right-click menu acts
// while the list is being drawn.
void draw_styles_pane(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  toolkit::Painter& painter = ctx.painter();
  if (header_closes(app, ctx, column, "Styles", "view.stylesPane")) return;
  const engine::session::Reply state = app.session.execute("format.state", base::Json::object());
  // Points into `state`, or is null when the request failed; the lookups below then all give
  // nullopt.
  const base::Json* reply = state ? &*state : nullptr;
  const auto member = [reply](const char* key) -> std::optional<std::string> {
    if (reply == nullptr || !reply->is_object() || !reply->contains(key) || !(*reply)[key].is_string()) return std::nullopt;
    return (*reply)[key].get<std::string>();
  };
  // This is the id that selects the highlighted row, so without a reply the row with the id
  // "Normal" is marked. The caption uses the name instead and leaves it blank when none is
  // reported.
  const std::string current = member("style").value_or("Normal");
  const std::string caption = i18n::fill(i18n::tr("Current style: {style}"), {{"style", member("styleName").value_or("")}});
  painter.text(Point{column.rect.left, column.y}, Align::Min, Align::Min, caption, 12.5F, FontFamily::Proportional,
               palette.text);
  widgets::record(ctx, "text", caption, Rect{column.rect.left, column.y, column.rect.right, column.y + 16});
  column.y += 20;

  std::optional<std::pair<std::string, base::Json>> command;
  bool new_style = false;
  float x = column.rect.left;
  const std::string labels[] = {i18n::tr("New Style\u2026"), i18n::tr("Update to Match"), i18n::tr("Clear")};
  for (int i = 0; i < 3; ++i) {
    if (plain_button(ctx, Point{x, column.y}, labels[i], true, labels[i]).clicked) {
      if (i == 0) new_style = true;
      // Sent without a style, unlike the same command in the row menu, which names the style of
      // its row.
      if (i == 1) command.emplace("styles.updateToMatch", base::Json::object());
      if (i == 2) command.emplace("format.clear", base::Json::object());
    }
    x += plain_button_width(painter, labels[i]) + 4;
  }
  column.y += kButtonHeight + 4;
  if (plain_button(ctx, Point{column.rect.left, column.y}, i18n::tr("Manage Styles\u2026"), true, "manage").clicked) {
    command.emplace("styles.manage", base::Json::object());
  }
  column.y += kButtonHeight + 4;
  const std::string inspector = i18n::tr("Style Inspector");
  const Rect inspector_rect{column.rect.left, column.y, column.rect.left + plain_button_width(painter, inspector), column.y + kButtonHeight};
  if (selectable(ctx, inspector_rect, inspector, app.session.view.styleInspector, 12.5F, FontFamily::Proportional,
                 "inspector").clicked) {
    command.emplace("styles.inspector", base::Json::object());
  }
  column.y += kButtonHeight;
  separator(ctx, column);

  {
    ScrollArea scroll(ctx, column, "styles_pane");
    Column& in = scroll.inner;
    const float row = 22;
    // The loop runs over its own copy of the list, so deleting a style from a row's menu does not
    // disturb the rows still to be drawn.
    for (const StyleEntry& e : style_entries(app.session)) {
      if (scroll.visible(in.y, in.y + row)) {
        // The 18 points left free at the right hold the kind glyph, which is aligned to the pane's
        // edge and lies outside the clickable area.
        const Rect rect{in.rect.left, in.y, in.rect.right - 18, in.y + row};
        const widgets::Response r = selectable(ctx, rect, e.name, e.id == current, 12.5F, FontFamily::Proportional, e.id);
        painter.text(Point{in.rect.right, in.y + row / 2}, Align::Max, Align::Center, e.is_character ? "a" : "\u00B6",
                     12.5F, FontFamily::Proportional, palette.text_secondary);
        if (r.clicked) {
          command.emplace("para.style", base::Json{{"style", e.id}});
          app.canvas.canvas_focus_request = true;
        }
        // Built from the style id and not the row number, so an open menu stays with its style
        // when the list changes order.
        const std::uint64_t menu = toolkit::memory_id("style_entry_menu") ^ toolkit::memory_id(e.id);
        if (r.secondary_clicked) widgets::toggle_popup(ctx, menu);
        // The id is captured by value, so the callback does not depend on the entry `e`. Rows out
        // of view do not reach this call.
        widgets::show_popup(ctx, menu, rect, e.name, [&app, id = e.id](toolkit::Context& c, Point at) {
          return style_entry_menu(c, app, id, at);
        });
      }
      in.y += row;
    }
  }
  // Opening the dialog is not a command, so it has its own flag; like the command, it waits until
  // the whole pane is drawn.
  if (new_style) app.dialog = Dialog::open("newStyle", app);
  if (command) (void)app.run_command(command->first, std::move(command->second));
}

}  // namespace ui::panes
