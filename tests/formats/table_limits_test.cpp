// Tables longer, wider or deeper than the model keeps, in every interchange format: the
// document holds every paragraph the file's table held, its tables keep the model's limits,
// and the read notes what it changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/read_budget.h"
#include "doc/block.h"
#include "doc/table_fit.h"
#include "doc/walk.h"
#include "formats/dispatch.h"
#include "odt_package.h"

namespace {

using formats::Format;

// A file of one table of the given rows of cell texts, then a paragraph "after".
using TableFile = std::function<std::string(const std::vector<std::vector<std::string>>&)>;
// A file of `levels` tables nested in each other's only cell around the text "deep".
using NestedFile = std::function<std::string(std::size_t levels)>;

// The texts go in without escaping, so callers must keep to plain words such as "r0" or "c5".
std::string html_table(const std::vector<std::vector<std::string>>& rows) {
  std::string out = "<table>";
  for (const auto& row : rows) {
    out += "<tr>";
    for (const std::string& c : row) out += "<td>" + c + "</td>";
    out += "</tr>";
  }
  return out + "</table><p>after</p>";
}

// Works from the inside out: each turn wraps what is there in one more table, and zero levels
// leave the bare text.
std::string html_nested(std::size_t levels) {
  std::string out = "deep";
  for (std::size_t k = 0; k < levels; ++k) out = "<table><tr><td>" + out + "</td></tr></table>";
  return out + "<p>after</p>";
}

// A Markdown table cannot do without a header row, so one of "h" cells is added on top of the
// given rows, and the tests count it. The header takes its width from rows[0], so there must be a
// first row and it should be the widest.
std::string markdown_table(const std::vector<std::vector<std::string>>& rows) {
  std::string head = "|";
  std::string rule = "|";
  for (std::size_t k = 0; k < rows[0].size(); ++k) {
    head += " h |";
    rule += "---|";
  }
  std::string out = head + "\n" + rule + "\n";
  for (const auto& row : rows) {
    out += "|";
    for (const std::string& c : row) out += " " + c + " |";
    out += "\n";
  }
  // The blank line ends the table; without it "after" would be read as another row.
  return out + "\nafter\n";
}

std::string odt_body(const std::vector<std::vector<std::string>>& rows) {
  std::string out = "<table:table>";
  for (const auto& row : rows) {
    out += "<table:table-row>";
    for (const std::string& c : row) out += "<table:table-cell><text:p>" + c + "</text:p></table:table-cell>";
    out += "</table:table-row>";
  }
  return out + "</table:table><text:p>after</text:p>";
}

std::string odt_nested_body(std::size_t levels) {
  std::string out = "<text:p>deep</text:p>";
  for (std::size_t k = 0; k < levels; ++k) {
    out = "<table:table><table:table-row><table:table-cell>" + out +
          "</table:table-cell></table:table-row></table:table>";
  }
  return out + "<text:p>after</text:p>";
}

// Zipped packages hold zero bytes, so the string is built from the two ends of the data and not
// from a C string.
std::string odt_table(const std::vector<std::vector<std::string>>& rows) {
  const odt_fixtures::Bytes bytes = odt_fixtures::text_package(odt_body(rows));
  return {bytes.begin(), bytes.end()};
}

std::string odt_nested(std::size_t levels) {
  const odt_fixtures::Bytes bytes = odt_fixtures::text_package(odt_nested_body(levels));
  return {bytes.begin(), bytes.end()};
}

// The column specification has one "l" for each cell of the first row, so that row must exist and
// be the widest. Cells are joined with "&", and each row ends in a double backslash.
std::string latex_table(const std::vector<std::vector<std::string>>& rows) {
  std::string out = "\\begin{tabular}{" + std::string(rows[0].size(), 'l') + "}\n";
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) out += (k ? " & " : "") + row[k];
    out += " \\\\\n";
  }
  return out + "\\end{tabular}\n\nafter\n";
}

std::string latex_nested(std::size_t levels) {
  std::string out = "deep";
  for (std::size_t k = 0; k < levels; ++k) out = "\\begin{tabular}{l}" + out + "\\end{tabular}";
  return out + "\n\nafter\n";
}

// One row of the table-driven tests: how to make a file of a format and which reader to give it
// to. The name only labels failures.
struct FormatCase {
  const char* name;
  Format format;
  TableFile table;
  NestedFile nested;  // none where the format has no nested tables
};

// The nullptr makes an empty std::function, which tests as false; the nesting test relies on that
// to pass over Markdown.
const FormatCase kCases[] = {
    {"html", Format::html, html_table, html_nested},     {"markdown", Format::markdown, markdown_table, nullptr},
    {"odt", Format::odt, odt_table, odt_nested},
    {"latex", Format::latex, latex_table, latex_nested},
};

struct Read {
  doc::Document document;
  std::vector<std::string> changes;
};

