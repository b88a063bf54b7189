// Editing equation trees at a caret: movement, typing, keyword replacement, build-up in both
// input formats, deletion, inserting structures and the structure actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/math.h"
#include "doc/math_edit.h"
#include "doc/math_test_util.h"

namespace doc {
namespace {

using namespace mtest;
namespace me = math_edit;

// A position is a path of (node, slot) steps from the root list down to the list that holds the
// caret, plus an offset in that list. An empty path means the root list itself.
MathPos P(std::vector<MathStep> path, std::size_t off) { return MathPos{std::move(path), off}; }

// Writes a position as its steps in brackets followed by the offset, so "[(0,1)]2" is offset 2 in
// slot 1 of node 0, and "none" is a missing position.
std::string show(const std::optional<MathPos>& p) {
  if (!p) return "none";
  std::string out = "[";
  for (const MathStep& s : p->path) out += "(" + std::to_string(s.node) + "," + std::to_string(s.slot) + ")";
  return out + "]" + std::to_string(p->off);
}

// Makes a run that typing and build-up must treat apart from plain math text, either normal text
// or literal. In the expected dumps such runs carry a star after the closing quote.
MNode styled(std::string text, bool nor, bool lit = false) {
  MRun r = MRun::from_text(std::move(text));
  r.nor = nor;
  r.lit = lit;
  if (nor) r.sty = MathSty::plain;
  return r;
}

// Rows may differ in length, which the movement and column tests rely on.
MNode matrix(std::vector<std::vector<MList>> rows) { return MMatrix{std::move(rows), {}}; }

// ---- Movement ----

TEST(MathCaretMovement, StepsAcrossRunsAndStructures) {
  const MList two = T("ab");
  const MList frac = L(Frac(T("a"), T("b")));
  // The script keeps "h" as its sub although its kind shows only a superscript. Slots are numbered
  // base 0, sub 1, sup 2, whatever the kind displays.
  const MList sup = L(Script(ScriptKind::sup, T("x"), T("h"), T("2")));
  const MList pre = L(Script(ScriptKind::pre, T("X"), T("k"), T("n")));
  // In a radical, slot 0 is the degree and slot 1 the radicand. The degree "3" is stored here but
  // hidden.
  const MList rad = L(Rad(T("3"), T("x"), true));
  const MList empty_delim = L(R("a"), Delim(U'(', U')', {}), R("b"));
  // Offsets count each character and each whole structure as one unit. Stepping right through a
  // fraction goes from []0 into the numerator, then the denominator, and comes out at []1;
  // stepping left runs the same way back. At either end of the root there is no further position.
  const struct {
    const MList* root;
    MathPos from;
    bool right;
    std::string want;
  } cases[] = {
      {&two, P({}, 2), true, "none"},
      {&two, P({}, 2), false, "[]1"},
      {&two, P({}, 0), false, "none"},
      {&frac, P({}, 0), true, "[(0,0)]0"},
      {&frac, P({{0, 0}}, 1), true, "[(0,1)]0"},
      {&frac, P({{0, 1}}, 1), true, "[]1"},
      {&frac, P({}, 1), false, "[(0,1)]1"},
      {&frac, P({{0, 1}}, 0), false, "[(0,0)]1"},
      {&frac, P({{0, 0}}, 0), false, "[]0"},
      {&sup, P({{0, 0}}, 1), true, "[(0,2)]0"},      // never into the hidden sub
      {&pre, P({}, 0), true, "[(0,1)]0"},            // a pre-script starts with its sub
      {&pre, P({{0, 1}}, 1), true, "[(0,2)]0"},
      {&pre, P({{0, 2}}, 1), true, "[(0,0)]0"},
      {&rad, P({}, 0), true, "[(0,1)]0"},            // a hidden degree is skipped
      {&empty_delim, P({}, 1), true, "[]2"},         // no elements: one unit
      {&empty_delim, P({}, 2), false, "[]1"},
  };
  for (const auto& c : cases) {
    const auto got = c.right ? MathPos::step_right(*c.root, c.from) : MathPos::step_left(*c.root, c.from);
    EXPECT_EQ(show(got), c.want) << dump(*c.root) << " from " << show(c.from) << (c.right ? " right" : " left");
  }
}

TEST(MathCaretMovement, UpAndDownLookOutwardFromTheInnermostStructure) {
  // A fraction whose numerator is a superscript.
  const MList frac = L(Frac(L(Script(ScriptKind::sup, T("x"), {}, T("2"))), T("abc")));
  // Cells are numbered row by row across rows of 3, 1 and 0 cells, so "d" is slot 3, directly
  // after "c" in slot 2.
  const MList m = L(matrix({{T("a"), T("b"), T("c")}, {T("d")}, {}}));
  const MList arr = L(MNode(MEqArr{{T("x"), T("yy")}}));
  const MList lim_over = L(MNode(MLim{true, T("e"), T("l")}));
  // The innermost structure is asked first: from the base of the script, up goes to its
  // superscript. If it has nothing in that direction, the next structure outward is tried, and
  // "none" means no level could move. Between rows of an equation array the offset is kept but
  // limited to the target's length, so offset 2 in "yy" becomes 1 in "x".
  const struct {
    const MList* root;
    MathPos from;
    bool up;
    std::string want;
  } cases[] = {
      {&frac, P({{0, 0}, {0, 2}}, 1), false, "[(0,1)]3"},   // skips the script, lands at the end
      {&frac, P({{0, 0}, {0, 0}}, 1), true, "[(0,0)(0,2)]1"},
      {&frac, P({{0, 1}}, 2), true, "[(0,0)]1"},
      {&frac, P({{0, 0}, {0, 2}}, 1), true, "none"},
      {&m, P({{0, 2}}, 0), false, "[(0,3)]0"},            // row of one cell: its only cell
      {&m, P({{0, 3}}, 0), true, "[(0,0)]0"},
      {&m, P({{0, 3}}, 0), false, "none"},                 // an empty row falls through
      {&arr, P({{0, 0}}, 1), false, "[(0,1)]1"},
      {&arr, P({{0, 1}}, 2), true, "[(0,0)]1"},
      {&lim_over, P({{0, 0}}, 0), true, "[(0,1)]0"},
      {&lim_over, P({{0, 0}}, 0), false, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(show(MathPos::step_vertical(*c.root, c.from, c.up)), c.want)
        << dump(*c.root) << " from " << show(c.from) << (c.up ? " up" : " down");
  }
}

TEST(MathCaretMovement, HomeEndAndPlaceholders) {
  const MList frac = L(R("a"), Frac(T("b"), T("cd")));
  // The last argument picks the edge, false for the start and true for the end. The first call
  // goes to the edge of the current slot, and a call made when already there goes out to the edge
  // of the list around it: [(1,1)]1 to [(1,1)]0 to []0.
  EXPECT_EQ(show(MathPos::to_edge(frac, P({{1, 1}}, 1), false)), "[(1,1)]0");
  EXPECT_EQ(show(MathPos::to_edge(frac, P({{1, 1}}, 0), false)), "[]0");
  EXPECT_EQ(show(MathPos::to_edge(frac, P({}, 0), false)), "[]0");
  EXPECT_EQ(show(MathPos::to_edge(frac, P({{1, 1}}, 0), true)), "[(1,1)]2");
  EXPECT_EQ(show(MathPos::to_edge(frac, P({{1, 1}}, 2), true)), "[]2");

  const MList holes = L(Frac({}, {}));
  EXPECT_EQ(show(MathPos::next_placeholder(holes, P({{0, 1}}, 0), false)), "[(0,0)]0");  // wraps
  // With true the search runs backward, and from the first placeholder it wraps round to the last.
  EXPECT_EQ(show(MathPos::next_placeholder(holes, P({{0, 0}}, 0), true)), "[(0,1)]0");
  EXPECT_EQ(show(MathPos::next_placeholder(holes, P({}, 0), false)), "[(0,0)]0");
  EXPECT_EQ(show(MathPos::next_placeholder(frac, P({}, 0), false)), "none");
  // An empty root list is not a placeholder itself, since it is no slot of a structure.
  EXPECT_EQ(show(MathPos::next_placeholder(MList{}, P({}, 0), false)), "none");

  const auto paths = MNode::collect_slot_paths(L(Frac(L(Rad({}, T("x"), true)), T("y"))));
  // The order is outer list first, then slot by slot with each slot's own contents following it,
  // which is why the radicand comes between the numerator and the denominator.
  ASSERT_EQ(paths.size(), 4u);  // root, num, the radicand (not the hidden degree), den
  EXPECT_EQ(show(MathPos{paths[2], 0}), "[(0,0)(0,1)]0");
  EXPECT_EQ(show(MathPos{paths[3], 0}), "[(0,1)]0");
}

// ---- Typing ----

TEST(MathTyping, InsertTextJoinsCompatibleRuns) {
  // New text joins the run before the caret if the two are compatible, otherwise the run after it,
  // and only then becomes a run of its own. Text typed into the middle of an incompatible run
  // splits it.
  const struct {
    MList root;
    MathPos at;
    bool normal;
    std::string want;
  } cases[] = {
      {{}, P({}, 0), false, "'x'"},
      {T("a"), P({}, 1), false, "'ax'"},
      {T("ab"), P({}, 1), false, "'axb'"},
      {T("a"), P({}, 1), true, "'a' 'x'*"},                            // normal text: a run of its own
      {L(styled("n", true), R("m")), P({}, 1), false, "'n'* 'xm'"},     // goes in front of the math run
      {L(styled("n", true)), P({}, 1), false, "'n'* 'x'"},
      {L(styled("lit", false, true)), P({}, 1), false, "'l'* 'x' 'it'*"},  // a literal run is split
      {L(R("a"), styled("lit", false, true)), P({}, 1), false, "'ax' 'lit'*"},
  };
  for (const auto& c : cases) {
    // The edit happens in place, so each case works on a copy and the untouched original is left
    // for the failure message.
    MList root = c.root;
    const MathPos after = me::insert_text(root, c.at, "x", c.normal);
    EXPECT_EQ(dump(root), c.want) << dump(c.root);
    // The offset counts characters and not runs, so it grows by exactly one even where a run was
    // split or a new one was made.
    EXPECT_EQ(after.off, c.at.off + 1);
  }
}

TEST(MathTyping, KeywordReplacement) {
  // A name takes letters and digits, so "\alpha2x" is read as one unknown name and stays. Runs of
  // normal or literal text are never searched. The returned offset allows for the shorter text:
  // "1+\alpha" has 8 characters, becomes 3, and the caret goes from 8 to 3.
  const struct {
    MList root;
    std::string want_tree;
    std::string want_pos;
  } cases[] = {
      {T("1+\\alpha"), "'1+\u03B1'", "[]3"},
      {T("\\alpha2x"), "'\\alpha2x'", "none"},
      {T("\\al pha"), "'\\al pha'", "none"},
      {T("\\"), "'\\'", "none"},
      {L(styled("\\alpha", true)), "'\\alpha'*", "none"},
      {L(styled("\\alpha", false, true)), "'\\alpha'*", "none"},
      {T("\\doubleR"), "'\u211D'", "[]1"},
      // A name ends at a character that is no letter or digit; every whole name before the
      // caret is replaced, a name with more letters after it is not.
      {T("\\sum_(i=1)^n"), "'\u2211_(i=1)^n'", "[]9"},
      {T("\\alpha+\\beta"), "'\u03B1+\u03B2'", "[]3"},
      {T("\\alphabet+x"), "'\\alphabet+x'", "none"},
  };
  for (const auto& c : cases) {
    MList root = c.root;
    const std::size_t end = MNode::caret_len(root);
    // No position comes back when nothing was replaced, and the tree must then be exactly as it
    // was.
    EXPECT_EQ(show(me::replace_keyword(root, P({}, end))), c.want_pos) << dump(c.root);
    EXPECT_EQ(dump(root), c.want_tree);
  }
}

TEST(MathTyping, BuildUpInBothInputFormats) {
  // Colour is enough to keep a run out of the text that is read, so "C" stays as it is and only
  // the "1/2" after it is built.
  MRun coloured = MRun::from_text("C");
  coloured.color = Rgb{255, 0, 0};
  // The result is "none" when the text does not parse or when building would give back the same
  // text, and then the tree is unchanged. On success the caret goes behind what was built, counted
  // in the new units: "a/b" is three characters before and one fraction after, so offset 3 becomes
  // 1.
  const struct {
    MList root;
    bool latex;
    std::string want_tree;
    std::string want_pos;
  } cases[] = {
      {T("a/b"), false, "frac:bar('a';'b')", "[]1"},
      {T("ab"), false, "'ab'", "none"},                                    // nothing to build
      {T("sinx"), false, "'sinx'", "none"},                                 // read, and read back the same
      {T("sin(x)"), false, "func('sin';'x')", "[]1"},
      {T("(a+b"), false, "'(a+b'", "none"},                                // unclosed bracket
      {T("(a+b)"), false, "delim:()('a+b')", "[]1"},
      {T("x\\alph"), false, "'x\\alph'", "none"},                          // unfinished command
      {T("a+b"), false, "'a+b'", "none"},
      {L(R("x"), styled("t", true), R("a/b")), false, "'x' 't'* frac:bar('a';'b')", "[]3"},
      {L(MNode(coloured), R("1/2")), false, "'C'* frac:bar('1';'2')", "[]2"},
      {L(MNode(matrix({{T("m")}})), R("a^2")), false, "matrix('m') script:sup('a';;'2')", "[]2"},
      {T("\\frac{a}{b}"), true, "frac:bar('a';'b')", "[]1"},
      {T("\\frac{a}{b"), true, "'\\frac{a}{b'", "none"},                   // one more "{" than "}"
      {T("x^{2}"), true, "script:sup('x';;'2')", "[]1"},
      {T("ab"), true, "'ab'", "none"},                                     // read back unchanged
      // Structures built before stay as they are in LaTeX input.
      {L(Frac(T("a"), T("b")), R("+c")), true, "frac:bar('a';'b') '+c'", "none"},
      {L(Frac(T("a"), T("b")), R("+\\alpha")), true, "frac:bar('a';'b') '+\u03B1'", "[]3"},
      // An n-ary operator with nothing given yet stays a character; with its limits and no
      // operand it takes the caret into the operand; with its operand the caret goes after it.
      {T("\u2211"), false, "'\u2211'", "none"},
      {T("a+\u2211"), false, "'a+\u2211'", "none"},
      {T("\u2211_(i=1)^n"), false, "nary:\u2211('i=1';'n';)", "[(0,2)]0"},
      {T("x=\u222B_0^1"), false, "'x=' nary:\u222B('0';'1';)", "[(1,2)]0"},
      {T("\u2211_(i=1)^n\u2592i"), false, "nary:\u2211('i=1';'n';'i')", "[]1"},
  };
  for (const auto& c : cases) {
    MList root = c.root;
    // The caret starts at the end of the root list, so all the text back to the nearest run or
    // structure that cannot be read is offered for building.
    const std::size_t end = MNode::caret_len(root);
    EXPECT_EQ(show(me::build_up(root, P({}, end), c.latex)), c.want_pos) << dump(c.root);
    EXPECT_EQ(dump(root), c.want_tree) << dump(c.root);
  }

  // The caret in the middle of a run: only the text before it is read, and the split is
  // undone when nothing was built.
  MList mid = T("abcd");
  EXPECT_FALSE(me::build_up(mid, P({}, 2), false));
  EXPECT_EQ(dump(mid), "'abcd'");
  MList frac_mid = T("a/b c");
  // Only "a/b" lies before the caret. The rest keeps its leading space and becomes a separate run
  // behind the fraction.
  EXPECT_EQ(show(me::build_up(frac_mid, P({}, 3), false)), "[]1");
  EXPECT_EQ(dump(frac_mid), "frac:bar('a';'b') ' c'");
}

TEST(MathTyping, BackspaceAndDelete) {
  const MList frac = L(Frac(T("a"), T("bc")));
  const MList sup = L(Script(ScriptKind::sup, T("x"), {}, T("2")));
  // Deleting next to a structure that has content first moves the caret into it and removes
  // nothing. Backspace at the start of the first slot dissolves the structure into its contents,
  // so a over b becomes "ab", while at the start of a later slot it only goes to the end of the
  // slot before. A structure whose slots are all empty is removed whole.
  const struct {
    MList root;
    MathPos at;
    bool forward;
    std::string want_tree;
    std::string want_pos;
  } cases[] = {
      {T("ab"), P({}, 2), false, "'a'", "[]1"},
      {T("ab"), P({}, 0), true, "'b'", "[]0"},
      {T("ab"), P({}, 0), false, "'ab'", "[]0"},
      {frac, P({}, 1), false, "frac:bar('a';'bc')", "[(0,1)]2"},            // enters the denominator
      {frac, P({{0, 1}}, 2), false, "frac:bar('a';'b')", "[(0,1)]1"},
      {L(Frac({}, {})), P({}, 1), false, "", "[]0"},                        // empty: removed
      {L(Frac(T("a"), T("b"))), P({{0, 0}}, 0), false, "'ab'", "[]0"},      // dissolved
      {sup, P({{0, 2}}, 0), false, "script:sup('x';;'2')", "[(0,0)]1"},
      {sup, P({{0, 0}}, 0), false, "'x2'", "[]0"},
      {L(Rad({}, T("x"), true)), P({}, 0), true, "rad:hide(;'x')", "[(0,1)]0"},
      {L(Rad({}, T("x"), true)), P({{0, 1}}, 1), true, "rad:hide(;'x')", "[]1"},
      {L(Rad({}, {}, true)), P({}, 0), true, "", "[]0"},
      {L(R("a"), Frac({}, {})), P({{1, 0}}, 0), true, "'a'", "[]1"},         // every slot empty
      {frac, P({{0, 0}}, 1), true, "frac:bar('a';'bc')", "[(0,1)]0"},
  };
  for (const auto& c : cases) {
    MList root = c.root;
    // Both functions return a position in every case, even when the tree did not change, as for
    // backspace at the start of the root.
    const MathPos got = c.forward ? me::delete_forward(root, c.at) : me::backspace(root, c.at);
    EXPECT_EQ(dump(root), c.want_tree) << dump(c.root) << " at " << show(c.at);
    EXPECT_EQ(show(got), c.want_pos) << dump(c.root) << " at " << show(c.at);
  }
}

// ---- Structures ----

TEST(MathStructures, InsertNodesPutsTheCaretInTheFirstPlaceholder) {
  MList root = T("ab");
  // The run is split at the caret, so "a" is node 0, the fraction node 1 and "b" node 2. The caret
  // goes to the first empty slot of what was inserted.
  EXPECT_EQ(show(me::insert_nodes(root, P({}, 1), L(Frac({}, {})))), "[(1,0)]0");
  EXPECT_EQ(dump(root), "'a' frac:bar(;) 'b'");

  MList plain = T("ab");
  // With no empty slot the caret goes behind the inserted text, at 1 + 2 = 3, and the text merges
  // with the runs on both sides.
  EXPECT_EQ(show(me::insert_nodes(plain, P({}, 1), T("xy"))), "[]3");
  EXPECT_EQ(dump(plain), "'axyb'");

  MList nested = {};
  // The numerator is filled and the degree is empty but hidden, so the first placeholder is the
  // radicand inside the denominator.
  EXPECT_EQ(show(me::insert_nodes(nested, P({}, 0), L(Frac(T("1"), L(Rad({}, {}, true)))))), "[(0,1)(0,1)]0");
}

TEST(MathStructures, ActionListsByKindAndLevel) {
  // Joins id, level and label of every action into one string, so the order of the list is checked
  // along with its contents.
  auto ids = [](const MList& root, const MathPos& at) {
    std::string out;
    for (const auto& a : me::structure_actions(root, at)) {
      out += a.id + "@" + std::to_string(a.level) + ":" + a.label + ";";
    }
    return out;
  };
  // The kind the fraction already has is not offered: a skewed one can become stacked, linear or
  // barless.
  EXPECT_EQ(ids(L(Frac(T("a"), T("b"), FracKind::skewed)), P({{0, 0}}, 0)),
            "frac.bar@0:Change to Stacked Fraction;frac.linear@0:Change to Linear Fraction;"
            "frac.noBar@0:Remove Fraction Bar;remove@0:Remove Fraction;");
  // The innermost structure comes first but has the higher level: levels index the steps of the
  // caret's path, so the radical is 0 and the fraction in it is 1.
  EXPECT_EQ(ids(L(Rad({}, L(Frac(T("a"), T("b"))), true)), P({{0, 1}, {0, 0}}, 0)),
            "frac.skewed@1:Change to Skewed Fraction;frac.linear@1:Change to Linear Fraction;"
            "frac.noBar@1:Remove Fraction Bar;remove@1:Remove Fraction;"
            "rad.toggleDegree@0:Show Degree;remove@0:Remove Radical;");
  EXPECT_EQ(ids(L(Script(ScriptKind::pre, T("X"), T("a"), T("b"))), P({{0, 0}}, 0)), "remove@0:Remove Scripts;");

  // A default operator is a sum with its limits above and below, so the action offered is to move
  // them to the side. The integral copy sets no limit location either, yet is offered the
  // opposite, because the default depends on the character.
  MNary sum;
  sum.e = T("x");
  MNary integral = sum;
  integral.chr = U'\u222B';
  integral.grow = true;
  EXPECT_EQ(ids(L(MNode(sum)), P({{0, 2}}, 0)),
            "nary.limitsSide@0:Change Limit Location to Subscript-Superscript;"
            "nary.toggleLower@0:Hide Lower Limit;nary.toggleUpper@0:Hide Upper Limit;"
            "nary.toggleGrow@0:Grow with Argument;remove@0:Remove Operator;");
  EXPECT_EQ(ids(L(MNode(integral)), P({{0, 2}}, 0)),
            "nary.limitsUnder@0:Change Limit Location to Under-Over;"
            "nary.toggleLower@0:Hide Lower Limit;nary.toggleUpper@0:Hide Upper Limit;"
            "nary.toggleGrow@0:Don't Grow with Argument;remove@0:Remove Operator;");
  // With a single argument there is no action to delete it.
  EXPECT_EQ(ids(L(Delim(U'(', U')', {T("a")})), P({{0, 0}}, 0)),
            "delim.addSeparator@0:Insert Argument After;delim.toggleGrow@0:Don't Stretch Brackets;"
            "remove@0:Remove Brackets;");
  EXPECT_EQ(ids(L(MNode(MFunc{T("sin"), T("x")})), P({{0, 1}}, 0)), "remove@0:Remove Structure;");
  EXPECT_EQ(ids(L(MNode(MGroupChr{U'\u23DF', false, T("x")})), P({{0, 0}}, 0)),
            "group.flip@0:Move Character Above;remove@0:Remove Structure;");
  // A caret in the root list is inside no structure, so there are no actions.
  EXPECT_EQ(ids(T("x"), P({}, 0)), "");
}

TEST(MathStructures, LabelsOfEveryKind) {
  // Labels describe the change and not the present state: a hidden lower limit reads "Show Lower
  // Limit", and an operator that grows reads "Don't Grow with Argument".
  MNary shown;
  shown.e = T("x");
  shown.sub_hide = true;
  shown.grow = true;
  MDelim flat;
  flat.beg = U'(';
  flat.end = U')';
  flat.grow = false;
  // Two arguments are needed for "Delete Argument" to appear.
  flat.elems = {T("a"), T("b")};
  // The slot says where the caret stands, as an n-ary operator keeps its operand in slot 2 and a
  // radical its radicand in slot 1.
  const struct {
    MNode node;
    std::size_t slot;
    std::string want;
  } cases[] = {
      {Script(ScriptKind::sup, T("x"), {}, T("2")), 0, "script.addSub:Add Subscript;remove:Remove Scripts;"},
      {Script(ScriptKind::sub, T("x"), T("i"), {}), 0, "script.addSup:Add Superscript;remove:Remove Scripts;"},
      {Script(ScriptKind::subSup, T("x"), T("i"), T("2")), 0,
       "script.removeSub:Remove Subscript;script.removeSup:Remove Superscript;remove:Remove Scripts;"},
      {Rad(T("3"), T("x")), 1, "rad.toggleDegree:Hide Degree;remove:Remove Radical;"},
      {MNode(shown), 2,
       "nary.limitsSide:Change Limit Location to Subscript-Superscript;nary.toggleLower:Show Lower Limit;"
       "nary.toggleUpper:Hide Upper Limit;nary.toggleGrow:Don't Grow with Argument;remove:Remove Operator;"},
      {MNode(flat), 0,
       "delim.addSeparator:Insert Argument After;delim.deleteArgument:Delete Argument;"
       "delim.toggleGrow:Stretch Brackets;remove:Remove Brackets;"},
      {MNode(MBar{true, T("x")}), 0, "bar.flip:Change to Underbar;remove:Remove Structure;"},
      {MNode(MBar{false, T("x")}), 0, "bar.flip:Change to Overbar;remove:Remove Structure;"},
      {MNode(MGroupChr{U'\u23DE', true, T("x")}), 0, "group.flip:Move Character Below;remove:Remove Structure;"},
      {MNode(MAcc{U'\u0302', T("x")}), 0, "remove:Remove Accent;"},
      {MNode(MLim{false, T("lim"), T("n")}), 1, "remove:Remove Structure;"},
      {MNode(MBorderBox{{}, {}, T("x")}), 0, "remove:Remove Structure;"},
      {MNode(MBoxed{T("x")}), 0, "remove:Remove Structure;"},
      {MNode(MPhant{true, false, false, false, T("x")}), 0, "remove:Remove Structure;"},
      {MNode(MEqArr{{T("a")}}), 0,
       "eqarr.rowAbove:Insert Equation Before;eqarr.rowBelow:Insert Equation After;"
       "eqarr.deleteRow:Delete Equation;remove:Remove Structure;"},
      {matrix({{T("a")}}), 0,
       "matrix.rowAbove:Insert Row Above;matrix.rowBelow:Insert Row Below;matrix.colBefore:Insert Column Before;"
       "matrix.colAfter:Insert Column After;matrix.deleteRow:Delete Row;matrix.deleteCol:Delete Column;"
       "remove:Remove Matrix;"},
  };
  for (const auto& c : cases) {
    std::string got;
    // Each case has one structure at the root, so every level is 0 and is left out of the string.
    for (const auto& a : me::structure_actions(L(c.node), P({{0, c.slot}}, 0))) got += a.id + ":" + a.label + ";";
    EXPECT_EQ(got, c.want) << dump(L(c.node));
  }
}

TEST(MathStructures, RowAndColumnLimits) {
  std::vector<MList> rows(1000);
  MList arr = L(MNode(MEqArr{rows}));
  // At 1000 rows the insertion is refused. The caret is returned unchanged instead of nothing, so
  // the caller can't tell a refusal from a change by testing for a position.
  EXPECT_EQ(show(me::apply_structure_action(arr, P({{0, 0}}, 0), 0, "eqarr.rowBelow")), "[(0,0)]0");
  EXPECT_EQ(std::get<MEqArr>(arr[0]).rows.size(), 1000u);
  MList tall = L(matrix(std::vector<std::vector<MList>>(1000, std::vector<MList>(1))));
  EXPECT_EQ(show(me::apply_structure_action(tall, P({{0, 0}}, 0), 0, "matrix.rowAbove")), "[(0,0)]0");
  EXPECT_EQ(std::get<MMatrix>(tall[0]).rows.size(), 1000u);
  MList small = L(matrix({{T("a")}}));
  // The last row and the last column can't be deleted, so a matrix keeps at least one cell.
  EXPECT_EQ(show(me::apply_structure_action(small, P({{0, 0}}, 0), 0, "matrix.deleteRow")), "[(0,0)]0");
  EXPECT_EQ(show(me::apply_structure_action(small, P({{0, 0}}, 0), 0, "matrix.deleteCol")), "[(0,0)]0");
  EXPECT_EQ(dump(small), "matrix('a')");
  // An unknown action with the matrix prefix also returns the caret, unlike an action that belongs
  // to another kind of structure, which returns nothing.
  EXPECT_EQ(show(me::apply_structure_action(small, P({{0, 0}}, 0), 0, "matrix.unknown")), "[(0,0)]0");
}

TEST(MathStructures, ApplyingActions) {
  MNary sum;
  sum.sub = T("i");
  sum.sup = T("n");
  sum.e = T("x");
  // An action that opens a slot puts the caret there: showing the degree moves to slot 0 of the
  // radical. In the 2 by 2 matrix, a row added above "d" becomes row 1, so the caret keeps slot 3
  // but now stands in the new row. Deleting the column of "c" skips the row that has only "d".
  // Removing a script keeps just its visible slots, so the hidden "h" is lost.
  const struct {
    MList root;
    MathPos at;
    std::string id;
    std::string want_tree;
    std::string want_pos;
  } cases[] = {
      {L(Frac(T("a"), T("b"))), P({{0, 0}}, 1), "frac.skewed", "frac:skewed('a';'b')", "[(0,0)]1"},
      {L(Frac(T("a"), T("b"))), P({{0, 0}}, 1), "frac.anything", "frac:bar('a';'b')", "[(0,0)]1"},
      {L(Frac(T("a"), T("b"))), P({{0, 0}}, 1), "bar.flip", "frac:bar('a';'b')", "none"},
      {L(Script(ScriptKind::pre, T("X"), T("a"), T("b"))), P({{0, 0}}, 0), "script.addSub",
       "script:subSup('X';'a';'b')", "[(0,1)]0"},
      {L(Script(ScriptKind::subSup, T("x"), T("i"), T("2"))), P({{0, 0}}, 0), "script.removeSub",
       "script:sup('x';;'2')", "[(0,2)]0"},
      {L(Rad(T("3"), T("x"))), P({{0, 1}}, 0), "rad.toggleDegree", "rad:hide(;'x')", "[(0,1)]0"},
      {L(Rad({}, T("x"), true)), P({{0, 1}}, 0), "rad.toggleDegree", "rad(;'x')", "[(0,0)]0"},
      {L(MNode(sum)), P({{0, 2}}, 0), "nary.toggleLower", "nary:\u2211-sub(;'n';'x')", "[(0,2)]0"},
      {L(MNode(sum)), P({{0, 2}}, 0), "nary.limitsSide", "nary:\u2211@subSup('i';'n';'x')", "[(0,2)]0"},
      {L(Delim(U'(', U')', {T("a")})), P({{0, 0}}, 0), "delim.addSeparator", "delim:()sep|('a';)", "[(0,1)]0"},
      {L(Delim(U'(', U')', {T("a")})), P({{0, 0}}, 0), "delim.deleteArgument", "delim:()('a')", "none"},
      {L(Delim(U'(', U')', {T("a"), T("b")})), P({{0, 1}}, 0), "delim.deleteArgument", "delim:()sep|('a')",
       "[(0,0)]0"},
      {L(MNode(MBar{false, T("x")})), P({{0, 0}}, 0), "bar.flip", "bar:top('x')", "[(0,0)]0"},
      {L(MNode(MGroupChr{U'\u23DF', false, T("x")})), P({{0, 0}}, 0), "group.flip", "groupChr:\u23DEtop('x')",
       "[(0,0)]0"},
      {L(MNode(MEqArr{{T("a")}})), P({{0, 0}}, 0), "eqarr.deleteRow", "eqArr('a')", "[(0,0)]0"},
      {L(MNode(MEqArr{{T("a")}})), P({{0, 0}}, 0), "eqarr.rowBelow", "eqArr('a';)", "[(0,1)]0"},
      {L(MNode(MEqArr{{T("a"), T("b")}})), P({{0, 1}}, 0), "eqarr.deleteRow", "eqArr('a')", "[(0,0)]0"},
      {L(matrix({{T("a"), T("b"), T("c")}, {T("d")}})), P({{0, 2}}, 0), "matrix.deleteCol",
       "matrix('a','b';'d')", "[(0,1)]0"},
      {L(matrix({{T("a"), T("b")}, {T("c"), T("d")}})), P({{0, 3}}, 0), "matrix.rowAbove",
       "matrix('a','b';,;'c','d')", "[(0,3)]0"},
      {L(matrix({{T("a"), T("b")}, {T("c"), T("d")}})), P({{0, 1}}, 0), "matrix.colAfter",
       "matrix('a','b',;'c','d',)", "[(0,2)]0"},
      {L(matrix({{T("a"), T("b")}, {T("c"), T("d")}})), P({{0, 2}}, 0), "matrix.deleteRow",
       "matrix('a','b')", "[(0,0)]0"},
      {L(Script(ScriptKind::sup, T("x"), T("h"), T("2"))), P({{0, 2}}, 0), "remove", "'x2'", "[]0"},
      {L(R("a"), Frac(T("b"), T("c"))), P({{1, 1}}, 0), "remove", "'abc'", "[]1"},
  };
  for (const auto& c : cases) {
    MList root = c.root;
    // The third argument is the level, and 0 names the outermost structure on the caret's path.
    EXPECT_EQ(show(me::apply_structure_action(root, c.at, 0, c.id)), c.want_pos) << dump(c.root) << " " << c.id;
    EXPECT_EQ(dump(root), c.want_tree) << dump(c.root) << " " << c.id;
  }

  // A level beyond the caret's path does not apply.
  MList frac = L(Frac(T("a"), T("b")));
  EXPECT_FALSE(me::apply_structure_action(frac, P({{0, 0}}, 0), 1, "remove"));

  // Size limits leave the structure as it is and still apply.
  std::vector<MList> wide(64);
  MList full = L(matrix({wide}));
  // A row of 64 cells is already at the column limit, so the row keeps its length and the caret
  // its place.
  EXPECT_EQ(show(me::apply_structure_action(full, P({{0, 0}}, 0), 0, "matrix.colAfter")), "[(0,0)]0");
  EXPECT_EQ(std::get<MMatrix>(full[0]).rows[0].size(), 64u);
}

TEST(MathStructures, WrapNumbered) {
  MList plain = T("E=mc2");
  EXPECT_FALSE(me::wrap_numbered(plain));
  MList numbered = L(R("E=mc2#(1)"));
  // The "#" marks the start of an equation number. The whole content, marker included, moves into
  // an equation array with one row.
  EXPECT_TRUE(me::wrap_numbered(numbered));
  EXPECT_EQ(dump(numbered), "eqArr('E=mc2#(1)')");
  // Content that is already wrapped is left alone, so repeated calls do not nest arrays.
  EXPECT_FALSE(me::wrap_numbered(numbered));
}

TEST(MathStructures, LinearFormSwitch) {
  Math m;
  m.nodes = L(Frac(T("a"), T("b")));
  // The first argument asks for built-up form when true and for linear text when false; the second
  // selects LaTeX as the text format.
  m.set_linear_form(false, false);
  EXPECT_TRUE(m.linear);
  EXPECT_EQ(dump(m.nodes), "'a/b'*");
  // The repeated call must leave the text as it is, because the nodes already hold the linear
  // form.
  m.set_linear_form(false, false);  // already linear: unchanged
  EXPECT_EQ(dump(m.nodes), "'a/b'*");
  m.set_linear_form(true, false);
  EXPECT_EQ(dump(m.nodes), "frac:bar('a';'b')");

  m.set_linear_form(false, true);
  EXPECT_EQ(m.nodes[0].run()->text, "\\frac{a}{b}");
  // Text written as LaTeX has to be read back with the same flag, and the fraction then comes back
  // equal to the one at the start.
  m.set_linear_form(true, true);
  EXPECT_FALSE(m.linear);
  EXPECT_EQ(dump(m.nodes), "frac:bar('a';'b')");
}

}  // namespace
}  // namespace doc
