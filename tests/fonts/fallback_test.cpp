// Per-character fallback: ranking, the preference lists, the last resort and the caches.
#include <gtest/gtest.h>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

using fonts_test::TempDir;

constexpr std::uint32_t kBeh = 0x0628;       // ARABIC LETTER BEH
constexpr std::uint32_t kIdeograph = 0x4E2D;  // a CJK ideograph

bool loaded(FontDb& db, std::string_view family) {
  for (const auto& f : db.faces()) {
    if (f->family == family) return true;
  }
  return false;
}

std::uint32_t source_sans_id(FontDb& db) { return db.faces()[0]->id; }

TEST(FontFallbackRank, OrdersByScriptDefaultFamilySlantAndWeight) {
  FontDb db({});
  const auto faces = db.faces();  // Source Sans 3 R, Sb, B, I; Source Serif 4 …; Inter R, M, Sb; JetBrains Mono
  const Face& sans = *faces[0];
  const Face& sans_italic = *faces[3];
  const Face& inter_medium = *faces[10];
  const Face& inter_semibold = *faces[11];
  EXPECT_LT(fallback_rank(sans, 'a'), fallback_rank(inter_medium, 'a'));       // the default family first
  EXPECT_LT(fallback_rank(sans, 'a'), fallback_rank(sans_italic, 'a'));        // upright before italic
  EXPECT_LT(fallback_rank(inter_medium, 'a'), fallback_rank(inter_semibold, 'a'));  // nearer 400
  EXPECT_EQ(std::get<0>(fallback_rank(sans, kBeh)), 14u);  // not in the right-to-left list
  EXPECT_EQ(std::get<0>(fallback_rank(sans, 'a')), 0u);
  EXPECT_TRUE(is_rtl_char(kBeh));
  EXPECT_TRUE(is_rtl_char(0x05D0));  // Hebrew: bidirectional class R
  EXPECT_TRUE(is_rtl_char(0xFEFF));  // in the Arabic presentation forms block
  EXPECT_FALSE(is_rtl_char('a'));
}

TEST(FontFallback, ControlAndSpaceCharactersAreNeverSearched) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  FontDb db({dir.path()});
  const std::uint32_t primary = source_sans_id(db);
  for (std::uint32_t c : {0x0009u, 0x0085u, 0x3000u, 0x2028u}) {
    for (const auto& f : db.faces()) ASSERT_FALSE(f->id != primary && f->has_char(c)) << c;
    EXPECT_EQ(db.fallback_face(c, primary, false, false), nullptr) << c;
  }
  EXPECT_EQ(db.face_count(), 13u);
  EXPECT_EQ(db.whole_file_reads(), 0u);
  EXPECT_FALSE(loaded(db, "DejaVu Sans"));
}

TEST(FontFallback, RightToLeftCharactersPreferTheRightToLeftList) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "a-DejaVuSans.ttf");
  dir.write("b-arabic.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Noto Sans Arabic"));
  dir.write("c-vazir.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Vazirmatn"));
  {
    // Loaded faces are ranked by the list: Vazirmatn before DejaVu Sans, whatever the load order.
    FontDb db({dir.path()});
    db.ensure_family("DejaVu Sans");
    db.ensure_family("Vazirmatn");
    const auto f = db.fallback_face(kBeh, source_sans_id(db), false, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->family, "Vazirmatn");
    EXPECT_FALSE(loaded(db, "Noto Sans Arabic"));
  }
  {
    // Nothing loaded that maps it: the list is loaded in order and the walk stops at Vazirmatn.
    FontDb db({dir.path()});
    const auto f = db.fallback_face(kBeh, source_sans_id(db), false, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->family, "Vazirmatn");
    EXPECT_FALSE(loaded(db, "Noto Sans Arabic"));
    EXPECT_FALSE(loaded(db, "DejaVu Sans"));
    EXPECT_EQ(db.whole_file_reads(), 1u);
  }
}

