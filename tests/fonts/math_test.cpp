// MATH tables: parsing real math fonts against the shaper's own reading, damaged tables, and
// the choice of the math face.
#include <gtest/gtest.h>

#include <hb-ot.h>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

using fonts_test::Bytes;
using fonts_test::TempDir;

Bytes math_bytes(const Bytes& font) {
  auto view = sfnt::FaceView::open(font, 0);
  const auto t = view->table(sfnt::tag("MATH"));
  return Bytes(t.begin(), t.end());
}

class FontMathFont : public ::testing::TestWithParam<std::filesystem::path> {};

// Reads the same font twice, through MathTable::parse on the raw table and through HarfBuzz on the
// face's shaper font, and expects equal numbers. Nothing is scaled here, so both sides have to use
// the same units.
TEST_P(FontMathFont, AgreesWithTheShaper) {
  const Bytes font = fonts_test::read_file(GetParam());
  auto face = Face::parse(FontData::owned(font), 0, "Math", "Regular", std::nullopt, {});
  ASSERT_TRUE(face);
  const auto table = MathTable::parse(math_bytes(font));
  ASSERT_TRUE(table);
  hb_font_t* hb = face->shaper_font();

  EXPECT_EQ(table->script_percent_scale_down, hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN));
  EXPECT_EQ(table->display_operator_min_height,
            hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT));
  // Indices 1 and 50 are the second and the last of the 51 values, so a parser that starts one
  // record off fails here.
  EXPECT_EQ(table->values[1], hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_AXIS_HEIGHT));
  EXPECT_EQ(table->values[50], hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE));
  EXPECT_EQ(table->radical_degree_bottom_raise_percent,
            hb_ot_math_get_constant(hb, HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT));
  EXPECT_EQ(table->min_connector_overlap, hb_ot_math_get_min_connector_overlap(hb, HB_DIRECTION_TTB));

  // Without this check an empty map would let the loop below pass with nothing compared. The top
  // accent loop has no such guard.
  ASSERT_FALSE(table->italics_correction.empty());
  for (const auto& [glyph, value] : table->italics_correction) {
    ASSERT_EQ(value, hb_ot_math_get_glyph_italics_correction(hb, glyph)) << glyph;
  }
  for (const auto& [glyph, value] : table->top_accent_attachment) {
    ASSERT_EQ(value, hb_ot_math_get_glyph_top_accent_attachment(hb, glyph)) << glyph;
  }

  // The parenthesis grows vertically through size variants and an assembly.
  const std::uint32_t paren = face->glyph_id('(');
  ASSERT_TRUE(table->vertical.contains(paren));
  const GlyphConstruction& c = table->vertical.at(paren);
  // count goes in as the room in the buffer and comes back as the number written, so the buffer
  // has to be larger than the lists of the tested fonts.
  std::vector<hb_ot_math_glyph_variant_t> variants(300);
  unsigned count = static_cast<unsigned>(variants.size());
  hb_ot_math_get_glyph_variants(hb, paren, HB_DIRECTION_TTB, 0, &count, variants.data());
  ASSERT_EQ(c.variants.size(), count);
  for (unsigned i = 0; i < count; ++i) {
    EXPECT_EQ(c.variants[i].glyph, variants[i].glyph);
    EXPECT_EQ(c.variants[i].advance, variants[i].advance);
  }
  std::vector<hb_ot_math_glyph_part_t> parts(100);
  count = static_cast<unsigned>(parts.size());
  hb_ot_math_get_glyph_assembly(hb, paren, HB_DIRECTION_TTB, 0, &count, parts.data(), nullptr);
  ASSERT_EQ(c.parts.size(), count);
  for (unsigned i = 0; i < count; ++i) {
    EXPECT_EQ(c.parts[i].glyph, parts[i].glyph);
    EXPECT_EQ(c.parts[i].full_advance, parts[i].full_advance);
    EXPECT_EQ(c.parts[i].extender, (parts[i].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0);
  }
  EXPECT_FALSE(table->horizontal.empty());
}

INSTANTIATE_TEST_SUITE_P(FontMathFonts, FontMathFont,
                         ::testing::Values(fonts_test::kDejaVuMath, fonts_test::kLatinModernMath, fonts_test::kTermesMath));

