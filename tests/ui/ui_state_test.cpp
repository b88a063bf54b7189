/*
 * Checks how the interface's state is saved and restored: load_ui_state reads JSON text into a
 * UiState, to_pretty_json writes the file form, and to_value gives a JSON value. The reader
 * absorbs unknown keys, missing keys and some odd values, but rejects the whole text for the wrong
 * shapes and repeated known keys listed in its second test. The writer has to produce text that
 * the reader accepts, even for floats that JSON can't express. Two helpers prepare data for that
 * state: capture_geometry turns window readings into a geometry to store, and push_recent
 * maintains the list of recent paths.
 */
#include "ui/shell/ui_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_text.h"

namespace {

using ui::UiState;

// EXPECT_TRUE doesn't stop the test, so after a failed read value_or supplies a default state and
// the caller's checks don't touch an empty Result.
UiState read_ok(const std::string& text) {
  const base::Result<UiState> s = ui::load_ui_state(text);
  EXPECT_TRUE(s.has_value()) << text << " -> " << (s ? "" : s.error().text);
  return s.value_or(UiState{});
}

TEST(UiStateReader, AcceptsAndAbsorbs) {
  EXPECT_EQ(read_ok("{}"), UiState{});
  EXPECT_EQ(read_ok(R"({"unknown": {"deep": [1, {"x": null}]}})"), UiState{});
  EXPECT_EQ(read_ok(" \n{}\n\t "), UiState{});
  // An unknown key given twice is skipped twice.
  EXPECT_EQ(read_ok(R"({"zz": 1, "zz": "two"})"), UiState{});

  struct ThemeCase {
    const char* text;
    ui::theme::ThemeChoice theme;
  };
  // Names are trimmed and matched without regard to case, and an unknown string falls back to
  // Light. A theme that is a number is a different matter: it fails the whole read.
  const ThemeCase themes[] = {
      {R"({"theme": "  Frost-NIGHT "})", ui::theme::ThemeChoice::FrostNight},
      {R"({"theme": "dark"})", ui::theme::ThemeChoice::Dark},
      {R"({"theme": "SYSTEM"})", ui::theme::ThemeChoice::System},
      {R"({"theme": "frost-day"})", ui::theme::ThemeChoice::FrostDay},
      {R"({"theme": "purple"})", ui::theme::ThemeChoice::Light},
      {R"({"theme": "frost day"})", ui::theme::ThemeChoice::Light},
  };
  for (const ThemeCase& c : themes) EXPECT_EQ(read_ok(c.text).theme, c.theme) << c.text;

  struct SizeCase {
    const char* value;
    std::uint16_t size;
  };
  // Numbers are rounded and held between 80 and 200, so 150.5 gives 151 and 300 gives 200. For
  // 1e300 the limit has to come before the conversion to a 16-bit integer, which is undefined for
  // a value out of range. The values of other types give the default of 100 and no error.
  const SizeCase sizes[] = {{"150.5", 151}, {"150.4", 150}, {"300", 200}, {"-5", 80},       {"\"120\"", 100},
                            {"null", 100},  {"true", 100},  {"[120]", 100}, {"{}", 100}, {"1e300", 200}};
  for (const SizeCase& c : sizes) {
    EXPECT_EQ(read_ok(std::string(R"({"interfaceSize": )") + c.value + "}").interface_size, c.size) << c.value;
  }

  const UiState dark = read_ok(R"({"dark": true, "theme": "light"})");
  EXPECT_EQ(dark.dark, std::optional<bool>(true));
  EXPECT_EQ(read_ok(R"({"dark": null, "theme": "system"})").dark, std::nullopt);

  // Nested records fill in the same way as the top level: giving comments alone leaves the rest of
  // markup, and countNotes beside it, at their defaults.
  const UiState partial = read_ok(R"({"editing": {"markup": {"comments": false}}})");
  ui::MarkupOptions expected;
  expected.comments = false;
  EXPECT_EQ(partial.editing.markup, expected);
  EXPECT_TRUE(partial.editing.count_notes);
  EXPECT_EQ(read_ok(R"({"editing": {"countNotes": false}})").editing.markup, ui::MarkupOptions{});

  const UiState full = read_ok(R"({"recent": ["/a.docx", "/b.docx"], "recentSymbols": [{"ch": "é"}, {"font": "F"}],
    "window": {"position": [10, 20.5], "width": 1000, "maximized": true},
    "editing": {"markup": {"insertColor": [255, 0, 16], "changedLinesColor": null, "balloons": "inline"}},
    "readAloudRate": 2, "author": "Ann"})");
  EXPECT_EQ(full.recent, (std::vector<std::string>{"/a.docx", "/b.docx"}));
  // A symbol may lack either key, and the missing part reads as an empty string.
  EXPECT_EQ(full.recent_symbols, (std::vector<ui::RecentSymbol>{{"é", ""}, {"", "F"}}));
  ASSERT_TRUE(full.window.has_value());
  EXPECT_EQ(full.window->position, (std::array<float, 2>{10, 20.5F}));
  EXPECT_EQ(full.window->width, 1000.0F);
  // The height wasn't given and reads as 0. A width of null, by contrast, is refused.
  EXPECT_EQ(full.window->height, 0.0F);
  EXPECT_TRUE(full.window->maximized);
  EXPECT_EQ(full.editing.markup.insert_color, (doc::Rgb{255, 0, 16}));
  EXPECT_EQ(full.editing.markup.balloons, ui::BalloonMode::Inline);
  EXPECT_EQ(full.read_aloud_rate, 2.0F);
  EXPECT_EQ(full.author, "Ann");
}

