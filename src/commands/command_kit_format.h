// What character formatting the selection has: the range a character-format command acts
// on, the effective formats of the runs it touches, and the formatting-state object built
// from them ("format.state" and the agents' selection query).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/char_props.h"
#include "doc/document.h"
#include "doc/paths.h"
#include "engine/command.h"
#include "engine/session.h"

namespace engine::cmd::format {

// Stops gathering run formats once more than this many are held.
inline constexpr std::size_t kMaxRunFormats = 10000;

// ASCII letters and digits, alphabetic characters above U+00A9, numeric characters from
// U+00B2 on, the apostrophe and the underscore.
bool is_word_char(char32_t c);

// The range a character-format command acts on without a column selection: the ordered
// selection when it is not collapsed; else the word around the caret when word characters
// stand on both sides of it (trailing white space left out); else none.
std::optional<std::pair<doc::Pos, doc::Pos>> target_range(const session::Session& s);

// The non-empty rows of the current column selection, clamped and each in document order.
std::vector<std::pair<doc::Pos, doc::Pos>> column_row_ranges(const session::Session& s);

// The effective formats of the runs the column rows, the target range or the caret touch;
// never empty.
std::vector<doc::EffectiveCharFormat> selection_run_formats(const session::Session& s);

// Applies `edit` to what a character-format command acts on: each column row, else the
// target range (runs, and the marks of paragraphs covered whole), else the pending caret
// formatting (and the mark of the caret's paragraph when it is empty). The edit may run many
// times. Answers the selection reply, which never changes.
session::Reply apply_to_selection(session::Session& s, const doc::CharEdit& edit);

// {"bold", "border", "color", "font", "highlight", "italic", "size", "strike", "style",
//  "styleName", "subscript", "superscript", "underline"} of the selection.
base::Json selection_formatting(const session::Session& s);

}  // namespace engine::cmd::format
