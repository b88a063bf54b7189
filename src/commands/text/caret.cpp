/*
 * Carries out the caret motions and selection commands listed in kCaretRows. A motion handler
 * works out a new position and passes it to finish, which moves the focus and answers with the
 * selection; the select commands build the selection themselves. Character, word and paragraph
 * steps work on the document alone through stop functions given to move_by, while steps by line or
 * page need the layout from layout_of. The handlers share two fields of the session: `goal_x`, the
 * column that up and down aim for and that sideways moves clear, and `caret_hint`, the page handed
 * to layout lookups.
 */
#include "commands/text/caret.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.h"
#include "doc/styles.h"
#include "layout/query/caret.h"
#include "layout/query/caret_move.h"
#include "layout/result.h"

namespace commands {
namespace {

// The current layout, or why caret movement over lines and pages cannot run.
CommandResult<session::SharedLayout> layout_of(Session& s) {
  session::SharedLayout layout = s.layout();
  // The callers dereference the layout without a test of their own, so a null one has to end here
  // as an error.
  if (!layout) return fail(CommandError::failed("the document has no layout"));
  return layout;
}

}  // namespace
}  // namespace commands

namespace commands::caret {

namespace {

// Declared ahead because kCaretRows takes their addresses before they are defined.
Reply left(Session& s, const base::Json& p);
Reply right(Session& s, const base::Json& p);
Reply up(Session& s, const base::Json& p);
Reply down(Session& s, const base::Json& p);
Reply word_left(Session& s, const base::Json& p);
Reply word_right(Session& s, const base::Json& p);
Reply home(Session& s, const base::Json& p);
Reply end(Session& s, const base::Json& p);
// Paragraph motions take the same stop function in either text direction, unlike the word motions.
Reply para_up(Session& s, const base::Json& p) { return move_by(s, p, &para_up_position); }
Reply para_down(Session& s, const base::Json& p) { return move_by(s, p, &para_down_position); }
Reply doc_start(Session& s, const base::Json& p);
Reply doc_end(Session& s, const base::Json& p);
Reply page_up(Session& s, const base::Json& p);
Reply page_down(Session& s, const base::Json& p);

constexpr std::string_view kMotionParams = R"({"extend"?: bool})";
// Collapsing the selection ends column mode too.
constexpr session::CommandFacts kCollapses{.history = session::HistoryKind::Selects, .leaves_equation = true,
                                           .over_columns = session::ColumnRule::EndsColumnMode};

// Each row ties a command id to its handler, along with its label, keys and parameter text. The
// ids are what callers use, so a handler can be renamed freely but an id can't.
constexpr CommandRow kCaretRows[] = {
    {"caret.left", "Left", "Navigation", "Left", kMotionParams, nullptr, &left, false, kCaretMove},
    {"caret.right", "Right", "Navigation", "Right", kMotionParams, nullptr, &right, false, kCaretMove},
    {"caret.up", "Up", "Navigation", "Up", kMotionParams, nullptr, &up, false, kCaretMove},
    {"caret.down", "Down", "Navigation", "Down", kMotionParams, nullptr, &down, false, kCaretMove},
    {"caret.wordLeft", "Word Left", "Navigation", "Mod+Left / Alt+Left", kMotionParams, nullptr, &word_left, false,
     kCaretMove},
    {"caret.wordRight", "Word Right", "Navigation", "Mod+Right / Alt+Right", kMotionParams, nullptr, &word_right,
     false, kCaretMove},
    {"caret.home", "Line Start", "Navigation", "Home", kMotionParams, nullptr, &home, false, kCaretMove},
    {"caret.end", "Line End", "Navigation", "End", kMotionParams, nullptr, &end, false, kCaretMove},
    {"caret.paraUp", "Paragraph Up", "Navigation", "Mod+Up / Alt+Up", kMotionParams, nullptr, &para_up, false,
     kCaretMove},
    {"caret.paraDown", "Paragraph Down", "Navigation", "Mod+Down / Alt+Down", kMotionParams, nullptr, &para_down,
     false, kCaretMove},
    {"caret.docStart", "Document Start", "Navigation", "Mod+Home", kMotionParams, nullptr, &doc_start, false,
     kCaretMove},
    {"caret.docEnd", "Document End", "Navigation", "Mod+End", kMotionParams, nullptr, &doc_end, false, kCaretMove},
    {"caret.pageUp", "Page Up", "Navigation", "PageUp", kMotionParams, nullptr, &page_up, false, kCaretMove},
    {"caret.pageDown", "Page Down", "Navigation", "PageDown", kMotionParams, nullptr, &page_down, false, kCaretMove},
    {"caret.set", "Set Caret", "Navigation", "",
     R"({"pos": Pos, "extend"?: bool} | {"page": n, "x": pt, "y": pt})", nullptr, &set, false, kCaretPlace},
    {"select.all", "Select All", "Home › Editing › Select", "Mod+A", "{}", nullptr, &select::all, false, kSelects},
    {"select.range", "Select Range", "Navigation", "", R"({"anchor": Pos, "focus": Pos})", nullptr,
     &select::range, false, kSelects},
    {"select.word", "Select Word", "Navigation", "", "{}", nullptr, &select::word, false, kSelects},
    {"select.sentence", "Select Sentence", "Navigation", "", "{}", nullptr, &select::sentence, false, kSelects},
    {"select.paragraph", "Select Paragraph", "Navigation", "", "{}", nullptr, &select::paragraph, false, kSelects},
    {"select.line", "Select Line", "Navigation", "", "{}", nullptr, &select::line, false, kSelects},
    {"select.text", "Select Text", "Navigation", "", R"({"text": string, "occurrence"?: n})", nullptr,
     &select::text, false, kSelects},
    {"select.collapse", "Collapse Selection", "Navigation", "Escape", "{}", nullptr, &select::collapse, false,
     kCollapses},
};

// Anything but a JSON true counts as false, including a missing value, 1 or "true".
bool extend_of(const base::Json& params) {
  const base::Json* v = param(params, "extend");
  return v != nullptr && v->is_boolean() && v->get<bool>();
}

// The common end of the motions. It leaves `goal_x` alone, so a caller that moves sideways must
// clear it before coming here.
Reply finish(Session& s, const doc::Pos& to, bool extend) {
  s.set_focus(to, extend);
  return selection_reply(s);
}

// True for the characters of scripts that run right to left.
bool is_rtl_char(char32_t c) {
  // These are whole ranges of code points and not bidi classes, so digits and marks inside them
  // count as well: U+05D0 is true, and so is the Arabic digit U+0660.
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
         (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF);
}

// Tells whether left and right must follow the layout. One right-to-left character is enough, even
// in a left-to-right paragraph, since the order on screen then differs from the order in the text.
// Other paragraphs are spared the layout.
bool needs_visual_movement(const Session& s, const doc::Paragraph& p) {
  if (s.doc.styles.resolve_para(p.props).bidi) return true;
  for (std::size_t i = 0; i < p.text.size();) {
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(p.text, i);
    if (!d) {
      // A malformed byte is stepped over singly, so the loop still reaches the end.
      ++i;
      continue;
    }
    if (is_rtl_char(d->scalar)) return true;
    i += d->length;
  }
  return false;
}

// Moves one character to the left or right as seen on screen. A selection that is not being
// extended just collapses to the side of the arrow; a paragraph without right-to-left text takes
// the plain step through move_by; the rest asks the layout for the neighbour.
Reply move_caret(Session& s, const base::Json& params, bool leftwards) {
  const bool extend = extend_of(params);
  if (!extend && !s.selection.is_collapsed()) {
    auto [first, last] = s.selection.ordered();
    // In a left-to-right paragraph left goes to the first end and right to the last. In a
    // right-to-left one both flip, as the text's end lies on the left there.
    const bool forward = leftwards == focus_para_is_rtl(s);
    s.selection = Selection::caret(forward ? last : first);
    s.goal_x.reset();
    return selection_reply(s);
  }
  const doc::Pos focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  const StopFn logical = leftwards ? &prev_position : &next_position;
  // This comes before layout_of, so plain text can be walked even when there is no layout.
  if (p == nullptr || !needs_visual_movement(s, *p)) return move_by(s, params, logical);

  s.goal_x.reset();
  CommandResult<session::SharedLayout> layout = layout_of(s);
  if (!layout) return fail(std::move(layout.error()));
  const layout::VisualStep step = (*layout)->visual_neighbor(focus, leftwards, s.caret_hint);
  doc::Pos to = focus;
  switch (step.kind) {
    case layout::VisualStep::Kind::NotFound:
      // The layout can't place the focus, so the step follows the text order instead.
      to = logical(s, focus);
      break;
    case layout::VisualStep::Kind::Moved:
      to = step.pos;
      break;
    case layout::VisualStep::Kind::LineEdge: {
      // The edge reached is the end of the line's text when moving right in a left-to-right line
      // or left in a right-to-left one.
      const bool toward_end = leftwards == step.rtl;
      if (toward_end) {
        if (step.last_line) {
          doc::Pos at_end = focus;
          // From the paragraph's very end next_position has no character left to pass, so it
          // crosses to the next paragraph.
          at_end.off = p->text.size();
          to = next_position(s, at_end);
        } else {
          // For a line that holds bytes 40 to 80 this goes to 80, where the following line begins.
          to.off = step.text_end;
        }
      } else if (step.text_start == 0) {
        doc::Pos at_start = focus;
        at_start.off = 0;
        to = prev_position(s, at_start);
      } else {
        // The line's start belongs to this line, so the caret goes one character further back to
        // land in the line above: from a start of 40 to 39 with one-byte characters.
        to.off = p->prev_grapheme_boundary(step.text_start);
      }
      break;
    }
  }
  return finish(s, to, extend);
}

Reply left(Session& s, const base::Json& p) { return move_caret(s, p, true); }
Reply right(Session& s, const base::Json& p) { return move_caret(s, p, false); }

// Moves one line up (-1) or down (+1). The column comes from `goal_x` if it is set, and the
// layout's answer is stored there again, so a run of moves through short lines keeps aiming for
// the column it started from.
Reply line_move(Session& s, const base::Json& params, std::int32_t direction) {
  const bool extend = extend_of(params);
  CommandResult<session::SharedLayout> layout = layout_of(s);
  if (!layout) return fail(std::move(layout.error()));
  const layout::DocumentLayout& pages = **layout;
  const doc::Pos focus = s.selection.focus;
  doc::Pos to;
  // The 0 is a filler for a missing goal; the flag before it tells the layout which case it has.
  if (auto next = pages.vertical_neighbor(focus, s.goal_x.has_value(), s.goal_x.value_or(0), direction, s.caret_hint)) {
    to = std::move(next->first);
    s.goal_x = next->second;
  } else {
    // No line lies beyond, so up from the first line goes to the story's start and down from the
    // last to its end.
    to = direction < 0 ? s.doc.story_start(focus.story) : s.doc.story_end(focus.story);
  }
  // The hint follows the caret to its new page, so that the next lookup starts from where it now
  // is.
  if (auto box = pages.caret_at(to, s.caret_hint)) s.caret_hint = box->page;
  return finish(s, to, extend);
}

Reply up(Session& s, const base::Json& p) { return line_move(s, p, -1); }
Reply down(Session& s, const base::Json& p) { return line_move(s, p, +1); }

Reply word_left(Session& s, const base::Json& p) {
  // Goes by the paragraph's direction alone: in a right-to-left paragraph the next word is the one
  // on the left. Right-to-left characters in a left-to-right paragraph do not swap the two.
  return move_by(s, p, focus_para_is_rtl(s) ? &next_word_position : &prev_word_position);
}
Reply word_right(Session& s, const base::Json& p) {
  return move_by(s, p, focus_para_is_rtl(s) ? &prev_word_position : &next_word_position);
}

// Without line bounds for the focus the position stays as it is, but the goal column is cleared
// and finish still runs, so a selection that is not extended collapses.
Reply line_edge(Session& s, const base::Json& params, bool at_end) {
  const bool extend = extend_of(params);
  CommandResult<session::SharedLayout> layout = layout_of(s);
  if (!layout) return fail(std::move(layout.error()));
  doc::Pos to = s.selection.focus;
  if (auto bounds = (*layout)->line_bounds_at(to, s.caret_hint)) {
    to = at_end ? std::move(bounds->second) : std::move(bounds->first);
  }
  s.goal_x.reset();
  return finish(s, to, extend);
}

Reply home(Session& s, const base::Json& p) { return line_edge(s, p, false); }
Reply end(Session& s, const base::Json& p) { return line_edge(s, p, true); }

// Stays within the story of the focus: with the caret in a part's story, "document start" is the
// start of that story and not of the body. No layout is needed.
Reply story_edge(Session& s, const base::Json& params, bool at_end) {
  const bool extend = extend_of(params);
  s.goal_x.reset();
  const doc::StoryRef story = s.selection.focus.story;
  return finish(s, at_end ? s.doc.story_end(story) : s.doc.story_start(story), extend);
}

Reply doc_start(Session& s, const base::Json& p) { return story_edge(s, p, false); }
Reply doc_end(Session& s, const base::Json& p) { return story_edge(s, p, true); }

// Moves to the same place on the neighbouring page. At the first or last page the target is that
// page itself, and if no text is hit there the focus stays.
Reply page_move(Session& s, const base::Json& params, std::int32_t direction) {
  const bool extend = extend_of(params);
  CommandResult<session::SharedLayout> layout = layout_of(s);
  if (!layout) return fail(std::move(layout.error()));
  const layout::DocumentLayout& pages = **layout;
  const doc::Pos focus = s.selection.focus;
  const std::optional<layout::CaretRect> box = pages.caret_at(focus, s.caret_hint);
  if (!box) return selection_reply(s);
  const std::size_t count = pages.pages.size();
  // An empty page list gives 0 here, as count - 1 would wrap. With five pages, going down from
  // index 4 gives min(5, 4) = 4.
  const std::size_t last = count > 0 ? count - 1 : 0;
  const auto at = static_cast<std::size_t>(box->page);
  const std::size_t target = direction < 0 ? (at > 0 ? at - 1 : 0) : std::min(at + 1, last);
  // Aims 1.0 below the caret's y and not at it, so the point falls inside the line and not on its
  // border.
  doc::Pos to = pages.position_at(target, box->x, box->y + 1.0f, focus.story).value_or(focus);
  s.caret_hint = target;
  return finish(s, to, extend);
}

Reply page_up(Session& s, const base::Json& p) { return page_move(s, p, -1); }
Reply page_down(Session& s, const base::Json& p) { return page_move(s, p, +1); }

// A page number: an unsigned integer as it is, another non-negative finite number cut toward
// zero (saturating).
std::optional<std::size_t> page_number(const base::Json& v) {
  // 2.9 gives 2, while -1 and infinity give nothing. Unsigned integers are kept apart because a
  // double can't hold large ones exactly.
  if (v.is_number_unsigned()) return static_cast<std::size_t>(v.get<std::uint64_t>());
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  // The maximum rounds up when turned into a double, so >= catches each value whose cast would be
  // undefined.
  if (d >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(d);
}

// A number that stays finite as a 32-bit float.
std::optional<float> finite_f32(const base::Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // The test follows the narrowing because 1e39 is finite as a double but not as a float.
  const float f = static_cast<float>(v->get<double>());
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// The paragraph text at a position, or null.
const doc::Paragraph* para_of(const Session& s, const doc::Pos& at) { return s.doc.para_at(at.story, at.path); }

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kCaretRows); }

// Inside the text the step is a whole grapheme, so a letter with combining marks is passed in one
// go. At the paragraph's end it goes to the start of the next one, and at the story's end it gives
// `at` back, so an unchanged position means there is nowhere to go.
doc::Pos next_position(const Session& s, const doc::Pos& at) {
  const doc::Paragraph* p = para_of(s, at);
  if (p != nullptr && at.off < p->text.size()) {
    doc::Pos to = at;
    to.off = p->next_grapheme_boundary(at.off);
    return to;
  }
  if (std::optional<doc::Path> next = s.doc.next_para_path(at.story, at.path)) {
    return doc::Pos{at.story, std::move(*next), 0};
  }
  return at;
}

doc::Pos prev_position(const Session& s, const doc::Pos& at) {
  const doc::Paragraph* p = para_of(s, at);
  if (p != nullptr && at.off > 0) {
    doc::Pos to = at;
    to.off = p->prev_grapheme_boundary(at.off);
    return to;
  }
  if (std::optional<doc::Path> prev = s.doc.prev_para_path(at.story, at.path)) {
    const doc::Paragraph* before = s.doc.para_at(at.story, *prev);
    // The caret lands behind the last character of the paragraph before, which is offset 0 when
    // that one is empty.
    const std::uint64_t len = before != nullptr ? before->text.size() : 0;
    return doc::Pos{at.story, std::move(*prev), len};
  }
  return at;
}

doc::Pos next_word_position(const Session& s, const doc::Pos& at) {
  const doc::Paragraph* p = para_of(s, at);
  if (p != nullptr && at.off < p->text.size()) {
    doc::Pos to = at;
    to.off = doc::para::word_end_after(p->text, at.off);
    return to;
  }
  // At the paragraph's end the move only crosses into the next paragraph and does not go on to a
  // word in it.
  return next_position(s, at);
}

// Goes back to the start of a word: in "foo bar" from 7 to 4, and from 4 to 0. Without a word
// before the caret it ends at offset 0, and from there it crosses to the end of the paragraph
// before.
doc::Pos prev_word_position(const Session& s, const doc::Pos& at) {
  const doc::Paragraph* p = para_of(s, at);
  if (p == nullptr || at.off == 0) return prev_position(s, at);
  const std::string_view text = p->text;
  // The offset is cut to the text and then moved back to a character boundary, because the walk
  // below decodes whole characters.
  std::size_t i = std::min<std::uint64_t>(at.off, text.size());
  while (i > 0 && !base::utf8::is_char_boundary(text, i)) --i;
  // Walk back: pass characters until the one just passed is a word character and the one
  // before it is not.
  while (i > 0) {
    const std::size_t start = base::utf8::prev_boundary(text, i);
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(text, start);
    const bool word = d && doc::para::is_word_char(d->scalar);
    i = start;
    // At 0 the `continue` ends the loop through its condition, so nothing is read before the start
    // of the text.
    if (!word || i == 0) continue;
    const std::size_t before = base::utf8::prev_boundary(text, i);
    const std::optional<base::utf8::Decoded> b = base::utf8::decode(text, before);
    if (!(b && doc::para::is_word_char(b->scalar))) break;
  }
  doc::Pos to = at;
  to.off = i;
  return to;
}

doc::Pos para_up_position(const Session& s, const doc::Pos& at) {
  doc::Pos to = at;
  // The first press goes to the start of this paragraph and the next one to the start of the
  // paragraph before. In the story's first paragraph it stays at 0.
  if (at.off > 0) {
    to.off = 0;
    return to;
  }
  if (std::optional<doc::Path> prev = s.doc.prev_para_path(at.story, at.path)) to.path = std::move(*prev);
  to.off = 0;
  return to;
}

doc::Pos para_down_position(const Session& s, const doc::Pos& at) {
  if (std::optional<doc::Path> next = s.doc.next_para_path(at.story, at.path)) {
    return doc::Pos{at.story, std::move(*next), 0};
  }
  doc::Pos to = at;
  const doc::Paragraph* p = para_of(s, at);
  // The last paragraph has no successor, so the caret goes to the end of its text.
  to.off = p != nullptr ? p->text.size() : 0;
  return to;
}

// The frame for motions that need no layout: `stop` gets the focus and gives the new position
// without changing the session. The goal column is cleared, so the next vertical move takes its
// column from the new place.
Reply move_by(Session& s, const base::Json& params, StopFn stop) {
  const bool extend = extend_of(params);
  s.goal_x.reset();
  const doc::Pos to = stop(s, s.selection.focus);
  return finish(s, to, extend);
}

bool focus_para_is_rtl(const Session& s) {
  const doc::Paragraph* p = para_of(s, s.selection.focus);
  // `bidi` is read from the resolved properties, so a direction that comes from the paragraph's
  // style counts too.
  return p != nullptr && s.doc.styles.resolve_para(p->props).bidi;
}

// Places the caret at a document position or at a point on a page. When "pos" is there it decides
// alone: a bad one is an error even if page, x and y are given as well.
Reply set(Session& s, const base::Json& params) {
  const bool extend = extend_of(params);
  doc::Pos to;
  if (const base::Json* pos = param(params, "pos")) {
    std::optional<doc::Pos> read = pos_param(*pos);
    if (!read) return fail(CommandError::bad_params("bad `pos`"));
    to = std::move(*read);
  } else {
    const base::Json* page_value = param(params, "page");
    // GCC 12 loses track of the check below across the early returns and reports `page` as
    // maybe read uninitialized where it is read; it is only read once known to hold a number.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // The first page is 0, the same index that page_move works with.
    const std::optional<std::size_t> page = page_value != nullptr ? page_number(*page_value) : std::nullopt;
    const std::optional<float> x = finite_f32(param(params, "x"));
    const std::optional<float> y = finite_f32(param(params, "y"));
    if (!page || !x || !y) return fail(CommandError::bad_params("`pos` or `page`/`x`/`y` required"));
    const doc::StoryRef story = story_param(s, params);
    CommandResult<session::SharedLayout> layout = layout_of(s);
    if (!layout) return fail(std::move(layout.error()));
    s.caret_hint = *page;
    std::optional<doc::Pos> hit = (*layout)->position_at(*page, *x, *y, story);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    if (!hit) return fail(CommandError::bad_params("no text on that page"));
    to = std::move(*hit);
  }
  // A position from the caller may name a place the document does not have, so it is brought into
  // range before the focus takes it.
  to = s.doc.clamp_pos(to);
  s.goal_x.reset();
  return finish(s, to, extend);
}

}  // namespace commands::caret

namespace commands::select {

namespace {

const doc::Paragraph* focus_para(const Session& s) {
  return s.doc.para_at(s.selection.focus.story, s.selection.focus.path);
}

// Takes byte offsets in the focus paragraph, the smaller one first, so the focus ends up behind
// the selected text. Story and path come from the old focus.
Reply select_in_focus_para(Session& s, std::uint64_t from, std::uint64_t to) {
  doc::Pos anchor = s.selection.focus;
  doc::Pos focus = anchor;
  anchor.off = from;
  focus.off = to;
  s.selection = Selection{std::move(anchor), std::move(focus)};
  return selection_reply(s);
}

// An occurrence count: integers as they are, other numbers cut toward zero; 1 for anything
// below 1 or unusable.
std::uint64_t occurrence_of(const base::Json& params) {
  // 2.9 gives 2; 0, -3 and the string "2" give 1.
  const base::Json* v = param(params, "occurrence");
  if (v == nullptr || !v->is_number()) return 1;
  if (v->is_number_unsigned()) return std::max<std::uint64_t>(v->get<std::uint64_t>(), 1);
  if (v->is_number_integer()) return v->get<std::int64_t>() > 0 ? static_cast<std::uint64_t>(v->get<std::int64_t>()) : 1;
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < 1) return 1;
  // The limit lies a little below 2^64, so the cast that follows stays in range.
  if (d >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

// The byte ranges of the paragraph's runs marked deleted by a tracked change.
std::vector<std::pair<std::size_t, std::size_t>> deleted_ranges(const doc::Paragraph& p) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t at = 0;
  for (const doc::Run& run : p.runs) {
    // The ranges are half-open: runs of 4, 3 and 5 bytes with the second one deleted give (4, 7).
    if (run.props.del) out.emplace_back(at, at + run.len);
    at += run.len;
  }
  return out;
}

}  // namespace

Reply all(Session& s, const base::Json&) {
  const doc::StoryRef story = s.selection.focus.story;
  // Covers the story of the focus, not the whole document.
  s.selection = Selection{s.doc.story_start(story), s.doc.story_end(story)};
  return selection_reply(s);
}

// Both ends are read before the selection changes, so a bad one leaves it as it was. They are not
// put in order: an anchor behind the focus gives a backward selection.
Reply range(Session& s, const base::Json& params) {
  const base::Json* a = param(params, "anchor");
  std::optional<doc::Pos> anchor = a != nullptr ? pos_param(*a) : std::nullopt;
  if (!anchor) return fail(CommandError::bad_params("bad `anchor`"));
  const base::Json* f = param(params, "focus");
  std::optional<doc::Pos> focus = f != nullptr ? pos_param(*f) : std::nullopt;
  if (!focus) return fail(CommandError::bad_params("bad `focus`"));
  s.selection = Selection{s.doc.clamp_pos(*anchor), s.doc.clamp_pos(*focus)};
  return selection_reply(s);
}

Reply word(Session& s, const base::Json&) {
  const doc::Paragraph* p = focus_para(s);
  if (p == nullptr) return selection_reply(s);
  // The offsets are worked out before select_in_focus_para replaces the selection they are based
  // on.
  auto [from, to] = doc::para::word_range_at(p->text, s.selection.focus.off);
  return select_in_focus_para(s, from, to);
}

Reply sentence(Session& s, const base::Json&) {
  const doc::Paragraph* p = focus_para(s);
  if (p == nullptr) return selection_reply(s);
  auto [from, to] = doc::para::sentence_range_at(p->text, s.selection.focus.off);
  return select_in_focus_para(s, from, to);
}

// Selects up to the start of the next paragraph, which takes in the paragraph break. That is done
// only when the next paragraph stands in the same block list; otherwise, as at the end of a table
// cell, the selection stops at the end of the text.
Reply paragraph(Session& s, const base::Json&) {
  const doc::Pos focus = s.selection.focus;
  doc::Pos anchor = focus;
  anchor.off = 0;
  doc::Pos to = focus;
  std::optional<doc::Path> next = s.doc.next_para_path(focus.story, focus.path);
  // Same list means equal paths but for the last element: {3} and {4} are, {2, 0, 0, 0} and {2, 0,
  // 1, 0} are not. The size tests come first because the comparison reads up to the last element
  // of both.
  const bool same_list = next && next->size() == focus.path.size() && !focus.path.empty() &&
                         std::equal(focus.path.begin(), focus.path.end() - 1, next->begin());
  if (same_list) {
    to.path = std::move(*next);
    to.off = 0;
  } else {
    const doc::Paragraph* p = focus_para(s);
    to.off = p != nullptr ? p->text.size() : 0;
  }
  s.selection = Selection{std::move(anchor), std::move(to)};
  return selection_reply(s);
}

Reply line(Session& s, const base::Json&) {
  CommandResult<session::SharedLayout> layout = layout_of(s);
  if (!layout) return fail(std::move(layout.error()));
  // If the layout knows no line for the focus, the selection is left as it is and the reply still
  // succeeds.
  if (auto bounds = (*layout)->line_bounds_at(s.selection.focus, s.caret_hint)) {
    s.selection = Selection{std::move(bounds->first), std::move(bounds->second)};
  }
  return selection_reply(s);
}

// Selects the wanted occurrence of a text, counted through the stories in order. The match is by
// exact bytes within one paragraph, so case matters and a text that spans a paragraph break is not
// found. The selection changes only on success.
Reply text(Session& s, const base::Json& params) {
  CommandResult<std::string> needle = require_str(params, "text");
  if (!needle) return fail(std::move(needle.error()));
  if (needle->empty()) return fail(CommandError::bad_params("`text` is empty"));
  std::uint64_t wanted = occurrence_of(params);
  // "story": "all" searches the body, then every part in the order of its id; otherwise the
  // one story given, or the caret's.
  std::vector<doc::StoryRef> stories;
  if (const base::Json* v = param(params, "story"); v != nullptr && v->is_string() && *v == "all") {
    stories.push_back(doc::StoryRef::body());
    for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
  } else {
    stories.push_back(story_param(s, params));
  }
  // Text marked deleted by a tracked change is passed over (it reads as gone), but counted
  // for the message.
  std::uint64_t found = 0;
  std::uint64_t in_deleted = 0;
  for (const doc::StoryRef& story : stories) {
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* p = s.doc.para_at(story, path);
      if (p == nullptr) continue;
      const std::vector<std::pair<std::size_t, std::size_t>> deleted = deleted_ranges(*p);
      // The search goes on behind the whole match, so matches don't overlap: "aa" occurs twice in
      // "aaaa".
      for (std::size_t at = p->text.find(*needle); at != std::string::npos;
           at = p->text.find(*needle, at + needle->size())) {
        const std::size_t end = at + needle->size();
        // One shared byte is enough to pass a match over, but touching is not: a match at 5 to 8
        // still counts beside a deleted range that starts at 8.
        if (std::ranges::any_of(deleted, [&](const auto& r) { return r.first < end && at < r.second; })) {
          ++in_deleted;
          continue;
        }
        // Counts across paragraphs and stories, so occurrence 3 may well be the first one in its
        // paragraph.
        if (++found == wanted) {
          s.selection = Selection{doc::Pos{story, path, at}, doc::Pos{story, path, end}};
          return selection_reply(s);
        }
      }
    }
  }
  // Reached only when fewer than `wanted` were found, so the message can tell an absent text from
  // a number set too high.
  std::string message = found == 0 ? fmt::format("`{}` not found", *needle)
                                   : fmt::format("`{}` occurs {} time{}; there is no occurrence {}", *needle, found,
                                                 found == 1 ? "" : "s", wanted);
  if (in_deleted > 0) {
    message += fmt::format(" ({} more in text marked deleted, which is passed over)", in_deleted);
  }
  return fail(CommandError::failed(std::move(message)));
}

Reply collapse(Session& s, const base::Json& params) {
  const base::Json* end = param(params, "end");
  const bool to_end = end != nullptr && end->is_boolean() && end->get<bool>();
  // The ends are taken in document order, so a selection made backwards also collapses to its
  // start unless "end" is true.
  auto [first, last] = s.selection.ordered();
  s.selection = Selection::caret(to_end ? last : first);
  return selection_reply(s);
}

}  // namespace commands::select
