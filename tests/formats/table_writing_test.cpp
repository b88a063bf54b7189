// Tables as every interchange writer saves them: the file opens again with the text of every
// cell, and a row short of the table's grid or a cell spanning the rest of it is not written
// as a cell for every column.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/walk.h"
#include "formats/dispatch.h"

namespace {

using formats::Format;

doc::Cell text_cell(std::string_view text, std::uint32_t span = 1) {
  doc::Cell cell = doc::Cell::create();
  cell.props.span = span;
  cell.blocks = {doc::share_block(doc::Paragraph::from_text(text, {}))};
  return cell;
}

doc::Row row_of(std::vector<doc::Cell> cells) {
  doc::Row row;
  row.cells = std::move(cells);
  return row;
}

doc::Document with_tables(std::vector<doc::Table> tables) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  for (doc::Table& t : tables) {
    d.body.push_back(doc::share_block(std::move(t)));
    d.body.push_back(doc::share_block(doc::Paragraph::from_text("after", {})));
  }
  return d;
}

// A first row of 63 cells, then `rows` rows of one cell each, or of one cell spanning the
// whole grid.
doc::Table ragged(std::size_t rows, bool spanning) {
  doc::Table t = doc::Table::create(1, doc::Table::kMaxColumns, 468);
  t.rows.clear();
  std::vector<doc::Cell> wide;
  for (std::size_t c = 0; c < doc::Table::kMaxColumns; ++c) wide.push_back(text_cell("w" + std::to_string(c)));
  t.rows.push_back(row_of(std::move(wide)));
  for (std::size_t r = 1; r <= rows; ++r) {
    t.rows.push_back(row_of({text_cell("r" + std::to_string(r), spanning ? doc::Table::kMaxColumns : 1)}));
  }
  return t;
}

struct Reopened {
  std::vector<std::string> texts;  // every paragraph's text, in order
  std::size_t cells = 0;           // of every table
};

Reopened save_and_open(Format format, const doc::Document& d) {
  const base::Result<std::vector<std::uint8_t>> bytes = formats::write_format(format, d);
  EXPECT_TRUE(bytes) << bytes.error().text;
  if (!bytes) return {};
  const base::ReadBudget budget;
  const base::Result<doc::Document> back = formats::read_format(format, *bytes);
  EXPECT_TRUE(back) << back.error().text;
  if (!back) return {};
  Reopened out;
  for (const doc::BlockPtr& b : back->body) {
    if (const doc::Table* t = b->table()) {
      for (const doc::Row& row : t->rows) out.cells += row.cells.size();
    }
    doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) {
      if (!p.text.empty()) out.texts.push_back(p.text);
    });
  }
  return out;
}

struct Writer {
  const char* name;
  Format format;
};
constexpr Writer kWriters[] = {{"odt", Format::odt}, {"markdown", Format::markdown}, {"html", Format::html},
                               {"latex", Format::latex}};

std::vector<std::string> ragged_texts(std::size_t rows) {
  std::vector<std::string> out;
  for (std::size_t c = 0; c < doc::Table::kMaxColumns; ++c) out.push_back("w" + std::to_string(c));
  for (std::size_t r = 1; r <= rows; ++r) out.push_back("r" + std::to_string(r));
  out.push_back("after");
  return out;
}

// A one-cell row under a row of 63: at most the cell and one more filling the rest of the
// row, in the saved file and in the document read from it.
TEST(TableWriting, ShortAndSpanningRowsAreNotMultiplied) {
  constexpr std::size_t kRows = 40;
  for (const bool spanning : {false, true}) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(w.name) + (spanning ? ", spanning" : ", short"));
      const Reopened back = save_and_open(w.format, with_tables({ragged(kRows, spanning)}));
      EXPECT_EQ(back.texts, ragged_texts(kRows));
      EXPECT_LE(back.cells, doc::Table::kMaxColumns + 2 * kRows);
    }
  }
}

// The shape of the reproducer: 8,000 one-cell rows under a row of 63 cells, written as
// .odt and .md, open within the read budget with every row.
TEST(TableWriting, EightThousandShortRowsOpenAgain) {
  for (const Format format : {Format::odt, Format::markdown}) {
    const Reopened back = save_and_open(format, with_tables({ragged(8000, false)}));
    EXPECT_EQ(back.texts, ragged_texts(8000));
  }
}

// A cell merged into the cell above that still holds text: the text joins the merged cell
// in every writer, after the merged cell's own, and nothing is lost.
TEST(TableWriting, TextOfMergedAwayCellsJoinsTheMergedCell) {
  doc::Table t = doc::Table::create(1, 2, 200);
  t.rows.clear();
  for (int r = 0; r < 4; ++r) {
    t.rows.push_back(row_of({text_cell(r == 2 ? "" : "m" + std::to_string(r)), text_cell("b" + std::to_string(r))}));
  }
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  for (int r = 1; r < 4; ++r) t.rows[r].cells[0].props.vmerge = doc::VMerge::Continue;
  const doc::Document d = with_tables({t});
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    // A cell's paragraphs may come back as lines of one paragraph (Markdown): its words.
    std::vector<std::string> words;
    for (const std::string& text : save_and_open(w.format, d).texts) {
      std::string word;
      for (const char c : text + ' ') {
        if (std::isalnum(static_cast<unsigned char>(c))) {
          word += c;
        } else if (!word.empty()) {
          words.push_back(std::exchange(word, {}));
        }
      }
    }
    EXPECT_EQ(words, (std::vector<std::string>{"m0", "m1", "m3", "b0", "b1", "b2", "b3", "after"}));
  }
}

}  // namespace
