// The equation commands run through Session::execute: inserting, entering and leaving,
// typing with build-up, moving, deleting, Enter, structures, numbering, conversion, the
// gallery, and every error text with its guarantee of no change and no undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "doc/inline_object.h"
#include "doc/math.h"
#include "commands/insert/equation.h"
#include "commands/insert/equation_gallery.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;
namespace eq = commands::equation;

// The equation object at offset `off` of body paragraph 0.
const doc::obj::Equation* object_at(const Session& s, std::uint64_t off = 0) {
  // The pointer leads into the session's document, so the tests fetch it again after each command
  // instead of keeping it.
  return eq::equation_at(s, at({0}, off));
}

// A session whose empty paragraph holds a new equation being edited.
Session editing(std::string_view linear = "") {
  // The paragraph is empty, so the equation is a display one at offset 0, and the caret stands at
  // the end of `linear`. Tests that need another position move there first.
  Session s(doc_of({""}), program_services());
  run_ok(s, "insert.equation", Json{{"linear", std::string(linear)}});
  return s;
}

// Looks for U+2B1A, the character that marks an empty slot in linear text, in the runs at every
// depth. A run holds only text, so the search goes down into the arguments of the other node
// kinds.
bool holds_placeholder_char(const doc::MList& nodes) {
  for (const doc::MNode& n : nodes) {
    if (const doc::MRun* r = n.run()) {
      if (r->text.find("\u2B1A") != std::string::npos) return true;
      continue;
    }
    bool found = false;
    // The callback can't stop the walk over the arguments, so `found ||` skips the deeper search
    // once one of them has matched.
    n.for_each_arg([&](const doc::MList& l) { found = found || holds_placeholder_char(l); });
    if (found) return true;
  }
  return false;
}

// The paragraph's text and its equation's fields, for comparing before and after a command.
std::string state_of(const Session& s) {
  // Only an equation at offset 0 adds its fields; otherwise the text alone is compared. The OMML
  // is included beside the linear and LaTeX forms so that a change which those two don't print
  // still shows.
  std::string out = text_of(s);
  if (const doc::obj::Equation* e = object_at(s, 0); e != nullptr && e->math) {
    out += "|" + e->linear + "|" + (e->display ? "display" : "inline") + "|" +
           doc::MNode::to_latex(e->math->nodes) + "|" + e->math->omml;
  }
  return out;
}

// This and get_latex ask through "equation.get", which fails when there is no equation at the
// caret, so they need one being edited or next to the caret.
std::string get_linear(Session& s) { return run_ok(s, "equation.get", Json::object())["linear"].get<std::string>(); }
std::string get_latex(Session& s) { return run_ok(s, "equation.get", Json::object())["latex"].get<std::string>(); }

// In the reply, "pos" is the place inside the equation: an empty path is the top level. The
// session's own selection stays in front of the object while the equation is edited.
TEST(EquationInsert, EmptyParagraphGetsADisplayEquationBeingEdited) {
  Session s(doc_of({""}), program_services());
  const Json r = run_ok(s, "insert.equation", Json::object());
  EXPECT_EQ(r, (Json{{"display", true}, {"editing", true}, {"linear", ""}, {"pos", {{"off", 0}, {"path", Json::array()}}}}));
  EXPECT_EQ(s.selection.focus, at({0}, 0));
  ASSERT_NE(object_at(s), nullptr);

  // Among text, an equation is inline; a fraction of two letters puts the caret at its end.
  Session t(doc_of({"ab"}), program_services());
  // With the caret between the two letters the paragraph has other text, which makes the equation
  // inline. The reply's offset 1 counts the fraction as one node, not as the three characters of
  // x/y.
  t.selection = Selection::caret(at({0}, 1));
  const Json in_text = run_ok(t, "insert.equation", Json{{"linear", "x/y"}});
  EXPECT_EQ(in_text["display"], false);
  EXPECT_EQ(in_text["pos"], (Json{{"off", 1}, {"path", Json::array()}}));
  EXPECT_EQ(in_text["linear"], "x/y");
}

