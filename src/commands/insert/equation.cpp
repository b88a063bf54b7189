/*
 * Runs the equation commands against a Session: a table ties command names to guards and handlers,
 * and the handlers find, read, create or rewrite equation objects that sit in paragraph text
 * behind placeholders. A change to an existing equation locates it, takes a working copy of its
 * tree with open_equation, alters the copy or the object, writes back with refresh and answers
 * with reply. The shared state is the session's equation_edit, which holds the object's position
 * and the caret inside its tree, so a handler that replaces the tree must also renew that caret.
 * Positions measured on the working copy must be taken before refresh, which spends it. New
 * equations take nodes from source_nodes and go through insert_new instead.
 */
#include "commands/insert/equation.h"

#include <algorithm>
#include <cctype>

#include "base/ascii.h"
#include "doc/document.h"
#include "doc/para.h"
#include "commands/insert/equation_gallery.h"
#include "engine/json/doc_math.h"
#include "engine/json/pos.h"

namespace commands::equation {

namespace {

// Text offsets count bytes, and an inline object takes up this many of them in its paragraph's
// text. Stepping over an equation therefore moves an offset by this amount, not by one.
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// Each row carries a guard that can refuse the command before its handler runs. A null guard
// leaves the check to the handler: convert, for one, must run with "all" even when no equation is
// at the caret. The flag after the handler is false for rows such as edit and exit, which touch
// only session state, and true for rows such as set, which change the document.
constexpr CommandRow kEquationRows[] = {
    {"insert.equation", "Equation", "Insert › Symbols", "Alt+=",
     R"({"linear"?: string, "latex"?: string, "builtin"?: "pythagoras|area|quadratic|binomial|expansion|euler|derivative|taylor|gaussian|fourier|trig1|trig2|normal|bayes", "display"?: bool, "edit"?: bool (default true)})",
     nullptr, &insert_equation, true},
    {"equation.edit", "Edit Equation", "Equation", "",
     R"({"pos"?: {"path": [[node, child]…], "off": n}})", &need_equation, &edit, false},
    {"equation.exit", "Leave Equation", "Equation", "",
     R"({"before"?: bool})", &need_equation_edit, &exit, false},
    {"equation.type", "Type in Equation", "Equation", "",
     R"({"text": string})", &need_equation_edit, &type, true, {.history = session::HistoryKind::Typing}},
    {"equation.insertStructure", "Insert Structure", "Equation › Structures", "",
     R"({"id"?: string (see equation.gallery), "linear"?: string, "latex"?: string})",
     nullptr, &insert_structure, true},
    {"equation.insertSymbol", "Insert Symbol", "Equation › Symbols", "",
     R"({"char": string})", nullptr, &insert_symbol, true},
    {"equation.move", "Move in Equation", "Equation", "",
     R"({"dir": "left|right|up|down|home|end|next|prev"})", &need_equation_edit, &move, false},
    {"equation.backspace", "Delete Back in Equation", "Equation", "",
     "{}", &need_equation_edit, &backspace, true},
    {"equation.delete", "Delete in Equation", "Equation", "", "{}", &need_equation_edit, &delete_forward, true},
    {"equation.enter", "Enter in Equation", "Equation", "", "{}", &need_equation_edit, &enter, true},
    {"equation.convert", "Convert", "Equation › Conversions", "",
     R"({"to": "professional|linear", "all"?: bool})", nullptr, &convert, true},
    {"equation.inputFormat", "Input Format", "Equation › Conversions", "",
     R"({"format": "unicode|latex"})", nullptr, &input_format, false},
    {"equation.normalText", "Normal Text", "Equation › Tools", "",
     R"({"value"?: bool})", nullptr, &normal_text, false},
    {"equation.display", "Change to Display", "Equation", "",
     R"({"value"?: bool})", &need_equation, &display, true},
    {"equation.justify", "Justification", "Equation", "",
     R"({"jc": "centerGroup|center|left|right"})", &need_equation, &justify, true},
    {"equation.number", "Equation Number", "Equation", "",
     R"({"value"?: bool})", &need_equation, &number, true},
    {"equation.set", "Set Equation", "Equation", "",
     R"({"linear"?: string, "latex"?: string})", &need_equation, &set, true},
    {"equation.get", "Equation Info", "Equation", "", "{}", &need_equation, &get, false},
    {"equation.gallery", "Equation Gallery", "Equation › Structures", "", "{}", nullptr, &gallery, false},
    {"equation.structureActions", "Structure Actions", "Equation", "",
     "{}", &need_equation_edit, &structure_actions, false},
    {"equation.structure", "Change Structure", "Equation", "",
     R"({"action": string (see equation.structureActions), "level"?: n})",
     &need_equation_edit, &structure, true},
};

bool is_equation_at(const doc::Paragraph& p, std::uint64_t off) {
  const doc::InlineObject* o = p.object_at(static_cast<std::size_t>(off));
  return o != nullptr && o->is<doc::InlineObject::Equation>();
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kEquationRows); }

std::optional<doc::Pos> equation_at_caret(const Session& s) {
  const doc::Pos& focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  if (p == nullptr) return std::nullopt;
  // The equation starting at the caret wins over the one ending there, so between two adjacent
  // equations the right-hand one is chosen.
  if (is_equation_at(*p, focus.off)) return focus;
  // Offsets are unsigned: without this test the subtraction below would wrap round to a huge
  // offset near the start of a paragraph.
  if (focus.off < kPlaceholderBytes) return std::nullopt;
  if (is_equation_at(*p, focus.off - kPlaceholderBytes)) {
    // The result is the offset where the object starts, not the caret's own, so it can go straight
    // to equation_at or open_equation.
    return doc::Pos{focus.story, focus.path, focus.off - kPlaceholderBytes};
  }
  const auto [start, end] = s.selection.ordered();
  if (start.story == end.story && start.path == end.path && end.off == start.off + kPlaceholderBytes) {
    const doc::Paragraph* sp = s.doc.para_at(start.story, start.path);
    if (sp != nullptr && is_equation_at(*sp, start.off)) return start;
  }
  return std::nullopt;
}

// No value means the command may run; a string is the reason it may not.
std::optional<std::string> need_equation_edit(const Session& s) {
  if (!s.equation_edit) return std::string("not editing an equation");
  return std::nullopt;
}

std::optional<std::string> need_equation(const Session& s) {
  if (s.equation_edit || equation_at_caret(s)) return std::nullopt;
  return std::string("no equation at the caret");
}

// The result points into the caller's span, so it is valid only as long as the actions behind that
// span are.
const doc::math_edit::StructureAction* find_structure(std::span<const doc::math_edit::StructureAction> actions,
                                                      std::string_view id) {
  const auto it = std::find_if(actions.begin(), actions.end(),
                               [&](const doc::math_edit::StructureAction& a) { return a.id == id; });
  return it != actions.end() ? &*it : nullptr;
}

// ---- Shared steps ----

namespace {

// The position after the last node of the outermost list. It is measured with caret_len, not by
// the number of nodes, and must be taken while the list still holds its nodes.
doc::MathPos end_of(const doc::MList& nodes) { return doc::MathPos{{}, doc::MNode::caret_len(nodes)}; }

// A value of the wrong type counts as missing. With {"value": 1} a toggling command therefore
// flips its state instead of reading the 1 as true.
bool bool_param(const base::Json& params, std::string_view key, bool fallback) {
  const base::Json* v = param(params, key);
  return v != nullptr && v->is_boolean() ? v->get<bool>() : fallback;
}

// Gives a pointer into `params`, not a copy, so it must not outlive them. A missing key and a
// value that is not a string both give null.
const std::string* string_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && v->is_string() ? &v->get_ref<const std::string&>() : nullptr;
}

// Empty text counts as blank. The cast matters because isspace has undefined behaviour for
// negative values, which bytes of UTF-8 text can be where char is signed.
bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

Reply no_equation_at_caret() { return fail(CommandError::unavailable("no equation at the caret")); }

}  // namespace

