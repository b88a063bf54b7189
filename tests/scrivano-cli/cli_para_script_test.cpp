// Paragraph, list and style commands run as a script by the program, saved as a
// word-processing package and read back by python-docx.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "script_util.h"

namespace {

namespace peer = docx::peer;

// Makes a package in Python, runs one script of commands on it and has a second Python program
// print what the saved package holds, one line for each property, which the test compares as a
// whole. A caret or selection command comes before the commands that act on a paragraph. Block
// numbers in the script are paragraph indexes counted from zero, so the order of the texts here,
// the at_block calls and the ps[...] indexes in the reading script have to change together. The
// second test takes a smaller handmade package and also asks LibreOffice.
constexpr const char* kMakeInput = R"(import sys
import docx
d = docx.Document()
for text in ["Centred", "Chapter", "Bullet item", "Indented", "Bordered", "10 b", "9 a", "apple", "Banana",
             "Styled"]:
    d.add_paragraph(text)
d.save(sys.argv[1])
)";

// One line per paragraph: what each command of the script should have left there.
constexpr const char* kReadBack = R"(import sys
import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_LINE_SPACING, WD_TAB_ALIGNMENT, WD_TAB_LEADER
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
d = docx.Document(sys.argv[1])
ps = d.paragraphs
def pt(length):
    return "none" if length is None else "%g" % round(length.pt, 2)
print("align", ps[0].alignment == WD_ALIGN_PARAGRAPH.CENTER)
print("style", ps[1].style.name)
num_pr = ps[2]._p.pPr.numPr
num_id = num_pr.numId.val
level = num_pr.ilvl.val if num_pr.ilvl is not None else 0
numbering = d.part.numbering_part.element
abstract = [n.find(W + "abstractNumId").get(W + "val") for n in numbering.findall(W + "num")
            if n.get(W + "numId") == str(num_id)][0]
lvl = [l for a in numbering.findall(W + "abstractNum") if a.get(W + "abstractNumId") == abstract
       for l in a.findall(W + "lvl") if l.get(W + "ilvl") == str(level)][0]
print("bullet", lvl.find(W + "numFmt").get(W + "val"), ps[2].style.name)
f = ps[3].paragraph_format
print("indents", pt(f.left_indent), pt(f.right_indent), pt(f.first_line_indent))
print("spacing", pt(f.space_before), pt(f.space_after), pt(f.line_spacing), f.line_spacing_rule == WD_LINE_SPACING.EXACTLY)
bottom = ps[4]._p.pPr.find(W + "pBdr").find(W + "bottom")
print("border", bottom.get(W + "val"), bottom.get(W + "sz"))
tab = ps[4].paragraph_format.tab_stops[0]
print("tab", pt(tab.position), tab.alignment == WD_TAB_ALIGNMENT.RIGHT, tab.leader == WD_TAB_LEADER.DOTS)
print("sorted", "/".join(p.text for p in ps[5:9]))
print("custom", ps[9].style.name, ps[9].style.base_style.name, int(ps[9].style.type))
)";

using cli_script::lines_of;
using cli_script::script_of;

// Gives the command that puts the caret in a paragraph, without an offset: at_block(3) is
// caret.set={"pos":{"block":3}}. The two braces at the end close the position and the argument.
std::string at_block(int block) { return R"(caret.set={"pos":{"block":)" + std::to_string(block) + "}}"; }

// Gives each paragraph, or the four to be sorted, its own commands in a single run, so a command
// that reaches beyond its paragraph can show up in another one's line.
TEST(ParagraphScripts, FormattingListsBordersTabsSortingAndStylesReachThePackage) {
  peer::TempDir dir("para-script");
  ASSERT_FALSE(dir.path.empty());
  const std::string input = (dir.path / "in.docx").string();
  const std::string out = (dir.path / "out.docx").string();
  const auto made = peer::run_python(dir.path / "make.py", kMakeInput, input);
  ASSERT_EQ(made.first, 0) << "python-docx is missing: install python3-docx\n" << made.second;

  // Indents, spacing and tab positions are in points, and a negative firstLine makes a hanging
  // indent. The sorted range runs from block 5 to offset 6 of block 8, the end of "Banana", so
  // "Styled" stays at block 9 for the style command.
  const std::vector<std::string> script = {
      at_block(0),
      "para.alignCenter",
      at_block(1),
      "para.heading1",
      at_block(2),
      "para.bullets",
      at_block(3),
      R"(para.indents={"left":36,"right":18,"firstLine":-9})",
      R"(para.spacing={"before":6,"after":12})",
      R"(para.lineSpacing={"exactly":15})",
      at_block(4),
      R"(para.borders={"kind":"bottom"})",
      R"(para.tabs={"set":[{"pos":72,"align":"right","leader":"dot"}]})",
      R"(select.range={"anchor":{"block":5},"focus":{"block":8,"off":6}})",
      "para.sort",
      at_block(9),
      R"(styles.create={"name":"My Custom","fromSelection":false})",
  };
  const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run --file " + input + script_of(script) +
                             " --save " + out);
  ASSERT_EQ(ran.first, 0) << ran.second;
  const auto read = peer::run_python(dir.path / "read.py", kReadBack, out);
  // The reading script raises an error when an element it looks up is absent, such as the list
  // properties or the border, so such a loss shows here as a non-zero status and not as a
  // differing line below.
  ASSERT_EQ(read.first, 0) << read.second;
  // Plain text order would put "10 b" before "9 a" and "Banana" before "apple"; the expected order
  // compares the numbers by value and ignores case. The border size counts eighths of a point, so
  // 4 is half a point. The bullet command also sets the List Paragraph style, and the last 1 is
  // python-docx's number for a paragraph style.
  EXPECT_EQ(lines_of(read.second), (std::vector<std::string>{
                                       "align True",
                                       "style Heading 1",
                                       "bullet bullet List Paragraph",
                                       "indents 36 18 -9",
                                       "spacing 6 12 15 True",
                                       "border single 4",
                                       "tab 72 True True",
                                       "sorted 9 a/10 b/apple/Banana",
                                       "custom My Custom Normal 1",
                                   }));
}

