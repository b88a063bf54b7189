// A document with an edited picture, a group of shapes with effects and ink strokes, made by
// a command script and saved as .docx: the saved media hold the edited pixels, and
// LibreOffice opens the package and draws the picture at its new pixel size.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../docx/peer_test_util.h"
#include "picture/picture_files_util.h"

namespace {

namespace peer = docx::peer;

TEST(ObjectPeers, EditedPictureGroupAndInkSurviveLibreOffice) {
  peer::TempDir dir("objects-peer");
  ASSERT_FALSE(dir.path.empty());
  // A 100 × 100 RGB picture.
  picture_files_test::Bytes rows;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) rows.insert(rows.end(), {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2), 128});
  }
  const picture_files_test::Bytes png = picture_files_test::png_file(100, 100, PNG_COLOR_TYPE_RGB, 8, rows);
  const std::string picture = (dir.path / "pic.png").string();
  std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  const std::string out = (dir.path / "out.docx").string();
  const auto ran = peer::run(
      std::string(SCRIVANO_CLI_PATH) + " run" +
      R"( --cmd 'text.insert={"text":"Pictures, shapes and ink."}' --cmd 'text.newParagraph={}')"
      R"( --cmd 'text.insert={"text":"Second paragraph."}' --cmd 'caret.docStart={}')"
      R"( --cmd 'insert.picture={"path":")" + picture + R"("}')"
      R"( --cmd 'picture.style={"style":"thickFrame"}' --cmd 'picture.effects={"effect":"invert"}')"
      R"( --cmd 'caret.docEnd={}' --cmd 'insert.shape={"kind":"rectangle","fill":"FF0000"}')"
      R"( --cmd 'arrange.wrap={"wrap":"square"}' --cmd 'shape.effects={"shadow":"offsetBottom"}')"
      R"( --cmd 'caret.docEnd={}' --cmd 'insert.shape={"kind":"ellipse","fill":"0000FF"}')"
      R"( --cmd 'arrange.wrap={"wrap":"square"}' --cmd 'arrange.bounds={"x":300,"y":300}')"
      R"( --cmd 'select.objects={"index":1}' --cmd 'select.addObject={"index":2}' --cmd 'arrange.group={}')"
      R"( --cmd 'draw.stroke={"page":0,"points":[[100,400],[150,420],[200,400],[250,450]]}')"
      R"( --cmd 'draw.stroke={"page":0,"tool":"highlighter","points":[[72,80],[300,80]]}')"
      " --save " + out);
  ASSERT_EQ(ran.first, 0) << ran.second;

  // The package holds only the edited picture: 120 × 120 pixels after the thick frame.
  const auto listed = peer::run("unzip -l " + out);
  ASSERT_EQ(listed.first, 0) << listed.second;
  EXPECT_EQ(listed.second.find("image1.png"), std::string::npos) << listed.second;
  const auto media = peer::run("cd " + dir.path.string() + " && unzip -o -q out.docx 'word/media/*' && file word/media/*");
  ASSERT_EQ(media.first, 0) << media.second;
  EXPECT_NE(media.second.find("PNG image data, 120 x 120"), std::string::npos) << media.second;

  ASSERT_EQ(peer::run("command -v soffice").first, 0) << "LibreOffice is missing: install libreoffice-writer-nogui";
  const auto converted = peer::run("cd " + dir.path.string() + " && HOME=" + dir.path.string() +
                                   " timeout 120 soffice -env:UserInstallation=file://" + (dir.path / "profile").string() +
                                   " --headless --norestore --convert-to pdf --outdir " + (dir.path / "lo").string() +
                                   " " + out);
  ASSERT_EQ(converted.first, 0) << converted.second;
  const std::string pdf = (dir.path / "lo" / "out.pdf").string();
  const auto text = peer::run("pdftotext -q " + pdf + " -");
  ASSERT_EQ(text.first, 0) << text.second;
  EXPECT_NE(text.second.find("Pictures, shapes and ink."), std::string::npos) << text.second;
  // The edited picture is embedded at its new pixel size.
  const auto images = peer::run("pdfimages -list " + pdf);
  ASSERT_EQ(images.first, 0) << images.second;
  EXPECT_NE(images.second.find("image     120   120"), std::string::npos) << images.second;
}

}  // namespace
