/*
 * Carries out the editing keys: typed text, breaks, tabs, deletion and the typing of many lines at
 * once. The commands start from the session's selection, change the document through shared
 * helpers or direct document calls, and leave the new caret or range in the selection for the
 * reply. The delete keys try the selection, then the character beside the caret, then the
 * paragraph's edge, while the tab keys look for a table before a list. Typing many lines goes back
 * through the session's command names, and its shortcut depends on how many undo steps those
 * commands open.
 */
#include "commands/text/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "doc/table.h"
#include "commands/tools/autocorrect.h"
#include "engine/session.h"

namespace commands::text {

namespace {

// The delete keys over a column selection remove the rows' text.
constexpr session::CommandFacts kDeletesRows{.leaves_equation = true,
                                             .over_columns = session::ColumnRule::DeletesRows};

constexpr CommandRow kTextRows[] = {
    {"text.insert", "Type Text", "Editing", "", R"({"text": string})", nullptr, &insert, true,
     {.history = session::HistoryKind::Typing, .leaves_equation = true}},
    {"text.newParagraph", "New Paragraph", "Editing", "Enter", "{}", nullptr, &new_paragraph, true, kLeavesEquation},
    {"text.lineBreak", "Line Break", "Editing", "Shift+Enter", "{}", nullptr, &line_break, true, kLeavesEquation},
    {"text.pageBreak", "Page Break", "Insert › Pages", "Mod+Enter", "{}", nullptr, &page_break, true, kLeavesEquation},
    {"text.columnBreak", "Column Break", "Layout › Breaks", "Mod+Shift+Enter", "{}", nullptr,
     &column_break, true, kLeavesEquation},
    {"text.tab", "Tab", "Editing", "Tab", "{}", nullptr, &tab, true, kLeavesEquation},
    {"text.backTab", "Shift+Tab", "Editing", "Shift+Tab", "{}", nullptr, &back_tab, true, kLeavesEquation},
    {"text.backspace", "Backspace", "Editing", "Backspace", "{}", nullptr, &backspace, true, kDeletesRows},
    {"text.delete", "Delete", "Editing", "Delete", "{}", nullptr, &delete_, true, kDeletesRows},
    {"text.deleteWordBack", "Delete Previous Word", "Editing", "Mod+Backspace / Alt+Backspace", "{}",
     nullptr, &delete_word_back, true, kDeletesRows},
    {"text.deleteWordForward", "Delete Next Word", "Editing", "Mod+Delete / Alt+Delete", "{}", nullptr,
     &delete_word_forward, true, kDeletesRows},
    {"text.nbsp", "Nonbreaking Space", "Insert › Symbols", "Mod+Shift+Space", "{}", nullptr, &nbsp, true,
     kLeavesEquation},
    {"text.nbHyphen", "Nonbreaking Hyphen", "Insert › Symbols", "Mod+Shift+-", "{}", nullptr, &nb_hyphen,
     true, kLeavesEquation},
    {"text.optionalHyphen", "Optional Hyphen", "Insert › Symbols", "Mod+-", "{}", nullptr,
     &optional_hyphen, true, kLeavesEquation},
};

// Levels count from 0, so a list item has nine possible depths.
constexpr std::uint8_t kDeepestLevel = 8;

// The characters after which typing runs the automatic formatting pass.
constexpr std::string_view kTriggers = " ,.;:!?";

Reply typed(Session& s, std::string_view text) {
  if (CommandResult<void> r = type_text(s, text); !r) return fail(std::move(r.error()));
  return selection_reply(s);
}

// Numbering that is present with number 0 still means no list; backspace_at_start writes exactly
// that to take a paragraph out of its list.
bool is_list_item(const doc::Paragraph& p) { return p.props.numbering && p.props.numbering->num != 0; }

// The path of the table that holds a cell position: the path less row, cell and block.
doc::Path table_path_of(const doc::Path& path) { return doc::Path(path.begin(), path.end() - 3); }

// The last paragraph, in story order, whose path begins with `prefix`.
std::optional<doc::Path> last_para_under(const Session& s, doc::StoryRef story, const doc::Path& prefix) {
  std::optional<doc::Path> found;
  for (doc::Path& p : s.doc.para_paths(story)) {
    // Paths come in story order, so the last one to match wins. The size test leaves out a path
    // equal to the prefix.
    if (p.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), p.begin())) found = std::move(p);
  }
  return found;
}

