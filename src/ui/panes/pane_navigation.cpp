// The Navigation pane: the search field, and the heading outline, page list and find results
// behind its three tabs.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "doc/paths.h"
#include "engine/json/pos.h"
#include "engine/session.h"
#include "layout/result.h"
#include "ui/i18n/i18n.h"
#include "ui/panes/panes.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::panes {
namespace {

using theme::InterfacePalette;

// Draws the Navigation pane each frame and turns clicks in it into session commands.
// navigation_pane runs the header, the search field, the tab row and then the body of the chosen
// tab, each moving the column's y down for the next. A changed query refills or clears
// app.session.find.results, which the results tab reads later in the same frame. Tab bodies don't
// act on a click themselves: they fill an optional Command, run once the scroll area is gone. The
// field's text, focus and caret, and the built outline, live in the context's memory between
// frames.
constexpr std::size_t kMaxResultRows = 500;

// A command a tab chose in this frame, run after the pane is drawn.
using Command = std::pair<std::string, base::Json>;
constexpr std::string_view kQueryKey = "nav_query";
constexpr std::string_view kFieldFocusKey = "nav_query_focus";
constexpr std::string_view kFieldEditKey = "nav_query_edit";

// UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 for them
// alone. In "é" (C3 A9) offset 1 is refused, while 0 and 2 are boundaries. Offsets at or past the
// end count as boundaries, which also keeps text[at] in range.
bool char_boundary(std::string_view text, std::uint64_t at) {
  return at == 0 || at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Moves an offset left until it no longer splits a character. An offset past the end comes back
// unchanged, so the caller must bound it.
std::uint64_t back_to_boundary(std::string_view text, std::uint64_t at) {
  while (at > 0 && at < text.size() && !char_boundary(text, at)) --at;
  return at;
}

// The search field; returns the new text when the user changed it in this frame. Ctrl+F gives it
// the keyboard with its text selected, with what was typed after the Ctrl+F; Escape and Enter
// hand the keyboard back to the page.
std::optional<std::string> search_field(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  const std::uint64_t text_id = toolkit::memory_id(kQueryKey);
  const std::uint64_t focus_id = toolkit::memory_id(kFieldFocusKey);
  const std::uint64_t edit_id = toolkit::memory_id(kFieldEditKey);
  constexpr float kPadding = 6;
  constexpr float kTextSize = 12.5F;
  // The stored text as it was before this frame's input. Later edits are compared with it or
  // reported through `changed`, and written back near the end.
  const std::string text = ui_memory::get_string(ctx, text_id).value_or("");
  const Rect box{column.rect.left, column.y, column.rect.right, column.y + 24};
  (void)widgets::interact(ctx, box, focus_id);
  bool focused = ctx.memory().get<bool>(focus_id).value_or(false);
  // The caret and selection are carried between frames while the field is focused. Without focus
  // the editor is rebuilt from the stored text, so no old selection comes back.
  widgets::LineEdit edit =
      focused ? ctx.memory().get<widgets::LineEdit>(edit_id).value_or(widgets::LineEdit(text)) : widgets::LineEdit(text);
  // Handled before the focus request below, so that a request in the same frame still wins.
  if (widgets::fields_released(ctx)) focused = false;
  std::optional<std::string> changed;
  // The exchange uses the request up; otherwise the field would take the keyboard again in each
  // later frame.
  if (std::exchange(app.search_focus_request, false)) {
    focused = true;
    edit = widgets::LineEdit(text);
    edit.select_all();
    // All the text is selected at this point, so what was typed ahead replaces the old query
    // instead of being added to it. Emptying typed_ahead keeps it from being inserted twice.
    if (!app.typed_ahead.empty()) edit.replace_selection(std::exchange(app.typed_ahead, {}), true);
    if (edit.text != text) changed = edit.text;
  }
  // A press that gives the box the keyboard selects its text; the presses and drags after it
  // place the caret and select.
  bool taken = false;
  for (const toolkit::Event& e : ctx.input().events) {
    const auto* b = std::get_if<toolkit::event::PointerButton>(&e);
    if (b == nullptr || !b->pressed || b->button != toolkit::event::Button::Primary) continue;
    // A press anywhere outside the box drops the focus, whatever it lands on.
    if (!widgets::contains(box, b->pos)) {
      focused = false;
    } else if (!focused) {
      focused = taken = true;
      edit.select_all();
    }
  }
  // Skipped in the frame that takes the focus, since the same press would put a caret where the
  // whole text has just been selected.
  if (focused && !taken) widgets::point_line(ctx, edit, box, kPadding, kTextSize);
  if (focused && !ctx.widget_has_keyboard()) {
    const widgets::LineKeys keys = widgets::edit_line(ctx, edit);
    if (keys.changed) changed = edit.text;
    // Both keys just end the editing: the query and its results stay. The focus is cleared before
    // the state is saved below, so the field is drawn unfocused in this frame already.
    if (keys.enter || keys.escape) {
      focused = false;
      widgets::give_keyboard_back(ctx);
    }
  }
  ctx.memory().set(focus_id, focused);
  if (focused) {
    ctx.memory().set(edit_id, edit);
    widgets::note_field_keyboard(ctx);
    ctx.set_text_input_rect(box);
  } else {
    // Dropping the editor here makes the next focus start from the stored text.
    ctx.memory().remove<widgets::LineEdit>(edit_id);
  }
  if (changed) ui_memory::set_string(ctx, text_id, *changed);
  ctx.painter().rounded_rect(box, 4, palette.field, {focused ? 1.5F : 1.0F, focused ? palette.accent : palette.border});
  const std::string hint = i18n::tr("Search document");
  // The hint shows whenever the text is empty, focused or not, and is clipped because a
  // translation may be wider than the box.
  if (edit.text.empty()) {
    ctx.painter().push_clip(box);
    ctx.painter().text(Point{box.left + kPadding, (box.top + box.bottom) / 2}, Align::Min, Align::Center, hint,
                       kTextSize, FontFamily::Proportional, palette.text_secondary);
    ctx.painter().pop_clip();
  }
  widgets::paint_line(ctx.painter(), edit, box, kPadding, kTextSize,
                      widgets::LineLook{palette.text, palette.accent_soft, palette.text}, focused);
  widgets::record(ctx, "field", hint, box, "", true, focused, edit.text);
  column.y = box.bottom;
  return changed;
}

// One piece of a result line: its words with their font and colours.
struct Piece {
  // A view into the caller's ResultPieces, valid no longer than those strings are.
  std::string_view text;
  bool match = false;
};

// Lays a result's three pieces out as wrapped words from `column.y`; returns the bottom.
float result_text(toolkit::Context& ctx, const InterfacePalette& palette, const Column& column, float top,
                  const ResultPieces& pieces, bool paint) {
  toolkit::Painter& painter = ctx.painter();
  // A line is 16.2 high. A result takes at least one line, even when its three pieces are empty.
  const float size = 12, line = size * 1.35F;
  // x runs on from piece to piece, so the match continues on the line where the lead ended.
  float x = column.rect.left, y = top;
  const Piece parts[] = {{pieces.lead, false}, {pieces.match, true}, {pieces.tail, false}};
  for (const Piece& p : parts) {
    const FontFamily family = p.match ? FontFamily::Semibold : FontFamily::Proportional;
    std::size_t i = 0;
    while (i < p.text.size()) {
      std::size_t j = p.text.find(' ', i);
      j = j == std::string_view::npos ? p.text.size() : j + 1;  // a word keeps its space
      const std::string_view word = p.text.substr(i, j - i);
      const float w = painter.text_width(word, size, family);
      // The test on x lets a word wider than the column stay at the start of its line. Without it
      // such a word as the first one would leave a blank line above itself.
      if (x > column.rect.left && x + w > column.rect.right) {
        x = column.rect.left;
        y += line;
      }
      // Measuring and painting share this one loop, so the height measured first is the height
      // painted after.
      if (paint) {
        if (p.match) painter.fill_rect(Rect{x, y, x + w, y + line}, Color{0xFF, 0xF1, 0x76, 0xFF});
        painter.text(Point{x, y + line / 2}, Align::Min, Align::Center, word, size, family,
                     p.match ? Color{0, 0, 0, 255} : palette.text);
      }
      x += w;
      i = j;
    }
  }
  return y + line;
}

void headings_tab(App& app, toolkit::Context& ctx, ScrollArea& scroll, std::optional<Command>& command) {
  Column& in = scroll.inner;
  // The outline follows every edit: it is built again when the document's revision moves.
  struct Outline {
    // Both numbers are compared, as a newly opened document may stand at the same revision as the
    // one before it.
    std::uint64_t generation = 0, revision = 0;
    // Shared, so that reading the outline from memory in each frame copies a pointer and not the
    // list of headings.
    std::shared_ptr<const std::vector<HeadingEntry>> entries;
  };
  const std::uint64_t outline_id = toolkit::memory_id("nav_outline");
  std::optional<Outline> outline = ctx.memory().get<Outline>(outline_id);
  if (!outline || outline->generation != app.session.doc_generation || outline->revision != app.session.revision) {
    outline = Outline{app.session.doc_generation, app.session.revision,
                      std::make_shared<const std::vector<HeadingEntry>>(heading_entries(app.session))};
    ctx.memory().set(outline_id, *outline);
  }
  const std::vector<HeadingEntry>& entries = *outline->entries;
  if (entries.empty()) {
    weak_label(ctx, in,
               i18n::tr("Create an interactive outline of your document.\n\nIt's a great way to keep track of where you "
                        "are or quickly move your content around.\n\nTo get started, go to the Home tab and apply "
                        "Heading styles to the headings in your document."));
    return;
  }
  // Empty when the focus is before the first heading; the comparison with i then selects no row.
  const std::optional<std::size_t> current = current_heading(entries, app.session.selection.focus.path);
  const float row = 22;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const HeadingEntry& e = entries[i];
    if (scroll.visible(in.y, in.y + row)) {
      // Level 0 starts at the column's edge, and level 2 is indented by 28.
      const float indent = 14.0F * e.level;
      const Rect rect{in.rect.left + indent, in.y, in.rect.right, in.y + row};
      const FontFamily family = e.level == 0 ? FontFamily::Semibold : FontFamily::Proportional;
      if (selectable(ctx, rect, e.text, current == i, 12.5F, family, "heading" + std::to_string(i)).clicked) {
        // Recorded here and run by navigation_pane after the tab is drawn, so the document doesn't
        // change while its entries are being walked.
        command = Command{"caret.set", base::Json{{"pos", {{"story", "body"}, {"path", e.path}, {"off", 0}}}}};
      }
    }
    // Rows out of view move y too: ScrollArea takes the content's height from where y ends.
    in.y += row + 1;
  }
}

void pages_tab(App& app, toolkit::Context& ctx, ScrollArea& scroll, std::optional<Command>& command) {
  Column& in = scroll.inner;
  const engine::session::SharedLayout layout = app.session.layout();
  // Without a layout there are no pages to list, and the tab stays blank.
  if (!layout) return;
  const float row = 22;
  const std::string label = i18n::tr("Page {page}");
  for (std::size_t i = 0; i < layout->pages.size(); ++i) {
    if (scroll.visible(in.y, in.y + row)) {
      const std::string text = i18n::fill(label, {{"page", std::to_string(layout->pages[i].number)}});
      const Rect rect{in.rect.left, in.y, in.rect.right, in.y + row};
      if (selectable(ctx, rect, text, i == app.canvas.caret_page_hint, 12.5F, FontFamily::Proportional,
                     "page" + std::to_string(i)).clicked) {
        // Goes by position in the layout, counted from 1, while the row shows the page's own
        // number. The two can differ: the third page may be numbered 1, and a click on it still
        // sends 3.
        command = Command{"edit.goto", base::Json{{"page", i + 1}}};
      }
    }
    in.y += row + 1;
  }
}

void results_tab(App& app, toolkit::Context& ctx, const InterfacePalette& palette, ScrollArea& scroll,
                 std::optional<Command>& command) {
  Column& in = scroll.inner;
  const std::vector<engine::session::FindMatch> matches = app.session.find.results;
  // Counts all matches, so it can say 800 while 500 rows are listed.
  weak_label(ctx, in, std::to_string(matches.size()) + " results");
  for (std::size_t i = 0; i < matches.size() && i < kMaxResultRows; ++i) {
    const auto& [start, end] = matches[i];
    const doc::Paragraph* para = app.session.doc.para_at(start.story, start.path);
    // A match whose paragraph can't be found gets no row and takes no room, though it is still in
    // the count above.
    if (para == nullptr) continue;
    const ResultPieces pieces = result_pieces(para->text, start.off, end.off);
    // The row's height depends on how its words wrap, so it is measured before visibility, the
    // click area and the hover fill can be settled.
    const float top = in.y;
    // Rows off screen are measured and listed only.
    const float bottom = result_text(ctx, palette, in, top, pieces, false);
    const Rect rect{in.rect.left, top, in.rect.right, bottom};
    widgets::record(ctx, "result", pieces.lead + pieces.match + pieces.tail, rect);
    if (scroll.visible(top, bottom)) {
      // Mixing in the row's index gives each row its own id; with a shared one, a click couldn't
      // be told from a click on another row.
      const widgets::Response r = widgets::interact(ctx, rect, toolkit::memory_id("nav_result") ^ i);
      // Filled before the words are painted, as it would cover them otherwise.
      if (r.hovered) ctx.painter().fill_rect(rect, palette.hover);
      result_text(ctx, palette, in, top, pieces, true);
      if (r.clicked) {
        command = Command{"select.range", base::Json{{"anchor", ::json::to_value_pos(start)}, {"focus", ::json::to_value_pos(end)}}};
      }
    }
    in.y = bottom;
    separator(ctx, in);
  }
}

}  // namespace