// Each pair in a path is a node's index and the argument entered, so [[0,0]] is the first argument
// of the first node, where the first placeholder stands. "frac.half" has nothing to fill in, and
// its caret goes after the node. In the last row both sources are given and the LaTeX wins: it
// makes one fraction and offset 1, where "zz" would end at offset 2.
TEST(EquationInsert, SourcesTemplatesAndLimitLocations) {
  const struct {
    Json params;
    std::string pos;       // the reply's "pos"
    std::string lim_loc;   // of the first top-level n-ary node, when one is wanted
  } cases[] = {
      {{{"id", "frac.stacked"}}, R"({"off":0,"path":[[0,0]]})", ""},
      {{{"id", "nary.sumLimits"}}, R"({"off":0,"path":[[0,0]]})", "undOvr"},
      {{{"id", "nary.sumScripts"}}, R"({"off":0,"path":[[0,0]]})", "subSup"},
      {{{"id", "int.limits"}}, R"({"off":0,"path":[[0,0]]})", "subSup"},
      {{{"id", "int.stacked"}}, R"({"off":0,"path":[[0,0]]})", "undOvr"},
      {{{"id", "frac.half"}}, R"({"off":1,"path":[]})", ""},
      {{{"latex", "\\frac{a}{b}"}, {"linear", "zz"}}, R"({"off":1,"path":[]})", ""},
  };
  for (const auto& c : cases) {
    Session s(doc_of({""}), program_services());
    const Json r = run_ok(s, "insert.equation", c.params);
    std::string pos = r["pos"].dump();
    EXPECT_EQ(pos, c.pos) << c.params.dump();
    // Rows without a wanted location skip this, since their first node needn't be an n-ary one and
    // std::get would throw. The placement can't be told from the id: "nary.sumLimits" gives
    // undOvr, but "int.limits" gives subSup.
    if (!c.lim_loc.empty()) {
      const doc::MNary& n = std::get<doc::MNary>(object_at(s)->math->nodes.at(0));
      ASSERT_TRUE(n.lim_loc.has_value()) << c.params.dump();
      EXPECT_EQ(doc::enum_name(*n.lim_loc), c.lim_loc) << c.params.dump();
    }
  }
}

TEST(EquationInsert, SelectedTextBecomesTheEquationAndEditFalseLeavesTheCaretAfter) {
  Session s(doc_of({"a/b"}), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 3)};
  const Json r = run_ok(s, "insert.equation", Json{{"edit", false}});
  // The object stands in the text as U+FFFC, which takes three bytes in UTF-8. Offsets in a
  // paragraph count bytes, so the place just after an equation at offset 0 is 3, here and in the
  // tests below.
  EXPECT_EQ(text_of(s), "\xEF\xBF\xBC");
  EXPECT_TRUE(object_at(s)->display);  // the selection was the whole paragraph
  EXPECT_EQ(object_at(s)->linear, "a/b");
  EXPECT_EQ(r["focus"]["off"], 3);
  EXPECT_EQ(r["replaced"]["text"], "a/b");  // the reply names what the equation replaced
  EXPECT_FALSE(s.equation_edit.has_value());

  // The caret just after an equation acts on it.
  const Json got = run_ok(s, "equation.get", Json::object());
  // Nothing is being edited, so there is no position inside the equation to report and "pos" is
  // null, though the command still finds the equation.
  EXPECT_EQ(got["editing"], false);
  EXPECT_TRUE(got["pos"].is_null());
  EXPECT_EQ(got["latex"], "\\frac{a}{b}");
}