std::uint64_t text_len(const Session& s, doc::StoryRef story, const doc::Path& path) {
  const doc::Paragraph* p = s.doc.para_at(story, path);
  return p != nullptr ? p->text.size() : 0;
}

// Selects the whole content of a cell, or puts the caret at its start when it holds no
// paragraph.
void select_cell(Session& s, doc::StoryRef story, doc::Path cell) {
  doc::Path first = cell;
  first.push_back(0);
  const doc::Pos anchor{story, first, 0};
  if (std::optional<doc::Path> last = last_para_under(s, story, cell)) {
    const std::uint64_t len = text_len(s, story, *last);
    s.selection = Selection{anchor, doc::Pos{story, std::move(*last), len}};
  } else {
    s.selection = Selection::caret(anchor);
  }
}

// The table, row and cell of a position inside a table cell; none when the table is gone.
struct CellPlace {
  doc::Path table_path;
  std::size_t row = 0;
  std::size_t cell = 0;
  const doc::Table* table = nullptr;
};

std::optional<CellPlace> cell_place(const Session& s, const doc::Pos& at) {
  // A path inside a cell ends in row, cell and block: {4, 1, 2, 0} gives table {4}, row 1, cell 2.
  // The path needs at least those three trailing parts, which the callers establish with in_table.
  // The row is checked against the table below, the cell index is not.
  CellPlace place{table_path_of(at.path), at.path[at.path.size() - 3], at.path[at.path.size() - 2], nullptr};
  place.table = s.doc.table_at(at.story, place.table_path);
  if (place.table == nullptr || place.row >= place.table->rows.size()) return std::nullopt;
  return place;
}

// Tab in a table: goes to the next cell and selects its content, wrapping to the next row. When
// the table cannot be found, a tab character is typed instead.
Reply next_cell(Session& s) {
  const doc::Pos focus = s.selection.focus;
  const std::optional<CellPlace> place = cell_place(s, focus);
  if (!place) return typed(s, "\t");
  const auto& [table_path, row, cell, table] = *place;

  std::size_t to_row = row;
  std::size_t to_cell = cell + 1;
  // The width is that of the current row, as rows may differ in their number of cells. In a table
  // of two rows with three cells each, leaving row 1, cell 2 gives cell 3, which wraps to row 2,
  // cell 0; row 2 does not exist yet, so it is appended.
  if (to_cell >= table->rows[row].cells.size()) {
    to_row = row + 1;
    to_cell = 0;
    if (to_row >= table->rows.size()) {
      // The limit is tested before mutable access is requested, so a full table is left as it is.
      if (table->rows.size() >= doc::Table::kMaxRows) {
        return fail(CommandError::failed("a table holds at most 32767 rows"));
      }
      doc::EditResult<doc::Table*> t = s.doc.table_mut(focus.story, table_path);
      if (!t) return edit_failed(t.error());
      (*t)->insert_row((*t)->rows.size(), row);
    }
  }
  doc::Path target = table_path;
  target.push_back(static_cast<std::uint32_t>(to_row));
  target.push_back(static_cast<std::uint32_t>(to_cell));
  select_cell(s, focus.story, std::move(target));
  return selection_reply(s);
}