// A missing paragraph, an offset without an object and an object of another kind all give null.
// The pointer leads into the document, so look it up again after a change instead of keeping it.
const doc::obj::Equation* equation_at(const Session& s, const doc::Pos& at) {
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  const doc::InlineObject* o = p != nullptr ? p->object_at(static_cast<std::size_t>(at.off)) : nullptr;
  return o != nullptr ? o->get_if<doc::obj::Equation>() : nullptr;
}

doc::MList reading_view(const doc::obj::Equation& eq) {
  // A tree in linear form is taken as it is even when empty; only an empty tree in built-up form
  // falls back to the text. open_equation applies the same test, so a caret placed on this view
  // fits the tree that a later edit opens.
  if (eq.math && (!eq.math->nodes.empty() || eq.math->linear)) return eq.math->nodes;
  return doc::MNode::parse_linear(eq.linear);
}

CommandResult<session::EquationEdit> current_edit(const Session& s) {
  if (!s.equation_edit) return fail(CommandError::unavailable("not editing an equation"));
  return *s.equation_edit;
}

base::Json reply(const Session& s) {
  if (!s.equation_edit) return selection_reply(s);
  // The text and display flag are read back from the document, so handlers call this after refresh
  // and after setting the new caret. If the object can't be found, the reply still says "editing",
  // with an empty text and display false.
  const doc::obj::Equation* eq = equation_at(s, s.equation_edit->object);
  base::Json out = base::Json::object();
  out["display"] = eq != nullptr && eq->display;
  out["editing"] = true;
  out["linear"] = eq != nullptr ? eq->linear : std::string();
  out["pos"] = json::to_value_math_pos(s.equation_edit->pos);
  return out;
}

