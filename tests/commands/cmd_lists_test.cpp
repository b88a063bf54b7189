// The list buttons, list levels and restarted numbering, and the list definitions of
// "list.define" and "list.get", through the session; the level lookups directly.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "base/json_text.h"
#include "doc/document.h"
#include "commands/format/lists.h"
#include "engine/io.h"
#include "para_cmd_util.h"

namespace {

using namespace para_test;
namespace lists = commands::lists;

// Reads the paragraph's own numbering only, not what its style gives. 9999 means it has none,
// which differs from 0, the id stored when a paragraph has been taken out of a list.
std::uint32_t list_of(const Session& s, std::uint32_t block) {
  const auto& n = props(s, block).numbering;
  return n ? n->num : 9999;
}

// Goes from the list instance to its shared definition and returns that definition's level 0,
// ignoring the instance's level overrides. Neither lookup is checked, so num must be an existing
// list with a definition: 0 or the 9999 of list_of must not be passed. The reference points into
// the session's document, so use it before the numbering changes.
const doc::Level& first_level(const Session& s, std::uint32_t num) {
  const doc::Num* n = s.doc.numbering.num(num);
  return s.doc.numbering.abstract_num(n->abstractId)->levels.front();
}

TEST(ParaLists, BulletsToggleTwoParagraphsIntoOneNewListAndOutAgain) {
  Session s = session_of({"a", "b"});
  // Direct indents are planted here so that the test can see the command clear them.
  para_mut(s, 0).props.indentLeft = 20;
  para_mut(s, 0).props.indentFirst = -5;
  select_blocks(s, 0, 1);
  run(s, "para.bullets");
  ASSERT_EQ(s.doc.numbering.nums.size(), 1u);
  const std::uint32_t num = s.doc.numbering.nums[0].id;
  for (std::uint32_t b : {0u, 1u}) {
    EXPECT_EQ(props(s, b).numbering, (doc::NumRef{num, 0}));
    EXPECT_EQ(props(s, b).style, "ListParagraph");
  }
  EXPECT_FALSE(props(s, 0).indentLeft.has_value());
  EXPECT_FALSE(props(s, 0).indentFirst.has_value());
  EXPECT_EQ(first_level(s, num).format, doc::NumFormat::Bullet);

  // The same button over paragraphs that are all in a bullet list takes them out. It stores an
  // explicit {0, 0} instead of unsetting the property, because an unset one would let numbering
  // from the paragraph's style show through. The ListParagraph style goes too.
  run(s, "para.bullets");
  for (std::uint32_t b : {0u, 1u}) {
    EXPECT_EQ(props(s, b).numbering, (doc::NumRef{0, 0}));
    EXPECT_FALSE(props(s, b).style.has_value());
  }
  EXPECT_EQ(s.doc.numbering.nums.size(), 1u) << "the list stays in the numbering";
}

// Each paragraph lies directly below the previous one. The second bullet press therefore joins the
// list above, while "c" asks for numbers below a bullet list and must get a new list.
TEST(ParaLists, ContinuesTheListAboveOnlyForAMatchingKind) {
  Session s = session_of({"a", "b", "c"});
  run(s, "para.bullets");
  const std::uint32_t bullets = list_of(s, 0);
  s.selection = Selection::caret(at({1}, 0));
  run(s, "para.bullets");
  EXPECT_EQ(list_of(s, 1), bullets);
  s.selection = Selection::caret(at({2}, 0));
  run(s, "para.numbering");
  EXPECT_NE(list_of(s, 2), bullets);
  EXPECT_EQ(first_level(s, list_of(s, 2)).format, doc::NumFormat::Decimal);
}

// The unnumbered "gap" keeps the third paragraph from simply continuing the list above. A second
// numbered list must not carry on the first one's count, so it gets its own id; bullets have no
// count to keep apart, so the existing list is used again.
TEST(ParaLists, NumberingMakesNewListsWhileBulletsReuseTheFirstMatchingOne) {
  Session s = session_of({"a", "gap", "b"});
  run(s, "para.numbering");
  s.selection = Selection::caret(at({2}, 0));
  run(s, "para.numbering");
  EXPECT_NE(list_of(s, 0), list_of(s, 2));

  Session t = session_of({"a", "gap", "b"});
  run(t, "para.bullets");
  t.selection = Selection::caret(at({2}, 0));
  run(t, "para.bullets");
  EXPECT_EQ(list_of(t, 0), list_of(t, 2));
  EXPECT_EQ(t.doc.numbering.nums.size(), 1u);
}

TEST(ParaLists, CustomBulletsMoveParagraphsKeepingTheirLevels) {
  Session s = session_of({"a"});
  run(s, "para.bullets");
  // A level other than 0 is needed to show that moving to another list keeps it.
  para_mut(s, 0).props.numbering->level = 2;
  const std::uint32_t dots = list_of(s, 0);
  run(s, "para.bullets", {{"kind", "★"}});
  EXPECT_NE(list_of(s, 0), dots) << "a different bullet does not toggle off";
  EXPECT_EQ(props(s, 0).numbering->level, 2);
  EXPECT_EQ(first_level(s, list_of(s, 0)).text, "★");

  Session t = session_of({"a"});
  // The kind decides the format, not the command: the bullets button given a number kind makes a
  // numbered list.
  run(t, "para.bullets", {{"kind", "lowerRoman"}});
  EXPECT_EQ(first_level(t, list_of(t, 0)).format, doc::NumFormat::LowerRoman);
  // With a kind that can't be read, the lower roman list already counts as a match, so this press
  // toggles it off. That is why the id read back is 0 and not a new list's.
  run(t, "para.numbering", {{"kind", "nonsense"}});
  EXPECT_EQ(list_of(t, 0), 0u) << "an unreadable kind falls back to numbers, which match";
}

// "off" writes {0, 0} even on paragraphs that were never in a list. When a list is applied, an
// unset style or "Normal" becomes ListParagraph, but a heading style stays.
TEST(ParaLists, OffStatesNoListAndHeadingsKeepTheirStyle) {
  Session s = session_of({"a", "b"});
  select_blocks(s, 0, 1);
  run(s, "para.numbering", {{"off", true}});
  EXPECT_EQ(props(s, 0).numbering, (doc::NumRef{0, 0}));
  EXPECT_EQ(props(s, 1).numbering, (doc::NumRef{0, 0}));

  Session t = session_of({"a", "b"});
  para_mut(t, 0).props.style = "Heading1";
  para_mut(t, 1).props.style = "Normal";
  select_blocks(t, 0, 1);
  run(t, "para.bullets");
  EXPECT_EQ(props(t, 0).style, "Heading1");
  EXPECT_EQ(props(t, 1).style, "ListParagraph");
}

// A multilevel list over headings numbers every heading of the document at its outline level,
// in one list however often it is applied; headings made later are numbered too.
TEST(ParaLists, MultilevelOverHeadingsNumbersEveryHeadingInOneList) {
  // Headings stand at 0, 2, 4 and 5, with plain text between them. Heading1 counts at level 0 and
  // Heading2 at level 1, so the expected text runs I, A, II and then A again, since a new Heading1
  // restarts the level below it.
  Session s = session_of({"Intro", "text", "Sub", "more", "Next", "Sub two", "last"});
  for (const auto& [block, style] : {std::pair{0u, "Heading1"}, {2u, "Heading2"}, {4u, "Heading1"}, {5u, "Heading2"}}) {
    para_mut(s, block).props.style = style;
  }
  para_mut(s, 4).props.numbering = doc::NumRef{0, 0};  // once taken out of a list by hand
  // Only the first heading is selected; the numbers on the other three show that the command works
  // on the heading styles and not on the selection.
  select_blocks(s, 0, 0);
  Json reply = run(s, "para.multilevel", {{"kind", "outline"}});
  EXPECT_EQ(reply["numbering"], "applied");
  EXPECT_EQ(reply["headingStyles"].size(), 9u);
  EXPECT_TRUE(reply.contains("anchor") && reply.contains("focus"));
  EXPECT_EQ(s.doc.numbering.nums.size(), 1u);
  const std::string numbered = "I.\tIntro\ntext\n\tA.\tSub\nmore\nII.\tNext\n\tA.\tSub two\nlast";
  EXPECT_EQ(engine::io::plain_text(s.doc), numbered);
  // No heading carries numbering of its own, so the numbers come from the styles. The {0, 0}
  // planted on paragraph 4 must be cleared as well, or it would keep hiding the style's number.
  for (std::uint32_t b : {0u, 2u, 4u, 5u}) EXPECT_FALSE(props(s, b).numbering.has_value()) << b;
  // The list's levels name the heading styles they number.
  const doc::Num* list = s.doc.numbering.num(s.doc.styles.get("Heading1")->para.numbering->num);
  const doc::AbstractNum* definition = s.doc.numbering.abstract_num(list->abstractId);
  EXPECT_EQ(definition->levels[1].style, "Heading2");
  // Levels count from 0, so the ninth heading style sits at level 8.
  EXPECT_EQ(s.doc.styles.get("Heading9")->para.numbering, (doc::NumRef{list->id, 8}));

  // Pressed again, over the other heading level too, it leaves the numbers as they are and
  // says so.
  const std::size_t undo_steps = s.history.undo_stack.size();
  for (const std::uint32_t block : {5u, 0u}) {
    select_blocks(s, block, block);
    reply = run(s, "para.multilevel", {{"kind", "outline"}});
    EXPECT_EQ(reply["numbering"], "kept") << block;
    EXPECT_EQ(engine::io::plain_text(s.doc), numbered) << block;
  }
  EXPECT_EQ(s.history.undo_stack.size(), undo_steps) << "nothing changed, nothing to undo";
  select_blocks(s, 0, 0);
  EXPECT_EQ(run(s, "para.multilevel")["numbering"], "kept") << "no kind: any numbered list will do";
  // A heading whose own numbering repeats its style's (as some files have it) is numbered
  // through the style too.
  para_mut(s, 0).props.numbering = s.doc.styles.get("Heading1")->para.numbering;
  EXPECT_EQ(run(s, "para.multilevel", {{"kind", "outline"}})["numbering"], "kept");
  EXPECT_EQ(engine::io::plain_text(s.doc), numbered);
  EXPECT_EQ(s.doc.numbering.nums.size(), 1u);
  // Back to numbering through the style alone, so that the steps below start from the state the
  // command itself leaves.
  para_mut(s, 0).props.numbering.reset();

  // A heading made later is numbered at once; a paragraph that is no heading gets the usual
  // list of its own.
  select_blocks(s, 6, 6);
  // The style is given by its display name here, not its id "Heading1". Nothing else is run: the
  // style's numbering alone makes "last" the third Heading1, hence "III.".
  run(s, "para.style", {{"style", "Heading 1"}});
  EXPECT_TRUE(engine::io::plain_text(s.doc).ends_with("III.\tlast"));
  select_blocks(s, 1, 1);
  // Paragraph 1 is plain text, so the heading list doesn't apply to it. It gets numbering of its
  // own at level 0, in a second list.
  EXPECT_EQ(run(s, "para.multilevel", {{"kind", "outline"}})["numbering"], "applied");
  EXPECT_EQ(s.doc.numbering.nums.size(), 2u);
  EXPECT_EQ(props(s, 1).numbering->level, 0);
}

// An outline or legal list on one heading numbers both heading levels, whichever list button
// applies it; another kind numbers the selected paragraph only.
TEST(ParaLists, OutlineAndLegalListsOnAHeadingNumberEveryHeadingLevel) {
  // Without a kind, multilevel gives legal numbers, 1. and 1.1., as the first case shows. In the
  // last case plain numbering touches just the selected heading, so "Two" has no number.
  const std::tuple<const char*, Json, const char*> cases[] = {
      {"para.multilevel", Json::object(), "1.\tOne\n\t1.1.\tTwo"},
      {"para.multilevel", {{"kind", "outline"}}, "I.\tOne\n\tA.\tTwo"},
      {"para.numbering", {{"kind", "outline"}}, "I.\tOne\n\tA.\tTwo"},
      {"para.bullets", {{"kind", "legal"}}, "1.\tOne\n\t1.1.\tTwo"},
      {"para.numbering", Json::object(), "1.\tOne\nTwo"},
  };
  for (const auto& [command, params, want] : cases) {
    Session s = session_of({"One", "Two"});
    para_mut(s, 0).props.style = "Heading1";
    para_mut(s, 1).props.style = "Heading2";
    // Selecting one heading is enough to tell the two behaviours apart: "Two" can have a number
    // only if the heading styles were numbered.
    select_blocks(s, 0, 0);
    EXPECT_EQ(run(s, command, params)["numbering"], "applied") << command;
    EXPECT_EQ(engine::io::plain_text(s.doc), want) << command << " " << base::to_compact(params);
  }
}

// Taking headings out goes paragraph by paragraph: "off", or the toggle over headings that are
// each in a list of the kind of their own; pressed again over a heading kept out, it comes back.
TEST(ParaLists, MultilevelTakesOutOnlyTheSelectedHeadings) {
  Session s = session_of({"One", "Two", "Three"});
  for (std::uint32_t b = 0; b < 3; ++b) para_mut(s, b).props.style = b == 1 ? "Heading2" : "Heading1";
  select_blocks(s, 0, 0);
  run(s, "para.multilevel");
  // The list was applied from paragraph 0, and "off" now acts on paragraph 2. The first two
  // headings keep their numbers, so the numbering in the styles has to survive this step.
  select_blocks(s, 2, 2);
  EXPECT_EQ(run(s, "para.multilevel", {{"off", true}})["numbering"], "removed");
  EXPECT_EQ(engine::io::plain_text(s.doc), "1.\tOne\n\t1.1.\tTwo\nThree");
  // Without "off" the heading that was kept out rejoins the same list, and takes 2. because "One"
  // is the Heading1 before it.
  EXPECT_EQ(run(s, "para.multilevel")["numbering"], "applied");
  EXPECT_EQ(engine::io::plain_text(s.doc), "1.\tOne\n\t1.1.\tTwo\n2.\tThree");

  // Put into a legal list one by one (as list.define or another program does), the toggle
  // takes the selected one out and leaves the others.
  Session t = session_of({"One", "Two"});
  // This list is built straight in the numbering and set on each paragraph, so the heading styles
  // know nothing of it. That is what makes the press below a toggle: headings numbered through
  // their styles would answer "kept".
  const std::uint32_t own = t.doc.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Legal));
  for (std::uint32_t b = 0; b < 2; ++b) {
    para_mut(t, b).props.style = "Heading1";
    para_mut(t, b).props.numbering = doc::NumRef{own, 0};
  }
  select_blocks(t, 1, 1);
  EXPECT_EQ(run(t, "para.multilevel", {{"kind", "legal"}})["numbering"], "removed");
  EXPECT_EQ(engine::io::plain_text(t.doc), "1.\tOne\nTwo");
}

