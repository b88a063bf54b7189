/*
 * Checks two steps of showing a field: taking the keyword from its instruction, and choosing the
 * text shown for the whole instruction. The second step runs through a table of cases against one
 * field context with fixed page numbers and titles. Each case compares both the text and the flag
 * that says whether it depends on the page.
 */
#include "layout/inline/fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using layout::field_display_text;
using layout::field_keyword;

TEST(FieldKeyword, FirstWordUpperCasedWithoutEquals) {
  EXPECT_EQ(field_keyword("toc \\o \"1-3\""), "TOC");
  EXPECT_EQ(field_keyword(" =page"), "PAGE");
  EXPECT_EQ(field_keyword("==Page \\* roman"), "PAGE");
  EXPECT_EQ(field_keyword("\xC2\xA0 numPages"), "NUMPAGES");  // no-break space is white space
  EXPECT_EQ(field_keyword("d\xC3\xA9j\xC3\xA0"), "D\xC3\xA9J\xC3\xA0");  // only ASCII letters change
  EXPECT_EQ(field_keyword("   "), "");
  EXPECT_EQ(field_keyword(""), "");
}

// `result` is the text stored with the field. A title prefers it to the document's title, while
// page numbers ignore it: the stored "9" is not shown.
struct DisplayCase {
  std::string instruction;
  std::string result;
  std::string text;
  bool page_dependent;
};

class FieldDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(FieldDisplay, Shows) {
  layout::FieldContext f;
  // The four numbers differ, so a field that read the wrong one would show a different text.
  f.page_number = 4;
  f.page_count = 12;
  f.section_page_count = 7;
  f.section_number = 2;
  f.page_format = doc::NumFormat::UpperLetter;
  f.title = std::make_shared<const std::string>("The Title");
  f.author = std::make_shared<const std::string>("A. Writer");
  f.file_name = std::make_shared<const std::string>("");
  const auto& c = GetParam();
  const auto shown = field_display_text(c.instruction, c.result, f);
  EXPECT_EQ(shown.text, c.text);
  EXPECT_EQ(shown.page_dependent, c.page_dependent);
}

// Format names are matched by case: roman gives iv, ROMAN gives XII, and ARABIC names none.
// MERGEFORMAT is passed over, so a later format still applies. Without a format PAGE takes the
// section's letters, 4 giving D, but NUMPAGES stays a plain 12.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldDisplay,
    ::testing::Values(DisplayCase{"PAGE \\* roman", "9", "iv", true},
                      DisplayCase{"PAGE", "9", "D", true},  // the section's format
                      DisplayCase{"PAGE \\* Arabic", "", "4", true},
                      DisplayCase{"PAGE \\* ARABIC", "", "D", true},  // not a format name
                      DisplayCase{"NUMPAGES \\* MERGEFORMAT", "", "12", true},
                      DisplayCase{"NUMPAGES \\* MERGEFORMAT \\* ROMAN", "", "XII", true},
                      DisplayCase{"SECTIONPAGES \\* CardText", "", "Seven", true},
                      DisplayCase{"SECTION \\* alphabetic", "", "b", true},
                      DisplayCase{"=page \\* OrdText", "", "Fourth", true},
                      DisplayCase{"TITLE", "Stored", "Stored", false}, DisplayCase{"TITLE", "", "The Title", false},
                      DisplayCase{"author", "", "A. Writer", false}, DisplayCase{"FILENAME", "", "", false},
                      DisplayCase{"", "kept", "kept", false}, DisplayCase{"DATE \\@ d", "1 May", "1 May", false}));

}  // namespace
