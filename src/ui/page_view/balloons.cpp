/*
 * Draws the cards beside a page for comments and tracked format changes, and runs the open comment
 * card with its edit boxes and buttons. In each frame paint_balloons gathers the entries, finds
 * their pages through the layout, stacks the cards down the margin and records the rectangles of
 * the comment cards, which on_balloon tests until the next paint. The open card's id, last height
 * and pending focus stay in the canvas state between frames. A card is closed through
 * close_active_balloon, which hands the thread's edits and an open reply on to be saved.
 */
#include "ui/page_view/balloons.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "doc/walk.h"
#include "layout/query/caret.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/comment_boxes.h"
#include "ui/panes/property_text.h"
#include "ui/ribbon/previews.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::canvas {

namespace {

using base::Json;

constexpr Color kColumnFill{243, 243, 243, 255};
constexpr Color kColumnEdge{224, 224, 224, 255};
constexpr Color kWhite{255, 255, 255, 255};

float to_linear(std::uint8_t v) {
  const float s = static_cast<float>(v) / 255.0F;
  return s <= 0.04045F ? s / 12.92F : std::pow((s + 0.055F) / 1.055F, 2.4F);
}
std::uint8_t to_byte(float l) {
  l = std::clamp(l, 0.0F, 1.0F);
  const float s = l <= 0.0031308F ? l * 12.92F : 1.055F * std::pow(l, 1 / 2.4F) - 0.055F;
  return static_cast<std::uint8_t>(std::lround(s * 255.0F));
}
// All four components scaled in linear light (alpha linearly).
Color scaled(Color c, float factor, bool alpha) {
  // With `alpha` false the old alpha is kept. Scaling in linear light darkens less than scaling
  // the bytes would: 255 at 0.7 becomes 218, where plain multiplication gives about 178.
  return Color{to_byte(to_linear(c.r) * factor), to_byte(to_linear(c.g) * factor), to_byte(to_linear(c.b) * factor),
               alpha ? static_cast<std::uint8_t>(std::lround(c.a * factor)) : c.a};
}

// Wrapped text in one style, ready to measure and draw. `gap` is the space above the block and is
// not part of height(), so callers add both; separator_above asks for a rule in the middle of that
// gap. Two lines at size 11 are 28.6 high.
struct TextBlock {
  std::vector<std::string> lines;
  float size = 11;
  toolkit::FontFamily family = toolkit::FontFamily::Proportional;
  Color colour;
  float gap = 0;
  bool separator_above = false;
  float height() const { return static_cast<float>(lines.size()) * size * 1.3F; }
};

void draw_block(toolkit::Painter& painter, const TextBlock& block, Point at) {
  float y = at.y;
  for (const std::string& line : block.lines) {
    painter.text(Point{at.x, y}, toolkit::Align::Min, toolkit::Align::Min, line, block.size, block.family, block.colour);
    // The same line pitch of 1.3 as in TextBlock::height. If one changes without the other, the
    // text no longer fits the card measured for it.
    y += block.size * 1.3F;
  }
}

// One card to be placed. `comment` holds a comment's id and is empty for a format change, which is
// how the draw loop tells the two kinds apart. `anchor` is filled from the layout just before the
// entry is filed under its page.
struct Entry {
  std::optional<std::uint32_t> comment;
  std::string author;       // change entries
  std::string description;  // change entries
  Point anchor;             // page points
  doc::Pos pos;
};

std::string display_name(const std::string& author) { return author.empty() ? i18n::tr("Author") : author; }

void paint_card(toolkit::Painter& painter, const theme::InterfacePalette& palette, const Rect& card, Color author,
                bool highlighted) {
  painter.rounded_rect(Rect{card.left, card.top + 1, card.right, card.bottom + 1}, 4, palette.shadow_soft,
                       toolkit::Stroke{});
  painter.rounded_rect(card, 4, highlighted ? palette.accent_soft : kWhite, toolkit::Stroke{});
  painter.rounded_rect(card, 4, Color{0, 0, 0, 0}, toolkit::Stroke{highlighted ? 1.5F : 1.0F, author});
  painter.rounded_rect(Rect{card.left, card.top, card.left + 4, card.bottom}, 4, author, toolkit::Stroke{});
}

void paint_connector(toolkit::Painter& painter, Point anchor, float page_right, Point join, Color colour, float width) {
  // Dashes of 4 with gaps of 3 run at the anchor's height to the page edge, where the last one is
  // cut if needed: from 100 to 120 they cover 100 to 104, 107 to 111 and 114 to 118. A solid piece
  // then leads from the edge to the card.
  for (float x = anchor.x; x < page_right; x += 7) {
    const std::array<Point, 2> dash{Point{x, anchor.y}, Point{std::min(x + 4, page_right), anchor.y}};
    painter.path(dash, false, Color{0, 0, 0, 0}, toolkit::Stroke{width, colour});
  }
  const std::array<Point, 2> solid{Point{page_right, anchor.y}, join};
  painter.path(solid, false, Color{0, 0, 0, 0}, toolkit::Stroke{width, colour});
}

// A small button: its label in a compact box; true when pressed this frame.
bool small_button(toolkit::Context& ctx, const theme::InterfacePalette& palette, Point at, const std::string& label,
                  float size, float& right) {
  toolkit::Painter& painter = ctx.painter();
  const float w = painter.text_width(label, size, toolkit::FontFamily::Proportional) + 10;
  const Rect r{at.x, at.y, at.x + w, at.y + size + 6};
  // Sensed before painting, so the hover colour is that of this frame. `right` hands back the
  // button's right edge, from which the caller places the next button.
  const previews::RowResponse response = previews::sense(ctx, r);
  painter.rounded_rect(r, 3, response.hovered ? palette.hover : palette.field, toolkit::Stroke{1, palette.border});
  painter.text(Point{r.left + 5, (r.top + r.bottom) / 2}, toolkit::Align::Min, toolkit::Align::Center, label, size,
               toolkit::FontFamily::Proportional, palette.text);
  right = r.right;
  return response.clicked;
}

}  // namespace

