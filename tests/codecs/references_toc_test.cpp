// The table of contents on the real layout: headings placed on their own pages by page breaks
// (FORM FEED), so the page numbers do not depend on the fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "engine/io.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;

doc::Paragraph styled(std::string_view text, std::string_view style) {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  if (!style.empty()) p.props.style = std::string(style);
  return p;
}

const doc::Paragraph& block(const Session& s, std::size_t k) { return *s.doc.body.at(k)->para(); }

using Toc = ::testing::Test;

TEST_F(Toc, EntriesShowPagesIncludingThoseTheTablePushesDown) {
  constexpr std::size_t kHeadings = 60;
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(styled("", "")));
  for (std::size_t i = 0; i < kHeadings; ++i) {
    d.body.push_back(doc::share_block(styled("\fChapter " + std::to_string(i), i % 2 == 0 ? "Heading1" : "Heading2")));
    d.body.push_back(doc::share_block(styled("Body text\twith a tab", "")));
  }
  d.body.push_back(doc::share_block(styled("Not listed", "Heading3")));
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0});

  ASSERT_TRUE(s.execute("references.toc", Json{{"levels", 2}}));
  const doc::Paragraph& title = block(s, 0);
  EXPECT_EQ(title.props.style, "TOCHeading");
  EXPECT_EQ(title.text, "Contents" + std::string(doc::kObjectPlaceholder));
  ASSERT_EQ(title.objects.size(), 1u);
  EXPECT_EQ(title.objects[0].get_if<doc::InlineObject::Field>()->instr, "TOC \\o \"1-2\" \\h \\z \\u");

  // Sixty entries take more than a page, so the first chapter starts on page 3 or later; every
  // later chapter follows on the next page.
  const std::string first_page = block(s, 1).text.substr(block(s, 1).text.find('\t') + 1);
  const std::uint32_t first = static_cast<std::uint32_t>(std::stoul(first_page));
  EXPECT_GE(first, 3u);
  const std::vector<doc::TabStop> tab{doc::TabStop{467.5F, doc::TabAlign::Right, doc::TabLeader::Dot}};
  for (std::size_t i = 0; i < kHeadings; ++i) {
    const doc::Paragraph& entry = block(s, 1 + i);
    EXPECT_EQ(entry.props.style, i % 2 == 0 ? "TOC1" : "TOC2") << i;
    EXPECT_EQ(entry.text, "Chapter " + std::to_string(i) + "\t" + std::to_string(first + i)) << i;
    EXPECT_EQ(entry.props.tabs, tab) << i;
  }
  EXPECT_EQ(block(s, 1 + kHeadings).text, "");  // the empty paragraph follows the table

  // A rebuild and a second "references.toc" give the same table; levels are then ignored.
  const std::size_t size = s.doc.body.size();
  ASSERT_TRUE(s.execute("references.updateToc", Json::object()));
  ASSERT_TRUE(s.execute("references.toc", Json{{"levels", 1}}));
  EXPECT_EQ(s.doc.body.size(), size);
  EXPECT_EQ(block(s, 2).props.style, "TOC2");

  // A heading marked "do not show" drops out at the next rebuild.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{1 + kHeadings + 1}, 2});
  ASSERT_TRUE(s.execute("references.addText", Json{{"level", 0}}));
  EXPECT_EQ(block(s, 1 + kHeadings + 1).props.outlineLevel, 9);
  ASSERT_TRUE(s.execute("references.updateToc", Json::object()));
  EXPECT_EQ(s.doc.body.size(), size - 1);
  EXPECT_EQ(block(s, 1).text.substr(0, 10), "Chapter 1\t");

  ASSERT_TRUE(s.execute("references.removeToc", Json::object()));
  EXPECT_EQ(s.doc.body.size(), size - 1 - kHeadings);
  EXPECT_EQ(block(s, 0).text, "");
  EXPECT_TRUE(s.execute("references.removeToc", Json::object()));  // nothing left: no change
  EXPECT_EQ(s.doc.body.size(), size - 1 - kHeadings);
}

TEST_F(Toc, LevelsTitleAndPlacement) {
  struct Case {
    Json levels;
    const char* range;
  };
  const Case cases[] = {{0, "1-1"}, {0.5, "1-1"}, {1, "1-1"}, {12, "1-9"}, {-3, "1-3"}, {"5", "1-3"}, {nullptr, "1-3"}};
  for (const Case& c : cases) {
    doc::Document d = doc::Document::create();
    d.body.clear();
    d.body.push_back(doc::share_block(styled("abcdef", "")));
    Session s(std::move(d), program_services());
    s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 3});
    Json params{{"title", ""}};
    if (!c.levels.is_null()) params["levels"] = c.levels;
    ASSERT_TRUE(s.execute("references.toc", params));
    ASSERT_EQ(s.doc.body.size(), 3u);
    EXPECT_EQ(block(s, 0).text, "abc");
    EXPECT_EQ(block(s, 1).objects.at(0).get_if<doc::InlineObject::Field>()->instr,
              std::string("TOC \\o \"") + c.range + "\" \\h \\z \\u")
        << c.levels;
    EXPECT_EQ(block(s, 1).text, std::string(doc::kObjectPlaceholder));
    EXPECT_EQ(block(s, 2).text, "def");
  }
}

