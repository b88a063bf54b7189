// The character formatting commands through the session's dispatcher: what they act on
// (range, word around the caret, pending caret formatting, empty paragraph mark, column rows),
// the toggles, underline styles, font name and size with their errors and steps, and the
// formatting state reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"
#include "doc/block.h"
#include "commands/format/format.h"
#include "commands/command_kit_format.h"
#include "engine/session.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

// The properties of the character that starts at `off`.
const doc::CharProps& props_at(const Session& s, std::uint64_t off, doc::Path path = {0}) {
  // `run_at` resolves a position on a run boundary to the run on its left, so asking for `off + 1`
  // gives the run that holds the byte at `off`. The result refers into the session's document, so
  // read it again after each command instead of keeping it.
  return s.doc.para_at(doc::StoryRef::body(), path)->run_at(off + 1);
}

// The path must name an existing paragraph, because the pointer is dereferenced unchecked. The
// reference follows the live document; a test that compares before and after has to copy the runs
// first.
const doc::Paragraph& body_para(const Session& s, doc::Path path = {0}) {
  return *s.doc.para_at(doc::StoryRef::body(), path);
}

// Each string becomes one body paragraph, reached by its index: {"text", ""} gives a filled
// paragraph at {0} and an empty one at {1}.
Session session_of(std::initializer_list<std::string_view> texts) { return Session(doc_of(texts), program_services()); }

// Parameters that force a toggle command to a given state; an empty object lets the command choose
// the state from the present formatting.
Json value(bool v) { return Json{{"value", v}}; }

TEST(FormatTargets, CaretInsideAWordFormatsTheWholeWord) {
  Session s = session_of({"say hello there"});
  // "hello" covers bytes 4 to 9, and the caret at 6 has a letter on both sides, which is what
  // makes the word the target.
  s.selection = Selection::caret(at({0}, 6));  // he|llo
  const Json reply = run_ok(s, "format.bold", Json::object());
  EXPECT_EQ(reply["anchor"], reply["focus"]);
  EXPECT_FALSE(props_at(s, 3).bold.has_value());  // the space before
  for (std::uint64_t i = 4; i < 9; ++i) EXPECT_EQ(props_at(s, i).bold, true) << i;
  EXPECT_FALSE(props_at(s, 9).bold.has_value());  // the space after is left out
  // The word itself was edited, so nothing is left pending for typing, and the caret stays a caret
  // at its old offset although the edit spanned five bytes.
  EXPECT_FALSE(s.caret_props.has_value());
  EXPECT_TRUE(s.selection.is_collapsed());
  EXPECT_EQ(s.selection.focus.off, 6u);
}

TEST(FormatTargets, CaretAtAWordEdgeSetsThePendingFormattingOnly) {
  Session s = session_of({"hello world"});
  // Offset 11 is the end of the text: there is a letter on the left and nothing on the right, so
  // no word is found and the command has only the pending formatting to write.
  s.selection = Selection::caret(at({0}, 11));
  // A copy, not a reference: the comparison after the commands would otherwise look at the same
  // vector twice and could not fail.
  const std::vector<doc::Run> before = body_para(s).runs;
  run_ok(s, "format.bold", Json::object());
  run_ok(s, "format.italic", Json::object());
  EXPECT_EQ(body_para(s).runs, before);
  ASSERT_TRUE(s.caret_props.has_value());
  EXPECT_EQ(s.caret_props->bold, true);
  EXPECT_EQ(s.caret_props->italic, true);  // successive commands accumulate
  // The formatting state reads what typing would use.
  const Json state = run_ok(s, "format.state", Json::object());
  EXPECT_EQ(state["bold"], true);
  EXPECT_EQ(state["italic"], true);

  // At the start of a word there is no word either.
  s.selection = Selection::caret(at({0}, 6));
  run_ok(s, "format.underline", Json::object());
  EXPECT_EQ(body_para(s).runs, before);
  EXPECT_EQ(s.caret_props->underline, doc::Underline::Single);
}

TEST(FormatTargets, EmptyParagraphChangesThePendingFormattingAndTheMark) {
  Session s = session_of({"text", ""});
  s.selection = Selection::caret(at({1}, 0));
  // The paragraph has no text whose runs could show the edit. Its stamp must still differ
  // afterwards, since the mark has changed.
  const std::uint64_t stamp = body_para(s, {1}).stamp;
  run_ok(s, "format.italic", Json::object());
  EXPECT_EQ(s.caret_props->italic, true);
  EXPECT_EQ(body_para(s, {1}).mark.italic, true);
  EXPECT_NE(body_para(s, {1}).stamp, stamp);
  // The paragraph before the caret keeps its own mark; only the empty one is touched.
  EXPECT_FALSE(body_para(s, {0}).mark.italic.has_value());
}

TEST(FormatTargets, ColumnRowsAreFormattedEachOnItsOwn) {
  Session s = session_of({"abcdef", "ghijkl"});
  // Read as a plain range, this selection covers bytes 1 to 6 of the first row and 0 to 3 of the
  // second. The column narrows both rows to 1 to 3, so byte 3 of row one and byte 0 of row two are
  // where the two readings differ.
  s.selection = Selection{at({0}, 1), at({1}, 3)};
  engine::session::ColumnSelection column;
  // The column repeats the two ends of the selection. The assertion below confirms that the
  // session reports the rows before the command depends on them.
  column.anchor = s.selection.anchor;
  column.focus = s.selection.focus;
  column.rows = {{at({0}, 1), at({0}, 3)}, {at({1}, 1), at({1}, 3)}};
  s.column_selection = column;
  ASSERT_NE(s.column_ranges(), nullptr);
  run_ok(s, "format.bold", Json::object());
  for (int row = 0; row < 2; ++row) {
    const doc::Path path{static_cast<std::uint32_t>(row)};
    EXPECT_FALSE(props_at(s, 0, path).bold.has_value());
    EXPECT_EQ(props_at(s, 1, path).bold, true);
    EXPECT_EQ(props_at(s, 2, path).bold, true);
    EXPECT_FALSE(props_at(s, 3, path).bold.has_value());
  }
}