// A package whose style part defines "Normal" alone, as many files do.
constexpr const char* kMakeWithoutHeadings = R"(import sys, zipfile
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
parts = {
  "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>',
  "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>',
  "word/_rels/document.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>',
  "word/document.xml": '<?xml version="1.0" encoding="UTF-8"?><w:document ' + W + '><w:body><w:p><w:r><w:t>Annual Review</w:t></w:r></w:p><w:p><w:r><w:t>Body text.</w:t></w:r></w:p></w:body></w:document>',
  "word/styles.xml": '<?xml version="1.0" encoding="UTF-8"?><w:styles ' + W + '><w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style></w:styles>',
}
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for name, text in parts.items():
        z.writestr(name, text)
)";

// python-docx falls back to the default style when a paragraph names a style that the package
// doesn't define. A heading saved without its definition would therefore print as "Normal", so the
// name also proves that the style was written.
constexpr const char* kReadStyles = R"(import sys, docx
d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    print(p.style.name, "|", p.text)
)";

// The built-in headings are there for every document: applied to one whose style part has
// none, the style is added and written, and LibreOffice reads a heading.
TEST(ParagraphScripts, HeadingOnADocumentWithoutHeadingStyles) {
  peer::TempDir dir("para-heading");
  ASSERT_FALSE(dir.path.empty());
  const std::string input = (dir.path / "in.docx").string();
  const std::string out = (dir.path / "out.docx").string();
  const auto made = peer::run_python(dir.path / "make.py", kMakeWithoutHeadings, input);
  ASSERT_EQ(made.first, 0) << made.second;
  // Two routes to a built-in style on one document: the heading's own command on the first
  // paragraph, and para.style with a style name on the second.
  const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run --file " + input +
                             script_of({at_block(0), "para.heading1", at_block(1), R"(para.style={"style":"Quote"})"}) +
                             " --save " + out);
  ASSERT_EQ(ran.first, 0) << ran.second;
  const auto read = peer::run_python(dir.path / "read.py", kReadStyles, out);
  ASSERT_EQ(read.first, 0) << read.second;
  EXPECT_EQ(lines_of(read.second), (std::vector<std::string>{"Heading 1 | Annual Review", "Quote | Body text."}));

  // Checked this late, so the result of python-docx is known even where LibreOffice is not
  // installed.
  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  // fodt is OpenDocument as a single plain XML file, so the text can be searched without unpacking
  // a package.
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 300 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                                   " --headless --norestore --convert-to fodt --outdir " + (dir.path / "lo").string() +
                                   " " + out);
  ASSERT_EQ(converted.first, 0) << converted.second;
  const auto fodt = peer::run("cat " + (dir.path / "lo" / "out.fodt").string());
  // The space after the tag name keeps other elements whose names begin with text:h from matching.
  const std::size_t heading = fodt.second.find("<text:h ");
  // Has to be fatal: substr with npos as its start would throw.
  ASSERT_NE(heading, std::string::npos) << "LibreOffice reads no heading";
  // Cuts from the opening tag to just before the closing one, so the outline level, an attribute,
  // and the heading text are both looked for in the same element and not elsewhere in the file.
  const std::string element = fodt.second.substr(heading, fodt.second.find("</text:h>", heading) - heading);
  EXPECT_NE(element.find("text:outline-level=\"1\""), std::string::npos) << element;
  EXPECT_NE(element.find("Annual Review"), std::string::npos) << element;
}

}  // namespace
