/*
 * Tests the symbol picker's form, its lookup tables and the drawing of its grid cells. The form
 * takes its character list from the current font, and the selection, the code text and the scroll
 * row follow from that list. After a font change the list has to be refreshed before a code or
 * block is looked up. Most form tests feed in a made-up list, while one reads a real font from
 * disk and the last draws cells on the headless context.
 */
#include "ui/dialogs/symbol.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fonts/face.h"
#include "fonts/fontdb.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/palette.h"
#include "program_services.h"

namespace {


// A fixed set of characters standing for a font.
std::vector<char32_t> sample_chars(std::string_view family) {
  if (family == "Empty") return {};
  if (family == "Controls") return {0x20};
  std::vector<char32_t> chars;
  for (char32_t c = 0x20; c < 0x7F; ++c) chars.push_back(c);
  chars.insert(chars.end(), {0xA9, 0x2013, 0x2014, 0x2192, 0x2193, 0x1F600});
  return chars;
}

// The form comes back refreshed, so it already has a selection and a scroll row. With the default
// empty font, its insert parameters name no font.
ui::SymbolForm computed(std::string font = {}) {
  ui::SymbolForm form = ui::SymbolForm::initial(0, "Sample", {});
  form.font = std::move(font);
  form.refresh_chars(sample_chars);
  return form;
}

TEST(SymbolDialog, CodeEntrySelectsOnlyValidCoveredCharacters) {
  struct Case {
    const char* typed;
    std::optional<char32_t> selected;
  };
  // Outer spaces and leading U and + signs are dropped, even when repeated, but a minus sign or an
  // inner space makes the entry invalid. D800 is a surrogate, 110000 lies just past the last code
  // point 10FFFF, and 100000000 no longer fits in 32 bits.
  const Case cases[] = {
      {" U+2014 ", 0x2014}, {"u+2014", 0x2014}, {"2014", 0x2014}, {"U+u+2013", 0x2013}, {"+a9", 0xA9},
      {"1f600", 0x1F600},  {"D800", std::nullopt}, {"110000", std::nullopt}, {"-2014", std::nullopt},
      {"2015", std::nullopt},  // not in the font
      {"", std::nullopt},       {"U+", std::nullopt}, {"20 14", std::nullopt}, {"100000000", std::nullopt},
  };
  for (const Case& c : cases) {
    ui::SymbolForm form = computed();
    const auto before = form.selected;
    // Refreshing has already set a scroll row, so it is cleared here; otherwise the check below
    // could not tell a rejected code from an accepted one.
    form.scroll_to.reset();
    form.code = c.typed;
    form.enter_code(c.typed);
    // A rejected code keeps the earlier selection. The fallback is dereferenced for accepted codes
    // too, which relies on the form starting with a selection.
    EXPECT_EQ(form.selected, c.selected.value_or(*before)) << c.typed;
    EXPECT_EQ(form.scroll_to.has_value(), c.selected.has_value()) << c.typed;
    EXPECT_EQ(form.code, c.typed) << "the typed text is left as it is";
  }
  ui::SymbolForm form = computed();
  form.enter_code("2014");
  // The 95 characters 0x20 to 0x7E fill indexes 0 to 94, then A9 is 95, 2013 is 96 and 2014 is 97.
  // With 16 cells to a row, both 96 and 97 fall in row 6.
  EXPECT_EQ(form.scroll_to, 96u / 16u) << "the row of its index";
}

TEST(SymbolDialog, RefreshSelectsTheFirstPrintableCharacterOncePerFont) {
  ui::SymbolForm form = ui::SymbolForm::initial(0, "Sample", {});
  EXPECT_FALSE(form.selected.has_value());
  int computed_count = 0;
  const auto counting = [&](std::string_view family) {
    ++computed_count;
    return sample_chars(family);
  };
  form.refresh_chars(counting);
  // The space at index 0 is skipped in favour of the first character above it, and its code is
  // padded to four digits.
  EXPECT_EQ(form.selected, U'!');
  EXPECT_EQ(form.code, "0021");
  EXPECT_EQ(form.scroll_to, 0u);
  form.refresh_chars(counting);
  EXPECT_EQ(computed_count, 1) << "the list is kept while the font name is unchanged";

  form.selected = 0x2192;
  form.font = "Controls";  // lacks the selection: its first character, below 33 as none is above
  form.refresh_chars(counting);
  EXPECT_EQ(form.selected, U' ');
  form.font = "Empty";
  form.refresh_chars(counting);
  // With no characters left, the selection and code are cleared together and there is nothing to
  // insert.
  EXPECT_FALSE(form.selected.has_value());
  EXPECT_EQ(form.code, "");
  EXPECT_FALSE(form.insert_params().has_value());
}

TEST(SymbolDialog, BlocksAndInsertParams) {
  ui::SymbolForm form = computed();
  std::vector<std::string_view> names;
  // A block is listed once the font has at least one of its characters, so ten thousand missing
  // ones do not matter.
  for (const ui::dialogs::UnicodeBlock* block : ui::dialogs::covered_blocks(form.chars)) names.push_back(block->name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"Basic Latin", "Latin-1 Supplement", "General Punctuation",
                                                  "Arrows", "Emoji and Pictographs"}));
  // Jumping picks the block's first covered character: 2192 here, ahead of 2193.
  form.jump_to_block("Arrows");
  EXPECT_EQ(form.selected, U'→');
  EXPECT_EQ(form.code, "2192");
  form.jump_to_block("Hebrew");  // not covered: nothing changes
  EXPECT_EQ(form.selected, U'→');
  EXPECT_EQ(ui::dialogs::block_of(0x2192)->name, "Arrows");
  // The table does not span all of Unicode, so a code point outside its blocks gives null, which
  // callers must check for.
  EXPECT_EQ(ui::dialogs::block_of(0x0800), nullptr);

  EXPECT_EQ(*form.insert_params(), (base::Json{{"char", "→"}}));
  form.font = "Symbol Font";
  EXPECT_EQ(*form.insert_params(), (base::Json{{"char", "→"}, {"font", "Symbol Font"}}));

  EXPECT_EQ(ui::dialogs::code_text(0xA9), "00A9");
  EXPECT_EQ(ui::dialogs::code_text(0x1F600), "1F600");
  EXPECT_EQ(std::size(ui::dialogs::kUnicodeBlocks), 47u);
  EXPECT_EQ(std::size(ui::dialogs::kSpecialCharacters), 20u);
}