bool balloons_shown(App& app) {
  const engine::session::ViewState& view = app.session.view;
  const engine::session::MarkupOptions& m = app.session.markup;
  return view.showMarkup && !view.commentsPane && !view.readMode && !view.multiPage &&
         view.mode == engine::session::ViewMode::Print && m.balloons != "inline" &&
         ((m.comments && !app.session.doc.comments.empty()) || (m.formatting && document_has_revisions(app)));
}

std::vector<FormatChange> format_change_balloons(const doc::Document& document,
                                                 const std::vector<commands::review::TrackedChange>& changes) {
  std::vector<FormatChange> out;
  for (const auto& change : changes) {
    if (out.size() >= kMaxFormatBalloons) break;
    if (change.kind != doc::RevisionKind::Format) continue;
    std::string author;
    // A missing or out-of-range revision index leaves the author empty, and display_name later
    // puts a general word in its place.
    if (change.rev && *change.rev < document.revisions.size()) author = document.revisions[*change.rev].author;
    out.push_back(FormatChange{change.start, std::move(author), change.props});
  }
  return out;
}

std::string format_description(const std::vector<base::Json>& props) {
  std::string joined;
  const std::size_t n = std::min(props.size(), kMaxDescribedProps);
  for (std::size_t i = 0; i < n; ++i) {
    const Json& p = props[i];
    // An entry that is no object, or has no text under `prop`, goes on with an empty name, and a
    // missing value goes on as null.
    const std::string prop = p.is_object() && p.contains("prop") && p["prop"].is_string() ? p["prop"].get<std::string>() : "";
    const Json value = p.is_object() && p.contains("value") ? p["value"] : Json(nullptr);
    if (!joined.empty()) joined += ", ";
    joined += panes::describe_property(prop, value);
  }
  const std::string word = i18n::tr("Formatted");
  return joined.empty() ? word : word + ": " + joined;
}

toolkit::Color author_colour(std::size_t index, bool dark) {
  static constexpr std::array<Color, 5> kLight{Color{47, 111, 208, 255}, Color{176, 58, 46, 255}, Color{46, 125, 50, 255},
                                               Color{142, 68, 173, 255}, Color{224, 123, 31, 255}};
  // Colours repeat after five authors, so index 5 looks like index 0. On a dark interface only the
  // first and the fifth are swapped for lighter shades.
  Color c = kLight[index % 5];
  if (dark && index % 5 == 0) c = Color{108, 155, 234, 255};
  if (dark && index % 5 == 4) c = Color{240, 160, 80, 255};
  return c;
}