Read read(Format format, const std::string& text) {
  // The budget is not passed to the reader, so it has to exist before the read and live until its
  // changes are copied out below.
  const base::ReadBudget budget;
  auto document =
      formats::read_format(format, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  EXPECT_TRUE(document) << (document ? "" : document.error().text);
  // After a failed read the caller gets an empty document, so one format's failure is reported
  // without a bad dereference and the checks that follow fail in the ordinary way.
  return Read{document ? std::move(*document) : doc::Document(), budget.changes()};
}

// Finds the tables directly in the body, not those inside cells. The pointers lead into the
// document, which must outlive them.
std::vector<const doc::Table*> body_tables(const doc::Document& d) {
  std::vector<const doc::Table*> out;
  for (const doc::BlockPtr& b : d.body) {
    if (b->table()) out.push_back(b->table());
  }
  return out;
}

// The texts of the body, one per paragraph, tables included.
std::vector<std::string> paragraphs(const doc::Document& d) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : d.body)
    visit_paragraphs(*b, 0, [&](const doc::Paragraph& p) { out.push_back(p.text); });
  return out;
}

TEST(TableLimits, RowsPastTheLimitContinueInAFollowingTable) {
  // Two rows too many: the first table is filled to its limit and the second takes the other 2, or
  // 3 in Markdown with its header row.
  const std::size_t count = doc::Table::kMaxRows + 2;
  std::vector<std::vector<std::string>> rows;
  for (std::size_t r = 0; r < count; ++r) rows.push_back({"r" + std::to_string(r)});
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.format, c.table(rows));
    const std::vector<const doc::Table*> tables = body_tables(got.document);
    ASSERT_EQ(tables.size(), 2u);
    // A Markdown table's header row is a row of the table too.
    const std::size_t header = c.format == Format::markdown ? 1 : 0;
    EXPECT_EQ(tables[0]->rows.size(), doc::Table::kMaxRows);
    EXPECT_EQ(tables[1]->rows.size(), count + header - doc::Table::kMaxRows);
    std::vector<std::string> texts = paragraphs(got.document);
    // Drops the header's one paragraph, so that texts[r] is the text of row r in every format.
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(header));
    ASSERT_GE(texts.size(), count + 1);
    // Sampling every 997th row keeps the check short while still catching lost or reordered rows;
    // the last row is checked by itself because it lies past the split.
    for (std::size_t r = 0; r < count; r += 997) EXPECT_EQ(texts[r], rows[r][0]);
    EXPECT_EQ(texts[count - 1], rows.back()[0]);
    EXPECT_EQ(texts[count], "after");
    EXPECT_EQ(got.changes, std::vector<std::string>{std::string(doc::kRowsContinuedNote)});
  }
}

// Each cell is a block of the read's budget, as each paragraph is: a table of 250,001 one-cell
// rows (500,002 blocks) is refused in every format alike.
TEST(TableLimits, CellsCountAgainstTheReadBudget) {
  // A row costs two blocks, its cell and the paragraph in it, so one row more than half the limit
  // goes over it.
  std::vector<std::vector<std::string>> rows(base::kMaxReadBlocks / 2 + 1, std::vector<std::string>{"x"});
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.table(rows);
    // read() expects success, so this test calls the reader itself, under a budget of its own.
    const base::ReadBudget budget;
    const auto document =
        formats::read_format(c.format, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_FALSE(document);
    EXPECT_EQ(document.error().text, "limit exceeded: too many paragraphs");
  }
}

TEST(TableLimits, CellsPastTheLastColumnJoinTheRowsLastCell) {
  // Cells c0 to c61 keep columns of their own, and the last column takes c62 with the seven that
  // no longer fit, eight paragraphs in all. The one-cell second row shows that a short row does
  // not change the column count.
  std::vector<std::string> row;
  for (std::size_t k = 0; k < 70; ++k) row.push_back("c" + std::to_string(k));
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Read got = read(c.format, c.table({row, {"short"}}));
    const std::vector<const doc::Table*> tables = body_tables(got.document);
    ASSERT_EQ(tables.size(), 1u);
    const doc::Table& t = *tables[0];
    EXPECT_EQ(t.column_count(), doc::Table::kMaxColumns);
    // In Markdown, row 0 is the added header, so the wide row is the one after it.
    const doc::Row& wide = t.rows[c.format == Format::markdown ? 1 : 0];
    ASSERT_EQ(wide.cells.size(), doc::Table::kMaxColumns);
    std::vector<std::string> last;
    for (const doc::BlockPtr& b : wide.cells.back().blocks) last.push_back(b->para()->text);
    EXPECT_EQ(last, (std::vector<std::string>{"c62", "c63", "c64", "c65", "c66", "c67", "c68", "c69"}));
    EXPECT_EQ(got.changes, std::vector<std::string>{std::string(doc::kCellsJoinedNote)});
  }
}

TEST(TableLimits, TablesNestedTooDeepGiveTheirCellsParagraphs) {
  for (const FormatCase& c : kCases) {
    if (!c.nested) continue;
    SCOPED_TRACE(c.name);
    // Three levels past the limit still give a single note. Its beginning is left open, and only
    // the ending is compared.
    const Read got = read(c.format, c.nested(doc::Table::kMaxNesting + 3));
    const std::vector<std::string> texts = paragraphs(got.document);
    // Looked up by text and not by position, because cells around the nested tables may hold
    // paragraphs of their own.
    EXPECT_NE(std::ranges::find(texts, "deep"), texts.end());
    EXPECT_NE(std::ranges::find(texts, "after"), texts.end());
    ASSERT_EQ(got.changes.size(), 1u);
    EXPECT_TRUE(got.changes[0].ends_with("were read as the paragraphs of their cells")) << got.changes[0];
    // Within the depth nothing is said.
    EXPECT_TRUE(read(c.format, c.nested(2)).changes.empty());
  }
}

}  // namespace