void OpenEquation::refresh() {
  // In linear form the runs are the text itself and are simply joined: runs "a" and "/b" give
  // "a/b". Nodes that are not runs add nothing here, so a tree with built structures must not
  // carry this flag.
  if (math.linear) {
    std::string text;
    for (const doc::MNode& n : math.nodes) {
      if (const doc::MRun* r = n.run()) text += r->text;
    }
    object->linear = std::move(text);
  } else {
    object->linear = doc::MNode::to_linear(math.nodes);
  }
  // The kept markup describes the tree as it was before the change and must not survive next to
  // the new one.
  math.omml.clear();
  // This comes after the text is built because it moves the tree away. Call refresh once per
  // opened equation.
  object->math.set(std::move(math));
  para->touch();
}

// Changes to `math` reach the document only through refresh, while changes made through `object`
// take effect at once. It fails when the paragraph can't be had for change or no equation stands
// at the offset.
CommandResult<OpenEquation> open_equation(Session& s, const doc::Pos& at) {
  auto para = s.doc.para_mut(at.story, at.path);
  if (!para) return edit_failed(para.error());
  doc::InlineObject* o = (*para)->object_at_mut(static_cast<std::size_t>(at.off));
  doc::obj::Equation* eq = o != nullptr ? o->get_if<doc::obj::Equation>() : nullptr;
  if (eq == nullptr) return fail(CommandError::failed("no equation there"));
  OpenEquation open{*para, eq, eq->math ? *eq->math : doc::Math{}};
  // An equation known only by its linear text gets its tree here. Otherwise a command that merely
  // flips display would start from an empty tree, and refresh would then overwrite the text with
  // nothing.
  if (open.math.nodes.empty() && !eq->linear.empty() && !open.math.linear) {
    open.math.nodes = doc::MNode::parse_linear(eq->linear);
  }
  return open;
}

// No value means that no usable source was given, which differs from an empty source: {"linear":
// ""} still yields a list. Since an unknown "id" and absent parameters look the same in the
// result, a caller that cares must look at the parameters again.
std::optional<doc::MList> source_nodes(const base::Json& params) {
  if (const std::string* id = string_param(params, "id")) {
    const StructureTemplate* t = find_template(*id);
    if (t == nullptr) return std::nullopt;
    doc::MList nodes = doc::MNode::parse_linear(t->linear);
    if (t->lim_loc) {
      // Only the outermost nodes are visited, so an n-ary operator nested inside another structure
      // keeps the limit placement that parsing gave it.
      for (doc::MNode& n : nodes) {
        if (n.kind() == doc::MKind::nary) std::get<doc::MNary>(n).lim_loc = t->lim_loc;
      }
    }
    return nodes;
  }
  if (const std::string* id = string_param(params, "builtin")) {
    const BuiltinEquation* b = find_builtin(*id);
    if (b == nullptr) return std::nullopt;
    return doc::MNode::parse_linear(b->linear);
  }
  if (const std::string* latex = string_param(params, "latex")) return doc::MNode::parse_latex(*latex);
  if (const std::string* linear = string_param(params, "linear")) return doc::MNode::parse_linear(*linear);
  return std::nullopt;
}

