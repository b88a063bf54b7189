// Pictures on the roads where the format's readers show raster pictures only: a web page and
// a Markdown file hold their metafiles drawn as PNG pictures; a Markdown file opened from a
// path takes its pictures from the files beside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "doc/para.h"
#include "engine/io.h"
#include "program_services.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes metafile(std::string_view name) {
  std::ifstream in(std::string(HALCYON_SOURCE_DIR) + "/tests/metafile/data/" + std::string(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A document whose one paragraph shows the picture.
doc::Document with_picture(const Bytes& bytes, std::string_view extension) {
  doc::Document d = doc::Document::create();
  doc::InlineObject::Image image;
  image.media = d.add_media(bytes, extension);
  image.w = 72;
  image.h = 36;
  doc::Paragraph p;
  EXPECT_TRUE(p.insert_object(0, doc::InlineObject(std::move(image)), {}).has_value());
  d.body = {doc::share_block(std::move(p))};
  return d;
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Pictures, WebPagesHoldMetafilesDrawn) {
  for (const auto& [name, extension] : {std::pair{"shapes.wmf", "wmf"}, std::pair{"shapes.emf", "emf"}}) {
    const Bytes drawing = metafile(name);
    ASSERT_FALSE(drawing.empty()) << name;
    const base::Result<engine::io::Bytes> page = engine::io::serialize(*program_services().codecs, "page.html", with_picture(drawing, extension));
    ASSERT_TRUE(page) << page.error().text;
    const std::string html(page->begin(), page->end());
    EXPECT_EQ(count(html, "<img src=\"data:image/png;base64,iVBORw0KGgo"), 1u) << name;
    EXPECT_EQ(count(html, "octet-stream"), 0u) << name;
  }
}

TEST(Pictures, MarkdownKeepsItsPicturesThroughItsFolder) {
  std::string pattern = (fs::temp_directory_path() / "md-pictures-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path file = dir / "notes.md";
  ASSERT_TRUE(engine::io::save_path(*program_services().codecs, file, with_picture(metafile("shapes.wmf"), "wmf"), std::nullopt));
  EXPECT_TRUE(fs::exists(dir / "notes_files" / "image1.png"));
  const base::Result<engine::io::OpenedFile> opened = engine::io::open_path(*program_services().codecs, file, std::nullopt);
  ASSERT_TRUE(opened) << opened.error().text;
  const doc::Paragraph* p = opened->doc.body.front()->para();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->objects.size(), 1u);
  EXPECT_TRUE(p->objects[0].is<doc::InlineObject::Image>());
  // The same text handed over as bytes has no folder: the picture's description stays.
  std::ifstream in(file, std::ios::binary);
  const Bytes text(std::istreambuf_iterator<char>(in), {});
  const base::Result<engine::io::OpenedFile> bytes_only = engine::io::open_bytes(*program_services().codecs, "notes.md", text, std::nullopt);
  ASSERT_TRUE(bytes_only);
  EXPECT_TRUE(bytes_only->doc.body.front()->para()->objects.empty());
  fs::remove_all(dir);
}

}  // namespace
