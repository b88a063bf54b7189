// The kit every command family builds on: its table rows, reading parameters with uniform
// error texts, the standard replies, the dates of base (by their short names), the
// common-value fold of the formatting state, the editing steps that know about tracked
// changes, and the few pieces several families share (the section at the caret, editing the
// selected paragraphs, display names, limits). The kit's other files hold the rest of what
// families share: the selection's character formatting (command_kit_format.h), border sides
// of parameters (command_kit_borders.h), cell texts and delimited text (command_kit_text.h),
// the order of sort keys (command_kit_sort.h), bookmark lookups (command_kit_lookup.h) and
// the header or footer the caret edits (command_kit_headers.h).
//
// How the families include each other: a family includes the kit, the engine and the modules
// below; another family only when it contains that family's objects (the Styles pane lists
// table styles, so format includes the table family; never the other way round). A piece two
// families need goes down into the kit, never sideways into one of them. The kit includes no
// family. scripts/include-graph (run as a test) holds the includes between families that are
// allowed, and names any other one, and any ring, with the include that makes it.
//
// A command family writes its table as a function returning its specs in table order, and
// its handlers as functions of (Session&, const base::Json& params) -> Reply:
//
//   Reply align_left(Session& s, const base::Json& params) {
//     auto story = story_param(s, params);
//     ...                                   // change s.doc through the model's operations
//     if (!done) return edit_failed(done.error());
//     return selection_reply(s);
//   }
//
// Handlers never roll back partial work: the dispatcher restores its snapshot when an
// editing command fails.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/dates.h"
#include "base/json.h"
#include "doc/char_props.h"
#include "doc/graphic.h"
#include "doc/para.h"
#include "doc/paths.h"
#include "engine/command.h"
#include "engine/session.h"

