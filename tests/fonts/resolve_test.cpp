// Family resolution: substitution lists, style matching, variation instances.
#include <gtest/gtest.h>

#include "fonts/font_fixture.h"
#include "fonts/fontdb.h"

namespace fonts::fontdb {
namespace {

using fonts_test::TempDir;

// A folder with DejaVu Sans (regular and bold), DejaVu Serif, a variable family and a family
// whose heaviest face is a Medium.
class FontResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.copy(fonts_test::kDejaVuSans, "DejaVuSans.ttf");
    dir_.copy(fonts_test::kDejaVuSansBold, "DejaVuSans-Bold.ttf");
    dir_.copy(fonts_test::kDejaVuSerif, "DejaVuSerif.ttf");
    dir_.write("MediumOnly-Regular.ttf", fonts_test::renamed_font(fonts_test::kDejaVuSans, "Medium Only", "Regular"));
    dir_.write("MediumOnly-Medium.ttf", fonts_test::renamed_font(fonts_test::kJetBrainsMonoMedium, "Medium Only", "Medium"));
    dir_.copy(fonts_test::kVariableFont, "SourceSans3VF-Upright.ttf");
  }
  TempDir dir_;
  FontDb db_{{dir_.path()}};
};

TEST_F(FontResolution, SubstitutesFamiliesThatAreNotInstalled) {
  struct Case {
    const char* requested;
    const char* family;
    bool substituted;
  };
  const Case cases[] = {
      {"Calibri", "DejaVu Sans", true},            // sans list: Carlito … DejaVu Sans
      {"Consolas", "JetBrains Mono", true},        // none of the first five monospace families
      {"Noto Serif Display", "DejaVu Serif", true},  // contains serif
      {"PT Sans Serif", "DejaVu Sans", true},      // serif and sans: the sans list
      {"Source Code Pro", "JetBrains Mono", true},  // contains code
      {"Liberation Sans Unicode MS", "DejaVu Sans", true},  // "Unicode" is not the word "code"
      {"IRANSansX", "DejaVu Sans", true},          // the iransans prefix: Persian sans
      {"B Nazanin", "DejaVu Sans", true},          // Persian serif, DejaVu Sans before Source Serif 4
      {"Times New Roman", "Source Serif 4", true},  // Times-like
      {"Wingdings", "DejaVu Sans", true},          // symbol
      {"", "DejaVu Sans", true},                   // no words: the sans list
      {"dejavu serif", "DejaVu Serif", false},     // installed: used as asked, even though a list names it
      {"Inter", "Inter", false},
  };
  for (const auto& c : cases) {
    const ResolvedFace r = db_.resolve_family(c.requested, false, false);
    EXPECT_EQ(r.face->family, c.family) << c.requested;
    EXPECT_EQ(r.substituted, c.substituted) << c.requested;
    EXPECT_FALSE(r.fake_bold || r.fake_italic) << c.requested;
  }
}

TEST_F(FontResolution, SyntheticBoldAndItalic) {
  // Regular and Medium (500): bold picks the Medium and fakes the rest.
  ResolvedFace r = db_.resolve_family("Medium Only", true, false);
  EXPECT_EQ(r.face->style, "Medium");
  EXPECT_EQ(r.face->weight, 500);
  EXPECT_TRUE(r.fake_bold);
  // Inter's heaviest built-in face is SemiBold (600): no faking.
  r = db_.resolve_family("Inter", true, false);
  EXPECT_EQ(r.face->weight, 600);
  EXPECT_FALSE(r.fake_bold);
  // No italic face: the upright one, slanted by the painter.
  r = db_.resolve_family("Medium Only", false, true);
  EXPECT_EQ(r.face->style, "Regular");
  EXPECT_TRUE(r.fake_italic);
  r = db_.resolve_family("Calibri", true, true);
  EXPECT_EQ(r.face->family, "DejaVu Sans");
  EXPECT_EQ(r.face->style, "Bold");
  EXPECT_FALSE(r.fake_bold);
  EXPECT_TRUE(r.fake_italic);
  // Answers are cached per request.
  EXPECT_EQ(db_.resolve_family("Calibri", true, true).face, r.face);
}

TEST_F(FontResolution, FaceFallsBackToTheBuiltInFamily) {
  auto f = db_.face("Nowhere At All", "Bold");
  EXPECT_EQ(f->family, "Source Sans 3");
  EXPECT_EQ(f->style, "Bold");
  f = db_.face("Nowhere At All", "Light");
  EXPECT_EQ(f->style, "Regular");  // nearest weight 300
  EXPECT_EQ(db_.face("Nowhere At All", "Black Italic")->style, "Italic");  // slant outweighs weight
}

TEST_F(FontResolution, StylesMatchByKeyThenByWeight) {
  EXPECT_EQ(db_.find_face("Inter", "Semi Bold")->weight, 600);
  EXPECT_EQ(db_.find_face("Inter", "Black")->weight, 600);
  EXPECT_EQ(db_.find_face("inter", "medium")->style, "Medium");
  EXPECT_EQ(db_.find_face("Source Sans 3 Semibold", "Regular")->style, "Semibold");  // by legacy family
  EXPECT_EQ(db_.find_face("DejaVu Sans", "Regular"), nullptr);  // not loaded yet
  EXPECT_EQ(db_.find_face("Source Serif 4", "Bold Italic")->style, "Bold Italic");
}

TEST_F(FontResolution, VariationStyles) {
  // A static family has no axes: the settings are ignored, even malformed ones.
  auto regular = db_.find_face("Source Serif 4", "Regular");
  EXPECT_EQ(db_.find_face("Source Serif 4", "Regular{wght:650}"), regular);
  EXPECT_EQ(db_.find_face("Source Serif 4", "Regular{wght 650}"), regular);

  db_.ensure_family("SourceSans3VF");
  const std::size_t count = db_.face_count();
  auto instance = db_.find_face("SourceSans3VF", "Regular{wght:650}");
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->weight, 650);
  EXPECT_EQ(instance->style, "Regular{wght:650}");
  EXPECT_EQ(db_.face_count(), count + 1);
  EXPECT_EQ(db_.find_face("sourcesans3vf", "Regular{wght:650}"), instance);  // reused
  EXPECT_EQ(db_.face_count(), count + 1);
  auto bold = db_.find_face("SourceSans3VF", "Bold{ wght : 650 }}");
  EXPECT_EQ(bold->weight, 650);
  EXPECT_EQ(bold->settings.size(), 1u);  // the named instance's wght replaced

  for (const char* bad : {"Regular{wght 650}", "Regular{wgh:650}", "Regular{wght:heavy}", "Regular{}",
                          "Regular{wght:650,}"}) {
    EXPECT_EQ(db_.find_face("SourceSans3VF", bad), nullptr) << bad;
  }
  EXPECT_EQ(db_.face("SourceSans3VF", "Regular{wght 650}")->family, "Source Sans 3");  // falls back
}

}  // namespace
}  // namespace fonts::fontdb