// Walks the body's paragraphs and keeps those with an outline level from 0 to 8 and some visible
// text. The entries keep the order in which the paths were collected, which current_heading relies
// on.
std::vector<HeadingEntry> heading_entries(const engine::session::Session& session) {
  const doc::Document& d = session.doc;
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  std::vector<HeadingEntry> out;
  // The outline level a style gives, resolved once per style: a paragraph's own level, when
  // set, overrides it, as in the resolved format.
  std::unordered_map<std::string, std::optional<std::uint8_t>> style_levels;
  for (doc::Path& path : paths) {
    const doc::Paragraph* para = d.para_at(doc::StoryRef::body(), path);
    if (para == nullptr) continue;
    // A paragraph that names no style is looked up as "Normal", so it can still get a level from
    // that style.
    const std::string style = para->props.style.value_or("Normal");
    auto known = style_levels.find(style);
    if (known == style_levels.end()) {
      // Resolving properties that hold nothing but the style gives the style's own level, free of
      // the paragraph's direct formatting.
      doc::ParaProps only_style;
      only_style.style = style;
      known = style_levels.emplace(style, d.styles.resolve_para(only_style).outlineLevel).first;
    }
    std::optional<std::uint8_t> level = para->props.outlineLevel ? para->props.outlineLevel : known->second;
    // A paragraph's own level can also take it out of the outline: 9 set on a paragraph overrides
    // a style's 1 and fails this test.
    if (!level || *level > 8) continue;
    // Styles such as "TOC1" stay out even when they carry a level.
    if (style.size() >= 3 && style.starts_with("TOC")) continue;
    std::string text = para->plain_text();
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) continue;
    // For "  Intro " the first kept character is at 2 and the last at 6, so 6 - 2 + 1 = 5
    // characters remain. The check above has made sure there is at least one.
    text = text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
    // The path is moved out of the list, which is fine as its paragraph has been read by now.
    out.push_back(HeadingEntry{std::move(path), std::move(text), *level});
  }
  return out;
}

