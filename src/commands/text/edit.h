// The edit commands: undo and redo, the clipboard and the Clipboard pane, find and replace,
// go to and the format painter.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "commands/command_kit.h"

namespace commands::edit {

// The 24 rows of the edit table, in table order.
std::vector<CommandSpec> commands();

// "nothing is selected" while the selection is collapsed (same story, path and offset).
std::optional<std::string> need_selection(const Session& s);
// "the Clipboard pane is empty" while the clipboard ring holds no item.
std::optional<std::string> need_clipboard_items(const Session& s);

// ---- Undo, redo, clipboard and format painter ----

Reply undo(Session& s, const base::Json& params);
Reply redo(Session& s, const base::Json& params);
// Copies the selection to the clipboard and the ring; answers {"text": plain text}.
Reply copy(Session& s, const base::Json& params);
Reply cut(Session& s, const base::Json& params);
// The copied fragment, or plain paragraphs of "text" when it differs from the copy's text.
Reply paste(Session& s, const base::Json& params);
// "text" (else the copy's plain text) typed at the caret with the caret's formatting.
Reply paste_text(Session& s, const base::Json& params);
Reply clipboard_pane(Session& s, const base::Json& params);
Reply clipboard_items(Session& s, const base::Json& params);
Reply paste_clipboard_item(Session& s, const base::Json& params);
Reply paste_all_clipboard(Session& s, const base::Json& params);
Reply delete_clipboard_item(Session& s, const base::Json& params);
Reply clear_clipboard(Session& s, const base::Json& params);
Reply format_painter(Session& s, const base::Json& params);
Reply copy_format_command(Session& s, const base::Json& params);
Reply paste_format(Session& s, const base::Json& params);

// The ring index of "index", or the bad-parameters error.
CommandResult<std::size_t> clipboard_index_param(const base::Json& params, std::size_t ring_length);
// "edit.paste" with the content standing in for the clipboard, which is put back.
Reply paste_clipboard_content(Session& s, doc::Fragment content);
// The text on one line: white space runs and object placeholders become one space; at most
// 120 characters, then "…".
std::string clip_item_preview(std::string_view text);
// Loads the painter from the start of the selection; not sticky.
void copy_format(Session& s);

// "edit.repeat": runs the remembered editing command again; "nothing to repeat" without one.
Reply repeat(Session& s, const base::Json& params);

}  // namespace commands::edit