// Each builtin gets a new session, so an equation left by one can't stand in for another that
// failed to insert. The quadratic is then checked in full.
TEST(EquationInsert, EveryBuiltinInserts) {
  for (const eq::BuiltinEquation& b : eq::builtin_equations()) {
    Session s(doc_of({""}), program_services());
    run_ok(s, "insert.equation", Json{{"builtin", b.id}, {"edit", false}});
    ASSERT_NE(object_at(s), nullptr) << b.id;
    EXPECT_FALSE(object_at(s)->math->nodes.empty()) << b.id;
  }
  Session s(doc_of({""}), program_services());
  run_ok(s, "insert.equation", Json{{"builtin", "quadratic"}, {"edit", false}});
  const Json got = run_ok(s, "equation.get", Json::object());
  EXPECT_EQ(got["linear"], "x=(\u2212b\u00B1\u221A(b^2\u22124ac))/2a");
  // The LaTeX form writes U+2212 as a plain hyphen and U+00B1 as \pm. The braces show how the
  // linear text was read: 2a is the denominator as a whole.
  EXPECT_EQ(got["latex"], "x=\\frac{-b\\pm \\sqrt{{b}^{2}-4ac}}{2a}");
  EXPECT_EQ(got["display"], true);
}

// "a+b" is three characters in one run, so its end is offset 3 inside the equation. The 3 after
// "equation.exit" is a different count, the bytes of the placeholder in the paragraph.
TEST(EquationEditing, EditExitAndGet) {
  Session s = editing("a+b");
  EXPECT_EQ(run_ok(s, "equation.exit", Json{{"before", true}})["focus"]["off"], 0);
  EXPECT_FALSE(s.equation_edit.has_value());
  // The caret is put in front of the equation to show that "equation.edit" finds it from there
  // too.
  s.selection = Selection::caret(at({0}, 0));
  // A position is given as a path and an offset; the empty path with 1 lies between "a" and "+". A
  // value that can't be read as a position is no error but means the end.
  EXPECT_EQ(run_ok(s, "equation.edit", Json{{"pos", Json::array({Json::array(), 1})}})["pos"]["off"], 1);
  EXPECT_EQ(run_ok(s, "equation.edit", Json{{"pos", "nonsense"}})["pos"]["off"], 3);  // the end
  EXPECT_EQ(run_ok(s, "equation.exit", Json::object())["focus"]["off"], 3);
}

TEST(EquationTyping, BuildUpInLinearAndLatexInput) {
  Session s = editing();
  run_ok(s, "equation.type", Json{{"text", "a/b"}});
  EXPECT_EQ(get_linear(s), "a/b");
  // Until something sets off the build-up, the typed text stays a plain run, though its linear
  // form already reads like the fraction's.
  EXPECT_EQ(object_at(s)->math->nodes.at(0).kind(), doc::MKind::run);  // not built yet
  const Json r = run_ok(s, "equation.type", Json{{"text", " "}});
  EXPECT_EQ(object_at(s)->math->nodes.at(0).kind(), doc::MKind::frac);
  EXPECT_EQ(r["pos"]["off"], 1);  // the space is used up
  run_ok(s, "equation.type", Json{{"text", "=c"}});
  EXPECT_EQ(get_linear(s), "a/b=c");

  // LaTeX input: a fraction built once stays a fraction while typing goes on.
  Session t = editing();
  // The format name is matched without regard to case: "LaTeX" here and "latex" in the conversion
  // test both work.
  run_ok(t, "equation.inputFormat", Json{{"format", "LaTeX"}});
  run_ok(t, "equation.type", Json{{"text", "\\frac{a}{b} "}});
  // The second space sets off another build-up over an equation that already holds a fraction,
  // which must come through it as a node and not as text.
  run_ok(t, "equation.type", Json{{"text", "+c "}});
  EXPECT_EQ(get_latex(t), "\\frac{a}{b}+c");
  EXPECT_EQ(object_at(t)->math->nodes.at(0).kind(), doc::MKind::frac);

  // A keyword turns into its symbol at the next space.
  Session k = editing();
  run_ok(k, "equation.type", Json{{"text", "\\alpha "}});
  EXPECT_EQ(get_linear(k), "\u03B1");
}

