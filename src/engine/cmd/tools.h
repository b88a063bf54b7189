// The tools commands: their table, macros and repeat, the document checks, and the listings
// and builders they share (saved versions, recorded macros, the lines of a signature block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/document.h"
#include "doc/para.h"
#include "doc/paths.h"
#include "engine/cmd/mod.h"
#include "engine/session_state.h"

namespace engine::cmd::tools {

using session::MacroStep;
using session::VersionEntry;

// The 41 rows of the tools table, in table order.
std::vector<CommandSpec> commands();

// ---- Macros and repeat ----

// A step of a defined macro: an object with a string "command"; its "params" copied, {} when
// missing. Anything else gives none.
std::optional<MacroStep> macro_step_from_json(const base::Json& value);
// "tools.recordMacro": starts a recording ({"recording": true, "name"}) or stops and saves it
// ({"recording": false, "saved", "steps"}).
Reply record_macro(Session& s, const base::Json& params);
// "tools.macros": "define", then "delete", then "run" (at most 10,000 steps, nested
// "tools.macros" steps skipped, stopping at the first failure); without "run" the listing.
Reply macros(Session& s, const base::Json& params);
// "edit.repeat": runs the remembered editing command again; "nothing to repeat" without one.
Reply repeat(Session& s, const base::Json& params);

// ---- Protection, versions and file extras ----

// "review.restrict": stores "mode" (default "readOnly"; "none" clears) -> {"protection"}.
Reply restrict_editing(Session& s, const base::Json& params);
// "file.protect": "review.restrict" run through the dispatcher with the same mode.
Reply protect_document(Session& s, const base::Json& params);
// "file.versions": "save" appends (the newest 50 kept), then "restore" -> the entries.
Reply versions(Session& s, const base::Json& params);
// "file.recover": the version entries.
Reply recover(Session& s, const base::Json& params);
// "file.newFromTemplate": a .dotx as a new untitled document.
Reply new_from_template(Session& s, const base::Json& params);
// "file.saveTemplate": writes the document as a template, ".dotx" added unless the path ends
// in it -> {"path"}.
Reply save_template(Session& s, const base::Json& params);
// "file.autosave": sets "value" or toggles -> {"value"}.
Reply autosave(Session& s, const base::Json& params);
// "file.share": asks the interface for Save As -> {"hint"}.
Reply share(Session& s, const base::Json& params);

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

// ---- Inspection ----

// {"comments", "revisions", "properties", "hiddenText", "headers"} of the document.
base::Json inspection_report(const doc::Document& d);
// "file.inspect": the report taken first, then each "remove" request in order ->
// {"found", "removed"}.
Reply inspect_document(Session& s, const base::Json& params);

// ---- Quick Parts and header and footer navigation ----

// "insert.quickParts" and "insert.autoText": "save" (from the selection), then "delete",
// then "insert" at the selection -> {"parts": names in name order}. The store is the
// session's and outlives a failed call.
Reply quick_parts(Session& s, const base::Json& params);
// Moves the caret to the start of the next (+1) or previous (-1) header or footer story,
// wrapping around; not available in the body.
Reply cycle_header_footer(Session& s, int direction);
Reply next_header_footer(Session& s, const base::Json& params);
Reply previous_header_footer(Session& s, const base::Json& params);

// ---- Insert, header, table and list extras ----

// "insert.docProperty": a field showing a core property ("Title" by default).
Reply insert_doc_property(Session& s, const base::Json& params);
// "insert.signatureLine": the X line, then the signer and the title when given.
Reply insert_signature_line(Session& s, const base::Json& params);
// "insert.object": "insert.textFromFile" run with the path.
Reply insert_object(Session& s, const base::Json& params);
// "insert.spreadsheet": "insert.table" in "GridTable1Light" filled from delimited text.
Reply insert_spreadsheet(Session& s, const base::Json& params);
// "layout.linkToPrevious": clears the caret's section's own headers (or footers).
Reply link_to_previous(Session& s, const base::Json& params);
// "hf.position": header and footer distances of the caret's section, 0 to 300 pt.
Reply header_footer_position(Session& s, const base::Json& params);
// "table.cellMargins": the caret's table's default cell margins, each missing one reset.
Reply cell_margins(Session& s, const base::Json& params);
// "table.borderPainter": "table.borders" run with the kind, width and colour.
Reply border_painter(Session& s, const base::Json& params);
// "para.setNumberingValue": restarts the caret's list there at the value.
Reply set_numbering_value(Session& s, const base::Json& params);
// "para.defineBullet": "para.bullets" run with the character ("★" by default).
Reply define_bullet(Session& s, const base::Json& params);
// "para.defineNumber": a new numbered list whose first level has the format, template and
// start, applied to the selected paragraphs.
Reply define_number(Session& s, const base::Json& params);

// ---- Review, selection, design and view extras ----

Reply review_language(Session& s, const base::Json& params);
Reply show_markup(Session& s, const base::Json& params);
// "review.editor": "review.spelling" run with the same parameters.
Reply editor(Session& s, const base::Json& params);
// "select.similar": from the first to the last run of the story formatted exactly like the
// run at the selection's start -> {"runs"}.
Reply select_similar(Session& s, const base::Json& params);
// "select.extend": word, sentence, paragraph, whole document.
Reply extend_selection(Session& s, const base::Json& params);
Reply design_effects(Session& s, const base::Json& params);
Reply immersive(Session& s, const base::Json& params);
Reply vertical(Session& s, const base::Json& params);
Reply side_to_side(Session& s, const base::Json& params);

// ---- Checks ----

// The paths of the body's paragraphs in document order, table cells entered.
std::vector<doc::Path> body_para_paths(const doc::Document& d);

// The accessibility issues of the body, the top-level tables and the title, in report order:
// each {"kind", "issue", "where"?, "fix"?}.
base::Json accessibility_issues(const doc::Document& d);
// "file.accessibility": {"issues", "ok"}.
Reply check_accessibility(Session& s, const base::Json& params);
// The compatibility messages of a document, in report order.
std::vector<std::string> compatibility_issues(const doc::Document& d);
// "file.compatibility": {"issues": [message, …]}.
Reply check_compatibility(Session& s, const base::Json& params);

// {"index", "label", "date"} of a saved version; the index is what "restore" takes.
base::Json version_entry(std::size_t index, const VersionEntry& version);
// One entry per version in list order, oldest first.
base::Json version_entries(const std::deque<VersionEntry>& versions);

// {"command", "params"} of a recorded step, the parameters copied.
base::Json macro_step_entry(const MacroStep& step);
// One entry per step in recording order.
base::Json macro_step_entries(std::span<const MacroStep> steps);
// (name, its step entries) for every macro in name order.
std::vector<std::pair<std::string, base::Json>> macro_entries(
    const std::map<std::string, std::vector<MacroStep>>& macros);

// One paragraph per text, with default properties and the paragraph style "NoSpacing".
std::vector<doc::Paragraph> line_paragraphs(std::span<const std::string> texts);

}  // namespace engine::cmd::tools
