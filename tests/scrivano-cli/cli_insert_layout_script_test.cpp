// Page-layout and insert commands run as a script by the program: an A4 landscape page in two
// columns with a header, a "Page X of Y" footer, a table, a picture, a bookmark and a link,
// saved as a word-processing package that LibreOffice turns into a PDF of two A4 landscape
// pages numbered "Page 1 of 2" and "Page 2 of 2".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../docx/peer_test_util.h"

namespace {

namespace peer = docx::peer;

// A 64 × 32 pixel red PNG.
constexpr const char* kMakePicture = R"(import struct, sys, zlib
w, h = 64, 32
raw = b"".join(b"\x00" + bytes([200, 60, 40] * w) for _ in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
)";

// Runs the whole chain: Python makes a picture, the program builds and saves the document,
// LibreOffice lays it out, and the poppler tools read the PDF. The page numbers are thus worked
// out by LibreOffice from the saved fields.
TEST(InsertLayoutScripts, LibreOfficeNumbersTheSavedPages) {
  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  // pdftotext and pdfimages, used further down, come in the same package as pdfinfo, so this one
  // check stands for all three.
  ASSERT_EQ(peer::run("command -v pdfinfo").first, 0) << "pdfinfo is missing: install poppler-utils";
  peer::TempDir dir("insert-layout-script");
  ASSERT_FALSE(dir.path.empty());
  const std::string picture = (dir.path / "red.png").string();
  ASSERT_EQ(peer::run_python(dir.path / "make.py", kMakePicture, picture).first, 0);

  // The order matters. insert.closeHeader comes before the body text, so that the text doesn't
  // land in the header. The range ends at offset 12, the length of "Introduction", so the bookmark
  // covers the whole word. caret.docEnd then leaves that selection, and later the table, before
  // more is added.
  const std::vector<std::string> script = {
      R"(layout.size={"name":"A4"})",
      R"(layout.orientation={"value":"landscape"})",
      R"(layout.columns={"count":2})",
      R"(insert.header={"text":"Quarterly report"})",
      "insert.closeHeader",
      R"(insert.pageNumber={"format":"Page X of Y"})",
      R"(text.insert={"text":"Introduction"})",
      R"(select.range={"anchor":{"block":0},"focus":{"block":0,"off":12}})",
      R"(insert.bookmark={"name":"intro"})",
      "caret.docEnd",
      "text.newParagraph",
      R"(insert.link={"url":"https://example.org","text":"a link"})",
      "text.newParagraph",
      R"(insert.table={"rows":3,"cols":3})",
      "caret.docEnd",
      R"(insert.picture={"path":")" + picture + R"(","width":200})",
      "caret.docEnd",
      "text.newParagraph",
      "insert.pageBreak",
      R"(text.insert={"text":"Second page"})",
  };
  std::string command = std::string(SCRIVANO_CLI_PATH) + " run";
  // The commands are put between plain single quotes without escaping, so neither they nor the
  // picture path may hold a single quote.
  for (const std::string& c : script) command += " --cmd '" + c + "'";
  const std::string docx = (dir.path / "report.docx").string();
  const auto ran = peer::run(command + " --save " + docx);
  ASSERT_EQ(ran.first, 0) << ran.second;

  // LibreOffice names its result after the input, so report.docx becomes lo/report.pdf. The
  // private HOME and profile keep the user's own settings out of the layout.
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 300 soffice -env:UserInstallation=file://" +
                                   (dir.path / "profile").string() +
                                   " --headless --norestore --convert-to pdf --outdir " + (dir.path / "lo").string() +
                                   " " + docx);
  ASSERT_EQ(converted.first, 0) << converted.second;
  const std::string pdf = (dir.path / "lo" / "report.pdf").string();
  const auto info = peer::run("pdfinfo " + pdf);
  ASSERT_EQ(info.first, 0) << info.second;
  EXPECT_NE(info.second.find("Pages:           2"), std::string::npos) << info.second;
  // 841.89 points is 297 mm at 72 points to the inch, and its place before the height shows the
  // landscape page. The text stops at 595.3, so further decimals still match.
  EXPECT_NE(info.second.find("Page size:       841.89 x 595.3"), std::string::npos) << info.second;

  // -f and -l limit the text to one page, so each number and text is tied to its own page. The
  // status isn't checked here; without output the searches below fail.
  const auto first = peer::run("pdftotext -f 1 -l 1 " + pdf + " -").second;
  const auto second = peer::run("pdftotext -f 2 -l 2 " + pdf + " -").second;
  EXPECT_NE(first.find("Quarterly report"), std::string::npos) << first;
  EXPECT_NE(first.find("Page 1 of 2"), std::string::npos) << first;
  EXPECT_NE(first.find("a link"), std::string::npos) << first;
  EXPECT_NE(second.find("Page 2 of 2"), std::string::npos) << second;
  EXPECT_NE(second.find("Second page"), std::string::npos) << second;
  // pdfimages lists the pixel size of the embedded picture, so this stays 64 by 32 although the
  // picture is shown at width 200.
  const auto images = peer::run("pdfimages -list " + pdf);
  EXPECT_NE(images.second.find("64    32"), std::string::npos) << images.second;

  // The package keeps the bookmark, the link target and the two page fields.
  const auto body = peer::run("unzip -p " + docx + " word/document.xml").second;
  EXPECT_NE(body.find("w:bookmarkStart"), std::string::npos);
  EXPECT_NE(body.find("w:bookmarkEnd"), std::string::npos);
  // The field name shows that the total is counted anew by whoever opens the file and isn't stored
  // as a plain 2.
  const auto footer = peer::run("unzip -p " + docx + " word/footer1.xml").second;
  EXPECT_NE(footer.find("NUMPAGES"), std::string::npos) << footer;
}

}  // namespace