// A sum typed the linear way builds with its limits and operand, typed at once or the
// operator first and its limits after it.
TEST(EquationTyping, ASumWithLimitsAndOperand) {
  Session whole = editing();
  run_ok(whole, "equation.type", Json{{"text", "\\sum_(i=1)^n i^2 "}});
  // U+2592 divides the limits from the operand. An operand such as i^2 is put in parentheses,
  // while the single i further down is written bare.
  EXPECT_EQ(get_linear(whole), "\u2211_(i=1)^n\u2592(i^2)");
  // One top-level node means that the operand was taken into the sum and doesn't stand beside it.
  EXPECT_EQ(object_at(whole)->math->nodes.size(), 1u);

  Session parts = editing();
  run_ok(parts, "equation.type", Json{{"text", "\\sum "}});
  EXPECT_EQ(get_linear(parts), "\u2211");
  // The first space has already turned the operator into a node without limits, so these have to
  // be attached to that node. No space follows the last i, yet it must end up as the operand.
  run_ok(parts, "equation.type", Json{{"text", "_(i=1)^n i"}});
  EXPECT_EQ(get_linear(parts), "\u2211_(i=1)^n\u2592i");
  const doc::MList& nodes = object_at(parts)->math->nodes;
  ASSERT_EQ(nodes.size(), 1u);
  const auto& sum = std::get<doc::MNary>(nodes[0]);
  // The sum began without limits, so both hide flags must be off by now, or the limits would be
  // there but not shown.
  EXPECT_FALSE(sum.sub_hide || sum.sup_hide);
  EXPECT_EQ(doc::MNode::to_linear(sum.e), "i");
}

TEST(EquationTyping, NormalTextAndTheLengthLimit) {
  Session s = editing();
  EXPECT_EQ(run_ok(s, "equation.normalText", Json::object()), (Json{{"normalText", true}}));
  // As normal text the fraction isn't built and the spaces are kept, the last one too, where math
  // input would have used it up.
  run_ok(s, "equation.type", Json{{"text", "a/b = c "}});
  EXPECT_EQ(get_linear(s), "a/b = c ");
  run_ok(s, "equation.move", Json{{"dir", "home"}});
  EXPECT_EQ(object_at(s)->math->nodes.size(), 1u);  // moving does not build up either

  Session long_text = editing();
  // The limit cuts the text without an error: of 10001 characters 10000 stay and the command still
  // succeeds.
  run_ok(long_text, "equation.type", Json{{"text", std::string(10001, 'x')}});
  EXPECT_EQ(get_linear(long_text), std::string(10000, 'x'));
}

TEST(EquationMove, LeavesAtBothEndsAndBuildsUpFirst) {
  Session s = editing("ab");
  // The caret starts at the end of "ab", so one step right leaves the equation and lands on byte
  // 3, behind the placeholder. Leaving to the left, from the start, lands on 0.
  EXPECT_EQ(run_ok(s, "equation.move", Json::object())["focus"]["off"], 3);  // no "dir": right
  EXPECT_FALSE(s.equation_edit.has_value());

  Session left = editing("ab");
  run_ok(left, "equation.move", Json{{"dir", "home"}});
  EXPECT_EQ(run_ok(left, "equation.move", Json{{"dir", "left"}})["focus"]["off"], 0);

  Session built = editing();
  run_ok(built, "equation.type", Json{{"text", "x^2"}});
  // "x^2" was typed without a space, so the move itself builds the script first. One step left
  // from its end then enters argument 2, the superscript, behind its single character: path
  // [[0,2]], offset 1.
  const Json r = run_ok(built, "equation.move", Json{{"dir", "left"}});
  EXPECT_EQ(object_at(built)->math->nodes.at(0).kind(), doc::MKind::script);
  EXPECT_EQ(r["pos"], (Json{{"off", 1}, {"path", Json::array({Json::array({0, 2})})}}));
  // Counted after the move that built the script, so that only the plain move that follows is
  // measured.
  const std::size_t undo = built.history.undo_stack.size();
  run_ok(built, "equation.move", Json{{"dir", "up"}});
  EXPECT_EQ(built.history.undo_stack.size(), undo);  // moving takes no undo step
}

