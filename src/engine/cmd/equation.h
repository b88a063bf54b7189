// The equation commands: inserting an equation, entering and leaving one, typing, structures
// and symbols, moving and deleting inside it, conversions, display form, justification,
// numbering, and the structure gallery and actions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/math_edit.h"
#include "doc/paths.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::equation {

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

}  // namespace engine::cmd::equation