TEST(FormatToggles, HalfBoldSelectionGoesAllBoldThenAllOff) {
  // The text becomes "plainbold": bytes 0 to 5 unformatted and 5 to 9 bold. One run that is not
  // bold is enough for the toggle to turn bold on everywhere, and only the next call turns it off.
  Session s = session_of({"plain"});
  doc::CharProps b;
  b.bold = true;
  b.boldCs = true;
  (void)s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->insert_text(5, "bold", b);
  s.selection = Selection{at({0}, 0), at({0}, 9)};
  run_ok(s, "format.bold", Json::object());
  // These offsets are the first and last characters of the two original runs, so both ends of both
  // are checked. `boldCs` was set on the second run only and has to be cleared there.
  for (std::uint64_t i : {0u, 4u, 5u, 8u}) {
    EXPECT_EQ(props_at(s, i).bold, true) << i;
    EXPECT_FALSE(props_at(s, i).boldCs.has_value()) << i;
  }
  EXPECT_EQ(run_ok(s, "format.state", Json::object())["bold"], true);
  run_ok(s, "format.bold", Json::object());
  for (std::uint64_t i : {0u, 8u}) EXPECT_EQ(props_at(s, i).bold, false) << i;  // written false, not unset

  // A "value" that is not a boolean is ignored: the command toggles.
  run_ok(s, "format.bold", Json{{"value", "yes"}});
  EXPECT_EQ(props_at(s, 0).bold, true);
  // An explicit value sets the state and does not toggle. The second `false` finds bold already
  // off and must leave it off, where a toggle would turn it on again.
  run_ok(s, "format.bold", value(false));
  EXPECT_EQ(props_at(s, 0).bold, false);
  run_ok(s, "format.bold", value(false));
  EXPECT_EQ(props_at(s, 0).bold, false);
  // The undo step carries the command's label.
  EXPECT_EQ(s.history.undo_stack.back()->label, "Bold");
}

// Each on/off edit writes only its own fields, over properties that set everything else.
TEST(FormatToggles, EditsTouchOnlyTheirOwnFields) {
  namespace format = commands::format;
  // Every field that the edits below can write starts with a value, so a stray write or reset
  // shows up when the whole record is compared.
  doc::CharProps full;
  full.bold = true;
  full.boldCs = true;
  full.italic = true;
  full.italicCs = true;
  full.strike = true;
  full.doubleStrike = true;
  full.caps = true;
  full.smallCaps = true;
  full.hidden = true;
  full.outline = true;
  full.shadow = true;
  full.emboss = true;
  full.engrave = true;
  // Subscript and superscript share this one field. Starting from superscript, switching either of
  // them off gives the baseline, even when it is the subscript edit that is called.
  full.vertAlign = doc::VertAlign::Superscript;
  // All four border values differ from those that switching the border on writes, so the later
  // check can tell a full replacement from a merge.
  full.border = doc::Border{doc::BorderStyle::Dashed, 2, doc::Rgb{255, 0, 0}, 3};
  full.size = 13;
  using Edit = void (*)(doc::CharProps&, bool);
  struct Case {
    Edit edit;
    void (*want)(doc::CharProps& c);  // `full` turned off by the edit
  };
  // Most switches are written as an explicit false. The exceptions are the border, which is unset,
  // the vertical alignment, which goes to the baseline, and bold and italic, which also unset
  // their `Cs` partner.
  const Case cases[] = {
      {&format::set_bold, [](doc::CharProps& c) { c.bold = false, c.boldCs.reset(); }},
      {&format::set_italic, [](doc::CharProps& c) { c.italic = false, c.italicCs.reset(); }},
      {&format::set_strike, [](doc::CharProps& c) { c.strike = false; }},
      {&format::set_double_strike, [](doc::CharProps& c) { c.doubleStrike = false; }},
      {&format::set_char_border, [](doc::CharProps& c) { c.border.reset(); }},
      {&format::set_subscript, [](doc::CharProps& c) { c.vertAlign = doc::VertAlign::Baseline; }},
      {&format::set_superscript, [](doc::CharProps& c) { c.vertAlign = doc::VertAlign::Baseline; }},
      {&format::set_caps, [](doc::CharProps& c) { c.caps = false; }},
      {&format::set_small_caps, [](doc::CharProps& c) { c.smallCaps = false; }},
      {&format::set_hidden, [](doc::CharProps& c) { c.hidden = false; }},
      {&format::set_outline, [](doc::CharProps& c) { c.outline = false; }},
      {&format::set_shadow, [](doc::CharProps& c) { c.shadow = false; }},
      {&format::set_emboss, [](doc::CharProps& c) { c.emboss = false; }},
      {&format::set_engrave, [](doc::CharProps& c) { c.engrave = false; }},
  };
  // `got` and `want` both start as copies of `full`, so they differ only where the edit and its
  // expectation disagree. The index in the message points at the failing row.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    doc::CharProps got = full;
    cases[i].edit(got, false);
    doc::CharProps want = full;
    cases[i].want(want);
    EXPECT_EQ(got, want) << "edit " << i;
  }
  // Switching on replaces the dashed red border as a whole: style, width, colour and the last
  // value all come from the new single border.
  doc::CharProps bordered = full;
  format::set_char_border(bordered, true);
  EXPECT_EQ(bordered.border, (doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0}));
  doc::CharProps sub;
  format::set_subscript(sub, true);
  EXPECT_EQ(sub.vertAlign, doc::VertAlign::Subscript);
}

