// Row formatting from property lists, and paragraphs assembled into tables.
#include <gtest/gtest.h>

#include <functional>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/table.h"
#include "doc/table_fit.h"
#include "doc_builder.h"
#include "docbin/assemble.h"
#include "docbin/rows.h"

namespace docbin {
namespace {

using namespace test;

// Cell boundaries, then one 20-byte cell descriptor per flag word given.
ByteVec boundaries(std::uint8_t count, std::vector<std::int16_t> b, std::vector<std::uint16_t> cell_flags = {}) {
  ByteVec op;
  add16(op, 0);
  add8(op, count);
  for (std::int16_t v : b) add16(op, static_cast<std::uint16_t>(v));
  for (std::uint16_t f : cell_flags) {
    add16(op, f);
    op.resize(op.size() + 18, 0);
  }
  put16(op, 0, static_cast<std::uint16_t>(op.size() - 1));
  ByteVec s;
  add16(s, 0xD608);
  append(s, op);
  return s;
}

TEST(DocbinRows, Modifiers) {
  const doc::Rgb red{0xFF, 0, 0}, blue{0, 0, 0xFF};
  struct Case {
    const char* what;
    ByteVec list;
    std::function<void(RowFormat&)> expect;
  };
  const std::vector<Case> cases = {
      {"nothing", sprm(0x2403, {1}), [](RowFormat&) {}},
      {"flags", cat({sprm(0x2416, {1}), sprm(0x2417, {1}), sprm(0x3404, {1}), sprm(0x3466, {1})}),
       [](RowFormat& r) { r.in_table = r.row_end = r.header = r.cant_split = true; }},
      {"widths", boundaries(2, {0, 1440, 1000}), [](RowFormat& r) { r.widths = {72.0f, 0.0f}; }},
      {"vertical merges in the cell descriptors", boundaries(3, {0, 20, 40, 60}, {0x0060, 0x0020, 0x0000}),
       [](RowFormat& r) {
         r.widths = {1.0f, 1.0f, 1.0f};
         r.vmerges = {{0, doc::VMerge::Restart}, {1, doc::VMerge::Continue}};
       }},
      {"no cells", boundaries(0, {0, 1440}), [](RowFormat&) {}},
      {"64 cells", boundaries(64, {0, 1440}), [](RowFormat&) {}},
      {"exact height", sprm16(0x9407, static_cast<std::uint16_t>(-400)),
       [](RowFormat& r) { r.height = 20.0f; r.height_rule = doc::HeightRule::Exact; }},
      {"height 0", sprm16(0x9407, 0), [](RowFormat& r) { r.height = 0.0f; r.height_rule = doc::HeightRule::AtLeast; }},
      {"indent", cat({sprm16(0x9601, 1440), sprm16(0x9602, 108)}), [](RowFormat& r) { r.indent = 66.6f; }},
      {"centred", sprm16(0x5400, 1), [](RowFormat& r) { r.align = doc::Align::Center; }},
      {"depth", cat({sprm(0x6649, {2, 0, 0, 0})}), [](RowFormat& r) { r.depth = 2; }},
      {"negative depth", cat({sprm(0x6649, {0xFF, 0xFF, 0xFF, 0xFF})}), [](RowFormat&) {}},
      {"merges", cat({sprm(0x5624, {0, 3}), sprm(0x5624, {2, 2})}), [](RowFormat& r) { r.merges = {{0, 3}}; }},
      {"vertical merges", cat({sprm(0xD62B, {2, 1, 3}), sprm(0xD62B, {2, 2, 1}), sprm(0xD62B, {2, 3, 0})}),
       [](RowFormat& r) { r.vmerges = {{1, doc::VMerge::Restart}, {2, doc::VMerge::Continue}}; }},
      {"vertical alignment", sprm(0xD62C, {3, 1, 3, 1}),
       [](RowFormat& r) { r.valigns = {{1, doc::VAlign::Center}, {2, doc::VAlign::Center}}; }},
      {"two borders", sprm(0xD605, {8, 8, 1, 6, 3, 0, 0, 0, 0}),
       [&](RowFormat& r) {
         doc::Borders b;
         b.top = doc::Border{doc::BorderStyle::Single, 1.0f, red, 3.0f};
         r.borders = b;
       }},
      {"border none with width", sprm(0xD605, {4, 4, 0, 0, 0}),
       [](RowFormat& r) {
         doc::Borders b;
         b.top = doc::Border{doc::BorderStyle::None, 0.5f, std::nullopt, 0.0f};
         r.borders = b;
       }},
      {"no borders covered", sprm(0xD605, {0}), [](RowFormat& r) { r.borders = doc::Borders{}; }},
      {"shading in order", sprm(0xD609, {4, 0xFF, 0xFF, 0x02, 0x04}),
       [&](RowFormat& r) { r.shading = {{1, blue}}; }},
      {"range shading", sprm(0xD62D, {12, 1, 3, 0, 0, 0xFF, 0, 9, 9, 9, 0, 1, 0}),
       [&](RowFormat& r) { r.shading = {{1, blue}, {2, blue}}; }},
      {"clear pattern shows the background", sprm(0xD609, {2, 0xE0, 0x00}),
       [&](RowFormat& r) { r.shading = {{0, doc::Rgb{0xFF, 0xFF, 0}}}; }},
      {"clear pattern without colours", sprm(0xD609, {2, 0x00, 0x00}), [](RowFormat&) {}},
      {"range shading clear", sprm(0xD62D, {12, 0, 1, 0, 0, 0xFF, 0, 1, 2, 3, 0, 0, 0}),
       [&](RowFormat& r) { r.shading = {{0, doc::Rgb{1, 2, 3}}}; }},
      {"range shading automatic", sprm(0xD62D, {12, 1, 3, 0, 0, 0xFF, 0xFF, 9, 9, 9, 0, 1, 0}), [](RowFormat&) {}},
      {"cell widths", sprm(0xD635, {5, 0, 2, 3, 0x40, 0x0B}),
       [](RowFormat& r) { r.cell_widths = {{0, 144.0f}, {1, 144.0f}}; }},
      {"cell widths in other units", sprm(0xD635, {5, 0, 2, 2, 0x40, 0x0B}), [](RowFormat&) {}},
  };
  for (const Case& c : cases) {
    RowFormat want;
    c.expect(want);
    const RowFormat got = row_props(c.list);
    if (want.indent && got.indent) {
      EXPECT_NEAR(*got.indent, *want.indent, 1e-3) << c.what;
      want.indent = got.indent;
    }
    EXPECT_EQ(got, want) << c.what;
  }
}

StoryParagraph para(std::string text, RowFormat row = {}) {
  StoryParagraph p;
  p.para.text = std::move(text);
  p.row = std::move(row);
  return p;
}

RowFormat cell_mark(std::uint32_t depth = 1) {
  RowFormat r;
  r.in_table = true;
  r.cell_end = true;
  r.depth = depth;
  return r;
}

RowFormat row_mark(RowFormat r = {}) {
  r.in_table = r.cell_end = r.row_end = true;
  return r;
}

std::vector<std::string> cell_texts(const doc::Row& row) {
  std::vector<std::string> out;
  for (const doc::Cell& c : row.cells) {
    std::string t;
    for (const auto& b : c.blocks) t += (t.empty() ? "" : "|") + b->para()->text;
    out.push_back(t);
  }
  return out;
}

TEST(DocbinAssemble, RowsCellsAndMerges) {
  RowFormat merged;
  merged.merges = {{0, 3}};
  merged.widths = {10, 20, 30, 40};
  merged.shading = {{3, {1, 2, 3}}};
  std::vector<StoryParagraph> story;
  story.push_back(para("before"));
  for (const char* t : {"a", "b", "", "d"}) story.push_back(para(t, cell_mark()));
  story.push_back(para("", row_mark(merged)));
  story.push_back(para("x", cell_mark()));
  RowFormat two;
  two.merges = {{0, 2}, {2, 4}};
  story.push_back(para("y", cell_mark()));
  story.push_back(para("z", cell_mark()));
  story.push_back(para("w", cell_mark()));
  story.push_back(para("", row_mark(two)));
  story.push_back(para("after"));
  const doc::Blocks blocks = assemble_blocks(std::move(story));
  ASSERT_EQ(blocks.size(), 3u);
  const doc::Table* t = blocks[1]->table();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->grid, (std::vector<float>{10, 20, 30, 40}));
  EXPECT_TRUE(t->props.look.headerRow && t->props.look.bandedRows && t->props.look.firstColumn);
  ASSERT_EQ(t->rows.size(), 2u);
  EXPECT_EQ(cell_texts(t->rows[0]), (std::vector<std::string>{"a|b|", "d"}));
  EXPECT_EQ(t->rows[0].cells[0].props.span, 3u);
  // Cell properties are given before merging, so they stay with their cells.
  EXPECT_EQ(t->rows[0].cells[1].props.shading, (doc::Rgb{1, 2, 3}));
  EXPECT_EQ(cell_texts(t->rows[1]), (std::vector<std::string>{"x|y", "z", "w"}));
}

TEST(DocbinAssemble, EmptyCellsNestingAndUnfinishedRows) {
  {
    std::vector<StoryParagraph> story;
    story.push_back(para("", cell_mark()));
    story.push_back(para("", row_mark()));
    const doc::Blocks blocks = assemble_blocks(std::move(story));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(cell_texts(blocks[0]->table()->rows[0]), (std::vector<std::string>{""}));
  }
  {
    // A table holding a nested one is dissolved into its cells' paragraphs.
    std::vector<StoryParagraph> story;
    story.push_back(para("outer", cell_mark(1)));
    story.push_back(para("inner", cell_mark(2)));
    story.push_back(para("", row_mark()));
    story.push_back(para("tail"));
    const doc::Blocks blocks = assemble_blocks(std::move(story));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]->para()->text, "outer");
    EXPECT_EQ(blocks[1]->para()->text, "inner");
  }
  {
    // The story ends inside a table: the pending cells become a last row with grid widths.
    RowFormat first_row;
    first_row.widths = {50, 60};
    std::vector<StoryParagraph> story;
    story.push_back(para("a", cell_mark()));
    story.push_back(para("b", cell_mark()));
    story.push_back(para("", row_mark(first_row)));
    story.push_back(para("c", cell_mark()));
    const doc::Blocks blocks = assemble_blocks(std::move(story));
    ASSERT_EQ(blocks.size(), 1u);
    const doc::Table* t = blocks[0]->table();
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(cell_texts(t->rows[1]), (std::vector<std::string>{"c", ""}));
    EXPECT_EQ(t->rows[1].cells[0].props.width, 50.0f);
    EXPECT_EQ(t->rows[1].cells[1].props.width, 60.0f);
  }
  {
    // Two tables separated by a paragraph keep their own alignment.
    RowFormat centred = cell_mark();
    centred.align = doc::Align::Center;
    std::vector<StoryParagraph> story;
    story.push_back(para("a", centred));
    story.push_back(para("", row_mark()));
    story.push_back(para("between"));
    story.push_back(para("b", cell_mark()));
    const doc::Blocks blocks = assemble_blocks(std::move(story));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0]->table()->props.align, doc::Align::Center);
    EXPECT_EQ(blocks[2]->table()->props.align, doc::Align::Left);
  }
}

