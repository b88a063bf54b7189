#include "doc/document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document_test_util.h"

namespace doc {
namespace {

using namespace doc::test;

std::vector<std::uint32_t> part_ids(const Document& d) {
  std::vector<std::uint32_t> ids;
  for (const auto& entry : d.parts) ids.push_back(entry.first);
  return ids;
}

TEST(DocStories, NewDocument) {
  const Document d = Document::create();
  ASSERT_EQ(d.body.size(), 1u);
  EXPECT_EQ(*d.body[0]->para(), Paragraph());
  EXPECT_EQ(d.lastSection, SectionProps{});
  EXPECT_FALSE(d.styles.styles.empty());
  EXPECT_TRUE(d.parts.empty() && d.comments.empty() && d.media.empty());
  EXPECT_EQ(d.settings.defaultTab, 36);
  EXPECT_EQ(d.settings.endnoteFormat, NumFormat::LowerRoman);
  ASSERT_EQ(d.settings.themeColors.size(), 12u);
  EXPECT_EQ(d.settings.themeColors[4], (Rgb{0x15, 0x60, 0x82}));
  EXPECT_EQ(d.settings.themeColors[11], (Rgb{0x96, 0x60, 0x7D}));
  const Watermark w;
  EXPECT_EQ(w.text, "DRAFT");
  EXPECT_EQ(w.color, (Rgb{0xC0, 0xC0, 0xC0}));
}

TEST(DocStories, AddPartTakesTheLargestIdPlusOne) {
  struct Case {
    std::vector<std::uint32_t> existing;
    std::uint32_t expected;
  };
  const std::vector<Case> cases{
      {{}, 1}, {{1, 5}, 6}, {{2, 3}, 4}, {{4294967293u}, 4294967294u}};
  for (const Case& c : cases) {
    Document d;
    for (std::uint32_t id : c.existing) d.parts[id] = Part{PartKind::Footnote, list_of({"x"})};
    auto id = d.add_part(PartKind::Header, list_of({"h"}));
    ASSERT_TRUE(id) << c.expected;
    EXPECT_EQ(*id, c.expected);
    EXPECT_EQ(d.parts.at(*id).kind, PartKind::Header);
  }
}

TEST(DocStories, AddPartRefusesWhenNoIdIsLeft) {
  // The id above the largest one handed out is reserved; the counter never wraps to 0.
  for (std::uint32_t largest : {4294967294u, 4294967295u}) {
    Document d;
    d.parts[largest] = Part{PartKind::TextBox, list_of({"t"})};
    const Document before = d;
    auto id = d.add_part(PartKind::TextBox, {});
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().text(), "too many parts");
    EXPECT_EQ(d, before);
  }
}

TEST(DocStories, AddPartFillsAnEmptyList) {
  Document d;
  const std::uint32_t id = *d.add_part(PartKind::Comment, {});
  ASSERT_EQ(d.parts.at(id).blocks.size(), 1u);
  EXPECT_EQ(d.parts.at(id).blocks[0]->para()->text, "");
}

TEST(DocStories, AddMediaStoresEachContentOnce) {
  Document d;
  const std::vector<std::uint8_t> a{1, 2, 3};
  EXPECT_EQ(d.add_media(a, "png"), "image1.png");
  EXPECT_EQ(d.add_media(a, "jpeg"), "image1.png");
  EXPECT_EQ(d.media.size(), 1u);

  Document gaps;
  gaps.media["image1.png"] = std::make_shared<const std::vector<std::uint8_t>>(1, 1);
  gaps.media["image3.png"] = std::make_shared<const std::vector<std::uint8_t>>(1, 3);
  const std::vector<std::uint8_t> b{9};
  EXPECT_EQ(gaps.add_media(b, "png"), "image4.png");
  EXPECT_EQ(*gaps.media.at("image4.png"), b);
}

TEST(DocStories, SetCustomPropMatchesNamesIgnoringCase) {
  Document d;
  d.customProps.push_back({"Title", "i4", "1"});
  d.set_custom_prop("title", "New");
  d.set_custom_prop("Other", "x");
  ASSERT_EQ(d.customProps.size(), 2u);
  EXPECT_EQ(d.customProps[0], (CustomProp{"Title", "lpwstr", "New"}));
  EXPECT_EQ(d.customProps[1], (CustomProp{"Other", "lpwstr", "x"}));
}

TEST(DocStories, FromTextSplitsLines) {
  struct Case {
    std::string text;
    std::vector<std::string> paras;
  };
  const std::vector<Case> cases{
      {"", {""}},
      {"a\r\nb", {"a", "b"}},
      {"a\n", {"a", ""}},
      {"x\r\r\n\ny", {"x", "", "y"}},
      {"a" + U_FFFC + "b", {"ab"}},
  };
  for (const Case& c : cases) {
    const Document d = Document::from_text(c.text);
    EXPECT_EQ(texts(d.body), c.paras) << c.text;
    EXPECT_FALSE(d.styles.styles.empty());
  }
}

TEST(DocStories, CopiesShareBlocksAndMedia) {
  Document d = doc_of(list_of({"one", "two"}));
  d.parts[1] = Part{PartKind::Header, list_of({"h"})};
  d.add_media(std::vector<std::uint8_t>{1, 2}, "png");
  const Document copy = d;
  EXPECT_EQ(copy.body[1].get(), d.body[1].get());
  EXPECT_EQ(copy.parts.at(1).blocks[0].get(), d.parts.at(1).blocks[0].get());
  EXPECT_EQ(copy.media.at("image1.png").get(), d.media.at("image1.png").get());
  EXPECT_EQ(copy, d);
}

// Parts: 1 footnote (unreferenced), 2 text box referred to from the body, 3 text box inside
// 2, 4 and 5 text boxes where 4 refers to 5 and nothing refers to 4.
Document story_web() {
  Document d = doc_of(one(para_objs("a|b|", {shape_with(2), note_ref(7)})));
  d.parts[1] = Part{PartKind::Footnote, list_of({"note"})};
  d.parts[2] = Part{PartKind::TextBox, one(para_objs("|", {group_with_shape(3)}))};
  d.parts[3] = Part{PartKind::TextBox, list_of({"inner"})};
  d.parts[4] = Part{PartKind::TextBox, one(para_objs("|", {shape_with(5)}))};
  d.parts[5] = Part{PartKind::TextBox, list_of({"orphan"})};
  d.parts[7] = Part{PartKind::Endnote, list_of({"end"})};
  return d;
}

TEST(DocStories, ReachableStoriesBreadthFirst) {
  const Document d = story_web();
  const StoryRef body = StoryRef::body();
  EXPECT_EQ(d.reachable_stories(std::span(&body, 1)),
            (std::vector<StoryRef>{body, StoryRef::of_part(2), StoryRef::of_part(7),
                                   StoryRef::of_part(3)}));
}

TEST(DocStories, ReferencesOfTheWrongKindReachNothing) {
  // A note reference naming a text box and a shape naming a footnote.
  Document d = doc_of(one(para_objs("||", {note_ref(2), shape_with(1)})));
  d.parts[1] = Part{PartKind::Footnote, list_of({"n"})};
  d.parts[2] = Part{PartKind::TextBox, list_of({"t"})};
  const StoryRef body = StoryRef::body();
  EXPECT_EQ(d.reachable_stories(std::span(&body, 1)), std::vector<StoryRef>{body});
  EXPECT_EQ(d.prune_parts(), 1u);
  EXPECT_EQ(part_ids(d), (std::vector<std::uint32_t>{1}));
}

TEST(DocStories, PruneRemovesUnreachableTextBoxesOnly) {
  Document d = story_web();
  EXPECT_EQ(d.prune_parts(), 2u);
  EXPECT_EQ(part_ids(d), (std::vector<std::uint32_t>{1, 2, 3, 7}));
  EXPECT_EQ(d.prune_parts(), 0u);
}

TEST(DocStories, PruneKeepsTextBoxesOfHeadersAndLeavesOtherPartsAlone) {
  Document d;
  d.body = list_of({"x"});
  d.parts[1] = Part{PartKind::Header, one(para_objs("|", {shape_with(3)}))};
  d.parts[2] = Part{PartKind::Comment, list_of({"c"})};
  d.parts[3] = Part{PartKind::TextBox, list_of({"t"})};
  EXPECT_EQ(d.prune_parts(), 0u);
  d.parts.erase(3);
  EXPECT_EQ(d.prune_parts(), 0u);
  EXPECT_EQ(part_ids(d), (std::vector<std::uint32_t>{1, 2}));
}

TEST(DocStories, EnsureTrailingParagraphs) {
  // A body of one table gets a paragraph after it.
  Document d = doc_of(one(row_table({"a"})));
  ensure_trailing_paragraphs(d);
  EXPECT_EQ(texts(d.body), (std::vector<std::string>{"<table>", ""}));

  // A cell ending with a nested table gets a paragraph; the nested table's empty cell and a
  // part ending with a table are left alone; an empty part gets one paragraph.
  Table inner = table_of({{Blocks{}}});
  Table outer = table_of({{one(std::move(inner)), list_of({"b"})}});
  d = doc_of(list_of({"p"}));
  d.body.push_back(share_block(std::move(outer)));
  d.parts[1] = Part{PartKind::Footer, {}};
  d.parts[2] = Part{PartKind::Header, one(row_table({"h"}))};
  const Document snapshot = d;
  ensure_trailing_paragraphs(d);
  ASSERT_EQ(texts(d.body), (std::vector<std::string>{"p", "<table>", ""}));
  const Table& t = *d.body[1]->table();
  EXPECT_EQ(texts(t.rows[0].cells[0].blocks), (std::vector<std::string>{"<table>", ""}));
  EXPECT_EQ(texts(t.rows[0].cells[1].blocks), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(t.rows[0].cells[0].blocks[0]->table()->rows[0].cells[0].blocks.empty());
  EXPECT_EQ(texts(d.parts.at(1).blocks), (std::vector<std::string>{""}));
  EXPECT_EQ(texts(d.parts.at(2).blocks), (std::vector<std::string>{"<table>"}));
  // The shared table was copied, not changed under the snapshot.
  EXPECT_EQ(snapshot.body[1]->table()->rows[0].cells[0].blocks.size(), 1u);

  // After an edit of a document that held the rule: a table that is new at its place is looked
  // into, one still shared with the earlier document is not (it held the rule there).
  const Document earlier = d;
  Table nested = table_of({{one(table_of({{list_of({"n"})}}))}});
  d.body[1] = share_block(std::move(nested));
  ensure_trailing_paragraphs(d, earlier);
  EXPECT_EQ(texts(d.body[1]->table()->rows[0].cells[0].blocks), (std::vector<std::string>{"<table>", ""}));
  Document shared = doc_of(list_of({"p"}));
  shared.body.push_back(share_block(table_of({{one(row_table({"x"}))}})));
  shared.body.push_back(share_block(Paragraph()));
  const Document held = shared;  // as if it held the rule
  ensure_trailing_paragraphs(shared, held);
  EXPECT_EQ(shared.body[1].get(), held.body[1].get()) << "a shared table was looked into";
  ensure_trailing_paragraphs(shared);
  EXPECT_NE(shared.body[1].get(), held.body[1].get());

  // In a table that is new at its place, rows that still share their cells with a row of the
  // earlier table there (moved by a sort) are not looked into; a new row is.
  Document rows = doc_of(list_of({"p"}));
  rows.body.push_back(share_block(table_of({{one(row_table({"a"}))}, {list_of({"b"})}})));
  rows.body.push_back(share_block(Paragraph()));
  const Document rows_held = rows;  // as if it held the rule
  Table& moved = *rows.body.make_mut(1).table();
  std::swap(moved.rows[0], moved.rows[1]);
  moved.rows.push_back(table_of({{one(row_table({"c"}))}}).rows[0]);
  ensure_trailing_paragraphs(rows, rows_held);
  const Table& kept = *rows_held.body[1]->table();
  const Table& now = *rows.body[1]->table();
  EXPECT_TRUE(now.rows[1].cells.shares_with(kept.rows[0].cells)) << "a moved row was looked into";
  EXPECT_EQ(texts(now.rows[1].cells[0].blocks), (std::vector<std::string>{"<table>"}));
  EXPECT_EQ(texts(now.rows[2].cells[0].blocks), (std::vector<std::string>{"<table>", ""}));
  ensure_trailing_paragraphs(rows);
  EXPECT_EQ(texts(now.rows[1].cells[0].blocks), (std::vector<std::string>{"<table>", ""}));
  EXPECT_EQ(texts(kept.rows[0].cells[0].blocks), (std::vector<std::string>{"<table>"}));
}

}  // namespace
}  // namespace doc
