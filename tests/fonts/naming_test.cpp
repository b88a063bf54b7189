#include "fonts/naming.h"

#include <gtest/gtest.h>

#include "fonts/builtin_fonts.h"
#include "fonts/font_fixture.h"

namespace fonts::fontdb {
namespace {

using fonts_test::Bytes;

std::vector<FaceRecord> records_of(const Bytes& font) { return file_records(font); }

Bytes names_only(const std::vector<std::pair<std::uint16_t, std::string>>& names, std::optional<Bytes> fvar = {}) {
  std::vector<fonts_test::Table> tables{{"name", fonts_test::name_table(names)}};
  if (fvar) tables.push_back({"fvar", *fvar});
  return fonts_test::build_font(tables);
}

// The built-in files must be the static faces the built-in table names. Styles and legacy
// families are compared by their style key: the Inter 3.19 file that Debian ships spells its
// semibold style "Semi Bold" (legacy family "Inter Semi Bold").
TEST(FontBuiltins, NamesMatchTheTable) {
  struct Row {
    const char* family;
    const char* style;
    const char* legacy;
  };
  const Row rows[] = {
      {"Source Sans 3", "Regular", "Source Sans 3"},
      {"Source Sans 3", "Semibold", "Source Sans 3 Semibold"},
      {"Source Sans 3", "Bold", "Source Sans 3"},
      {"Source Sans 3", "Italic", "Source Sans 3"},
      {"Source Serif 4", "Regular", "Source Serif 4"},
      {"Source Serif 4", "Italic", "Source Serif 4"},
      {"Source Serif 4", "Semibold", "Source Serif 4 Semibold"},
      {"Source Serif 4", "Bold", "Source Serif 4"},
      {"Source Serif 4", "Bold Italic", "Source Serif 4"},
      {"Inter", "Regular", "Inter"},
      {"Inter", "Medium", "Inter Medium"},
      {"Inter", "SemiBold", "Inter SemiBold"},
      {"JetBrains Mono", "Regular", "JetBrains Mono"},
  };
  const auto files = builtin_fonts();
  ASSERT_EQ(files.size(), std::size(rows));
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].file_name);
    const auto records = file_records(files[i].bytes);
    ASSERT_EQ(records.size(), 1u);  // a static face: no named instances
    EXPECT_TRUE(records[0].settings.empty());
    EXPECT_EQ(records[0].family, rows[i].family);
    EXPECT_EQ(style_key(records[0].style), style_key(rows[i].style));
    ASSERT_TRUE(records[0].legacy_family);
    EXPECT_EQ(style_key(*records[0].legacy_family), style_key(rows[i].legacy));
    auto view = sfnt::FaceView::open(files[i].bytes, 0);
    EXPECT_TRUE(view->table(sfnt::tag("fvar")).empty());
  }
  const auto licences = builtin_font_licences();
  ASSERT_FALSE(licences.empty());
  for (const auto& l : licences) EXPECT_GT(l.text.size(), 1000u) << l.families;
}

TEST(FontFaceCount, CollectionsNeedTheirOffsetList) {
  Bytes header{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(sfnt::face_count(header), 0u);  // claims 1 font in 12 bytes
  header.resize(16, 0);
  EXPECT_EQ(sfnt::face_count(header), 1u);
  EXPECT_EQ(sfnt::face_count(Bytes(11, 0)), 0u);
  EXPECT_EQ(sfnt::face_count(Bytes(64, 0)), 0u);  // not a font
  const Bytes font = fonts_test::read_file(fonts_test::kDejaVuSans);
  EXPECT_EQ(sfnt::face_count(font), 1u);
  const Bytes both = fonts_test::build_collection({font, fonts_test::read_file(fonts_test::kDejaVuSansBold)});
  EXPECT_EQ(sfnt::face_count(both), 2u);
  const auto records = records_of(both);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].style, "Book");
  EXPECT_EQ(records[1].style, "Bold");
  EXPECT_EQ(records[1].index, 1u);
}

TEST(FontFaceRecords, NamedInstancesWithoutDuplicateStyles) {
  const Bytes font = names_only({{1, "Flex"}, {256, "Regular"}, {257, "Bold"}, {258, "regular"}},
                                fonts_test::fvar_table({"wght", "wdth"}, {{256, {400, 100}}, {257, {700, 90}}, {258, {400, 75}}, {300, {1, 1}}}));
  const auto records = records_of(font);
  ASSERT_EQ(records.size(), 2u);  // the instance without a name is skipped as well
  EXPECT_EQ(records[0].style, "Regular");
  EXPECT_EQ(records[1].style, "Bold");
  EXPECT_EQ(records[1].legacy_family, "Flex");
  const std::vector<VariationSetting> bold{{sfnt::tag("wght"), 700}, {sfnt::tag("wdth"), 90}};
  EXPECT_EQ(records[1].settings, bold);

  const auto real = records_of(fonts_test::read_file(fonts_test::kVariableFont));
  ASSERT_EQ(real.size(), 7u);
  EXPECT_EQ(real[0].family, "SourceSans3VF");
  EXPECT_EQ(real[3].style, "Medium");
  EXPECT_EQ(real[3].legacy_family, "SourceSans3VF Medium");
  EXPECT_EQ(real[3].settings, (std::vector<VariationSetting>{{sfnt::tag("wght"), 500}}));
}

