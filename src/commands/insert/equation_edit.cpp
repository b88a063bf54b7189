// The commands that work inside the equation being edited: typing, inserting structures and
// symbols, moving the caret, deleting, Enter and the structure actions.
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "doc/document.h"
#include "commands/insert/equation.h"

namespace commands::equation {

namespace {

// Upper bound on the characters one type call takes in when the equation is not linear. The loop
// in type counts Unicode scalars, spaces used up by a build-up included, and ignores text beyond
// the bound without an error.
constexpr std::size_t kMaxTyped = 10000;
// Length of the placeholder that stands for an object in paragraph text. Adding it to the
// equation's offset gives the position just after the equation.
constexpr std::uint64_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// Both ends are inclusive, so a range with equal ends holds a single character.
struct Range {
  char32_t lo, hi;
};

// Relations and arrows after which typing builds up the text before the caret.
constexpr Range kTriggers[] = {
    {U':', U':'}, {U'<', U'>'}, {U'\u2A7D', U'\u2A7E'},
    {U'\u2190', U'\u2199'}, {U'\u219C', U'\u219E'}, {U'\u21A0', U'\u21A0'}, {U'\u21A2', U'\u21A3'},
    {U'\u21A6', U'\u21A6'}, {U'\u21A9', U'\u21AD'}, {U'\u21B0', U'\u21B1'}, {U'\u21B6', U'\u21B7'},
    {U'\u21BA', U'\u21C4'}, {U'\u21C6', U'\u21CC'}, {U'\u21D0', U'\u21D5'}, {U'\u21DA', U'\u21DB'},
    {U'\u21DD', U'\u21DD'}, {U'\u2208', U'\u2209'}, {U'\u220B', U'\u220C'}, {U'\u221D', U'\u221D'},
    {U'\u2223', U'\u2226'}, {U'\u2234', U'\u2237'}, {U'\u223A', U'\u223C'}, {U'\u2241', U'\u2241'},
    {U'\u2243', U'\u2245'}, {U'\u2247', U'\u2249'}, {U'\u224D', U'\u2257'}, {U'\u2259', U'\u225A'},
    {U'\u225C', U'\u2262'}, {U'\u2264', U'\u226B'}, {U'\u226D', U'\u2273'}, {U'\u2276', U'\u2277'},
    {U'\u227A', U'\u227D'}, {U'\u2280', U'\u228B'}, {U'\u228F', U'\u2292'}, {U'\u22A2', U'\u22A3'},
    {U'\u22A5', U'\u22A5'}, {U'\u22A8', U'\u22AA'}, {U'\u22AC', U'\u22AF'}, {U'\u22B2', U'\u22B5'},
    {U'\u22B8', U'\u22B8'}, {U'\u22C8', U'\u22C8'}, {U'\u22D0', U'\u22D1'}, {U'\u22D8', U'\u22D9'},
    {U'\u22E0', U'\u22E3'}, {U'\u22E6', U'\u22ED'}, {U'\u27F5', U'\u27FA'}, {U'\u27FC', U'\u27FC'},
};

// The range from '<' to '>' also takes in '=', so typing a=b tries a build-up before the '=' goes
// in. '+' lies in none of the ranges and is inserted without one.
bool is_trigger(char32_t c) {
  return std::any_of(std::begin(kTriggers), std::end(kTriggers),
                     [c](const Range& r) { return c >= r.lo && c <= r.hi; });
}

// Only the runs directly in this list get the flag; other nodes are passed over and not descended
// into. The callers use it for linear equations, after each insertion, so that newly created runs
// carry the flag too.
void mark_literal(doc::MList& nodes) {
  for (doc::MNode& n : nodes) {
    if (doc::MRun* r = n.run()) r->lit = true;
  }
}

// The tree and caret of the edited equation, for reading.
struct Reading {
  // A list held by the struct itself, so reading through it doesn't open the equation for editing.
  doc::MList nodes;
  session::EquationEdit edit;
};

// Fails when no equation is being edited or when the remembered position no longer holds one.
// Callers can then use the nodes and the caret without further null tests.
CommandResult<Reading> read_edited(const Session& s) {
  auto edit = current_edit(s);
  if (!edit) return fail(std::move(edit.error()));
  const doc::obj::Equation* eq = equation_at(s, edit->object);
  if (eq == nullptr) return fail(CommandError::failed("no equation there"));
  return Reading{reading_view(*eq), *edit};
}

// Does nothing once editing has ended, so a late call can't bring the editing state back.
void store(Session& s, const doc::MathPos& caret) {
  if (s.equation_edit) s.equation_edit->pos = caret;
}

// Ends editing and puts the caret before or after the equation.
Reply leave(Session& s, const doc::Pos& object, bool after) {
  // The reset destroys the stored state before object is copied, so object must not refer into
  // s.equation_edit. move passes the copy held in its Reading.
  s.equation_edit.reset();
  doc::Pos at = object;
  if (after) at.off += kPlaceholderBytes;
  s.selection = Selection::caret(at);
  return selection_reply(s);
}

// Protection that refuses editing commands: the caret may still move, but the equation is
// not built up.
bool editing_refused(const Session& s) {
  // Any other protection mode, like no protection at all, returns false and lets move build up.
  const std::optional<std::string>& mode = s.doc.settings.protection;
  return mode && (*mode == "readOnly" || *mode == "forms" || *mode == "comments");
}

}  // namespace

// A linear equation takes the text in one piece. Otherwise characters go in one at a time, because
// a build-up can change both the tree and the caret between two of them; each step has to start
// from the caret the last one left.
Reply type(Session& s, const base::Json& params) {
  auto text = require_str(params, "text");
  if (!text) return fail(std::move(text.error()));
  auto edit = current_edit(s);
  if (!edit) return fail(std::move(edit.error()));
  auto open = open_equation(s, edit->object);
  if (!open) return fail(std::move(open.error()));
  doc::MList& nodes = open->math.nodes;
  doc::MathPos caret = edit->pos;
  if (open->math.linear) {
    caret = doc::math_edit::insert_text(nodes, caret, *text, false);
    mark_literal(nodes);
  } else {
    const bool normal = s.equation_normal_text;
    const bool latex = s.equation_latex;
    std::size_t typed = 0;
    // The counter also rises on continue, while i moves on inside the body before any branch, so a
    // space that is swallowed still makes progress.
    for (std::size_t i = 0; i < text->size() && typed < kMaxTyped; ++typed) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(*text, i);
      const std::string_view ch = std::string_view(*text).substr(i, d.length);
      i += d.length;
      if (!normal) {
        if (d.scalar == U' ') {
          // A space that completes a build-up is used up by it. For "1/2 " the space is dropped if
          // the step builds something, and is inserted as a character if it doesn't.
          if (build_up_step(nodes, caret, latex)) continue;
        } else if (d.scalar == U'\t' || is_trigger(d.scalar)) {
          // The result is ignored on purpose: unlike a space, a tab or relation is inserted
          // whether or not something was built, and lands at the caret the build-up may have
          // moved.
          build_up_step(nodes, caret, latex);
        }
      }
      caret = doc::math_edit::insert_text(nodes, caret, ch, normal);
    }
  }
  // In this file an opened equation is refreshed after its tree was handled and before the command
  // returns, also where nothing changed. A new exit path after open_equation needs the same call.
  open->refresh();
  store(s, caret);
  return reply(s);
}

