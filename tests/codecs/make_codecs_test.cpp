// The program's codec table: every slot filled, and building it installs nothing.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "codecs/codecs.h"
#include "engine/io.h"
#include "engine/io_codecs.h"

namespace {

TEST(MakeCodecs, FillsEverySlot) {
  const engine::io::Codecs c = codecs::make_codecs();
  const std::pair<std::string_view, bool> slots[] = {
      {"check_password", c.check_password != nullptr},
      {"check_template_package", c.check_template_package != nullptr},
      {"read_html_clipboard", c.read_html_clipboard != nullptr},
      {"read_rtf_clipboard", c.read_rtf_clipboard != nullptr},
      {"summarize_layout", c.summarize_layout != nullptr},
      {"lines_per_story", c.lines_per_story != nullptr},
      {"caret_at", c.caret_at != nullptr},
      {"caret.caret_at", c.caret.caret_at != nullptr},
      {"caret.page_count", c.caret.page_count != nullptr},
      {"caret.position_at", c.caret.position_at != nullptr},
      {"caret.vertical_neighbor", c.caret.vertical_neighbor != nullptr},
      {"caret.visual_neighbor", c.caret.visual_neighbor != nullptr},
      {"caret.line_bounds_at", c.caret.line_bounds_at != nullptr},
      {"caret.column_selection", c.caret.column_selection != nullptr},
      {"caret.page_start", c.caret.page_start != nullptr},
      {"table.measure_table_columns", c.table.measure_table_columns != nullptr},
      {"table.autofit_column_widths", c.table.autofit_column_widths != nullptr},
      {"table.page_cell_boxes", c.table.page_cell_boxes != nullptr},
      {"find_object", c.find_object != nullptr},
      {"page_object_frames", c.page_object_frames != nullptr},
      {"page_size", c.page_size != nullptr},
      {"page_anchor", c.page_anchor != nullptr},
      {"render_page_png", c.render_page_png != nullptr},
  };
  for (const auto& [name, filled] : slots) EXPECT_TRUE(filled) << name;
}

TEST(MakeCodecs, InstallsNothing) {
  const std::shared_ptr<const engine::io::Codecs> before = engine::io::codecs();
  (void)codecs::make_codecs();
  EXPECT_EQ(engine::io::codecs(), before);
}

// The table's readers hand the modules' own errors over as their display text.
TEST(MakeCodecs, ModuleErrorsArriveAsTheirText) {
  const engine::io::Codecs c = codecs::make_codecs();
  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
  const base::Result<engine::io::OpenedFile> docx = engine::io::open_bytes("a.docx", junk, std::nullopt);
  ASSERT_FALSE(docx);
  EXPECT_TRUE(docx.error().text.starts_with("not a valid zip package")) << docx.error().text;
  const base::Result<engine::io::OpenedFile> legacy = engine::io::open_bytes("a.doc", junk, std::nullopt);
  ASSERT_FALSE(legacy);
  EXPECT_FALSE(legacy.error().text.empty());
  EXPECT_FALSE(c.check_password(""));
  EXPECT_TRUE(c.check_password("secret"));
}

}  // namespace