TEST(SymbolDialog, RecentSymbolsKeepTwentyWithoutRepeats) {
  std::vector<ui::RecentSymbol> recent;
  // This adds A to Y, newest first. The twenty kept run from Y back to F, and A to E drop off the
  // end.
  for (int i = 0; i < 25; ++i) ui::dialogs::remember_recent_symbol(recent, ui::dialogs::char_text(0x41 + i), "");
  ASSERT_EQ(recent.size(), ui::kMaxRecentSymbols);
  EXPECT_EQ(recent.front().ch, "Y");
  // M is still in the list, so it moves to the front and the size stays at twenty.
  ui::dialogs::remember_recent_symbol(recent, "M", "");
  EXPECT_EQ(recent.size(), 20u);
  EXPECT_EQ(recent.front().ch, "M");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), ui::RecentSymbol{"M", ""}), 1);
  ui::dialogs::remember_recent_symbol(recent, "M", "Other");  // another font: a second entry
  EXPECT_EQ(std::count_if(recent.begin(), recent.end(), [](const auto& r) { return r.ch == "M"; }), 2);

  // The newest entry, M in "Other", wins over the font passed in, and it is selected before any
  // list is computed.
  const ui::SymbolForm form = ui::SymbolForm::initial(1, "Aptos", recent);
  EXPECT_EQ(form.tab, 1u);
  EXPECT_EQ(form.selected, U'M');
  EXPECT_EQ(form.font, "Other");
  EXPECT_EQ(form.code, "004D");
}