// With no equation being edited, the nodes become a new one through insert_new. Inside an equation
// they go in at the caret, as nodes or, when it is linear, as their linear text.
Reply insert_structure(Session& s, const base::Json& params) {
  std::optional<doc::MList> nodes = source_nodes(params);
  if (!nodes) return fail(CommandError::bad_params("give an id, linear or latex"));
  if (!s.equation_edit) return insert_new(s, std::move(*nodes), base::Json::object());
  auto open = open_equation(s, s.equation_edit->object);
  if (!open) return fail(std::move(open.error()));
  doc::MathPos caret = s.equation_edit->pos;
  if (open->math.linear) {
    // A linear equation holds its content as text, so the structure is written out in linear
    // format instead of being placed as nodes.
    caret = doc::math_edit::insert_text(open->math.nodes, caret, doc::MNode::to_linear(*nodes), false);
    mark_literal(open->math.nodes);
  } else {
    caret = doc::math_edit::insert_nodes(open->math.nodes, caret, std::move(*nodes));
  }
  open->refresh();
  store(s, caret);
  return reply(s);
}

Reply insert_symbol(Session& s, const base::Json& params) {
  auto text = require_str(params, "char");
  if (!text) return fail(std::move(text.error()));
  if (text->empty()) return fail(CommandError::bad_params("empty char"));
  // Outside an equation the text is parsed as linear format and starts a new equation; inside one
  // it is inserted as text with the session's normal-text setting.
  if (!s.equation_edit) return insert_new(s, doc::MNode::parse_linear(*text), base::Json::object());
  auto open = open_equation(s, s.equation_edit->object);
  if (!open) return fail(std::move(open.error()));
  const doc::MathPos caret =
      doc::math_edit::insert_text(open->math.nodes, s.equation_edit->pos, *text, s.equation_normal_text);
  if (open->math.linear) mark_literal(open->math.nodes);
  open->refresh();
  store(s, caret);
  return reply(s);
}