TEST(EquationMove, AProtectedDocumentIsNotBuiltUp) {
  Session s = editing();
  run_ok(s, "equation.type", Json{{"text", "a/b"}});
  // The protection is set on the document only after the typing, which it would have refused.
  // Moving still works under it but leaves "a/b" as a run, because a build-up would change the
  // document.
  s.doc.settings.protection = "readOnly";
  const Json r = run_ok(s, "equation.move", Json{{"dir", "home"}});
  EXPECT_EQ(r["pos"]["off"], 0);
  EXPECT_EQ(object_at(s)->math->nodes.at(0).kind(), doc::MKind::run);
  EXPECT_EQ(run_error(s, "equation.type", Json{{"text", "x"}}),
            "not available: equation.type: the document is protected (read only)");
}

// The two letters take two backspaces, and the equation is then empty but still there. The third
// removes the object itself, which ends the editing and leaves an empty paragraph with the caret
// at 0.
TEST(EquationDelete, EmptyEquationGoesAndOthersLoseACharacter) {
  Session s = editing("ab");
  EXPECT_EQ(run_ok(s, "equation.backspace", Json::object())["linear"], "a");
  run_ok(s, "equation.backspace", Json::object());
  const Json gone = run_ok(s, "equation.backspace", Json::object());
  EXPECT_FALSE(s.equation_edit.has_value());
  EXPECT_EQ(text_of(s), "");
  EXPECT_EQ(gone["focus"]["off"], 0);

  Session d = editing("ab");
  run_ok(d, "equation.move", Json{{"dir", "home"}});
  EXPECT_EQ(run_ok(d, "equation.delete", Json::object())["linear"], "b");
}

// The text after "#" is the equation's number. The first Enter puts the equation into an equation
// array and stays in it; the second, now inside an array, leaves and puts the caret in the next
// paragraph.
TEST(EquationEnter, NumberWrapsThenSplits) {
  Session s = editing();
  run_ok(s, "equation.type", Json{{"text", "E=mc2#1"}});
  const Json wrapped = run_ok(s, "equation.enter", Json::object());
  EXPECT_EQ(object_at(s)->math->nodes.at(0).kind(), doc::MKind::eqArr);
  EXPECT_EQ(wrapped["pos"]["off"], 1);
  const Json split = run_ok(s, "equation.enter", Json::object());
  EXPECT_FALSE(s.equation_edit.has_value());
  EXPECT_EQ(split["focus"]["path"], Json::array({1}));
}

TEST(EquationStructures, InsertStructureInsideAndOutside) {
  Session s(doc_of({""}), program_services());
  // No equation exists yet, so the command makes one around the structure and starts editing it,
  // with the caret in the numerator.
  const Json outside = run_ok(s, "equation.insertStructure", Json{{"id", "frac.stacked"}});
  EXPECT_EQ(outside["pos"]["path"], Json::array({Json::array({0, 0})}));
  run_ok(s, "equation.type", Json{{"text", "1"}});
  run_ok(s, "equation.move", Json{{"dir", "next"}});
  const Json inside = run_ok(s, "equation.insertStructure", Json{{"id", "rad.sqrt"}});
  // The path is read from the outside in: argument 1 of the fraction is the denominator, and
  // argument 1 of the radical within it is the radicand. Both are node 0 of their lists.
  EXPECT_EQ(inside["pos"]["path"], Json::array({Json::array({0, 1}), Json::array({0, 1})}));
  EXPECT_EQ(get_linear(s), "1/(\u221A())");

  Session sym(doc_of({""}), program_services());
  // A symbol also starts an equation when none is being edited.
  run_ok(sym, "equation.insertSymbol", Json{{"char", "\u221E"}});
  EXPECT_EQ(get_linear(sym), "\u221E");
  EXPECT_TRUE(sym.equation_edit.has_value());
}