// At the start of a paragraph the contents goes before it, whole: no empty copy of a numbered
// heading is left to count a chapter more; elsewhere in the text the paragraph is split.
TEST_F(Toc, AtAParagraphsStartTheContentsGoesBeforeIt) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(styled("Chapter", "Heading1")));
  d.body.push_back(doc::share_block(styled("Body text.", "")));
  d.body.push_back(doc::share_block(styled("Another", "Heading1")));
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0});
  ASSERT_TRUE(s.execute("para.multilevel", Json{{"kind", "legal"}}));
  ASSERT_TRUE(s.execute("caret.docStart", Json::object()));
  ASSERT_TRUE(s.execute("references.toc", Json::object()));
  const std::string text = engine::io::plain_text(s.doc);
  EXPECT_TRUE(text.ends_with("\n1.\tChapter\nBody text.\n2.\tAnother")) << text;
  for (std::size_t k = 0; k < s.doc.body.size(); ++k) {
    const doc::Paragraph& p = block(s, k);
    EXPECT_FALSE(p.text.empty() && p.props.style == "Heading1") << "an empty heading at " << k;
  }
}

TEST_F(Toc, OnlyInTheMainText) {
  doc::Document d = doc::Document::create();
  Session s(std::move(d), program_services());
  ASSERT_TRUE(s.execute("references.footnote", Json::object()));
  const auto r = s.execute("references.toc", Json::object());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().fmt(), "a table of contents goes in the main text");
}

// A table of figures placed before the table of contents is not taken for it: field updates
// rebuild each list in place, and a second update changes nothing.
TEST_F(Toc, FieldUpdatesKeepATableOfFiguresBeforeTheContents) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(styled("", "")));
  d.body.push_back(doc::share_block(styled("", "")));
  for (int i = 1; i <= 3; ++i) {
    d.body.push_back(doc::share_block(styled("\fChapter " + std::to_string(i), "Heading1")));
    d.body.push_back(doc::share_block(styled("Figure " + std::to_string(i) + ": chart", "Caption")));
  }
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0});
  ASSERT_TRUE(s.execute("references.tableOfFigures", Json::object()));
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(s.doc.body.size() - 7)}, 0});
  ASSERT_TRUE(s.execute("references.toc", Json{{"title", ""}}));
  ASSERT_TRUE(s.execute("references.updateFields", Json::object()));
  const auto texts = [&s] {
    std::vector<std::string> out;
    for (const doc::BlockPtr& b : s.doc.body) out.push_back(b->para()->plain_text());
    return out;
  };
  const std::vector<std::string> once = texts();
  const std::vector<std::string> expected{"",
                                          "Figure 1: chart\t2",
                                          "Figure 2: chart\t3",
                                          "Figure 3: chart\t4",
                                          "",
                                          "",
                                          "Chapter 1\t2",
                                          "Chapter 2\t3",
                                          "Chapter 3\t4",
                                          ""};
  ASSERT_GE(once.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(once.begin(), once.begin() + 10), expected);
  EXPECT_EQ(once.size(), 16u);
  ASSERT_TRUE(s.execute("references.updateFields", Json::object()));
  EXPECT_EQ(texts(), once);
}

// With the headings numbered (before or after the table is made, the title style new or one a
// file brought without an outline level of its own), the title stays unnumbered, the chapters
// start at 1 and each entry shows its heading's number.
TEST_F(Toc, TheTitleIsNeverNumberedAndEntriesShowTheHeadingsNumbers) {
  enum class Order { NumberFirst, TableFirst, FileTitleStyle };
  for (const Order order : {Order::NumberFirst, Order::TableFirst, Order::FileTitleStyle}) {
    doc::Document d = doc::Document::create();
    d.body.clear();
    d.body.push_back(doc::share_block(styled("", "")));
    d.body.push_back(doc::share_block(styled("\fIntro", "Heading1")));
    d.body.push_back(doc::share_block(styled("text", "")));
    d.body.push_back(doc::share_block(styled("\fScope", "Heading2")));
    d.body.push_back(doc::share_block(styled("\fNext", "Heading1")));
    if (order == Order::FileTitleStyle) {
      doc::Style title = *d.styles.get("TOCHeading");
      title.para = doc::ParaProps{};
      d.styles.styles.erase(std::ranges::find(d.styles.styles, "TOCHeading", &doc::Style::id));
      d.styles.styles.push_back(std::move(title));
    }
    Session s(std::move(d), program_services());
    const auto at = [&s](std::size_t k) {
      s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k)}, k == 0 ? 0u : 1u});
    };
    if (order == Order::TableFirst) {
      at(0);
      ASSERT_TRUE(s.execute("references.toc", Json::object()));
      at(5);
      ASSERT_TRUE(s.execute("para.multilevel", Json::object()));
      ASSERT_TRUE(s.execute("references.updateToc", Json::object()));
    } else {
      at(1);
      ASSERT_TRUE(s.execute("para.multilevel", Json::object()));
      at(0);
      ASSERT_TRUE(s.execute("references.toc", Json::object()));
    }
    const std::string text = engine::io::plain_text(s.doc);
    EXPECT_TRUE(text.starts_with("Contents\n1. Intro\t2\n1.1. Scope\t3\n2. Next\t4\n\n\f1.\tIntro\n"))
        << static_cast<int>(order) << ": " << text;
    doc::ParaProps title;
    title.style = "TOCHeading";
    const doc::EffectiveParaFormat resolved = s.doc.styles.resolve_para(title);
    EXPECT_TRUE(!resolved.numbering || resolved.numbering->num == 0) << static_cast<int>(order);
    EXPECT_FALSE(resolved.outlineLevel) << static_cast<int>(order);
  }
}

}  // namespace
