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

TEST(FontFallback, CacheEmptiesWhenItIsFull) {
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
  // Loading a family cannot change an answer, so it keeps the cache.
  db.ensure_family("DejaVu Sans");
  db.fallback_face('C', 3'000'000, false, false);
  EXPECT_EQ(db.fallback_cache_size(), 3u);
}

// A copy of a font file under other names whose OS/2 table gives another weight.
fonts_test::Bytes weighted(const std::filesystem::path& font, const std::string& family, const std::string& style,
                           std::uint16_t weight) {
  const auto renamed = fonts_test::renamed_font(font, family, style);
  for (auto& t : fonts_test::tables_of(renamed)) {
    if (t.tag != "OS/2") continue;
    fonts_test::put_u16(t.data, 4, weight);
    return fonts_test::with_table(renamed, "OS/2", t.data);
  }
  ADD_FAILURE() << "no OS/2 table";
  return renamed;
}

// The folder the order cases share: a list family, a family no list names (whose files sort
// last), and a family only the last resort finds, in two weights whose heavier file sorts first.
struct OrderFolder {
  TempDir dir;
  OrderFolder() {
    dir.copy(fonts_test::kDejaVuSans, "a-DejaVuSans.ttf");
    dir.write("b-black.ttf", weighted(fonts_test::kDejaVuSerif, "Aaa Serif", "Black", 900));
    dir.write("c-regular.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSerif, "Aaa Serif", "Regular"));
    dir.copy(fonts_test::kDejaVuSerif, "d-DejaVuSerif.ttf");
    dir.write("z-sans.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Zzz Sans"));
  }
};

struct OrderCase {
  std::uint32_t c;
  const char* family;
  const char* style;
};
// Built-in faces first, then the lists' families, then the family of the first file (by path)
// that maps the character, with that family's face nearest to upright weight 400.
constexpr OrderCase kOrderCases[] = {
    {'A', "Source Sans 3", "Regular"},
    {0x2709, "DejaVu Sans", "Book"},  // ENVELOPE: no built-in face has it
    {kBeh, "DejaVu Sans", "Book"},    // the right-to-left list, to its last family
    {0x2900, "Aaa Serif", "Regular"},  // only the serif files: the last resort
};

std::string named(const std::shared_ptr<const Face>& f) { return f ? f->family + " " + f->style : "(none)"; }

TEST(FontFallback, OrderIsBuiltInFacesThenListsThenFilesByPath) {
  OrderFolder folder;
  FontDb db({folder.dir.path()});
  constexpr std::uint32_t kNoFace = 0;
  for (const auto& k : kOrderCases) {
    EXPECT_EQ(named(db.fallback_face(k.c, kNoFace, false, false)), std::string(k.family) + " " + k.style) << k.c;
  }
}

// Whatever a document or another thread loaded first, the answer is the same: here every
// competing family is loaded before asking, each of which maps the characters (Zzz Sans what
// DejaVu Sans maps, DejaVu Serif what Aaa Serif maps).
TEST(FontFallback, ChoiceDoesNotDependOnFacesLoadedBefore) {
  OrderFolder folder;
  FontDb fresh({folder.dir.path()});
  FontDb loaded({folder.dir.path()});
  loaded.ensure_family("Zzz Sans");
  loaded.ensure_family("DejaVu Serif");
  ASSERT_TRUE(loaded.find_face("Zzz Sans", "Regular"));
  ASSERT_TRUE(loaded.find_face("DejaVu Serif", "Book"));
  loaded.ensure_family("Aaa Serif Black");  // by its legacy name: the whole family loads
  ASSERT_TRUE(loaded.find_face("Aaa Serif", "Regular"));
  for (const auto& k : kOrderCases) {
    const auto a = fresh.fallback_face(k.c, source_sans_id(fresh), false, false);
    const auto b = loaded.fallback_face(k.c, source_sans_id(loaded), false, false);
    ASSERT_NE(a, nullptr) << k.c;
    EXPECT_EQ(named(a), named(b)) << k.c;
  }
}

}  // namespace
}  // namespace fonts::fontdb
