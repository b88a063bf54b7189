// Packages the writer makes open in other applications: LibreOffice converts every kind to
// text, python-docx reads the plain kind. A missing peer fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "write_test_helpers.h"
#include "peer_test_util.h"

namespace docx::write {
namespace {

namespace fs = std::filesystem;
using namespace peer;
using namespace test;

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// therefore ends this helper, not the test that called it.
void save(const fs::path& path, DocxKind kind) {
  const auto zip = write_docx(rich_document(), kind);
  ASSERT_TRUE(zip.has_value());
  ASSERT_TRUE(base::write_file_atomic(path, *zip).has_value());
}

TEST(DocxWritePeers, LibreOfficeOpensEveryKind) {
  // The shell's "command -v" fails when the program is not on the path. The ASSERT then stops the
  // test before any file is made.
  ASSERT_EQ(run("command -v soffice").first, 0)
      << "LibreOffice (soffice) is missing: install libreoffice-writer-nogui (scripts/setup)";
  TempDir dir("docx-peer");
  ASSERT_FALSE(dir.path.empty());
  // The base names differ as well as the extensions, because the converted files drop the
  // extension and land in one folder.
  const std::vector<std::pair<std::string, DocxKind>> files = {
      {"plain.docx", DocxKind::Document},
      {"macro.docm", DocxKind::MacroDocument},
      {"template.dotx", DocxKind::Template},
      {"macro_template.dotm", DocxKind::MacroTemplate}};
  std::string names;
  for (const auto& [name, kind] : files) {
    save(dir.path / name, kind);
    // The paths go into the shell command unquoted, each after a space, so the names must hold no
    // spaces or shell characters.
    names += " " + (dir.path / name).string();
  }
  // LibreOffice keeps a profile: give it one of its own, and its own home.
  const std::string command = "cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                              " timeout 300 soffice -env:UserInstallation=file://" +
                              (dir.path / "profile").string() +
                              " --headless --norestore --convert-to txt:Text --outdir " +
                              (dir.path / "out").string() + names;
  // One run converts the four files, and the 300 seconds cover them together; running out of time
  // gives a non-zero status.
  const auto [status, output] = run(command);
  ASSERT_EQ(status, 0) << output;
  // The table is listed cell by cell. The blank line after B2 is the cell covered by "Merged
  // down". The field line starts after its page number, so the number itself is not compared.
  const std::vector<std::string> expected = {
      "Report on <things> & \"stuff\"\n",
      "Visit our site or jump to the target.\n",
      "Tab\there, line\nbreak, column\nend\n",
      "Once upon a time\n",
      "Merged across\nMerged down\nA2\nB2\n\nA3\nB3\nC3\n",
      "End of the first section\n",
      " of the field demo, target here\n",
      "Commented text with notes",
      "Kept, inserted, ",
  };
  for (const auto& [name, kind] : files) {
    const fs::path txt = dir.path / "out" / (fs::path(name).stem().string() + ".txt");
    const std::string text = read_text_file(txt);
    // An exit status of 0 does not prove that a file was converted, so missing or empty text fails
    // for each name.
    ASSERT_FALSE(text.empty()) << name << " was not converted: " << output;
    for (const std::string& line : expected) EXPECT_NE(text.find(line), std::string::npos) << name << ": " << line;
  }
}

TEST(DocxWritePeers, PythonDocxReadsParagraphs) {
  ASSERT_EQ(run(std::string(kPython) + " -c 'import docx'").first, 0)
      << "python-docx is missing: install python3-docx (scripts/setup)";
  TempDir dir("docx-peer");
  ASSERT_FALSE(dir.path.empty());
  const fs::path file = dir.path / "rich.docx";
  save(file, DocxKind::Document);
  // repr() turns tabs and line breaks into escapes, which keeps every paragraph on one output
  // line. The drop cap shows as two paragraphs, 'O' and 'nce upon a time', where LibreOffice gives
  // "Once upon a time" as one.
  const std::string script =
      "import docx, sys\n"
      "d = docx.Document(sys.argv[1])\n"
      "for p in d.paragraphs: print(repr(p.text))\n"
      "print(d.tables[0].cell(2, 2).text, d.tables[0].cell(0, 0).text)\n"
      "print(d.sections[0].header.paragraphs[0].text, '|', d.sections[1].header.paragraphs[0].text,"
      " '|', d.sections[1].footer.paragraphs[0].text)\n"
      "print(d.core_properties.title)\n";
  // The document's path reaches the script as sys.argv[1].
  const auto [status, output] = run_python(dir.path / "read.py", script, file.string());
  ASSERT_EQ(status, 0) << output;
  // python-docx's paragraph text holds only the runs directly inside w:p: no hyperlinks, no
  // insertions or deletions.
  EXPECT_EQ(output,
            "'Report on <things> & \"stuff\"'\n"
            "'Visit  or jump to .'\n"
            "'Tab\\there, line\\nbreak, column\\nend'\n"
            "'O'\n"
            "'nce upon a time'\n"
            "'End of the first section'\n"
            "'Page 1 of the field demo, target here'\n"
            "'Commented text with notes'\n"
            "'Kept, reformatted.'\n"
            "C3 Merged across\n"
            "First header | Second header | First footer\n"
            "Rich\n");
}

}  // namespace
}  // namespace docx::write
