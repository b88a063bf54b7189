// An Office Math fraction over a radical, converted to PDF by the program and by LibreOffice:
// in both PDFs the numerator stands above and the denominator below the line of text, and
// ours writes the letters as mathematical italic characters.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"

namespace {

namespace peer = docx::peer;

// Builds a one-paragraph .docx with python-docx, lets two converters turn it into PDF, and
// compares the heights of the words that pdftotext finds in them. words_of reads the boxes out of
// the -bbox output, middle_of picks the height of the first matching word, and the test compares
// those heights. No reference coordinates are stored: numerator and denominator are measured
// against the main line of their own PDF, so the two programs may differ in font and placement.
constexpr const char* kMakeDocx = R"(import sys
import docx
from docx.oxml import parse_xml
d = docx.Document()
p = d.add_paragraph("Before ")
M = 'xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"'
p._p.append(parse_xml('<m:oMath ' + M + '><m:r><m:t>y=</m:t></m:r><m:f><m:num><m:r><m:t>a+b</m:t></m:r></m:num>'
    '<m:den><m:rad><m:radPr><m:degHide m:val="1"/></m:radPr><m:deg/><m:e><m:r><m:t>c</m:t></m:r></m:e></m:rad>'
    '</m:den></m:f></m:oMath>'))
p.add_run(" after.")
d.save(sys.argv[1])
)";

// Heights as pdftotext -bbox gives them: y grows down the page, so a smaller middle lies higher.
struct Word {
  float top = 0, bottom = 0;
  std::string text;
  float middle() const { return (top + bottom) / 2; }
};

std::vector<Word> words_of(const std::string& bbox_html) {
  std::vector<Word> out;
  // The raw string needs its own delimiter because the pattern itself holds )" after each captured
  // attribute. The attributes must come in this order; a word element written otherwise is skipped
  // without an error.
  const std::regex word(R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(bbox_html.begin(), bbox_html.end(), word); it != std::sregex_iterator(); ++it) {
    out.push_back({std::stof((*it)[1]), std::stof((*it)[2]), (*it)[3]});
  }
  return out;
}

// The middle of the first word holding any of the needles; NaN when none does.
float middle_of(const std::vector<Word>& words, std::initializer_list<const char*> needles) {
  // Page order decides, not needle order: the first word that holds one of the needles wins.
  for (const auto& w : words) {
    for (const char* n : needles) {
      if (w.text.find(n) != std::string::npos) return w.middle();
    }
  }
  // A comparison with NaN is false, so a letter that is not found fails both EXPECT_LT and
  // EXPECT_GT.
  return NAN;
}

TEST(EquationPdfPeers, FractionIsStackedAsLibreOfficeStacksIt) {
  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  ASSERT_EQ(peer::run("command -v pdftotext").first, 0) << "pdftotext is missing: install poppler-utils";
  peer::TempDir dir("equation-peer");
  ASSERT_FALSE(dir.path.empty());
  const auto docx = dir.path / "frac.docx";
  const auto made = peer::run_python(dir.path / "make.py", kMakeDocx, docx.string());
  ASSERT_EQ(made.first, 0) << "python-docx is missing: install python3-docx\n" << made.second;

  const auto ours = peer::run(std::string(SCRIVANO_CLI_PATH) + " convert " + docx.string() + " " +
                              (dir.path / "ours.pdf").string());
  ASSERT_EQ(ours.first, 0) << ours.second;
  // HOME and the profile lie in the temporary directory, so the user's own LibreOffice settings or
  // an open instance don't affect the run; a hung conversion ends with a non-zero status after 300
  // seconds.
  const auto theirs = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                " timeout 300 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                                " --headless --norestore --convert-to pdf --outdir " + (dir.path / "lo").string() +
                                " " + docx.string());
  ASSERT_EQ(theirs.first, 0) << theirs.second;

  struct Pdf {
    const char* name;
    std::filesystem::path path;
  } pdfs[] = {{"ours", dir.path / "ours.pdf"}, {"LibreOffice", dir.path / "lo" / "frac.pdf"}};
  for (const auto& pdf : pdfs) {
    const auto text = peer::run("pdftotext -bbox " + pdf.path.string() + " -");
    ASSERT_EQ(text.first, 0) << text.second;
    const auto words = words_of(text.second);
    const float line = middle_of(words, {"\U0001D466", "y"});       // y, on the main line
    // The fallback is "a+" because a plain "a" would also match the word "after." on the main
    // line.
    const float numerator = middle_of(words, {"\U0001D44E", "a+"});  // a
    const float denominator = middle_of(words, {"\U0001D450", "c"}); // c
    EXPECT_LT(numerator, line - 2) << pdf.name << "\n" << text.second;
    EXPECT_GT(denominator, line + 2) << pdf.name << "\n" << text.second;
  }
  // Our letters are the mathematical italic characters.
  const auto text = peer::run("pdftotext " + (dir.path / "ours.pdf").string() + " -").second;
  // U+1D44F, the b, is checked just here; the heights above need y, a and c.
  for (const char* letter : {"\U0001D466", "\U0001D44E", "\U0001D44F", "\U0001D450"}) {
    EXPECT_NE(text.find(letter), std::string::npos) << letter << " in " << text;
  }
}

}  // namespace