// Shift+Tab in a table: unlike next_cell it sets a caret at the cell's start without selecting the
// content, and it stays put in the very first cell.
Reply previous_cell(Session& s) {
  const doc::Pos focus = s.selection.focus;
  const std::optional<CellPlace> place = cell_place(s, focus);
  if (!place) return selection_reply(s);
  const auto& [table_path, row, cell, table] = *place;
  std::size_t to_row = row;
  std::size_t to_cell = 0;
  if (cell > 0) {
    to_cell = cell - 1;
  } else if (row > 0) {
    to_row = row - 1;
    const std::size_t cells = table->rows[to_row].cells.size();
    // A row without cells would make the subtraction wrap around, so cell 0 is used.
    to_cell = cells > 0 ? cells - 1 : 0;
  } else {
    return selection_reply(s);
  }
  doc::Path target = table_path;
  target.push_back(static_cast<std::uint32_t>(to_row));
  target.push_back(static_cast<std::uint32_t>(to_cell));
  target.push_back(0);
  s.selection = Selection::caret(doc::Pos{focus.story, std::move(target), 0});
  return selection_reply(s);
}

// Works by making the range the selection, so delete_selection applies the same rules as for a
// range the user selected, change tracking included.
Reply remove_range(Session& s, const doc::Pos& anchor, const doc::Pos& focus) {
  s.selection = Selection{anchor, focus};
  if (CommandResult<doc::Pos> r = delete_selection(s); !r) return fail(std::move(r.error()));
  return selection_reply(s);
}

// Joins the paragraph at `second` onto the previous one that ends at `first_end`.
Reply join(Session& s, const doc::Pos& first_end, const doc::Pos& second) {
  // The range from the end of one paragraph to the start of the next holds no text, only the
  // paragraph boundary. With tracking on it has to go through delete_selection, so the deletion
  // can be recorded instead of carried out.
  if (s.doc.settings.trackChanges) return remove_range(s, first_end, second);
  doc::EditResult<doc::Pos> at = s.doc.delete_range(first_end, second);
  if (!at) return edit_failed(at.error());
  s.selection = Selection::caret(*at);
  return selection_reply(s);
}

// Backspace at offset 0 undoes one thing per press, in a fixed order: list number, "ListParagraph"
// style, positive first-line indent, and only then the boundary to the block before. A numbered
// paragraph in that style thus loses its number first and meets end_list_item on the next press.
// The caret's paragraph must exist; delete_key has checked it.
Reply backspace_at_start(Session& s) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* seen = s.doc.para_at(caret.story, caret.path);
  // Mutable access is requested only in the branches that change this paragraph, not for a press
  // that merely moves the caret.
  auto writable = [&]() { return s.doc.para_mut(caret.story, caret.path); };

  if (is_list_item(*seen)) {
    doc::EditResult<doc::Paragraph*> p = writable();
    if (!p) return edit_failed(p.error());
    (*p)->props.numbering = doc::NumRef{0, 0};
    (*p)->touch();
    return selection_reply(s);
  }
  if (seen->props.style == "ListParagraph") {
    doc::EditResult<doc::Paragraph*> p = writable();
    if (!p) return edit_failed(p.error());
    end_list_item(**p);
    return selection_reply(s);
  }
  if (seen->props.indentFirst && *seen->props.indentFirst > 0) {
    doc::EditResult<doc::Paragraph*> p = writable();
    if (!p) return edit_failed(p.error());
    (*p)->props.indentFirst = 0.0f;
    (*p)->touch();
    return selection_reply(s);
  }
  const std::uint32_t index = doc::path_last(caret.path);
  // The index counts within the enclosing block list, so 0 is also the first block of a table
  // cell; the key does not reach out of the cell.
  if (index == 0) return selection_reply(s);
  const doc::Path before = doc::path_with_last(caret.path, index - 1);
  const doc::Block* block = s.doc.block_at(caret.story, before);
  if (block == nullptr) return selection_reply(s);
  if (const doc::Paragraph* prev = block->para()) {
    return join(s, doc::Pos{caret.story, before, prev->text.size()}, caret);
  }
  if (block->table() == nullptr) return selection_reply(s);
  std::optional<doc::Path> last = last_para_under(s, caret.story, before);
  if (!last) return selection_reply(s);
  // The length is read before the block is removed. The path found stays valid, because the
  // removed paragraph comes after the table.
  const std::uint64_t len = text_len(s, caret.story, *last);
  const doc::Blocks* list = s.doc.blocks_at(caret.story, caret.path);
  // The last block of its list is kept even when empty, so the list does not end in a table; the
  // caret then just moves into the table.
  const bool last_block = list == nullptr || index + 1 >= list->size();
  if (seen->text.empty() && !last_block) {
    if (doc::EditResult<doc::Block> gone = s.doc.remove_block(caret.story, caret.path); !gone) {
      return edit_failed(gone.error());
    }
  }
  s.selection = Selection::caret(doc::Pos{caret.story, std::move(*last), len});
  return selection_reply(s);
}