TEST(FormatToggles, EveryToggleWritesItsProperty) {
  struct Case {
    const char* id;
    bool (*on)(const doc::CharProps&);
    // Not simply the opposite of `on`. An unset optional does not compare equal to false, so for
    // the plain switches this check demands a written false and fails if the toggle just removed
    // the property.
    bool (*off)(const doc::CharProps&);
  };
  using P = const doc::CharProps&;
  const Case cases[] = {
      {"format.italic", [](P c) { return c.italic == true && !c.italicCs; }, [](P c) { return c.italic == false; }},
      {"format.strikethrough", [](P c) { return c.strike == true; }, [](P c) { return c.strike == false; }},
      {"format.doubleStrikethrough", [](P c) { return c.doubleStrike == true; },
       [](P c) { return c.doubleStrike == false; }},
      {"format.border",
       [](P c) {
         return c.border == doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0};
       },
       [](P c) { return !c.border.has_value(); }},
      {"format.subscript", [](P c) { return c.vertAlign == doc::VertAlign::Subscript; },
       [](P c) { return c.vertAlign == doc::VertAlign::Baseline; }},
      {"format.superscript", [](P c) { return c.vertAlign == doc::VertAlign::Superscript; },
       [](P c) { return c.vertAlign == doc::VertAlign::Baseline; }},
      {"format.allCaps", [](P c) { return c.caps == true; }, [](P c) { return c.caps == false; }},
      {"format.smallCaps", [](P c) { return c.smallCaps == true; }, [](P c) { return c.smallCaps == false; }},
      {"format.hidden", [](P c) { return c.hidden == true; }, [](P c) { return c.hidden == false; }},
      {"format.outline", [](P c) { return c.outline == true; }, [](P c) { return c.outline == false; }},
      {"format.shadow", [](P c) { return c.shadow == true; }, [](P c) { return c.shadow == false; }},
      {"format.emboss", [](P c) { return c.emboss == true; }, [](P c) { return c.emboss == false; }},
      {"format.engrave", [](P c) { return c.engrave == true; }, [](P c) { return c.engrave == false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A new session for each command keeps the properties from mixing; superscript, for example,
    // would otherwise start on text that the subscript case had already changed.
    Session s = session_of({"word"});
    s.selection = Selection{at({0}, 0), at({0}, 4)};
    run_ok(s, c.id, Json::object());
    EXPECT_TRUE(c.on(props_at(s, 0)));
    run_ok(s, c.id, Json::object());
    EXPECT_TRUE(c.off(props_at(s, 0)));
    // After the two toggles the property is off. Forcing it on twice shows that the value decides:
    // the second call finds it on, and a toggle would switch it off.
    run_ok(s, c.id, value(true));
    EXPECT_TRUE(c.on(props_at(s, 0)));
    run_ok(s, c.id, value(true));
    EXPECT_TRUE(c.on(props_at(s, 0)));
  }
}

TEST(FormatToggles, BorderCountsOnlyWhenDrawn) {
  Session s = session_of({"word"});
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  // A border of width 0 is present as a property but counts as no border. The state therefore
  // reads false and the first toggle draws the half-point border, where a mere test for presence
  // would have removed it.
  s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->runs.front().props.border =
      doc::Border{doc::BorderStyle::Single, 0, std::nullopt, 0};
  EXPECT_EQ(run_ok(s, "format.state", Json::object())["border"], false);
  run_ok(s, "format.border", Json::object());
  EXPECT_EQ(props_at(s, 0).border, (doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 0}));
  EXPECT_EQ(run_ok(s, "format.state", Json::object())["border"], true);
  run_ok(s, "format.border", Json::object());
  EXPECT_FALSE(props_at(s, 0).border.has_value());
}

TEST(FormatToggles, SubscriptOverSuperscriptWritesSubscript) {
  Session s = session_of({"x2"});
  // Only the "2" is selected. It is superscript when the subscript command arrives, which counts
  // as "not subscript", so the toggle switches on and overwrites the shared field instead of going
  // to the baseline.
  s.selection = Selection{at({0}, 1), at({0}, 2)};
  run_ok(s, "format.superscript", Json::object());
  run_ok(s, "format.subscript", Json::object());
  EXPECT_EQ(props_at(s, 1).vertAlign, doc::VertAlign::Subscript);
  const Json state = run_ok(s, "format.state", Json::object());
  EXPECT_EQ(state["subscript"], true);
  EXPECT_EQ(state["superscript"], false);
}

