// The typing commands: typed text, Enter and the breaks, Tab and Shift+Tab, Backspace and
// Delete by character and by word, and the fixed special characters. Each answers the
// selection reply.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/command_kit.h"

namespace commands::text {

// The 14 rows of the text table, in table order.
std::vector<CommandSpec> commands();

Reply insert(Session& s, const base::Json& params);
Reply new_paragraph(Session& s, const base::Json& params);
Reply line_break(Session& s, const base::Json& params);
Reply page_break(Session& s, const base::Json& params);
Reply column_break(Session& s, const base::Json& params);
Reply tab(Session& s, const base::Json& params);
Reply back_tab(Session& s, const base::Json& params);
Reply backspace(Session& s, const base::Json& params);
Reply delete_(Session& s, const base::Json& params);
Reply delete_word_back(Session& s, const base::Json& params);
Reply delete_word_forward(Session& s, const base::Json& params);
Reply nbsp(Session& s, const base::Json& params);
Reply nb_hyphen(Session& s, const base::Json& params);
Reply optional_hyphen(Session& s, const base::Json& params);

// Types the text with every line feed starting a new paragraph: for each line, "text.newParagraph"
// (all but the first) and then "text.insert" with "raw" true when the line is not empty, each run
// by the dispatcher; stops after a line whose last reply failed. Answers the last reply, null
// when nothing ran. A long text copies the document only for the undo steps that remain.
Reply type_paragraphs(Session& s, std::string_view text);

// ---- Automatic formatting while typing ----

// The curly quote for a typed `"` or `'` at the focus; any other text unchanged.
std::string smart_quote(const Session& s, std::string_view text);
// After one typed trigger character (space or ",.;:!?"): automatic lists, AutoCorrect and
// dashes, then an "AutoFormat" undo step holding the paragraph as typed when it changed.
CommandResult<void> autoformat_after_typing(Session& s, char trigger);
// "1. ", "* " ... typed into an empty paragraph start a list; answers whether one was made.
CommandResult<bool> auto_list(Session& s);
// Hyphens between words become an en or em dash.
CommandResult<void> auto_dash(Session& s);
// A paragraph of three or more "-", "=", "_", "*", "#" or "~" becomes a bottom border line
// when Enter is pressed at its end; answers whether it applied.
CommandResult<bool> border_line(Session& s, const doc::Pos& at);

}  // namespace commands::text
