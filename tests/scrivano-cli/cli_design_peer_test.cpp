// A theme, a style set and a page background applied by a command script to a package that
// python-docx made: python-docx reads the saved styles back, poppler draws the exported PDF
// page, and LibreOffice opens the saved package.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "../docx/peer_test_util.h"

namespace {

namespace peer = docx::peer;

// Makes the input with one Heading 1 and one Body Text paragraph, the two styles whose names and
// texts kReadBack prints after the design commands have run.
constexpr const char* kMakeInput = R"(import sys
import docx
d = docx.Document()
d.add_heading("Quarterly report", level=1)
d.add_paragraph("Figures of the file's own style.", style="Body Text")
d.save(sys.argv[1])
)";

// Prints one line per fact, and the test compares the whole output as one string, so a changed
// print or paragraph needs the expected text changed with it. The default font comes straight from
// the docDefaults XML, and None is printed if no ascii font is set there.
constexpr const char* kReadBack = R"(import sys
import docx
d = docx.Document(sys.argv[1])
h = d.styles["Heading 1"]
print("heading", h.font.name, h.font.color.rgb, h.font.bold)
fonts = d.styles.element.xpath("w:docDefaults/w:rPrDefault/w:rPr/w:rFonts/@w:ascii")
print("default", fonts[0] if fonts else None)
for p in d.paragraphs:
    print("para", p.style.name, "|", p.text)
)";

// A binary PPM (P6) page: its size and pixels.
struct Page {
  int width = 0;
  int height = 0;
  std::string pixels;

  // Packs a pixel as 0xRRGGBB. Rows are stored top to bottom at three bytes a pixel, so on a page
  // 612 wide (2, 1) starts at byte (612 + 2) * 3 = 1842. The caller keeps x and y inside the page;
  // nothing here checks them.
  std::uint32_t rgb(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    // The step through unsigned char matters where char is signed: 0xFF would widen to 0xFFFFFFFF
    // and swamp the other channels in the OR.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[i + k])); };
    return byte(0) << 16 | byte(1) << 8 | byte(2);
  }
  bool dark(int x, int y) const {
    const std::uint32_t c = rgb(x, y);
    // The channels sum to at most 765. The page colour FFF2CC gives 255 + 242 + 204 = 701 and
    // black gives 0, so the limit tells border from background.
    return (c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF) < 200;
  }
};