// Rows and cells past the model's limits keep their text, and the read notes each change.
TEST(DocbinAssemble, TablesPastTheModelsLimitsKeepTheirContent) {
  const base::ReadBudget budget;
  std::vector<StoryParagraph> story;
  const std::size_t count = doc::Table::kMaxRows + 1;
  for (std::size_t r = 0; r < count; ++r) {
    story.push_back(para("r" + std::to_string(r), cell_mark()));
    story.push_back(para("", row_mark()));
  }
  story.push_back(para("between"));
  for (int k = 0; k < 70; ++k) story.push_back(para("c" + std::to_string(k), cell_mark()));
  story.push_back(para("", row_mark()));
  story.push_back(para("after"));
  const doc::Blocks blocks = assemble_blocks(std::move(story));
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0]->table()->rows.size(), doc::Table::kMaxRows);
  ASSERT_EQ(blocks[1]->table()->rows.size(), 1u);
  EXPECT_EQ(cell_texts(blocks[1]->table()->rows[0]), std::vector<std::string>{"r" + std::to_string(count - 1)});
  const doc::Row& wide = blocks[3]->table()->rows[0];
  ASSERT_EQ(wide.cells.size(), doc::Table::kMaxColumns);
  EXPECT_EQ(cell_texts(wide).back(), "c62|c63|c64|c65|c66|c67|c68|c69");
  EXPECT_EQ(budget.changes(),
            (std::vector<std::string>{std::string(doc::kRowsContinuedNote), std::string(doc::kCellsJoinedNote)}));

  // A nested table read as its paragraphs is noted too.
  const base::ReadBudget nested_budget;
  std::vector<StoryParagraph> nested;
  nested.push_back(para("outer", cell_mark(1)));
  nested.push_back(para("inner", cell_mark(2)));
  nested.push_back(para("", row_mark()));
  (void)assemble_blocks(std::move(nested));
  EXPECT_EQ(nested_budget.changes().back(), doc::flattened_tables_note(1));
}

}  // namespace
}  // namespace docbin
