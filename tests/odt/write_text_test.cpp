// Paragraph text: blanks, tabs and line breaks as OpenDocument's white-space elements, links
// around their runs, bookmarks as ranges or points, and a page or column break inside a
// paragraph as the end of a paragraph that breaks after it.
#include <gtest/gtest.h>

#include "write_fixtures.h"

namespace {

using namespace write_fixtures;

// The content of the body's only paragraph.
std::string content_of(const doc::Paragraph& p) {
  const std::string body = write(with_body({p})).body();
  const std::size_t open = body.find('>');
  const std::size_t close = body.rfind("</text:");
  return open == std::string::npos || close == std::string::npos ? body : body.substr(open + 1, close - open - 1);
}

TEST(OdtWriteText, WhiteSpace) {
  const struct {
    std::string_view text;
    std::string_view written;
  } cases[] = {
      {"   a", R"(<text:s text:c="3"/>a)"},
      {"a   b c", R"(a <text:s text:c="2"/>b c)"},
      {"a\n b\tc", R"(a<text:line-break/><text:s text:c="1"/>b<text:tab/>c)"},
      {"a\r\n<&>", "a<text:line-break/>&lt;&amp;&gt;"},
      {"end ", R"(end<text:s text:c="1"/>)"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_of(para(c.text)), c.written) << c.text;
  // Blanks that end a run before another: none is lost where the runs meet.
  doc::Paragraph two = para("a ");
  doc::CharProps bold;
  bold.bold = true;
  ASSERT_TRUE(two.insert_text(2, " b", bold));
  const std::string written = content_of(two);
  EXPECT_EQ(count(written, "<text:s "), 2u) << written;
}

TEST(OdtWriteText, LinksAndBookmarks) {
  doc::CharProps italic;
  italic.italic = true;
  doc::Paragraph p = doc::Paragraph::from_text("see ", italic);  // a span open where the link begins
  doc::CharProps link;
  link.link = "https://example.com/?a&b";
  ASSERT_TRUE(p.insert_text(p.text.size(), "here", link));
  link.bold = true;
  ASSERT_TRUE(p.insert_text(p.text.size(), " now", link));
  p = with_object(p, doc::obj::BookmarkStart{"range"});
  p = with_object(p, doc::obj::BookmarkStart{"point"});
  ASSERT_TRUE(p.insert_text(p.text.size(), "x", {}));
  p = with_object(p, doc::obj::BookmarkEnd{"range"});
  const std::string written = content_of(p);
  // One link around both runs, the bold one's span inside it.
  EXPECT_EQ(count(written, "<text:a "), 1u) << written;
  EXPECT_NE(written.find(R"(</text:span><text:a xlink:type="simple" xlink:href="https://example.com/?a&amp;b">here<text:span)"),
            std::string::npos)
      << written;
  const std::size_t start = written.find(R"(<text:bookmark-start text:name="range"/><text:bookmark text:name="point"/>)");
  EXPECT_NE(start, std::string::npos) << written;
  EXPECT_GT(written.find(R"(x<text:bookmark-end text:name="range"/>)"), start) << written;
}

TEST(OdtWriteText, BreaksInsideAParagraphEndIt) {
  doc::Paragraph p = para("one\ftwo\x0Ethree");
  p.props.style = "Heading1";
  const std::string body = write(with_body({p, para("\f")})).body();
  // Three elements, the first two breaking after themselves; only the first is the heading.
  EXPECT_EQ(count(body, "<text:h "), 1u) << body;
  EXPECT_NE(body.find(">one</text:h>"), std::string::npos);
  EXPECT_NE(body.find(">two</text:p>"), std::string::npos);
  EXPECT_NE(body.find(">three</text:p>"), std::string::npos);
  const std::string written = write(with_body({p, para("\f")})).content;
  const auto breaks_after = [&](std::string_view text, std::string_view kind) {
    const std::size_t at = body.find(">" + std::string(text) + "</");
    const std::size_t start = body.rfind('<', body.rfind("text:style-name", at));
    const std::string style = style_of(body.substr(start, at - start + 1));
    return style_element(written, style).find("fo:break-after=\"" + std::string(kind) + "\"") != std::string::npos;
  };
  EXPECT_TRUE(breaks_after("one", "page"));
  EXPECT_TRUE(breaks_after("two", "column"));
  // A paragraph that holds only a page break stays on its page and the next one begins a new one.
  EXPECT_NE(body.find("></text:p>"), std::string::npos) << body;
}

}  // namespace
