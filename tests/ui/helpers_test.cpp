/*
 * Pins the exact strings and orderings that three small groups of interface helpers produce:
 * property descriptions, contributor row comparison and key tip targets. The property half runs a
 * table of JSON values through `describe_property`, then checks the number formatter and the list
 * form. The other half compares two hand-built records column by column and maps key tip entries
 * to command names.
 */
#include "ui/dialogs/credits.h"
#include "ui/dialogs/borders.h"
#include "ui/panes/property_text.h"
#include "ui/ribbon/key_tips.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using base::Json;

TEST(Helpers, DescribeProperties) {
  struct Case {
    const char* prop;
    Json value;
    const char* text;
  };
  // A boolean picks between the label and `Not ` plus the label, and numbers keep at most two
  // decimals, so 0.333 reads 0.33. Outline levels count from 0, so 0 reads Level 1, while 9 stands
  // for body text. In the highlight row 300 is capped at 255 (FF), and -1 and the absent third
  // part become 00.
  const Case cases[] = {
      {"bold", true, "Bold"},
      {"italic", false, "Not Italic"},
      {"size", 12.5, "Size: 12.5 pt"},
      {"spaceAfter", 0.333, "Space after: 0.33 pt"},
      {"scale", 90, "Scale: 90%"},
      {"dropCap", 3u, "Drop cap: 3 lines"},
      {"keepNext", false, "Not Keep with next"},
      {"position", -3, "Raised/lowered: -3 pt"},
      {"font", "Times New Roman", "Font: Times New Roman"},  // names are shown as stored
      {"lang", "en-US", "Language: en-US"},
      {"outlineLevel", 0u, "Outline level: Level 1"},
      {"outlineLevel", 9u, "Outline level: Body Text"},
      {"align", "center", "Alignment: Centered"},
      {"align", "start", "Alignment: Left"},
      {"color", "Auto", "Font color: Automatic"},
      {"color", Json{{"Rgb", {255u, 0u, 16u}}}, "Font color: #FF0010"},
      {"color", Json{{"Rgb", {255, 0u}}}, "Font color: #000000"},  // signed and missing parts count as 0
      {"highlight", Json::array({300u, -1}), "Highlight: #FF0000"},
      {"underline", "doubleWave", "Underline: Double wave"},
      {"tabs", Json::array(), "Tabs"},
      {"lineSpacing", Json{{"value", 12}, {"rule", "exactly"}}, "Line spacing: Exactly 12 pt"},
      {"lineSpacing", Json{{"value", 1.5}}, "Line spacing: 1.5 lines"},
      {"lineSpacing", Json{{"rule", "atLeast"}}, "Line spacing: At least 1 pt"},
      {"shading", Json::object(), "Shading"},
      {"custom", nullptr, "custom"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::panes::describe_property(c.prop, c.value), c.text) << c.prop;
  EXPECT_EQ(ui::panes::format_number(12), "12");
  EXPECT_EQ(ui::panes::format_number(NAN), "0");
  // A value that rounds to zero loses its sign, so -0.001 gives 0 and not -0.
  EXPECT_EQ(ui::panes::format_number(-0.001), "0");
  // An entry without `prop` gets an empty label, hence `: 3 pt`, and an entry that is not an
  // object still yields an empty string, so the result keeps one text per entry.
  const Json direct = Json::array({Json{{"prop", "bold"}, {"value", true}}, Json{{"value", 3}}, 5});
  EXPECT_EQ(ui::styles::describe_properties(direct), (std::vector<std::string>{"Bold", ": 3 pt", ""}));
}

TEST(Helpers, CreditsAndKeyTips) {
  ui::credits::ContributorRecord a{"zed", "2024-01-01", "", "Ann", std::nullopt, 1, 5, 10, 20, 0, 0};
  ui::credits::ContributorRecord b{"@amy", "", "2025-01-01", std::nullopt, "Bob", 2, 5, 5, 1, 0, 0};
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 1), std::strong_ordering::less);
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 2), std::strong_ordering::equal);
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 5), std::strong_ordering::less);  // -10 against +4
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 8), std::strong_ordering::less);   // empty sorts last
  // The roles swap here: the empty date is now in `a`, so `a` goes after `b`.
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 9), std::strong_ordering::greater);
  EXPECT_EQ(ui::credits::compare_rows(a, b, 1, 0), std::strong_ordering::greater);  // "ann" against "amy" (no display name)
  EXPECT_EQ(ui::credits::compare_rows(a, b, 2, 0), std::strong_ordering::greater);  // "zed" > "bob"

  std::vector<ui::keytips::KeyTipEntry> entries;
  entries.push_back({ui::keytips::KeyTipCommand{"format.bold", Json::object()}, "Bold"});
  entries.push_back({ui::keytips::KeyTipTab{"Insert"}, "Insert"});
  entries.push_back({ui::keytips::KeyTipDialog{"tabs"}, "Tabs"});
  // A command entry yields its own command name, while tab and dialog entries yield the fixed
  // `ui.tab` and `ui.dialog`; the entries keep their order.
  EXPECT_EQ(ui::keytips::entry_targets(std::move(entries)),
            (std::vector<std::pair<std::string, std::string>>{{"Bold", "format.bold"}, {"Insert", "ui.tab"},
                                                              {"Tabs", "ui.dialog"}}));
}

}  // namespace