namespace commands {

// The engine's parts, named in the families as the engine names them.
namespace io = engine::io;
namespace session = engine::session;
namespace speech = engine::speech;

using session::AvailabilityTest;
using session::CommandError;
using session::CommandHandler;
using session::CommandResult;
using session::CommandSpec;
using session::edit_failed;
using session::fail;
using session::Reply;
using session::Selection;
using session::Session;

// ---- Availability ----

// The availability test that always lets the command run.
std::optional<std::string> always_available(const Session& s);

// ---- Command tables ----

using AvailabilityFn = std::optional<std::string> (*)(const Session&);
using HandlerFn = Reply (*)(Session&, const base::Json&);

// One row of a command table, as constant data. A null test is `always_available`; a null
// handler fails with "{id}: not built yet". The facts say what the dispatcher does around the
// handler besides the edits flag (protection, the history, equation editing, added objects).
struct CommandRow {
  std::string_view id;
  std::string_view label;
  std::string_view group;
  std::string_view shortcut;
  std::string_view params;
  AvailabilityFn available;
  HandlerFn handler;
  bool edits;
  session::CommandFacts facts = {};
};

// Facts that groups of rows share: the file commands and protection itself, which protection
// never refuses; comment commands, which a document open to comments only allows; caret moves
// and selection changes, which macros record and which end equation editing as typing does;
// the commands that replay the history or macros.
inline constexpr session::CommandFacts kProtectionExempt{.protection = session::Protection::Exempt};
inline constexpr session::CommandFacts kCommentCommand{.protection = session::Protection::Comments};
inline constexpr session::CommandFacts kCaretMove{.history = session::HistoryKind::CaretMove,
                                                  .leaves_equation = true,
                                                  .over_columns = session::ColumnRule::ExtendsBlock};
// Placing the caret: a caret move that ends column mode rather than stretching the block.
inline constexpr session::CommandFacts kCaretPlace{.history = session::HistoryKind::CaretMove,
                                                   .leaves_equation = true,
                                                   .over_columns = session::ColumnRule::EndsColumnMode};
inline constexpr session::CommandFacts kSelects{.history = session::HistoryKind::Selects, .leaves_equation = true};
inline constexpr session::CommandFacts kLeavesEquation{.leaves_equation = true};
// Pasting: ends equation editing, and replaces the rows' text of a column selection.
inline constexpr session::CommandFacts kPastes{.leaves_equation = true,
                                               .over_columns = session::ColumnRule::ReplacesRows};
inline constexpr session::CommandFacts kReplays{.history = session::HistoryKind::Replays};

// The specs of a table's rows, in order.
std::vector<CommandSpec> specs_of(std::span<const CommandRow> rows);
// The specs with `rule` as the column rule of every row that states none of its own: for a
// family whose commands all meet a column selection alike (formatting, typing).
std::vector<CommandSpec> with_column_rule(std::vector<CommandSpec> specs, session::ColumnRule rule);

// ---- Parameters ----

// The value under `key` when `params` is an object holding it; null otherwise.
const base::Json* param(const base::Json& params, std::string_view key);

// The number under `key` as a finite 32-bit float, else BadParams "`{key}` (number) is
// required".
CommandResult<float> require_f32(const base::Json& params, std::string_view key);
// The string under `key`, else BadParams "`{key}` (string) is required".
CommandResult<std::string> require_str(const base::Json& params, std::string_view key);
// The string under `key`, or none.
std::optional<std::string> optional_str(const base::Json& params, std::string_view key);
// The boolean under `key`, or none.
std::optional<bool> optional_bool(const base::Json& params, std::string_view key);
// What a switch's command sets it to: a bool "value" when the parameters hold one, else the
// inverse of `current`.
bool flag_value(const base::Json& params, bool current);
// The number under `key` when it is finite as a 32-bit float, or none.
std::optional<float> optional_f32(const base::Json& params, std::string_view key);
// The number under `key` when it is finite, or none.
std::optional<double> optional_number(const base::Json& params, std::string_view key);
// A count under `key`: a non-negative integer as it is, another non-negative number truncated
// toward zero (saturating); none for negatives, non-finite numbers and other values.
std::optional<std::uint64_t> optional_count(const base::Json& params, std::string_view key);
// The story named by "story", else the story of the caret. Never fails.
doc::StoryRef story_param(const Session& s, const base::Json& params);
// A position given as a whole Pos (object or three-element array), or as the body shorthand
// {"block": n, "off"?: m} with non-negative integers; none otherwise.
std::optional<doc::Pos> pos_param(const base::Json& value);

// ---- Replies ----

// {"anchor": Pos, "focus": Pos} of the current selection.
base::Json selection_reply(const Session& s);
// After a mark was put at `end` and then one at `start` (positions taken before either), moves
// the selection's ends past the marks before them, so that it spans the same text, now
// between the two marks.
void keep_selection_between_marks(Session& s, const doc::Pos& start, const doc::Pos& end);
// What the selection holds, for the reply of a command that puts something in its place:
// {"text": the plain text, cut after kMaxReplacedBytes and then ending in "…" with "bytes"
// the whole length, "objects"?: the type names of its inline objects, at most
// kMaxReplacedObjects}; null when the selection is collapsed.
inline constexpr std::size_t kMaxReplacedBytes = 1000;
inline constexpr std::size_t kMaxReplacedObjects = 50;
base::Json selection_contents(const Session& s);
// The object reply with "replaced" set to `removed` (from selection_contents) unless that is
// null.
base::Json noting_replaced(base::Json reply, base::Json removed);
// A position as JSON.
base::Json pos_json(const doc::Pos& pos);

// ---- Time ----

using base::format_date;
using base::format_date_at;
using base::iso8601_from_unix;
using base::now_iso8601;
using base::set_fixed_clock;

// ---- Editing with change tracking ----

// Removes the selected content, or marks it deleted while tracking is on; collapses the
// selection at the start of the former selection and answers that position.
CommandResult<doc::Pos> delete_selection(Session& s);
// The same for what then takes the selection's place (typing, a paste): a selection that ends
// at the start of a later paragraph of its block list (a whole paragraph with its mark) keeps
// that mark, so the text that replaces it stays a paragraph of its own before the next.
CommandResult<doc::Pos> delete_selection_for_replacement(Session& s);
// Marks the text between two positions of one story deleted (removing the author's own
// tracked insertions outright); answers the start.
CommandResult<doc::Pos> delete_range_tracked(Session& s, const doc::Pos& start,
                                             const doc::Pos& end);
// Joins the paragraph with the following one; false when no paragraph follows.
CommandResult<bool> merge_with_next_paragraph(Session& s, doc::StoryRef story,
                                              doc::PathView path);
// Enter at the position; answers where the caret goes. "no paragraph at caret" when the
// position names none.
CommandResult<doc::Pos> split_paragraph(Session& s, const doc::Pos& at);
// Types the text over the selection as the keyboard does: the selection is removed (tracked
// while tracking is on), CR and U+2029 split paragraphs, U+000B becomes a line break, the
// text takes the caret's formatting (a tracked insertion while tracking is on), and the
// caret ends collapsed after it with no goal x.
CommandResult<void> type_text(Session& s, std::string_view text);

// ---- Comments that lose their text ----

// Where a comment's first start and first end marker stand, in any story.
struct CommentSpan {
  std::optional<doc::Pos> start;
  std::optional<doc::Pos> end;
};
// The spans of every comment that has a marker, by comment id.
std::map<std::uint32_t, CommentSpan> comment_spans(const doc::Document& d);
// The comments among `ids` that hold text: a marker of theirs stands, and their two markers do
// not meet with nothing but comment markers between them.
std::vector<std::uint32_t> comments_holding_text(const doc::Document& d, std::span<const std::uint32_t> ids);
// Of the comments that held text before an edit (`before`), removes those that hold none now,
// with every reply under them: their records, text parts and markers. Answers the ids
// removed, ascending.
CommandResult<std::vector<std::uint32_t>> remove_emptied_comments(doc::Document& d,
                                                                  std::span<const std::uint32_t> before);
// The status text saying that `count` comments went with their text; empty for none.
std::string removed_comments_status(std::size_t count);
// The specs with the handler of every editing command wrapped: when comments went with the
// text it removed, its object reply names them, ascending, in "commentsRemoved" (as accepting
// and rejecting changes do).
std::vector<CommandSpec> noting_removed_comments(std::vector<CommandSpec> specs);

// ---- Limits ----

// Pictures larger than this many bytes are refused, inserted or changed.
inline constexpr std::uint64_t kMaxPictureBytes = 209715200;

// ---- Names ----

// "Yellow", "BrightGreen", "Gray50"; "Rectangle", "RoundedRectangle", "TextBox": the JSON
// name with its first letter in upper case.
std::string display_name(doc::Highlight h);
std::string display_name(doc::ShapeKind k);

// ---- Sections ----

namespace page_layout {

// The index (in `Session::sections`) of the section that holds the caret: the one whose header
// or footer is being edited (command_kit_headers.h), else the one of the caret's first block
// index.
std::size_t caret_section(const Session& s);

// A copy of the properties of the section that holds the caret. Never fails.
doc::SectionProps section_at_caret(const Session& s);

// The body block indexes (each section's last block) of the sections from the selection's
// start to its end, in order; at least one. While a header or footer is edited, its section's.
std::vector<std::size_t> selected_sections(const Session& s);

}  // namespace page_layout

// ---- Objects ----

namespace objects {

// Pictures, charts and diagrams, shapes and groups; no other kind is ever selected.
bool is_selectable(const doc::InlineObject& object);
// The object selected as an object: the selection spans exactly one placeholder, in one
// paragraph, of a picture, chart or diagram, shape or group. The pointer is into `s.doc`.
std::optional<std::pair<doc::Pos, const doc::InlineObject*>> selected_object(const Session& s);

}  // namespace objects

namespace para {

// Applies `edit` to the direct properties of every paragraph of the ordered selection (the
// caret's paragraph when collapsed; none when the ends lie in different stories), renewing
// each change stamp. Answers the selection reply, or the first paragraph's editing error.
Reply apply_to_paragraphs(Session& s, const std::function<void(doc::ParaProps&)>& edit);

// One indent step (direction +1) or back (-1) for each paragraph of the ordered selection, as
// Increase Indent, Decrease Indent and Tab over several paragraphs take it: a list item moves
// one list level (0 to 8); another paragraph's left indent moves to the next or previous
// stop of the default tab grid, never below 0. Answers the selection reply.
Reply step_indent(Session& s, int direction);

}  // namespace para

namespace text {

// Takes the paragraph out of its list (Backspace at the start of a list item).
void end_list_item(doc::Paragraph& p);

}  // namespace text

namespace format {

// The JSON value every run has, or null when they differ or there are none.
base::Json common_value(std::span<const doc::CharProps* const> runs,
                        const std::function<base::Json(const doc::CharProps&)>& read);

}  // namespace format

}  // namespace commands
