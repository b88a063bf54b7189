// Plain text and Markdown files decode their bytes alike: both go through the one text decoder
// on the open road, so a Windows-1252 or unmarked UTF-16 file reads the same under either name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io.h"
#include "program_services.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string first_paragraph(std::string_view name, const Bytes& bytes) {
  base::Result<engine::io::OpenedFile> opened = engine::io::open_bytes(*program_services().codecs, name, bytes, std::nullopt);
  if (!opened) return "failed: " + opened.error().text;
  const doc::Paragraph* p = opened->doc.body.empty() ? nullptr : opened->doc.body.front()->para();
  return p != nullptr ? p->text : "<not a paragraph>";
}

TEST(TextFiles, TxtAndMdDecodeTheSameBytesAlike) {
  struct Case {
    Bytes bytes;
    std::string want;
  };
  const Case cases[] = {
      {{0x93, 0x94, 0x80}, "\u201C\u201D\u20AC"},                   // Windows-1252
      {{'H', 0x00, 'i', 0x00, '!', 0x00, '?', 0x00}, "Hi!?"},       // UTF-16LE without a mark
      {{0x00, 'H', 0x00, 'i', 0x00, '!', 0x00, '?'}, "Hi!?"},       // UTF-16BE without a mark
      {{0xFF, 0xFE, 0xE9, 0x00}, "\u00E9"},                         // UTF-16LE with its mark
      {{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 't', 0xC3, 0xA9}, "\u00E9t\u00E9"},  // UTF-8 with its mark
      {{'c', 0xC3, 0xA9}, "c\u00E9"},                               // UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_paragraph("note.txt", c.bytes), c.want) << c.want;
    EXPECT_EQ(first_paragraph("note.md", c.bytes), c.want) << c.want;
  }
}

}  // namespace