// Parses prefixes of a real table, each length up to 400 and then every 97th. Parsing has to
// succeed exactly from the point where the first 8 bytes of the constants are present; later parts
// may be missing.
TEST(FontMathTableParse, TruncatedTablesNeverReadPastTheEnd) {
  const Bytes full = math_bytes(fonts_test::read_file(fonts_test::kDejaVuMath));
  const auto whole = MathTable::parse(full);
  ASSERT_TRUE(whole);
  const std::size_t constants = (full[4] << 8) | full[5];
  for (std::size_t n = 0; n < full.size(); n += (n < 400 ? 1 : 97)) {
    const auto t = MathTable::parse(std::span(full).first(n));
    EXPECT_EQ(t.has_value(), n >= constants + 8) << n;
  }
  // Constants that end after the 51 values: the bottom-raise percentage takes its default.
  auto cut = MathTable::parse(std::span(full).first(constants + 212));
  // 212 is 8 bytes plus 51 records of 4, so the cut falls right before the 2 bytes of the
  // percentage.
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->radical_degree_bottom_raise_percent, 60);
  EXPECT_EQ(cut->values, whole->values);
  // 8 + 40 + 2 keeps ten whole records and the first half of record 10. That half is the value
  // itself, so values[10] survives, while record 11 lies past the end and reads as 0.
  cut = MathTable::parse(std::span(full).first(constants + 8 + 4 * 10 + 2));
  EXPECT_EQ(cut->values[10], whole->values[10]);
  EXPECT_EQ(cut->values[11], 0);
}

TEST(FontMathTableParse, HeaderChecks) {
  // With 16 bytes in all, constants at 8 have exactly 8 bytes left and constants at 9 only 7.
  Bytes t(16, 0);
  fonts_test::put_u16(t, 0, 1);
  EXPECT_FALSE(MathTable::parse(t));  // no constants
  fonts_test::put_u16(t, 4, 8);
  EXPECT_TRUE(MathTable::parse(t));   // 8 bytes of constants
  fonts_test::put_u16(t, 4, 9);
  EXPECT_FALSE(MathTable::parse(t));  // fewer than 8 bytes left
  fonts_test::put_u16(t, 4, 8);
  fonts_test::put_u16(t, 0, 2);
  EXPECT_FALSE(MathTable::parse(t));  // another major version
  EXPECT_FALSE(MathTable::parse(Bytes{0, 1}));
}