TEST(EquationStructures, ActionsListAndApply) {
  Session s(doc_of({""}), program_services());
  run_ok(s, "insert.equation", Json{{"linear", "\u221A(a/b)"}, {"edit", true}});
  run_ok(s, "equation.move", Json{{"dir", "home"}});
  run_ok(s, "equation.move", Json{{"dir", "right"}});  // into the radicand
  run_ok(s, "equation.move", Json{{"dir", "right"}});  // into the numerator
  const Json actions = run_ok(s, "equation.structureActions", Json::object())["actions"];
  ASSERT_GE(actions.size(), 2u);
  // Levels count from the outside, so the radical is 0 and the fraction in it is 1. The list runs
  // the other way: the innermost structure's actions come first and the outermost's last.
  EXPECT_EQ(actions[0], (Json{{"action", "frac.skewed"}, {"label", "Change to Skewed Fraction"}, {"level", 1}}));
  EXPECT_EQ(actions.back(), (Json{{"action", "remove"}, {"label", "Remove Radical"}, {"level", 0}}));

  // Level -1 names no structure, and the action still reaches the fraction around the caret.
  run_ok(s, "equation.structure", Json{{"action", "frac.skewed"}, {"level", -1}});
  EXPECT_EQ(get_linear(s), "\u221A(a\u2044b)");
  // The fractional level 0.7 acts on level 0. Removing the radical keeps what was under it, so the
  // skewed fraction remains.
  run_ok(s, "equation.structure", Json{{"action", "remove"}, {"level", 0.7}});
  EXPECT_EQ(get_linear(s), "a\u2044b");
}

TEST(EquationNumber, TwiceGivesBackTheEquation) {
  Session s = editing("E=mc^2");
  // A copy, not a reference, since the commands below change the equation's own list. Comparing
  // the trees at the end is stricter than comparing the linear text.
  const doc::MList before = object_at(s)->math->nodes;
  run_ok(s, "equation.number", Json::object());
  // A new number is empty, so nothing follows the "#". Without "value" the command switches
  // between numbered and not, which is why the last call takes the number away again.
  EXPECT_EQ(get_linear(s), "E=mc^2#");
  const doc::MathPos caret = s.equation_edit->pos;
  run_ok(s, "equation.number", Json{{"value", true}});  // already numbered: nothing changes
  EXPECT_EQ(s.equation_edit->pos, caret);
  run_ok(s, "equation.number", Json::object());
  EXPECT_EQ(object_at(s)->math->nodes, before);

  // An array of several rows keeps its rows; each loses its number.
  Session rows = editing("\u2588(a=1#(1)@b=2#(2))");
  // In the linear text "@" divides the rows and "#" starts a row's number. An array that held a
  // single numbered equation is dissolved, but this one must stay.
  run_ok(rows, "equation.number", Json{{"value", false}});
  EXPECT_EQ(get_linear(rows), "\u2588(a=1@b=2)");
}

TEST(EquationConvert, LinearFormAndBackInBothInputFormats) {
  for (const bool latex : {false, true}) {
    Session s = editing("a/b");
    if (latex) run_ok(s, "equation.inputFormat", Json{{"format", "latex"}});
    run_ok(s, "equation.convert", Json{{"to", "LINEAR"}});
    const Json linear = run_ok(s, "equation.get", Json::object());
    EXPECT_EQ(linear["linearForm"], true);
    // The linear form is written in the current input format, so the same fraction becomes LaTeX
    // source or plain linear text.
    EXPECT_EQ(linear["linear"], latex ? "\\frac{a}{b}" : "a/b");
    run_ok(s, "equation.type", Json{{"text", "+c"}});  // literal text in linear form
    for (const doc::MNode& n : object_at(s)->math->nodes) EXPECT_TRUE(n.run() != nullptr && n.run()->lit);
    run_ok(s, "equation.convert", Json{{"to", "professional"}});
    // The way back reads the text in that same format, "+c" included, so both rounds end in the
    // same equation.
    EXPECT_EQ(get_linear(s), "a/b+c") << latex;
    EXPECT_EQ(object_at(s)->math->nodes.at(0).kind(), doc::MKind::frac);
  }
  Session none(doc_of({"text"}), program_services());
  // With "all" a document without equations is not an error; the count is just 0.
  EXPECT_EQ(run_ok(none, "equation.convert", Json{{"to", "linear"}, {"all", true}}), (Json{{"converted", 0}}));
  Session two = editing("x");
  EXPECT_EQ(run_ok(two, "equation.convert", Json{{"to", "linear"}, {"all", true}}), (Json{{"converted", 1}}));
}

