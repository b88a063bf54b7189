// The page-layout commands through the session: the section at the caret and the sections a
// selection covers, page size, margins, orientation, the whole page setup, page numbering,
// line numbers and the toggles, columns and breaks.
#include <gtest/gtest.h>

#include <string>

#include "commands/page_layout.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

// Paragraphs "p0" … "p5"; the third ends a section of A5 size.
Session two_sections() {
  doc::Document d = doc_of({"p0", "p1", "p2", "p3", "p4", "p5"});
  // A section's properties sit on its last paragraph, so blocks 0 to 2 form the first section.
  // Blocks 3 to 5 belong to the document's last section, which keeps the default width of 612.
  doc::SectionProps first;
  first.pageW = 419.53F;
  first.pageH = 595.28F;
  (*d.para_mut(doc::StoryRef::body(), doc::Path{2}))->section = first;
  return Session(std::move(d), program_services());
}

// Returns a copy, so a value taken before a command doesn't change with it. The last index stands
// for the document's last section.
doc::SectionProps body_section(const Session& s, std::size_t i) { return s.doc.sections().at(i).props; }

TEST(LayoutSections, CaretSectionAndSelectedSections) {
  Session s = two_sections();
  const struct {
    std::uint32_t block;
    float page_w;
  } cases[] = {{0, 419.53F}, {2, 419.53F}, {3, 612}, {5, 612}, {40, 419.53F}};
  // Block 2 still belongs to the section that it ends; block 3 is the first of the next one. Index
  // 40 is past the end of the document and falls back to the first section, not to the last.
  for (const auto& c : cases) {
    s.selection = Selection::caret(at({c.block}, 0));
    EXPECT_EQ(commands::page_layout::section_at_caret(s).pageW, c.page_w) << c.block;
  }
  // A caret in a header story is placed by its block index, as if in the body.
  s.selection = Selection::caret(at({0}, 0, doc::StoryRef::of_part(9)));
  EXPECT_EQ(commands::page_layout::section_at_caret(s).pageW, 419.53F);

  // A caret changes just the section it stands in, here the second.
  s.selection = Selection::caret(at({4}, 0));
  run_ok(s, "layout.verticalAlign", Json{{"value", "center"}});
  EXPECT_EQ(body_section(s, 0).valign, doc::VAlign::Top);
  EXPECT_EQ(body_section(s, 1).valign, doc::VAlign::Center);

  // The selection runs backwards from block 5 to block 0; both sections it touches change,
  // whichever end is the focus.
  s.selection = Selection{at({5}, 1), at({0}, 0)};
  run_ok(s, "layout.verticalAlign", Json{{"value", "bottom"}});
  EXPECT_EQ(body_section(s, 0).valign, doc::VAlign::Bottom);
  EXPECT_EQ(body_section(s, 1).valign, doc::VAlign::Bottom);
}

