// The two text boxes of a comment: the edit box holding the comment's text and the reply box.
// What is typed is kept for the rest of the run in the toolkit's memory, under a key made of
// the box kind, the session's document generation and the comment id, so that text typed for
// one document's comment never shows in, or is saved to, another document's. Interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "ui/shell/command_rows.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::panes {

// A comment's text: its part's plain text less one trailing line feed, trimmed; empty when
// the part is missing.
std::string comment_plain_text(const doc::Document& d, const doc::Comment& c);
// The same text untrimmed, as the edit box last wrote it.
std::string comment_story_text(const doc::Document& d, const doc::Comment& c);

// The memory key of a comment's box: kind ("comment_edit" or "comment_reply"), the document
// generation and the comment id.
std::string comment_box_key(std::string_view kind, std::uint64_t generation, std::uint32_t id);

// The box's kept text; the comment's own text (edit box) or nothing (reply box) before any.
std::string kept_comment_text(App& app, toolkit::Context& ctx, std::uint32_t id);
std::string kept_reply_text(App& app, toolkit::Context& ctx, std::uint32_t id);

// Gives the keyboard to the edit box of comment `id`, `typed` added to its text: a comment just
// made takes what was typed after the command that made it.
void focus_comment_edit(App& app, toolkit::Context& ctx, std::uint32_t id, std::string typed);

// The edit box at `at`, `width` points wide, text at `size`; takes the keyboard when
// `request_focus`, and writes what is typed into the comment as it is typed. Returns its height (0
// and nothing drawn when the document has no such comment).
float comment_edit_box(App& app, toolkit::Context& ctx, toolkit::Point at, float width, std::uint32_t id, float size,
                       bool request_focus);

struct ReplyBox {
  float height = 0;
  bool sent = false;  // the reply was made (its first character typed), or the box lost the keyboard
};
// The reply box with the hint "Write a reply". The first character typed makes the reply, whose
// edit box then takes the keyboard and the rest of the typing; Enter, Escape or a press
// elsewhere leaves it.
ReplyBox comment_reply_box(App& app, toolkit::Context& ctx, toolkit::Point at, float width, std::uint32_t id,
                           float size, bool request_focus);

// Runs "review.editComment" when the edit box's text differs from the comment's; changes
// typed one after another in the box, with no other edit between, share one undo step.
void save_comment_edit(App& app, toolkit::Context& ctx, std::uint32_t id);
// Runs "review.reply" with the reply box's text less trailing blanks, unless it is blank, to
// the thread's first comment, and empties the box; answers the reply's id when one was made.
std::optional<std::uint32_t> send_reply(App& app, toolkit::Context& ctx, std::uint32_t id);

// The row of "review.newComment": the new comment's edit box takes the keyboard.
std::vector<CommandRow> comment_box_rows();

// Whether one of the boxes holds the keyboard.
bool comment_box_focused(toolkit::Context& ctx);
void release_comment_box_focus(toolkit::Context& ctx);

}  // namespace ui::panes
