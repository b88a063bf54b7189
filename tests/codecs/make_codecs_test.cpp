// The program's codec table and services: every slot filled.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "codecs/codecs.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

TEST(MakeCodecs, FillsEverySlot) {
  const engine::io::Codecs c = codecs::make_codecs();
  const std::pair<std::string_view, bool> slots[] = {
      {"check_password", c.check_password != nullptr},
      {"check_template_package", c.check_template_package != nullptr},
      {"read_html_clipboard", c.read_html_clipboard != nullptr},
      {"read_rtf_clipboard", c.read_rtf_clipboard != nullptr},
      {"render_page_png", c.render_page_png != nullptr},
  };
  for (const auto& [name, filled] : slots) EXPECT_TRUE(filled) << name;
}

// The program's services: the table, the layout engine and the registry, each filled, and a
// session made with them lays documents out and runs the program's commands.
TEST(MakeServices, FillsEverySlot) {
  const engine::session::Services services = codecs::make_services();
  ASSERT_NE(services.codecs, nullptr);
  EXPECT_EQ(services.codecs->formats.size(), codecs::file_formats().size());
  ASSERT_NE(services.layout_engine, nullptr);
  ASSERT_NE(services.registry, nullptr);
  engine::session::Session s(doc::Document::from_text("a"), services);
  ASSERT_NE(s.layout(), nullptr);
  EXPECT_TRUE(s.execute("caret.end", base::Json::object()));
  EXPECT_EQ(s.selection.focus.off, 1u);
}

// The table's readers hand the modules' own errors over as their display text.
TEST(MakeCodecs, ModuleErrorsArriveAsTheirText) {
  const engine::io::Codecs c = codecs::make_codecs();
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
  const base::Result<engine::io::OpenedFile> docx = engine::io::open_bytes(*program_services().codecs, "a.docx", junk, std::nullopt);
  ASSERT_FALSE(docx);
  EXPECT_TRUE(docx.error().text.starts_with("not a valid zip package")) << docx.error().text;
  const base::Result<engine::io::OpenedFile> legacy = engine::io::open_bytes(*program_services().codecs, "a.doc", junk, std::nullopt);
  ASSERT_FALSE(legacy);
  EXPECT_FALSE(legacy.error().text.empty());
  EXPECT_FALSE(c.check_password(""));
  EXPECT_TRUE(c.check_password("secret"));
}

}  // namespace
