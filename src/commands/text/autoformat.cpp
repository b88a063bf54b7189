// Corrections made while typing: curly quotes, automatic lists, dashes, border lines and the
// "AutoFormat" undo step that takes a correction back while keeping the typed text.
#include <unicode/uchar.h>

#include <optional>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "doc/numbering.h"
#include "commands/text/text.h"
#include "commands/tools/autocorrect.h"

namespace commands::text {

namespace {

// Held as UTF-8 strings and not as chars, because the two dashes take three bytes each. White
// space also opens a quote, but smart_quote tests for that separately.
constexpr std::string_view kOpeningContext[] = {"(", "[", "{", "<", "\u2014", "\u2013"};

// A text that starts a list when it is the whole paragraph. With `reuse`, an existing list of the
// same kind is joined if there is one; without it a new list is added each time, so a typed "1. "
// does not join an earlier numbered list.
struct ListTrigger {
  std::string_view text;
  doc::ListKind kind;
  bool reuse;
};

// Each text ends in a space, so a match can come about only once that space is in the paragraph.
// Texts are compared whole, so the order of the rows does not matter.
const ListTrigger kListTriggers[] = {
    {"1. ", doc::ListKind::of(doc::ListKind::Kind::Number), false},
    {"1) ", doc::ListKind::of(doc::ListKind::Kind::NumberedParen), false},
    {"a. ", doc::ListKind::of(doc::ListKind::Kind::LowerLetterDot), false},
    {"a) ", doc::ListKind::of(doc::ListKind::Kind::LowerLetter), false},
    {"A. ", doc::ListKind::of(doc::ListKind::Kind::UpperLetter), false},
    {"i. ", doc::ListKind::of(doc::ListKind::Kind::LowerRoman), false},
    {"I. ", doc::ListKind::of(doc::ListKind::Kind::Outline), false},
    {"* ", doc::ListKind::of(doc::ListKind::Kind::Bullet), true},
    {"> ", doc::ListKind::of(doc::ListKind::Kind::Bullet), true},
    {"- ", doc::ListKind::custom_bullet(U'-'), true},
};

// The border drawn for a paragraph made of nothing but `ch`: "===" gives a Double line of width
// 0.75.
struct BorderLine {
  char ch;
  doc::BorderStyle style;
  float width;
};

constexpr BorderLine kBorderLines[] = {
    {'-', doc::BorderStyle::Single, 0.75F}, {'=', doc::BorderStyle::Double, 0.75F},
    {'_', doc::BorderStyle::Thick, 1.5F},   {'*', doc::BorderStyle::Dotted, 2.25F},
    {'#', doc::BorderStyle::Triple, 0.75F}, {'~', doc::BorderStyle::Wave, 0.75F},
};

// Numbering with `num` 0 counts as no list, so such a paragraph can still be turned into a list or
// a border line.
bool in_list(const doc::Paragraph& p) { return p.props.numbering && p.props.numbering->num != 0; }

// The properties of the run holding the character at the offset (the hyphen being
// replaced); the last run's at the end, the mark's without runs.
doc::CharProps props_at(const doc::Paragraph& p, std::size_t off) {
  std::size_t start = 0;
  for (const doc::Run& r : p.runs) {
    // An offset on the border of two runs belongs to the later one: with lengths 5 and 3, offset 5
    // gives the second run.
    if (off < start + r.len) return r.props;
    start += r.len;
  }
  return p.runs.empty() ? p.mark : p.runs.back().props;
}

// The first occurrence of the spaced pattern when no space follows it in the text.
std::optional<std::size_t> spaced_dash(std::string_view text, std::string_view pattern) {
  // Only the first occurrence is looked at. In "a - b" nothing but "b" follows, so it is found; in
  // "a - b c" the later space rules it out, which limits the correction to the moment the first
  // word after the dash is finished.
  const std::size_t at = text.find(pattern);
  if (at == std::string_view::npos || text.substr(at + pattern.size()).find(' ') != std::string_view::npos) {
    return std::nullopt;
  }
  return at;
}

// Replaces the bytes from `from` up to `to` in the caret's paragraph and keeps the caret behind
// the same character. The range must lie before the caret, or the offset sum below would wrap.
CommandResult<void> replace_dash(Session& s, std::size_t from, std::size_t to, std::string_view dash) {
  const doc::Pos caret = s.selection.focus;
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(caret.story, caret.path);
  if (!p) return edit_failed(p.error());
  // Read before the removal, since the run that holds the hyphens may not outlast it.
  const doc::CharProps props = props_at(**p, from);
  if (doc::EditStatus r = (*p)->remove_range(from, to); !r) return edit_failed(r.error());
  if (doc::EditResult<std::size_t> r = (*p)->insert_text(from, dash, props); !r) {
    return edit_failed(r.error());
  }
  (*p)->touch();
  doc::Pos at = caret;
  // Offsets count bytes: in "a -- b " the caret is at 7, two hyphens go and a three-byte dash
  // comes in, so it moves to 8.
  at.off = caret.off - (to - from) + dash.size();
  s.selection = Selection::caret(at);
  return {};
}

doc::Border line_of(const BorderLine& b) { return doc::Border{b.style, b.width, std::nullopt, 1.0F}; }

// Sets the bottom side alone; borders the paragraph already has on other sides stay.
void set_bottom(doc::Paragraph& p, const doc::Border& line) {
  if (!p.props.borders) p.props.borders = doc::Borders{};
  p.props.borders->bottom = line;
  p.touch();
}

}  // namespace

// Decides by the one character before the caret. At the paragraph's start, after white space or
// after an opening bracket or dash the quote opens, otherwise it closes, so the "'" in "don't"
// becomes an apostrophe. Other text, or a caret that fits no paragraph or character boundary,
// gives the input back unchanged.
std::string smart_quote(const Session& s, std::string_view text) {
  if (text != "\"" && text != "'") return std::string(text);
  const doc::Pos& at = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  if (p == nullptr) return std::string(text);
  bool opening = at.off == 0;
  if (!opening) {
    if (at.off > p->text.size() || !base::utf8::is_char_boundary(p->text, at.off)) return std::string(text);
    const std::size_t i = base::utf8::prev_boundary(p->text, at.off);
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(p->text, i);
    // The whole character before the caret with all its bytes, so that a dash can match its entry.
    const std::string_view before = std::string_view(p->text).substr(i, at.off - i);
    opening = (d && u_hasBinaryProperty(static_cast<UChar32>(d->scalar), UCHAR_WHITE_SPACE)) ||
              std::find(std::begin(kOpeningContext), std::end(kOpeningContext), before) != std::end(kOpeningContext);
  }
  if (text == "\"") return opening ? "\u201C" : "\u201D";
  return opening ? "\u2018" : "\u2019";
}

// Answers true when the paragraph became a list item, which tells autoformat_after_typing to leave
// out the other corrections. The trigger must be the paragraph's entire text with the caret behind
// it.
CommandResult<bool> auto_list(Session& s) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  if (p == nullptr || in_list(*p) || caret.off != p->text.size()) return false;
  for (const ListTrigger& t : kListTriggers) {
    if (p->text != t.text) continue;
    std::optional<std::uint32_t> list;
    if (t.reuse) list = s.doc.numbering.find_list_for_kind(t.kind);
    if (!list) list = s.doc.numbering.add_list(t.kind);
    doc::EditResult<doc::Paragraph*> mut = s.doc.para_mut(caret.story, caret.path);
    if (!mut) return edit_failed(mut.error());
    if (doc::EditStatus r = (*mut)->remove_range(0, (*mut)->text.size()); !r) {
      return edit_failed(r.error());
    }
    (*mut)->props.numbering = doc::NumRef{*list, 0};
    (*mut)->props.style = "ListParagraph";
    (*mut)->touch();
    s.doc.styles.ensure_builtin("ListParagraph");
    doc::Pos at = caret;
    // The trigger text is gone, so the old offset would lie past the end.
    at.off = 0;
    s.selection = Selection::caret(at);
    return true;
  }
  return false;
}

