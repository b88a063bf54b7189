/*
 * Parses fonts into Face objects and checks what they report: style words, metrics, character map,
 * weight and slant, variations and lifetime. Most tests start from a copy of the first built-in
 * font, change one table and hand the result to parse_bytes, so a difference in the face comes
 * from that change. Identifiers are drawn from a sequence shared by the whole process, so tests
 * compare them with each other, not with fixed values. The last two tests drop their own
 * references first and use the face afterwards, which shows who keeps it and its bytes alive.
 */
#include "fonts/face.h"

#include <gtest/gtest.h>

#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fonts/builtin_fonts.h"
#include "fonts/file_io.h"
#include "fonts/font_fixture.h"

namespace fonts::fontdb {
namespace {

using fonts_test::Bytes;

// Returns a copy, so a test can patch the bytes without touching the built-in font.
Bytes source_sans_regular() {
  const auto b = builtin_fonts()[0].bytes;
  return Bytes(b.begin(), b.end());
}

// The bytes are moved into the font data, so the face does not depend on the caller's buffer. A
// failed parse gives a null pointer, which the tests check before use.
std::shared_ptr<const Face> parse_bytes(Bytes bytes, std::string style = "Regular",
                                        std::vector<VariationSetting> settings = {}) {
  return Face::parse(FontData::owned(std::move(bytes)), 0, "Test", std::move(style), std::nullopt, std::move(settings));
}

TEST(FontStyleWords, KeysWeightsAndSlants) {
  EXPECT_EQ(style_key("Semi Bold"), "semibold");
  EXPECT_EQ(style_key("Extra-Light Italic"), "extralightitalic");
  // Digits and letters survive while braces and colons go, so instances at different weights keep
  // different keys.
  EXPECT_EQ(style_key("Regular{wght:650}"), "regularwght650");
  EXPECT_EQ(style_key("NÉGRITA Ⅸ"), "négritaⅸ");  // alphabetic and numeric beyond ASCII, lower-cased
  EXPECT_EQ(style_key("İ"), "i\u0307");           // a lower-case mapping of two characters

  struct Case {
    const char* style;
    float weight;
    bool italic;
  };
  // "Extra Bold" is 800 and "Demi Bold" 600 although both contain "bold", so the compound has to
  // win over the plain word. "It" alone is italic, but "Bold It" is not.
  const Case cases[] = {
      {"ExtraLight", 200, false}, {"SemiBold Italic", 600, true}, {"Regular", 400, false}, {"Book", 400, false},
      {"Thin", 100, false},       {"Hairline", 100, false},       {"Heavy", 900, false},   {"Extra Bold", 800, false},
      {"Light", 300, false},      {"It", 400, true},              {"Bold It", 700, false}, {"Oblique", 400, true},
      {"Demi Bold", 600, false},  {"Black Oblique", 900, true},   {"Medium", 500, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weight_from_style(c.style), c.weight) << c.style;
    EXPECT_EQ(italic_from_style(c.style), c.italic) << c.style;
  }
}

TEST(FontFace, ParsesMetricsAndTakesConsecutiveIdentifiers) {
  auto a = parse_bytes(source_sans_regular());
  auto b = parse_bytes(source_sans_regular());
  ASSERT_TRUE(a && b);
  // Holds as long as nothing else parses a face between the two calls.
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_EQ(a->units_per_em, 1000);
  EXPECT_GT(a->ascent, 0);
  EXPECT_GT(a->descent, 0);  // stored below the baseline as a positive distance
  EXPECT_GT(a->cap_height, a->x_height);
  EXPECT_EQ(a->weight, 400);
  EXPECT_FALSE(a->italic);
  EXPECT_TRUE(a->coords.empty());

  EXPECT_FALSE(parse_bytes(Bytes{1, 2, 3}));
  // Index 1 asks for a second face in a file that has one, so the parse fails.
  EXPECT_FALSE(Face::parse(FontData::owned(source_sans_regular()), 1, "Test", "Regular", std::nullopt, {}));
  const auto c = parse_bytes(source_sans_regular());
  EXPECT_EQ(c->id, b->id + 1);  // failed parses take no identifier
}

TEST(FontFace, CharacterMapQueriesAgree) {
  auto f = parse_bytes(source_sans_regular());
  const std::uint32_t a = f->glyph_id('A');
  EXPECT_NE(a, 0u);
  EXPECT_TRUE(f->has_char('A'));
  EXPECT_FALSE(f->has_char(0x4E00));
  EXPECT_EQ(f->glyph_id(0x4E00), 0u);
  EXPECT_GT(f->advance(a), 0);
  EXPECT_EQ(f->advance(1'000'000), 500);  // no such glyph: half the em

  const auto chars = f->covered_chars();
  ASSERT_FALSE(chars.empty());
  // Strictly rising characters also rule out duplicates. The assertions end the test at the first
  // mismatch, which avoids a message for each of many characters.
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) {
      ASSERT_LT(chars[i - 1].first, chars[i].first);
    }
    ASSERT_NE(chars[i].second, 0u);
    ASSERT_EQ(f->glyph_id(chars[i].first), chars[i].second);
    if (chars[i].first <= 0xFFFF) {
      ASSERT_TRUE(f->has_char(chars[i].first));
    }
  }
}

