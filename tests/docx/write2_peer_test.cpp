// A document with styles, lists, pictures, shapes, text boxes, ink, groups, effects,
// equations, a kept chart, a kept embedded object and a macro project opens in other
// applications: LibreOffice converts every kind to flat OpenDocument, python-docx reads the
// plain kind. A missing peer fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "write_drawing_fixtures.h"
#include "peer_test_util.h"

namespace docx::write {
namespace {

namespace fs = std::filesystem;
using namespace peer;
using namespace test;

// LibreOffice's formula module, which its word-processing import needs for equations.
constexpr const char* kMathModule = "/usr/lib/libreoffice/program/libsmlo.so";

// The macro kinds also carry a project.
doc::Document peer_document(DocxKind kind) {
  doc::Document d = drawing_document();
  if (kind == DocxKind::MacroDocument || kind == DocxKind::MacroTemplate)
    d.vbaParts["word/vbaProject.bin"] = text_bytes("not really a VBA project");
  return d;
}

void save(const fs::path& path, DocxKind kind) {
  const auto zip = write_docx(peer_document(kind), kind);
  ASSERT_TRUE(zip.has_value());
  ASSERT_TRUE(base::write_file_atomic(path, *zip).has_value());
}

// Converts the files with one LibreOffice run into flat OpenDocument files under "out".
std::string convert(const TempDir& dir, const std::vector<std::string>& names) {
  std::string files;
  for (const std::string& name : names) files += " " + (dir.path / name).string();
  const std::string command = "cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                              " timeout 300 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                              " --headless --norestore --convert-to fodt --outdir " + (dir.path / "out").string() + files;
  const auto [status, output] = run(command);
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(DocxWritePeers2, LibreOfficeOpensDrawingsInEveryKind) {
  ASSERT_EQ(run("command -v soffice").first, 0)
      << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui (scripts/setup)";
  TempDir dir("docx-peer2");
  ASSERT_FALSE(dir.path.empty());
  const std::vector<std::pair<std::string, DocxKind>> files = {
      {"plain.docx", DocxKind::Document}, {"macro.docm", DocxKind::MacroDocument}, {"macro_template.dotm", DocxKind::MacroTemplate}};
  std::vector<std::string> names;
  for (const auto& [name, kind] : files) {
    save(dir.path / name, kind);
    names.push_back(name);
  }
  const std::string output = convert(dir, names);
  const std::vector<std::string> expected = {
      // styles and lists
      R"(<text:h text:style-name="Heading_20_1" text:outline-level="1">Drawings and equations</text:h>)",
      R"(<text:p text:style-name="Quote">The end.</text:p>)",
      "<text:list-item>\n     <text:p text:style-name=\"P1\">First item</text:p>\n     <text:list>",
      // pictures: inline, floating with crop, rotation and a flip
      "<svg:desc>An inline photo</svg:desc>",
      "<svg:desc>A floating photo</svg:desc>",
      R"(draw:transform="rotate (-0.523598775598299))",
      R"(style:mirror="horizontal")",
      R"(style:wrap="parallel")",
      // shapes with fill, outline, shadow and glow; the text box; the ink stroke; the group
      R"(draw:type="ooxml-roundRect")",
      R"(draw:fill-color="#4472c4")",
      R"(draw:shadow="visible")",
      R"(loext:glow-color="#ffc000")",
      R"(<text:p text:style-name="Frame_20_contents">Text inside the box</text:p>)",
      R"(draw:enhanced-path="M 0 0 L 254000 381000 635000 127000 1270000 508000 F N")",
      R"(<draw:g text:anchor-type="as-char")",
      // the kept chart and the kept embedded object
      "<chart:chart ",
      "<draw:object-ole",
  };
  for (const auto& [name, kind] : files) {
    const std::string fodt = read_text_file(dir.path / "out" / (fs::path(name).stem().string() + ".fodt"));
    ASSERT_FALSE(fodt.empty()) << name << " was not converted: " << output;
    for (const std::string& fragment : expected) EXPECT_NE(fodt.find(fragment), std::string::npos) << name << ": " << fragment;
    EXPECT_EQ(std::count(fodt.begin(), fodt.end(), '\0'), 0);
  }
}

TEST(DocxWritePeers2, LibreOfficeReadsEquations) {
  ASSERT_EQ(run("command -v soffice").first, 0)
      << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui (scripts/setup)";
  ASSERT_TRUE(fs::exists(kMathModule))
      << "LibreOffice Math is missing: install libreoffice-math-nogui (scripts/setup), which reads equations";
  TempDir dir("docx-peer2");
  ASSERT_FALSE(dir.path.empty());
  save(dir.path / "equations.docx", DocxKind::Document);
  const std::string output = convert(dir, {"equations.docx"});
  const std::string fodt = read_text_file(dir.path / "out" / "equations.fodt");
  ASSERT_FALSE(fodt.empty()) << output;
  // The inline equation, and the display equation with its automatic number.
  EXPECT_NE(fodt.find(R"(<annotation encoding="StarMath 5.0">E=m {c} ^ {2}</annotation>)"), std::string::npos);
  EXPECT_NE(fodt.find(R"(<annotation encoding="StarMath 5.0">stack { {a} over {b} =c# left (1 right ) }</annotation>)"),
            std::string::npos);
}

TEST(DocxWritePeers2, PythonDocxReadsStylesListsAndDrawings) {
  ASSERT_EQ(run(std::string(kPython) + " -c 'import docx'").first, 0)
      << "python-docx is missing: install python3-docx (scripts/setup)";
  TempDir dir("docx-peer2");
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = dir.path / "drawings.docx";
  save(file, DocxKind::Document);
  const std::string script =
      "import docx, sys\n"
      "d = docx.Document(sys.argv[1])\n"
      "for p in d.paragraphs: print(repr(p.style.name), repr(p.text))\n"
      "for s in d.inline_shapes: print(int(s.type), s.width, s.height)\n"
      "print(len(d.part.numbering_part.element.num_lst))\n"
      "h = d.styles['Heading 1']\n"
      "print(int(d.styles['Grid Table'].type), h.base_style.name, h.font.size.pt, h.font.bold)\n"
      "print(sorted(p.partname for p in d.part.package.iter_parts()\n"
      "             if any(k in p.partname for k in ('media', 'chart', 'embed', 'vba'))))\n";
  const auto [status, output] = run_python(dir.path / "read.py", script, file.string());
  ASSERT_EQ(status, 0) << output;
  // Shapes and groups are drawings python-docx does not know (-6); the chart is 12, a
  // picture 3.
  EXPECT_EQ(output,
            "'Heading 1' 'Drawings and equations'\n"
            "'Normal' 'First item'\n"
            "'Normal' 'Second level'\n"
            "'Normal' 'Inline  and floating '\n"
            "'Normal' 'Shapes: '\n"
            "'Normal' 'Group: '\n"
            "'Normal' 'Energy  holds.'\n"
            "'Normal' ''\n"
            "'Normal' 'Chart: '\n"
            "'Quote' 'The end.'\n"
            "3 914400 457200\n"
            "-6 2286000 762000\n"
            "-6 1270000 508000\n"
            "-6 2540000 1270000\n"
            "12 3657600 1828800\n"
            "3\n"
            "3 Normal 16.0 True\n"
            "['/word/charts/chart1.xml', '/word/charts/style1.xml', '/word/embeddings/oleObject1.bin', "
            "'/word/media/image1.png', '/word/media/photo.png']\n");
}

}  // namespace
}  // namespace docx::write