TEST(SymbolDialog, SpecialRowsRunTheirCommands) {
  struct Case {
    std::size_t row;
    const char* command;
    base::Json params;
  };
  // Rows 2, 3 and 7 have commands of their own and send no parameters; rows 0 and 19 go through
  // the general insert with their character. Row 19 is the last, so 20 gives nothing.
  const Case cases[] = {
      {0, "insert.symbol", base::Json{{"char", "—"}}},
      {2, "text.nbHyphen", base::Json::object()},
      {3, "text.optionalHyphen", base::Json::object()},
      {7, "text.nbsp", base::Json::object()},
      {19, "insert.symbol", base::Json{{"char", "\u2060"}}},
  };
  for (const Case& c : cases) {
    const auto special = ui::dialogs::special_insert(c.row);
    ASSERT_TRUE(special.has_value());
    EXPECT_EQ(special->command, c.command);
    EXPECT_EQ(special->params, c.params);
  }
  EXPECT_FALSE(ui::dialogs::special_insert(20).has_value());
}

TEST(SymbolDialog, GridComesFromAFontsCoverage) {
  // The machine running this needs DejaVu Sans in this directory.
  fonts::fontdb::FontDb db({std::filesystem::path("/usr/share/fonts/truetype/dejavu")});
  const fonts::fontdb::ResolvedFace resolved = db.resolve_family("DejaVu Sans", false, false);
  ASSERT_NE(resolved.face, nullptr);
  std::vector<std::uint32_t> covered;
  for (const auto& [c, glyph] : resolved.face->covered_chars()) covered.push_back(c);
  // The grid list is sorted and leaves out control characters and surrogates, even if the font
  // maps them.
  const std::vector<char32_t> chars = ui::dialogs::grid_chars(covered);
  ASSERT_GT(chars.size(), 1000u);
  EXPECT_TRUE(std::is_sorted(chars.begin(), chars.end()));
  EXPECT_TRUE(std::none_of(chars.begin(), chars.end(),
                           [](char32_t c) { return c < 32 || (c >= 127 && c <= 159) || (c >= 0xD800 && c <= 0xDFFF); }));
  ui::SymbolForm form = ui::SymbolForm::initial(0, "DejaVu Sans", {});
  form.refresh_chars([&](std::string_view) { return chars; });
  EXPECT_EQ(form.selected, U'!');
  form.enter_code("U+2014");
  EXPECT_EQ(form.selected, U'—');
}

TEST(SymbolDialog, TextFontComesFromTheCaret) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ASSERT_TRUE(app.run_command("document.setText", base::Json{{"text", "Hello"}}).has_value());
  const ui::SymbolForm form = ui::dialogs::symbol_form(app, 0);
  EXPECT_FALSE(form.text_font.empty());
  // The body has one paragraph, so index 7 finds none and the font falls back to Aptos. The anchor
  // follows the focus to keep the selection collapsed.
  app.session.selection.focus = doc::Pos{{}, doc::Path{7}, 0};  // no paragraph there
  app.session.selection.anchor = app.session.selection.focus;
  EXPECT_EQ(ui::dialogs::caret_font(app), "Aptos");
}

}  // namespace

namespace {

// The glyph pictures are rendered a few a frame; a grid is still full in the frame that
// opens it, each cell without its picture showing its character as text.
TEST(SymbolDialog, EveryCellShowsItsCharacterInTheFirstFrame) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;
  ctx.begin_bare_frame();
  const ui::theme::InterfacePalette palette = ui::theme::interface_palette(ctx);
  constexpr std::size_t kCells = 64;
  // The cells form four rows of sixteen, 30 units apart, cycling through A to Z with a different
  // index for each.
  for (std::size_t i = 0; i < kCells; ++i) {
    const float left = 30.0F * static_cast<float>(i % 16);
    const float top = 30.0F * static_cast<float>(i / 16);
    (void)ui::dialogs::symbol_glyph_cell(app, ctx, ui::toolkit::Rect{left, top, left + 30, top + 30}, "",
                                    static_cast<char32_t>('A' + i % 26), false, palette, i);
  }
  std::size_t pictures = 0;
  std::size_t texts = 0;
  for (const std::string& call : ctx.recorded().calls) {
    if (call.starts_with("image ")) ++pictures;
    if (call.starts_with("text ")) ++texts;
  }
  EXPECT_LT(pictures, kCells) << "the render budget of a frame holds fewer";
  // Every cell must add exactly one image or one text call, so the two counts make 64; a blank
  // cell would lower the sum.
  EXPECT_EQ(pictures + texts, kCells);
  ctx.end_bare_frame();
}

}  // namespace