// Works on the text before a just typed space. Spaced hyphens become an en dash, and "--" directly
// behind a word becomes an em dash.
CommandResult<void> auto_dash(Session& s) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  if (p == nullptr || caret.off == 0 || caret.off > p->text.size() ||
      !base::utf8::is_char_boundary(p->text, caret.off) || p->text[caret.off - 1] != ' ') {
    return {};
  }
  std::string_view before = std::string_view(p->text).substr(0, caret.off);
  // The white space at the end is dropped so that the typed space can't complete a pattern: "a - "
  // becomes "a -" and is left alone until a word follows. What remains is still a prefix of the
  // paragraph, so offsets found in it hold for the paragraph too.
  while (!before.empty()) {
    const std::size_t i = base::utf8::prev_boundary(before, before.size());
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(before, i);
    if (!d || !u_hasBinaryProperty(static_cast<UChar32>(d->scalar), UCHAR_WHITE_SPACE)) break;
    before = before.substr(0, i);
  }
  // The +1 skips the pattern's leading space, so both spaces stay and just the hyphens are
  // replaced.
  if (std::optional<std::size_t> at = spaced_dash(before, " -- ")) return replace_dash(s, *at + 1, *at + 3, "\u2013");
  if (std::optional<std::size_t> at = spaced_dash(before, " - ")) return replace_dash(s, *at + 1, *at + 2, "\u2013");
  // No following word is needed here: "word--" and a space is enough. A "--" at the start or
  // behind a space is left as typed.
  if (std::size_t at = before.find("--"); at != std::string_view::npos && at > 0 && before[at - 1] != ' ') {
    return replace_dash(s, at, at + 2, "\u2014");
  }
  return {};
}