TEST(FontFace, ZeroUnitsPerEmBecomesOne) {
  Bytes font = source_sans_regular();
  auto tables = fonts_test::tables_of(font);
  for (auto& t : tables) {
    // Byte 18 of "head" holds the units per em. A zero there must not reach a division, hence the
    // replacement by 1.
    if (t.tag == "head") fonts_test::put_u16(t.data, 18, 0);
  }
  auto f = parse_bytes(fonts_test::build_font(tables));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->units_per_em, 1);
}

TEST(FontFace, WithoutCharacterMapNothingIsMapped) {
  // Passing nullopt removes the table; the font must still parse.
  auto f = parse_bytes(fonts_test::with_table(source_sans_regular(), "cmap", std::nullopt));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->glyph_id('A'), 0u);
  EXPECT_FALSE(f->has_char('A'));
  EXPECT_FALSE(f->has_char(0x1F600));
  EXPECT_TRUE(f->covered_chars().empty());
}

TEST(FontFace, CharacterMappedToGlyphZeroIsNotCovered) {
  // A format 12 map: 'A' to glyph 0, 'B' to glyph 5, U+1F600 to glyph 7.
  Bytes cmap;
  // The header is four 2-byte fields and one 4-byte offset, 12 bytes in all, which is why the
  // offset written is 12.
  fonts_test::append_u16(cmap, 0);
  fonts_test::append_u16(cmap, 1);
  fonts_test::append_u16(cmap, 3);
  fonts_test::append_u16(cmap, 10);
  fonts_test::append_u32(cmap, 12);
  fonts_test::append_u16(cmap, 12);
  fonts_test::append_u16(cmap, 0);
  // The length covers the 16 bytes up to and including the group count, plus three groups of 12
  // bytes: 52.
  fonts_test::append_u32(cmap, 16 + 3 * 12);
  fonts_test::append_u32(cmap, 0);
  fonts_test::append_u32(cmap, 3);
  // The character is written twice because a group has a first and a last character; here each
  // group spans one.
  for (auto [c, g] : {std::pair{0x41u, 0u}, {0x42u, 5u}, {0x1F600u, 7u}}) {
    fonts_test::append_u32(cmap, c);
    fonts_test::append_u32(cmap, c);
    fonts_test::append_u32(cmap, g);
  }
  auto f = parse_bytes(fonts_test::with_table(source_sans_regular(), "cmap", cmap));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->has_char('A'));
  EXPECT_TRUE(f->has_char('B'));
  EXPECT_TRUE(f->has_char(0x1F600));
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{0x42, 5}, {0x1F600, 7}};
  // 'A' is left out, as glyph 0 stands for a missing character.
  EXPECT_EQ(f->covered_chars(), expected);
}