// Heading numbers on request: a call of another kind applies that kind to the headings' list,
// headings in a list of the user's own get the requested one, and "kept" only when the
// requested numbering is there already.
TEST(ParaLists, MultilevelAppliesTheKindAskedFor) {
  // Each case runs "before" over both headings, then multilevel with "params" over the first
  // alone. "reply" is the second call's "numbering" value, and "text" is the whole document
  // afterwards.
  struct Case {
    const char* before;  // a list command over both headings first
    Json before_params;
    Json params;
    const char* reply;
    const char* text;
  };
  // The first two cases switch between legal and outline in both directions. The third repeats a
  // kind and must change nothing. The last starts from a letter list made with the numbering
  // button, which has to give way to the legal one.
  const Case cases[] = {
      {"para.multilevel", {{"kind", "legal"}}, {{"kind", "outline"}}, "applied", "I.\tOne\n\tA.\tTwo"},
      {"para.multilevel", {{"kind", "outline"}}, {{"kind", "legal"}}, "applied", "1.\tOne\n\t1.1.\tTwo"},
      {"para.multilevel", {{"kind", "legal"}}, {{"kind", "legal"}}, "kept", "1.\tOne\n\t1.1.\tTwo"},
      {"para.numbering", {{"kind", "upperLetter"}}, {{"kind", "legal"}}, "applied", "1.\tOne\n\t1.1.\tTwo"},
  };
  for (const Case& c : cases) {
    Session s = session_of({"One", "Two"});
    para_mut(s, 0).props.style = "Heading1";
    para_mut(s, 1).props.style = "Heading2";
    select_blocks(s, 0, 1);
    run(s, c.before, c.before_params);
    // The selection shrinks to one heading, so the second heading's number shows that the whole
    // heading list took the new kind.
    select_blocks(s, 0, 0);
    const std::string label = std::string(c.before) + base::to_compact(c.before_params) + " then " +
                              base::to_compact(c.params);
    EXPECT_EQ(run(s, "para.multilevel", c.params)["numbering"], c.reply) << label;
    EXPECT_EQ(engine::io::plain_text(s.doc), c.text) << label;
  }
}