Reply insert_new(Session& s, doc::MList nodes, const base::Json& params) {
  // The old edit state holds a position in text that is about to change, so it is dropped before
  // anything is removed.
  s.equation_edit.reset();
  // The character properties and the replaced contents are read before the deletion, since
  // afterwards the selection they come from is gone.
  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  auto removed = delete_selection(s);
  if (!removed) return fail(std::move(removed.error()));
  const doc::Pos p = *removed;

  bool display;
  if (const base::Json* v = param(params, "display"); v != nullptr && v->is_boolean()) {
    display = v->get<bool>();
  } else {
    const doc::Paragraph* para = s.doc.para_at(p.story, p.path);
    // Without an explicit "display", an equation alone in its paragraph becomes a display one and
    // an equation among words stays inline: after "Area: " it is inline, in an empty paragraph it
    // is display. The test runs after the selection is removed and before the new placeholder
    // enters the text, so neither counts.
    display = para == nullptr || is_blank(para->text);
  }
  // Editing starts in the first empty slot, as in a template still to be filled, or at the end
  // when there is none. This and the linear text below need `nodes` before they are moved into the
  // tree.
  const doc::MathPos first =
      doc::MathPos::next_placeholder(nodes, doc::MathPos{}, false).value_or(end_of(nodes));
  doc::obj::Equation eq;
  eq.linear = doc::MNode::to_linear(nodes);
  eq.display = display;
  doc::Math math;
  math.nodes = std::move(nodes);
  eq.math = std::move(math);

  auto q = s.doc.insert_object(p, doc::InlineObject(std::move(eq)), props);
  if (!q) return edit_failed(q.error());
  if (!bool_param(params, "edit", true)) {
    s.selection = Selection::caret(*q);
    return noting_replaced(selection_reply(s), std::move(replaced));
  }
  // The object now stands at `p`, where it was inserted, so `p` is what the edit state must name;
  // `*q` is used only when editing does not start.
  s.selection = Selection::caret(p);
  s.equation_edit = session::EquationEdit{p, first};
  return noting_replaced(reply(s), std::move(replaced));
}

// Each step may reshape the tree and returns the caret that fits the result, so the second must
// start from the caret of the first. When neither applies, the caret is left as it was and the
// result is false.
bool build_up_step(doc::MList& nodes, doc::MathPos& caret, bool latex) {
  bool changed = false;
  if (auto replaced = doc::math_edit::replace_keyword(nodes, caret)) {
    caret = *replaced;
    changed = true;
  }
  if (auto built = doc::math_edit::build_up(nodes, caret, latex)) {
    caret = *built;
    changed = true;
  }
  return changed;
}

// ---- Whole equations ----

Reply insert_equation(Session& s, const base::Json& params) {
  // Taken now because insert_new deletes the selection. It is used only when the parameters name
  // no source: with "a+b" selected and no parameters, the selected text itself becomes the
  // equation.
  const std::string selected = s.selection.anchor != s.selection.focus ? s.selected_text() : std::string();
  std::optional<doc::MList> nodes = source_nodes(params);
  if (!nodes) {
    // Tells an unknown name apart from no source at all. Without this a mistyped "id" would
    // quietly turn the selection into an equation.
    if (string_param(params, "id") != nullptr || string_param(params, "builtin") != nullptr) {
      return fail(CommandError::bad_params("unknown equation"));
    }
    nodes = doc::MNode::parse_linear(std::string(base::trim_ascii_space(selected)));
  }
  return insert_new(s, std::move(*nodes), params);
}

