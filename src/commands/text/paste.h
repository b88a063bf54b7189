// Helpers of the paste commands.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/block.h"
#include "doc/fragment.h"
#include "commands/command_kit.h"

namespace commands::paste {

// The row of "edit.pasteSpecial".
std::vector<CommandSpec> commands();

// The blocks as copies that share nothing with the originals: a paragraph as a paragraph, a
// table with its rows, cells and nested blocks as a table; a null block as an empty paragraph.
std::vector<doc::Block> owned_blocks(std::span<const doc::BlockPtr> blocks);

// The text with every CR LF pair replaced by LF.
std::string crlf_to_lf(std::string_view text);

// {"id", "label"} of each paste format identifier ("formatted", "rtf", "html", "text").
base::Json format_entries(std::span<const std::string_view> ids);

// The content of one paste format from the "text", "html" and "rtf" parameters and the
// internal clipboard; none when the format is not on offer. "formatted" offers "".
std::optional<std::string> content_for(const Session& s, const base::Json& params, std::string_view id);

// "edit.pasteSpecial": pastes in the form of "as", or lists the forms on offer and asks the
// interface to open the Paste Special dialog.
Reply paste_special(Session& s, const base::Json& params);

// Inserts the fragment over the selection: the selection is removed first (a selected
// paragraph mark stays), the pasted runs become tracked insertions while tracking is on, what
// the content uses of its source comes along (Document::adopt_pasted), and the caret ends
// after the content.
CommandResult<void> paste_fragment(Session& s, doc::Fragment fragment);

}  // namespace commands::paste