TEST(EquationDisplayAndJustify, SetTheFlags) {
  Session s(doc_of({"ab"}), program_services());
  s.selection = Selection::caret(at({0}, 1));
  run_ok(s, "insert.equation", Json{{"linear", "x"}});
  // The equation was inserted among text and is inline, so a call without "value" turns it into a
  // display one.
  EXPECT_EQ(run_ok(s, "equation.display", Json::object())["display"], true);
  EXPECT_EQ(run_ok(s, "equation.display", Json{{"value", false}})["display"], false);
  // The call before made the equation inline, and justifying makes it a display one again.
  // "Center" is stored as centerGroup, and the case of the name doesn't matter.
  EXPECT_EQ(run_ok(s, "equation.justify", Json{{"jc", "Center"}})["display"], true);
  EXPECT_EQ(object_at(s, 1)->math->jc, doc::MathJc::centerGroup);
  run_ok(s, "equation.justify", Json{{"jc", "left"}});
  EXPECT_EQ(object_at(s, 1)->math->jc, doc::MathJc::left);
  // "linear" is accepted as another name for the format that the reply calls "unicode".
  EXPECT_EQ(run_ok(s, "equation.inputFormat", Json{{"format", "linear"}}), (Json{{"format", "unicode"}}));
}

TEST(EquationGallery, CataloguesAndTemplates) {
  Session s(doc_of({""}), program_services());
  const Json g = run_ok(s, "equation.gallery", Json::object());
  // The sizes and positions checked here are exact, so adding, removing or reordering entries in
  // the catalogue means changing these numbers too.
  ASSERT_EQ(g["structures"].size(), 11u);
  std::size_t sections = 0;
  std::size_t templates = 0;
  for (const Json& group : g["structures"]) {
    sections += group["sections"].size();
    for (const Json& sec : group["sections"]) templates += sec["templates"].size();
  }
  EXPECT_EQ(sections, 38u);
  EXPECT_EQ(templates, 222u);
  EXPECT_EQ(g["symbols"].size(), 8u);
  EXPECT_EQ(g["builtins"].size(), 14u);
  EXPECT_EQ(g["structures"][4]["label"], "Large Operator");
  EXPECT_EQ(g["structures"][8]["label"], "Limit and Log");
  EXPECT_EQ(g["symbols"][0]["name"], "Basic Math");

  // Ids are matched with their case, and "frac.nobar" is the spelling in the catalogue.
  EXPECT_NE(eq::find_template("frac.stacked"), nullptr);
  EXPECT_EQ(eq::find_template("Frac.stacked"), nullptr);
  EXPECT_NE(eq::find_template("frac.nobar"), nullptr);
  EXPECT_EQ(eq::find_template("frac.noBar"), nullptr);

  // Every template reads into a tree that keeps no placeholder character, and one with a
  // placeholder puts the caret into it.
  for (const eq::StructureGroup& group : eq::structure_groups()) {
    for (const eq::StructureSection& sec : group.sections) {
      for (const eq::StructureTemplate& t : sec.templates) {
        const doc::MList nodes = doc::MNode::parse_linear(t.linear);
        EXPECT_FALSE(nodes.empty()) << t.id;
        EXPECT_FALSE(holds_placeholder_char(nodes)) << t.id;
        Session one(doc_of({""}), program_services());
        const Json r = run_ok(one, "equation.insertStructure", Json{{"id", t.id}});
        // A non-empty path means that the caret is inside some argument. It must be so exactly
        // when the template's text has a placeholder; otherwise the caret stays at the top level.
        const bool hole = t.linear.find("\u2B1A") != std::string_view::npos;
        EXPECT_EQ(!r["pos"]["path"].empty(), hole) << t.id;
      }
    }
  }
  for (const std::string_view fn : {"fn.sin", "lim.lim", "lim.logBase"}) {
    const doc::MList nodes = doc::MNode::parse_linear(eq::find_template(fn)->linear);
    EXPECT_EQ(nodes.at(0).kind(), doc::MKind::func) << fn;
  }
}

