/*
 * Lays out, paints and answers the page's context menu anew in each frame while it is open. The
 * popup step reads the frame's input against the rects stored in the canvas state by the frame
 * before, then hands a menu area to the equation menu or the text menu. Adding a row both draws it
 * and tells whether it was picked, so a command runs in the middle of the layout, and a close flag
 * ends the menu once the rows are done. Panels lie beneath rows whose size is not yet known, so a
 * menu is first laid out unseen and painted from the next frame on.
 */
#include "ui/page_view/context_menu.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "commands/objects/objects.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/copy_out.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::canvas {

namespace {

using base::Json;

// Heights add up down the menu: three buttons and one separator take 3 * 22 + 7 = 73 points.
constexpr float kRowHeight = 22;
constexpr float kSeparatorHeight = 7;
constexpr float kTextSize = 12.5F;
constexpr float kPadding = 8;
// The panel drawn under a menu's rows reaches this far beyond them.
constexpr float kPanelMargin = 4;

// The panel under a menu whose rows start at `at` and took `size`.
void paint_panel(toolkit::Context& ctx, Point at, Point size) {
  // Has to run before the rows are painted, or it would cover them. Rows at (100, 50) taking 220
  // by 73 get a panel from (96, 46) to (324, 127).
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  ctx.painter().rounded_rect(Rect{at.x - kPanelMargin, at.y - kPanelMargin, at.x + size.x + kPanelMargin,
                                  at.y + size.y + kPanelMargin},
                             6, palette.window, toolkit::Stroke{1, palette.border});
}

// The right and bottom edges are left out, so a point on the border shared by two stacked rects
// belongs to the lower one alone.
bool inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The byte length of `text` without its trailing white space (Unicode White_Space).
std::size_t trimmed_length(std::string_view text) {
  // Steps back one whole character at a time, so the result is a character boundary. "word"
  // followed by a no-break space and a space is 4 + 2 + 1 = 7 bytes and gives 4; empty or
  // all-blank text gives 0.
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t start = base::utf8::prev_boundary(text, end);
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(text, start);
    // Bytes that do not decode count as text and stay in the length.
    if (!d) break;
    const char32_t cp = d->scalar;
    const bool space = (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
                       (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
                       cp == 0x205F || cp == 0x3000;
    if (!space) break;
    end = start;
  }
  return end;
}

// The size is compared first, in 64 bits, so the cast below it cannot cut the offset short.
bool on_boundary(std::string_view text, std::uint64_t off) {
  return off <= text.size() && base::utf8::is_char_boundary(text, static_cast<std::size_t>(off));
}

// The menu rows of the equation menu.
void equation_menu(App& app, MenuArea& menu) {
  // A pick does not break off the layout: the rows after it are still added, and the menu is told
  // to close at the end.
  bool picked = false;
  const auto pick = [&](std::string_view id, Json params) {
    (void)app.run_command(id, std::move(params));
    app.canvas.canvas_focus_request = true;
    picked = true;
  };
  // A failed or oddly shaped reply leaves these rows out, and the fixed rows further down still
  // appear. Entries lacking a usable action, label or level are skipped one by one.
  if (engine::session::Reply r = app.session.execute("equation.structureActions", Json::object());
      r && r->is_object() && r->contains("actions") && (*r)["actions"].is_array()) {
    std::optional<std::int64_t> last_level;
    for (const Json& a : (*r)["actions"]) {
      if (!a.is_object() || !a.contains("action") || !a.contains("label") || !a.contains("level")) continue;
      const Json& action = a["action"];
      const Json& label = a["label"];
      const Json& level = a["level"];
      if (!action.is_string() || !label.is_string() || !(level.is_number_unsigned() || level.is_number_integer())) continue;
      const std::int64_t lv = level.get<std::int64_t>();
      if (lv < 0) continue;
      // Each entry is compared with the one before it only, so entries of one level must come
      // together to form one group. Levels 2, 2, 1 give a separator before the third row, and one
      // more follows the list.
      if (last_level && *last_level != lv) menu.separator();
      last_level = lv;
      if (menu.row(MenuRow::Kind::Button, i18n::tr(label.get<std::string>()))) {
        pick("equation.structure", Json{{"action", action}, {"level", lv}});
      }
    }
    if (last_level) menu.separator();
  }
  // These values stand when the equation's state cannot be read. Otherwise the row offers the
  // opposite of the present state: a displayed equation gives "Change to Inline" with the value
  // false.
  bool display_value = true;
  std::string display_label = i18n::key("Change to Display");
  if (engine::session::Reply r = app.session.execute("equation.get", Json::object());
      r && r->is_object() && r->contains("display") && (*r)["display"].is_boolean()) {
    const bool display = (*r)["display"].get<bool>();
    display_label = display ? i18n::key("Change to Inline") : i18n::key("Change to Display");
    display_value = !display;
  }
  struct Fixed {
    std::string label;
    std::string_view id;
    Json params;
  };
  const Fixed fixed[] = {
      {display_label, "equation.display", Json{{"value", display_value}}},
      {i18n::key("Professional"), "equation.convert", Json{{"to", "professional"}}},
      {i18n::key("Linear"), "equation.convert", Json{{"to", "linear"}}},
      {i18n::key("Equation Number"), "equation.number", Json::object()},
      {i18n::key("Close Equation"), "equation.exit", Json::object()},
  };
  // The labels are still untranslated keys here; the translation happens as each row is added.
  for (const Fixed& f : fixed) {
    if (menu.row(MenuRow::Kind::Button, i18n::tr(f.label))) pick(f.id, f.params);
  }
  if (picked) menu.close = true;
}

void text_menu(App& app, MenuArea& menu) {
  // The proofing rows appear only when a reply is held; without one the menu starts at Cut.
  const std::optional<Json>& reply = app.canvas.suggestions_reply;
  if (reply) {
    const Json* message = reply->is_object() && reply->contains("message") ? &(*reply)["message"] : nullptr;
    // A reply without a message still gets this row, with empty text, so the rows below keep their
    // places.
    menu.row(MenuRow::Kind::WeakLabel, message != nullptr && message->is_string() ? message->get<std::string>() : "");
    std::vector<std::string> suggestions;
    if (reply->is_object() && reply->contains("suggestions") && (*reply)["suggestions"].is_array()) {
      for (const Json& s : (*reply)["suggestions"]) {
        if (s.is_string()) suggestions.push_back(s.get<std::string>());
      }
    }
    // Entries that are not strings were dropped above, so a list holding nothing but those also
    // ends up here.
    if (suggestions.empty()) menu.row(MenuRow::Kind::ItalicLabel, i18n::tr("(no suggestions)"));
    for (const std::string& s : suggestions) {
      if (menu.row(MenuRow::Kind::StrongButton, s)) {
        (void)app.run_command("review.applySuggestion", Json{{"text", s}});
        menu.close = true;
      }
    }
    // Other kinds of reply get their suggestions but not these two rows.
    const bool spelling = reply->is_object() && reply->contains("kind") && (*reply)["kind"] == Json("spelling");
    if (spelling) {
      context_menu_command(menu, app, "Ignore All", "review.ignoreAll", Json::object());
      context_menu_command(menu, app, "Add to Dictionary", "review.addToDictionary", Json::object());
    }
    menu.separator();
  }
  // Cut and Copy put the reply's text on the system clipboard, as the keyboard's do.
  const auto clipboard_entry = [&](std::string_view label, std::string_view id, bool check_enabled) {
    // Copy passes false and is offered without asking whether the command is enabled; Cut is
    // greyed out when it is not.
    const bool enabled = !check_enabled || app.is_command_enabled(id);
    if (!menu.row(MenuRow::Kind::Button, i18n::tr(label), app.shortcut_text(id), enabled)) return;
    copy_out::copy_or_cut(app, menu.ctx, id);
    menu.close = true;
  };
  clipboard_entry("Cut", "edit.cut", true);
  clipboard_entry("Copy", "edit.copy", false);
  context_menu_command(menu, app, "Paste", "edit.paste", Json::object());
  menu.separator();
  const std::optional<Json>& synonyms = app.canvas.synonyms_reply;
  if (synonyms && synonyms->is_array() && !synonyms->empty()) {
    // An area comes back only while the submenu is open. It must be adopted after it is filled:
    // otherwise a pick in it would not close the menu, and a press on it would count as outside.
    if (std::optional<MenuArea> sub = menu.submenu_row(i18n::tr("Synonyms"))) {
      synonyms_menu(*sub, app, *synonyms);
      menu.adopt(*sub);
    }
  }
  context_menu_command(menu, app, "Font…", "ui.dialog", Json{{"name", "font"}});
  context_menu_command(menu, app, "Paragraph…", "ui.dialog", Json{{"name", "paragraph"}});
  context_menu_command(menu, app, "Link…", "ui.dialog", Json{{"name", "link"}});
  context_menu_command(menu, app, "New Comment", "review.newComment", Json::object());
  const std::optional<commands::objects::SelectedObject> object = commands::objects::first_selected_object(app.session);
  // Only the first selected object decides, and only an image brings these rows.
  if (object && std::holds_alternative<doc::obj::Image>(object->object.value)) {
    menu.separator();
    context_menu_command(menu, app, "Change Picture…", "ui.changePicture", Json::object());
    context_menu_command(menu, app, "Reset Picture", "picture.reset", Json::object());
    context_menu_command(menu, app, "Size and Crop…", "ui.tab", Json{{"tab", "Picture Format"}});
  }
  if (doc::in_table(app.session.selection.focus.path)) {
    menu.separator();
    // The translated label is also the name by which an open submenu is remembered, so labels of
    // submenus in one menu must differ.
    for (const auto& [label, body] : {std::pair{"Insert", &table_insert_menu}, std::pair{"Delete", &table_delete_menu}}) {
      if (std::optional<MenuArea> sub = menu.submenu_row(i18n::tr(label))) {
        body(*sub, app);
        menu.adopt(*sub);
      }
    }
    context_menu_command(menu, app, "Merge Cells", "table.merge", Json::object());
  }
}

}  // namespace

// The submenu's rows are kept apart from the menu's own, so they neither widen this menu nor join
// the rows the arrow keys step through. The close flag is combined, so a pick already made here is
// not lost.
void MenuArea::adopt(MenuArea& sub) {
  popups.insert(popups.end(), sub.popups.begin(), sub.popups.end());
  submenu_rows.insert(submenu_rows.end(), sub.rows.begin(), sub.rows.end());
  close = close || sub.close;
}

// Counts the rows added so far, so the full width is known only after the last row; with no rows
// it is the minimum width.
float MenuArea::width() const {
  float w = min_width;
  for (const MenuRow& r : rows) w = std::max(w, r.rect.width());
  return w;
}

bool MenuArea::row(MenuRow::Kind kind, std::string label, std::string shortcut, bool enabled) {
  toolkit::Painter& painter = ctx.painter();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const bool separator = kind == MenuRow::Kind::Separator;
  const float height = separator ? kSeparatorHeight : kRowHeight;
  const auto family = kind == MenuRow::Kind::StrongButton ? toolkit::FontFamily::Semibold : toolkit::FontFamily::Proportional;
  // A label 60 wide with a shortcut 40 wide needs 16 + 60 + 24 + 40 = 140 points; under a minimum
  // width of 220 the row becomes 220 wide.
  float natural = 2 * kPadding + painter.text_width(label, kTextSize, family);
  if (!shortcut.empty()) natural += 24 + painter.text_width(shortcut, kTextSize, toolkit::FontFamily::Proportional);
  if (kind == MenuRow::Kind::Submenu) natural += 20;
  const float w = std::max(min_width, natural);
  const Rect rect{origin.x, next_y, origin.x + w, next_y + height};
  // Moves on before the measuring exit below, so the unseen layout takes the same height as the
  // painted one.
  next_y += height;

  const bool clickable = kind == MenuRow::Kind::Button || kind == MenuRow::Kind::StrongButton ||
                         kind == MenuRow::Kind::Submenu;
  const previews::RowResponse response = previews::sense(ctx, rect);
  // The keyboard row is known by its place in the last frame, not by an index. Half a point allows
  // for rounding and cannot match two rows, which are at least 7 points apart.
  const bool keyed = key_cursor && std::abs(key_cursor->left - rect.left) < 0.5F &&
                     std::abs(key_cursor->top - rect.top) < 0.5F;
  const bool hovered = clickable && enabled && (response.hovered || keyed);
  // An unseen row reports no pick, even under a click, because the user cannot have aimed at it.
  if (measuring) {
    widgets::record(ctx, separator ? "separator" : clickable ? "menuItem" : "text", label, rect, "", enabled);
    rows.push_back(MenuRow{kind, std::move(label), std::move(shortcut), enabled, rect});
    return false;
  }
  if (separator) {
    // A line one point thick inside the separator's 7 points, stretched to the widest row so far
    // because a separator has no text to widen it.
    painter.fill_rect(Rect{rect.left + 4, rect.top + 3, rect.left + std::max(w, width()) - 4, rect.top + 4},
                      palette.separator);
  } else {
    if (hovered) painter.rounded_rect(rect, 3, palette.hover, toolkit::Stroke{});
    toolkit::Color colour = palette.text;
    if (kind == MenuRow::Kind::WeakLabel || kind == MenuRow::Kind::ItalicLabel) colour = palette.text_secondary;
    // Comes last so that a disabled row is grey whatever its kind.
    if (!enabled) colour = palette.text_disabled;
    painter.text(Point{rect.left + kPadding, (rect.top + rect.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center,
                 label, kTextSize, family, colour);
    if (!shortcut.empty()) {
      painter.text(Point{rect.right - kPadding, (rect.top + rect.bottom) / 2}, toolkit::Align::Max,
                   toolkit::Align::Center, shortcut, kTextSize, toolkit::FontFamily::Proportional, palette.text_secondary);
    }
    if (kind == MenuRow::Kind::Submenu) {
      painter.text(Point{rect.right - kPadding, (rect.top + rect.bottom) / 2}, toolkit::Align::Max,
                   toolkit::Align::Center, "›", kTextSize, family, colour);
    }
  }
  // Must come before the row is stored, since storing moves the label away.
  widgets::record(ctx, separator ? "separator" : clickable ? "menuItem" : "text", label, rect, "", enabled);
  rows.push_back(MenuRow{kind, std::move(label), std::move(shortcut), enabled, rect});
  return clickable && enabled && (response.clicked || (keyed && key_choose));
}

std::optional<MenuArea> MenuArea::submenu_row(const std::string& label) {
  const bool clicked = row(MenuRow::Kind::Submenu, label);
  // The reference holds only until another row is added to this menu; nothing below adds one.
  const MenuRow& shown = rows.back();
  const bool hovered = previews::sense(ctx, shown.rect).hovered;
  // The name stays set when the pointer leaves the row, which lets it travel into the submenu
  // without closing it. Hovering another submenu row replaces the name. An area without a name
  // slot opens no submenus, which keeps nesting to one level.
  if (submenu != nullptr && (clicked || hovered)) *submenu = label;
  if (submenu == nullptr || *submenu != label) return std::nullopt;
  // Right of the menu, or left of it when the window ends there; its panel's margin counted.
  const Rect beside{origin.x - kPanelMargin, shown.rect.top, origin.x + std::max(width(), 220.0F), shown.rect.bottom};
  Point at{beside.right, beside.top};
  if (bounds && submenu_size) {
    // Placement works on the panel, margin included, and the rows then start inside it. A submenu
    // of 180 by 88 is placed as 188 by 96; if that lands at (324, 50), the rows start at (328,
    // 54).
    const Point size{submenu_size->x + 2 * kPanelMargin, submenu_size->y + 2 * kPanelMargin};
    const Point placed = widgets::place_popup(beside, size, true, *bounds);
    at = Point{placed.x + kPanelMargin, placed.y + kPanelMargin};
  }
  MenuArea sub(ctx, at, 0, nullptr);
  // A submenu that has just opened has no size yet, so it is laid out unseen even when the menu
  // around it is already painted.
  sub.measuring = measuring || (bounds && !submenu_size);
  if (!sub.measuring) paint_panel(ctx, at, *submenu_size);
  return sub;
}

void context_menu_command(MenuArea& menu, App& app, std::string_view label, std::string_view command_id, Json params) {
  // The shortcut text, the enabled state and the command that runs all come from the one id. The
  // label is passed untranslated.
  const std::string shortcut = app.shortcut_text(command_id);
  const bool enabled = app.is_command_enabled(command_id);
  if (menu.row(MenuRow::Kind::Button, i18n::tr(label), shortcut, enabled)) {
    (void)app.run_command(command_id, std::move(params));
    menu.close = true;
  }
}

void synonyms_menu(MenuArea& menu, App& app, const Json& words) {
  if (!words.is_array()) return;
  for (const Json& w : words) {
    if (!w.is_string()) continue;
    const std::string word = w.get<std::string>();
    if (!menu.row(MenuRow::Kind::Button, word)) continue;
    (void)app.run_command("select.word", Json::object());
    // The selected word may carry trailing blanks. With "quick " selected, n becomes 5, so the
    // synonym replaces the word and the space after it stays.
    const auto [start, end] = app.session.selection.ordered();
    std::uint64_t n = 0;
    if (const doc::Paragraph* para = app.session.doc.para_at(start.story, start.path)) {
      const std::string_view text = para->text;
      // The range must be in order, inside the paragraph and on character boundaries before it is
      // cut out. If not, n stays 0 and the word is inserted at the start without replacing
      // anything.
      if (start.off <= end.off && end.off <= text.size() && on_boundary(text, start.off) && on_boundary(text, end.off)) {
        n = trimmed_length(text.substr(start.off, end.off - start.off));
      }
    }
    app.session.selection.anchor = start;
    app.session.selection.focus = doc::Pos{end.story, end.path, start.off + n};
    (void)app.run_command("text.insert", Json{{"text", word}, {"raw", true}});
    menu.close = true;
  }
  // Must follow the last row, when width and height are final. Adopted by the parent menu, this
  // rect serves for the press test and as the submenu's size in the next frame; without it the
  // submenu would stay unseen.
  menu.popups.push_back(Rect{menu.origin.x, menu.origin.y, menu.origin.x + menu.width(), menu.next_y});
}

void table_insert_menu(MenuArea& menu, App& app) {
  context_menu_command(menu, app, "Insert Rows Above", "table.insertRowAbove", Json::object());
  context_menu_command(menu, app, "Insert Rows Below", "table.insertRowBelow", Json::object());
  context_menu_command(menu, app, "Insert Columns to the Left", "table.insertColumnLeft", Json::object());
  context_menu_command(menu, app, "Insert Columns to the Right", "table.insertColumnRight", Json::object());
  // Four rows of 22 points make this rect 88 high.
  menu.popups.push_back(Rect{menu.origin.x, menu.origin.y, menu.origin.x + menu.width(), menu.next_y});
}

void table_delete_menu(MenuArea& menu, App& app) {
  context_menu_command(menu, app, "Delete Rows", "table.deleteRow", Json::object());
  context_menu_command(menu, app, "Delete Columns", "table.deleteColumn", Json::object());
  context_menu_command(menu, app, "Delete Table", "table.deleteTable", Json::object());
  menu.popups.push_back(Rect{menu.origin.x, menu.origin.y, menu.origin.x + menu.width(), menu.next_y});
}

void context_menu(App& app, MenuArea& menu) {
  // The larger of the two widths is kept, so a wider minimum already set on the area is respected.
  if (app.session.equation_edit) {
    menu.min_width = std::max(menu.min_width, 260.0F);
    equation_menu(app, menu);
  } else {
    menu.min_width = std::max(menu.min_width, 220.0F);
    text_menu(app, menu);
  }
  // Submenus have added their rects by now, so the menu's own is put in front. The popup step
  // relies on that order: the first rect is the menu, the second a submenu.
  menu.popups.insert(menu.popups.begin(), Rect{menu.origin.x, menu.origin.y, menu.origin.x + menu.width(), menu.next_y});
}

namespace {

// Forgets the open context menu, its panels, submenu and keyboard row; false, for "closed".
bool close_context_menu(CanvasState& canvas) {
  // Emptying the rects also makes the next opening start with an unseen layout instead of using
  // this menu's size.
  canvas.context_menu_at.reset();
  canvas.context_menu_rects.clear();
  canvas.context_submenu.clear();
  canvas.context_submenu_drawn.clear();
  canvas.context_menu_rows.clear();
  canvas.context_menu_key.reset();
  return false;
}

}  // namespace

bool context_menu_popup(App& app, toolkit::Context& ctx) {
  CanvasState& canvas = app.canvas;
  if (!canvas.context_menu_at) return false;
  // The press that opened the menu can still be among this frame's events, and there are no rects
  // yet to test it against.
  const bool opened_now = canvas.context_menu_frame == ctx.frame_number();
  // A press outside the menu and its submenus, or Escape, closes it (never in its first frame).
  if (!opened_now) {
    bool outside = ui_input::escape_pressed(ctx);
    for (const toolkit::Event& e : ctx.input().events) {
      const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
      if (b != nullptr && b->pressed && !on_context_menu(app, b->pos)) outside = true;
    }
    if (outside) return close_context_menu(canvas);
  }
  // Down and Up step through the rows that can be chosen, Enter or Space chooses one.
  const std::size_t count = canvas.context_menu_rows.size();
  bool choose = false;
  for (const toolkit::Event& e : ctx.input().events) {
    // Events are taken in order, so moving the pointer after an arrow key drops the keyboard row
    // and hands the highlight back to the pointer.
    if (std::holds_alternative<toolkit::event::PointerMoved>(e)) canvas.context_menu_key.reset();
    const auto* key = std::get_if<toolkit::event::Key>(&e);
    // A count of zero, as in the first frame, must stop here, because the steps below divide by
    // it.
    if (key == nullptr || !key->pressed || count == 0) continue;
    std::optional<std::size_t>& at_row = canvas.context_menu_key;
    // The steps wrap around: with 5 rows, Down from row 4 goes to 0 and Up from row 0 goes to (0 +
    // 5 - 1) % 5 = 4. With no row yet, Down starts at the first and Up at the last.
    if (key->name == "ArrowDown") at_row = at_row ? (*at_row + 1) % count : 0;
    else if (key->name == "ArrowUp") at_row = at_row ? (*at_row + count - 1) % count : count - 1;
    else if ((key->name == "Enter" || key->name == "Space") && at_row) choose = true;
  }
  // The menu opens below and right of the pointer, or above and left of it where the window
  // ends, by the size it took in the last frame. The panels go under the rows at that size too:
  // measuring first would run a pick twice. In its first frame the menu is laid out unseen.
  const Rect bounds = ctx.screen_rect();
  const bool measured = !canvas.context_menu_rects.empty();
  Point at = *canvas.context_menu_at;
  if (measured) {
    const Rect& last = canvas.context_menu_rects.front();
    const Point size{last.width() + 2 * kPanelMargin, last.height() + 2 * kPanelMargin};
    const Point placed = widgets::place_popup(Rect{at.x, at.y, at.x, at.y}, size, false, bounds);
    at = Point{placed.x + kPanelMargin, placed.y + kPanelMargin};
    paint_panel(ctx, at, Point{last.width(), last.height()});
  } else {
    // Without this the menu would stay unseen until some other input brought a new frame.
    ctx.request_repaint();
  }
  const widgets::Scope scope("contextMenu", "");
  MenuArea menu(ctx, at, 0, &canvas.context_submenu);
  menu.measuring = !measured;
  menu.bounds = bounds;
  // The second rect counts as the open submenu's size only if the names match; otherwise the size
  // stays unset and a submenu is measured first.
  if (canvas.context_menu_rects.size() > 1 && canvas.context_submenu == canvas.context_submenu_drawn) {
    const Rect& sub = canvas.context_menu_rects[1];
    menu.submenu_size = Point{sub.width(), sub.height()};
  }
  // The stored rows can be fewer than when the index was set, so it is checked again. The choice
  // is passed on only together with a row.
  if (canvas.context_menu_key && *canvas.context_menu_key < count) {
    menu.key_cursor = canvas.context_menu_rows[*canvas.context_menu_key];
    menu.key_choose = choose;
  }
  context_menu(app, menu);
  canvas.context_menu_rects = menu.popups;
  // The name is kept only when a submenu really added its rect, so it tells whose size the stored
  // rects hold.
  canvas.context_submenu_drawn = menu.popups.size() > 1 ? canvas.context_submenu : std::string();
  canvas.context_menu_rows.clear();
  for (const MenuRow& row : menu.rows) {
    // Labels, separators and disabled rows are left out, so the arrow keys pass over them.
    const bool clickable = row.kind == MenuRow::Kind::Button || row.kind == MenuRow::Kind::StrongButton ||
                           row.kind == MenuRow::Kind::Submenu;
    if (clickable && row.enabled) canvas.context_menu_rows.push_back(row.rect);
  }
  // Comes after the state is stored, because closing clears that same state.
  if (menu.close) return close_context_menu(canvas);
  return true;
}

bool on_context_menu(const App& app, Point p) {
  // The 4 points on each side match the panel's margin, so a press on the panel's rim does not
  // close the menu. With no rects stored, no point is on the menu.
  return std::any_of(app.canvas.context_menu_rects.begin(), app.canvas.context_menu_rects.end(), [&](const Rect& r) {
    return inside(Rect{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}, p);
  });
}

}  // namespace ui::canvas
