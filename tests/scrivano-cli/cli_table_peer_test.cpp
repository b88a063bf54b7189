// A table built from text, given a repeated header, sorted, styled with a new table style,
// extended, merged and split by a command script: python-docx reads the saved package with
// its rows, cell texts and custom table style, and LibreOffice opens it with the same rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;

// python-docx returns a merged cell once for each grid column it spans, so neighbouring repeats
// are dropped and a merged row prints its text once. Looking up "Blue Grid" raises an error when
// the style is absent, which makes the script exit with a failure.
constexpr const char* kReadBack = R"(import sys
import docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
t = d.tables[0]
print("style", t.style.name if t.style is not None else None)
for row in t.rows:
    seen = []
    for c in row.cells:
        if not seen or seen[-1] is not c:
            seen.append(c)
    print("row", "|".join(c.text for c in seen))
s = d.styles["Blue Grid"]
print("kind", int(s.type))
regions = [p.get(qn("w:type")) for p in s.element.findall(qn("w:tblStylePr"))]
print("regions", ",".join(regions))
)";

TEST(TablePeers, BuiltMergedSplitStyledAndSortedTableSavesForBothPeers) {
  peer::TempDir dir("table-peer");
  ASSERT_FALSE(dir.path.empty());
  // The path reads table block, row, cell, paragraph, all counted from 0: cell(4, 0) gives
  // [0,4,0,0], the start of the first cell in the fifth row.
  const auto cell = [](int row, int cell) {
    return R"({"pos":{"story":"body","path":[0,)" + std::to_string(row) + "," + std::to_string(cell) +
           R"(,0],"off":0}})";
  };
  // Five tabbed paragraphs become five rows of two cells. Sorting comes before the new row, so row
  // 4 is then "figs" and the total lands below it as row 5. That row is merged into one cell and
  // split into two again, which makes cell(5, 1) valid for the formula. The "x" delimiter is
  // needed because the formula's closing parenthesis is followed by a quote.
  const std::vector<std::string> script = {
      R"(text.insert={"text":"Fruit\tCount"})",
      "text.newParagraph",
      R"(text.insert={"text":"pears\t10"})",
      "text.newParagraph",
      R"(text.insert={"text":"apples\t9"})",
      "text.newParagraph",
      R"(text.insert={"text":"figs\t1,000"})",
      "text.newParagraph",
      R"(text.insert={"text":"plums\t4"})",
      "select.all",
      R"(table.fromText={"separator":"tab"})",
      "caret.set=" + cell(0, 0),
      R"(table.repeatHeader={})",
      R"(table.sort={"column":1})",
      R"(table.newStyle={"name":"  Blue Grid  ","headerRow":{"bold":true,"fill":"#1F4E79","borders":true}})",
      "caret.set=" + cell(4, 0),
      "table.insertRowBelow",
      R"(select.range={"anchor":{"story":"body","path":[0,5,0,0],"off":0},"focus":{"story":"body","path":[0,5,1,0],"off":0}})",
      "table.merge",
      R"(table.split={"columns":2})",
      "caret.set=" + cell(5, 0),
      R"(text.insert={"text":"Total"})",
      "caret.set=" + cell(5, 1),
      R"x(table.formula={"formula":"=SUM(ABOVE)"})x",
  };
  const std::string out = (dir.path / "fruit.docx").string();
  const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run" + cli_script::script_of(script) + " --save " + out);
  ASSERT_EQ(ran.first, 0) << ran.second;

  const auto read = peer::run_python(dir.path / "read.py", kReadBack, out);
  ASSERT_EQ(read.first, 0) << "python-docx is missing or failed: install python3-docx\n" << read.second;
  // The sort compares numbers, since as text "1,000" and "10" would precede "4", and the header
  // stays on top. The total is 4 + 9 + 10 + 1000 = 1023, so "1,000" counts as a thousand. The
  // style name has lost its outer spaces, and kind 3 is python-docx's value for a table style.
  EXPECT_EQ(read.second,
            "style Blue Grid\n"
            "row Fruit|Count\n"
            "row plums|4\n"
            "row apples|9\n"
            "row pears|10\n"
            "row figs|1,000\n"
            "row Total|1023\n"
            "kind 3\n"
            "regions firstRow\n");

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 120 soffice -env:UserInstallation=file://" +
                                   (dir.path / "profile").string() + " --headless --norestore --convert-to pdf --outdir " +
                                   (dir.path / "lo").string() + " " + out);
  ASSERT_EQ(converted.first, 0) << converted.second;
  // The -layout option keeps the cells of a row on one output line, and the final "-" sends the
  // text to standard output.
  const auto text = peer::run("pdftotext -layout " + (dir.path / "lo" / "fruit.pdf").string() + " -");
  ASSERT_EQ(text.first, 0) << text.second;
  std::vector<std::string> rows;
  for (const std::string& line : cli_script::lines_of(text.second)) {
    std::string squeezed;
    for (char c : line) {
      if (c == '\f') continue;  // the page end
      // A space is kept only after a non-space character, so leading spaces vanish and the wide
      // gap between columns shrinks to one: "  plums     4" becomes "plums 4".
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    // Blank lines are dropped, so vertical spacing in the PDF does not affect the comparison.
    if (!squeezed.empty()) rows.push_back(squeezed);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Fruit Count", "plums 4", "apples 9", "pears 10", "figs 1,000", "Total 1023"}))
      << text.second;
}

}  // namespace