// Returns a page of width 0 when the bytes are not P6 or hold too few pixels, which the test
// catches by asserting a width above 0.
Page read_ppm(const std::string& bytes) {
  Page page;
  std::size_t at = 0;
  const auto token = [&] {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (token() != "P6") return page;
  page.width = std::stoi(token());
  page.height = std::stoi(token());
  token();  // the largest value
  // The last token leaves `at` on the one whitespace byte that ends the header. Just that byte is
  // skipped, since a pixel byte may itself have the value of a space or newline.
  page.pixels = bytes.substr(at + 1);
  if (page.pixels.size() < static_cast<std::size_t>(page.width) * page.height * 3) page = {};
  return page;
}

// The length of the run of dark pixels that starts at the first dark one met walking from
// (x, y) by (dx, dy).
int dark_run(const Page& page, int x, int y, int dx, int dy) {
  while (x >= 0 && y >= 0 && x < page.width && y < page.height && !page.dark(x, y)) x += dx, y += dy;
  // Stays 0 if the walk leaves the page without meeting a dark pixel, so a missing border fails
  // the lower bound in the test.
  int n = 0;
  while (x >= 0 && y >= 0 && x < page.width && y < page.height && page.dark(x, y)) x += dx, y += dy, ++n;
  return n;
}

TEST(DesignPeers, ThemeStyleSetAndPageBackgroundReachPackageAndPdf) {
  peer::TempDir dir("design-peer");
  ASSERT_FALSE(dir.path.empty());
  const std::string input = (dir.path / "in.docx").string();
  const auto made = peer::run_python(dir.path / "make.py", kMakeInput, input);
  ASSERT_EQ(made.first, 0) << "python-docx is missing: install python3-docx\n" << made.second;

  const std::string pdf = (dir.path / "out.pdf").string();
  const std::string out = (dir.path / "out.docx").string();
  // The JSON stands in single quotes so that the shell passes its double quotes on. The export
  // follows the design commands, so the PDF shows their result.
  const auto ran = peer::run(std::string(SCRIVANO_CLI_PATH) + " run --file " + input +
                             R"( --cmd 'design.theme={"name":"darkroom"}')"
                             R"( --cmd 'design.styleSet={"name":"basic"}')"
                             R"( --cmd 'design.watermark={"text":"CONFIDENTIAL","diagonal":false}')"
                             R"( --cmd 'design.pageColor={"color":"#fff2cc"}')"
                             R"( --cmd 'design.pageBorders={"width":10}')"
                             " --cmd 'file.exportPdf={\"path\":\"" + pdf + "\"}' --save " + out);
  ASSERT_EQ(ran.first, 0) << ran.second;

  const auto read = peer::run_python(dir.path / "read.py", kReadBack, out);
  ASSERT_EQ(read.first, 0) << read.second;
  EXPECT_EQ(read.second,
            "heading Futura 264653 True\n"
            "default Avenir Next\n"
            "para Heading 1 | Quarterly report\n"
            "para Body Text | Figures of the file's own style.\n");

  // One point a pixel: the page colour, and a border about 6 pt wide on every side.
  ASSERT_EQ(peer::run("command -v pdftoppm").first, 0) << "pdftoppm is missing: install poppler-utils";
  // With -singlefile the output is page.ppm, with no page number added to the name.
  const auto drawn = peer::run("pdftoppm -r 72 -f 1 -l 1 -singlefile " + pdf + " " + (dir.path / "page").string());
  ASSERT_EQ(drawn.first, 0) << drawn.second;
  const Page page = read_ppm(peer::read_text_file(dir.path / "page.ppm"));
  ASSERT_GT(page.width, 0);
  // Samples below the middle, away from the border and the text, where bare page colour should
  // show.
  EXPECT_EQ(page.rgb(page.width / 2, 3 * page.height / 4), 0xFFF2CCu);
  const int mid_x = page.width / 2;
  const int mid_y = page.height / 2;
  // Starts at the middle of the left, right, top and bottom edges in turn, each walking inwards.
  for (const auto& [x, y, dx, dy] : {std::array{0, mid_y, 1, 0}, std::array{page.width - 1, mid_y, -1, 0},
                                     std::array{mid_x, 0, 0, 1}, std::array{mid_x, page.height - 1, 0, -1}}) {
    const int width = dark_run(page, x, y, dx, dy);
    // One pixel either way of 6 allows for edges that fall between pixels and are blended.
    EXPECT_GE(width, 5) << dx << "," << dy;
    EXPECT_LE(width, 7) << dx << "," << dy;
  }
  const auto text = peer::run("pdftotext -q " + pdf + " -");
  ASSERT_EQ(text.first, 0) << text.second;
  EXPECT_NE(text.second.find("CONFIDENTIAL"), std::string::npos) << text.second;

  // LibreOffice opens the saved package.
  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  // The profile and HOME lie in the temporary folder, so the user's own LibreOffice settings play
  // no part. The result goes to lo/out.pdf, apart from the out.pdf exported earlier.
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 300 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                                   " --headless --norestore --convert-to pdf --outdir " + (dir.path / "lo").string() +
                                   " " + out);
  ASSERT_EQ(converted.first, 0) << converted.second;
  const auto theirs = peer::run("pdftotext -q " + (dir.path / "lo" / "out.pdf").string() + " -");
  ASSERT_EQ(theirs.first, 0) << theirs.second;
  EXPECT_NE(theirs.second.find("Quarterly report"), std::string::npos) << theirs.second;
}

}  // namespace
