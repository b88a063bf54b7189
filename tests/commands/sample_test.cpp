/*
 * Builds the handbook, letter, report and resume samples and compares their blocks, runs, styles
 * and page parts with fixed expectations. Blocks are found by their index in the body, so adding
 * or removing one in a sample shifts the numbers after it and the tests have to follow. The small
 * helpers turn a paragraph into values that are easy to compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc/block.h"
#include "doc/para.h"
#include "doc/table.h"
#include "commands/command_kit.h"
#include "engine/sample.h"

namespace {

// The returned reference points into `d`, so the document must outlive it. ASSERT_NE can't be used
// here because it needs a function returning void; a block of another kind therefore records a
// failure and yields the static empty paragraph, which stays valid after the return. An index past
// the end makes `at` throw.
const doc::Paragraph& para(const doc::Document& d, std::size_t i) {
  const doc::Paragraph* p = d.body.at(i)->para();
  EXPECT_NE(p, nullptr) << "block " << i << " is not a paragraph";
  static const doc::Paragraph kNone;
  return p != nullptr ? *p : kNone;
}

std::string style_of(const doc::Paragraph& p) { return p.props.style.value_or(""); }

// (text, bold, italic) of each run.
std::vector<std::tuple<std::string, bool, bool>> runs_of(const doc::Paragraph& p) {
  std::vector<std::tuple<std::string, bool, bool>> out;
  // Runs store a length but no start, so the start is the sum of the lengths before: runs of 3 and
  // 5 give substr(0, 3) and substr(3, 5).
  std::size_t at = 0;
  for (const doc::Run& r : p.runs) {
    out.emplace_back(p.text.substr(at, r.len), r.props.bold.value_or(false), r.props.italic.value_or(false));
    at += r.len;
  }
  return out;
}

TEST(SampleHandbook, BodyStructure) {
  const doc::Document d = engine::sample::handbook();
  EXPECT_EQ(d.core.title, "The Open Studio Handbook");
  EXPECT_EQ(d.core.creator, "Scrivano");
  ASSERT_EQ(d.body.size(), 22u);
  // Block 13 is the one table among the 22, so the paragraph indexes used below step around it.
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(d.body[i]->table() != nullptr, i == 13) << i;

  const std::pair<std::size_t, std::string> styled[] = {
      {0, "Title"},     {1, "Subtitle"},  {3, "Heading1"},       {5, "Quote"},          {6, "Heading2"},
      {7, "ListParagraph"}, {11, "Heading2"}, {14, "Heading2"}, {15, "ListParagraph"}, {19, "Heading1"},
  };
  for (const auto& [i, style] : styled) EXPECT_EQ(style_of(para(d, i)), style) << i;
  EXPECT_EQ(para(d, 0).text, "The Open Studio Handbook");
  EXPECT_EQ(para(d, 5).props.spaceBefore, 12.0F);
  EXPECT_FALSE(para(d, 4).props.style);

  // The introduction's five runs: plain, bold "Painters", plain, italic "letterpress", plain.
  const auto intro = runs_of(para(d, 2));
  ASSERT_EQ(intro.size(), 5u);
  EXPECT_EQ(intro[1], std::make_tuple(std::string("Painters"), true, false));
  EXPECT_EQ(intro[3], std::make_tuple(std::string("letterpress"), false, true));

  // Lists: four bullets (list 1) with bold leads, four numbered steps (list 2).
  for (std::size_t i = 7; i < 11; ++i) {
    ASSERT_TRUE(para(d, i).props.numbering);
    EXPECT_EQ(*para(d, i).props.numbering, (doc::NumRef{1, 0}));
    EXPECT_TRUE(std::get<1>(runs_of(para(d, i)).front()));
  }
  EXPECT_EQ(std::get<0>(runs_of(para(d, 7))[0]), "Clean as you go. ");
  for (std::size_t i = 15; i < 19; ++i) EXPECT_EQ(*para(d, i).props.numbering, (doc::NumRef{2, 0}));
  EXPECT_EQ(para(d, 17).text, "Start the kettle. This step is not optional.");
  EXPECT_NE(d.numbering.num(1), nullptr);
  EXPECT_NE(d.numbering.num(2), nullptr);

  // "pay what you can" bold in 156082; the community link in the Hyperlink style.
  const doc::Paragraph& membership = para(d, 20);
  ASSERT_GE(membership.runs.size(), 2u);
  EXPECT_TRUE(membership.runs[1].props.bold.value_or(false));
  EXPECT_EQ(membership.runs[1].props.color, doc::TextColor::of(doc::Rgb{0x15, 0x60, 0x82}));
  const doc::Paragraph& questions = para(d, 21);
  ASSERT_EQ(questions.runs.size(), 3u);
  EXPECT_EQ(questions.runs[1].props.style, "Hyperlink");
  EXPECT_TRUE(questions.runs[1].props.link);
  EXPECT_TRUE(questions.text.ends_with(" for events."));
}

TEST(SampleHandbook, TableHeaderFooter) {
  const doc::Document d = engine::sample::handbook();
  const doc::Table* t = d.body[13]->table();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rows.size(), 5u);
  // Four columns of 117 add up to 468, the position of the right tab stop checked in the resume.
  EXPECT_EQ(t->grid, (std::vector<float>(4, 117.0F)));
  EXPECT_EQ(t->props.style, "GridTable4AccentBlue");
  EXPECT_TRUE(t->rows[0].props.header);
  EXPECT_FALSE(t->rows[1].props.header);
  for (const doc::Row& row : t->rows) {
    ASSERT_EQ(row.cells.size(), 4u);
    for (const doc::Cell& cell : row.cells) {
      ASSERT_EQ(cell.blocks.size(), 1u);
      EXPECT_NE(cell.blocks[0]->para(), nullptr);
    }
  }
  EXPECT_EQ(t->rows[0].cells[3].blocks[0]->para()->text, "Booking");
  EXPECT_EQ(t->rows[2].cells[0].blocks[0]->para()->text, "Kiln (cone 10)");

  // The section names its footer and header by number, and the same numbers look up the contents
  // in `d.parts`: 1 leads to the footer, 2 to the header.
  ASSERT_EQ(d.lastSection.footers.default_, 1u);
  ASSERT_EQ(d.lastSection.headers.default_, 2u);
  const doc::Paragraph* footer = d.parts.at(1).blocks.at(0)->para();
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(d.parts.at(1).kind, doc::PartKind::Footer);
  EXPECT_EQ(footer->props.style, "Footer");
  EXPECT_EQ(footer->props.align, doc::Align::Center);
  ASSERT_EQ(footer->objects.size(), 1u);
  // The page number is an inline PAGE field, so it is looked for in `objects` and not in the text.
  EXPECT_EQ(footer->objects[0], doc::InlineObject(doc::InlineObject::Field{"PAGE", "1", false}));

  const doc::Paragraph* header = d.parts.at(2).blocks.at(0)->para();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text, "The Open Studio Handbook\t\tSpring edition");
  ASSERT_TRUE(header->props.borders && header->props.borders->bottom);
  EXPECT_EQ(*header->props.borders->bottom,
            (doc::Border{doc::BorderStyle::Single, 0.5F, doc::Rgb{0xBF, 0xBF, 0xBF}, 4.0F}));
}

TEST(SampleTemplates, LetterReportResume) {
  const doc::Document letter = engine::sample::letter();
  ASSERT_EQ(letter.body.size(), 15u);
  EXPECT_EQ(style_of(para(letter, 0)), "Title");
  // The letter is dated when it is built, so the expected text comes from the same formatter
  // instead of a literal; both calls have to fall on the same day.
  EXPECT_EQ(para(letter, 3).text, commands::format_date("MMMM d, yyyy"));
  EXPECT_TRUE(para(letter, 1).text.starts_with("123 Your Street \u00B7 City, ST 00000 \u00B7 "));
  EXPECT_EQ(para(letter, 14).text, "Your Name");
  EXPECT_FALSE(para(letter, 14).props.style);
  // Blank lines of the letter are paragraphs with empty text, so they count towards the 15 blocks.
  for (std::size_t i : {2, 4, 8, 13}) EXPECT_EQ(para(letter, i).text, "") << i;

  const doc::Document report = engine::sample::report();
  ASSERT_EQ(report.body.size(), 11u);
  EXPECT_EQ(style_of(para(report, 7)), "Heading2");
  EXPECT_EQ(para(report, 10).text, "List what should happen next.");

  const doc::Document resume = engine::sample::resume();
  ASSERT_EQ(resume.body.size(), 9u);
  EXPECT_EQ(style_of(para(resume, 0)), "Title");
  EXPECT_TRUE(para(resume, 1).text.starts_with("Illustrator \u00B7 "));
  const doc::Paragraph& lead = para(resume, 3);
  EXPECT_TRUE(lead.text.starts_with("Lead Illustrator, "));
  EXPECT_TRUE(lead.text.ends_with("\t2021 \u2013 present"));
  EXPECT_TRUE(lead.runs.back().props.italic.value_or(false));
  const doc::Paragraph& skills = para(resume, 8);
  EXPECT_EQ(skills.text, "Ink, gouache, digital painting, book layout, lettering");
  // Text after the tab in the lead line ends at this right-aligned stop at 468. The skills line
  // carries the same stop although its text has no tab.
  const std::vector<doc::TabStop> stop{doc::TabStop{468, doc::TabAlign::Right, doc::TabLeader::None}};
  EXPECT_EQ(skills.props.tabs, stop);
  EXPECT_EQ(lead.props.tabs, stop);
}

}  // namespace