TEST(FormatUnderline, StylesValuesAndToggle) {
  struct Case {
    Json params;
    doc::Underline expected;
  };
  // A `value` of false wins over any style, even a valid or mistyped one. With no `value`, a known
  // style is written directly. The names `doubleWave` and `Dotted` are not known styles and end as
  // a single line on this text, which has no underline to start with; `wavyDouble` is the name
  // that gives the double wave.
  const Case cases[] = {
      {Json{{"style", "double"}, {"value", false}}, doc::Underline::None},
      {Json{{"style", "double"}, {"value", true}}, doc::Underline::Double},
      {Json{{"style", "doubleWave"}}, doc::Underline::Single},
      {Json{{"style", "wavyDouble"}}, doc::Underline::DoubleWave},
      {Json{{"style", "wavyHeavy"}}, doc::Underline::Wave},
      {Json{{"style", "none"}}, doc::Underline::None},
      {Json{{"style", "Dotted"}}, doc::Underline::Single},
      {Json{{"style", 3}, {"value", false}}, doc::Underline::None},
      {Json{{"value", true}}, doc::Underline::Single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s = session_of({"word"});
    s.selection = Selection{at({0}, 0), at({0}, 4)};
    run_ok(s, "format.underline", c.params);
    EXPECT_EQ(props_at(s, 0).underline, c.expected);
  }

  // One session runs through the remaining commands, so each starts from the underline that the
  // one before it left: Double, Double, Words, None, Single. Their order matters.
  Session s = session_of({"word"});
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  run_ok(s, "format.doubleUnderline", value(false));  // its own parameters are ignored
  EXPECT_EQ(props_at(s, 0).underline, doc::Underline::Double);
  run_ok(s, "format.doubleUnderline", Json::object());  // never toggles
  EXPECT_EQ(props_at(s, 0).underline, doc::Underline::Double);
  // Replaces the double line with the word underline, which the next plain toggle counts as
  // underlined and therefore switches off.
  run_ok(s, "format.wordUnderline", Json::object());
  EXPECT_EQ(props_at(s, 0).underline, doc::Underline::Words);
  run_ok(s, "format.underline", Json::object());  // every run underlined: off
  EXPECT_EQ(props_at(s, 0).underline, doc::Underline::None);
  run_ok(s, "format.underline", Json::object());
  EXPECT_EQ(props_at(s, 0).underline, doc::Underline::Single);
}

TEST(FormatFontAndSize, ParameterErrorsChangeNothing) {
  struct Case {
    const char* id;
    Json params;
    const char* error;
  };
  // The rows sit just outside the limits: 129 letters where 128 are accepted, 0.5 below 1 and
  // 1638.5 above 1638. A name of only a no-break space and a tab is empty once trimmed. The number
  // 1e300 is too large for a float and gets the message for a missing number, not the one for the
  // range.
  const Case cases[] = {
      {"format.font", Json::object(), "bad parameters: `name` (string) is required"},
      {"format.font", Json{{"name", 12}}, "bad parameters: `name` (string) is required"},
      {"format.font", Json{{"name", " \u00a0\t"}}, "bad parameters: bad font name"},
      {"format.font", Json{{"name", std::string(129, 'f')}}, "bad parameters: bad font name"},
      {"format.size", Json::object(), "bad parameters: `size` (number) is required"},
      {"format.size", Json{{"size", "12"}}, "bad parameters: `size` (number) is required"},
      {"format.size", Json{{"size", 1e300}}, "bad parameters: `size` (number) is required"},
      {"format.size", Json{{"size", 0.5}}, "bad parameters: size must be between 1 and 1638"},
      {"format.size", Json{{"size", 1638.5}}, "bad parameters: size must be between 1 and 1638"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s = session_of({"word"});
    s.selection = Selection{at({0}, 0), at({0}, 4)};
    // A full copy of the document, so that a refused command which had already changed something
    // is caught. No undo step may remain either, or the user could undo an edit that never
    // happened.
    const doc::Document before = s.doc;
    EXPECT_EQ(run_error(s, c.id, c.params), c.error);
    EXPECT_EQ(s.doc, before);
    EXPECT_TRUE(s.history.undo_stack.empty());
  }
}

TEST(FormatFontAndSize, FontIsTrimmedAndSetForBothScripts) {
  Session s = session_of({"word"});
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  // Trimming goes beyond ASCII: the ideographic space in front is removed as well as the plain
  // spaces and the line break.
  run_ok(s, "format.font", Json{{"name", "\u3000 Carlito \n"}});
  EXPECT_EQ(props_at(s, 0).font, "Carlito");
  EXPECT_EQ(props_at(s, 0).fontCs, "Carlito");
  // The longest accepted name, one letter shorter than the one refused in the error table.
  run_ok(s, "format.font", Json{{"name", std::string(128, 'f')}});
  EXPECT_EQ(props_at(s, 0).font, std::string(128, 'f'));
  EXPECT_EQ(run_ok(s, "format.state", Json::object())["font"], std::string(128, 'f'));
}

TEST(FormatFontAndSize, SizeRoundsToHalfPoints) {
  // Sizes go to the nearest half point, with ties going up: 10.25 doubled is 20.5, which rounds to
  // 21 and gives 10.5, while 10.2 doubled is 20.4 and gives 10. In the same way 11.74 gives 23.48,
  // then 23, then 11.5. The limits 1 and 1638 are themselves valid.
  const std::pair<double, float> cases[] = {{10.3, 10.5f}, {10.25, 10.5f}, {10.2, 10.0f}, {1, 1},
                                            {1638, 1638}, {11.74, 11.5f}};
  for (const auto& [given, written] : cases) {
    SCOPED_TRACE(given);
    Session s = session_of({"word"});
    s.selection = Selection{at({0}, 0), at({0}, 4)};
    doc::CharProps& p = s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->runs.front().props;
    // Planted so that the check below can see the command clear it. The reference `p` is used only
    // before the command runs.
    p.sizeCs = 20;
    run_ok(s, "format.size", Json{{"size", given}});
    EXPECT_EQ(props_at(s, 0).size, written);
    EXPECT_FALSE(props_at(s, 0).sizeCs.has_value());
  }
}

TEST(FormatFontAndSize, LadderAndOnePointSteps) {
  struct Case {
    const char* id;
    float from;
    float to;
  };
  // Growing steps through fixed sizes up to 72 and then by tens: 72 to 80, 80 to 90, and from 1635
  // the next ten is cut to 1638. A size of 11.995 counts as 12 and so goes to 14. Shrinking
  // differs above 72, where 100 drops straight to 72. Below 8 the only stop is 1. The commands
  // ending in 1 move by one point and stop at the same limits, so 1.5 gives 1.
  const Case cases[] = {
      {"format.growFont", 10.5f, 11},      {"format.growFont", 11.995f, 14}, {"format.growFont", 72, 80},
      {"format.growFont", 80, 90},         {"format.growFont", 1635, 1638},  {"format.growFont", 1, 8},
      {"format.shrinkFont", 12, 11},       {"format.shrinkFont", 8.5f, 8},   {"format.shrinkFont", 8, 1},
      {"format.shrinkFont", 100, 72},      {"format.shrinkFont", 1, 1},      {"format.growFont1", 11, 12},
      {"format.growFont1", 1638, 1638},    {"format.shrinkFont1", 11.5f, 10.5f},
      {"format.shrinkFont1", 1.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.from));
    Session s = session_of({"word"});
    // Written straight into the run, because `format.size` would round a start such as 11.995 to
    // 12 and the case near a step would be lost.
    s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->runs.front().props.size = c.from;
    s.selection = Selection{at({0}, 0), at({0}, 4)};
    run_ok(s, c.id, Json::object());
    EXPECT_EQ(props_at(s, 0).size, c.to);
  }
  // Without a direct size the document default (12 in a new document) is the start.
  Session s = session_of({"word"});
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  run_ok(s, "format.growFont", Json::object());
  EXPECT_EQ(props_at(s, 0).size, 14);
}

TEST(FormatState, RepliesWithoutEditing) {
  Session s = session_of({"one two"});
  s.selection = Selection{at({0}, 0), at({0}, 3)};
  run_ok(s, "format.size", Json{{"size", 14}});
  run_ok(s, "format.font", Json{{"name", "Caladea"}});
  // Counted after the two edits, which add steps of their own; the query that follows must leave
  // the number as it is.
  const std::size_t steps = s.history.undo_stack.size();
  Json state = run_ok(s, "format.state", Json::object());
  EXPECT_EQ(state["size"], 14.0);
  EXPECT_EQ(state["font"], "Caladea");
  EXPECT_EQ(state["underline"], false);
  EXPECT_EQ(state["styleName"], "Normal");
  EXPECT_EQ(s.history.undo_stack.size(), steps);

  // The range now also covers " two", which has neither the size nor the font given to "one", so
  // both read null. Parameters that are not an object are accepted, as the query needs none.
  s.selection = Selection{at({0}, 0), at({0}, 7)};
  state = run_ok(s, "format.state", "not an object");
  EXPECT_TRUE(state["size"].is_null());
  EXPECT_TRUE(state["font"].is_null());
}

}  // namespace

