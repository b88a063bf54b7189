// What the tests that hand our output to other programs share: sample .docx files made by
// three other producers (pandoc, python3-docx, LibreOffice) and the word lists they compare.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "docx/peer_test_util.h"

namespace peer {

namespace fs = std::filesystem;
using docx::peer::run;

// Every committed .docx fixture of the readers' and writers' tests, folder by folder.
inline std::vector<fs::path> docx_fixtures() {
  std::vector<fs::path> out;
  for (const char* folder :
       {"tests/docx/data", "tests/docbin/data", "tests/formats/data/odt", "tests/formats/data/interchange"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(HALCYON_SOURCE_DIR) / folder)) {
      if (entry.path().extension() == ".docx") out.push_back(entry.path());
    }
  }
  return out;
}

// Documents made by three other producers, beside the committed fixtures.
inline std::vector<fs::path> make_sources(const fs::path& dir) {
  std::vector<fs::path> out;
  const fs::path md = dir / "pandoc_source.md";
  std::ofstream(md) << "# Pandoc heading\n\nSome *styled* text and a [link](http://example.com).\n\n"
                       "- first bullet\n- second bullet\n    - nested bullet\n\n1. one\n2. two\n\n"
                       "## Table section\n\n| Name | Value |\n|------|-------|\n| alpha | 1 |\n| beta | 2 |\n\n"
                       "> A quoted line\n\nClosing words.\n";
  if (run("pandoc -o " + (dir / "pandoc.docx").string() + " " + md.string()).first == 0) out.push_back(dir / "pandoc.docx");

  const std::string script =
      "import docx, sys\n"
      "d = docx.Document()\n"
      "d.add_heading('Python heading', level=1)\n"
      "d.add_paragraph('Body text with ').add_run('bold words').bold = True\n"
      "d.add_paragraph('bullet one', style='List Bullet')\n"
      "d.add_paragraph('bullet two', style='List Bullet')\n"
      "d.add_paragraph('number one', style='List Number')\n"
      "d.add_heading('Second heading', level=2)\n"
      "t = d.add_table(rows=2, cols=3)\n"
      "for r in range(2):\n"
      "    for c in range(3):\n"
      "        t.cell(r, c).text = 'cell%d%d' % (r, c)\n"
      "d.add_paragraph('The end.')\n"
      "d.save(sys.argv[1])\n";
  if (docx::peer::run_python(dir / "make.py", script, (dir / "python.docx").string()).first == 0) {
    out.push_back(dir / "python.docx");
  }

  const fs::path html = dir / "office_source.html";
  std::ofstream(html) << "<html><body><h1>Office heading</h1><p>Office body text.</p>"
                         "<ul><li>office bullet</li><li>another bullet</li></ul>"
                         "<h2>Office table</h2><table><tr><td>x1</td><td>y1</td></tr><tr><td>x2</td><td>y2</td></tr></table>"
                         "<p>Last paragraph.</p></body></html>";
  const std::string command = "cd " + dir.string() + " && HOME=" + dir.string() +
                              " timeout 300 soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                              " --headless --norestore --infilter='HTML (StarWriter)' --convert-to docx:'MS Word 2007 XML' " +
                              html.string() + " >/dev/null 2>&1";
  if (run(command).first == 0 && fs::exists(dir / "office_source.docx")) out.push_back(dir / "office_source.docx");
  return out;
}

// Splits at ASCII white space and no-break spaces. Byte-order marks, page and column breaks
// (which the text formats drop) are left out; with `breaks_split` a column break ends a word
// (for formats that keep it, read by a program that shows it).
inline void add_words(std::string_view text, std::vector<std::string>& out, bool breaks_split = false) {
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\x0E' && breaks_split) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      continue;
    }
    if (i < text.size() && (text[i] == '\f' || text[i] == '\x0E')) continue;
    if (text.substr(i, 3) == "\xEF\xBB\xBF") {
      i += 2;
      continue;
    }
    const bool nbsp = i + 1 < text.size() && text.substr(i, 2) == "\xC2\xA0";
    if (i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || nbsp) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      if (nbsp) ++i;
    } else {
      word.push_back(text[i]);
    }
  }
}

inline std::string join(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// Words of `want` found in order in `have`, others allowed between them.
inline bool in_order(const std::vector<std::string>& want, const std::vector<std::string>& have) {
  std::size_t at = 0;
  for (const std::string& w : have) {
    if (at < want.size() && w == want[at]) ++at;
  }
  return at == want.size();
}

}  // namespace peer
