// The document's own styles: the default style states the defaults the model takes for
// granted, each paragraph and character style is written with its inheritance, and the
// automatic styles of paragraphs and runs hold only what the paragraph or run sets itself.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

TEST(OdtWriteStyles, NamedStylesKeepTheirInheritance) {
  doc::Document d = doc::Document::create();
  doc::Style quote;
  quote.id = "Block Quote";
  quote.name = "Block quote";
  quote.basedOn = "Normal";
  quote.next = "Normal";
  quote.para.indentLeft = 36;
  quote.para.outlineLevel = 9;
  quote.chr.italic = true;
  d.styles.set_style(quote);
  doc::Style emphasis = doc::Style::builtin_character("Loud", "Loud", 1, {});
  emphasis.chr.bold = true;
  d.styles.set_style(emphasis);
  doc::Paragraph p = para("quoted ", "Block Quote");
  doc::CharProps loud;
  loud.style = "Loud";
  ASSERT_TRUE(p.insert_text(p.text.size(), "loud", loud));
  // The first paragraph of the body names the first page's master page: this one is second.
  d.body = {doc::share_block(para("first")), doc::share_block(std::move(p))};
  const Written w = write(d);

  // A blank in an id is written "_20_"; the display name is the style's own name.
  const std::string style = style_element(w.styles, "Block_20_Quote");
  ASSERT_FALSE(style.empty()) << w.styles;
  for (const char* piece : {R"(style:display-name="Block quote")", R"(style:family="paragraph")",
                            R"(style:parent-style-name="Normal")", R"(style:next-style-name="Normal")",
                            R"(fo:margin-left="36pt")", R"(fo:font-style="italic")"})
    EXPECT_NE(style.find(piece), std::string::npos) << piece << "\n" << style;
  EXPECT_EQ(style.find("outline-level"), std::string::npos) << "level 9 is body text";
  const std::string heading = style_element(w.styles, "Heading1");
  EXPECT_NE(heading.find(R"(style:default-outline-level="1")"), std::string::npos) << heading;
  EXPECT_NE(style_element(w.styles, "Loud").find(R"(style:family="text")"), std::string::npos);

  // The paragraph names its style directly; the run's span takes the character style as its
  // automatic style's parent.
  EXPECT_NE(w.body().find(R"(<text:p text:style-name="Block_20_Quote">quoted<text:s text:c="1"/><text:span)"), std::string::npos) << w.body();
  const std::string span = tag_with(w.body(), "text:span", "text:style-name");
  const std::string automatic = style_element(w.content, style_of(span));
  EXPECT_NE(automatic.find(R"(style:parent-style-name="Loud")"), std::string::npos) << automatic;
}

TEST(OdtWriteStyles, DefaultsAreStated) {
  doc::Document d = doc::Document::create();
  d.styles.defaultChr = {};
  d.styles.defaultChr.font = "Tom & Co";
  d.settings.defaultTab = 42;
  const std::string styles = write(d).styles;
  const std::string defaults = element_with(styles, "style:default-style", R"(style:family="paragraph")");
  // What the model takes for granted where nothing is set (11 pt) is said: other programs
  // take their own defaults.
  for (const char* piece : {R"(fo:font-family="&apos;Tom &amp; Co&apos;")", R"(fo:font-size="11pt")",
                            R"(style:tab-stop-distance="42pt")", R"(fo:widows="2")"})
    EXPECT_NE(defaults.find(piece), std::string::npos) << piece << "\n" << defaults;
}

TEST(OdtWriteStyles, AutomaticStylesHoldWhatTheParagraphSets) {
  doc::Paragraph centred = para("a");
  centred.props.align = doc::Align::Center;
  centred.props.spaceAfter = 6;
  doc::Paragraph again = centred;
  again.text = "b";
  again.runs = {doc::Run{1, {}}};
  doc::Paragraph bold = para("");
  bold.mark.bold = true;  // an empty paragraph's line is as its mark is formatted
  doc::Paragraph marked = para("c");
  marked.mark.size = 20;  // a paragraph with text keeps its mark's format as its marker's
  const Written w = write(with_body({para("first"), centred, again, bold, marked}));
  const std::string first = tag_before(w.body(), "a<");
  const std::string name = style_of(first);
  EXPECT_EQ(count(w.body(), "text:style-name=\"" + name + "\""), 2u) << w.body();
  const std::string automatic = style_element(w.content, name);
  for (const char* piece : {R"(style:parent-style-name="Normal")", R"(fo:text-align="center")", R"(fo:margin-bottom="6pt")"})
    EXPECT_NE(automatic.find(piece), std::string::npos) << piece << "\n" << automatic;
  const std::string body = w.body();
  const std::size_t empty_end = body.find("></text:p>");
  ASSERT_NE(empty_end, std::string::npos) << body;
  const std::size_t empty_start = body.rfind("<text:p", empty_end);
  const std::string empty_tag = body.substr(empty_start, empty_end - empty_start + 1);
  EXPECT_NE(style_element(w.content, style_of(empty_tag)).find(R"(fo:font-weight="bold")"), std::string::npos) << empty_tag;
  const std::string marker = tag_with(w.body(), "text:p", "loext:marker-style-name");
  ASSERT_FALSE(marker.empty()) << w.body();
  const std::size_t m = marker.find("loext:marker-style-name=\"") + 25;
  EXPECT_NE(style_element(w.content, marker.substr(m, marker.find('"', m) - m)).find(R"(fo:font-size="20pt")"),
            std::string::npos);
}

}  // namespace