// The level is cut to a whole number and held between 0 and 8: 3.9 gives 3, 20 gives 8 and -2
// gives 0. A missing level or one that is text, even "2", counts as 0.
TEST(ParaLists, ListLevelReadsANonNegativeNumber) {
  const std::pair<Json, std::uint8_t> cases[] = {{{{"level", 3.9}}, 3}, {{{"level", 20}}, 8},
                                                 {{{"level", -2}}, 0},  {{{"level", "2"}}, 0},
                                                 {Json::object(), 0},   {{{"level", 5}}, 5}};
  for (const auto& [params, want] : cases) {
    Session s = session_of({"a", "plain"});
    // The test adds no list 7: the command changes the level in the reference and leaves the id
    // alone. Starting from level 4 means that every expected result, 0 included, is a real change.
    // The unnumbered paragraph in the selection must stay unnumbered.
    para_mut(s, 0).props.numbering = doc::NumRef{7, 4};
    select_blocks(s, 0, 1);
    run(s, "para.listLevel", params);
    EXPECT_EQ(props(s, 0).numbering, (doc::NumRef{7, want})) << base::to_compact(params);
    EXPECT_FALSE(props(s, 1).numbering.has_value());
  }
}

// The walk starts at the caret's paragraph and moves paragraphs of the old list to a new one until
// it meets text outside a list. With the caret in 2, paragraphs 2, 3 and 5 move; 0 and 1 lie
// before the caret, and 7 lies behind "stop".
TEST(ParaLists, RestartNumberingWalksOnFromTheCaret) {
  Session s = session_of({"one", "two", "three", "four", "", "five", "stop", "six"});
  select_blocks(s, 0, 3);
  run(s, "para.numbering");
  const std::uint32_t old = list_of(s, 0);
  // These two are numbered by hand so that paragraph 4 stays empty and 6 stays unnumbered between
  // them, one for each way the walk can meet a gap.
  for (std::uint32_t b : {5u, 7u}) para_mut(s, b).props.numbering = doc::NumRef{old, 0};
  s.selection = Selection::caret(at({2}, 1));
  run(s, "para.restartNumbering");
  const std::uint32_t fresh = list_of(s, 2);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(list_of(s, 0), old);
  EXPECT_EQ(list_of(s, 1), old);
  EXPECT_EQ(list_of(s, 3), fresh);
  EXPECT_EQ(list_of(s, 5), fresh) << "an empty paragraph does not stop the walk";
  EXPECT_EQ(list_of(s, 7), old) << "a non-empty unnumbered paragraph does";
  const doc::Num* n = s.doc.numbering.num(fresh);
  ASSERT_NE(n, nullptr);
  // The new list needs a start override of its own to begin counting afresh.
  EXPECT_FALSE(n->startOverrides.empty());

  Session t = session_of({"a"});
  EXPECT_EQ(error_of(t, "para.restartNumbering"), "not in a numbered list");
  para_mut(t, 0).props.style = "Numbered";
  // Numbering that comes only from the style doesn't count here. The error stays "not in a
  // numbered list" and doesn't become "bad list", although the test adds no list 1, so the style's
  // reference is not followed.
  doc::Style numbered = *t.doc.styles.get("Normal");
  numbered.id = numbered.name = "Numbered";
  numbered.para.numbering = doc::NumRef{1, 0};
  t.doc.styles.set_style(numbered);
  EXPECT_EQ(error_of(t, "para.restartNumbering"), "not in a numbered list");
  // Own numbering that names a list missing from the document is a different failure, with its own
  // message.
  para_mut(t, 0).props.numbering = doc::NumRef{42, 0};
  EXPECT_EQ(error_of(t, "para.restartNumbering"), "bad list");
}