Reply edit(Session& s, const base::Json& params) {
  // The equation being edited takes precedence over one at the caret. When one is already being
  // edited, this command only places the inner caret anew.
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  const doc::obj::Equation* eq = equation_at(s, *at);
  if (eq == nullptr) return fail(CommandError::failed("no equation there"));
  const doc::MList nodes = reading_view(*eq);
  doc::MathPos caret = end_of(nodes);
  if (const base::Json* v = param(params, "pos")) {
    // A "pos" that can't be decoded is ignored and the caret stays at the end. One that decodes
    // may still not fit this tree, which is why it passes through normalize before being stored.
    if (auto decoded = json::from_value_math_pos(*v)) caret = *decoded;
  }
  s.selection = Selection::caret(*at);
  s.equation_edit = session::EquationEdit{*at, doc::MathPos::normalize(nodes, caret)};
  return reply(s);
}

Reply exit(Session& s, const base::Json& params) {
  // Takes the edit state and clears it in one step, while the copy still tells where the object
  // stands. When nothing was being edited, the selection stays as it is.
  const std::optional<session::EquationEdit> was = std::exchange(s.equation_edit, std::nullopt);
  if (was) {
    doc::Pos at = was->object;
    // The object's own offset is the place before it. With a placeholder of 3 bytes, an equation
    // at offset 12 puts the caret at 15, or at 12 when "before" is true.
    if (!bool_param(params, "before", false)) at.off += kPlaceholderBytes;
    s.selection = Selection::caret(at);
  }
  return selection_reply(s);
}

Reply get(Session& s, const base::Json&) {
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  const doc::obj::Equation* eq = equation_at(s, *at);
  if (eq == nullptr) return fail(CommandError::failed("no equation there"));
  const doc::MList nodes = reading_view(*eq);
  base::Json out = base::Json::object();
  out["at"] = json::to_value_pos(*at);
  out["display"] = eq->display;
  out["editing"] = s.equation_edit.has_value();
  // The LaTeX is made afresh from the nodes, while "linear" below is the text stored with the
  // object.
  out["latex"] = doc::MNode::to_latex(nodes);
  out["linear"] = eq->linear;
  out["linearForm"] = eq->math && eq->math->linear;
  out["pos"] = s.equation_edit ? json::to_value_math_pos(s.equation_edit->pos) : base::Json();
  return out;
}

Reply set(Session& s, const base::Json& params) {
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  // The source is read before the equation is opened, so bad parameters leave it unchanged.
  // Because source_nodes does the reading, "id" and "builtin" work here as well.
  std::optional<doc::MList> nodes = source_nodes(params);
  if (!nodes) return fail(CommandError::bad_params("give linear or latex"));
  auto open = open_equation(s, *at);
  if (!open) return fail(std::move(open.error()));
  open->math.nodes = std::move(*nodes);
  // The new nodes are a built-up tree. If the flag stayed set from an earlier linear form, refresh
  // would join only the runs and lose structures such as fractions from the text.
  open->math.linear = false;
  const doc::MathPos end = end_of(open->math.nodes);
  open->refresh();
  if (s.equation_edit) s.equation_edit->pos = end;
  return reply(s);
}

Reply display(Session& s, const base::Json& params) {
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  auto open = open_equation(s, *at);
  if (!open) return fail(std::move(open.error()));
  // Without a boolean "value" this toggles. The flag belongs to the object, not to the tree, so it
  // is set directly.
  open->object->display = bool_param(params, "value", !open->object->display);
  open->refresh();
  return reply(s);
}

Reply justify(Session& s, const base::Json& params) {
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  // The default also serves any "jc" not matched below. The comparison is exact, so "Left" with a
  // capital gives centerGroup.
  doc::MathJc jc = doc::MathJc::centerGroup;
  if (const std::string* v = string_param(params, "jc")) {
    if (*v == "center") jc = doc::MathJc::center;
    if (*v == "left") jc = doc::MathJc::left;
    if (*v == "right") jc = doc::MathJc::right;
  }
  auto open = open_equation(s, *at);
  if (!open) return fail(std::move(open.error()));
  open->math.jc = jc;
  // Setting a justification also turns an inline equation into a display one.
  open->object->display = true;
  open->refresh();
  return reply(s);
}