TEST(UiStateReader, RejectsWholeFile) {
  // One bad known key fails everything, however valid the rest. A colour has to be null or an
  // array of three whole numbers no greater than 255, and balloon names must match in case, unlike
  // theme names.
  const char* cases[] = {
      "\xEF\xBB\xBF{}",                                      // byte-order mark
      "{} x",                                                // text after the object
      "[]",                                                  // not an object
      "",                                                    // empty
      R"({"theme": 3})",                                     // a number as the theme
      R"({"editing": {"markup": {"balloons": "Inline"}}})",  // another case
      R"({"editing": {"markup": {"insertColor": [255, 0]}}})",
      R"({"editing": {"markup": {"insertColor": [256, 0, 0]}}})",
      R"({"editing": {"markup": {"insertColor": [1.5, 0, 0]}}})",
      R"({"editing": {"markup": {"deleteColor": "#FF0000"}}})",
      R"({"window": {"position": [1, 2, 3], "width": 800, "height": 600}})",
      R"({"window": {"monitor": [1], "width": 800, "height": 600}})",
      R"({"window": {"width": null}})",
      R"({"tab": "Home", "tab": "Insert"})",                                // known key twice
      R"({"editing": {"countNotes": true, "countNotes": false}})",          // in a nested record
      R"({"recentSymbols": [{"ch": "a", "ch": "b"}]})",                     // in a list element
      R"({"tab": null})",
      R"({"backstage": 1})",
      R"({"recent": ["a", 2]})",
      R"({"recentSymbols": ["a"]})",
      R"({"crystal": true})",
      R"({"dark": "yes"})",
      R"({"readAloudRate": "1"})",
      R"({"editing": null})",
  };
  for (const char* text : cases) EXPECT_FALSE(ui::load_ui_state(text).has_value()) << text;
}