// ---- List definitions ----

TEST(ListDefine, NewListsTakeTheNextIdsAndNumberTheSelection) {
  // An empty levels array defines a list made wholly of default levels. List ids start at 1, since
  // 0 means "no list", while definition ids start at 0. The selected paragraphs join the new list,
  // and the heading keeps its style.
  Session s = session_of({"a", "b"});
  para_mut(s, 1).props.style = "Heading1";
  select_blocks(s, 0, 1);
  Json reply = run(s, "list.define", {{"levels", Json::array()}});
  EXPECT_EQ(reply["num"], 1u);
  EXPECT_TRUE(reply.contains("anchor") && reply.contains("focus"));
  ASSERT_EQ(s.doc.numbering.abstracts.size(), 1u);
  EXPECT_EQ(s.doc.numbering.abstracts[0].id, 0u);
  EXPECT_EQ(props(s, 0).numbering, (doc::NumRef{1, 0}));
  EXPECT_EQ(props(s, 0).style, "ListParagraph");
  EXPECT_EQ(props(s, 1).style, "Heading1");

  // Defining another list over a paragraph already in one moves it to the new id but keeps its
  // level, here 3. The name is stored with its spaces, untrimmed.
  para_mut(s, 0).props.numbering->level = 3;
  reply = run(s, "list.define", {{"levels", Json::array()}, {"name", "  Mine "}});
  EXPECT_EQ(reply["num"], 2u);
  EXPECT_EQ(s.doc.numbering.abstracts[1].id, 1u);
  EXPECT_EQ(s.doc.numbering.abstracts[1].name, "  Mine ");
  EXPECT_EQ(props(s, 0).numbering, (doc::NumRef{2, 3})) << "the current level stays";

  Session t = session_of({"a"});
  // With "apply" false the list is still created and uses up id 1; only the paragraph is left
  // alone. The text "no" is not the boolean false, so the next call does apply its list, which has
  // id 2.
  run(t, "list.define", {{"levels", Json::array()}, {"apply", false}});
  EXPECT_FALSE(props(t, 0).numbering.has_value());
  run(t, "list.define", {{"levels", Json::array()}, {"apply", "no"}});
  EXPECT_EQ(props(t, 0).numbering, (doc::NumRef{2, 0}));
}