namespace {

// The nodes of a numbered row up to its number: the first plain run holding "#" is cut
// before it and stays only when text remains; nothing after it stays.
doc::MList without_number(doc::MList row) {
  // A row of a run "E=m" and a run "#(1)" gives just "E=m", and a single run "E=m#(1)" gives the
  // same. A literal run may hold "#" as ordinary text and is kept whole. Without a plain "#" run
  // at this level the row comes back complete.
  doc::MList out;
  for (doc::MNode& n : row) {
    const doc::MRun* r = n.run();
    if (r != nullptr && !r->lit && r->text.find('#') != std::string::npos) {
      doc::MRun head = *r;
      head.text.resize(head.text.find('#'));
      if (!head.text.empty()) out.push_back(std::move(head));
      return out;
    }
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace

Reply number(Session& s, const base::Json& params) {
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  auto open = open_equation(s, *at);
  if (!open) return fail(std::move(open.error()));
  doc::MList& nodes = open->math.nodes;
  // A numbered equation is a single equation array, standing alone in the tree, with a "#" in at
  // least one row. `arr` points into `nodes` and is invalid once `nodes` is assigned.
  doc::MEqArr* arr = nodes.size() == 1 ? std::get_if<doc::MEqArr>(&nodes[0]) : nullptr;
  const bool numbered = arr != nullptr && std::any_of(arr->rows.begin(), arr->rows.end(),
                                                      [](const doc::MList& row) { return doc::MNode::has_hash(row); });
  const bool wanted = bool_param(params, "value", !numbered);
  bool changed = false;
  if (wanted && !numbered) {
    // Numbering x=1 appends "#" to its nodes and wraps them as the one row of a new array: x=1#.
    nodes.push_back(doc::MRun::from_text("#"));
    doc::MEqArr wrapped;
    wrapped.rows.push_back(std::move(nodes));
    // A list that was moved from has no guaranteed contents, so it is replaced by a fresh one
    // before the array goes in.
    nodes = doc::MList{};
    nodes.push_back(std::move(wrapped));
    open->object->display = true;
    changed = true;
  } else if (!wanted && numbered) {
    if (arr->rows.size() == 1) {
      // The row is moved out first because it lives inside `nodes`; the assignment that follows
      // destroys the array around it.
      doc::MList row = without_number(std::move(arr->rows[0]));
      nodes = std::move(row);
    } else {
      // An array of several rows keeps its rows; each numbered row loses its number.
      for (doc::MList& row : arr->rows) {
        if (doc::MNode::has_hash(row)) row = without_number(std::move(row));
      }
    }
    changed = true;
  }
  open->refresh();
  // Wrapping or unwrapping changes the depth of the nodes, so the old inner caret no longer fits
  // and goes back to the start. If the equation already was as wanted, the caret stays.
  if (changed && s.equation_edit) s.equation_edit->pos = doc::MathPos{};
  s.normalize_selection();
  return reply(s);
}

namespace {

}  // namespace

Reply convert(Session& s, const base::Json& params) {
  const std::string* to = string_param(params, "to");
  // Only "linear", in any letter case, asks for linear form; a missing or different value means
  // professional.
  const bool professional = to == nullptr || !base::ascii_iequals(*to, "linear");
  const bool latex = s.equation_latex;
  if (bool_param(params, "all", false)) {
    // Converts the body and each of the document's parts, regardless of where the caret is.
    std::vector<doc::StoryRef> stories{doc::StoryRef::body()};
    for (const auto& [id, part] : s.doc.parts) stories.push_back(doc::StoryRef::of_part(id));
    std::uint64_t converted = 0;
    for (const doc::StoryRef story : stories) {
      for (const doc::Path& path : s.doc.para_paths(story)) {
        const doc::Paragraph* p = s.doc.para_at(story, path);
        if (p == nullptr) continue;
        // The offsets are gathered before any equation is opened, because opening asks for the
        // paragraph for change and `p` should not be relied on after that. Conversion leaves the
        // paragraph text alone, so the offsets stay right throughout.
        std::vector<std::size_t> offsets;
        for (std::size_t off = p->text.find(doc::kObjectPlaceholder); off != std::string::npos;
             off = p->text.find(doc::kObjectPlaceholder, off + kPlaceholderBytes)) {
          // The placeholder can stand for other kinds of inline object too, so finding one in the
          // text does not yet mean an equation.
          const doc::InlineObject* o = p->object_at(off);
          if (o != nullptr && o->is<doc::obj::Equation>()) offsets.push_back(off);
        }
        for (const std::size_t off : offsets) {
          auto open = open_equation(s, doc::Pos{story, path, off});
          if (!open) return fail(std::move(open.error()));
          open->math.set_linear_form(professional, latex);
          open->refresh();
          ++converted;
        }
      }
    }
    // The edited equation may be among those converted, so its inner caret returns to the start.
    // Converting a single equation puts it at the end instead.
    if (s.equation_edit) s.equation_edit->pos = doc::MathPos{};
    s.normalize_selection();
    base::Json out = base::Json::object();
    // Counts each equation processed, including those that already had the wanted form.
    out["converted"] = base::json_u64(converted);
    return out;
  }
  const std::optional<doc::Pos> at = s.equation_edit ? std::optional(s.equation_edit->object) : equation_at_caret(s);
  if (!at) return no_equation_at_caret();
  auto open = open_equation(s, *at);
  if (!open) return fail(std::move(open.error()));
  open->math.set_linear_form(professional, latex);
  const doc::MathPos end = end_of(open->math.nodes);
  open->refresh();
  if (s.equation_edit) s.equation_edit->pos = end;
  return reply(s);
}

Reply input_format(Session& s, const base::Json& params) {
  // Sets how later conversions treat text and leaves existing equations alone. Any format other
  // than "latex" selects unicode; without one the command only reports the current setting.
  if (const std::string* f = string_param(params, "format")) s.equation_latex = base::ascii_iequals(*f, "latex");
  base::Json out = base::Json::object();
  out["format"] = s.equation_latex ? "latex" : "unicode";
  return out;
}

Reply normal_text(Session& s, const base::Json& params) {
  // A session setting that touches no equation here. Without a boolean "value" it flips.
  s.equation_normal_text = bool_param(params, "value", !s.equation_normal_text);
  base::Json out = base::Json::object();
  out["normalText"] = s.equation_normal_text;
  return out;
}

Reply gallery(Session&, const base::Json&) {
  base::Json structures = base::Json::array();
  for (const StructureGroup& g : structure_groups()) {
    std::string label(g.label);
    // Group labels can contain line breaks, which become spaces so that the listed label is a
    // single line.
    std::replace(label.begin(), label.end(), '\n', ' ');
    base::Json sections = base::Json::array();
    for (const StructureSection& sec : g.sections) {
      base::Json templates = base::Json::array();
      for (const StructureTemplate& t : sec.templates) {
        // These identifiers are the ones source_nodes accepts as "id"; those listed under
        // "builtins" are accepted as "builtin".
        templates.push_back({{"id", t.id}, {"label", t.label}, {"linear", t.linear}});
      }
      sections.push_back({{"name", sec.label}, {"templates", std::move(templates)}});
    }
    structures.push_back({{"id", g.id}, {"label", label}, {"sections", std::move(sections)}});
  }
  base::Json symbols = base::Json::array();
  for (const SymbolGroup& g : symbol_groups()) symbols.push_back({{"chars", g.chars}, {"name", g.name}});
  base::Json builtins = base::Json::array();
  for (const BuiltinEquation& b : builtin_equations()) {
    builtins.push_back({{"id", b.id}, {"label", b.label}, {"linear", b.linear}});
  }
  base::Json out = base::Json::object();
  out["builtins"] = std::move(builtins);
  out["structures"] = std::move(structures);
  out["symbols"] = std::move(symbols);
  return out;
}

}  // namespace commands::equation