// Delete at the end of a paragraph: joins the next paragraph, or removes an empty paragraph that
// stands before a table. Before a table, a paragraph with text stays and the caret does not move.
Reply delete_at_end(Session& s) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* seen = s.doc.para_at(caret.story, caret.path);
  const std::uint32_t index = doc::path_last(caret.path);
  const doc::Path after = doc::path_with_last(caret.path, index + 1);
  const doc::Block* block = s.doc.block_at(caret.story, after);
  if (block == nullptr) return selection_reply(s);
  if (block->para() != nullptr) {
    const doc::Pos next_start{caret.story, after, 0};
    if (!s.doc.settings.trackChanges) return join(s, caret, next_start);
    const doc::Blocks* list = s.doc.blocks_at(caret.story, caret.path);
    // Counted before the deletion, to tell afterwards whether the two paragraphs really merged or
    // the mark was only flagged as deleted.
    const std::size_t count_before = list != nullptr ? list->size() : 0;
    Reply r = remove_range(s, caret, next_start);
    if (!r) return r;
    const doc::Blocks* now = s.doc.blocks_at(caret.story, caret.path);
    const doc::Paragraph* here = s.doc.para_at(caret.story, caret.path);
    // An unchanged count with a flagged mark means both paragraphs are still there. The caret
    // moves on to the next one, so that pressing Delete again works on new text and not on the
    // same mark.
    if (now != nullptr && now->size() == count_before && here != nullptr && here->mark.del) {
      s.selection = Selection::caret(next_start);
    }
    return selection_reply(s);
  }
  // The first block of a list is not removed, even when it is empty.
  if (block->table() != nullptr && seen->text.empty() && index > 0) {
    if (doc::EditResult<doc::Block> gone = s.doc.remove_block(caret.story, caret.path); !gone) {
      return edit_failed(gone.error());
    }
    doc::Path cell = caret.path;  // the table moved up into this index
    cell.push_back(0);
    cell.push_back(0);
    cell.push_back(0);
    s.selection = Selection::caret(doc::Pos{caret.story, std::move(cell), 0});
  }
  return selection_reply(s);
}

// Null is accepted, so the result of object_at can be passed in directly.
bool is_comment_marker(const doc::InlineObject* o) {
  return o != nullptr && (o->is<doc::InlineObject::CommentStart>() || o->is<doc::InlineObject::CommentEnd>());
}

// The offset past the comment markers beside `off` in the direction: they say where a
// comment's text begins and ends, and a key that removes a character passes over them.
std::uint64_t past_comment_markers(const doc::Paragraph& p, std::uint64_t off, bool forward) {
  // A marker occupies one placeholder in the text, so offsets move by the placeholder's length.
  // Going backwards, the object is looked up where its placeholder starts, one width before the
  // offset.
  constexpr std::uint64_t kWidth = doc::kObjectPlaceholder.size();
  if (forward) {
    while (off < p.text.size() && is_comment_marker(p.object_at(off))) off += kWidth;
  } else {
    while (off >= kWidth && is_comment_marker(p.object_at(off - kWidth))) off -= kWidth;
  }
  return off;
}