// Errors in the parameters start with "bad parameters", and a command that can't run in the
// present state says "not available" with its id. Each row has its own session, so a row can't be
// affected by the one before.
TEST(EquationErrors, EveryTextAndNoChangeOrUndoStepOnFailure) {
  const struct {
    bool edit;  // run while an equation is being edited
    const char* id;
    Json params;
    std::string want;
  } cases[] = {
      {false, "insert.equation", {{"id", "nope"}}, "bad parameters: unknown equation"},
      {false, "insert.equation", {{"builtin", "nope"}}, "bad parameters: unknown equation"},
      {true, "equation.set", {{"text", "x"}}, "bad parameters: give linear or latex"},
      {true, "equation.insertStructure", Json::object(), "bad parameters: give an id, linear or latex"},
      {true, "equation.insertStructure", {{"id", "frac.noBar"}}, "bad parameters: give an id, linear or latex"},
      {true, "equation.type", {{"text", 5}}, "bad parameters: `text` (string) is required"},
      {true, "equation.insertSymbol", Json::object(), "bad parameters: `char` (string) is required"},
      {true, "equation.insertSymbol", {{"char", ""}}, "bad parameters: empty char"},
      {true, "equation.structure", Json::object(), "bad parameters: `action` (string) is required"},
      {true, "equation.move", {{"dir", "sideways"}}, "bad parameters: unknown direction sideways"},
      {true, "equation.structure", {{"action", "frac.skewed"}}, "bad parameters: frac.skewed doesn't apply here"},
      {true, "equation.structure", {{"action", "frac.skewed"}, {"level", 0}}, "bad parameters: frac.skewed doesn't apply here"},
      {false, "equation.move", Json::object(), "not available: equation.move: not editing an equation"},
      {false, "equation.structure", {{"action", "remove"}}, "not available: equation.structure: not editing an equation"},
      {false, "equation.get", Json::object(), "not available: equation.get: no equation at the caret"},
      {false, "equation.number", Json::object(), "not available: equation.number: no equation at the caret"},
  };
  for (const auto& c : cases) {
    Session s(doc_of({"x"}), program_services());
    if (c.edit) {
      // U+2061 is the function application sign, so this equation has a structure but no fraction.
      // That is why "frac.skewed" doesn't apply, with a level or without one.
      run_ok(s, "insert.equation", Json{{"linear", "a\u2061b"}});
      run_ok(s, "equation.move", Json{{"dir", "home"}});
    }
    // Taken after the setup, which changes the document itself, so that only the failing command
    // is measured.
    const std::string before = state_of(s);
    const std::size_t undo = s.history.undo_stack.size();
    EXPECT_EQ(run_error(s, c.id, c.params), c.want) << c.id << " " << c.params.dump();
    EXPECT_EQ(state_of(s), before) << c.id;
    EXPECT_EQ(s.history.undo_stack.size(), undo) << c.id;
  }

  // An edited position that no longer holds an equation.
  Session s = editing("a");
  // The only equation is at offset 0, so the edit now points to a place without one. Both commands
  // must notice this and not use the stored position.
  s.equation_edit->object.off = 1;
  EXPECT_EQ(run_error(s, "equation.type", Json{{"text", "b"}}), "no equation there");
  EXPECT_EQ(run_error(s, "equation.structureActions", Json::object()), "no equation there");
}

}  // namespace
