/*
 * Checks the operations that reshape or compare equation lists: merging and tidying runs,
 * splitting at a caret offset, unwrapping a structure into its contents, finding a '#', and
 * equality. The expectations also fix how far each operation goes, such as which kinds merge_runs
 * enters and where tidy stops. Most inputs are small trees built in place and compared either as
 * trees or through the dump.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "doc/math.h"
#include "doc/math_test_util.h"

namespace doc {
namespace {

using namespace mtest;

// Builds a run that differs from a plain one in style and line break only; leaving brk out means
// no break.
MNode styled(std::string text, std::optional<MathSty> sty, std::optional<std::uint8_t> brk = {}) {
  MRun r = MRun::from_text(std::move(text));
  r.sty = sty;
  r.brk = brk;
  return r;
}

TEST(MathMergeRuns, JoinsNeighboursOfEqualPropertiesButNotAcrossALineBreak) {
  const MList merged = MNode::merge_runs(
      L(styled("a", MathSty::italic), styled("b", MathSty::italic), styled("c", MathSty::bold)));
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0], styled("ab", MathSty::italic));
  EXPECT_EQ(merged[1], styled("c", MathSty::bold));

  // A break on the later run prevents the join, whereas one on the run in front does not.
  const MList with_brk = L(R("a"), styled("b", std::nullopt, 2));
  EXPECT_EQ(MNode::merge_runs(with_brk), with_brk);
  // The run in front keeps its own break and takes the next run in.
  EXPECT_EQ(MNode::merge_runs(L(styled("a", std::nullopt, 1), R("b"))),
            L(styled("ab", std::nullopt, 1)));

  MRun sized = MRun::from_text("y");
  sized.size = 10;
  EXPECT_EQ(MNode::merge_runs(L(R("x"), MNode(sized))).size(), 2u);
  // NaN is unequal to itself, so even two copies of one run do not count as equal neighbours and
  // stay apart.
  MRun nan = MRun::from_text("n");
  nan.size = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(MNode::merge_runs(L(MNode(nan), MNode(nan))).size(), 2u);
}

TEST(MathMergeRuns, DescendsOnlyIntoTheKindsThatHoldTerms) {
  // The accent keeps 'x' and 'y' apart, while fraction, delimiter and script slots are merged,
  // down to the superscript 'hi' that a sub script does not show.
  const MList merged = MNode::merge_runs(L(
      Frac(L(R("x"), R("y")), T("z")), MNode(MAcc{U'\u0302', L(R("x"), R("y"))}),
      Delim(U'(', U')', {L(R("p"), R("q")), L(R("r"), R("s"))}),
      Script(ScriptKind::sub, L(R("a"), R("b")), L(R("1"), R("2")), L(R("h"), R("i")))));
  EXPECT_EQ(dump(merged),
            "frac:bar('xy';'z') acc:\u0302('x' 'y') delim:()sep|('pq';'rs') "
            "script:sub('ab';'12';'hi')");
}

TEST(MathTidy, RemovesEmptyRunsAndMergesIgnoringBreaksAtEveryLevel) {
  MList list = L(R(""), R("a"), styled("b", std::nullopt, 3));
  MNode::tidy(list, 0);
  // The break on 'b' is lost in the join: the result equals a plain 'ab'. merge_runs would have
  // kept the two apart.
  EXPECT_EQ(list, L(R("ab")));

  // Unlike merge_runs, tidy reaches into every kind and every slot.
  MList nested = L(MNode(MAcc{U'\u0302', L(R("x"), R(""), R("y"))}), R(""),
                   Script(ScriptKind::sup, T("b"), L(R("h"), R("")), L(R("1"), R("2"))));
  MNode::tidy(nested, 0);
  EXPECT_EQ(dump(nested), "acc:\u0302('xy') script:sup('b';'h';'12')");

  // Structures whose arguments became empty stay.
  MList empty_frac = L(Frac(T(""), T("")));
  MNode::tidy(empty_frac, 0);
  EXPECT_EQ(dump(empty_frac), "frac:bar(;)");

  MList deep = L(R(""), R("a"), R("b"));
  const MList before = deep;
  // The list has an empty run and neighbours to join, but at depth 65 tidy leaves it untouched.
  MNode::tidy(deep, 65);
  EXPECT_EQ(deep, before);
}

TEST(MathHasHash, LooksAtNonLiteralRunsOfTheListItself) {
  MRun lit = MRun::from_text("#");
  lit.lit = true;
  EXPECT_FALSE(MNode::has_hash(L(MNode(lit))));
  // The '#' sits inside a fraction and is not found: nested lists are not searched.
  EXPECT_FALSE(MNode::has_hash(L(Frac(T("#"), T("1")))));
  EXPECT_TRUE(MNode::has_hash(T("E=mc2#(1)")));
  EXPECT_FALSE(MNode::has_hash({}));
}

TEST(MathSplitAt, CutsARunAtACharacterAndAnswersTheIndexBetween) {
  MRun base = MRun::from_text("a\u03B2c");
  base.sty = MathSty::bold;
  base.brk = 1;
  MList list = L(MNode(base));
  // The offset counts characters, so the cut falls in front of the two-byte beta. Both halves keep
  // the style and the break of the original run.
  EXPECT_EQ(MNode::split_at(list, 1), 1u);
  ASSERT_EQ(list.size(), 2u);
  MRun first = base;
  first.text = "a";
  MRun rest = base;
  rest.text = "\u03B2c";
  EXPECT_EQ(list[0], MNode(first));
  EXPECT_EQ(list[1], MNode(rest));

  MList single = T("abc");
  // Offsets at either end of a run cut nothing and leave no empty run behind; the answer is just
  // the index before or after it.
  EXPECT_EQ(MNode::split_at(single, 0), 0u);
  EXPECT_EQ(MNode::split_at(single, 3), 1u);
  EXPECT_EQ(single, T("abc"));

  MList mixed = L(R("ab"), Frac(T("x"), T("y")), R("c"));
  // 'ab' takes 2 units and the fraction 1, so offset 3 lies behind the fraction, at index 2.
  // Offset 9 is past the end and gives the list size.
  EXPECT_EQ(MNode::split_at(mixed, 3), 2u);
  EXPECT_EQ(MNode::split_at(mixed, 2), 1u);
  EXPECT_EQ(MNode::split_at(mixed, 9), 3u);
  EXPECT_EQ(mixed.size(), 3u);
}

TEST(MathTakeContents, GivesVisibleSlotsInCaretOrder) {
  EXPECT_EQ(dump(MNode::take_contents(Frac(T("a"), T("b")))), "'a' 'b'");
  EXPECT_EQ(dump(MNode::take_contents(Rad(T("3"), T("x"), true))), "'x'");
  EXPECT_EQ(dump(MNode::take_contents(Script(ScriptKind::pre, T("X"), T("k"), T("n")))),
            "'k' 'n' 'X'");
  // The slots that slot_order leaves out are dropped: the text 'hidden' is not carried over.
  EXPECT_EQ(dump(MNode::take_contents(Script(ScriptKind::sup, T("x"), T("hidden"), T("2")))),
            "'x' '2'");
  EXPECT_TRUE(MNode::take_contents(R("x")).empty());
}

TEST(MathEquality, IsStructuralAndCountsEveryRunField) {
  const MList tree = L(Frac(T("a"), L(Sup(T("x"), T("2")))), Paren(T("y")));
  MList copy = tree;
  EXPECT_EQ(copy, tree);
  // Changes one kind deep in the denominator and no text, so the trees differ only if the
  // comparison goes all the way down.
  std::get<MScript>(std::get<MFrac>(copy[0]).den[0]).kind = ScriptKind::sub;
  EXPECT_NE(copy, tree);

  EXPECT_NE(styled("a", std::nullopt, 1), styled("a", std::nullopt, 2));
  MRun nan = MRun::from_text("a");
  nan.size = std::nanf("");
  // A run with a NaN size is unequal even to itself, so such trees cannot be checked with
  // EXPECT_EQ.
  EXPECT_NE(MNode(nan), MNode(nan));
  EXPECT_NE(R("a"), MNode(MBoxed{T("a")}));
}

}  // namespace
}  // namespace doc
