/*
 * Holds the table of equation commands and the checks that decide whether one may run. Many rows
 * point at need_equation or need_equation_edit, which answer nothing to allow the command or a
 * text with the reason against it. Both read the session's equation_edit first; only while that is
 * unset does need_equation turn to equation_at_caret, which looks for an equation's placeholder
 * beside the focus. Nothing here changes the session or the document.
 */
#include "engine/cmd/equation.h"

#include <algorithm>

#include "doc/para.h"

namespace engine::cmd::equation {

namespace {

// Offsets count UTF-8 bytes and U+FFFC takes three of them, so an equation that begins at offset 5
// ends at 8.
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// Rows with need_equation also accept a caret beside an equation, while those with
// need_equation_edit want one open for editing; a null pointer there names no check. The order of
// the rows is the order commands() hands out.
constexpr CommandRow kEquationRows[] = {
    {"insert.equation", "Equation", "Insert › Symbols", "Alt+=",
     R"({"linear"?: string, "latex"?: string, "builtin"?: "pythagoras|area|quadratic|binomial|expansion|euler|derivative|taylor|gaussian|fourier|trig1|trig2|normal|bayes", "display"?: bool, "edit"?: bool (default true)})",
     nullptr, nullptr, true},
    {"equation.edit", "Edit Equation", "Equation", "",
     R"({"pos"?: {"path": [[node, child]…], "off": n}})", &need_equation, nullptr, false},
    {"equation.exit", "Leave Equation", "Equation", "",
     R"({"before"?: bool})", &need_equation_edit, nullptr, false},
    {"equation.type", "Type in Equation", "Equation", "",
     R"({"text": string})", &need_equation_edit, nullptr, true},
    {"equation.insertStructure", "Insert Structure", "Equation › Structures", "",
     R"({"id"?: string (see equation.gallery), "linear"?: string, "latex"?: string})",
     nullptr, nullptr, true},
    {"equation.insertSymbol", "Insert Symbol", "Equation › Symbols", "",
     R"({"char": string})", nullptr, nullptr, true},
    {"equation.move", "Move in Equation", "Equation", "",
     R"({"dir": "left|right|up|down|home|end|next|prev"})", &need_equation_edit, nullptr, false},
    {"equation.backspace", "Delete Back in Equation", "Equation", "",
     "{}", &need_equation_edit, nullptr, true},
    {"equation.delete", "Delete in Equation", "Equation", "", "{}", &need_equation_edit, nullptr, true},
    {"equation.enter", "Enter in Equation", "Equation", "", "{}", &need_equation_edit, nullptr, true},
    {"equation.convert", "Convert", "Equation › Conversions", "",
     R"({"to": "professional|linear", "all"?: bool})", nullptr, nullptr, true},
    {"equation.inputFormat", "Input Format", "Equation › Conversions", "",
     R"({"format": "unicode|latex"})", nullptr, nullptr, false},
    {"equation.normalText", "Normal Text", "Equation › Tools", "",
     R"({"value"?: bool})", nullptr, nullptr, false},
    {"equation.display", "Change to Display", "Equation", "",
     R"({"value"?: bool})", &need_equation, nullptr, true},
    {"equation.justify", "Justification", "Equation", "",
     R"({"jc": "centerGroup|center|left|right"})", &need_equation, nullptr, true},
    {"equation.number", "Equation Number", "Equation", "",
     R"({"value"?: bool})", &need_equation, nullptr, true},
    {"equation.set", "Set Equation", "Equation", "",
     R"({"linear"?: string, "latex"?: string})", &need_equation, nullptr, true},
    {"equation.get", "Equation Info", "Equation", "", "{}", &need_equation, nullptr, false},
    {"equation.gallery", "Equation Gallery", "Equation › Structures", "", "{}", nullptr, nullptr, false},
    {"equation.structureActions", "Structure Actions", "Equation", "",
     "{}", &need_equation_edit, nullptr, false},
    {"equation.structure", "Change Structure", "Equation", "",
     R"({"action": string (see equation.structureActions), "level"?: n})",
     &need_equation_edit, nullptr, true},
};

// False both where no object stands at the offset and where the object is of another kind, such as
// a picture.
bool is_equation_at(const doc::Paragraph& p, std::uint64_t off) {
  const doc::InlineObject* o = p.object_at(static_cast<std::size_t>(off));
  return o != nullptr && o->is<doc::InlineObject::Equation>();
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kEquationRows); }

// The result is where the placeholder begins, which may lie before the caret.
std::optional<doc::Pos> equation_at_caret(const Session& s) {
  const doc::Pos& focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  if (p == nullptr) return std::nullopt;
  // The equation that begins at the caret wins over one that ends there: with equations at 5 and
  // 8, a caret at 8 gives 8.
  if (is_equation_at(*p, focus.off)) return focus;
  // Offsets are unsigned, so without this test the subtraction below would wrap around near the
  // start of a paragraph.
  if (focus.off < kPlaceholderBytes) return std::nullopt;
  if (is_equation_at(*p, focus.off - kPlaceholderBytes)) {
    // For an equation at 5 and a caret at 8 this answers 5.
    return doc::Pos{focus.story, focus.path, focus.off - kPlaceholderBytes};
  }
  const auto [start, end] = s.selection.ordered();
  if (start.story == end.story && start.path == end.path && end.off == start.off + kPlaceholderBytes) {
    const doc::Paragraph* sp = s.doc.para_at(start.story, start.path);
    if (sp != nullptr && is_equation_at(*sp, start.off)) return start;
  }
  return std::nullopt;
}

std::optional<std::string> need_equation_edit(const Session& s) {
  if (!s.equation_edit) return std::string("not editing an equation");
  return std::nullopt;
}

std::optional<std::string> need_equation(const Session& s) {
  // An open equation settles the answer, so the focus is not examined then.
  if (s.equation_edit || equation_at_caret(s)) return std::nullopt;
  return std::string("no equation at the caret");
}

// The pointer refers to an element of the caller's span, so it is good only as long as that
// storage lives and is not reallocated.
const doc::math_edit::StructureAction* find_structure(std::span<const doc::math_edit::StructureAction> actions,
                                                      std::string_view id) {
  const auto it = std::find_if(actions.begin(), actions.end(),
                               [&](const doc::math_edit::StructureAction& a) { return a.id == id; });
  return it != actions.end() ? &*it : nullptr;
}

}  // namespace engine::cmd::equation
