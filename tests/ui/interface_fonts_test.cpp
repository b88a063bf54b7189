/*
 * Checks the interface's fonts from definition to atlas. Two flags, one for Chinese and one for
 * wanting a CJK face, give a set of faces and, for each family, the ordered names it draws from;
 * the builder bakes such a set into an ImGui atlas, and the frame pump hands over a new set when
 * the flags change. Several tests need the system's CJK face to be installed. The active language
 * is shared by the whole process, so the last test puts the first language back at its end.
 */
#include "ui/toolkit/interface_fonts.h"

#include <gtest/gtest.h>

#include <imgui.h>

#include "base/utf8.h"
#include "engine/sample.h"
#include "fonts/builtin_fonts.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/font_atlas.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using ui::toolkit::FontDefinitions;
using ui::toolkit::FontFamily;

using Names = std::vector<std::string>;

// The pointer goes into the given definitions and lasts only as long as they do; an unknown name
// gives null.
const ui::toolkit::FontFace* face_named(const FontDefinitions& fonts, std::string_view name) {
  for (const auto& face : fonts.faces) {
    if (face.name == name) return &face;
  }
  return nullptr;
}

TEST(InterfaceFonts, FiveCompiledFacesInFourFamilies) {
  const FontDefinitions fonts = ui::theme::interface_fonts(false, false);
  ASSERT_EQ(fonts.faces.size(), 5u);
  EXPECT_EQ(fonts.family(FontFamily::Proportional), (Names{"Inter", "default", "SourceSans"}));
  EXPECT_EQ(fonts.family(FontFamily::Monospace), (Names{"Mono", "default"}));
  EXPECT_EQ(fonts.family(FontFamily::Medium), (Names{"InterMedium", "Inter", "SourceSans"}));
  EXPECT_EQ(fonts.family(FontFamily::Semibold), (Names{"InterSemiBold", "Inter", "SourceSans"}));
  // The faces borrow the compiled-in bytes: same address, no copy.
  const struct {
    const char* name;
    const char* file;
  } rows[] = {{"Inter", "Inter-Regular.otf"},
              {"InterMedium", "Inter-Medium.otf"},
              {"InterSemiBold", "Inter-SemiBold.otf"},
              {"SourceSans", "SourceSans3-Regular.ttf"},
              {"Mono", "JetBrainsMono-Regular.ttf"}};
  for (const auto& row : rows) {
    const ui::toolkit::FontFace* face = face_named(fonts, row.name);
    ASSERT_NE(face, nullptr) << row.name;
    // Without this flag a file missing from the built-in list would let the row pass with nothing
    // compared.
    bool found = false;
    for (const auto& builtin : fonts::fontdb::builtin_fonts()) {
      if (builtin.file_name != row.file) continue;
      found = true;
      EXPECT_EQ(face->bytes.data(), builtin.bytes.data()) << row.name;
      EXPECT_EQ(face->bytes.size(), builtin.bytes.size()) << row.name;
    }
    EXPECT_TRUE(found) << row.file;
  }
  EXPECT_TRUE(fonts::fontdb::compiled_ui_faces(true).empty());
  EXPECT_TRUE(fonts::fontdb::compiled_ui_faces(false).empty());
}

TEST(InterfaceFonts, CjkFaceJoinsTheTextFamiliesOnly) {
  struct Case {
    bool chinese;
    const char* family_suffix;
  };
  for (const Case c : {Case{false, "JP"}, Case{true, "SC"}}) {
    const FontDefinitions fonts = ui::theme::interface_fonts(c.chinese, true);
    ASSERT_EQ(fonts.faces.size(), 6u) << "the system's CJK face (fonts-noto-cjk) was not found";
    const std::string& name = fonts.faces.back().name;
    EXPECT_TRUE(name.starts_with("system ")) << name;
    EXPECT_TRUE(name.ends_with(c.family_suffix)) << name;
    // The CJK face comes last, after the faces each text family has without it.
    for (FontFamily f : {FontFamily::Proportional, FontFamily::Medium, FontFamily::Semibold}) {
      EXPECT_EQ(fonts.family(f).back(), name);
    }
    EXPECT_EQ(fonts.family(FontFamily::Monospace), (Names{"Mono", "default"}));
    // The face is looked up once: a second build borrows the same bytes.
    EXPECT_EQ(ui::theme::interface_fonts(c.chinese, true).faces.back().bytes.data(), fonts.faces.back().bytes.data());
  }
}

