// Lists and the outline: the labels the document shows are those the file's list styles give,
// counted as the file counts them.
#include "formats/reader_fixtures.h"
#include "read_package.h"

namespace {

using namespace odt_fixtures;
using reader_fixtures::labelled_lines;

std::string item(std::string_view text) { return "<text:list-item><text:p>" + std::string(text) + "</text:p></text:list-item>"; }

const std::string kListStyles =
    R"(<text:list-style style:name="A"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/>)"
    R"(<text:list-level-style-number text:level="2" style:num-suffix="." style:num-format="1" text:display-levels="2"/></text:list-style>)"
    R"x(<text:list-style style:name="B"><text:list-level-style-number text:level="1" style:num-prefix="(" style:num-suffix=")" style:num-format="1"/></text:list-style>)x"
    R"(<text:list-style style:name="Dots"><text:list-level-style-bullet text:level="1" text:bullet-char="•"/></text:list-style>)";

// A table of small documents: what each item shows.
TEST(OdtLists, LabelsAsTheListStylesGiveThem) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"numbered", R"(<text:list text:style-name="A">)" + item("one") + item("two") + "</text:list>", {"1.\tone", "2.\ttwo"}},
      {"bullets", R"(<text:list text:style-name="Dots">)" + item("a") + "</text:list>", {"•\ta"}},
      {"no style: bullets", "<text:list>" + item("a") + "</text:list>", {"•\ta"}},
      {"nested levels",
       R"(<text:list text:style-name="A"><text:list-item><text:p>one</text:p><text:list>)" + item("inner") +
           "</text:list></text:list-item>" + item("two") + "</text:list>",
       {"1.\tone", "1.1.\tinner", "2.\ttwo"}},
      {"a stated number",
       R"(<text:list text:style-name="A"><text:list-item text:start-value="5"><text:p>five</text:p></text:list-item>)" +
           item("six") + "</text:list>",
       {"5.\tfive", "6.\tsix"}},
      // The second paragraph of an item and a list header's stand without a label.
      {"more of an item",
       R"(<text:list text:style-name="A"><text:list-item><text:p>one</text:p><text:p>more</text:p></text:list-item>)" +
           item("two") + "</text:list>",
       {"1.\tone", "more", "2.\ttwo"}},
      {"a list header",
       R"(<text:list text:style-name="A"><text:list-header><text:p>head</text:p></text:list-header>)" + item("one") +
           "</text:list>",
       {"head", "1.\tone"}},
      // A list without a style of its own takes its paragraph's style's.
      {"the paragraph's list style", R"(<text:list><text:list-item><text:p text:style-name="Listed">x</text:p></text:list-item></text:list>)",
       {"(1)\tx"}},
  };
  const std::string automatic =
      kListStyles + R"(<style:style style:name="Listed" style:family="paragraph" style:list-style-name="B"/>)";
  for (const Case& c : cases) {
    const odt::Opened read = read_body(c.body, automatic);
    EXPECT_EQ(labelled_lines(read.doc), c.lines) << c.name;
  }
  // Continuation paragraphs stand where the item's text does.
  const odt::Opened read = read_body(cases[5].body, automatic);
  const doc::Paragraph& more = *read.doc.body.at(1)->para();
  EXPECT_FALSE(more.props.numbering);
  EXPECT_EQ(more.props.indentLeft, std::optional<float>(0));
}

// A list goes on counting from the list it continues: by "xml:id" with "text:continue-list",
// and with "text:continue-numbering" from the last list of the same list style only (a list
// of a style not used before starts at its first number). A list without either starts again.
// Separate lists of one style share one definition of the document's numbering.
TEST(OdtLists, ListsGoOnFromTheListsTheyContinue) {
  const std::string body =
      R"(<text:list text:style-name="A" xml:id="first">)" + item("a1") + item("a2") + "</text:list><text:p>text</text:p>" +
      R"(<text:list text:style-name="B" text:continue-numbering="true">)" + item("b1") + "</text:list>" +
      R"(<text:list text:style-name="A" text:continue-numbering="true"><text:list-item><text:list>)" + item("a2.1") +
      "</text:list></text:list-item></text:list>" + R"(<text:list text:style-name="B">)" + item("b again") + "</text:list>" +
      R"(<text:list text:style-name="A" text:continue-list="first">)" + item("a3") + "</text:list>" +
      R"(<text:list text:style-name="A">)" + item("new") + "</text:list>";
  const odt::Opened read = read_body(body, kListStyles);
  EXPECT_EQ(labelled_lines(read.doc), (std::vector<std::string>{"1.\ta1", "2.\ta2", "text", "(1)\tb1", "2.1.\ta2.1",
                                                                "(1)\tb again", "3.\ta3", "1.\tnew"}));
  EXPECT_EQ(read.doc.numbering.abstracts.size(), 2u);
}

