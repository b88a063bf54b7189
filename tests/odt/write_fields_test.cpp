// Fields: each instruction OpenDocument has an element for is written as that element with
// its result, every other one as a field mark that keeps its instruction, and a table of
// contents as an index holding its entries.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

TEST(OdtWriteFields, InstructionsAsElements) {
  const struct {
    std::string_view instr;
    std::string_view written;
  } cases[] = {
      {"PAGE", R"(<text:page-number text:select-page="current" style:num-format="1">7</text:page-number>)"},
      {"PAGE \\* roman \\* MERGEFORMAT", R"(<text:page-number text:select-page="current" style:num-format="i">7</text:page-number>)"},
      {"NUMPAGES", R"(<text:page-count style:num-format="1">7</text:page-count>)"},
      {"TITLE", "<text:title>7</text:title>"},
      {"AUTHOR", "<text:initial-creator>7</text:initial-creator>"},
      {"REF intro \\h", R"(<text:bookmark-ref text:reference-format="text" text:ref-name="intro">7</text:bookmark-ref>)"},
      {"PAGEREF intro", R"(<text:bookmark-ref text:reference-format="page" text:ref-name="intro">7</text:bookmark-ref>)"},
      {"SEQ Figure \\* ARABIC", R"(<text:sequence text:name="Figure" text:formula="ooow:Figure+1" style:num-format="1">7</text:sequence>)"},
      {"STYLEREF \"Heading 1\"", R"(<text:chapter text:display="name" text:outline-level="1">7</text:chapter>)"},
      {"HYPERLINK \"https://example.com\" \\l \"top\"", R"(<text:a xlink:type="simple" xlink:href="https://example.com#top">7</text:a>)"},
      {"DATE \\@ \"d MMMM yyyy\"", "<text:date style:data-style-name=\"N1\">7</text:date>"},
      {" MERGEFIELD  Name ", R"(<field:param field:name="vnd.oasis.opendocument.field.code" field:value="MERGEFIELD  Name"/></field:fieldmark-start><field:fieldmark-separator/>7<field:fieldmark-end/>)"},
      {"AUTHOR \"New name\"", R"(field:value="AUTHOR &quot;New name&quot;")"},
  };
  for (const auto& c : cases) {
    // Either kind of field: a simple one, or one whose result stands between its marks.
    const doc::Paragraph simple = with_object(para(""), doc::obj::Field{std::string(c.instr), "7", false});
    doc::Paragraph complex = with_object(para(""), doc::obj::FieldStart{std::string(c.instr), false});
    ASSERT_TRUE(complex.insert_text(complex.text.size(), "7", {}));
    complex = with_object(complex, doc::obj::FieldEnd{});
    for (const doc::Paragraph& p : {simple, complex}) {
      const Written w = write(with_body({p}));
      EXPECT_NE(w.body().find(c.written), std::string::npos) << c.instr << "\n" << w.body();
    }
  }
  // The data style of a date field states its picture; a caption sequence is declared.
  const Written w = write(with_body({with_object(with_object(para(""), doc::obj::Field{"DATE \\@ \"d MMMM yyyy\"", "1", false}),
                                                 doc::obj::Field{"SEQ Table", "1", false})}));
  EXPECT_NE(w.styles.find(R"(<number:date-style style:name="N1"><number:day/><number:text> </number:text><number:month number:style="long" number:textual="true"/><number:text> </number:text><number:year number:style="long"/></number:date-style>)"),
            std::string::npos)
      << w.styles;
  EXPECT_NE(w.body().find(R"(<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Table"/></text:sequence-decls>)"),
            std::string::npos);
}

TEST(OdtWriteFields, TableOfContentsIsAnIndex) {
  doc::Paragraph field = with_object(para("", "TOC1"), doc::obj::Field{"TOC \\o \"1-2\" \\h \\z \\u", "", false});
  ASSERT_TRUE(field.insert_text(field.text.size(), "Intro\t1", {}));
  const doc::Document d = with_body({para("Contents"), field, para("Details\t2", "TOC2"), para("Intro", "Heading1")});
  const std::string body = write(d).body();
  const std::string index = element_with(body, "text:table-of-content", "");
  ASSERT_FALSE(index.empty()) << body;
  EXPECT_NE(index.find(R"(<text:table-of-content-source text:outline-level="2")"), std::string::npos) << index;
  EXPECT_NE(index.find(R"(text:outline-level="1" text:style-name="TOC1"><text:index-entry-link-start/>)"), std::string::npos);
  EXPECT_NE(index.find(R"(<text:index-body><text:p text:style-name="TOC1">Intro<text:tab/>1</text:p><text:p text:style-name="TOC2">Details<text:tab/>2</text:p></text:index-body>)"),
            std::string::npos)
      << index;
  // The paragraphs before and after stay outside it; the field itself is the index.
  EXPECT_EQ(index.find(">Contents<"), std::string::npos);
  EXPECT_NE(body.find("</text:table-of-content><text:h"), std::string::npos) << body;
  EXPECT_EQ(body.find("fieldmark"), std::string::npos) << body;
}

}  // namespace
