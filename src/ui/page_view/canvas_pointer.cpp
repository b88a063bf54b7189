// Pointer input on the pages: keyboard focus, caret placement on the press, drags that
// extend the selection, double and triple clicks, Shift, Ctrl and Alt presses, header and
// footer entry and exit, equations, links, the right button's preparation and the cursor.
#include <algorithm>
#include <cmath>

#include "commands/command_kit_headers.h"
#include "engine/json/doc_math.h"
#include "engine/json/pos.h"
#include "layout/query/page_objects.h"
#include "layout/query/selection_rects.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/balloons.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/context_menu.h"
#include "ui/page_view/ink.h"
#include "ui/page_view/objects.h"
#include "ui/page_view/table_pen.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::canvas {
namespace {

using base::Json;
namespace ev = toolkit::event;

// An empty result covers two cases: the body, which has no part id, and an id that is not in the
// document's parts. Callers compare the optional directly with a kind, so an empty one matches
// none of them and needs no separate check.
std::optional<doc::PartKind> part_kind(const App& app, const doc::StoryRef& story) {
  if (!story.part) return std::nullopt;
  const auto it = app.session.doc.parts.find(*story.part);
  if (it == app.session.doc.parts.end()) return std::nullopt;
  return it->second.kind;
}

bool is_header_footer(std::optional<doc::PartKind> kind) {
  return kind == doc::PartKind::Header || kind == doc::PartKind::Footer;
}
bool is_note(std::optional<doc::PartKind> kind) {
  return kind == doc::PartKind::Footnote || kind == doc::PartKind::Endnote;
}

// All four edges count as inside, so a point exactly on the right or bottom edge still hits.
bool contains(const Rect& r, Point p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// std::clamp is undefined when its upper bound is below its lower one. The inner std::max prevents
// that: a rectangle with right < left yields its left edge, and likewise its top.
Point clamp_into(const Rect& r, Point p) {
  return {std::clamp(p.x, r.left, std::max(r.left, r.right)), std::clamp(p.y, r.top, std::max(r.top, r.bottom))};
}

void set_caret(App& app, const doc::Pos& pos) { app.session.selection = engine::session::Selection::caret(pos); }

// The page under a window point and the point in page coordinates.
struct PageHit {
  std::size_t page = 0;
  float x = 0;
  float y = 0;
};
// Converts by subtracting the page's corner and dividing by its scale: with left 100 and scale
// 1.5, a window x of 250 becomes page x 100. Nothing here requires the point to lie inside the
// page, so the result can be negative or past the page's size, which double_click relies on for
// presses around the text.
std::optional<PageHit> hit_page(App& app, Point at) {
  const std::optional<std::size_t> page = nearest_page(app.canvas.page_rects, at.x, at.y);
  if (!page) return std::nullopt;
  const Rect& r = app.canvas.page_rects[*page];
  const float s = page_scale(app, *page);
  // Written as !(s > 0) so that NaN is rejected along with zero and negative scales before the
  // division.
  if (!(s > 0) || !std::isfinite(s)) return std::nullopt;
  return PageHit{*page, (at.x - r.left) / s, (at.y - r.top) / s};
}

// The story a press at the point goes to.
doc::StoryRef press_target(App& app, const layout::DocumentLayout& layout, const PageHit& hit) {
  // The answer depends on where the caret already is, not just on what lies under the point. A
  // single press can enter a note from any story, but it does not leave a header or footer for the
  // body; that takes a double click.
  const doc::StoryRef caret_story = app.session.selection.focus.story;
  const std::optional<doc::PartKind> kind = part_kind(app, caret_story);
  bool textboxes = true;
  std::optional<doc::StoryRef> anchor;
  if (kind == doc::PartKind::TextBox) {
    anchor = textbox_anchor_story(app, layout);
    // A text box anchored in a header or footer counts as header and footer editing, so the same
    // rules apply as in the branch for a caret directly in one.
    if (anchor && is_header_footer(part_kind(app, *anchor))) {
      if (const std::optional<std::uint32_t> box = layout.header_footer_text_box_at(hit.page, hit.x, hit.y)) {
        return doc::StoryRef::of_part(*box);
      }
      // With this off, a text box that story_at finds below is ignored, so a press made while a
      // header or footer is edited cannot jump into a body text box.
      textboxes = false;
    }
  } else if (is_header_footer(kind)) {
    if (const std::optional<std::uint32_t> box = layout.header_footer_text_box_at(hit.page, hit.x, hit.y)) {
      return doc::StoryRef::of_part(*box);
    }
    textboxes = false;
  }
  if (const std::optional<doc::StoryRef> under = layout.story_at(hit.page, hit.x, hit.y)) {
    const std::optional<doc::PartKind> under_kind = part_kind(app, *under);
    if (is_note(under_kind) || (under_kind == doc::PartKind::TextBox && textboxes)) return *under;
    // Pressing body text leaves a note. With the caret in the body, the fallback below gives the
    // body anyway, and with it in a header the press stays there.
    if (under->is_body() && is_note(kind)) return *under;
  }
  // A press that hits no other story leaves the text box for the story it is anchored in, or for
  // the body when the box is not found in the layout.
  if (kind == doc::PartKind::TextBox) return anchor.value_or(doc::StoryRef::body());
  return caret_story;
}

// A double click above a page's text (below it) edits the header (footer) that page shows, the
// caret where the click was; in print layout every page has both areas, empty or not. Within
// the header or footer being edited it selects a word, as it does in the body; in the body while
// a header or footer is edited it goes back to the body.
void double_click(App& app, const layout::DocumentLayout& layout, const PageHit& hit) {
  // The index is not checked here; handle_pointer compares hit.page with the layout's page count
  // before calling.
  const layout::PageLayout& page = layout.pages[hit.page];
  const float top = page.text_area.y;
  const float bottom = top + page.text_area.h;
  const bool areas = app.session.view.mode == engine::session::ViewMode::Print;
  // Both comparisons are strict, so the edges belong to the text. With a text area at y 72 and
  // height 648, a click at 50 is in the header zone, one at 730 in the footer zone, and one at 720
  // in neither.
  const bool header_zone = areas && hit.y < top;
  const bool footer_zone = areas && hit.y > bottom;
  const doc::StoryRef story = app.session.selection.focus.story;
  const std::optional<doc::PartKind> kind = part_kind(app, story);
  if ((header_zone || footer_zone) && kind != doc::PartKind::TextBox) {
    const std::optional<commands::header_footer::Place> edited = commands::header_footer::edited_place(app.session);
    // When the place being edited is already the one this page shows, the click falls through to
    // word selection instead of opening it again.
    if (!edited || edited != commands::header_footer::page_place(app.session, footer_zone, hit.page)) {
      const UiResult opened = app.run_command(header_zone ? "insert.editHeader" : "insert.editFooter",
                                              Json{{"page", static_cast<std::uint64_t>(hit.page)}});
      if (!opened) return;
      // The command can change the document and moves the editing to another story, so both the
      // layout and the focus story are read again instead of using the ones from before the call.
      const engine::session::SharedLayout fresh = app.session.layout();
      if (!fresh) return;
      if (const std::optional<doc::Pos> pos =
              fresh->position_at(hit.page, hit.x, hit.y, app.session.selection.focus.story)) {
        set_caret(app, *pos);
      }
      app.canvas.caret_page_hint = hit.page;
      return;
    }
  }
  if (story.is_body() || kind == doc::PartKind::TextBox || header_zone || footer_zone) {
    (void)app.run_command("select.word", Json::object());
  } else {
    // The caret moves to the body only once the command has succeeded; on failure the selection
    // stays as it was.
    const UiResult closed = app.run_command("insert.closeHeader", Json::object());
    if (!closed) return;
    if (const std::optional<doc::Pos> pos = layout.position_at(hit.page, hit.x, hit.y, doc::StoryRef::body())) {
      set_caret(app, *pos);
    }
  }
}

// The cases are tried in a fixed order, and the early ones return: equation, followed link, Alt
// column selection, then ordinary caret placement. Only the last two start a selection drag.
void press(App& app, const layout::DocumentLayout& layout, const PageHit& hit, toolkit::Modifiers mods) {
  const doc::StoryRef target = press_target(app, layout, hit);
  // Shift skips the equation test, so a Shift press over an equation extends the selection instead
  // of opening it.
  if (!mods.shift) {
    if (const auto eq = layout.equation_at(hit.page, hit.x, hit.y, target)) {
      set_caret(app, eq->first);
      (void)app.run_command("equation.edit", Json{{"pos", json::to_value_math_pos(eq->second)}});
      app.canvas.caret_page_hint = hit.page;
      return;
    }
  }
  // Reached when the press is not on an equation or Shift is held, so an equation still open for
  // editing is closed before the text caret moves.
  if (app.session.equation_edit) (void)app.run_command("equation.exit", Json::object());
  const std::optional<doc::Pos> pos = layout.position_at(hit.page, hit.x, hit.y, target);
  if (!pos) return;
  const bool ctrl = mods.ctrl || mods.command;
  if (ctrl) {
    // Following a link returns before caret.set, so the selection stays where it was. A Ctrl press
    // away from links goes on to select a sentence.
    if (const std::optional<std::string> link = link_at(app, layout, hit.page, hit.x, hit.y, *pos)) {
      // A leading '#' marks a bookmark in this document: "#intro" goes to the bookmark "intro".
      if (link->starts_with('#')) {
        (void)app.run_command("edit.goto", Json{{"bookmark", link->substr(1)}});
      } else if (is_followable_link(*link)) {
        // The link is only stored here; nothing in this function opens it.
        app.canvas.pending_link = *link;
      } else {
        app.set_notice(i18n::tr("Only web (http, https) and email (mailto) links can be followed"));
      }
      return;
    }
  }
  if (mods.alt && !mods.shift && !ctrl) {
    (void)app.run_command("caret.set", Json{{"pos", json::to_value_pos(*pos)}});
    app.canvas.caret_page_hint = hit.page;
    // Start and current point begin equal, so drag_step does nothing until the pointer moves. The
    // points are kept in page coordinates, each with its page, which lets the drag span pages.
    app.canvas.column_drag = ColumnDrag{hit.page, Point{hit.x, hit.y}, hit.page, Point{hit.x, hit.y}};
    app.canvas.drag_selecting = true;
    return;
  }
  // drag_step looks at column_drag first, so one left set would turn this ordinary drag into a
  // column selection.
  app.canvas.column_drag.reset();
  (void)app.run_command("caret.set", Json{{"extend", mods.shift}, {"pos", json::to_value_pos(*pos)}});
  // The command is given no position and works from the current selection, so it has to follow
  // caret.set. With Shift held the press only extends.
  if (ctrl && !mods.shift) (void)app.run_command("select.sentence", Json::object());
  app.canvas.caret_page_hint = hit.page;
  app.canvas.drag_selecting = true;
}

void drag_step(App& app, const layout::DocumentLayout& layout, const PageHit& hit) {
  CanvasState& canvas = app.canvas;
  if (canvas.column_drag) {
    ColumnDrag& drag = *canvas.column_drag;
    // Skips running the command again while the pointer rests on the same point of the same page.
    if (drag.current_page == hit.page && drag.current == Point{hit.x, hit.y}) return;
    drag.current_page = hit.page;
    drag.current = Point{hit.x, hit.y};
    const auto point = [](std::size_t page, Point p) {
      return Json{{"page", static_cast<std::uint64_t>(page)}, {"x", p.x}, {"y", p.y}};
    };
    (void)app.run_command("select.column",
                          Json{{"from", point(drag.start_page, drag.start)}, {"story", json::to_value_story_ref(app.session.selection.focus.story)},
                               {"to", point(hit.page, drag.current)}});
    return;
  }
  // The position is looked up in the story that holds the focus, so a drag keeps to the story it
  // began in even when the pointer passes over another.
  const std::optional<doc::Pos> pos = layout.position_at(hit.page, hit.x, hit.y, app.session.selection.focus.story);
  if (!pos || *pos == app.session.selection.focus) return;
  // Only the focus moves; the anchor set by the press stays, and that is what makes the selection
  // grow or shrink.
  app.session.selection.focus = *pos;
  canvas.caret_page_hint = hit.page;
  canvas.caret_blink_start = app.now_ms();
}

// Settles the equation and the selection first, because the two queries at the end are given no
// position and depend on the selection left here.
void right_click(App& app, const layout::DocumentLayout& layout, const PageHit& hit) {
  const doc::StoryRef story = app.session.selection.focus.story;
  if (const auto eq = layout.equation_at(hit.page, hit.x, hit.y, story)) {
    set_caret(app, eq->first);
    (void)app.run_command("equation.edit", Json{{"pos", json::to_value_math_pos(eq->second)}});
  } else if (app.session.equation_edit) {
    (void)app.run_command("equation.exit", Json::object());
  }
  // With an equation open, the text selection and the proofing queries are skipped.
  if (app.session.equation_edit) return;
  const std::optional<doc::Pos> pos = layout.position_at(hit.page, hit.x, hit.y, app.session.selection.focus.story);
  if (!pos) return;
  // ordered() makes the test work for selections dragged backwards. Both ends count as inside:
  // with 5 to 9 selected, a click at 5 or 9 keeps the selection, while one at 10 collapses it to a
  // caret there.
  const auto [start, end] = app.session.selection.ordered();
  const bool inside = !app.session.selection.is_collapsed() && start <= *pos && *pos <= end;
  if (!inside) set_caret(app, *pos);
  // Cleared before the queries so that a failed or empty reply cannot leave the previous click's
  // rows in the menu.
  app.canvas.suggestions_reply.reset();
  app.canvas.synonyms_reply.reset();
  // A null reply: no proofing issue at the position, so the menu has no suggestion rows.
  if (engine::session::Reply r = app.session.execute("review.suggestions", Json::object()); r && !r->is_null()) {
    app.canvas.suggestions_reply = std::move(*r);
  }
  if (engine::session::Reply r = app.session.execute("review.thesaurus", Json::object())) {
    if (r->is_object() && r->contains("synonyms")) app.canvas.synonyms_reply = (*r)["synonyms"];
  }
}

void link_tooltip(toolkit::Context& ctx, Point at, const std::string& target) {
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  const std::string tip = i18n::fill(i18n::tr("{key}+Click to follow link"), {{"key", "Ctrl"}});
  toolkit::Painter& painter = ctx.painter();
  const float size = 12;
  const float width = std::max(painter.text_width(target, size, toolkit::FontFamily::Proportional),
                               painter.text_width(tip, size, toolkit::FontFamily::Proportional));
  // The wider of the two lines sets the width, with 6 units of padding on each side. For a text
  // width of 100 the box is 124 wide and 38 high, offset from the pointer by 12 across and 18
  // down.
  const Rect box{at.x + 12, at.y + 18, at.x + 12 + width + 12, at.y + 18 + 2 * size + 14};
  painter.rounded_rect(box, 4, palette.window, toolkit::Stroke{1, palette.border});
  painter.text(Point{box.left + 6, box.top + 5}, toolkit::Align::Min, toolkit::Align::Min, target, size,
               toolkit::FontFamily::Proportional, palette.text);
  painter.text(Point{box.left + 6, box.top + 9 + size}, toolkit::Align::Min, toolkit::Align::Min, tip, size,
               toolkit::FontFamily::Proportional, palette.text_secondary);
}

}  // namespace

bool caret_in_textbox(const App& app) {
  return part_kind(app, app.session.selection.focus.story) == doc::PartKind::TextBox;
}

// Looks for the text box's frame on the page the caret was last placed on, then on the other pages
// in order, and returns the story that frame belongs to. Empty when the caret is not in a text box
// or no page has the frame.
std::optional<doc::StoryRef> textbox_anchor_story(App& app, const layout::DocumentLayout& layout) {
  if (!caret_in_textbox(app)) return std::nullopt;
  // The dereference holds because caret_in_textbox is true only for a story with a part id.
  const std::uint32_t id = *app.session.selection.focus.story.part;
  std::optional<layout::ObjectFrame> frame = layout.find_object_by_id_on_page(id, app.canvas.caret_page_hint);
  for (std::size_t p = 0; !frame && p < layout.pages.size(); ++p) {
    if (p != app.canvas.caret_page_hint) frame = layout.find_object_by_id_on_page(id, p);
  }
  if (!frame) return std::nullopt;
  return frame->story;
}

// A text position falls between two characters, so it does not tell which one the pointer is over.
// Both neighbours are tried: each must lie in a run with a link, and its drawn rectangle must
// contain the point.
std::optional<std::string> link_at(App& app, const layout::DocumentLayout& layout, std::size_t page, float x, float y,
                                   const doc::Pos& pos) {
  const doc::Paragraph* para = app.session.doc.para_at(pos.story, pos.path);
  if (para == nullptr) return std::nullopt;
  const std::string& text = para->text;
  // Offsets count bytes of UTF-8 text, and one past the end is pulled back to the end. The loops
  // below step over continuation bytes (10xxxxxx) to keep characters whole: in "aé" with offset 1,
  // the character after is bytes 1 to 3 and the one before is 0 to 1.
  const std::size_t off = std::min<std::size_t>(pos.off, text.size());
  // The character after the offset, then the one before it.
  std::size_t after_end = off;
  if (after_end < text.size()) {
    ++after_end;
    while (after_end < text.size() && (static_cast<unsigned char>(text[after_end]) & 0xC0) == 0x80) ++after_end;
  }
  std::size_t before_start = off;
  if (before_start > 0) {
    --before_start;
    while (before_start > 0 && (static_cast<unsigned char>(text[before_start]) & 0xC0) == 0x80) --before_start;
  }
  const std::pair<std::size_t, std::size_t> candidates[] = {{off, after_end}, {before_start, off}};
  for (const auto& [from, to] : candidates) {
    // At the start or end of the text one neighbour is missing and its range is empty.
    if (from >= to) continue;
    const doc::Run* run = nullptr;
    std::uint64_t start = 0;
    // start is the running total of run lengths. With runs of 5 and 4 bytes, byte 6 falls in the
    // second run, which covers 5 up to but not including 9.
    for (const doc::Run& r : para->runs) {
      if (from >= start && from < start + r.len) {
        run = &r;
        break;
      }
      start += r.len;
    }
    if (run == nullptr || !run->props.link) continue;
    const doc::Pos a{pos.story, pos.path, from};
    const doc::Pos b{pos.story, pos.path, to};
    // Without this test, blank space beyond the end of a line would count as the link, since the
    // nearest position there is still next to its last character.
    for (const layout::SelectionRect& r : layout.selection_rects(app.session.doc, a, b, page)) {
      if (r.page == page && x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height) return *run->props.link;
    }
  }
  return std::nullopt;
}

// The order matters: tools and objects get the pointer before the text does, and a finished drag
// is closed before new presses are handled. Without a layout, the focus, context menu and cursor
// steps still run, but nothing that needs page contents does.
void handle_pointer(App& app, toolkit::Context& ctx, const layout::DocumentLayout* layout, bool over) {
  CanvasState& canvas = app.canvas;
  const toolkit::RawInput& input = ctx.input();
  const ev::PointerButton* primary_press = nullptr;
  const ev::PointerButton* primary_release = nullptr;
  const ev::PointerButton* secondary_release = nullptr;
  for (const toolkit::Event& e : input.events) {
    const auto* b = std::get_if<ev::PointerButton>(&e);
    if (b == nullptr) continue;
    // Keeps the first primary press of the frame but the last release of each button. These point
    // into the input's event list, so they are valid only as long as it is unchanged.
    if (b->button == ev::Button::Primary && b->pressed && primary_press == nullptr) primary_press = b;
    if (b->button == ev::Button::Primary && !b->pressed) primary_release = b;
    if (b->button == ev::Button::Secondary && !b->pressed) secondary_release = b;
  }
  const bool focus_press = primary_press != nullptr && canvas.canvas_rect &&
                           contains(*canvas.canvas_rect, primary_press->pos) && !ctx.pointer_on_widgets() &&
                           !widgets::covered(ctx, primary_press->pos) && !on_balloon(app, primary_press->pos);
  // Narrower than focus_press: the pointer must also be over the pages and the press must not land
  // on the open context menu. It implies that primary_press is set, which the call to press()
  // depends on.
  const bool pressed_here = focus_press && over && !(canvas.context_menu_at && on_context_menu(app, primary_press->pos)) &&
                            !on_balloon(app, primary_press->pos);

  // 2. A press on the pages, not on a balloon, closes the active balloon.
  if (canvas.active_comment && over) {
    for (const toolkit::Event& e : input.events) {
      const auto* b = std::get_if<ev::PointerButton>(&e);
      if (b != nullptr && b->pressed && !on_balloon(app, b->pos)) {
        close_active_balloon(app, ctx);
        break;
      }
    }
  }

  // 1. Keyboard focus.
  if (focus_press || canvas.canvas_focus_request) {
    canvas.canvas_focused = true;
    canvas.canvas_focus_request = false;
  } else if (primary_press != nullptr) {
    // Only a press elsewhere takes the focus away; a frame without a primary press leaves it as it
    // was.
    canvas.canvas_focused = false;
  }
  // Comes last so that a widget or field holding the keyboard wins, even over a focus request
  // granted just above.
  if (ctx.widget_has_keyboard() || widgets::own_field_has_keyboard_now(ctx)) canvas.canvas_focused = false;

  // 3. The table pen and eraser, then 5. ink, then floating objects take the pointer before
  // the text: their handles, presses and drags.
  const bool tool_took = layout != nullptr && (table_pen::handle_input(app, ctx, pressed_here) ||
                                               ink::handle_input(app, ctx, pressed_here));
  // The last argument is also true when the pointer is over the pages and no primary press came
  // this frame. It is false for a press that landed elsewhere.
  const bool objects_took = !tool_took && layout != nullptr &&
                            objects::handle_drag(app, ctx, *layout, pressed_here || (over && primary_press == nullptr));

  // 4. The end of a selection drag, and the format painter's paste.
  if (canvas.drag_selecting && !canvas.primary_down && !tool_took) {
    canvas.drag_selecting = false;
    canvas.column_drag.reset();
    if (primary_release != nullptr && app.session.format_painter && !app.session.selection.is_collapsed()) {
      (void)app.run_command("edit.pasteFormat", Json::object());
    }
  }

  // 6. The pointer position.
  std::optional<Point> at;
  if (tool_took) {
    // The pen tools have the pointer this frame.
  } else if (over) {
    at = canvas.pointer;
  } else if (canvas.drag_selecting) {
    // A selection drag keeps following the pointer after it has left the pages.
    at = canvas.pointer;
  }
  // A text drag outside the view is held to its edge: with the view's right edge at 800, a pointer
  // at 950 counts as 800. Column drags keep the real point.
  if (at && canvas.drag_selecting && !canvas.column_drag && canvas.canvas_rect) at = clamp_into(*canvas.canvas_rect, *at);

  if (at && layout != nullptr) {
    // 8. The page under the pointer.
    if (const std::optional<PageHit> hit = hit_page(app, *at); hit && hit->page < layout->pages.size()) {
      // 9. Clicks, presses and drags.
      bool click_done = objects_took;
      // Multiple clicks act on the release, after the press has placed the caret that the word and
      // paragraph commands work from.
      if (!click_done && primary_release != nullptr && over && primary_release->clicks >= 2) {
        const doc::StoryRef story = app.session.selection.focus.story;
        // The press has already dealt with the equation, so the click is used up here and does not
        // select a word or paragraph.
        if (layout->equation_at(hit->page, hit->x, hit->y, story)) {
          click_done = true;
        } else if (primary_release->clicks == 2) {
          double_click(app, *layout, *hit);
          click_done = true;
        } else if (primary_release->clicks == 3) {
          (void)app.run_command("select.paragraph", Json::object());
          click_done = true;
        }
      }
      if (!click_done && pressed_here) {
        canvas.caret_blink_start = app.now_ms();
        press(app, *layout, *hit, primary_press->modifiers);
      } else if (!click_done && primary_press == nullptr && canvas.drag_selecting && canvas.primary_down) {
        drag_step(app, *layout, *hit);
      }
      // Hover over a link: its target and how to follow it.
      if (over && !canvas.drag_selecting) {
        if (const std::optional<doc::Pos> pos =
                layout->position_at(hit->page, hit->x, hit->y, app.session.selection.focus.story)) {
          if (const std::optional<std::string> link = link_at(app, *layout, hit->page, hit->x, hit->y, *pos)) {
            link_tooltip(ctx, *at, *link);
          }
        }
      }
    }
  }

  // 10. The right button: equations, the selection and the menu's queries.
  if (secondary_release != nullptr && over && layout != nullptr) {
    // Uses the position stored with the release event, not the current pointer, which may have
    // moved on by the time the frame is handled.
    if (const std::optional<PageHit> hit = hit_page(app, secondary_release->pos); hit && hit->page < layout->pages.size()) {
      right_click(app, *layout, *hit);
      canvas.context_menu_at = secondary_release->pos;
      canvas.context_menu_frame = ctx.frame_number();
      canvas.context_submenu.clear();
    }
  }
  // 11. The context menu.
  canvas.context_menu_open = context_menu_popup(app, ctx);

  // 12. The cursor.
  const bool table_stroke = canvas.table_tool != table_pen::TableTool::Off && (over || canvas.table_drag.active);
  const bool ink_stroke = app.session.view.draw.mode != engine::session::DrawMode::Select && (over || canvas.ink_stroke);
  if (table_stroke || ink_stroke) {
    ctx.set_cursor(toolkit::Cursor::Crosshair);
  } else if (over) {
    std::optional<toolkit::Cursor> object_cursor;
    if (layout != nullptr && canvas.pointer) {
      object_cursor = objects::cursor_for(app, *layout, canvas.page_rects, canvas.view_scale, *canvas.pointer);
    }
    // The text cursor is the fallback wherever no floating object asks for its own.
    ctx.set_cursor(object_cursor.value_or(toolkit::Cursor::Text));
  } else {
    ctx.set_cursor(toolkit::Cursor::Default);
  }
}

}  // namespace ui::canvas
