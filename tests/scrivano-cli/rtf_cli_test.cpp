// RTF through the program: a file that is not RTF fails with the reader's text, and pictures
// of other formats are written as PNG through the renderer's codec installed at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "docx/peer_test_util.h"
#include "engine/io.h"
#include "formats/model.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using docx::peer::run;
using docx::peer::TempDir;

TEST(RtfCli, AFileWithoutTheSignatureFailsWithTheReadersText) {
  TempDir dir("rtf-cli");
  ASSERT_FALSE(dir.path.empty());
  // The file holds plain text in spite of its extension, so it is the content and not the name
  // that makes the reader refuse it.
  std::ofstream(dir.path / "bad.rtf") << "hello";
  // The redirect joins standard error to the captured text, so the message is found whichever
  // stream it is written to.
  const auto [status, output] = run(std::string(SCRIVANO_CLI_PATH) + " text " + (dir.path / "bad.rtf").string() + " 2>&1");
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("not an RTF document (it doesn't start with {\\rtf)"), std::string::npos) << output;

  // Blanks ahead of the signature are accepted. The space after `\b` only ends the control word,
  // while the one before the inner brace is text, so the words come out as "Hello bold" with a
  // single space.
  std::ofstream(dir.path / "good.rtf") << "  {\\rtf1 Hello {\\b bold}\\par second}";
  const auto [ok, text] = run(std::string(SCRIVANO_CLI_PATH) + " text " + (dir.path / "good.rtf").string());
  EXPECT_EQ(ok, 0) << text;
  EXPECT_NE(text.find("Hello bold"), std::string::npos) << text;
  EXPECT_NE(text.find("second"), std::string::npos) << text;
}

TEST(RtfCli, AGifIsWrittenAsPng) {
  // A 2 x 1 GIF.
  const std::string gif{"GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00\x02\x00\x01\x00"
                        "\x00\x02\x02\x44\x0a\x00;",
                        35};
  // The picture has two sizes: 2 by 1 pixels in its own data, and 20 by 10 points on the page, as
  // given here. RTF states the page size in twips, twenty to a point, which gives the 400 and 200
  // expected below.
  auto image = formats::model::load_picture({gif.begin(), gif.end()}, 20, 10, "");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->format, "gif");
  formats::model::ModelDoc m;
  formats::model::ModelParagraph p;
  p.inlines.push_back(*image);
  m.blocks.push_back(p);
  const auto bytes = engine::io::serialize(*program_services().codecs, "pictures.rtf", formats::model::to_document(m));
  ASSERT_TRUE(bytes);
  const std::string out(bytes->begin(), bytes->end());
  EXPECT_NE(out.find("{\\pict\\pngblip\\picw2\\pich1\\picwgoal400\\pichgoal200\n89504e470d0a1a0a"), std::string::npos)
      << out;

  // Bytes no decoder reads are left out without a message.
  doc::Document broken = formats::model::to_document(m);
  // The media bytes are shared and const, so each entry gets a new buffer instead of being edited
  // in place. Saving must still succeed, since one unreadable picture may not cost the user the
  // rest of the document.
  for (auto& [name, data] : broken.media) data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'G', 'I', 'F', '8'});
  const auto left_out = engine::io::serialize(*program_services().codecs, "pictures.rtf", broken);
  ASSERT_TRUE(left_out);
  EXPECT_EQ(std::string(left_out->begin(), left_out->end()).find("\\pict"), std::string::npos);
}

}  // namespace
