// The review commands: comments, change tracking and its display options, word count and
// proofing. Handlers and helpers run on the session's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/para.h"
#include "doc/paths.h"
#include "commands/command_kit.h"
#include "commands/review/fmt_revisions.h"

namespace commands::review {

// The 33 rows of the review table, in table order.
std::vector<CommandSpec> commands();

// ---- Proofing ----

// A spelling or grammar issue of one paragraph: both ends lie in that paragraph.
struct ProofIssue {
  doc::Pos start;                        // the first byte of the marked text
  doc::Pos end;                          // just after it
  std::string message;                   // the checker's message
  std::vector<std::string> suggestions;  // a grammar mark's own replacements; empty for spelling
  bool grammar = false;
};

// The first issue, in list order, with start <= offset <= end; null when none.
const ProofIssue* item_at(std::span<const ProofIssue> items, std::size_t offset);

// The issues of the paragraph at the path, spelling before grammar at equal starts, without
// those touching a run that is not proofed or carries a hyperlink; empty without a paragraph.
std::vector<ProofIssue> paragraph_issues(const Session& s, doc::StoryRef story, doc::PathView path);
// {"start", "end", "text", "kind", "message", "suggestions"} of an issue; a spelling issue's
// suggestions are looked up for its text (at most 6).
base::Json issue_json(const Session& s, const ProofIssue& issue);

// The offsets, in the given order, whose object is a comment start or end of one of the ids.
std::vector<std::size_t> comment_marker_offsets(const doc::Paragraph& p, std::span<const std::size_t> offsets,
                                                std::span<const std::uint32_t> ids);

// ---- Comments ----

// A comment's anchor: where its start marker stands in the body, or none.
struct CommentAnchor {
  std::uint32_t id = 0;
  std::optional<doc::Pos> pos;
};

// One entry per start marker of the body in document order, then one without position for
// every other comment in id order.
std::vector<CommentAnchor> comment_anchors(const doc::Document& d);
// The innermost comment open at the caret, else the first marked in the caret's paragraph.
std::optional<std::uint32_t> comment_at_caret(const Session& s);
// The comment as "review.comments" lists it; none when there is no such comment.
std::optional<base::Json> comment_json(const doc::Document& d, std::uint32_t id, const std::optional<doc::Pos>& pos);
// Moves the caret to the next (+1) or previous (-1) comment anchor, wrapping around.
base::Json goto_comment(Session& s, int direction);

// ---- Tracked changes ----

// One entry of the change list.
struct TrackedChange {
  doc::Pos start;
  doc::Pos end;
  std::vector<base::Json> props;  // {"prop", "value"} of a formatting change
  std::optional<std::uint32_t> rev;
  doc::RevisionKind kind = doc::RevisionKind::Insert;
};

// The tracked changes of the body, in document order.
std::vector<TrackedChange> collect_changes(const doc::Document& d);
// The same for any story: a part's list has no entry for the last section.
std::vector<TrackedChange> collect_changes(const doc::Document& d, doc::StoryRef story);
// Every story's: the body's, then each part's in ascending id (document order).
std::vector<TrackedChange> collect_all_changes(const doc::Document& d);
// {"author", "date", "end", "kind", "rev", "start", "story", "text"}, with "description" and
// "props" for a formatting change; "rev" is the index in the document's revisions (null when
// none), "story" "body" or the kind of the part ("header", "footnote" ...).
base::Json change_json(const doc::Document& d, const TrackedChange& change);
// The insertion or deletion entry of a paragraph's mark; none when it carries neither.
std::optional<TrackedChange> para_mark_change(const doc::Document& d, doc::StoryRef story, doc::PathView path);
// Selects the next (+1) or previous (-1) change of any story, wrapping around; the selection
// reply with "change", the selected entry.
base::Json goto_change(Session& s, int direction);

using fmt_revisions::ChangeFilter;

// Accepts or rejects the tracked changes of the range [from, to) of a paragraph that the filter
// takes; `mark` adds its paragraph mark, `props` its paragraph properties.
CommandResult<void> resolve_paragraph(Session& s, doc::StoryRef story, doc::PathView path, std::size_t from,
                                      std::size_t to, bool mark, bool props, bool accept,
                                      const ChangeFilter& filter = {});
// The formatting changes of the innermost table holding the path, its row and its cell;
// whether there were any.
CommandResult<bool> resolve_table_parts(Session& s, doc::StoryRef story, doc::PathView path, bool accept);
// Every change of every story the filter takes; the revision records go when it takes all.
Reply resolve_all(Session& s, bool accept, const ChangeFilter& filter = {});
// The change of revision `rev` alone, in whatever story: the reply names its entries; fails
// when no change has that number.
Reply resolve_revision(Session& s, std::uint32_t rev, bool accept);
// The selection reply with "accepted" (or "rejected"): the entries resolved, as change_json
// writes them; empty, with "change", when nothing was at the caret and the next change got
// selected instead.
Reply resolve_selection(Session& s, bool accept);

// ---- Markup options, word count ----

// The twelve options as JSON; colours as "RRGGBB", "byAuthor" or "auto".
base::Json markup_options_json(const session::MarkupOptions& options);
// The plain text of a story, the final line feed removed; empty for a missing part.
std::string story_text(const doc::Document& d, doc::StoryRef story);

// ---- Compare ----

// One step of an edit script: the token stands in both lists, only in the first, or only in
// the second.
enum class DiffMark : std::uint8_t { Common = 0, Removed = 1, Added = 2 };
// The longest-common-subsequence script of the first 4,000 tokens of each list; where both
// ways are as long, the removal comes first.
std::vector<DiffMark> lcs_diff(std::span<const std::string> first, std::span<const std::string> second);
// Words, each with the one space (U+0020) that ends it; a further space is a word of its own.
std::vector<std::string> split_words(std::string_view text);
// "review.compare" and "review.combine": the body rebuilt against the revised "text" (lines)
// or "path" -> {"changes"}.
Reply compare(Session& s, const base::Json& params);

// ---- Protection, language and markup ----

// "review.restrict": stores "mode" (default "readOnly"; "none" clears) -> {"protection"}.
Reply restrict_editing(Session& s, const base::Json& params);
// "review.language": the language (and proofing switch) of the selected text.
Reply review_language(Session& s, const base::Json& params);
// "review.showMarkup": shows or hides the tracked changes' markup -> {"value"}.
Reply show_markup(Session& s, const base::Json& params);
// "review.editor": "review.spelling" run with the same parameters.
Reply editor(Session& s, const base::Json& params);

}  // namespace commands::review