// With headings at paths {0}, {4} and {9}, a focus at {6} finds {9} as the first one after it and
// gives index 1. A focus on {4} itself gives 1 too. The binary search needs the entries sorted by
// path.
std::optional<std::size_t> current_heading(const std::vector<HeadingEntry>& entries,
                                           const std::vector<std::uint32_t>& focus_path) {
  // The entries are in document order: the last one not after the focus.
  const auto after = std::upper_bound(entries.begin(), entries.end(), focus_path,
                                      [](const std::vector<std::uint32_t>& p, const HeadingEntry& e) { return p < e.path; });
  if (after == entries.begin()) return std::nullopt;
  return static_cast<std::size_t>(after - entries.begin() - 1);
}

// Cuts the match out with up to 30 bytes before it and 40 after. In a text of 60 bytes, a match
// from 50 to 54 gets the lead 20 to 50 and the tail 54 to 60. The outer cuts move left to a
// character boundary, so the lead may be a little longer and the tail a little shorter.
ResultPieces result_pieces(std::string_view text, std::uint64_t start, std::uint64_t end) {
  const auto piece = [text](std::uint64_t from, std::uint64_t to) -> std::string {
    // Offsets that don't fit the text, being reversed, past its end or inside a character, give an
    // empty piece rather than a substr that throws or broken UTF-8.
    if (from > to || to > text.size() || !char_boundary(text, from) || !char_boundary(text, to)) return {};
    return std::string(text.substr(from, to - from));
  };
  const std::uint64_t n = text.size();
  const std::uint64_t lead_from = back_to_boundary(text, start >= 30 ? start - 30 : 0);
  const std::uint64_t tail_to = back_to_boundary(text, std::min(end + 40, n));
  return ResultPieces{piece(lead_from, start), piece(start, end), piece(end, tail_to)};
}