TEST(LayoutPageSetup, NewDocumentSectionReply) {
  Session s(doc::Document::create(), program_services());
  const Json r = run_ok(s, "layout.section", Json::object());
  // With 72 on either side, 612 leaves a text width of 468, which the column tests below count on.
  EXPECT_EQ(r["pageW"], 612);
  EXPECT_EQ(r["pageH"], 792);
  EXPECT_EQ(r["marginLeft"], 72);
  EXPECT_EQ(r["header"], 36);
  EXPECT_EQ(r["columns"]["count"], 1);
  EXPECT_EQ(r["columns"]["space"], 36);
  // Reading the section leaves no undo step.
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(LayoutPageSetup, PaperSizes) {
  Session s(doc::Document::create(), program_services());
  // On a landscape section a named paper is laid on its side, so A4 gets its long edge as the
  // width.
  s.doc.lastSection.landscape = true;
  Json r = run_ok(s, "layout.size", Json{{"name", "a4"}});
  EXPECT_FLOAT_EQ(r["pageW"].get<float>(), 841.89F);
  EXPECT_FLOAT_EQ(r["pageH"].get<float>(), 595.28F);
  s.doc.lastSection.landscape = false;
  r = run_ok(s, "layout.size", Json{{"name", "envelope #10"}});
  EXPECT_EQ(r["pageW"], 297);
  EXPECT_EQ(r["pageH"], 684);
  // The section is upright, so the sides are swapped to make the shorter one the width. 72 and
  // 1584 are also the smallest and largest sides allowed.
  r = run_ok(s, "layout.size", Json{{"width", 1584}, {"height", 72}});
  EXPECT_EQ(r["pageW"], 72);
  EXPECT_EQ(r["pageH"], 1584);
  // A name that isn't text is ignored, and the numbers are used instead.
  r = run_ok(s, "layout.size", Json{{"name", 5}, {"width", 600}, {"height", 800}});
  EXPECT_EQ(r["pageW"], 600);

  // The first two rows are just outside the limits of 72 and 1584 points. With both sides missing,
  // the width is reported first.
  const struct {
    Json params;
    const char* error;
  } errors[] = {
      {Json{{"width", 1584.5}, {"height", 100}}, "bad parameters: page size must be 1\"–22\""},
      {Json{{"width", 300}, {"height", 71}}, "bad parameters: page size must be 1\"–22\""},
      {Json{{"name", "Folio"}}, "bad parameters: unknown paper `Folio`"},
      {Json{{"width", 300}}, "bad parameters: `height` (number) is required"},
      {Json::object(), "bad parameters: `width` (number) is required"},
  };
  for (const auto& e : errors) EXPECT_EQ(run_error(s, "layout.size", e.params), e.error) << e.params.dump();
  // None of the refused calls touched the page; the last accepted width is still there.
  EXPECT_EQ(s.doc.lastSection.pageW, 600);
}

TEST(LayoutPageSetup, Margins) {
  Session s(doc::Document::create(), program_services());
  // Each direction is checked: 400 + 400 is more than the height of 792. In the next call the
  // gutter counts towards the width, and 612 - 300 - 200 - 77 leaves 35 points, which is still
  // refused.
  EXPECT_EQ(run_error(s, "layout.margins", Json{{"top", 400}, {"bottom", 400}}),
            "bad parameters: margins leave no room for text");
  EXPECT_EQ(run_error(s, "layout.margins", Json{{"left", 300}, {"right", 200}, {"gutter", 77}}),
            "bad parameters: margins leave no room for text");
  // Preset names must match in case: "Wide" is unknown, while "wide" is accepted below.
  EXPECT_EQ(run_error(s, "layout.margins", Json{{"preset", "Wide"}}), "bad parameters: unknown preset `Wide`");

  // A negative margin is raised to 0, and a value that isn't a number leaves the margin as it was.
  run_ok(s, "layout.margins", Json{{"left", -10}, {"top", "x"}, {"gutter", 18}});
  EXPECT_EQ(s.doc.lastSection.marginLeft, 0);
  EXPECT_EQ(s.doc.lastSection.marginTop, 72);
  EXPECT_EQ(s.doc.lastSection.gutter, 18);

  // The preset wins over the separate left value: 90, not 5. It doesn't include the gutter, so the
  // 18 from above stays. Mirroring is a setting of the whole document, and the next preset turns
  // it off again.
  run_ok(s, "layout.margins", Json{{"preset", "mirrored"}, {"left", 5}});
  EXPECT_TRUE(s.doc.settings.mirrorMargins);
  EXPECT_EQ(s.doc.lastSection.marginLeft, 90);
  EXPECT_EQ(s.doc.lastSection.marginRight, 72);
  EXPECT_EQ(s.doc.lastSection.gutter, 18);
  run_ok(s, "layout.margins", Json{{"preset", "wide"}});
  EXPECT_FALSE(s.doc.settings.mirrorMargins);
  EXPECT_EQ(s.doc.lastSection.marginLeft, 144);
}

TEST(LayoutPageSetup, TwoTurnsRestoreSizeAndMargins) {
  Session s(doc::Document::create(), program_services());
  // Four different margins, so that each can be followed to the side where it ends up.
  run_ok(s, "layout.margins", Json{{"top", 10}, {"bottom", 20}, {"left", 30}, {"right", 40}});
  const doc::SectionProps before = s.doc.lastSection;
  Json r = run_ok(s, "layout.orientation", Json::object());
  EXPECT_EQ(r["landscape"], true);
  EXPECT_EQ(r["pageW"], 792);
  // The margins turn with the page: the old left becomes the top, the right becomes the bottom,
  // the bottom becomes the left and the top becomes the right.
  EXPECT_EQ(s.doc.lastSection.marginTop, 30);
  EXPECT_EQ(s.doc.lastSection.marginBottom, 40);
  EXPECT_EQ(s.doc.lastSection.marginLeft, 20);
  EXPECT_EQ(s.doc.lastSection.marginRight, 10);
  run_ok(s, "layout.orientation", Json{{"value", "landscape"}});  // already: untouched
  EXPECT_EQ(s.doc.lastSection.marginTop, 30);
  // A value that isn't text toggles, like a missing one. The way back has to turn the margins in
  // the opposite direction: a second turn in the same direction would leave top and bottom as 20
  // and 10.
  run_ok(s, "layout.orientation", Json{{"value", 3}});
  EXPECT_EQ(s.doc.lastSection, before);
}

TEST(LayoutPageSetup, WholeRecordOrDialogRequest) {
  Session s(doc::Document::create(), program_services());
  run_ok(s, "layout.margins", Json{{"preset", "narrow"}});
  const std::uint64_t revision = s.revision;
  // Without a section the command changes no layout; it asks the interface to open the dialog and
  // replies with the current section.
  Json r = run_ok(s, "layout.pageSetup", Json::object());
  EXPECT_EQ(r["marginLeft"], 36);
  ASSERT_EQ(s.ui_requests.size(), 1u);
  EXPECT_EQ(s.ui_requests[0], (Json{{"open", "pageSetup"}}));
  EXPECT_EQ(s.revision, revision + 1);  // an editing command, though nothing changed

  // The record is not merged into the old one: fields left out take their defaults, so the left
  // margin goes from the preset's 36 back to 72.
  run_ok(s, "layout.pageSetup", Json{{"section", {{"pageW", 500}, {"titlePage", true}}}});
  EXPECT_EQ(s.doc.lastSection.pageW, 500);
  EXPECT_TRUE(s.doc.lastSection.titlePage);
  EXPECT_EQ(s.doc.lastSection.marginLeft, 72);  // every field replaced
  EXPECT_EQ(s.ui_requests.size(), 1u);
  // Just the start of the message is compared. The width read as text makes the whole record fail
  // before anything is stored, as the 500 below shows.
  EXPECT_EQ(run_error(s, "layout.pageSetup", Json{{"section", {{"pageW", "wide"}}}}).rfind("bad parameters: ", 0), 0u);
  EXPECT_EQ(s.doc.lastSection.pageW, 500);
}

TEST(LayoutPageSetup, NumberingLineNumbersAndToggles) {
  Session s(doc::Document::create(), program_services());
  // A start number that is too large is held at 100000 and not refused.
  run_ok(s, "layout.pageNumberFormat", Json{{"start", 250000}});
  EXPECT_EQ(s.doc.lastSection.pageNumStart, 100000u);
  run_ok(s, "layout.pageNumberFormat", Json{{"start", 2.9}, {"format", "upperRoman"}});
  EXPECT_EQ(s.doc.lastSection.pageNumStart, 2u);
  EXPECT_EQ(s.doc.lastSection.pageNumFormat, doc::NumFormat::UpperRoman);
  // The command sets both fields each time, so leaving out the start removes the 2 set above and
  // the numbering runs on from the section before.
  run_ok(s, "layout.pageNumberFormat", Json{{"format", "lowerRoman"}});
  EXPECT_FALSE(s.doc.lastSection.pageNumStart);
  // An unknown format name is no error; it gives decimal numbers.
  run_ok(s, "layout.pageNumberFormat", Json{{"format", "fancy"}, {"start", -1}});
  EXPECT_EQ(s.doc.lastSection.pageNumFormat, doc::NumFormat::Decimal);

  // Each field differs from what the next call should leave, so a value that was kept instead of
  // reset would show.
  s.doc.lastSection.lineNumbers = doc::LineNumbering{5, 3, 12, doc::LineNumberRestart::Page};
  run_ok(s, "layout.lineNumbers", Json::object());
  EXPECT_EQ(s.doc.lastSection.lineNumbers, (doc::LineNumbering{1, 1, 0, doc::LineNumberRestart::Continuous}));
  run_ok(s, "layout.lineNumbers", Json{{"value", "restartSection"}});
  EXPECT_EQ(s.doc.lastSection.lineNumbers->restart, doc::LineNumberRestart::Section);
  run_ok(s, "layout.lineNumbers", Json{{"value", "none"}});
  EXPECT_FALSE(s.doc.lastSection.lineNumbers);

  // These three depend on their order. "yes" is not a boolean, so it toggles off to on; true sets
  // the value and leaves it on; no value toggles it off.
  EXPECT_EQ(run_ok(s, "layout.hyphenation", Json{{"value", "yes"}}), (Json{{"value", true}}));
  EXPECT_EQ(run_ok(s, "layout.hyphenation", Json{{"value", true}}), (Json{{"value", true}}));
  EXPECT_EQ(run_ok(s, "layout.hyphenation", Json::object()), (Json{{"value", false}}));

  run_ok(s, "layout.differentOddEven", Json::object());
  EXPECT_TRUE(s.doc.settings.evenOddHeaders);
  // A real boolean is set and not toggled, so the setting that is already on stays on.
  run_ok(s, "layout.differentOddEven", Json{{"value", true}});
  EXPECT_TRUE(s.doc.settings.evenOddHeaders);
  run_ok(s, "layout.differentFirstPage", Json::object());
  EXPECT_TRUE(s.doc.lastSection.titlePage);
  run_ok(s, "layout.differentFirstPage", Json{{"value", "no"}});
  EXPECT_FALSE(s.doc.lastSection.titlePage);
}

TEST(LayoutColumns, EqualAndPresetColumns) {
  const struct {
    Json params;
    std::uint32_t count;
    std::vector<std::pair<float, float>> widths;
  } cases[] = {
      {Json{{"count", 2}}, 2, {}},
      {Json{{"count", -1}}, 1, {}},
      {Json{{"count", 2.7}}, 2, {}},
      {Json{{"preset", "left"}}, 2, {{144, 36}, {288, 0}}},
      {Json{{"preset", "right"}}, 2, {{288, 36}, {144, 0}}},
      {Json{{"preset", "left"}, {"count", 3}}, 3, {{144, 36}, {288, 0}}},
      {Json{{"preset", "middle"}}, 1, {}},
      {Json{{"widths", {{200, 20}, {200}}}}, 2, {{200, 20}, {200, 0}}},
      {Json{{"widths", {{100, "x"}, {100, 50}}}}, 2, {{100, 0}, {100, 0}}},
      {Json{{"widths", {{144, 36}}}, {"count", 3}}, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s(doc::Document::create(), program_services());
    // Starts with four columns, a separator and another gap, so that anything the command fails to
    // reset would show.
    s.doc.lastSection.columns = doc::Columns{4, 10, true, {}};
    run_ok(s, "layout.columns", c.params);
    const doc::Columns& got = s.doc.lastSection.columns;
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.widths, c.widths);
    EXPECT_FALSE(got.separator);
    // The common gap is 36 for equal columns; otherwise it is the space after the first column,
    // for example 20 for widths of 200 and 200 with 20 between.
    EXPECT_EQ(got.space, c.widths.empty() ? 36 : c.widths.front().second);
  }
}

TEST(LayoutColumns, Errors) {
  const struct {
    Json params;
    const char* error;
  } cases[] = {
      {Json{{"count", 0}}, "bad parameters: columns must be 1–12"},
      {Json{{"count", 13}}, "bad parameters: columns must be 1–12"},
      {Json{{"widths", Json::array()}}, "bad parameters: widths: [[width, space after], …] in points, 1–12 columns"},
      {Json{{"widths", 5}}, "bad parameters: widths: [[width, space after], …] in points, 1–12 columns"},
      {Json{{"widths", {{"a"}}}}, "bad parameters: widths: [[width, space after], …] in points, 1–12 columns"},
      {Json{{"widths", {{17, 0}, {100}}}}, "bad parameters: each column must be at least 0.25\" wide, with 0–300 pt after it"},
      {Json{{"widths", {{100, 301}, {100}}}}, "bad parameters: each column must be at least 0.25\" wide, with 0–300 pt after it"},
      {Json{{"widths", {{300, 20}, {200}}}}, "bad parameters: the columns (520 pt) are wider than the text (468 pt)"},
      {Json{{"count", 2}, {"apply", "all"}}, "bad parameters: unknown apply `all` (section, document or forward)"},
  };
  for (const auto& c : cases) {
    Session s(doc::Document::create(), program_services());
    EXPECT_EQ(run_error(s, "layout.columns", c.params), c.error) << c.params.dump();
    // Checked after each refusal, including the one where the count was valid and only the target
    // was wrong.
    EXPECT_EQ(s.doc.lastSection.columns, doc::Columns{});
  }
}

TEST(LayoutColumns, ApplyToDocumentOrFromTheCaretOn) {
  Session s = two_sections();
  s.selection = Selection::caret(at({4}, 0));
  // The caret is in the second section, but "document" changes the first as well.
  run_ok(s, "layout.columns", Json{{"count", 3}, {"apply", "document"}});
  EXPECT_EQ(body_section(s, 0).columns.count, 3u);
  EXPECT_EQ(body_section(s, 1).columns.count, 3u);

  s.selection = Selection{at({4}, 1), at({5}, 1)};
  // "forward" starts a new section at the start of the selection. Offset 1 in "p4" splits the
  // paragraph into "p" and "4", the second section now ends with "p" and keeps its three columns,
  // and the text from "4" on gets two.
  run_ok(s, "layout.columns", Json{{"count", 2}, {"separator", true}, {"apply", "forward"}});
  ASSERT_EQ(s.doc.sections().size(), 3u);
  EXPECT_EQ(text_of(s, {4}), "p");
  EXPECT_EQ(text_of(s, {5}), "4");
  EXPECT_EQ(body_section(s, 1).columns.count, 3u);
  EXPECT_EQ(body_section(s, 2).columns.count, 2u);
  EXPECT_TRUE(body_section(s, 2).columns.separator);
  // Continuous, so that the new columns can begin on the same page.
  EXPECT_EQ(body_section(s, 2).start, doc::SectionStart::Continuous);
  // The selection shrinks to a caret at the start of the new section; the selected text itself is
  // not removed.
  EXPECT_EQ(s.selection, Selection::caret(at({5}, 0)));
}

TEST(LayoutBreaks, TextBreaksAndSectionBreaks) {
  Session s(doc_of({"abcdef"}), program_services());
  s.selection = Selection::caret(at({0}, 3));
  // A page break is the default kind. Each of these breaks is one character in the text, and the
  // caret moves past it, so the three end up in the order of the calls.
  run_ok(s, "layout.break", Json::object());
  EXPECT_EQ(text_of(s), "abc\fdef");
  run_ok(s, "layout.break", Json{{"kind", "column"}});
  run_ok(s, "layout.break", Json{{"kind", "textWrapping"}});
  EXPECT_EQ(text_of(s), "abc\f\x0E\ndef");
  EXPECT_EQ(run_error(s, "layout.break", Json{{"kind", "line"}}), "bad parameters: unknown break `line`");

  Session t(doc_of({"abcdef", "x"}), program_services());
  t.doc.lastSection.marginLeft = 50;
  t.selection = Selection{at({0}, 2), at({0}, 3)};  // the selection goes first
  run_ok(t, "layout.break", Json{{"kind", "oddPage"}});
  EXPECT_EQ(text_of(t, {0}), "ab");
  EXPECT_EQ(text_of(t, {1}), "def");
  ASSERT_EQ(t.doc.sections().size(), 2u);
  // The kind asked for describes how the section after the break starts. The part before the break
  // keeps its own start, and both sides have the margin of 50 set above.
  EXPECT_EQ(body_section(t, 0).start, doc::SectionStart::NextPage);
  EXPECT_EQ(body_section(t, 0).marginLeft, 50);
  EXPECT_EQ(body_section(t, 1).start, doc::SectionStart::OddPage);
  EXPECT_EQ(body_section(t, 1).marginLeft, 50);
  EXPECT_EQ(t.selection, Selection::caret(at({1}, 0)));

  // At a paragraph's start the empty first half ends the section.
  Session u(doc_of({"abc"}), program_services());
  run_ok(u, "layout.break", Json{{"kind", "continuous"}});
  // The split leaves an empty paragraph 0 to hold the first section's properties, while the text
  // moves on to block 1.
  EXPECT_EQ(text_of(u, {0}), "");
  EXPECT_TRUE(u.doc.para_at(doc::StoryRef::body(), doc::Path{0})->section);
  EXPECT_EQ(u.doc.lastSection.start, doc::SectionStart::Continuous);
}

TEST(LayoutBreaks, SectionBreaksOnlyInTheMainText) {
  Session s(doc_of({"abc"}), program_services());
  ASSERT_TRUE(s.execute("insert.header", Json{{"text", "head"}}));
  // Copied after the header is in, so the comparison shows just what the refused break did.
  const doc::Document before = s.doc;
  EXPECT_EQ(run_error(s, "layout.break", Json{{"kind", "nextPage"}}), "section breaks go in the main text");
  EXPECT_EQ(s.doc, before);

  Session t(doc_of({"abc"}), program_services());
  // Inserting the table leaves the caret in one of its cells. That is part of the body story, yet
  // not a place where a section can end, so the same refusal applies.
  ASSERT_TRUE(t.execute("insert.table", Json::object()));
  EXPECT_EQ(run_error(t, "layout.break", Json{{"kind", "continuous"}}), "section breaks go in the main text");
}

}  // namespace