namespace {

// A session over one paragraph with the whole of it selected.
Session selected(std::string_view text) {
  // The end offset is the length in bytes, which keeps the whole text selected when it holds
  // characters of several bytes. An empty text would give a caret, not a range.
  Session s = session_of({text});
  s.selection = Selection{at({0}, 0), at({0}, text.size())};
  return s;
}

// Bad or missing input is treated differently by each command here. Shading takes a missing or
// unreadable colour as a request to clear it, and highlight takes a missing or null colour as
// yellow. Highlight names follow two vocabularies: `green` means the bright green and `darkGreen`
// the one called Green, while `cyan` is Turquoise.
TEST(FormatValues, ColourShadingAndHighlight) {
  struct Case {
    const char* id;
    Json params;
    bool (*check)(const doc::CharProps&);
  };
  using P = const doc::CharProps&;
  // Numbers outside a limit are clamped, not refused: spacing 250 becomes 100, scale 0 becomes 1
  // and 900 becomes 600, and position -2000 becomes -1584. A character style may be given by name
  // or by id, and the id is what gets stored.
  const Case cases[] = {
      {"format.color", Json{{"color", "#00ff00"}}, [](P c) { return c.color == doc::TextColor::of({0, 255, 0}); }},
      {"format.color", Json{{"color", "AUTO"}}, [](P c) { return c.color == doc::TextColor::automatic(); }},
      {"format.color", Json{{"color", "Automatic"}}, [](P c) { return c.color == doc::TextColor::automatic(); }},
      {"format.shading", Json{{"color", "112233"}}, [](P c) { return c.shading == doc::Rgb{0x11, 0x22, 0x33}; }},
      {"format.shading", Json{{"color", "red"}}, [](P c) { return !c.shading.has_value(); }},
      {"format.shading", Json::object(), [](P c) { return !c.shading.has_value(); }},
      {"format.highlight", Json::object(), [](P c) { return c.highlight == doc::Highlight::Yellow; }},
      {"format.highlight", Json{{"color", nullptr}}, [](P c) { return c.highlight == doc::Highlight::Yellow; }},
      {"format.highlight", Json{{"color", "Gray 25%"}}, [](P c) { return c.highlight == doc::Highlight::Gray25; }},
      {"format.highlight", Json{{"color", "cyan"}}, [](P c) { return c.highlight == doc::Highlight::Turquoise; }},
      {"format.highlight", Json{{"color", "green"}}, [](P c) { return c.highlight == doc::Highlight::BrightGreen; }},
      {"format.highlight", Json{{"color", "darkGreen"}}, [](P c) { return c.highlight == doc::Highlight::Green; }},
      {"format.highlight", Json{{"color", "Bright Green"}},
       [](P c) { return c.highlight == doc::Highlight::BrightGreen; }},
      {"format.highlight", Json{{"color", "none"}}, [](P c) { return c.highlight == doc::Highlight::None; }},
      {"format.spacing", Json{{"points", 250}}, [](P c) { return c.spacing == 100.0f; }},
      {"format.spacing", Json{{"points", -1.5}}, [](P c) { return c.spacing == -1.5f; }},
      {"format.scale", Json{{"percent", 0}}, [](P c) { return c.scale == 1.0f; }},
      {"format.scale", Json{{"percent", 900}}, [](P c) { return c.scale == 600.0f; }},
      {"format.position", Json{{"points", -2000}}, [](P c) { return c.position == -1584.0f; }},
      {"format.position", Json{{"points", 3}}, [](P c) { return c.position == 3.0f; }},
      {"format.charStyle", Json{{"style", "heading 1"}}, [](P c) { return c.style == "Heading1"; }},
      {"format.charStyle", Json{{"style", "Heading1"}}, [](P c) { return c.style == "Heading1"; }},
      {"format.set", Json{{"props", {{"bold", true}, {"size", 20}}}},
       [](P c) { return c.bold == true && c.size == 20.0f && c.boldCs == true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
    Session s = selected("word");
    // `format.set` merges only the fields it is given, so this value must survive it, whereas
    // `format.bold` would clear it. The shading planted next gives the clearing cases something to
    // remove.
    s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->runs.front().props.boldCs = true;
    s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->runs.front().props.shading = doc::Rgb{1, 2, 3};
    run_ok(s, c.id, c.params);
    EXPECT_TRUE(c.check(props_at(s, 0)));
    // The two direct edits above go past the history, so the single step is the command's own.
    EXPECT_EQ(s.history.undo_stack.size(), 1u);
  }
}

TEST(FormatValues, ParameterErrors) {
  struct Case {
    const char* id;
    Json params;
    const char* error;
  };
  // `format.color` refuses "red", the same text that clears the colour in `format.shading`. The
  // value 1e40 does not fit a float and is reported as if no number had been given.
  const Case cases[] = {
      {"format.color", Json::object(), "bad parameters: `color` (string) is required"},
      {"format.color", Json{{"color", nullptr}}, "bad parameters: `color` (string) is required"},
      {"format.color", Json{{"color", "red"}}, "bad parameters: color must be RRGGBB or auto"},
      {"format.color", Json{{"color", "12345"}}, "bad parameters: color must be RRGGBB or auto"},
      {"format.highlight", Json{{"color", "mauve"}}, "bad parameters: unknown highlight colour `mauve`"},
      {"format.charStyle", Json::object(), "bad parameters: `style` (string) is required"},
      {"format.charStyle", Json{{"style", "Nope"}}, "bad parameters: no style `Nope`"},
      {"format.spacing", Json{{"points", "2"}}, "bad parameters: `points` (number) is required"},
      {"format.scale", Json::object(), "bad parameters: `percent` (number) is required"},
      {"format.position", Json{{"points", 1e40}}, "bad parameters: `points` (number) is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.params.dump());
    Session s = selected("word");
    const doc::Document before = s.doc;
    EXPECT_EQ(run_error(s, c.id, c.params), c.error);
    EXPECT_EQ(s.doc, before);
    EXPECT_TRUE(s.history.undo_stack.empty());
  }
  // A record that does not decode names the decoder's message.
  Session s = selected("word");
  // The wording after the prefix belongs to the decoder, so only the start of the message is
  // compared; `rfind` with position 0 matches at the very beginning or not at all.
  const std::string error = run_error(s, "format.set", Json{{"props", {{"bold", "yes"}}}});
  EXPECT_EQ(error.rfind("bad parameters: ", 0), 0u) << error;
  EXPECT_NE(error, "<ok>");
}

TEST(FormatValues, SetWithoutPropsChangesNothing) {
  Session s = selected("word");
  const std::vector<doc::Run> runs = body_para(s).runs;
  // An absent record decodes as null, which is no valid record.
  EXPECT_NE(run_error(s, "format.set", Json::object()), "<ok>");
  // An empty record, unlike an absent one, is valid: it names no field, so the runs stay equal.
  run_ok(s, "format.set", Json{{"props", Json::object()}});
  EXPECT_EQ(body_para(s).runs, runs);
}

TEST(FormatClear, KeepsLinksAndRevisionMarks) {
  Session s = session_of({"see link here"});
  // `p` serves to prepare the paragraph and is not used once the command has run; the results are
  // read again through the session.
  doc::Paragraph& p = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  p.props.style = "Heading1";
  p.props.keepNext = true;
  doc::CharProps linked;
  linked.style = "Hyperlink";
  linked.link = "https://example.org/";
  linked.underline = doc::Underline::Single;
  // The mark holds 0, and the revision added below gives the document's list an entry at that
  // index before the command runs.
  linked.ins = 0;
  linked.bold = true;
  (void)p.format_range(4, 8, [&](doc::CharProps& c) { c = linked; });
  s.doc.revisions.push_back(doc::Revision{});
  s.selection = Selection{at({0}, 0), at({0}, 13)};
  run_ok(s, "format.clear", Json::object());
  // Byte 5 lies inside "link". The target of the link and the insertion mark survive, but the look
  // of a link does not: its character style and underline go with the bold.
  const doc::CharProps& kept = props_at(s, 5);
  EXPECT_EQ(kept.link, "https://example.org/");
  EXPECT_EQ(kept.ins, 0u);
  EXPECT_FALSE(kept.style.has_value());
  EXPECT_FALSE(kept.bold.has_value());
  EXPECT_FALSE(kept.underline.has_value());
  // Clearing reaches the paragraph as well, so both the style and `keepNext` return to their
  // defaults.
  EXPECT_EQ(body_para(s).props, doc::ParaProps{});
}

TEST(FormatClear, CaretOutsideAWordEmptiesThePendingFormatting) {
  Session s = session_of({"bold "});
  doc::Paragraph& p = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  p.props.style = "Heading1";
  p.mark.italic = true;
  (void)p.format_range(0, 5, [](doc::CharProps& c) { c.bold = true; });
  // The caret stands after the final space, so there is no word to clear and the command works on
  // the pending formatting and the paragraph style only.
  s.selection = Selection::caret(at({0}, 5));
  run_ok(s, "format.clear", Json::object());
  // The pending formatting must be present and empty. If it were merely unset, this comparison
  // would fail, and the text typed next could pick up the bold of the character before it.
  EXPECT_EQ(s.caret_props, doc::CharProps{});
  EXPECT_EQ(props_at(s, 0).bold, true);           // the text keeps its formatting
  EXPECT_EQ(body_para(s).mark.italic, true);      // and the mark too
  EXPECT_FALSE(body_para(s).props.style.has_value());
  run_ok(s, "text.insert", Json{{"text", "x"}});
  EXPECT_EQ(props_at(s, 5), doc::CharProps{});
}

TEST(FormatFontDialog, AsksTheInterfaceWithoutAnUndoStep) {
  Session s = selected("word");
  run_ok(s, "format.fontDialog", Json::object());
  EXPECT_TRUE(s.history.undo_stack.empty());
  // Asserted before indexing, since reading the first request of an empty list would be undefined.
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(s.ui_requests[0], (Json{{"open", "font"}}));
}

// Runs the command, which must succeed, and returns the resulting text, so that calls can be
// chained on one session and each starts from the last result.
std::string change_case(Session& s, const Json& params = Json::object()) {
  run_ok(s, "format.changeCase", params);
  return text_of(s);
}

TEST(ChangeCase, CycleWithoutAMode) {
  Session s = session_of({"say hello now"});
  // The selection spans "hello". All three forms have the same length, so the same offsets stay
  // valid through the whole cycle from lower to upper to capitalised and back.
  s.selection = Selection{at({0}, 4), at({0}, 9)};
  EXPECT_EQ(change_case(s), "say HELLO now");
  EXPECT_EQ(change_case(s), "say Hello now");
  EXPECT_EQ(change_case(s), "say hello now");
  // The caret inside a word converts that word; between two spaces nothing changes.
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(change_case(s), "SAY hello now");
  s = session_of({"a  b"});
  // Offset 2 lies between the two spaces. The text must not change, while the history may be empty
  // or hold one step; the test accepts both.
  s.selection = Selection::caret(at({0}, 2));
  EXPECT_EQ(change_case(s), "a  b");
  EXPECT_TRUE(s.history.undo_stack.empty() || s.history.undo_stack.size() == 1u);
  // Digits only: upper case, which changes nothing.
  s = selected("123");
  EXPECT_EQ(change_case(s), "123");
}

TEST(ChangeCase, Modes) {
  struct Case {
    const char* text;
    const char* mode;
    const char* expected;
  };
  // Title case capitalises after a digit word or an opening bracket, and toggling swaps every
  // letter by itself. The mode name is case-sensitive: `UPPER` does not give upper case, only
  // capitals at the starts. Conversion is not one to one, as ß turns into two letters.
  const Case cases[] = {
      {"3 little pigs", "title", "3 Little Pigs"},
      {"(hello) world", "title", "(Hello) World"},
      {"aBc 1", "toggle", "AbC 1"},
      {"straße", "upper", "STRASSE"},
      {"ΟΔΟΣ ΟΔΟΣ", "lower", "οδος οδος"},  // final sigma at each word's end
      {"ΣΑΣ", "title", "Σασ"},               // single characters: no final-sigma rule
      {"hello. how? fine", "UPPER", "Hello. How? Fine"},
      {"one. two", "sentence", "One. Two"},
      {"ǆemal", "title", "Ǆemal"},
      {"Ǉ x", "toggle", "ǉ X"},
      {"istanbul", "upper", "ISTANBUL"},    // never the Turkish dotted capital
      {"IJSSEL", "lower", "ijssel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.mode);
    Session s = selected(c.text);
    EXPECT_EQ(change_case(s, Json{{"mode", c.mode}}), c.expected);
  }
}

TEST(ChangeCase, SentenceCaseFromTheMiddleOfAParagraph) {
  Session s = session_of({"AAA BBB. CCC", "DDD EEE"});
  // The selection starts at "BBB", in the middle of a sentence that began with the unselected
  // "AAA", so the b stays small. "CCC" follows a full stop and "DDD" opens a paragraph, so both
  // get a capital.
  s.selection = Selection{at({0}, 4), at({1}, 7)};
  run_ok(s, "format.changeCase", Json{{"mode", "sentence"}});
  EXPECT_EQ(text_of(s, {0}), "AAA bbb. Ccc");
  EXPECT_EQ(text_of(s, {1}), "Ddd eee");
}

TEST(ChangeCase, LengthChangeTakesTheFirstRunsFormattingAndKeepsObjects) {
  // U+FB00 (three bytes) becomes FF (two): the converted text takes its first run's formatting.
  Session s = session_of({"x\uFB00 off"});
  doc::Paragraph& p = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  (void)p.format_range(1, 4, [](doc::CharProps& c) { c.bold = true; });
  (void)p.insert_object(5, doc::InlineObject(doc::obj::BookmarkStart{"here"}), {});
  // Before the conversion, x is byte 0, the ligature 1 to 4, the space 4, the object's placeholder
  // 5 to 8 and "off" 8 to 11. Afterwards FF takes bytes 1 and 2, the space 3, the placeholder 4 to
  // 7 and OFF 7 to 10. The space and OFF were not bold before; they become so because the
  // ligature's run came first.
  s.selection = Selection{at({0}, 1), at({0}, 11)};
  EXPECT_EQ(change_case(s, Json{{"mode", "upper"}}), "xFF \uFFFCOFF");
  for (std::uint64_t i : {1u, 2u, 3u, 7u, 9u}) EXPECT_EQ(props_at(s, i).bold, true) << i;
  EXPECT_FALSE(props_at(s, 0).bold.has_value());
  ASSERT_EQ(body_para(s).objects.size(), 1u);
  EXPECT_TRUE(body_para(s).objects[0].is<doc::obj::BookmarkStart>());

  // A tracked deletion inside the slice stays deleted, and only it.
  s = session_of({"o\uFB00"});
  doc::CharProps gone;
  gone.del = 0;
  doc::Paragraph& q = *s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value();
  (void)q.insert_text(4, "dead", gone);
  (void)q.insert_text(8, "end", {});
  s.doc.revisions.push_back(doc::Revision{});
  // The ligature shrinks from three bytes to two, so "dead" moves from 4 to 8 down to 3 to 7. The
  // deletion mark has to move with it and must not spread to the text on either side.
  s.selection = Selection{at({0}, 0), at({0}, 11)};
  EXPECT_EQ(change_case(s, Json{{"mode", "upper"}}), "OFFDEADEND");
  for (std::uint64_t i = 0; i < 10; ++i) EXPECT_EQ(props_at(s, i).del.has_value(), i >= 3 && i < 7) << i;

  // The same total length with a run boundary that would fall inside a character: written
  // again rather than in place.
  s = session_of({"\uFB00"});
  doc::CharProps bold;
  bold.bold = true;
  (void)s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->insert_text(3, "\u0149", bold);
  // The two characters take 3 and 2 bytes, and their capitals 2 and 3, so the total stays 5. Kept
  // in place, the old run boundary at 3 would cut U+02BC, which now fills bytes 2 and 3.
  s.selection = Selection{at({0}, 0), at({0}, 5)};
  EXPECT_EQ(change_case(s, Json{{"mode", "upper"}}), "FF\u02BCN");
  // Adds up the run lengths to get the end of each run. Each end must fall between characters, and
  // the last must equal the size of the text, or the runs would not cover it exactly.
  std::uint64_t boundary = 0;
  for (const doc::Run& r : body_para(s).runs) {
    boundary += r.len;
    EXPECT_TRUE(base::utf8::is_char_boundary(body_para(s).text, boundary)) << boundary;
  }
  EXPECT_EQ(boundary, body_para(s).text.size());

  // Same length: the runs stay exactly as they were.
  s = session_of({"abcd"});
  (void)s.doc.para_mut(doc::StoryRef::body(), doc::Path{0}).value()->format_range(
      2, 4, [](doc::CharProps& c) { c.italic = true; });
  // Two runs of two bytes each, the second italic. The comparison shows that neither the split nor
  // the formatting is disturbed when no offsets move.
  const std::vector<doc::Run> runs = body_para(s).runs;
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  EXPECT_EQ(change_case(s, Json{{"mode", "upper"}}), "ABCD");
  EXPECT_EQ(body_para(s).runs, runs);
}

}  // namespace

namespace {

TEST(WordCharacters, LettersDigitsApostropheAndUnderscore) {
  using commands::format::is_word_char;
  // Letters and digits of any script count here, along with number forms such as ½ and the Roman
  // numeral. Of the apostrophes only the ASCII one does; the typographic U+2019 is in the second
  // list and so ends a word. The placeholder U+FFFC is there too, which makes an inline object a
  // word break.
  for (char32_t c : {U'a', U'Z', U'0', U'\'', U'_', U'é', U'ß', U'Ж', U'中', U'²', U'½', U'Ⅻ', U'٣', U'ª'}) {
    EXPECT_TRUE(is_word_char(c)) << static_cast<std::uint32_t>(c);
  }
  for (char32_t c : {U'-', U' ', U'\u2019', U'\u00a0', U'\ufffc', U'.', U'©', U'€', U'\t'}) {
    EXPECT_FALSE(is_word_char(c)) << static_cast<std::uint32_t>(c);
  }
}

TEST(WordCharacters, DecideTheWordAroundTheCaret) {
  struct Case {
    const char* text;
    std::uint64_t caret;
    std::uint64_t from;
    std::uint64_t to;
  };
  const Case cases[] = {
      {"say don't now", 6, 4, 9},    // don|'t
      {"a snake_case b", 6, 2, 12},  // snake|_case
      {"co-op", 1, 0, 2},            // c|o-op: "co" alone
      {"co-op", 4, 3, 5},            // co-o|p: "op" alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.caret));
    Session s = session_of({c.text});
    s.selection = Selection::caret(at({0}, c.caret));
    // Asks for the target without running a command. The two positions of the pair bound the word,
    // with the end offset just past its last character.
    const auto range = commands::format::target_range(s);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->first.off, c.from);
    EXPECT_EQ(range->second.off, c.to);
  }
  // Beside the hyphen there is no word on both sides.
  Session s = session_of({"co-op"});
  // Offset 2 has "o" on the left and the hyphen on the right. Since the hyphen is no word
  // character, the caret is at an edge and the result is empty.
  s.selection = Selection::caret(at({0}, 2));
  EXPECT_FALSE(commands::format::target_range(s).has_value());
}

}  // namespace