// `s` is screen units per page point. At 1 a card is 196 wide; below about 0.37 the floor of 60
// takes over.
float balloon_width(float s) { return std::max(216 * s - 20, 60.0F); }
float balloon_font_size(float s) { return std::clamp(11 * s / 1.3333334F, 8.0F, 16.0F); }

void close_active_balloon(App& app, toolkit::Context& ctx) {
  CanvasState& canvas = app.canvas;
  if (!canvas.active_comment) return;
  const std::uint32_t id = *canvas.active_comment;
  // The state is cleared before anything is saved, so code run by the saves already finds the card
  // closed. The old reply flag is put aside because the reply is still to be sent at the end.
  canvas.active_comment.reset();
  canvas.balloon_focus_request = false;
  const bool reply_open = std::exchange(canvas.reply_open, false);
  panes::release_comment_box_focus(ctx);
  // The ids of the comment and its direct replies are gathered first and saved afterwards, so no
  // save runs while the comment map is being walked.
  std::vector<std::uint32_t> thread{id};
  for (const auto& [other, c] : app.session.doc.comments) {
    if (c.parent == id) thread.push_back(other);
  }
  for (const std::uint32_t c : thread) panes::save_comment_edit(app, ctx, c);
  if (reply_open) (void)panes::send_reply(app, ctx, id);
}

// Works on the rectangles of the last paint, edges included. Only comment cards are recorded
// there, so a format change card never counts as a hit.
bool on_balloon(const App& app, Point p) {
  return std::any_of(app.canvas.balloon_rects.begin(), app.canvas.balloon_rects.end(), [&](const BalloonRect& b) {
    return p.x >= b.rect.left && p.x <= b.rect.right && p.y >= b.rect.top && p.y <= b.rect.bottom;
  });
}