TEST(FontMathTableReaders, CoverageRangesStopAtTheIndexLimit) {
  // A format 2 coverage: a count, then records of first glyph, last glyph and first index. The
  // result is indexed by coverage index, so glyphs 30 and 31 from index 2 fill slots 2 and 3, and
  // the unfilled 0 and 1 hold -1.
  Bytes b;
  fonts_test::append_u16(b, 2);
  fonts_test::append_u16(b, 2);
  for (auto [start, end, index] : {std::tuple{5, 3, 0}, {30, 31, 2}}) {
    fonts_test::append_u16(b, static_cast<std::uint16_t>(start));
    fonts_test::append_u16(b, static_cast<std::uint16_t>(end));
    fonts_test::append_u16(b, static_cast<std::uint16_t>(index));
  }
  auto list = read_coverage(b, 0);
  EXPECT_EQ(list, (std::vector<std::int64_t>{-1, -1, 30, 31}));  // the reversed range is skipped

  // Indices above 69,999 are not written: a range of 65,536 glyphs from index 60,000 stops there.
  Bytes wide;
  fonts_test::append_u16(wide, 2);
  fonts_test::append_u16(wide, 2);
  for (auto [start, end, index] : {std::tuple{0, 65'535, 60'000}, {7, 7, 1}}) {
    fonts_test::append_u16(wide, static_cast<std::uint16_t>(start));
    fonts_test::append_u16(wide, static_cast<std::uint16_t>(end));
    fonts_test::append_u16(wide, static_cast<std::uint16_t>(index));
  }
  list = read_coverage(wide, 0);
  // Glyph g lands at 60,000 + g, so glyph 9,999 takes the last slot and the rest of the range is
  // dropped.
  ASSERT_EQ(list.size(), 70'000u);
  EXPECT_EQ(list[69'999], 9'999);
  EXPECT_EQ(list[1], 7);  // the other range is still read

  // Overlapping ranges: the later record wins, and the work stays bounded.
  Bytes overlap;
  fonts_test::append_u16(overlap, 2);
  fonts_test::append_u16(overlap, 2000);
  // Written out in full, these ranges would take about 129 million writes. The first alone gives
  // the length of 65,536, and the last, from glyph 1999, owns slot 0.
  for (int i = 0; i < 2000; ++i) {
    fonts_test::append_u16(overlap, static_cast<std::uint16_t>(i));
    fonts_test::append_u16(overlap, 65'535);
    fonts_test::append_u16(overlap, 0);
  }
  list = read_coverage(overlap, 0);
  ASSERT_EQ(list.size(), 65'536u);
  EXPECT_EQ(list[0], 1999);

  EXPECT_TRUE(read_coverage(Bytes{0, 3, 0, 0}, 0).empty());
  EXPECT_EQ(read_coverage(Bytes{0, 1, 0, 5, 0, 9, 0, 8}, 0), (std::vector<std::int64_t>{9, 8}));  // claims 5, holds 2
}

TEST(FontMathTableReaders, ConstructionCountsAreCapped) {
  // MathVariants at 0: overlap, vertical coverage at 12, no horizontal, one vertical construction at 20.
  Bytes b;
  fonts_test::append_u16(b, 7);   // minConnectorOverlap
  fonts_test::append_u16(b, 12);  // vertical coverage
  fonts_test::append_u16(b, 0);
  fonts_test::append_u16(b, 1);   // vertical count
  fonts_test::append_u16(b, 0);
  fonts_test::append_u16(b, 20);  // construction offset
  fonts_test::append_u16(b, 1);   // coverage format 1 with glyph 42
  fonts_test::append_u16(b, 1);
  fonts_test::append_u16(b, 42);
  // Padding: the coverage ends at 18 and the construction was announced at 20.
  fonts_test::append_u16(b, 0);
  // Construction at 20: assembly at +1204, 300 variants claimed and present.
  fonts_test::append_u16(b, 4 + 300 * 4);
  fonts_test::append_u16(b, 300);
  for (int i = 0; i < 300; ++i) {
    fonts_test::append_u16(b, static_cast<std::uint16_t>(100 + i));
    fonts_test::append_u16(b, static_cast<std::uint16_t>(i));
  }
  // Assembly: italics correction, 100 parts claimed and present.
  fonts_test::append_u32(b, 0);
  fonts_test::append_u16(b, 100);
  for (int i = 0; i < 100; ++i) {
    // A part is five numbers: glyph, two connector lengths, full advance and flags. i % 2 sets the
    // extender flag on odd parts.
    for (int v : {500 + i, 1, 2, 3, i % 2}) fonts_test::append_u16(b, static_cast<std::uint16_t>(v));
  }
  const auto map = read_constructions(b, 0, 2, 1, 10);
  ASSERT_TRUE(map.contains(42));
  const auto& c = map.at(42);
  // The first 256 variants and 64 parts are kept, so the last ones are glyphs 100 + 255 and 500 +
  // 63.
  EXPECT_EQ(c.variants.size(), 256u);
  EXPECT_EQ(c.variants[255].glyph, 355u);
  ASSERT_EQ(c.parts.size(), 64u);
  EXPECT_TRUE(c.parts[1].extender);
  EXPECT_FALSE(c.parts[2].extender);
  EXPECT_EQ(c.parts[63].glyph, 563u);

  // Cut inside the variant records: the whole records before the cut are kept.
  const auto cut = read_constructions(std::span(b).first(20 + 4 + 4 * 10 + 3), 0, 2, 1, 10);
  // 67 bytes hold ten records and 3 bytes of the eleventh. The assembly would start at 1224, past
  // the end, which gives no parts rather than no entry.
  EXPECT_EQ(cut.at(42).variants.size(), 10u);
  EXPECT_TRUE(cut.at(42).parts.empty());
}

TEST(FontMathFace, FirstInstalledMathFamilyWithATable) {
  TempDir dir;
  dir.write("stix.ttf", fonts_test::renamed_font(fonts_test::kLiberationSans, "STIX Two Math"));  // no MATH table
  dir.copy(fonts_test::kTermesMath, "texgyretermes-math.otf");
  dir.copy(fonts_test::kLatinModernMath, "latinmodern-math.otf");
  FontDb db({dir.path()});
  // Cambria Math is not in the folder, and STIX Two Math is there in name only, its bytes being
  // those of Liberation Sans. The search has to look for the table, not just the family, to reach
  // the Termes font.
  const MathFace m = db.math_face("Cambria Math");
  EXPECT_EQ(m.face->family, "TeX Gyre Termes Math");
  ASSERT_TRUE(m.table);
  EXPECT_EQ(db.math_face("Cambria Math").face, m.face);  // cached
  // Asked after the Cambria Math answer was cached, so a cache that ignored the requested name
  // would fail here.
  EXPECT_EQ(db.math_face("Latin Modern Math").face->family, "Latin Modern Math");  // the requested family first
  EXPECT_EQ(db.math_table(*m.face), m.table);

  FontDb bare({});
  // With no folders there are only the built-in faces. A face still comes back, so callers have to
  // test table before using it.
  const MathFace none = bare.math_face("Cambria Math");
  EXPECT_EQ(none.face->family, "Source Serif 4");  // the serif substitution list
  EXPECT_FALSE(none.table);
  EXPECT_FALSE(bare.math_table(*bare.faces()[0]));
}

}  // namespace
}  // namespace fonts::fontdb
