// The paragraph formatting commands through the session: alignment buttons in both reading
// directions, explicit alignment, direction, hanging and explicit indents, line and
// paragraph spacing with their clamps, keep options, outline levels, shading, Asian
// typography, whole records and the Paragraph dialog.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "base/json_text.h"
#include "doc/document.h"
#include "commands/format/para.h"
#include "para_cmd_util.h"
#include "program_services.h"

namespace {

using namespace para_test;
using doc::Align;

// The second press stores Left explicitly; it doesn't remove the direct alignment.
TEST(ParaFormat, AlignmentButtonsToggleBackToStartAlignment) {
  Session s = session_of({"a", "b"});
  run(s, "para.alignCenter");
  EXPECT_EQ(props(s, 0).align, Align::Center);
  run(s, "para.alignCenter");
  EXPECT_EQ(props(s, 0).align, Align::Left);
  EXPECT_FALSE(props(s, 1).align.has_value()) << "a caret touches only its paragraph";

  // A centred and a justified paragraph: the caret's (the focus) decides for both.
  para_mut(s, 0).props.align = Align::Center;
  para_mut(s, 1).props.align = Align::Justify;
  // The anchor is in the second paragraph and the focus in the first. The first is already
  // centred, so the press means "off" and both become Left. Deciding by the anchor, or for each
  // paragraph alone, would have centred the justified one.
  s.selection = Selection{at({1}, 1), at({0}, 0)};
  run(s, "para.alignCenter");
  EXPECT_EQ(props(s, 0).align, Align::Left);
  EXPECT_EQ(props(s, 1).align, Align::Left);

  const std::pair<const char*, Align> buttons[] = {{"para.alignRight", Align::Right},
                                                   {"para.justify", Align::Justify},
                                                   {"para.distribute", Align::Distribute}};
  // A fresh session for each button keeps the alignment left by one from deciding what the next
  // does.
  for (const auto& [id, want] : buttons) {
    Session t = session_of({"a"});
    run(t, id);
    EXPECT_EQ(props(t, 0).align, want) << id;
    run(t, id);
    EXPECT_EQ(props(t, 0).align, Align::Left) << id;
  }
}

// Stored Left means the start side, which is the right margin in a right-to-left paragraph. The
// left button therefore stores Right, and pressing it again goes back to Left. The right button
// stores Left, which is already the start alignment, so a second press changes nothing.
TEST(ParaFormat, AlignmentButtonsInARightToLeftParagraphWorkAsSeenOnThePage) {
  Session s = session_of({"a"});
  para_mut(s, 0).props.bidi = true;
  para_mut(s, 0).props.align = Align::Left;  // at the right margin
  run(s, "para.alignLeft");
  EXPECT_EQ(props(s, 0).align, Align::Right);
  run(s, "para.alignLeft");
  EXPECT_EQ(props(s, 0).align, Align::Left);
  run(s, "para.alignRight");
  EXPECT_EQ(props(s, 0).align, Align::Left);
  run(s, "para.alignRight");
  EXPECT_EQ(props(s, 0).align, Align::Left) << "never resets";

  // A left-to-right paragraph in the selection converts by its own direction.
  Session t = session_of({"a", "b"});
  para_mut(t, 0).props.bidi = true;
  para_mut(t, 1).props.bidi = false;
  // The focus is in the right-to-left paragraph. One press of the right button then stores Left
  // there and Right in the other, so both end up at the right margin.
  t.selection = Selection{at({1}, 1), at({0}, 0)};
  run(t, "para.alignRight");
  EXPECT_EQ(props(t, 0).align, Align::Left);
  EXPECT_EQ(props(t, 1).align, Align::Right);
}

TEST(ParaFormat, AlignTakesNamedSidesAndRejectsOtherTexts) {
  struct Case {
    Json params;
    bool rtl;
    std::optional<Align> stored;
    std::string error;
  };
  // "left" and "right" name sides of the page and swap in a right-to-left paragraph, while "start"
  // and "end" are stored as Left and Right in either direction. "both" is another name for
  // "justify". Names are case-sensitive, so "Left" is refused, and a number gets the same message
  // as a missing value.
  const Case cases[] = {
      {{{"value", "left"}}, false, Align::Left, ""},
      {{{"value", "left"}}, true, Align::Right, ""},
      {{{"value", "right"}}, true, Align::Left, ""},
      {{{"value", "center"}}, false, Align::Center, ""},
      {{{"value", "both"}}, false, Align::Justify, ""},
      {{{"value", "justify"}}, false, Align::Justify, ""},
      {{{"value", "distribute"}}, false, Align::Distribute, ""},
      {{{"value", "start"}}, true, Align::Left, ""},
      {{{"value", "end"}}, true, Align::Right, ""},
      {{{"value", "Left"}}, false, std::nullopt, "bad parameters: unknown alignment `Left`"},
      {Json::object(), false, std::nullopt, "bad parameters: `value` (string) is required"},
      {{{"value", 3}}, false, std::nullopt, "bad parameters: `value` (string) is required"},
  };
  for (const Case& c : cases) {
    Session s = session_of({"a"});
    para_mut(s, 0).props.bidi = c.rtl;
    // Starting from Center lets the failing cases show that the earlier alignment survives, since
    // none of them could leave it there by writing a default.
    para_mut(s, 0).props.align = Align::Center;
    if (c.error.empty()) {
      run(s, "para.align", c.params);
      EXPECT_EQ(props(s, 0).align, c.stored) << base::to_compact(c.params);
    } else {
      EXPECT_EQ(error_of(s, "para.align", c.params), c.error);
      EXPECT_EQ(props(s, 0).align, Align::Center);
      EXPECT_TRUE(s.history.undo_stack.empty());
    }
  }
}

// A value that isn't a boolean counts as absent, so "yes" and 1 leave each command at its own
// direction. A false turns the command round: para.ltr with false stores bidi true.
TEST(ParaFormat, DirectionCommandsReadOnlyBooleans) {
  const std::tuple<const char*, Json, bool> cases[] = {
      {"para.rtl", Json::object(), true},       {"para.rtl", {{"value", false}}, false},
      {"para.rtl", {{"value", "yes"}}, true},   {"para.ltr", Json::object(), false},
      {"para.ltr", {{"value", false}}, true},   {"para.ltr", {{"value", 1}}, false},
  };
  for (const auto& [id, params, want] : cases) {
    Session s = session_of({"a"});
    run(s, id, params);
    EXPECT_EQ(props(s, 0).bidi, want) << id << base::to_compact(params);
  }
}

// Each hanging step adds 36 to the left indent, but the first-line indent is set to -36 and
// doesn't add up: two steps give 72 and -36. Removing takes 36 off the left and sets the first
// line to 0.
TEST(ParaFormat, HangingIndentStepsAndExplicitIndentsClamp) {
  Session s = session_of({"a"});
  run(s, "para.hangingIndent");
  run(s, "para.hangingIndent");
  EXPECT_EQ(props(s, 0).indentLeft, 72.0f);
  EXPECT_EQ(props(s, 0).indentFirst, -36.0f);
  run(s, "para.removeHanging");
  EXPECT_EQ(props(s, 0).indentLeft, 36.0f);
  EXPECT_EQ(props(s, 0).indentFirst, 0.0f);
  // From 10, taking off a full step would give -26, which is held at 0.
  para_mut(s, 0).props.indentLeft = 10;
  run(s, "para.removeHanging");
  EXPECT_EQ(props(s, 0).indentLeft, 0.0f) << "never below 0";

  struct Case {
    Json params;
    std::optional<float> left, right, first;
  };
  // Indents are held within ±1584, so a negative right indent such as -3 is allowed. A member of
  // the wrong type is passed over, not refused. So is 1e300, which is beyond the range of a float:
  // it leaves the indent unset instead of clamping it to 1584.
  const Case cases[] = {
      {{{"left", 2000}}, 1584.0f, std::nullopt, std::nullopt},
      {{{"firstLine", -2000}}, std::nullopt, std::nullopt, -1584.0f},
      {{{"left", "10"}}, std::nullopt, std::nullopt, std::nullopt},
      {{{"left", 12.5}, {"right", -3}}, 12.5f, -3.0f, std::nullopt},
      {{{"left", 1e300}}, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Session t = session_of({"a"});
    run(t, "para.indents", c.params);
    EXPECT_EQ(props(t, 0).indentLeft, c.left) << base::to_compact(c.params);
    EXPECT_EQ(props(t, 0).indentRight, c.right) << base::to_compact(c.params);
    EXPECT_EQ(props(t, 0).indentFirst, c.first) << base::to_compact(c.params);
  }
}

// Each rule has limits of its own: a multiple lies within 0.06 to 132, an exact height is at least
// 0.7 and a minimum height at least 0.
TEST(ParaFormat, LineSpacingRulesAndClamps) {
  struct Case {
    Json params;
    doc::LineSpacing want;
  };
  // When several members are given, `atLeast` goes before both `exactly` and `value`. Only a
  // number counts, so the text "12" is passed over and `exactly` 20 decides. A negative `atLeast`
  // of -5 still wins over `exactly` 3 and is raised to 0.
  const Case cases[] = {
      {{{"value", 0}}, doc::LineSpacing::multiple(0.06f)},
      {{{"value", 500}}, doc::LineSpacing::multiple(132)},
      {{{"value", 1.5}}, doc::LineSpacing::multiple(1.5f)},
      {{{"exactly", 0.1}}, doc::LineSpacing::exactly(0.7f)},
      {{{"exactly", 14}}, doc::LineSpacing::exactly(14)},
      {{{"atLeast", 12}, {"value", 2}}, doc::LineSpacing::at_least(12)},
      {{{"atLeast", -5}, {"exactly", 3}}, doc::LineSpacing::at_least(0)},
      {{{"atLeast", "12"}, {"exactly", 20}}, doc::LineSpacing::exactly(20)},
  };
  for (const Case& c : cases) {
    Session s = session_of({"a"});
    run(s, "para.lineSpacing", c.params);
    EXPECT_EQ(props(s, 0).lineSpacing, c.want) << base::to_compact(c.params);
  }
  Session s = session_of({"a"});
  // With none of the three members present, the message asks for `value` alone.
  EXPECT_EQ(error_of(s, "para.lineSpacing"), "bad parameters: `value` (number) is required");
  const std::pair<const char*, float> presets[] = {
      {"para.single", 1.0f}, {"para.double", 2.0f}, {"para.oneAndHalf", 1.5f}};
  // The presets share one session on purpose or not, each simply overwrites the spacing set before
  // it.
  for (const auto& [id, factor] : presets) {
    run(s, id);
    EXPECT_EQ(props(s, 0).lineSpacing, doc::LineSpacing::multiple(factor)) << id;
  }
}

TEST(ParaFormat, SpacingClampsAndTheSpaceTogglesDecideFromTheCaret) {
  Session s = session_of({"a", "b"});
  // Space before and after is held within 0 to 1584: -4 becomes 0 and 3000 becomes 1584.
  run(s, "para.spacing", {{"before", -4}, {"after", 3000}});
  EXPECT_EQ(props(s, 0).spaceBefore, 0.0f);
  EXPECT_EQ(props(s, 0).spaceAfter, 1584.0f);

  // Normal gives no space before: 12, then 0.
  Session t = session_of({"a"});
  run(t, "para.addSpaceBefore");
  EXPECT_EQ(props(t, 0).spaceBefore, 12.0f);
  run(t, "para.addSpaceBefore");
  EXPECT_EQ(props(t, 0).spaceBefore, 0.0f);
  // A heading's style gives space before: the first press already sets 0.
  para_mut(t, 0).props = doc::ParaProps{};
  para_mut(t, 0).props.style = "Heading1";
  run(t, "para.addSpaceBefore");
  EXPECT_EQ(props(t, 0).spaceBefore, 0.0f);

  // The defaults give 8 pt after: the first press removes it, the second adds 8.
  run(t, "para.removeSpaceAfter");
  EXPECT_EQ(props(t, 0).spaceAfter, 0.0f);
  run(t, "para.removeSpaceAfter");
  EXPECT_EQ(props(t, 0).spaceAfter, 8.0f);
}

// The toggle looks at the paragraph's own field and not at the effective value. The heading style
// already keeps with next, yet the first press stores true because the direct field is absent;
// going by the effective value would have stored false.
TEST(ParaFormat, KeepOptionsToggleFromTheDirectFieldOrTakeAValue) {
  Session s = session_of({"a"});
  para_mut(s, 0).props.style = "Heading1";  // keep with next comes from the style
  run(s, "para.keepNext");
  EXPECT_EQ(props(s, 0).keepNext, true);
  run(s, "para.keepNext");
  EXPECT_EQ(props(s, 0).keepNext, false);
  // An explicit value is stored as it is. The field is already false here, so a toggle would have
  // turned it to true.
  run(s, "para.keepNext", {{"value", false}});
  EXPECT_EQ(props(s, 0).keepNext, false);

  // Pointers to members let one loop check three fields that share the same behaviour.
  const std::pair<const char*, std::optional<bool> doc::ParaProps::*> flags[] = {
      {"para.keepLines", &doc::ParaProps::keepLines},
      {"para.pageBreakBefore", &doc::ParaProps::pageBreakBefore},
      {"para.widowControl", &doc::ParaProps::widowControl}};
  for (const auto& [id, field] : flags) {
    Session t = session_of({"a"});
    run(t, id);
    EXPECT_EQ(props(t, 0).*field, true) << id;
    // Repeating true on a field that is already true tells setting apart from toggling.
    run(t, id, {{"value", true}});
    EXPECT_EQ(props(t, 0).*field, true) << id;
    run(t, id);
    EXPECT_EQ(props(t, 0).*field, false) << id;
  }
}

// "references.addText" puts the selected paragraphs at a table-of-contents level: level 0 is
// body text (outline level 9), levels 1 to 9 are outline levels 0 to 8, a larger level counts
// as 9 and a fraction is cut off.
TEST(ParaFormat, AddTextPutsParagraphsAtATableOfContentsLevel) {
  const std::pair<double, std::uint8_t> levels[] = {{0, 9}, {1, 0}, {9, 8}, {12, 8}, {2.7, 1}};
  for (const auto& [level, outline] : levels) {
    Session s = session_of({"a", "b"});
    // Both paragraphs are selected to show that the level reaches the whole selection, not only
    // the caret's paragraph.
    select_blocks(s, 0, 1);
    run(s, "references.addText", {{"level", level}});
    EXPECT_EQ(props(s, 0).outlineLevel, outline) << level;
    EXPECT_EQ(props(s, 1).outlineLevel, outline) << level;
  }
}

TEST(ParaFormat, OutlineLevelAndShadingReadTheirMembersLeniently) {
  // 12 is held at 9 and 2.7 is cut to 2. A negative, missing or non-numeric level isn't an error:
  // it removes the direct outline level.
  const std::pair<Json, std::optional<std::uint8_t>> levels[] = {
      {{{"level", 12}}, 9}, {{{"level", 2.7}}, 2}, {{{"level", 4}}, 4},
      {{{"level", -1}}, std::nullopt}, {Json::object(), std::nullopt}, {{{"level", "3"}}, std::nullopt}};
  for (const auto& [params, want] : levels) {
    Session s = session_of({"a"});
    // The starting level of 5 makes a removed level visible. Without it, an expected
    // `std::nullopt` could also mean that the command did nothing.
    para_mut(s, 0).props.outlineLevel = 5;
    run(s, "para.outlineLevel", params);
    EXPECT_EQ(props(s, 0).outlineLevel, want) << base::to_compact(params);
  }

  Session s = session_of({"a"});
  run(s, "para.shading", {{"color", "#a0b1c2"}});
  EXPECT_EQ(props(s, 0).shading, (doc::Rgb{0xA0, 0xB1, 0xC2}));
  // A colour name isn't read as a colour, and instead of failing the command removes the shading
  // set just before.
  run(s, "para.shading", {{"color", "green"}});
  EXPECT_FALSE(props(s, 0).shading.has_value());
  run(s, "para.shading", {{"color", "102030"}});
  run(s, "para.shading", {{"color", nullptr}});
  EXPECT_FALSE(props(s, 0).shading.has_value());
}

// The reply reports the flags in effect after the command, with defaults filled in, while the
// paragraph stores only those that were given as booleans.
TEST(ParaFormat, AsianTypographySetsGivenFlagsAndReportsTheEffectiveOnes) {
  Session s = session_of({"a"});
  // These are the effective flags of a paragraph that sets none of them: all on except
  // `topLinePunct`.
  const Json all_on = {{"kinsoku", true},     {"wordWrap", true},    {"overflowPunct", true},
                       {"topLinePunct", false}, {"autoSpaceDE", true}, {"autoSpaceDN", true}};
  Json reply = run(s, "para.asianTypography");
  EXPECT_EQ(reply["asianTypography"], all_on);
  EXPECT_TRUE(reply.contains("anchor") && reply.contains("focus"));
  // Asking without parameters is a pure query, so no effective value may be written back as a
  // direct one.
  EXPECT_TRUE(props(s, 0).is_default());

  // The text "no" isn't a boolean, so `kinsoku` stays unset on the paragraph and is still reported
  // as true.
  reply = run(s, "para.asianTypography", {{"wordWrap", false}, {"topLinePunct", true}, {"kinsoku", "no"}});
  EXPECT_EQ(props(s, 0).wordWrap, false);
  EXPECT_EQ(props(s, 0).topLinePunct, true);
  EXPECT_FALSE(props(s, 0).kinsoku.has_value());
  Json want = all_on;
  want["wordWrap"] = false;
  want["topLinePunct"] = true;
  EXPECT_EQ(reply["asianTypography"], want);
}

TEST(ParaFormat, SetOverlaysADecodedRecord) {
  Session s = session_of({"a"});
  // The record passed below doesn't mention this field, so its value of 3 surviving proves an
  // overlay and not a replacement.
  para_mut(s, 0).props.spaceAfter = 3;
  run(s, "para.set", {{"props", {{"keepNext", true}}}});
  EXPECT_EQ(props(s, 0).keepNext, true);
  EXPECT_EQ(props(s, 0).spaceAfter, 3.0f);
  EXPECT_TRUE(error_of(s, "para.set", {{"props", 5}}).starts_with("bad parameters: invalid type"));
  // A missing `props` is read as null and fails in the decoder with a type message of its own.
  EXPECT_TRUE(error_of(s, "para.set").starts_with("bad parameters: invalid type: null"));
}

// Opening the dialog edits nothing, so it queues a request and must not leave an empty step for
// the user to undo.
TEST(ParaFormat, DialogAsksTheInterfaceWithoutAnUndoStep) {
  Session s = session_of({"a"});
  run(s, "para.dialog");
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(s.ui_requests[0], (Json{{"open", "paragraph"}}));
  EXPECT_TRUE(s.history.undo_stack.empty());
}

// The ends lie in the body and in a header, which have no common range of paragraphs. The command
// succeeds without effect, and neither paragraph may get an alignment.
TEST(ParaFormat, ASelectionAcrossStoriesChangesNothingAndSucceeds) {
  doc::Document d = doc_of({"body"});
  // The part's id is needed later to address the header, and it must be taken before the document
  // is moved into the session.
  const std::uint32_t header = *d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(para("head"))});
  Session s(std::move(d), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 2, doc::StoryRef::of_part(header))};
  run(s, "para.alignCenter");
  EXPECT_FALSE(props(s, 0).align.has_value());
  EXPECT_FALSE(s.doc.para_at(doc::StoryRef::of_part(header), doc::Path{0})->props.align.has_value());
}

TEST(ParaFormat, SelectionsReachParagraphsInTableCells) {
  doc::Document d = doc_of({"before"});
  doc::Table t = doc::Table::create(1, 2, 100);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("x"))};
  t.rows[0].cells[1].blocks = doc::Blocks{doc::share_block(para("y"))};
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(para("after")));
  Session s(std::move(d), program_services());
  // Both ends are outside the table, yet the range between them must also reach the paragraphs
  // inside its cells.
  s.selection = Selection{at({0}, 0), at({2}, 1)};
  run(s, "para.indents", {{"left", 10}});
  EXPECT_EQ(props(s, 0).indentLeft, 10.0f);
  // The path reads block 1 (the table), row 0, cell 1, block 0, which is the paragraph "y".
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{1, 0, 1, 0})->props.indentLeft, 10.0f);
  EXPECT_EQ(props(s, 2).indentLeft, 10.0f);
}

}  // namespace