void paint_balloons(App& app, toolkit::Context& ctx, const Rect& visible, const std::vector<Rect>& page_rects,
                    const layout::DocumentLayout& layout, float default_scale) {
  CanvasState& canvas = app.canvas;
  canvas.balloon_rects.clear();
  if (!balloons_shown(app)) {
    // Hiding the balloons also closes the open card; otherwise its edits would stay pending in a
    // card that is no longer drawn.
    close_active_balloon(app, ctx);
    return;
  }
  const doc::Document& d = app.session.doc;
  // The open comment can vanish between frames. The draw loop would then never meet its id, and
  // the canvas would go on treating it as open.
  if (canvas.active_comment && !d.comments.contains(*canvas.active_comment)) close_active_balloon(app, ctx);

  // Reply threads.
  std::map<std::uint32_t, std::vector<std::uint32_t>> replies;
  for (const auto& [id, c] : d.comments) {
    // Only a reply whose parent exists joins a thread. One whose parent is gone gets a card of its
    // own, through the same test in the gathering loop below.
    if (c.parent && d.comments.contains(*c.parent)) replies[*c.parent].push_back(id);
  }

  // Entries by page.
  std::map<std::size_t, std::vector<Entry>> pages;
  const auto place = [&](Entry e) {
    // Without a caret the layout has no place for the position, and the entry gets no card. The
    // anchor is the bottom of the caret, in page points.
    const std::optional<layout::CaretRect> caret = layout.caret_at(e.pos, canvas.caret_page_hint);
    if (!caret) return;
    e.anchor = Point{caret->x, caret->y + caret->height};
    pages[static_cast<std::size_t>(caret->page)].push_back(std::move(e));
  };
  if (app.session.markup.comments) {
    for (const auto& anchor : commands::review::comment_anchors(d)) {
      if (!anchor.pos) continue;
      const auto c = d.comments.find(anchor.id);
      if (c != d.comments.end() && c->second.parent && d.comments.contains(*c->second.parent)) continue;
      place(Entry{anchor.id, {}, {}, {}, *anchor.pos});
    }
  }
  if (app.session.markup.formatting) {
    for (FormatChange& f : format_change_balloons(d, commands::review::collect_changes(d))) {
      place(Entry{std::nullopt, std::move(f.author), format_description(f.props), {}, f.pos});
    }
  }

  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  // The card keeps its light colours in every theme, and so does its text.
  const theme::InterfacePalette card_text = theme::InterfacePalette::light();
  toolkit::Painter& painter = ctx.painter();
  // Screen units per page point for page i: a page 612 points wide drawn 816 wide gives 1.333. A
  // page the layout does not have, or one of zero width, takes the default, which also avoids a
  // division by zero.
  const auto scale_of = [&](std::size_t i) {
    const Rect& r = page_rects[i];
    if (i < layout.pages.size() && layout.pages[i].width > 0) return r.width() / layout.pages[i].width;
    return default_scale;
  };

  // The markup column of every visible page.
  for (std::size_t i = 0; i < page_rects.size(); ++i) {
    const Rect& r = page_rects[i];
    const Rect column{r.right, r.top, r.right + kMarkupColumn * scale_of(i), r.bottom};
    if (r.bottom >= visible.top && visible.bottom >= r.top && visible.right >= r.right && column.right >= visible.left) {
      painter.fill_rect(column, kColumnFill);
      painter.fill_rect(Rect{r.right - 0.5F, r.top, r.right + 0.5F, r.bottom}, kColumnEdge);
    }
  }

  std::vector<std::string> authors;
  // Numbers the authors in the order this call first meets them, so one name keeps one colour
  // throughout the frame. Comments and format changes share the numbering.
  const auto colour_of = [&](const std::string& name) {
    auto it = std::find(authors.begin(), authors.end(), name);
    if (it == authors.end()) it = authors.insert(authors.end(), name);
    return author_colour(static_cast<std::size_t>(it - authors.begin()), palette.dark);
  };

  // A click is only noted inside the loop and acted on after it, because switching cards saves the
  // old thread and resets state that the loop reads.
  std::optional<std::pair<std::uint32_t, doc::Pos>> clicked;
  for (auto& [page, entries] : pages) {
    if (page >= page_rects.size()) continue;
    const Rect& r = page_rects[page];
    // The margin of 400 is there because the cards lie to the right of the page and a crowded
    // stack can run past its bottom.
    if (r.bottom + 400 < visible.top || r.left - 400 > visible.right || r.top - 400 > visible.bottom ||
        r.right + 400 < visible.left) {
      continue;
    }
    // Cards are stacked downwards, so they have to come in anchor order. The stable sort keeps
    // comments ahead of format changes at the same point, as they were gathered.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.anchor.y != b.anchor.y) return a.anchor.y < b.anchor.y;
      return a.anchor.x < b.anchor.x;
    });
    const float s = scale_of(page);
    const float w = balloon_width(s);
    const float f = balloon_font_size(s);
    const float small = std::max(0.9F * f, 8.0F);
    const float left = r.right + 10;
    const float right = left + w;
    float next = r.top;
    for (const Entry& e : entries) {
      const Point anchor{r.left + e.anchor.x * s, r.top + e.anchor.y * s};
      // A card sits 12 above its anchor unless the card before it reaches too far down. With
      // anchors at 100 and 110 and a first card 50 high, the first spans 88 to 138, `next` becomes
      // 144, and the second starts at 144 instead of 98.
      float top = std::max(anchor.y - 12, next);
      if (std::isnan(top)) top = anchor.y - 12;
      const auto visible_box = [&](float bottom) {
        return top <= visible.bottom && visible.top <= bottom && left <= visible.right && visible.left <= right;
      };
      if (!e.comment) {
        const Color colour = colour_of(display_name(e.author));
        const TextBlock author{widgets::wrap_lines(painter, display_name(e.author), f, toolkit::FontFamily::Semibold, w - 16), f,
                               toolkit::FontFamily::Semibold, card_text.text};
        const TextBlock desc{widgets::wrap_lines(painter, e.description, f, toolkit::FontFamily::Proportional, w - 16), f,
                             toolkit::FontFamily::Proportional, card_text.text_muted};
        // The 16 is 6 above the name, 4 between the blocks and 6 below. Cards out of view are
        // measured as well, because the ones under them depend on `next`.
        const float bottom = top + author.height() + desc.height() + 16;
        if (visible_box(bottom)) {
          paint_connector(painter, anchor, r.right, Point{left, top + 10}, scaled(colour, 0.7F, false), 1.0F);
          paint_card(painter, palette, Rect{left, top, right, bottom}, colour, false);
          draw_block(painter, author, Point{left + 10, top + 6});
          draw_block(painter, desc, Point{left + 10, top + 6 + author.height() + 4});
        }
        next = bottom + 6;
        continue;
      }
      const auto found = d.comments.find(*e.comment);
      if (found == d.comments.end()) continue;
      const doc::Comment& c = found->second;
      const std::uint32_t id = *e.comment;
      const Color colour = colour_of(display_name(c.author));
      // Resolving a comment mutes its whole thread: the replies below use this colour too.
      const Color body_colour = c.resolved ? card_text.text_muted : card_text.text;
      std::vector<TextBlock> blocks;
      blocks.push_back(TextBlock{widgets::wrap_lines(painter, display_name(c.author), f, toolkit::FontFamily::Semibold, w - 16), f,
                                 toolkit::FontFamily::Semibold, card_text.text, 0});
      blocks.push_back(TextBlock{widgets::wrap_lines(painter, panes::comment_plain_text(d, c), f, toolkit::FontFamily::Proportional, w - 16), f,
                                 toolkit::FontFamily::Proportional, body_colour, 4});
      for (const std::uint32_t reply : replies[id]) {
        const doc::Comment& rc = d.comments.at(reply);
        blocks.push_back(TextBlock{widgets::wrap_lines(painter, display_name(rc.author), f, toolkit::FontFamily::Semibold, w - 16), f,
                                   toolkit::FontFamily::Semibold, card_text.text, 9, true});
        blocks.push_back(TextBlock{widgets::wrap_lines(painter, panes::comment_plain_text(d, rc), f, toolkit::FontFamily::Proportional, w - 16), f,
                                   toolkit::FontFamily::Proportional, body_colour, 4});
      }
      const bool active = canvas.active_comment == id;
      float height = 12;
      for (const TextBlock& b : blocks) height += b.gap + b.height();
      // The edit boxes decide an open card's height, which is known only once they are laid out,
      // so the height stored by the previous frame is used. A fresh click stores 0, which gives 24
      // for the first frame.
      if (active) {
        // The thread again, then the header's "Resolved" and the button row.
        height = std::max(canvas.active_balloon_height, 24.0F);
      }
      float bottom = top + height;
      if (visible_box(bottom)) {
        // A closed card also lights up while the selection's focus has the same story and path as
        // the card's anchor.
        const bool highlighted = active || (app.session.selection.focus.story == e.pos.story &&
                                            app.session.selection.focus.path == e.pos.path);
        const Color connector = highlighted ? colour : scaled(colour, 0.7F, true);
        paint_connector(painter, anchor, r.right, Point{left, top + 10}, connector, highlighted ? 1.5F : 1.0F);
        if (active) {
          // The card goes under the contents: its height is known once they are laid out, so
          // its shapes are painted into the reserved slots.
          toolkit::Painter& p = painter;
          // Read and cleared in one step, so the focus is asked for in one frame only; asking
          // again each frame would keep pulling it back. An open reply box gets it, otherwise the
          // comment's own box.
          const bool focus = std::exchange(canvas.balloon_focus_request, false);
          const float inner = w - 16;
          float y = top + 6;
          // The card's shapes are drawn first at the last height; the contents follow.
          paint_card(p, palette, Rect{left, top, right, top + height}, colour, true);
          const float author_w = p.text_width(display_name(c.author), f, toolkit::FontFamily::Semibold);
          p.text(Point{left + 10, y}, toolkit::Align::Min, toolkit::Align::Min, display_name(c.author), f,
                 toolkit::FontFamily::Semibold, card_text.text);
          if (c.resolved) {
            p.text(Point{left + 10 + author_w + 6, y}, toolkit::Align::Min, toolkit::Align::Min, i18n::tr("Resolved"),
                   small, toolkit::FontFamily::Proportional, card_text.green);
          }
          y += f * 1.3F + 3;
          y += panes::comment_edit_box(app, ctx, Point{left + 10, y}, inner, id, f, focus && !canvas.reply_open) + 3;
          for (const std::uint32_t reply_id : replies[id]) {
            y += 4;
            p.text(Point{left + 10, y}, toolkit::Align::Min, toolkit::Align::Min,
                   display_name(d.comments.at(reply_id).author), f, toolkit::FontFamily::Semibold, card_text.text);
            y += f * 1.3F + 3;
            y += panes::comment_edit_box(app, ctx, Point{left + 10, y}, inner, reply_id, f, false) + 3;
          }
          if (canvas.reply_open) {
            const panes::ReplyBox box = panes::comment_reply_box(app, ctx, Point{left + 10, y}, inner, id, f, focus);
            if (box.sent) canvas.reply_open = false;
            y += box.height + 3;
          }
          const float buttons_top = y + 2;
          const float button_h = small + 6;
          bottom = buttons_top + button_h + 6;
          // `bottom` now holds the true lower edge, so the next card is placed correctly even
          // while this card's shape still has the old height. Repaints are requested until the two
          // agree.
          if (bottom - top != height) ctx.request_repaint();  // the card follows in the next frame
          canvas.active_balloon_height = bottom - top;
          float x = left + 10;
          float end = x;
          const bool reply = small_button(ctx, palette, Point{x, buttons_top}, i18n::tr("Reply"), small, end);
          x = end + 4;
          const bool resolve = small_button(ctx, palette, Point{x, buttons_top},
                                            i18n::tr(c.resolved ? "Reopen" : "Resolve"), small, end);
          x = end + 4;
          const bool remove = small_button(ctx, palette, Point{x, buttons_top}, i18n::tr("Delete"), small, end);
          canvas.balloon_rects.push_back(BalloonRect{id, Rect{left, top, right, bottom}});
          // The place for the reply box has already been passed in this frame, so a newly opened
          // one appears, with the focus, in the next.
          if (reply) {
            canvas.balloon_focus_request = true;
            canvas.reply_open = true;
          }
          // Resolve and Reopen run the same command; only the label differs.
          if (resolve) (void)app.run_command("review.resolveComment", Json{{"id", id}});
          // The card is closed before the delete, so pending edits are dealt with while the
          // comment still exists and the canvas no longer names it afterwards.
          if (remove) {
            close_active_balloon(app, ctx);
            (void)app.run_command("review.deleteComment", Json{{"id", id}});
          }
        } else {
          paint_card(painter, palette, Rect{left, top, right, bottom}, colour, highlighted);
          float y = top + 6;
          for (const TextBlock& b : blocks) {
            if (b.separator_above) painter.fill_rect(Rect{left + 10, y + b.gap / 2 - 0.5F, right - 8, y + b.gap / 2 + 0.5F},
                                                     palette.border);
            y += b.gap;
            draw_block(painter, b, Point{left + 10, y});
            y += b.height();
          }
          // Only the part inside the visible area reacts to the mouse, while the full rectangle is
          // recorded for on_balloon.
          const Rect box{std::max(left, visible.left), std::max(top, visible.top), std::min(right, visible.right),
                         std::min(bottom, visible.bottom)};
          const previews::RowResponse response = previews::sense(ctx, box);
          if (response.hovered) ctx.set_cursor(toolkit::Cursor::Hand);
          if (response.clicked) clicked.emplace(id, e.pos);
          canvas.balloon_rects.push_back(BalloonRect{id, Rect{left, top, right, bottom}});
        }
      }
      next = bottom + 6;
    }
  }

  // The old card is closed before the new id is stored, because close_active_balloon saves
  // whichever comment is active at that moment. The caret then moves to the clicked comment's
  // anchor.
  if (clicked) {
    if (canvas.active_comment != clicked->first) close_active_balloon(app, ctx);
    canvas.active_comment = clicked->first;
    canvas.balloon_focus_request = true;
    canvas.active_balloon_height = 0;
    app.session.selection = engine::session::Selection::caret(clicked->second);
  }
}

}  // namespace ui::canvas