TEST(UiStateWriter, DefaultLayoutAndRoundTrip) {
  const std::string text = UiState{}.to_pretty_json();
  // Compared as one string, so the order of keys, the two-space indent and 1.0 for a whole float
  // are all fixed here, and a newly written field needs a line in this text. An unset window or
  // colour is written as null.
  EXPECT_EQ(text, R"({
  "tab": "Home",
  "backstage": false,
  "backstagePage": "home",
  "ribbonCollapsed": false,
  "recent": [],
  "recentSymbols": [],
  "theme": "light",
  "crystal": {
    "reduceTransparency": false,
    "reduceMotion": false
  },
  "interfaceSize": 100,
  "navTab": "headings",
  "author": "",
  "window": null,
  "language": "auto",
  "editing": {
    "countNotes": true,
    "markup": {
      "comments": true,
      "ink": true,
      "insertionsDeletions": true,
      "formatting": true,
      "balloons": "commentsAndFormatting",
      "insertMark": "underline",
      "insertColor": null,
      "deleteMark": "strikethrough",
      "deleteColor": null,
      "changedLines": "outside",
      "changedLinesColor": null,
      "trackFormatting": true
    }
  },
  "readAloudRate": 1.0,
  "readAloudSkipCitations": true,
  "darkPage": false
})");

  UiState s;
  // The quotes and the line break have to survive escaping on the way out and back.
  s.tab = "Insert \"x\"\n";
  s.recent = {"/home/u/Report.docx"};
  s.recent_symbols = {{"\xE2\x82\xAC", "Symbol"}};
  s.theme = ui::theme::ThemeChoice::FrostDay;
  s.crystal.reduce_motion = true;
  s.interface_size = 125;
  s.window = ui::WindowGeometry{std::array<float, 2>{12.5F, -3}, 1440, 920, false, std::nullopt};
  s.editing.markup.delete_color = doc::Rgb{1, 2, 3};
  s.editing.markup.changed_lines = ui::ChangedLines::None;
  s.editing.markup.insert_mark = ui::InsertMark::ColorOnly;
  s.editing.markup.delete_mark = ui::DeleteMark::Hash;
  s.read_aloud_rate = 1.2F;
  s.dark_page = true;
  s.dark = true;  // never written
  const std::string written = s.to_pretty_json();
  EXPECT_NE(written.find("\"width\": 1440.0"), std::string::npos);
  // Widened to double, 1.2F would print as 1.2000000476837158. The writer has to use the short
  // text, which still reads back as the same float.
  EXPECT_NE(written.find("\"readAloudRate\": 1.2,"), std::string::npos);
  EXPECT_EQ(written.find("\"dark\":"), std::string::npos);
  UiState back = read_ok(written);
  // The writer leaves dark out, so it is cleared here before the two states can compare equal.
  s.dark.reset();
  EXPECT_EQ(back, s);

  // The file always reads back: floats that are not finite are written as their defaults, and
  // numbers beyond the float range read as the largest float.
  UiState odd;
  odd.window = ui::WindowGeometry{std::array<float, 2>{NAN, 1}, INFINITY, 600, false, std::nullopt};
  odd.read_aloud_rate = NAN;
  const UiState odd_back = read_ok(odd.to_pretty_json());
  ASSERT_TRUE(odd_back.window.has_value());
  // One coordinate that isn't finite drops the whole position, although the other was 1.
  EXPECT_EQ(odd_back.window->position, std::nullopt);
  EXPECT_EQ(odd_back.window->width, 0.0F);
  EXPECT_EQ(odd_back.read_aloud_rate, 1.0F);
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so it has to be clamped before
  // it would become infinity. The sign is kept for -1e300.
  const UiState huge = read_ok(R"({"readAloudRate": -1e300, "window": {"width": 1e39, "position": [1e300, 0]}})");
  EXPECT_EQ(huge.read_aloud_rate, -std::numeric_limits<float>::max());
  EXPECT_EQ(huge.window->width, std::numeric_limits<float>::max());
  EXPECT_EQ(read_ok(huge.to_pretty_json()), huge);
}

TEST(UiStateValue, SortedKeysAndWidenedFloats) {
  UiState s;
  s.read_aloud_rate = 1.2F;
  const std::string compact = base::to_compact(s.to_value());
  // The search matches the start of the number, so it also accepts the longer digits of a float
  // widened to double.
  EXPECT_NE(compact.find("\"readAloudRate\":1.2"), std::string::npos);
  // Keys are in alphabetical order here, so author comes first; the pretty form starts with tab.
  EXPECT_EQ(compact.substr(0, 12), "{\"author\":\"\"");
  EXPECT_NE(compact.find("\"crystal\":{\"reduceMotion\":false,\"reduceTransparency\":false}"), std::string::npos);
}

