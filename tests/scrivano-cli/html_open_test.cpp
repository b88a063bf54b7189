// HTML files opened from a path with their pictures, and HTML text through the installed
// interchange readers (as pasting reaches them).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/base64.h"
#include "docx/peer_test_util.h"
#include "docx/read.h"
#include "engine/io.h"
#include "formats/model.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using docx::peer::run;
using docx::peer::TempDir;

// Builds the 33 bytes that open a PNG: 16 for the signature, the length and name of the header
// chunk, 8 for width and height, and 9 for the remaining header fields and checksum. No pixel data
// follows, so a reader has just the header to take the size from.
std::string png_bytes(std::uint32_t w, std::uint32_t h) {
  // The explicit length keeps the zero bytes inside the literal, which would otherwise end the
  // string early.
  std::string b{"\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16};
  // PNG stores its numbers with the high byte first, so the shift runs from 24 down to 0: a width
  // of 40 becomes 00 00 00 28 in hex.
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>(v >> s));
  b.append(std::string("\x08\x06\0\0\0\0\0\0\0", 9));
  return b;
}

TEST(HtmlOpen, PicturesInsideTheFolderLoadOthersGiveTheirAltText) {
  TempDir dir("html-open");
  ASSERT_FALSE(dir.path.empty());
  const fs::path site = dir.path / "site";
  fs::create_directories(site / "img");
  std::ofstream(site / "img" / "a.png", std::ios::binary) << png_bytes(40, 20);
  // Same name as the picture in img but twice the size, so the sizes checked below tell which of
  // the two files was loaded.
  std::ofstream(site / "a.png", std::ios::binary) << png_bytes(80, 40);
  std::ofstream(dir.path / "outside.png", std::ios::binary) << png_bytes(8, 8);
  // The link's target lies inside the folder, yet the test expects the alternative text for it:
  // being a link is enough to be refused.
  fs::create_symlink(site / "img" / "a.png", site / "link.png");
  // The temporary from png_bytes lives until the end of this full expression, so the span over it
  // stays valid while it is encoded. The 33 must match the length png_bytes returns.
  const std::string data_uri =
      "data:image/png;base64," +
      base::base64_encode(std::span(reinterpret_cast<const std::uint8_t*>(png_bytes(10, 10).data()), 33));
  std::ofstream(site / "page.html")
      << "<html><head><title>Pictures</title></head><body>"
      << "<p>kept: <img src=\"" << data_uri << "\" alt=\"D\"><img src=\"img/a.png\" alt=\"A\">"
      << "<img src=\"a.png?v=1\" alt=\"Q\"></p>"
      << "<p><img src=\"../outside.png\" alt=\"up\"> <img src=\"" << (dir.path / "outside.png").string()
      << "\" alt=\"absolute\"> <img src=\"//host/a.png\" alt=\"host\"> <img src=\"file:a.png\" alt=\"file\"> "
      << "<img src=\"link.png\" alt=\"link\"> <img src=\"http://example.com/a.png\" alt=\"web\"></p></body></html>";

  // The program runs inside the site folder and gets a bare file name, so relative picture paths
  // have to resolve against the page's own folder.
  const auto [status, output] =
      run("cd " + site.string() + " && " + SCRIVANO_CLI_PATH + " convert page.html " + (dir.path / "out.docx").string());
  ASSERT_EQ(status, 0) << output;
  std::ifstream in(dir.path / "out.docx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto read = docx::read_bytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(read.has_value());
  const formats::model::ModelDoc model = formats::model::from_document(*read);
  ASSERT_GE(model.blocks.size(), 2u);
  std::vector<std::pair<float, float>> sizes;
  for (const auto& item : model.blocks[0].para()->inlines) {
    if (const auto* image = item.get_if<formats::model::ModelImage>()) sizes.emplace_back(image->width, image->height);
  }
  // Pixels become points at 96 to the inch, a factor of 0.75: 10 by 10 gives 7.5 by 7.5, 40 by 20
  // gives 30 by 15, and 80 by 40 gives 60 by 30. The last one also shows that "?v=1" is not taken
  // as part of the file name.
  EXPECT_EQ(sizes, (std::vector<std::pair<float, float>>{{7.5f, 7.5f}, {30.f, 15.f}, {60.f, 30.f}}));
  EXPECT_EQ(formats::model::inline_plain_text(model.blocks[0].para()->inlines), "kept: ");
  // Six refused pictures leave six alternative texts, with the spaces between the tags kept.
  EXPECT_EQ(formats::model::inline_plain_text(model.blocks[1].para()->inlines), "up absolute host file link web");
  EXPECT_EQ(model.title, "Pictures");
}

TEST(HtmlOpen, PastedHtmlThroughTheInstalledReaders) {
  // The spaces before the paragraph must not turn into a block of their own, since block 0 has to
  // read exactly "x".
  const std::string html = "  <p>x</p>";
  const auto read = engine::io::open_bytes(*program_services().codecs, 
      "pasted.html", std::span(reinterpret_cast<const std::uint8_t*>(html.data()), html.size()), std::nullopt);
  ASSERT_TRUE(read);
  const formats::model::ModelDoc model = formats::model::from_document(read->doc);
  ASSERT_FALSE(model.blocks.empty());
  EXPECT_EQ(formats::model::inline_plain_text(model.blocks[0].para()->inlines), "x");
  // Only the trailing empty paragraph the document keeps may follow.
  for (std::size_t i = 1; i < model.blocks.size(); ++i) EXPECT_TRUE(model.blocks[i].para()->inlines.empty());
}

}  // namespace
