// Editing an equation tree at a caret: typing, keyword replacement, build-up of the text
// before the caret, deletion, inserting structures and the structure actions. Every
// operation normalises its position first, changes the root list in place and answers the
// new caret; none means there was nothing to do. Caret movement is MathPos's (doc/math.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/math.h"

namespace doc::math_edit {

// One change offered for a structure around the caret ("frac.skewed"): `level` is the index
// of the caret path's step that names the structure, 0 for the outermost.
struct StructureAction {
  std::string id;
  std::size_t level = 0;
  std::string label;

  friend bool operator==(const StructureAction&, const StructureAction&) = default;
};

// The byte offset at which character `n` (counted from 0) of a run's text starts; the text's
// byte length when the text has `n` characters or fewer.
std::size_t char_to_byte(std::string_view text, std::size_t n);

// ---- Typing and deletion ----

// Inserts `text` at the caret, into a run of the same normal-text flag that is not literal
// where one touches the caret, else as a new run. Answers the caret after the text.
MathPos insert_text(MList& root, const MathPos& pos, std::string_view text, bool normal);
// Replaces every whole keyword "\name" of the run before the caret by its symbol: one that
// ends at the caret or at a character that is no letter or digit ("\sum_(i=1)^n").
std::optional<MathPos> replace_keyword(MList& root, const MathPos& pos);
// Reads the text back to the last barrier before the caret into structures, in the linear
// format or LaTeX; none when nothing was built (unfinished input, nothing to build, an n-ary
// operator not given anything yet). An n-ary operator built without its operand takes the
// caret into the operand.
std::optional<MathPos> build_up(MList& root, const MathPos& pos, bool latex);
MathPos backspace(MList& root, const MathPos& pos);
MathPos delete_forward(MList& root, const MathPos& pos);
// The text holds a character that is not an ASCII letter or digit.
bool has_non_alnum(std::string_view text);

// ---- Structures ----

// Puts `nodes` at the caret; the caret goes into the first empty argument of what was
// inserted, else after it.
MathPos insert_nodes(MList& root, const MathPos& pos, MList nodes);
// The actions offered for the structures around the caret, innermost first.
std::vector<StructureAction> structure_actions(const MList& root, const MathPos& pos);
// Runs one action on the structure at `level` of the caret's path; none when it does not
// apply there.
std::optional<MathPos> apply_structure_action(MList& root, const MathPos& pos, std::size_t level,
                                              std::string_view id);
// Makes a list that holds an equation number ("#") the single row of an equation array;
// false when it holds none or already is one array.
bool wrap_numbered(MList& list);

}  // namespace doc::math_edit
