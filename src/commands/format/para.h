// The paragraph and style commands: alignment, direction, indents, spacing, the keep
// options, shading, borders, tab stops, sorting, the list buttons, outline levels, the style
// commands and the style listings; with the helpers other command groups share (the one way
// a paragraph property edit reaches the selection, the list membership edits).
//
// Handlers run on the session's thread through `Session::execute`, which restores its
// snapshot when an editing command fails; nothing here undoes partial work.
#pragma once

#include <functional>
#include <vector>

#include "base/json.h"
#include "doc/numbering.h"
#include "doc/para_props.h"
#include "doc/styles.h"
#include "commands/command_kit.h"

namespace commands::para {

// The 55 rows of the paragraph and style table, in table order.
std::vector<CommandSpec> commands();

// ---- Shared edits ----

// The effective format of the caret's paragraph; of an empty record when there is none.
doc::EffectiveParaFormat focus_para_format(const Session& s);

// The five alignment buttons: pressing the alignment already in effect at the caret returns
// the paragraphs to start alignment; "left" and "right" are sides as seen on the page.
Reply align_toggle(Session& s, doc::Align side);

// ---- Indent steps ----

// Increase and Decrease Indent over the selected paragraphs: a list item moves one level
// deeper or shallower (0 to 8); any other paragraph moves its left indent to the next or
// previous stop of the default tab grid. Answer the selection reply.
Reply indent(Session& s, const base::Json& params);
Reply outdent(Session& s, const base::Json& params);

// ---- Lists ----

// The body of the bullets, numbering and multilevel buttons.
Reply toggle_list(Session& s, const base::Json& params, const doc::ListKind& default_kind);
// Whether list level `level` stands for the kind: the bullet formats agree and, when the
// parameters name a "kind", the level texts are equal, and the number formats too when the
// kind is one the parse reads.
bool level_matches_kind(const doc::ListKind& kind, const base::Json& params,
                        const doc::Level& level);
// Puts a paragraph into list `num`, keeping its level when it is in a list already, dropping
// its direct left and first-line indents; "Normal" or no style becomes "ListParagraph".
void join_list(doc::ParaProps& props, std::uint32_t num);
// Takes a paragraph out of every list (list 0), as join_list's counterpart.
void leave_list(doc::ParaProps& props);
// join_list on every selected paragraph; the "ListParagraph" style they take is added to the
// document's styles in the same step when it has none.
Reply join_selected_to_list(Session& s, std::uint32_t num);

// ---- Styles ----

// "para.style": a character style goes to the selected runs; any other style to the
// selected paragraphs (a caret also clears the paragraph's direct font, size and colour).
Reply apply_style(Session& s, const base::Json& params);

// ---- Style listings ----

// The entries of "styles.list": every style in sheet order.
base::Json style_entries(const doc::StyleSheet& sheet);
// One entry of the Manage Styles list.
base::Json managed_style_entry(const doc::StyleSheet& sheet, const doc::Style& style);
// The styles the Manage Styles dialog lists, in recommended or alphabetical order.
base::Json managed_styles(const Session& s, bool alphabetical);
// The properties the style itself sets, as a small summary object.
base::Json style_summary_json(const doc::Style& style);

// ---- Numbering definitions (para_numbering.cpp) ----

// "para.setNumberingValue": restarts the caret's list there at the value.
Reply set_numbering_value(Session& s, const base::Json& params);
// "para.defineBullet": "para.bullets" run with the character ("★" by default).
Reply define_bullet(Session& s, const base::Json& params);
// "para.defineNumber": a new numbered list whose first level has the format, template and
// start, applied to the selected paragraphs.
Reply define_number(Session& s, const base::Json& params);

}  // namespace commands::para