TEST(FontFallback, IdeographsWalkTheGeneralListUntilAFamilyMapsThem) {
  TempDir dir;
  dir.write("arial.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Arial"));
  dir.write("yahei.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Microsoft YaHei"));
  // Catalogued through a link to the file (links to folders are not followed, links to files are).
  std::filesystem::create_symlink(fonts_test::kNotoSansCjk, dir.path() / "NotoSansCJK-Regular.ttc");
  FontDb db({dir.path()});
  const auto f = db.fallback_face(kIdeograph, source_sans_id(db), false, false);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->family.starts_with("Noto Sans CJK")) << f->family;
  EXPECT_TRUE(loaded(db, "Arial"));            // on the way, before the CJK families
  EXPECT_TRUE(loaded(db, "Microsoft YaHei"));  // loaded, but without ideographs
  // The bold adaptation only picks a face of the same family that maps the character.
  const auto bold = db.fallback_face(kIdeograph, source_sans_id(db), true, false);
  EXPECT_EQ(bold->family, f->family);
}

TEST(FontFallback, UncoveredCharactersReadTheFilesOnce) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  dir.copy(fonts_test::kDejaVuSerif, "DejaVuSerif.ttf");
  dir.copy(fonts_test::kLiberationSans, "LiberationSans-Regular.ttf");
  FontDb db({dir.path()});
  const std::uint32_t primary = source_sans_id(db);
  EXPECT_EQ(db.fallback_face(0x0378, primary, false, false), nullptr);  // unassigned
  // DejaVu Sans was loaded from the general list, then every catalogued file was probed.
  const auto reads = db.whole_file_reads();
  EXPECT_EQ(reads, 4u);
  EXPECT_EQ(db.fallback_face(0x0378, primary, false, false), nullptr);
  EXPECT_EQ(db.fallback_face(0x0378, primary, true, true), nullptr);
  // Another uncovered character: the files' coverage is known, none is read again.
  EXPECT_EQ(db.fallback_face(0x0379, primary, false, false), nullptr);
  EXPECT_EQ(db.whole_file_reads(), reads);
  // A character only DejaVu Serif maps: that file is read again to be loaded, and answers.
  const auto f = db.fallback_face(0x2900, primary, false, false);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->family, "DejaVu Serif");
  EXPECT_EQ(db.whole_file_reads(), reads + 1);
}

TEST(FontFallback, BoldAndItalicAdaptToTheFamily) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  dir.copy(fonts_test::kDejaVuSansBold, "DejaVuSans-Bold.ttf");
  FontDb db({dir.path()});
  db.ensure_family("DejaVu Sans");
  const auto regular = db.find_face("DejaVu Sans", "Book");
  const auto bold = db.find_face("DejaVu Sans", "Bold");
  ASSERT_TRUE(regular && bold && regular != bold);
  const std::uint32_t primary = source_sans_id(db);
  EXPECT_EQ(db.fallback_face(kBeh, primary, false, false), regular);
  EXPECT_EQ(db.fallback_face(kBeh, primary, true, false), bold);
  EXPECT_EQ(db.fallback_face(kBeh, primary, true, true), bold);  // no italic face: the bold one
  // The bold face is the primary face itself: the regular fallback stays.
  EXPECT_EQ(db.fallback_face(kBeh, bold->id, true, false), regular);
}

TEST(FontFallback, CacheEmptiesWhenFacesChangeOrItIsFull) {
  TempDir dir;
  dir.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
  FontDb db({dir.path()});
  // Primary ids that are no face: 'A' is answered by the loaded faces each time.
  for (std::uint32_t id = 1'000'000; id < 1'000'000 + 19'999; ++id) db.fallback_face('A', id, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 19'999u);
  db.fallback_face('A', 2'000'000, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 20'000u);
  db.fallback_face('A', 2'000'000, false, false);  // a hit stores nothing
  EXPECT_EQ(db.fallback_cache_size(), 20'000u);
  db.fallback_face('A', 2'000'001, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 1u);

  db.fallback_face('B', 3'000'000, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 2u);
  db.ensure_family("DejaVu Sans");  // the face count changes
  db.fallback_face('A', 2'000'001, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 1u);
}

}  // namespace
}  // namespace fonts::fontdb