// Backspace (backwards) and Delete: a selection is removed, else the grapheme cluster beside
// the caret (past comment markers), else the paragraph edge rules apply.
Reply delete_key(Session& s, bool forward) {
  // Both are cleared before anything else, so they are gone even when the key finds nothing to
  // delete.
  s.goal_x.reset();
  s.caret_props.reset();
  if (!s.selection.is_collapsed()) {
    if (CommandResult<doc::Pos> r = delete_selection(s); !r) return fail(std::move(r.error()));
    return selection_reply(s);
  }
  doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  if (p == nullptr) return selection_reply(s);
  if (!p->objects.empty()) {
    // The selection is moved along with the local caret, because delete_at_end and
    // backspace_at_start read it again. With only markers between the caret and the end of the
    // paragraph, Delete passes them and then acts on the paragraph's edge.
    caret.off = past_comment_markers(*p, caret.off, forward);
    s.selection = Selection::caret(caret);
  }
  doc::Pos other = caret;
  if (forward && caret.off < p->text.size()) {
    // A whole cluster goes at once: an "e" followed by a combining accent is removed by one press,
    // not left without its accent.
    other.off = p->next_grapheme_boundary(caret.off);
    return remove_range(s, caret, other);
  }
  if (!forward && caret.off > 0) {
    other.off = p->prev_grapheme_boundary(caret.off);
    return remove_range(s, other, caret);
  }
  return forward ? delete_at_end(s) : backspace_at_start(s);
}

// Moves the list item at the position one level deeper (+1, at most 8) or shallower (-1).
Reply change_level(Session& s, const doc::Pos& at, int delta) {
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(at.story, at.path);
  if (!p) return edit_failed(p.error());
  std::uint8_t& level = (*p)->props.numbering->level;
  if (delta > 0 && level < kDeepestLevel) ++level;
  if (delta < 0 && level > 0) --level;
  (*p)->touch();
  return selection_reply(s);
}

// The text's lines, split at every line feed, empty ones included.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Runs lines [from, to) as type_paragraphs does; false after a line whose last reply failed.
bool run_lines(Session& s, const std::vector<std::string_view>& lines, std::size_t from, std::size_t to,
               Reply& last) {
  for (std::size_t i = from; i < to; ++i) {
    if (i > 0) last = s.execute("text.newParagraph", base::Json::object());
    // The raw flag bypasses smart quotes and automatic formatting, so the line goes in as given.
    if (!lines[i].empty()) last = s.execute("text.insert", base::Json{{"text", lines[i]}, {"raw", true}});
    if (!last) return false;
  }
  return true;
}

// The first line of the shortest tail whose commands open a full undo stack of steps (each line
// after the first opens "New Paragraph", then "Typing" when it holds text); 0 when none does.
std::size_t full_history_from(const std::vector<std::string_view>& lines) {
  std::size_t steps = 0;
  for (std::size_t i = lines.size(); i > 1; --i) {
    steps += lines[i - 1].empty() ? 1 : 2;
    if (steps >= Session::kMaxUndoSteps) return i - 1;
  }
  return 0;
}

// What typing lines changes in the session, kept to start over from.
struct TypingStart {
  doc::Document doc;
  Selection selection;
  session::History history;
  std::optional<session::ColumnSelection> column_selection;
  std::optional<session::MacroStep> last_edit;
  std::optional<doc::CharProps> caret_props;
  std::optional<float> goal_x;
  std::vector<doc::Pos> added_objects;
  std::string status;
  std::uint64_t revision;
  std::size_t caret_hint;
  bool dirty;
};

TypingStart typing_start(const Session& s) {
  return TypingStart{s.doc,         s.selection,     s.history, s.column_selection, s.last_edit, s.caret_props,
                     s.goal_x,      s.added_objects, s.status,  s.revision,         s.caret_hint, s.dirty};
}

