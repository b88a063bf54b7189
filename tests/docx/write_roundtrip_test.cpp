// Documents written and read back through our own reader keep their bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
// The name appears only in the failure message, where it tells which body did not survive.
struct Case {
  std::string name;
  doc::Blocks body;
};

TEST(DocxWriteRoundTrip, BodiesReadBackEqual) {
  doc::CharProps rich;
  rich.bold = true;
  rich.italic = false;
  rich.size = 13;
  rich.font = "Liberation Serif";
  rich.color = doc::TextColor::of({1, 2, 3});
  rich.underline = doc::Underline::Dotted;
  rich.highlight = doc::Highlight::Yellow;
  rich.vertAlign = doc::VertAlign::Superscript;
  rich.strike = true;
  rich.spacing = 1.5f;
  rich.lang = "de-DE";
  doc::CharProps link;
  link.link = "https://example.com/?a=1&b=2";
  doc::CharProps anchor;
  anchor.link = "#somewhere";

  // Gives three runs of 6, 4 and 6 bytes, so the formatting starts and ends inside the text and
  // not at its edges.
  doc::Paragraph formatted = para({{"plain ", {}}, {"rich", rich}, {" plain", {}}});
  formatted.props.align = doc::Align::Right;
  formatted.props.indentLeft = 36;
  formatted.props.indentFirst = -18;
  formatted.props.spaceBefore = 6;
  formatted.props.lineSpacing = doc::LineSpacing::multiple(1.5f);
  formatted.props.keepNext = true;
  formatted.props.tabs = std::vector<doc::TabStop>{{72, doc::TabAlign::Right, doc::TabLeader::Dot}};
  formatted.props.shading = doc::Rgb{0xEE, 0xEE, 0xEE};
  // Only the first and fifth of the six slots are filled, and the fifth has no colour, so unset
  // borders and an unset colour must come back unset.
  formatted.props.borders = doc::Borders{doc::Border{doc::BorderStyle::Double, 1.5f, doc::Rgb{9, 9, 9}, 4},
                                         std::nullopt, std::nullopt, std::nullopt,
                                         doc::Border{doc::BorderStyle::Single, 0.5f, std::nullopt, 1}, std::nullopt};
  formatted.props.outlineLevel = 2;
  formatted.props.widowControl = false;
  formatted.mark.bold = true;

  // The reader joins a short drop-cap paragraph with the one after it; this one is long.
  doc::Paragraph drop = para("Dropped capital of a paragraph");
  drop.props.dropCap = 2;
  drop.props.spaceAfter = 3;

  // The breaks text is cut into several literals because a hex escape takes in every hex digit
  // that follows: "\x0Cd" would be one escape, not a control character and a d. Its last two
  // sequences are U+2011 and U+00AD in UTF-8. In the last case para("") adds no run, so three
  // paragraphs without text stand in a row.
  const std::vector<Case> cases = {
      {"formatted runs", blocks({formatted})},
      {"hyperlinks", blocks({para({{"go ", {}}, {"there", link}, {" and ", {}}, {"here", anchor}})})},
      {"breaks", blocks({para("a\tb\nc\x0C" "d\x0E" "e\xE2\x80\x91" "f\xC2\xAD" "g")})},
      {"drop cap", blocks({drop, para("after the drop cap")})},
      {"empty paragraphs", blocks({doc::Paragraph{}, para(""), doc::Paragraph{}})},
  };
  for (const Case& c : cases) {
    doc::Document d = doc::Document::create();
    d.body = c.body;
    // When writing or reading fails, read_back has already recorded the failure and returns an
    // empty document, so the loop goes on to the remaining cases.
    const doc::Document back = read_back(d);
    EXPECT_EQ(back.body, d.body) << c.name;
  }
}

TEST(DocxWriteRoundTrip, PageColour) {
  doc::Document d = doc::Document::create();
  // The three channels differ and one is zero, so swapped channels or a dropped zero would show.
  d.settings.pageColor = doc::Rgb{0x12, 0xAB, 0x00};
  EXPECT_EQ(read_back(d).settings.pageColor, d.settings.pageColor);
}

}  // namespace
}  // namespace docx::write
