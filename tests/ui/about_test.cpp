/*
 * Checks the text lines of the About dialog by calling the functions that build them, without
 * creating an App or drawing a dialog.
 */
#include "ui/dialogs/about.h"

#include <gtest/gtest.h>

#include "ui/shell/app.h"

namespace {


TEST(AboutDialog, VersionLineShowsTheBuildOrADevelopmentBuild) {
  struct Case {
    std::string_view build;
    std::string expected;
  };
  // A long build id is cut to its first eight characters, and one that is shorter already, such as
  // "abc", is shown whole.
  const Case cases[] = {
      {"0123abcd9f0e1d2c3b4a5968778695a4b3c2d1e0", "Version 0.5.0.7 (0123abcd)"},
      {"0000000000000000000000000000000000000000", "Version 0.5.0.7 (development build)"},
      {"", "Version 0.5.0.7 (development build)"},
      {"abc", "Version 0.5.0.7 (abc)"},
  };
  for (const Case& c : cases) {
    ui::BrandInfo product;
    product.build_id = c.build;
    EXPECT_EQ(ui::dialogs::version_line(product), c.expected) << c.build;
  }
}

TEST(AboutDialog, SourceAndLicenceLines) {
  // The scheme is dropped where there is one, so both spellings give the same line.
  EXPECT_EQ(ui::dialogs::source_line("https://code.example/halcyon"), "Source code: code.example/halcyon");
  EXPECT_EQ(ui::dialogs::source_line("code.example/halcyon"), "Source code: code.example/halcyon");
  EXPECT_EQ(ui::dialogs::licence_line().find("Dovud."), std::string::npos) << "no placeholder verb";
  const ui::BrandInfo product;
  EXPECT_EQ(product.tagline, "Write. Create. Communicate.");
}

}  // namespace