// Takes the snapshot by value and moves out of it, so one snapshot serves for one restore. Session
// members not held in it keep what the abandoned run left in them.
void restore(Session& s, TypingStart start) {
  s.doc = std::move(start.doc);
  s.selection = std::move(start.selection);
  s.history = std::move(start.history);
  s.column_selection = std::move(start.column_selection);
  s.last_edit = std::move(start.last_edit);
  s.caret_props = std::move(start.caret_props);
  s.goal_x = start.goal_x;
  s.added_objects = std::move(start.added_objects);
  s.status = std::move(start.status);
  s.revision = start.revision;
  s.caret_hint = start.caret_hint;
  s.dirty = start.dirty;
}

}  // namespace

// Typing over a column selection replaces the rows' text.
std::vector<CommandSpec> commands() {
  return noting_removed_comments(with_column_rule(specs_of(kTextRows), session::ColumnRule::ReplacesRows));
}

Reply insert(Session& s, const base::Json& params) {
  const base::Json* text = param(params, "text");
  if (text == nullptr || !text->is_string()) {
    return fail(CommandError::bad_params("`text` (string) is required"));
  }
  const std::string& typed_text = text->get_ref<const std::string&>();
  const base::Json* raw_flag = param(params, "raw");
  // A "raw" that is not a boolean counts as false.
  const bool raw = raw_flag != nullptr && raw_flag->is_boolean() && raw_flag->get<bool>();
  if (raw) return typed(s, typed_text);
  if (CommandResult<void> r = type_text(s, smart_quote(s, typed_text)); !r) return fail(std::move(r.error()));
  // Only a single typed character sets off the formatting pass; longer text ending in a space or a
  // full stop does not. The character tested is the one received, before smart_quote.
  if (typed_text.size() == 1 && kTriggers.find(typed_text[0]) != std::string_view::npos) {
    if (CommandResult<void> r = autoformat_after_typing(s, typed_text[0]); !r) return fail(std::move(r.error()));
  }
  return selection_reply(s);
}

Reply new_paragraph(Session& s, const base::Json&) {
  // Noted now, since deleting the selection leaves nothing to tell a caret from a range.
  const bool was_collapsed = s.selection.is_collapsed();
  CommandResult<doc::Pos> at = delete_selection(s);
  if (!at) return fail(std::move(at.error()));
  CommandResult<bool> bordered = border_line(s, *at);
  if (!bordered) return fail(std::move(bordered.error()));
  // True means border_line has dealt with the key, so no paragraph is split.
  if (*bordered) return selection_reply(s);
  if (was_collapsed && at->off != 0) {
    if (CommandResult<void> r = tools::autocorrect(s, true); !r) return fail(std::move(r.error()));
  }
  // The split is made at the selection's current focus and not at `at`, because the correction
  // just before may have changed the text and moved the caret.
  CommandResult<doc::Pos> next = split_paragraph(s, s.selection.focus);
  if (!next) return fail(std::move(next.error()));
  s.selection = Selection::caret(*next);
  s.goal_x.reset();
  return selection_reply(s);
}

Reply line_break(Session& s, const base::Json&) { return typed(s, "\n"); }
Reply page_break(Session& s, const base::Json&) { return typed(s, "\f"); }
Reply column_break(Session& s, const base::Json&) { return typed(s, "\x0e"); }
Reply nbsp(Session& s, const base::Json&) { return typed(s, "\u00a0"); }
Reply nb_hyphen(Session& s, const base::Json&) { return typed(s, "\u2011"); }
Reply optional_hyphen(Session& s, const base::Json&) { return typed(s, "\u00ad"); }