TEST(FontFaceRecords, FamilyStyleAndLegacyNames) {
  struct Case {
    std::vector<std::pair<std::uint16_t, std::string>> names;
    std::string family, style, legacy;
  };
  const Case cases[] = {
      // name id 1 equal to the typographic family: the legacy family is synthesised
      {{{1, "INTER"}, {2, "Italic"}, {16, "Inter"}, {17, "Medium Italic"}}, "Inter", "Medium Italic", "Inter Medium"},
      {{{1, "Inter Medium"}, {2, "Italic"}, {16, "Inter"}, {17, "Medium Italic"}}, "Inter", "Medium Italic", "Inter Medium"},
      {{{1, "Plain"}}, "Plain", "Regular", "Plain"},  // neither id 17 nor id 2
      {{{1, "Old Name"}, {2, "Bold"}}, "Old Name", "Bold", "Old Name"},
      {{{1, "Only Legacy"}, {2, "Semibold Italic"}, {16, ""}}, "Only Legacy", "Semibold Italic", "Only Legacy Semibold"},
  };
  for (const auto& c : cases) {
    const auto records = records_of(names_only(c.names));
    ASSERT_EQ(records.size(), 1u) << c.family;
    EXPECT_EQ(records[0].family, c.family);
    EXPECT_EQ(records[0].style, c.style);
    EXPECT_EQ(records[0].legacy_family, c.legacy);
  }
  EXPECT_TRUE(records_of(names_only({{2, "Regular"}})).empty());  // no family: ignored
}

TEST(FontReadName, PrefersUsEnglishThenEnglishThenTheFirstRecord) {
  // Records of name id 1: Windows (platform 3, UTF-16) in the given language, or Mac Roman (platform 1).
  auto view_of = [](const Bytes& name) {
    static std::vector<Bytes> keep;
    keep.push_back(name);
    return sfnt::FaceView::from_tables({{sfnt::tag("name"), keep.back()}});
  };
  auto name_with = [](std::vector<std::tuple<std::uint16_t, std::uint16_t, std::string>> recs) {
    Bytes records, strings;
    for (const auto& [platform, lang, text] : recs) {
      fonts_test::append_u16(records, platform);
      fonts_test::append_u16(records, platform == 3 ? 1 : 0);
      fonts_test::append_u16(records, lang);
      fonts_test::append_u16(records, 1);
      const std::size_t start = strings.size();
      for (unsigned char ch : text) {
        if (platform == 3) fonts_test::append_u16(strings, ch);
        else strings.push_back(ch);
      }
      fonts_test::append_u16(records, static_cast<std::uint16_t>(strings.size() - start));
      fonts_test::append_u16(records, static_cast<std::uint16_t>(start));
    }
    Bytes out;
    fonts_test::append_u16(out, 0);
    fonts_test::append_u16(out, static_cast<std::uint16_t>(recs.size()));
    fonts_test::append_u16(out, static_cast<std::uint16_t>(6 + records.size()));
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
  };
  EXPECT_EQ(read_name(view_of(name_with({{3, 0x0407, "Deutsch"}, {3, 0x0809, "British"}, {3, 0x0409, "American"}})), {1}),
            "American");
  EXPECT_EQ(read_name(view_of(name_with({{3, 0x0407, "Deutsch"}, {3, 0x0809, "British"}})), {1}), "British");
  EXPECT_EQ(read_name(view_of(name_with({{3, 0x0407, "Deutsch"}, {3, 0x040C, "Francais"}})), {1}), "Deutsch");
  EXPECT_EQ(read_name(view_of(name_with({{1, 0, "Caf\x8E"}})), {1}), "Café");  // Mac Roman
  EXPECT_EQ(read_name(view_of(name_with({{3, 0x0409, ""}})), {1}), std::nullopt);

  // A record whose string runs past the table is skipped; a truncated record list ends the search.
  Bytes broken = name_with({{3, 0x0409, "Fine"}});
  fonts_test::put_u16(broken, 6 + 8, 200);
  EXPECT_EQ(read_name(view_of(broken), {1}), std::nullopt);
  broken = name_with({{3, 0x0409, "Fine"}});
  fonts_test::put_u16(broken, 2, 5000);
  EXPECT_EQ(read_name(view_of(broken), {1}), "Fine");
}

TEST(FontLegacyFamily, DropsTheRibbiWords) {
  EXPECT_EQ(legacy_family("Source Sans 3", "Semibold Italic"), "Source Sans 3 Semibold");
  EXPECT_EQ(legacy_family("Roboto", "Bold Italic"), "Roboto");
  EXPECT_EQ(legacy_family("Roboto", "  Condensed\u2003LIGHT  oblique "), "Roboto Condensed LIGHT");
  EXPECT_EQ(legacy_family("Roboto", ""), "Roboto");
}

TEST(FontFaceRecords, DamagedVariationTablesFallBackToTheFace) {
  Bytes fvar = fonts_test::fvar_table({"wght"}, {{256, {700}}});
  fonts_test::put_u16(fvar, 12, 900);  // claims 900 instances
  auto records = records_of(names_only({{1, "Flex"}, {2, "Regular"}, {256, "Bold"}}, fvar));
  ASSERT_EQ(records.size(), 1u);  // the one instance that fits
  EXPECT_EQ(records[0].style, "Bold");

  fvar = fonts_test::fvar_table({"wght"}, {{256, {700}}});
  fonts_test::put_u16(fvar, 8, 5000);  // axes past the end: no instance can be read
  records = records_of(names_only({{1, "Flex"}, {2, "Regular"}, {256, "Bold"}}, fvar));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].style, "Regular");
  EXPECT_TRUE(records[0].settings.empty());
}

}  // namespace
}  // namespace fonts::fontdb
