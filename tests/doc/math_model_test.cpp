/*
 * Checks the equation tree of doc/math.h: slot addressing, caret positions, the search for empty
 * slots, field defaults, enumeration names and the tree-wide rewrites map_args and restyle_runs.
 * Trees come from the short builders in math_test_util.h, and many results are compared through
 * its text dump, so a change to the dump format shows up here as failures. Table tests walk an
 * array of cases and name the failing one in the message. The tests share no state and can run in
 * any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "doc/math.h"
#include "doc/math_edit.h"
#include "doc/math_test_util.h"

namespace doc {
namespace {

using namespace mtest;

// Rows of width 2, 0 and 1. Slots are numbered straight through the rows and an empty row takes no
// number, so slot 0 is 'a', slot 1 is 'b' and slot 2 is 'c'.
MNode matrix_abc() {
  MMatrix m;
  m.rows = {{T("a"), T("b")}, {}, {T("c")}};
  return m;
}

TEST(MathModel, ArgAnswersEverySlotOfEveryKindAndNothingBeyond) {
  const MNode frac = Frac(T("n"), T("d"));
  // A sup script does not show its lower slot, and the root below hides its degree, yet arg must
  // reach both: hiding affects the caret order, not the slot numbers.
  const MNode script = Script(ScriptKind::sup, T("b"), T("lo"), T("hi"));
  const MNode rad = Rad(T("3"), T("x"), true);
  MNary nary;
  nary.sub = T("i");
  nary.sup = T("n");
  nary.e = T("a");
  const MNode func = MFunc{T("sin"), T("x")};
  const MNode lim = MLim{false, T("lim"), T("n")};
  const MNode delim = Delim(U'(', U')', {T("p"), T("q")});
  MEqArr arr;
  arr.rows = {T("r0"), T("r1")};
  const MNode matrix = matrix_abc();

  struct Case {
    const MNode* node;
    std::size_t slot;
    const char* want;  // dump of the list, or nullptr for none
  };
  // The cases hold pointers, so each node needs a named MNode that lives as long as the table.
  // MNary and MEqArr are filled field by field first and then copied into one.
  const MNode nary_node = nary;
  const MNode arr_node = arr;
  const MNode run = R("x");
  const MNode acc = MAcc{U'\u0302', T("e")};
  const Case cases[] = {
      {&frac, 0, "'n'"},       {&frac, 1, "'d'"},        {&frac, 2, nullptr},
      {&script, 0, "'b'"},     {&script, 1, "'lo'"},     {&script, 2, "'hi'"},
      {&rad, 0, "'3'"},        {&rad, 1, "'x'"},         {&nary_node, 0, "'i'"},
      {&nary_node, 1, "'n'"},  {&nary_node, 2, "'a'"},   {&nary_node, 3, nullptr},
      {&func, 0, "'sin'"},     {&func, 1, "'x'"},        {&lim, 0, "'lim'"},
      {&lim, 1, "'n'"},        {&delim, 1, "'q'"},       {&delim, 2, nullptr},
      {&arr_node, 1, "'r1'"},  {&arr_node, 2, nullptr},  {&matrix, 0, "'a'"},
      {&matrix, 2, "'c'"},     {&matrix, 3, nullptr},    {&run, 0, nullptr},
      {&acc, 0, "'e'"},        {&acc, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(dump_node(*c.node) + " slot " + std::to_string(c.slot));
    const MList* got = c.node->arg(c.slot);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      // ASSERT, not EXPECT, because the next line dereferences the pointer. A failure here leaves
      // the whole test, so later cases do not run.
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(dump(*got), c.want);
    }
  }
}

TEST(MathModel, ArgMutChangesTheListInPlace) {
  MNode m = matrix_abc();
  ASSERT_NE(m.arg_mut(2), nullptr);
  // Slot 2 lies in the third row, behind the empty one. The ";;" in the dump shows that the empty
  // row survives the change.
  m.arg_mut(2)->push_back(R("d"));
  EXPECT_EQ(dump_node(m), "matrix('a','b';;'c' 'd')");
}

TEST(MathModel, SlotOrderFollowsCaretOrderAndSkipsHiddenSlots) {
  MNary nary;
  // Hiding a limit takes its number out of the order without renumbering the rest: a hidden sub
  // leaves 1 and 2, a hidden sup leaves 0 and 2.
  nary.sub_hide = true;
  MNary nary_sup_hidden;
  nary_sup_hidden.sup_hide = true;
  // Script slots have fixed numbers, 0 base, 1 sub and 2 sup, and the kind picks which are visited
  // and in what order. A pre-script gives 1, 2, 0, since its scripts stand in front of the base.
  const struct {
    MNode node;
    std::vector<std::size_t> want;
  } cases[] = {
      {R("x"), {}},
      {Frac(T("a"), T("b")), {0, 1}},
      {Script(ScriptKind::sup, {}, {}, {}), {0, 2}},
      {Script(ScriptKind::sub, {}, {}, {}), {0, 1}},
      {Script(ScriptKind::subSup, {}, {}, {}), {0, 1, 2}},
      {Script(ScriptKind::pre, {}, {}, {}), {1, 2, 0}},
      {Rad({}, T("x"), true), {1}},
      {Rad(T("3"), T("x")), {0, 1}},
      {nary, {1, 2}},
      {nary_sup_hidden, {0, 2}},
      {MNary{}, {0, 1, 2}},
      {Delim(U'(', U')', {T("a"), T("b"), T("c")}), {0, 1, 2}},
      {matrix_abc(), {0, 1, 2}},
      {MPhant{}, {0}},
      {MFunc{}, {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node.slot_order(), c.want) << dump_node(c.node);
  }
}

TEST(MathModel, CaretUnitsCountCharactersOfRunsAndOnePerStructure) {
  // The Greek letters take two bytes each but count one unit each, and the fraction counts one
  // whatever it holds: 2 + 1 + 1 = 4.
  const MList list = L(R("\u03B1\u03B2"), Frac(T("a"), T("bc")), R("x"));
  EXPECT_EQ(MNode::caret_len(list), 4u);
  EXPECT_EQ(MNode::caret_len({}), 0u);

  // Turns a character offset into a byte offset. With two-byte letters character 1 starts at byte
  // 2, and an offset past the end, such as 7, gives the byte length 4.
  EXPECT_EQ(math_edit::char_to_byte("\u03B1\u03B2", 0), 0u);
  EXPECT_EQ(math_edit::char_to_byte("\u03B1\u03B2", 1), 2u);
  EXPECT_EQ(math_edit::char_to_byte("\u03B1\u03B2", 2), 4u);
  EXPECT_EQ(math_edit::char_to_byte("\u03B1\u03B2", 7), 4u);
  // 'a' takes one byte and U+1D465 takes four, so character 2 starts at byte 5.
  EXPECT_EQ(math_edit::char_to_byte("a\U0001D465b", 2), 5u);
}

// Each step is {node index in the list, slot of that node}. An empty path means the root list, and
// off counts caret units in the list the path ends in.
MathPos pos(std::vector<MathStep> path, std::size_t off) { return MathPos{std::move(path), off}; }

TEST(MathModel, NormalizeKeepsValidStepsAndCutsBackAtTheFirstInvalidOne) {
  // [run 'ab', frac(x / sup-script(y, hidden sub 'h', sup 2)), run 'c']
  const MList root = L(R("ab"), Frac(T("x"), L(Script(ScriptKind::sup, T("y"), T("h"), T("2")))),
                       R("c"));
  // An invalid step is dropped together with those behind it. The caret then lands in the last
  // list reached, in front of the node the step named, and the offset passed in is ignored. {2, 0}
  // names the run 'c', so the result is 2 + 1 = 3 units into the root; {1, 2} names the fraction
  // and gives 2. An index past the end gives the end of the list, 4.
  const struct {
    const char* what;
    MathPos in;
    MathPos want;
  } cases[] = {
      {"root offset kept", pos({}, 2), pos({}, 2)},
      {"root offset clamped", pos({}, 99), pos({}, 4)},
      {"valid path", pos({{1, 1}, {0, 2}}, 1), pos({{1, 1}, {0, 2}}, 1)},
      {"offset clamped in list", pos({{1, 0}}, 5), pos({{1, 0}}, 1)},
      {"hidden slot survives", pos({{1, 1}, {0, 1}}, 1), pos({{1, 1}, {0, 1}}, 1)},
      {"step names a run", pos({{0, 0}}, 1), pos({}, 0)},
      {"step names the last run", pos({{2, 0}}, 0), pos({}, 3)},
      {"index past end", pos({{7, 0}}, 0), pos({}, 4)},
      {"slot missing", pos({{1, 2}}, 0), pos({}, 2)},
      {"deeper invalid step", pos({{1, 1}, {0, 5}, {0, 0}}, 3), pos({{1, 1}}, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathPos::normalize(root, c.in), c.want) << c.what;
  }
  // An empty root has no node for a step to name, which leaves offset 0 as the one valid position.
  EXPECT_EQ(MathPos::normalize({}, pos({{0, 0}, {1, 1}}, 5)), pos({}, 0));
}

TEST(MathModel, NormalizeKeepsAtMost64Steps) {
  // 70 boxes nested in one another, the innermost holding 'xyz'.
  MList list = T("xyz");
  // The old list is moved into the box before the result is assigned back, so each round adds
  // exactly one level.
  for (int i = 0; i < 70; ++i) list = L(MNode(MBoxed{std::move(list)}));
  // All 70 steps are valid, so the cut to 64 can come from the depth limit alone. Without it the
  // offset would be clamped to 3, the length of 'xyz', instead of 1.
  std::vector<MathStep> path(70, MathStep{0, 0});
  const MathPos got = MathPos::normalize(list, pos(path, 9));
  EXPECT_EQ(got.path.size(), 64u);
  EXPECT_EQ(got.off, 1u);  // the list at 64 levels holds one box
}

TEST(MathModel, ChildAppendsOneStepToAPrefix) {
  const std::vector<MathStep> path{{1, 0}, {2, 1}, {0, 0}};
  // The second argument is how many leading steps to keep; the new step {4, 1} goes behind them
  // and the offset starts at 0.
  EXPECT_EQ(MathPos::child(path, 2, 4, 1), pos({{1, 0}, {2, 1}, {4, 1}}, 0));
  EXPECT_EQ(MathPos::child(path, 0, 3, 0), pos({{3, 0}}, 0));
  // A prefix longer than the path keeps the 3 steps there are, so the result has 3 + 1 = 4.
  EXPECT_EQ(MathPos::child(path, 9, 3, 0).path.size(), 4u);
}

TEST(MathModel, ContainsBackslashFindsUnfinishedInputAtAnyDepth) {
  // The second argument is the depth at which the search starts.
  EXPECT_FALSE(MNode::contains_backslash(L(R("a+b"), Paren(T("x"))), 0));
  EXPECT_TRUE(MNode::contains_backslash(T("\\alp"), 0));
  EXPECT_TRUE(MNode::contains_backslash(L(Frac(T("a"), L(Sup(T("x"), T("\\be"))))), 0));
  // Hidden slots are searched too.
  EXPECT_TRUE(MNode::contains_backslash(L(Rad(T("\\"), T("x"), true)), 0));
  EXPECT_TRUE(MNode::contains_backslash(L(Delim(U'(', std::nullopt, {T("x")})), 0));
  // An opening character without a closing one counts as unfinished input even with no backslash
  // inside, while a closing one without an opening one does not.
  EXPECT_FALSE(MNode::contains_backslash(L(Delim(std::nullopt, U')', {T("x")})), 0));

  MList deep = T("\\");
  // 64 boxes put the backslash at depth 64, which is still searched. One more box puts it at 65,
  // and the answer turns false.
  for (int i = 0; i < 64; ++i) deep = L(MNode(MBoxed{std::move(deep)}));
  EXPECT_TRUE(MNode::contains_backslash(deep, 0));
  EXPECT_FALSE(MNode::contains_backslash(L(MNode(MBoxed{deep})), 0));
}

TEST(MathModel, FirstEmptySlotWalksVisibleSlotsInCaretOrder) {
  using Steps = std::vector<MathStep>;
  // The first step of an expected path has index 0 and a slot of the node asked. Each further step
  // gives an index in that slot's list and a slot there.
  EXPECT_EQ(Frac(T("a"), {}).first_empty_slot(0), (Steps{{0, 1}}));
  EXPECT_EQ(Frac({}, {}).first_empty_slot(0), (Steps{{0, 0}}));
  // Into the second node of the numerator: its superscript is empty; its hidden sub is not a
  // target.
  const MNode nested = Frac(L(R("a"), Script(ScriptKind::sup, T("x"), {}, {})), T("b"));
  EXPECT_EQ(nested.first_empty_slot(0), (Steps{{0, 0}, {1, 2}}));
  // A pre-script visits sub, sup, then base.
  EXPECT_EQ(Script(ScriptKind::pre, {}, T("k"), {}).first_empty_slot(0), (Steps{{0, 2}}));
  // The empty degree is hidden and the radicand is filled, so no slot is left to offer.
  EXPECT_EQ(Rad({}, T("x"), true).first_empty_slot(0), std::nullopt);
  EXPECT_EQ(R("x").first_empty_slot(0), std::nullopt);
  // The same fraction answers {0, 1} when asked at depth 0; at 65 the search gives up before
  // looking at its slots.
  EXPECT_EQ(Frac(T("a"), {}).first_empty_slot(65), std::nullopt);
}

TEST(MathModel, DefaultsOfFieldsThatReadersMayFindAbsent) {
  EXPECT_TRUE(MDelim{}.grow);
  EXPECT_TRUE(MPhant{}.show);
  EXPECT_EQ(MRun{}.scr, MathScr::roman);
  EXPECT_EQ(Math{}.jc, MathJc::centerGroup);
  MNary n;
  // While lim_loc is unset, the place of the limits follows from the operator character: beside
  // the two integral signs, under and over the sum sign.
  n.chr = U'\u222B';
  EXPECT_EQ(n.effective_lim_loc(), LimLoc::subSup);
  n.chr = U'\u2A0C';
  EXPECT_EQ(n.effective_lim_loc(), LimLoc::subSup);
  n.chr = U'\u2211';
  EXPECT_EQ(n.effective_lim_loc(), LimLoc::undOvr);
  // An explicit lim_loc wins over what the character suggests.
  n.lim_loc = LimLoc::subSup;
  EXPECT_EQ(n.effective_lim_loc(), LimLoc::subSup);
}

// Casts each number below enum_count to E, so the enumerators must run from 0 without gaps. Two
// values sharing one name would fail as well, since the name can parse back to just one of them.
template <class E>
void expect_names_round_trip() {
  for (std::size_t i = 0; i < enum_count<E>(); ++i) {
    const auto v = static_cast<E>(i);
    EXPECT_EQ(enum_from_name<E>(enum_name(v)), v) << enum_name(v);
  }
}

TEST(MathModel, EnumerationNamesAreTheJsonNames) {
  EXPECT_EQ(enum_name(MKind::borderBox), "borderBox");
  EXPECT_EQ(enum_name(MKind::groupChr), "groupChr");
  EXPECT_EQ(enum_name(MKind::phant), "phant");
  EXPECT_EQ(enum_name(MathJc::centerGroup), "centerGroup");
  EXPECT_EQ(enum_name(LimLoc::undOvr), "undOvr");
  EXPECT_EQ(enum_name(MathScr::doubleStruck), "doubleStruck");
  EXPECT_EQ(enum_name(FracKind::noBar), "noBar");
  EXPECT_EQ(enum_name(BrkBinSub::plusMinus), "plusMinus");
  EXPECT_EQ(enum_from_name<MathSty>("boldItalic"), MathSty::boldItalic);
  // Names are matched by exact case, and an unknown name gives no value instead of a default.
  EXPECT_EQ(enum_from_name<MathSty>("BoldItalic"), std::nullopt);
  // Ties the names to the variant: a kind added to one and not to the other fails here.
  EXPECT_EQ(enum_count<MKind>(), std::variant_size_v<MNodeVariant>);
  expect_names_round_trip<MKind>();
  expect_names_round_trip<MathJc>();
  expect_names_round_trip<FracKind>();
  expect_names_round_trip<ScriptKind>();
  expect_names_round_trip<LimLoc>();
  expect_names_round_trip<MathSty>();
  expect_names_round_trip<MathScr>();
  expect_names_round_trip<ColJc>();
  expect_names_round_trip<BrkBin>();
  expect_names_round_trip<BrkBinSub>();
}

// ---- map_args and restyle_runs ----

TEST(MathMapArgs, CallsTheFunctionOncePerArgumentListAndKeepsOtherFields) {
  int calls = 0;
  // Appends a '!' run to the list it is given, so the dump shows which lists were passed in, and
  // how often. The counter is shared by the blocks below, so each sets it back to 0.
  auto mark = [&](MList l) {
    ++calls;
    l.push_back(R("!"));
    return l;
  };

  MMatrix m;
  m.rows = {{T("a"), T("b"), T("c")}, {T("d"), T("e"), T("f")}};
  // Two column settings for three columns: the field must come back as it was, not filled up to
  // the column count.
  m.col_jc = {ColJc::left, ColJc::right};
  const MNode mapped = MNode::map_args(MNode(m), mark);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(dump_node(mapped), "matrix('a' '!','b' '!','c' '!';'d' '!','e' '!','f' '!')");
  EXPECT_EQ(std::get<MMatrix>(mapped).col_jc, m.col_jc);

  calls = 0;
  // The third element is empty and still gets its call, which gives ('!') in the dump.
  MNode delim = Delim(U'[', U'}', {T("a"), T("b"), {}});
  std::get<MDelim>(delim).sep = U'\u2223';
  const MNode d2 = MNode::map_args(delim, mark);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(dump_node(d2), "delim:[}sep\u2223('a' '!';'b' '!';'!')");

  calls = 0;
  MNary nary;
  nary.chr = U'\u222B';
  nary.sub_hide = nary.sup_hide = true;
  nary.lim_loc = LimLoc::undOvr;
  const MNode n2 = MNode::map_args(MNode(nary), mark);
  EXPECT_EQ(calls, 3);  // hidden limits included
  EXPECT_EQ(dump_node(n2), "nary:\u222B-sub-sup@undOvr('!';'!';'!')");

  calls = 0;
  const MNode run = R("x");
  // A run has no argument lists, so it comes back equal and the function is not called.
  EXPECT_EQ(MNode::map_args(run, mark), run);
  EXPECT_EQ(calls, 0);
}

TEST(MathRestyle, ChangesEveryRunAtAnyDepthAndNoStructureField) {
  EXPECT_TRUE(MNode::restyle_runs({}, MathSty::bold, MathScr::roman, false).empty());

  const MList tree = L(Frac(L(Rad({}, T("x"), true)), T("y"), FracKind::skewed));
  const MList bold = MNode::restyle_runs(tree, MathSty::bold, MathScr::roman, false);
  // Goes down through the fraction to the root's radicand, two levels below the top, to show that
  // restyling reaches nested runs while the kind and deg_hide stay.
  const auto& f = std::get<MFrac>(bold[0]);
  EXPECT_EQ(f.kind, FracKind::skewed);
  const auto& rad = std::get<MRad>(f.num[0]);
  EXPECT_TRUE(rad.deg_hide);
  EXPECT_EQ(rad.e[0].run()->sty, MathSty::bold);
  EXPECT_EQ(f.den[0].run()->sty, MathSty::bold);
}

TEST(MathRestyle, NeverClearsAStyleAnAlphabetOrNormalText) {
  MRun run = MRun::from_text("x");
  run.sty = MathSty::bold;
  run.scr = MathScr::doubleStruck;
  run.nor = true;
  run.size = 12;
  const MList list = L(MNode(run));
  auto restyle = [&](std::optional<MathSty> sty, MathScr scr, bool nor) {
    // Returns a copy of the run: the pointer from run() leads into a temporary list that is gone
    // after this statement.
    return *MNode::restyle_runs(list, sty, scr, nor)[0].run();
  };
  // No style, roman and false each mean "leave as is", so the bold double-struck run comes back
  // equal. It follows that restyle_runs cannot take a run back to roman or switch nor off.
  const MRun kept = restyle(std::nullopt, MathScr::roman, false);
  EXPECT_EQ(kept, run);
  const MRun italic = restyle(MathSty::italic, MathScr::fraktur, false);
  EXPECT_EQ(italic.sty, MathSty::italic);
  EXPECT_EQ(italic.scr, MathScr::fraktur);
  EXPECT_TRUE(italic.nor);
  EXPECT_EQ(italic.size, 12.0f);

  // nor can be switched on alone; the run's style stays unset.
  const MRun plain = *MNode::restyle_runs(T("y"), std::nullopt, MathScr::roman, true)[0].run();
  EXPECT_TRUE(plain.nor);
  EXPECT_EQ(plain.sty, std::nullopt);
}

}  // namespace
}  // namespace doc