TEST(FontFace, MissingCapAndXHeightsDeriveFromAscent) {
  auto tables = fonts_test::tables_of(source_sans_regular());
  for (auto& t : tables) {
    // Fixes the ascent at 800, so the derived heights can be stated exactly.
    if (t.tag == "hhea") fonts_test::put_u16(t.data, 4, 800);
    if (t.tag == "OS/2") {
      fonts_test::put_u16(t.data, 0, 1);  // version 1 has neither height
      // Rebuilds the 16-bit flags from their low byte: bit 7 is cleared and the high byte becomes
      // zero. With bit 7 set, the ascent would come from the typographic metrics and not from the
      // 800 above.
      fonts_test::put_u16(t.data, 62, t.data[63] & ~0x80);  // hhea metrics, not the typographic ones
      // A version 1 table ends at byte 86, just where later versions store the x-height and cap
      // height.
      t.data.resize(86);
    }
  }
  auto f = parse_bytes(fonts_test::build_font(tables));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ascent, 800);
  // 0.72 of the ascent, 800 * 0.72 = 576; the x-height is half of it, 400.
  EXPECT_DOUBLE_EQ(f->cap_height, 576);
  EXPECT_DOUBLE_EQ(f->x_height, 400);
}

TEST(FontFace, SettingsDecideWeightAndSlant) {
  // The array of five is four characters and the closing zero, so a tag of another length does not
  // compile.
  const auto tag = [](const char (&t)[5]) { return sfnt::tag(t); };
  struct Case {
    const char* style;
    std::vector<VariationSetting> settings;
    float weight;
    bool italic;
  };
  // A setting for slant overrides the style name both ways: ital 0.5 makes "Regular" italic, and
  // 0.4 makes "Italic" upright. A slnt of -0.1 is too small to count, -12 is enough.
  const Case cases[] = {
      {"Regular", {{tag("ital"), 0.5f}}, 400, true},
      {"Italic", {{tag("ital"), 0.4f}}, 400, false},
      {"Italic", {{tag("slnt"), -0.1f}}, 400, false},
      {"Regular", {{tag("slnt"), -12}}, 400, true},
      {"Regular", {{tag("ital"), 0}, {tag("slnt"), -12}}, 400, false},  // ital decides first
      {"Light", {{tag("wdth"), 90}}, 300, false},                       // no wght: the style name
      {"Light", {{tag("wght"), 650}, {tag("wght"), 300}}, 650, false},   // the first wght
      {"Bold Italic", {{tag("wdth"), 90}}, 700, true},
  };
  for (const auto& c : cases) {
    auto f = parse_bytes(source_sans_regular(), c.style, c.settings);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->weight, c.weight) << c.style;
    EXPECT_EQ(f->italic, c.italic) << c.style;
  }
  // Without settings the font's own attributes count: an italic font is italic whatever its style says.
  auto italic = Face::parse(FontData::borrowed(builtin_fonts()[3].bytes), 0, "Test", "Regular", std::nullopt, {});
  EXPECT_TRUE(italic->italic);
  // The font's own weight of 600 wins over the 400 that "Regular" would give.
  auto semibold = Face::parse(FontData::borrowed(builtin_fonts()[1].bytes), 0, "Test", "Regular", std::nullopt, {});
  EXPECT_EQ(semibold->weight, 600);
}

TEST(FontFace, VariationCoordinatesChangeMetrics) {
  const Bytes vf = fonts_test::read_file(fonts_test::kVariableFont);
  auto light = parse_bytes(vf, "Light", {{sfnt::tag("wght"), 200}});
  auto black = parse_bytes(vf, "Black", {{sfnt::tag("wght"), 900}});
  ASSERT_TRUE(light && black);
  ASSERT_EQ(light->coords.size(), 1u);
  EXPECT_EQ(light->coords[0], 0);      // the axis default (and minimum)
  // Coordinates are stored as fractions in units of 1/16384, so the axis maximum, 1.0, is 16384.
  EXPECT_EQ(black->coords[0], 16384);  // the axis maximum
  // Both faces come from the same bytes, so one glyph number serves for both.
  const std::uint32_t g = light->glyph_id('m');
  EXPECT_LT(light->advance(g), black->advance(g));
  EXPECT_EQ(light->weight, 200);
}

