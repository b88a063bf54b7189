// The equation commands: inserting an equation, entering and leaving one, typing, structures
// and symbols, moving and deleting inside it, conversions, display form, justification,
// numbering, and the structure gallery and actions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/inline_object.h"
#include "doc/math_edit.h"
#include "doc/paths.h"
#include "commands/command_kit.h"

namespace commands::equation {

// The 21 rows of the equation table, in table order.
std::vector<CommandSpec> commands();

// The equation the caret stands at while none is being edited: the one at the caret, else
// the one just before it, else the one that the selection spans exactly; none otherwise.
std::optional<doc::Pos> equation_at_caret(const Session& s);

// Lets the command run while an equation is being edited; else "not editing an equation".
std::optional<std::string> need_equation_edit(const Session& s);
// Lets the command run while an equation is being edited or one stands at the caret; else
// "no equation at the caret".
std::optional<std::string> need_equation(const Session& s);

// The first structure action with that identifier; null when none.
const doc::math_edit::StructureAction* find_structure(std::span<const doc::math_edit::StructureAction> actions,
                                                      std::string_view id);

// ---- Shared steps of the equation commands ----

// A copy of the equation being edited, else unavailable "not editing an equation".
CommandResult<session::EquationEdit> current_edit(const Session& s);
// While editing {"display", "editing", "linear", "pos"}; otherwise the selection reply.
base::Json reply(const Session& s);
// The nodes that "id", "builtin", "latex" or "linear" give, in that order of preference; an
// "id" or "builtin" that names nothing gives none without trying the others.
std::optional<doc::MList> source_nodes(const base::Json& params);
// Inserts a new equation of `nodes` at the caret (over the selection) and, unless "edit" is
// false, starts editing it.
Reply insert_new(Session& s, doc::MList nodes, const base::Json& params);
// The nodes an equation shows: its tree, or its linear text read when the tree is empty.
doc::MList reading_view(const doc::obj::Equation& eq);
// The equation object at a position; null when none stands there.
const doc::obj::Equation* equation_at(const Session& s, const doc::Pos& at);

// An equation opened for change: its paragraph, its object and a working copy of its tree.
// `refresh` moves the tree back into the object (`math` is spent), renews the linear text,
// drops the kept markup and renews the paragraph's change stamp.
struct OpenEquation {
  doc::Paragraph* para = nullptr;
  doc::obj::Equation* object = nullptr;
  doc::Math math;

  void refresh();
};
CommandResult<OpenEquation> open_equation(Session& s, const doc::Pos& at);

// Keyword replacement then build-up at the caret; true when either changed the tree.
bool build_up_step(doc::MList& nodes, doc::MathPos& caret, bool latex);

// ---- Handlers of the equation table ----

Reply insert_equation(Session& s, const base::Json& params);
Reply edit(Session& s, const base::Json& params);
Reply exit(Session& s, const base::Json& params);
Reply type(Session& s, const base::Json& params);
Reply insert_structure(Session& s, const base::Json& params);
Reply insert_symbol(Session& s, const base::Json& params);
Reply move(Session& s, const base::Json& params);
Reply backspace(Session& s, const base::Json& params);
Reply delete_forward(Session& s, const base::Json& params);
Reply enter(Session& s, const base::Json& params);
Reply convert(Session& s, const base::Json& params);
Reply input_format(Session& s, const base::Json& params);
Reply normal_text(Session& s, const base::Json& params);
Reply display(Session& s, const base::Json& params);
Reply justify(Session& s, const base::Json& params);
Reply number(Session& s, const base::Json& params);
Reply set(Session& s, const base::Json& params);
Reply get(Session& s, const base::Json& params);
Reply gallery(Session& s, const base::Json& params);
Reply structure_actions(Session& s, const base::Json& params);
Reply structure(Session& s, const base::Json& params);

}  // namespace commands::equation
