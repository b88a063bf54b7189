// The program's codec table: every slot filled.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "codecs/codecs.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "program_services.h"

namespace {

TEST(MakeCodecs, FillsEverySlot) {
  const engine::io::Codecs c = codecs::make_codecs();
  // Each slot's name travels with its null check, so a failure tells which one is empty, and
  // EXPECT lets the loop report the others too.
  const std::pair<std::string_view, bool> slots[] = {
      {"check_password", c.check_password != nullptr},
      {"check_template_package", c.check_template_package != nullptr},
      {"read_html_clipboard", c.read_html_clipboard != nullptr},
      {"read_rtf_clipboard", c.read_rtf_clipboard != nullptr},
      {"render_page_png", c.render_page_png != nullptr},
  };
  for (const auto& [name, filled] : slots) EXPECT_TRUE(filled) << name;
}

// The table's readers hand the modules' own errors over as their display text.
TEST(MakeCodecs, ModuleErrorsArriveAsTheirText) {
  const engine::io::Codecs c = codecs::make_codecs();
  // Ten bytes of plain text, neither a ZIP archive nor a compound file. The extension in the name
  // picks the reader, so the same bytes reach two different ones below.
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
  const base::Result<engine::io::OpenedFile> docx = engine::io::open_bytes(*program_services().codecs, "a.docx", junk, std::nullopt);
  ASSERT_FALSE(docx);
  EXPECT_TRUE(docx.error().text.starts_with("not a valid zip package")) << docx.error().text;
  const base::Result<engine::io::OpenedFile> legacy = engine::io::open_bytes(*program_services().codecs, "a.doc", junk, std::nullopt);
  ASSERT_FALSE(legacy);
  EXPECT_FALSE(legacy.error().text.empty());
  // The slot is called directly here, with no file involved: an empty password is refused and an
  // ordinary one accepted.
  EXPECT_FALSE(c.check_password(""));
  EXPECT_TRUE(c.check_password("secret"));
}

}  // namespace