// The cases are tried in order: a table cell moves on, a caret at the start of a list item deepens
// it, a selection across paragraphs is indented, and the rest get a tab character.
Reply tab(Session& s, const base::Json&) {
  const doc::Pos focus = s.selection.focus;
  if (doc::in_table(focus.path)) return next_cell(s);
  const bool collapsed = s.selection.is_collapsed();
  if (collapsed && focus.off == 0) {
    const doc::Paragraph* seen = s.doc.para_at(focus.story, focus.path);
    if (seen != nullptr && is_list_item(*seen)) return change_level(s, focus, +1);
  }
  if (!collapsed && s.selection.anchor.path != focus.path) return para::step_indent(s, +1);
  return typed(s, "\t");
}

Reply back_tab(Session& s, const base::Json&) {
  const doc::Pos focus = s.selection.focus;
  if (doc::in_table(focus.path)) return previous_cell(s);
  const doc::Paragraph* seen = s.doc.para_at(focus.story, focus.path);
  // Unlike Tab, this works from any offset in the list item, and with a selection too.
  if (seen != nullptr && is_list_item(*seen)) return change_level(s, focus, -1);
  return para::step_indent(s, -1);
}

Reply backspace(Session& s, const base::Json&) { return delete_key(s, false); }
Reply delete_(Session& s, const base::Json&) { return delete_key(s, true); }

Reply delete_word_back(Session& s, const base::Json& params) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  // A selection, or a caret at the paragraph's start, is left to the plain key, which removes the
  // range or applies the edge rules.
  if (!s.selection.is_collapsed() || caret.off == 0 || p == nullptr) return backspace(s, params);
  doc::Pos from = caret;
  from.off = doc::para::word_start_before(p->text, caret.off);
  return remove_range(s, from, caret);
}

Reply delete_word_forward(Session& s, const base::Json& params) {
  const doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  // At the paragraph's end there is no word ahead, so the plain Delete takes over and may join the
  // next paragraph.
  if (!s.selection.is_collapsed() || p == nullptr || caret.off >= p->text.size()) return delete_(s, params);
  doc::Pos to = caret;
  to.off = doc::para::word_end_after(p->text, caret.off);
  return remove_range(s, caret, to);
}

Reply type_paragraphs(Session& s, std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  Reply last = base::Json(nullptr);
  // Every undo step opened before the tail is pushed off the stack by the tail's own steps, so
  // the lines between the first and the tail run without copying the document. A failure there,
  // or a tail that did not open the steps counted on, starts over with every command kept whole.
  const std::size_t tail = full_history_from(lines);
  if (tail <= 1 || s.recording || s.equation_edit || s.doc.settings.trackChanges) {
    run_lines(s, lines, 0, lines.size(), last);
    return last;
  }
  // Taken before the first line, so that starting over repeats the entire text.
  TypingStart start = typing_start(s);
  if (!run_lines(s, lines, 0, 1, last)) return last;
  s.defer_history = true;
  const bool middle_ran = run_lines(s, lines, 1, tail, last);
  // Switched back before the result is looked at, so the tail, or the second run after a failure,
  // keeps its history as usual.
  s.defer_history = false;
  if (middle_ran) {
    // Done once for all the lines in between, before the tail's commands open steps on this
    // document.
    doc::ensure_trailing_paragraphs(s.doc);
    s.doc.prune_parts();
    const std::uint64_t trimmed = s.history.trimmed;
    const std::size_t kept = s.history.undo_stack.size();
    run_lines(s, lines, tail, lines.size(), last);
    // Steps pushed off the stack count as well, since its size alone stops growing at the limit.
    // If the limit were 100, a stack going from 40 to 100 while the trimmed count rises by 45
    // means 45 + 100 - 40 = 105 steps opened.
    const std::uint64_t opened = s.history.trimmed - trimmed + s.history.undo_stack.size() - kept;
    if (opened >= Session::kMaxUndoSteps) return last;
  }
  restore(s, std::move(start));
  // The reply of the abandoned run is cleared, as the second run may have an empty first line that
  // sets none.
  last = base::Json(nullptr);
  run_lines(s, lines, 0, lines.size(), last);
  return last;
}

}  // namespace commands::text