TEST(ListDefine, LevelObjectsChangeOnlyTheirFields) {
  // "level" is what goes into list.define, "key" is the field read back through list.get, and
  // "want" is its expected value after clamping or falling back.
  struct Case {
    Json level;
    std::string key;
    Json want;
  };
  // Numbers are clamped: start to 1 through 32767, restartAfter to at most 8 and alignedAt to at
  // most 1584. Fractions of start are cut, so 7.8 gives 7. A colour loses its # and is put in
  // upper case. Unknown words and wrong types give the default or null. Setting alignedAt to 0
  // leaves indentAt at its default of 36, so the two positions move separately.
  const Case cases[] = {
      {{{"format", "fancy"}}, "format", "decimal"},
      {{{"format", "upperRoman"}, {"text", "%1)"}}, "text", "%1)"},
      {{{"start", -5}}, "start", 1u},
      {{{"start", 1e9}}, "start", 32767u},
      {{{"start", 7.8}}, "start", 7u},
      {{{"restartAfter", 0}}, "restartAfter", 0u},
      {{{"restartAfter", 12}}, "restartAfter", 8u},
      {{{"alignedAt", 18}, {"indentAt", 36}}, "alignedAt", 18},
      {{{"alignedAt", 5000}}, "alignedAt", 1584},
      {{{"alignedAt", 0}}, "indentAt", 36},
      {{{"tabAt", 99}}, "tabAt", 99},
      {{{"color", "#a1b2c3"}}, "color", "A1B2C3"},
      {{{"color", "blue"}}, "color", nullptr},
      {{{"font", "   "}}, "font", nullptr},
      {{{"font", "Symbol"}}, "font", "Symbol"},
      {{{"align", "middle"}}, "align", "left"},
      {{{"align", "center"}}, "align", "center"},
      {{{"follow", "space"}}, "follow", "space"},
      {{{"follow", "x"}}, "follow", "tab"},
      {{{"bold", true}, {"italic", "yes"}}, "italic", false},
      {{{"legal", true}}, "legal", true},
      {{{"style", ""}}, "style", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(base::to_compact(c.level));
    Session s = session_of({"a"});
    const Json reply = run(s, "list.define", {{"levels", {c.level}}});
    const Json got = run(s, "list.get", {{"num", reply["num"]}});
    EXPECT_EQ(got["levels"][0][c.key], c.want);
    // Setting another field must not disturb the format. The one case besides "fancy" that gives a
    // format asks for upperRoman, so every other case must still show the default decimal.
    if (c.key != "format") {
      EXPECT_EQ(got["levels"][0]["format"], c.level.contains("format") ? "upperRoman" : "decimal");
    }
  }

  // On the third level a restart after the level directly above is stored as unset.
  Session s = session_of({"a"});
  // restartAfter counts levels from 1, so 2 on the third level names the level directly above it.
  // That is what an unset value means already, hence null in the report and no value in the
  // definition.
  const Json reply = run(s, "list.define", {{"levels", {Json::object(), Json::object(), {{"restartAfter", 2}}}}});
  EXPECT_EQ(run(s, "list.get", {{"num", reply["num"]}})["levels"][2]["restartAfter"], nullptr);
  EXPECT_FALSE(s.doc.numbering.abstracts[0].levels[2].restartAfter.has_value());
  // Passing "num" edits the same list, so both calls change definition 0. A field that is left out
  // keeps its value; tabAt has to be given as null to be removed.
  const Json tab_cleared = run(s, "list.define", {{"num", reply["num"]}, {"levels", {{{"tabAt", 9}}}}});
  run(s, "list.define", {{"num", tab_cleared["num"]}, {"levels", {{{"tabAt", nullptr}}}}});
  EXPECT_FALSE(s.doc.numbering.abstracts[0].levels[0].tab.has_value());
}

TEST(ListDefine, ChangesAListInPlaceAndItsSharedDefinition) {
  Session s = session_of({"a", "b"});
  const Json first = run(s, "list.define", {{"levels", {{{"start", 4}}}}});
  // A second instance of the same definition, with an override of its own on level 1.
  doc::Num twin = *s.doc.numbering.num(1);
  // The twin keeps the copied abstractId, so an edit made through list 1 changes the definition
  // that list 5 shows as well.
  twin.id = 5;
  twin.levelOverrides.emplace_back(1, lists::default_levels(7));
  s.doc.numbering.nums.push_back(twin);
  para_mut(s, 1).props.numbering = doc::NumRef{5, 0};
  // Paragraph 1 is in list 5, not in the list edited below. Its stamp must change all the same,
  // because the definition is shared; otherwise it would keep its old layout.
  const std::uint64_t stamp = s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->stamp;

  // This override hides level 0 of the definition with lower letters. The edit below gives a text
  // only, so it starts from the level as shown: the result is lower letters with "(%1)", written
  // into the definition, and list 1's override is then dropped.
  s.doc.numbering.nums[0].levelOverrides.emplace_back(0, lists::default_levels(4));
  run(s, "list.define", {{"num", 1}, {"levels", {{{"text", "(%1)"}}}}, {"apply", false}});
  const doc::AbstractNum& a = s.doc.numbering.abstracts[0];
  ASSERT_EQ(a.levels.size(), 9u);
  EXPECT_EQ(a.levels[0].text, "(%1)");
  EXPECT_EQ(a.levels[0].format, doc::NumFormat::LowerLetter) << "the override it showed was the base";
  EXPECT_TRUE(s.doc.numbering.num(1)->levelOverrides.empty());
  EXPECT_EQ(s.doc.numbering.num(5)->levelOverrides.size(), 1u) << "other instances keep theirs";
  EXPECT_NE(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->stamp, stamp) << "relaid out";
  EXPECT_EQ(first["num"], 1u);

  const std::pair<Json, std::string> errors[] = {
      {{{"num", 999}, {"levels", Json::array()}}, "bad parameters: no such list"},
      {Json::object(), "bad parameters: `levels` (array) is required"},
      {{{"levels", Json::object()}}, "bad parameters: `levels` (array) is required"},
  };
  for (const auto& [params, want] : errors) EXPECT_EQ(error_of(s, "list.define", params), want);
  // A negative number or a text isn't taken as a list id, so these calls make new lists instead of
  // failing as 999 does. The largest id in use is 5, so they get 6 and 7.
  EXPECT_EQ(run(s, "list.define", {{"num", -1}, {"levels", Json::array()}})["num"], 6u);
  EXPECT_EQ(run(s, "list.define", {{"num", "3"}, {"levels", Json::array()}})["num"], 7u);
}

TEST(ListDefine, KeepsChangesToAListWithoutADefinitionAndNeverReusesIds) {
  Session s = session_of({"a"});
  // List 4 refers to definition 9, which doesn't exist yet. Editing the list must create it under
  // that very id, or the new text would have nowhere to go and the list would go on showing
  // defaults.
  s.doc.numbering.nums.push_back(doc::Num{4, 9, {}, {}});
  run(s, "list.define", {{"num", 4}, {"levels", {{{"text", "<%1>"}}}}, {"apply", false}});
  ASSERT_NE(s.doc.numbering.abstract_num(9), nullptr);
  EXPECT_EQ(run(s, "list.get", {{"num", 4}})["levels"][0]["text"], "<%1>");

  // Past the largest 32-bit id a new list takes the smallest free one.
  s.doc.numbering.nums.push_back(doc::Num{4294967295u, 9, {}, {}});
  s.doc.numbering.abstracts.push_back(doc::AbstractNum{4294967295u, std::nullopt, {}});
  // One more than the largest id would overflow, so the gaps are searched. Lists 4 and 4294967295
  // are taken and 0 is reserved, which leaves 1; among definitions, 0 is free.
  const Json reply = run(s, "list.define", {{"levels", Json::array()}, {"apply", false}});
  EXPECT_EQ(reply["num"], 1u);
  EXPECT_EQ(s.doc.numbering.num(1)->abstractId, 0u);
}

TEST(ListDefine, LinksStylesToLevels) {
  Session s = session_of({"a", "b"});
  para_mut(s, 1).props.style = "Heading2";
  // Paragraph 1 gets no numbering of its own, since "apply" is false. Its stamp must still change,
  // because its style gains a number through the link.
  const std::uint64_t stamp = s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->stamp;
  const Json reply = run(s, "list.define",
                         {{"levels", {{{"style", "heading 1"}}, {{"style", "Heading2"}}, {{"style", "Nope"}}}},
                          {"apply", false}});
  const std::uint32_t num = reply["num"].get<std::uint32_t>();
  // "heading 1" finds the style by name with case ignored. A linked style gets the list and the
  // level's position in the array. An unknown name such as "Nope" is still stored in its level.
  EXPECT_EQ(s.doc.styles.get("Heading1")->para.numbering, (doc::NumRef{num, 0}));
  EXPECT_EQ(s.doc.styles.get("Heading2")->para.numbering, (doc::NumRef{num, 1}));
  EXPECT_EQ(s.doc.numbering.abstracts[0].levels[2].style, "Nope");
  EXPECT_NE(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->stamp, stamp);
}

// Without "num", list.get reports the list at the caret and fails if there is none. All nine
// levels are returned, and each must have exactly these keys: a key too many fails just as a
// missing one does.
TEST(ListGet, ReportsNineLevelsOf15KeysOfTheCaretsList) {
  Session s = session_of({"a"});
  EXPECT_EQ(error_of(s, "list.get"), "not in a list");
  run(s, "para.bullets");
  const Json got = run(s, "list.get");
  EXPECT_EQ(got["num"], list_of(s, 0));
  ASSERT_EQ(got["levels"].size(), 9u);
  const std::set<std::string> keys{"format", "text",   "start",  "restartAfter", "style",
                                   "align",  "alignedAt", "indentAt", "follow", "tabAt",
                                   "font",   "bold",   "italic", "color",        "legal"};
  for (const Json& level : got["levels"]) {
    std::set<std::string> have;
    for (const auto& [k, v] : level.items()) have.insert(k);
    EXPECT_EQ(have, keys);
  }
  EXPECT_EQ(got["levels"][0]["format"], "bullet");
  EXPECT_EQ(got["levels"][0]["text"], "•");
  EXPECT_EQ(error_of(s, "list.get", {{"num", 77}}), "bad parameters: no such list");
  // The single step is the one from para.bullets; neither the report nor the failed calls add
  // another.
  EXPECT_TRUE(s.history.undo_stack.size() == 1u) << "list.get records no undo step";
}

TEST(ListLookups, EffectiveLevelsFallBackToTheDefaults) {
  doc::Numbering n;
  // The definition holds two levels, filled with the defaults of 5 and 6, and the list overrides
  // level 1 with the default of 8. Each source thus has a value of its own, so a result shows
  // where it came from.
  n.abstracts.push_back(doc::AbstractNum{3, std::nullopt, {lists::default_levels(5), lists::default_levels(6)}});
  n.nums.push_back(doc::Num{2, 3, {}, {{1, lists::default_levels(8)}}});
  EXPECT_EQ(lists::effective_level(n, 2, 0), lists::default_levels(5));
  // The list's override wins over the definition's own level 1. Level 4 lies past the two stored
  // levels, and list 9 doesn't exist, so both of those give the default for the level asked for.
  EXPECT_EQ(lists::effective_level(n, 2, 1), lists::default_levels(8));
  EXPECT_EQ(lists::effective_level(n, 2, 4), lists::default_levels(4));
  EXPECT_EQ(lists::effective_level(n, 9, 2), lists::default_levels(2));
  // Unlike effective_level, levels_of doesn't hide a missing list behind defaults but returns
  // nothing.
  EXPECT_FALSE(lists::levels_of(n, 9).has_value());

  // The index counts from 0 and the placeholder from 1, so index 2 has "%3.". The indent grows by
  // 36 a level: 3 times 36 is 108.
  const doc::Level third = lists::default_levels(2);
  EXPECT_EQ(third.text, "%3.");
  EXPECT_EQ(third.format, doc::NumFormat::LowerRoman);
  EXPECT_EQ(third.indent, 108.0f);
  EXPECT_EQ(third.hanging, 18.0f);
  // An index past the last level gives the first level's text; it neither wraps round to "%4." nor
  // becomes "%13.".
  EXPECT_EQ(lists::default_levels(12).text, "%1.");

  lists::Levels base;
  for (std::size_t i = 0; i < lists::kLevels; ++i) base[i] = lists::default_levels(i);
  // Entries match levels by position. The 5 is not an object, so level 0 stays as it was, but it
  // still takes its place, and the start of 3 lands on level 1.
  const lists::Levels changed = lists::override_levels(base, Json::array({5, {{"start", 3}}}));
  EXPECT_EQ(changed[0], base[0]);
  EXPECT_EQ(changed[1].start, 3u);
}

// The paragraph tests of "list.define" read the paragraph's own properties only.
TEST(ListDefineTests, OwnNumberingAndOwnStyleOnly) {
  namespace lists = commands::lists;
  // This paragraph is in list 3 at level 2. The set {1, 2} further down must not match it, which
  // shows that the list id is compared and not the level.
  doc::Paragraph numbered;
  numbered.props.numbering = doc::NumRef{3, 2};
  doc::Paragraph styled;
  styled.props.style = "Heading1";
  const doc::Paragraph plain;
  const std::vector<std::uint32_t> nums{1, 3};
  const std::vector<std::string> styles{"Heading1", "Normal"};
  EXPECT_TRUE(lists::numbering_in_set(nums, numbered));
  EXPECT_FALSE(lists::numbering_in_set(std::vector<std::uint32_t>{1, 2}, numbered));
  EXPECT_FALSE(lists::numbering_in_set(nums, styled));
  EXPECT_TRUE(lists::style_in_set(styles, styled));
  EXPECT_FALSE(lists::style_in_set(std::vector<std::string>{"heading1"}, styled));  // byte for byte
  EXPECT_FALSE(lists::style_in_set(styles, plain));  // no own style, though "Normal" is listed
  EXPECT_FALSE(lists::style_in_set(styles, numbered));
}

}  // namespace