// Moving first tries to build up the text before the caret, then takes the step. When left or
// right has nowhere to go, editing ends and the caret lands beside the equation; the other
// directions stay inside it.
Reply move(Session& s, const base::Json& params) {
  auto edit = current_edit(s);
  if (!edit) return fail(std::move(edit.error()));
  // Normal text is never built up, and a protected document must not change just because the caret
  // moves, so in both cases the equation isn't opened at all.
  if (!s.equation_normal_text && !editing_refused(s)) {
    auto open = open_equation(s, edit->object);
    if (!open) return fail(std::move(open.error()));
    doc::MathPos caret = edit->pos;
    const bool changed = !open->math.linear && build_up_step(open->math.nodes, caret, s.equation_latex);
    open->refresh();
    // The new caret has to be stored before read_edited below, which takes both tree and caret
    // from the session; the old caret may not fit the rebuilt tree.
    if (changed) store(s, caret);
  }
  auto reading = read_edited(s);
  if (!reading) return fail(std::move(reading.error()));
  const doc::MList& nodes = reading->nodes;
  const doc::MathPos& at = reading->edit.pos;
  const base::Json* dir_value = param(params, "dir");
  // A missing direction, or one that isn't a string, counts as "right". An unknown string is
  // refused further down.
  const std::string dir = dir_value != nullptr && dir_value->is_string() ? dir_value->get<std::string>() : "right";
  doc::MathPos caret = at;
  if (dir == "left" || dir == "right") {
    const std::optional<doc::MathPos> step =
        dir == "left" ? doc::MathPos::step_left(nodes, at) : doc::MathPos::step_right(nodes, at);
    if (!step) return leave(s, reading->edit.object, dir == "right");
    caret = *step;
  } else if (dir == "up" || dir == "down") {
    // Where there is no line above or below, the caret stays put and the command still succeeds;
    // next and prev do the same without a placeholder to go to.
    caret = doc::MathPos::step_vertical(nodes, at, dir == "up").value_or(at);
  } else if (dir == "home" || dir == "end") {
    caret = doc::MathPos::to_edge(nodes, at, dir == "end");
  } else if (dir == "next" || dir == "prev") {
    caret = doc::MathPos::next_placeholder(nodes, at, dir == "prev").value_or(at);
  } else {
    return fail(CommandError::bad_params("unknown direction " + dir));
  }
  store(s, caret);
  return reply(s);
}

namespace {

// Shared by backspace and delete. In an equation with content the key edits at the caret; in an
// empty one it removes the equation itself.
Reply delete_at_caret(Session& s, bool forward) {
  auto reading = read_edited(s);
  if (!reading) return fail(std::move(reading.error()));
  const doc::Pos object = reading->edit.object;
  if (reading->nodes.empty()) {
    // Editing ends first, then the selection is laid over the equation's placeholder so that the
    // ordinary deletion takes the object out of the paragraph. object is a copy and outlives the
    // reset.
    s.equation_edit.reset();
    doc::Pos end = object;
    end.off += kPlaceholderBytes;
    s.selection = Selection{object, end};
    auto removed = delete_selection(s);
    if (!removed) return fail(std::move(removed.error()));
    s.selection = Selection::caret(*removed);
    return selection_reply(s);
  }
  auto open = open_equation(s, object);
  if (!open) return fail(std::move(open.error()));
  const doc::MathPos caret = forward ? doc::math_edit::delete_forward(open->math.nodes, reading->edit.pos)
                                     : doc::math_edit::backspace(open->math.nodes, reading->edit.pos);
  open->refresh();
  store(s, caret);
  return reply(s);
}

}  // namespace

Reply backspace(Session& s, const base::Json&) { return delete_at_caret(s, false); }

Reply delete_forward(Session& s, const base::Json&) { return delete_at_caret(s, true); }