// A list item's "text:style-override" labels it, and the lists inside it that name no style of
// their own, in place of its list's style; an inner item's own override wins. The override
// ends with its item, which still counts in its list.
TEST(OdtLists, ItemsTakeTheirOverridesLabels) {
  const auto list_style = [](std::string name, std::string outer, std::string inner) {
    return R"(<text:list-style style:name=")" + name + R"(">)"
           R"(<text:list-level-style-number text:level="1" style:num-suffix="." style:num-format=")" + outer + R"("/>)"
           R"(<text:list-level-style-number text:level="2" style:num-suffix="." style:num-format=")" + inner + R"("/>)"
           "</text:list-style>";
  };
  const std::string styles = list_style("Roman", "I", "i") + list_style("Letter", "A", "a");
  const auto attribute = [](std::string name, std::string value) {
    return value.empty() ? std::string() : " " + name + "=\"" + value + "\"";
  };
  const auto nested = [&](std::string outer_list, std::string outer_item, std::string inner_list, std::string inner_item) {
    return "<text:list" + attribute("text:style-name", outer_list) + "><text:list-item" +
           attribute("text:style-override", outer_item) + "><text:list" + attribute("text:style-name", inner_list) +
           "><text:list-item" + attribute("text:style-override", inner_item) +
           "><text:p>x</text:p></text:list-item></text:list></text:list-item></text:list>";
  };
  struct Case {
    std::string body;
    std::string line;
  };
  const Case cases[] = {
      {R"(<text:list text:style-name="Roman"><text:list-item text:style-override="Letter"><text:p>x</text:p></text:list-item></text:list>)",
       "A.\tx"},
      {R"(<text:list><text:list-item text:style-override="Letter"><text:p>x</text:p></text:list-item></text:list>)", "A.\tx"},
      {nested("Roman", "Letter", "", ""), "a.\tx"},
      {nested("Roman", "Letter", "Roman", ""), "i.\tx"},
      {nested("Roman", "Letter", "", "Roman"), "i.\tx"},
      {nested("Roman", "", "", "Letter"), "a.\tx"},
      {nested("", "", "Roman", "Letter"), "a.\tx"},
  };
  for (const Case& c : cases) {
    const odt::Opened read = read_body(c.body, styles);
    ASSERT_FALSE(labelled_lines(read.doc).empty()) << c.body;
    EXPECT_EQ(labelled_lines(read.doc).back(), c.line) << c.body;
  }
  const odt::Opened read = read_body(R"(<text:list text:style-name="Roman">)" + item("a") +
                                         R"(<text:list-item text:style-override="Letter"><text:p>b</text:p></text:list-item>)" +
                                         item("c") + "</text:list>",
                                     styles);
  EXPECT_EQ(labelled_lines(read.doc), (std::vector<std::string>{"I.\ta", "B.\tb", "III.\tc"}));
}

// Headings take the outline's numbers for their level, counting on over the text between them:
// a heading whose style has no outline level, one that says it has no number and an outline
// level without a number format go without; a restart starts the count again. The label's own
// space before the gap to the text goes into the gap, and a label followed by a space keeps it.
TEST(OdtLists, HeadingsTakeTheOutlinesNumbers) {
  const std::string styles =
      R"(<text:outline-style style:name="Outline">)"
      R"(<text:outline-level-style text:level="1" style:num-suffix=" " style:num-format="1"/>)"
      R"(<text:outline-level-style text:level="2" style:num-suffix=" " style:num-format="1" text:display-levels="2"/>)"
      R"(<text:outline-level-style text:level="3" style:num-format=""/>)"
      R"x(<text:outline-level-style text:level="4" style:num-prefix="(" style:num-suffix=")" style:num-format="a">)x"
      R"(<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
      R"(<style:list-level-label-alignment text:label-followed-by="space"/></style:list-level-properties>)"
      R"(</text:outline-level-style></text:outline-style>)";
  std::string heading_styles;
  for (int n = 1; n <= 4; ++n)
    heading_styles += R"(<style:style style:name="H)" + std::to_string(n) + R"(" style:family="paragraph" style:default-outline-level=")" +
                      std::to_string(n) + R"("/>)";
  const std::string body =
      R"(<text:h text:style-name="H1" text:outline-level="1">One</text:h><text:p>text</text:p>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">One one</text:h><text:p>text</text:p>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">One two</text:h>)"
      R"(<text:h text:style-name="H3" text:outline-level="3">Unnumbered level</text:h>)"
      R"(<text:h text:style-name="H4" text:outline-level="4">Lettered</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1" text:is-list-header="true">Header</text:h>)"
      R"(<text:h text:outline-level="1">No outline style</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1">Two</text:h>)"
      R"(<text:h text:style-name="H2" text:outline-level="2">Two one</text:h>)"
      R"(<text:h text:style-name="H1" text:outline-level="1" text:restart-numbering="true" text:start-value="7">Seven</text:h>)";
  const odt::Opened read = read_body(body, styles + heading_styles);
  EXPECT_EQ(labelled_lines(read.doc),
            (std::vector<std::string>{"1\tOne", "text", "1.1\tOne one", "text", "1.2\tOne two", "Unnumbered level",
                                      "(a) Lettered", "Header", "No outline style", "2\tTwo", "2.1\tTwo one", "7\tSeven"}));
  // The headings are headings of their level, numbered through one list.
  const doc::Paragraph& two_one = *read.doc.body.at(10)->para();
  EXPECT_EQ(read.doc.styles.resolve_para(two_one.props).outlineLevel, std::optional<std::uint8_t>(1));
  EXPECT_EQ(two_one.props.numbering->num, read.doc.body.at(0)->para()->props.numbering->num);
}

// Lists nest 64 deep; a 65th inside them cannot be kept, and the read says so rather than
// leave its content out.
TEST(OdtLists, ListsPastTheNestingLimitFailWithTheLimit) {
  const auto nested = [](int depth) {
    std::string body;
    for (int k = 0; k < depth; ++k) body += "<text:list><text:list-item>";
    body += "<text:p>deep</text:p>";
    for (int k = 0; k < depth; ++k) body += "</text:list-item></text:list>";
    return body;
  };
  const odt::Opened kept = read_body(nested(64));
  EXPECT_EQ(texts(kept.doc.body), std::vector<std::string>{"deep"});
  const auto refused = odt::read_odt(text_package(nested(65)));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "limit exceeded: lists nested more than 64 deep");
}

}  // namespace