// Turns a paragraph of three or more equal characters into a border and answers whether it did.
// The line goes under the paragraph before when there is one; otherwise this paragraph carries it
// and a new one is split off for the caret.
CommandResult<bool> border_line(Session& s, const doc::Pos& at) {
  if (!s.autocorrect_on) return false;
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  if (p == nullptr || p->text.size() < 3 || at.off != p->text.size() || in_list(*p)) return false;
  const char first = p->text.front();
  if (p->text.find_first_not_of(first) != std::string::npos) return false;
  const BorderLine* kind = nullptr;
  for (const BorderLine& b : kBorderLines) {
    if (b.ch == first) kind = &b;
  }
  if (kind == nullptr) return false;
  const doc::Border line = line_of(*kind);

  doc::EditResult<doc::Paragraph*> mut = s.doc.para_mut(at.story, at.path);
  if (!mut) return edit_failed(mut.error());
  if (doc::EditStatus r = (*mut)->remove_range(0, (*mut)->text.size()); !r) {
    return edit_failed(r.error());
  }
  (*mut)->touch();
  doc::Pos start = at;
  start.off = 0;

  const std::uint32_t index = doc::path_last(at.path);
  // The index is tested first because 0 - 1 would wrap; the empty path is not looked up.
  const doc::Path before_path = index > 0 ? doc::path_with_last(at.path, index - 1) : doc::Path{};
  const doc::Block* before = index > 0 ? s.doc.block_at(at.story, before_path) : nullptr;
  if (before != nullptr && before->para() != nullptr) {
    doc::EditResult<doc::Paragraph*> prev = s.doc.para_mut(at.story, before_path);
    if (!prev) return edit_failed(prev.error());
    set_bottom(**prev, line);
    s.selection = Selection::caret(start);
  } else {
    // The border is set before the split, and the new paragraph's borders are cleared afterwards
    // so that the line is not drawn twice.
    set_bottom(**mut, line);
    CommandResult<doc::Pos> next = split_paragraph(s, start);
    if (!next) return fail(std::move(next.error()));
    doc::EditResult<doc::Paragraph*> fresh = s.doc.para_mut(next->story, next->path);
    if (!fresh) return edit_failed(fresh.error());
    (*fresh)->props.borders.reset();
    (*fresh)->touch();
    s.selection = Selection::caret(*next);
  }
  s.goal_x.reset();
  return true;
}

// Runs the corrections due after a typed character and, if they changed the paragraph, records the
// state before them as an undo step of its own. A space may start a list; if it does not,
// autocorrect runs and then auto_dash.
CommandResult<void> autoformat_after_typing(Session& s, char trigger) {
  struct Snapshot {
    doc::Paragraph para;
    doc::StoryRef story;
    doc::Path path;
    Selection selection;
  };
  std::optional<Snapshot> snapshot;
  const doc::Pos caret = s.selection.focus;
  if (const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path)) {
    // A full copy, because the corrections edit the paragraph and move the selection in place.
    snapshot = Snapshot{*p, caret.story, caret.path, s.selection};
  }

  bool listed = false;
  if (trigger == ' ') {
    CommandResult<bool> made = auto_list(s);
    if (!made) return fail(std::move(made.error()));
    listed = *made;
  }
  if (!listed) {
    if (CommandResult<void> r = tools::autocorrect(s, false); !r) return r;
    if (trigger == ' ') {
      if (CommandResult<void> r = auto_dash(s); !r) return r;
    }
  }

  if (!snapshot) return {};
  const doc::Paragraph* now = s.doc.para_at(snapshot->story, snapshot->path);
  // Without a change no step is pushed, so undo never stops at a state that looks the same.
  if (now == nullptr || *now == snapshot->para) return {};
  // The step holds the document as it is now with just this paragraph put back, so undoing it
  // returns the typed text and not the state before typing.
  doc::Document as_typed = s.doc;
  doc::EditResult<doc::Paragraph*> slot = as_typed.para_mut(snapshot->story, snapshot->path);
  if (!slot) return {};
  **slot = std::move(snapshot->para);
  (*slot)->touch();
  s.push_undo_state("AutoFormat", std::move(as_typed), snapshot->selection);
  return {};
}

}  // namespace commands::text
