// The documents the interchange peer tests convert: made by three other producers (pandoc
// from Markdown, python3-docx, LibreOffice from HTML) in a scratch folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docx/peer_test_util.h"

namespace peer_sources {

namespace fs = std::filesystem;
using docx::peer::run;

// Documents made by three other producers, beside the committed fixtures.
inline std::vector<fs::path> make_sources(const fs::path& dir) {
  std::vector<fs::path> out;
  const fs::path md = dir / "pandoc_source.md";
  std::ofstream(md) << "# Pandoc heading\n\nSome *styled* text and a [link](http://example.com).\n\n"
                       "- first bullet\n- second bullet\n    - nested bullet\n\n1. one\n2. two\n\n"
                       "## Table section\n\n| Name | Value |\n|------|-------|\n| alpha | 1 |\n| beta | 2 |\n\n"
                       "> A quoted line\n\nClosing words with 50% off & more_things.\n";
  if (run("pandoc -o " + (dir / "pandoc.docx").string() + " " + md.string()).first == 0) out.push_back(dir / "pandoc.docx");

  const std::string script =
      "import docx, sys\n"
      "d = docx.Document()\n"
      "d.add_heading('Python heading', level=1)\n"
      "d.add_paragraph('Body text with ').add_run('bold words').bold = True\n"
      "d.add_paragraph('bullet one', style='List Bullet')\n"
      "d.add_paragraph('[1] bracketed bullet', style='List Bullet')\n"
      "d.add_paragraph('number one', style='List Number')\n"
      "d.add_heading('Second heading', level=2)\n"
      "t = d.add_table(rows=2, cols=3)\n"
      "for r in range(2):\n"
      "    for c in range(3):\n"
      "        t.cell(r, c).text = 'cell%d%d' % (r, c)\n"
      "t.cell(0, 0).paragraphs[0].add_run().add_break()\n"
      "t.cell(0, 0).paragraphs[0].add_run('second')\n"
      "p = d.add_paragraph('Line one')\n"
      "p.add_run().add_break()\n"
      "p.add_run('[2] after a break')\n"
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

}  // namespace peer_sources