TEST(FontSharedFace, SameReferenceThatOutlivesEveryOtherOwner) {
  auto f = parse_bytes(source_sans_regular());
  // Watches the face without keeping it alive, so it can tell whether another owner remains.
  std::weak_ptr<const Face> weak = f;
  const Face* first = shared_face(f);
  EXPECT_EQ(shared_face(f), first);
  EXPECT_EQ(first, f.get());
  // Drops the test's own reference. What keeps the face alive from here on is the reference
  // shared_face holds, so the plain pointer stays valid.
  f.reset();
  EXPECT_FALSE(weak.expired());
  EXPECT_NE(first->glyph_id('A'), 0u);
}

// A font file is mapped whole when it is a regular file within the limit (links followed; a pipe
// is refused, not waited on), and a face made over the mapping keeps it: the face works after
// every other holder is gone.
TEST(FontFile, MapsWholeRegularFilesWithinTheLimit) {
  const fonts_test::TempDir dir;
  const Bytes font = source_sans_regular();
  const std::filesystem::path file = dir.write("face.otf", font);
  std::filesystem::create_symlink(file, dir.path() / "link.otf");
  (void)dir.write("empty.otf", {});
  std::filesystem::create_directory(dir.path() / "folder.otf");
  // Opening a pipe to read normally waits for a writer, and none comes here: a reader that waited
  // would hang the test.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.otf").c_str(), 0600), 0);

  struct Case {
    const char* name;
    std::uintmax_t limit;
    bool mapped;
  };
  // A limit equal to the size is accepted, one byte less is refused. The refused entries after
  // that get 1 MiB, so their size cannot be the reason.
  for (const Case& c : {Case{"face.otf", font.size(), true}, Case{"link.otf", font.size(), true},
                        Case{"face.otf", font.size() - 1, false}, Case{"empty.otf", 1 << 20, false},
                        Case{"folder.otf", 1 << 20, false}, Case{"pipe.otf", 1 << 20, false},
                        Case{"missing.otf", 1 << 20, false}}) {
    SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
    const std::optional<io::MappedFile> mapped = io::map_whole(dir.path() / c.name, c.limit);
    ASSERT_EQ(mapped.has_value(), c.mapped);
    if (mapped) {
      // With both ends given, a difference in length counts as a mismatch too.
      EXPECT_TRUE(std::equal(mapped->bytes.begin(), mapped->bytes.end(), font.begin(), font.end()));
    }
  }
  // A file others may write could be cut short under the mapping: only an installed one is
  // mapped when asked, and a file of a user's own only when that user is the superuser.
  std::filesystem::permissions(file, std::filesystem::perms::others_write, std::filesystem::perm_options::add);
  // Expected for every user, the superuser included.
  EXPECT_FALSE(io::map_whole(file, font.size(), /*installed_only=*/true));
  // Clears the group bit as well, since the process's file mode mask may have left it set when the
  // file was written.
  std::filesystem::permissions(file, std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(io::map_whole(file, font.size(), /*installed_only=*/true).has_value(), ::geteuid() == 0);

  std::optional<io::MappedFile> mapped = io::map_whole(file, font.size());
  ASSERT_TRUE(mapped);
  // The owner moves into the font data while the view of the bytes stays usable, as the mapping
  // itself does not move.
  auto face = Face::parse(FontData::held(std::move(mapped->owner), mapped->bytes), 0, "Test", "Regular", std::nullopt, {});
  // From here on the face alone holds the mapping. Had it kept just the view, the lookups and the
  // shaping below would read unmapped memory.
  mapped.reset();
  ASSERT_NE(face, nullptr);
  EXPECT_NE(face->glyph_id('A'), 0u);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, "Ab", -1, 0, -1);
  // Shaping needs a direction and a script, which are derived here from the text.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(face->shaper_font(), buffer, nullptr, 0);
  // Two letters and no ligature give two glyphs.
  EXPECT_EQ(hb_buffer_get_length(buffer), 2u);
  hb_buffer_destroy(buffer);
}

}  // namespace
}  // namespace fonts::fontdb