// Enter tries three things in turn: build up the text before the caret, wrap the equation as a
// numbered one, and leave it by splitting the paragraph behind it. The first that applies ends the
// command. A linear equation goes straight to the split.
Reply enter(Session& s, const base::Json&) {
  auto edit = current_edit(s);
  if (!edit) return fail(std::move(edit.error()));
  auto open = open_equation(s, edit->object);
  if (!open) return fail(std::move(open.error()));
  doc::MathPos caret = edit->pos;
  bool taken = false;
  if (!open->math.linear) {
    taken = build_up_step(open->math.nodes, caret, s.equation_latex);
    if (!taken && doc::math_edit::wrap_numbered(open->math.nodes)) {
      // Wrapping changes the tree, so the old caret is dropped for one at the end of the top-level
      // list: an empty path with that list's length as offset.
      caret = doc::MathPos{{}, doc::MNode::caret_len(open->math.nodes)};
      taken = true;
    }
  }
  open->refresh();
  if (taken) {
    store(s, caret);
    return reply(s);
  }
  s.equation_edit.reset();
  // edit is a local copy, so the equation's position can still be read after the reset above.
  doc::Pos after = edit->object;
  after.off += kPlaceholderBytes;
  auto split = split_paragraph(s, after);
  if (!split) return fail(std::move(split.error()));
  s.selection = Selection::caret(*split);
  return selection_reply(s);
}

// Lists what can be done at the caret without changing anything. The level goes out with each
// action so that a caller can hand it back to structure.
Reply structure_actions(Session& s, const base::Json&) {
  auto reading = read_edited(s);
  if (!reading) return fail(std::move(reading.error()));
  base::Json actions = base::Json::array();
  for (const auto& a : doc::math_edit::structure_actions(reading->nodes, reading->edit.pos)) {
    actions.push_back({{"action", a.id}, {"label", a.label}, {"level", base::json_u64(a.level)}});
  }
  base::Json out = base::Json::object();
  out["actions"] = std::move(actions);
  return out;
}

namespace {

// "level" as a whole number when it is a number of zero or more; none otherwise.
std::optional<std::size_t> level_param(const base::Json& params) {
  const base::Json* v = param(params, "level");
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // Unsigned is tested before integer, since a signed read of a value above the int64 range would
  // not hold it.
  if (v->is_number_unsigned()) return static_cast<std::size_t>(v->get<std::uint64_t>());
  if (v->is_number_integer()) {
    const std::int64_t n = v->get<std::int64_t>();
    if (n < 0) return std::nullopt;
    return static_cast<std::size_t>(n);
  }
  const double d = v->get<double>();
  // Written as a negated comparison so that NaN is turned away together with negative numbers.
  if (!(d >= 0)) return std::nullopt;
  // A cast from a double too large for the target is undefined, so such values become the largest
  // size: 1e30 gives the maximum, 2.7 gives 2 and -0.5 gives none.
  if (d >= 18446744073709551615.0) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(std::floor(d));
}

}  // namespace

Reply structure(Session& s, const base::Json& params) {
  auto edit = current_edit(s);
  if (!edit) return fail(std::move(edit.error()));
  auto action = require_str(params, "action");
  if (!action) return fail(std::move(action.error()));
  auto reading = read_edited(s);
  if (!reading) return fail(std::move(reading.error()));
  const std::string refused = *action + " doesn't apply here";
  std::optional<std::size_t> level = level_param(params);
  // Without a usable level, the action is looked up among those offered at the caret and its level
  // is taken. With one, the lookup is skipped and apply_structure_action decides whether it fits.
  if (!level) {
    const auto offered = doc::math_edit::structure_actions(reading->nodes, reading->edit.pos);
    const doc::math_edit::StructureAction* found = find_structure(offered, *action);
    if (found == nullptr) return fail(CommandError::bad_params(refused));
    level = found->level;
  }
  auto open = open_equation(s, edit->object);
  if (!open) return fail(std::move(open.error()));
  const std::optional<doc::MathPos> caret =
      doc::math_edit::apply_structure_action(open->math.nodes, edit->pos, *level, *action);
  open->refresh();
  // Tested after the refresh, so an action that doesn't apply still leaves the opened equation
  // refreshed. The caret stays as it was.
  if (!caret) return fail(CommandError::bad_params(refused));
  store(s, *caret);
  return reply(s);
}

}  // namespace commands::equation