TEST(InterfaceFonts, WhichTextsNeedACjkFace) {
  const struct {
    const char* text;
    bool cjk;
  } cases[] = {{"English", false},     {"\xE4\xB8\xAD\xE6\x96\x87", true},  // 中文
               {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", true},                // 日本語
               {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", true},                // 한국어
               {"\xD0\xA3\xD0\xBA\xD1\x80\xD0\xB0\xD1\x97\xD0\xBD\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB0", false},
               {"\xE2\xBA\x80", true},  // U+2E80, the first
               {"\xE2\xBA\x7F", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(ui::theme::needs_cjk_face(c.text), c.cjk) << c.text;
  // The CJK ranges are sorted and disjoint.
  const auto ranges = ui::theme::cjk_ranges();
  ASSERT_FALSE(ranges.empty());
  // Neighbouring ranges must leave a gap of at least one character: after a range ending at 10 the
  // next may start at 12 but not at 11, as the two would then be one range.
  for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_GT(ranges[i].first, ranges[i - 1].second + 1);
}

// Every face bakes, and every character of every catalog has a glyph in the text families.
TEST(InterfaceFonts, AtlasHoldsEveryCatalogCharacter) {
  // One atlas and builder serve all the bakes, so a later bake has to replace what an earlier one
  // left. The fonts in a result point into this atlas and are used before the next bake.
  ImFontAtlas atlas;
  ui::toolkit::FontAtlasBuilder builder;
  for (bool chinese : {false, true}) {
    const FontDefinitions fonts = ui::theme::interface_fonts(chinese, true);
    const auto baked = builder.bake(atlas, fonts);
    ASSERT_TRUE(baked.has_value()) << baked.error().text;
    // Faces are counted once for each family that uses them, not once for each file: Proportional,
    // Medium and Semibold have three and the CJK face, Monospace has two, which makes 14 from six
    // faces.
    EXPECT_EQ(baked->faces, 4 + 2 + 4 + 4);  // each family's faces, the CJK face in three of them
    EXPECT_LE(baked->atlas_width, 8192);
    EXPECT_LE(baked->atlas_height, 8192);
    for (const ImFontConfig& config : atlas.ConfigData) {
      EXPECT_NE(config.DstFont, nullptr);
      EXPECT_FALSE(config.DstFont->Glyphs.empty()) << config.Name;
    }
    for (FontFamily f : {FontFamily::Proportional, FontFamily::Medium, FontFamily::Semibold}) {
      const ImFont* font = baked->families[static_cast<std::size_t>(f)];
      ASSERT_NE(font, nullptr);
      for (const ui::i18n::LanguageInfo& language : ui::i18n::LANGUAGES) {
        const std::string_view text = language.catalog_text;
        int missing = 0;
        // Walks the catalog by scalar, moving on by the decoded length. Control characters such as
        // line breaks are skipped, as they need no glyph.
        for (std::size_t i = 0; i < text.size();) {
          const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
          i += d.length;
          if (d.scalar < 0x20) continue;
          // The lookup without fallback returns null for a missing glyph, where the ordinary one
          // would return the substitute and hide the gap. All misses are counted, but just the
          // first three for a language and family are reported by character.
          if (font->FindGlyphNoFallback(static_cast<ImWchar>(d.scalar)) == nullptr && ++missing <= 3) {
            ADD_FAILURE() << language.code << ": no glyph for U+" << std::hex << static_cast<unsigned>(d.scalar);
          }
        }
        EXPECT_EQ(missing, 0) << language.code;
      }
    }
    const ImFont* mono = baked->families[static_cast<std::size_t>(FontFamily::Monospace)];
    EXPECT_NE(mono->FindGlyphNoFallback(u'A'), nullptr);
    EXPECT_EQ(mono->FindGlyphNoFallback(0x6587), nullptr);  // 文: the CJK face is not in monospace
  }
  // Without the CJK face the atlas is far smaller and holds no ideographs.
  const auto plain = builder.bake(atlas, ui::theme::interface_fonts(false, false));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->families[0]->FindGlyphNoFallback(0x6587), nullptr);
  EXPECT_NE(plain->families[0]->FindGlyphNoFallback(0x0416), nullptr);  // Ж
  EXPECT_LE(plain->atlas_height, 2048);
  // A family naming a face that was never registered fails plainly.
  FontDefinitions broken;
  broken.family(FontFamily::Proportional) = {"Nowhere"};
  // The definitions hold no face at all, so the lookup of the family's name fails and the error
  // carries that name.
  const auto failed = builder.bake(atlas, broken);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().text, "interface font Nowhere: not registered");
}

TEST(InterfaceFonts, FramePumpRebuildsOnlyWhenTheInputsChange) {
  ui::App app(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  ui::toolkit::HeadlessContext ctx;
  app.ui.language = "en";
  ctx.run_frame(app);
  // The second frame has the same language, so the count stays at one set.
  ctx.run_frame(app);
  ASSERT_EQ(ctx.fonts.size(), 1u);
  EXPECT_EQ(ctx.fonts[0].faces.size(), 5u);
  app.ui.language = "ja";
  ctx.run_frame(app);
  ASSERT_EQ(ctx.fonts.size(), 2u);
  EXPECT_TRUE(ctx.fonts[1].faces.back().name.ends_with("JP"));
  app.ui.language = "zh-hans";
  ctx.run_frame(app);
  ASSERT_EQ(ctx.fonts.size(), 3u);
  EXPECT_TRUE(ctx.fonts[2].faces.back().name.ends_with("SC"));
  // Back to English: the CJK faces stay wanted, now the Japanese one.
  app.ui.language = "en";
  // Returning to English switches the flags from Chinese with CJK to not Chinese with CJK, which
  // is one more set; the second frame adds none.
  ctx.run_frame(app);
  ctx.run_frame(app);
  ASSERT_EQ(ctx.fonts.size(), 4u);
  EXPECT_TRUE(ctx.fonts[3].faces.back().name.ends_with("JP"));

  // A list of the languages in their own scripts asks for the CJK faces in English too.
  ui::App listing(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  // A fresh app and context, since the first app has already come to want the CJK faces.
  ui::toolkit::HeadlessContext other;
  listing.ui.language = "en";
  listing.fonts_force_cjk = true;
  other.run_frame(listing);
  ASSERT_EQ(other.fonts.size(), 1u);
  EXPECT_EQ(other.fonts[0].faces.size(), 6u);
  ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
}

}  // namespace