void navigation_pane(App& app, toolkit::Context& ctx, Column& column) {
  const InterfacePalette palette = theme::interface_palette(ctx);
  // Once closed, nothing more is drawn or searched in this frame.
  if (header_closes(app, ctx, column, "Navigation", "view.navigationPane")) return;
  if (const std::optional<std::string> query = search_field(app, ctx, column)) {
    if (query->empty()) {
      // An emptied field drops the old matches directly, without running a search.
      app.session.find.results.clear();
    } else {
      (void)app.session.execute("edit.find", base::Json{{"text", *query}});
    }
  }
  column.space(4);

  // The tabs.
  static constexpr std::pair<std::string_view, std::string_view> kTabs[] = {
      {"headings", "Headings"}, {"pages", "Pages"}, {"results", "Results"}};
  float x = column.rect.left;
  for (const auto& [key, label] : kTabs) {
    const std::string shown = i18n::tr(label);
    const float width = plain_button_width(ctx.painter(), shown);
    const Rect rect{x, column.y, x + width, column.y + kButtonHeight};
    // An unknown tab name counts as headings, matching the final else that picks the body below. A
    // new tab has to be added in both places.
    const bool selected = app.ui.nav_tab == key || (key == "headings" && app.ui.nav_tab != "pages" && app.ui.nav_tab != "results");
    if (selectable(ctx, rect, shown, selected, 12.5F, FontFamily::Proportional, key, "tab").clicked) {
      app.ui.nav_tab = key;
    }
    x = rect.right + 4;
  }
  column.y += kButtonHeight;
  separator(ctx, column);

  std::optional<Command> command;
  {
    // The inner block ends the scroll area before the command runs, so its clip is popped and its
    // offset stored first.
    ScrollArea scroll(ctx, column, "nav_pane");
    if (app.ui.nav_tab == "pages") {
      pages_tab(app, ctx, scroll, command);
    } else if (app.ui.nav_tab == "results") {
      results_tab(app, ctx, palette, scroll, command);
    } else {
      headings_tab(app, ctx, scroll, command);
    }
  }
  if (command) {
    (void)app.run_command(command->first, std::move(command->second));
    // Hands the keyboard to the page, so typing goes in at the heading. Just the arguments were
    // moved away above, so the command's name can still be read.
    if (command->first == "caret.set") app.canvas.canvas_focus_request = true;
  }
}

namespace {

// "edit.find" without text asks for its find box: with the Navigation pane shown, that is the
// pane's search, which takes the keyboard, and the Find dialog stays closed.
void search_in_pane(App& app, Ran&) {
  // With the pane hidden the request is left in the list.
  if (!app.session.view.navPane) return;
  std::vector<base::Json>& requests = app.session.ui_requests;
  const base::Json find{{"open", "find"}};
  const auto asked = std::ranges::remove(requests, find);
  // No such request was made, so the field doesn't take the keyboard.
  if (asked.begin() == requests.end()) return;
  // Each matching request is erased, as one left behind would still ask for the dialog.
  requests.erase(asked.begin(), asked.end());
  app.search_focus_request = true;
}

}  // namespace

// Attaches search_in_pane to run after "edit.find".
std::vector<CommandRow> navigation_rows() {
  return {{.id = "edit.find", .road = Road::Every, .after = &search_in_pane}};
}

}  // namespace ui::panes