TEST(WindowGeometryCapture, RemembersNormalWindows) {
  ui::WindowInfo info;
  info.minimized = false;
  info.maximized = false;
  info.fullscreen = false;
  info.inner_rect = std::array<float, 4>{100, 130, 600, 430};  // 500 x 300
  info.outer_rect = std::array<float, 4>{100, 100, 600, 430};
  info.monitor_size = std::array<float, 2>{1920, 1080};
  const std::optional<ui::WindowGeometry> small = ui::capture_geometry(std::nullopt, info, {0, 0});
  ASSERT_TRUE(small.has_value());
  // The position comes from the outer rectangle, whose top is 100 and not 130, and the size from
  // the inner one. 500 x 300 is raised to the minimum of 760 x 480.
  EXPECT_EQ(*small, (ui::WindowGeometry{std::array<float, 2>{100, 100}, 760, 480, false,
                                        std::array<float, 2>{1920, 1080}}));

  ui::WindowInfo minimized = info;
  minimized.minimized = true;
  // A minimized or fullscreen window doesn't show its normal size, so the earlier geometry is
  // returned unchanged, even if there is none.
  EXPECT_EQ(ui::capture_geometry(small, minimized, {1, 1}), small);
  EXPECT_EQ(ui::capture_geometry(std::nullopt, minimized, {1, 1}), std::nullopt);
  ui::WindowInfo full = info;
  full.fullscreen = true;
  full.inner_rect = std::array<float, 4>{0, 0, 1920, 1080};
  EXPECT_EQ(ui::capture_geometry(small, full, {1, 1}), small);

  ui::WindowInfo maxed = full;
  maxed.fullscreen = false;
  maxed.maximized = true;
  ui::WindowGeometry expected = *small;
  expected.maximized = true;
  // Maximizing changes the flag alone and keeps the earlier position and size for a later restore.
  // With no earlier geometry, as below, the maximized window's own width of 1920 is taken.
  EXPECT_EQ(ui::capture_geometry(small, maxed, {1, 1}), expected);
  const std::optional<ui::WindowGeometry> fresh_max = ui::capture_geometry(std::nullopt, maxed, {1, 1});
  ASSERT_TRUE(fresh_max.has_value());
  EXPECT_TRUE(fresh_max->maximized);
  EXPECT_EQ(fresh_max->width, 1920.0F);

  ui::WindowInfo far = info;
  far.outer_rect = std::array<float, 4>{40000, 10, 41000, 800};
  far.monitor_size = std::array<float, 2>{0, 1080};
  far.inner_rect.reset();  // falls back to the screen area
  // The left edge of 40000 and the monitor width of 0 are unusable, so position and monitor are
  // dropped, yet the size is kept: 1200 stays and 20000 is cut to 16384.
  const std::optional<ui::WindowGeometry> g = ui::capture_geometry(std::nullopt, far, {1200, 20000});
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->position, std::nullopt);
  EXPECT_EQ(g->monitor, std::nullopt);
  EXPECT_EQ(g->width, 1200.0F);
  EXPECT_EQ(g->height, 16384.0F);
  // With a screen area of zero width there is no usable size, so the earlier geometry stands.
  EXPECT_EQ(ui::capture_geometry(small, far, {0, 900}), small);
}

TEST(RecentList, NewestFirstAtMostTwelve) {
  std::vector<std::string> recent;
  // Fourteen pushes drop the two oldest paths, /d/0 and /d/1, which leaves /d/2 at the back.
  for (int i = 0; i < 14; ++i) ui::push_recent(recent, "/d/" + std::to_string(i));
  ASSERT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent.front(), "/d/13");
  EXPECT_EQ(recent.back(), "/d/2");
  // A path already in the list moves to the front, so the size stays at 12 and /d/13 shifts to
  // second place.
  ui::push_recent(recent, "/d/5");
  EXPECT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent[0], "/d/5");
  EXPECT_EQ(recent[1], "/d/13");
  EXPECT_EQ(std::count(recent.begin(), recent.end(), "/d/5"), 1);
}

}  // namespace
