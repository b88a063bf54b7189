/*
 * Checks how the border dialog's form is filled from a document, how edits to it become commands,
 * and how its sample is hit-tested and painted. The dialog tests put borders and shading straight
 * into a one-paragraph session, open the form, edit it and ask it for commands, passing in the
 * opening state so that an untouched form yields none. The sample tests need no document: they
 * hit-test points in a rectangle, or paint a form with a headless context and read back the
 * recorded calls. The form numbers its sides differently from the model, so expected side arrays
 * can't be copied from the helper's argument order.
 */
#include "ui/dialogs/borders.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::BorderSetForm;
using ui::BorderSetting;
using ui::dialogs::SampleMode;
using ui::dialogs::Side;

// Space is fixed at 0. A width of 0 or the style None makes a border that is present in the model
// but counts as invisible when a form is read from it.
doc::Border line(float width, std::optional<doc::Rgb> color = std::nullopt,
                 doc::BorderStyle style = doc::BorderStyle::Single) {
  return doc::Border{style, width, color, 0};
}

// Borders from their sides in the model's order: top, left, bottom, right, then between.
doc::Borders sides(std::optional<doc::Border> top, std::optional<doc::Border> left = std::nullopt,
                   std::optional<doc::Border> bottom = std::nullopt, std::optional<doc::Border> right = std::nullopt,
                   std::optional<doc::Border> between = std::nullopt) {
  doc::Borders b{};
  b.top = top;
  b.left = left;
  b.bottom = bottom;
  b.right = right;
  b.between = between;
  return b;
}

// Writes the properties directly to the paragraph holding the new session's focus, so no border
// command runs before the test's own steps. The lookup result is dereferenced unchecked, which
// relies on the focus pointing at the "alpha" paragraph.
engine::session::Session session_with(std::optional<doc::Borders> borders, std::optional<doc::Rgb> shading = {}) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  doc::Paragraph* p = *s.doc.para_mut(s.selection.focus.story, s.selection.focus.path);
  p->props.borders = std::move(borders);
  p->props.shading = shading;
  return s;
}

TEST(BorderSets, OpenFromModelRecords) {
  struct Case {
    const char* name;
    std::optional<doc::Borders> borders;
    BorderSetting setting;
    float width;
    std::string color;
    // Form order, not model order: index 0 is the top, 1 the bottom and 4 between. The "bottom
    // only" row shows it, passing the bottom as the helper's third argument but expecting the
    // second flag.
    std::array<bool, 5> sides;
  };
  const doc::Rgb red{0xC0, 0x00, 0x1f};
  // The width is that of the light sides: 1 for a shadow of 1, 1, 2, 2 and also 1 for a three-d of
  // 4, 4, 1, 1. In the "box" row just the top has a colour, yet the setting is still Box and the
  // top's colour is reported. With no visible side the width falls back to 0.5.
  const std::vector<Case> cases = {
      {"none", std::nullopt, BorderSetting::None, 0.5F, "", {}},
      {"invisible sides", sides(line(0), std::nullopt, line(1, {}, doc::BorderStyle::None)),
       BorderSetting::None, 0.5F, "", {}},
      {"box", sides(line(1.5F, red), line(1.5F), line(1.5F), line(1.5F)), BorderSetting::Box, 1.5F, "C0001F",
       {true, true, true, true, false}},
      {"shadow", sides(line(1), line(1), line(2), line(2)), BorderSetting::Shadow, 1, "",
       {true, true, true, true, false}},
      {"three-d", sides(line(4), line(4), line(1), line(1)), BorderSetting::ThreeD, 1, "",
       {true, true, true, true, false}},
      {"uneven", sides(line(1), line(2), line(3), line(1)), BorderSetting::Custom, 1, "",
       {true, true, true, true, false}},
      {"between", sides(line(1), line(1), line(1), line(1), line(1)), BorderSetting::Custom, 1, "",
       {true, true, true, true, true}},
      {"bottom only", sides(std::nullopt, std::nullopt, line(3, red)), BorderSetting::Custom, 3, "C0001F",
       {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    const BorderSetForm set = BorderSetForm::from_borders(c.borders);
    EXPECT_EQ(set.setting, c.setting) << c.name;
    EXPECT_FLOAT_EQ(set.width, c.width) << c.name;
    EXPECT_EQ(set.color, c.color) << c.name;
    EXPECT_EQ(set.sides, c.sides) << c.name;
  }
}

TEST(BordersDialog, UnchangedOkSendsNothing) {
  const auto s = session_with(std::nullopt);
  // A requested tab of 7 opens as tab 2.
  const auto dialog = ui::dialogs::borders_form_from_document(s, 7);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->form.tab, 2U);
  EXPECT_EQ(dialog->form.para.setting, BorderSetting::None);
  EXPECT_EQ(dialog->form.para.style, doc::BorderStyle::Single);
  EXPECT_FLOAT_EQ(dialog->form.para.width, 0.5F);
  EXPECT_EQ(dialog->form.para.color, "");
  EXPECT_TRUE(dialog->form.whole_doc);
  EXPECT_TRUE(dialog->form.commands(dialog->opening).empty());
}

TEST(BordersDialog, ShadowKeepsItsHeavySidesWhenOnlyTheColourChanges) {
  const auto s = session_with(sides(line(1), line(1), line(2), line(2)));
  auto dialog = *ui::dialogs::borders_form_from_document(s, 0);
  EXPECT_EQ(dialog.form.para.setting, BorderSetting::Shadow);
  EXPECT_FLOAT_EQ(dialog.form.para.width, 1);
  // The paragraph command carries this text as typed, in lower case, whereas a shading fill is
  // sent in upper case.
  dialog.form.para.color = "1f4e79";
  const auto commands = dialog.form.commands(dialog.opening);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(commands[0].first, "para.borders");
  const Json& sides = commands[0].second["sides"];
  EXPECT_EQ(sides["top"], (Json{{"style", "single"}, {"width", 1.0}, {"color", "1f4e79"}}));
  EXPECT_EQ(sides["left"]["width"], 1.0);
  EXPECT_EQ(sides["bottom"]["width"], 2.0);
  EXPECT_EQ(sides["right"]["width"], 2.0);
  EXPECT_FALSE(sides.contains("between"));
}

// A three-d border doubles the top and left up to a limit of 6, so width 4 gives 6 rather than 8,
// while the bottom and right stay at 4.
TEST(BordersDialog, SettingsAndSides) {
  BorderSetForm set;
  set.width = 4;
  ui::dialogs::pick_setting(set, BorderSetting::ThreeD);
  Json sides = set.sides_param();
  EXPECT_EQ(sides["top"]["width"], 6.0);
  EXPECT_EQ(sides["left"]["width"], 6.0);
  EXPECT_EQ(sides["bottom"]["width"], 4.0);
  EXPECT_EQ(sides["right"]["width"], 4.0);
  EXPECT_FALSE(sides["top"].contains("color"));  // no colour text

  BorderSetForm custom;
  // With no side chosen yet, picking Custom turns on the four outer sides; picking it again leaves
  // an existing choice alone.
  ui::dialogs::pick_setting(custom, BorderSetting::Custom);
  EXPECT_EQ(custom.sides, (std::array<bool, 5>{true, true, true, true, false}));
  custom.sides = {false, true, false, false, false};
  ui::dialogs::pick_setting(custom, BorderSetting::Custom);
  EXPECT_EQ(custom.sides, (std::array<bool, 5>{false, true, false, false, false}));  // kept
  // The bottom was the last side on, so switching it off drops the setting to None. Switching on a
  // side from None brings Custom back.
  ui::dialogs::toggle_side(custom, Side::Bottom);
  EXPECT_EQ(custom.setting, BorderSetting::None);
  ui::dialogs::toggle_side(custom, Side::Between);
  EXPECT_EQ(custom.setting, BorderSetting::Custom);
  EXPECT_EQ(custom.sides_param().size(), 1U);
  ui::dialogs::pick_setting(custom, BorderSetting::None);
  EXPECT_EQ(custom.sides_param(), Json::object());
}

TEST(BordersDialog, TextPageAndShadingCommands) {
  const auto s = session_with(std::nullopt);
  auto dialog = *ui::dialogs::borders_form_from_document(s, 0);
  auto& form = dialog.form;

  // Applying to text replaces the per-side paragraph command with one "format.set" holding a
  // single border, its colour parsed into three numbers.
  form.to_text = true;
  ui::dialogs::pick_setting(form.para, BorderSetting::Shadow);
  form.para.width = 2;
  form.para.color = "#00ff00";
  // This alone is enough to send the page command, although the page setting is None and its sides
  // are therefore an empty object.
  form.whole_doc = false;
  form.fill = "ffc000";
  const auto commands = form.commands(dialog.opening);
  ASSERT_EQ(commands.size(), 3U);
  EXPECT_EQ(commands[0].first, "format.set");
  // The reference side is the top, which a shadow does not widen.
  EXPECT_EQ(commands[0].second,
            (Json{{"props", {{"border", {{"style", "single"}, {"width", 2.0}, {"color", {0, 255, 0}}, {"space", 0}}}}}}));
  EXPECT_EQ(commands[1].first, "design.pageBorders");
  EXPECT_EQ(commands[1].second, (Json{{"sides", Json::object()}, {"applyTo", "section"}}));
  EXPECT_EQ(commands[2].first, "para.shading");
  EXPECT_EQ(commands[2].second, (Json{{"color", "FFC000"}}));

  form.to_text = true;
  // The setting remains Shadow, but with no sides left the text border is sent as an explicit
  // "none" with width 0, which clears it. Unreadable fill text likewise becomes a null colour, and
  // the text target switches the command to "format.shading".
  form.para.sides = {};
  form.fill = "not a colour";
  form.fill_to_text = true;
  const auto cleared = form.commands(dialog.opening);
  EXPECT_EQ(cleared[0].second["props"]["border"],
            (Json{{"style", "none"}, {"width", 0}, {"color", nullptr}, {"space", 0}}));
  EXPECT_EQ(cleared.back(), (std::pair<std::string, Json>{"format.shading", Json{{"color", nullptr}}}));
}

TEST(BordersDialog, OpensFromTheParagraphAndSection) {
  auto s = session_with(std::nullopt, doc::Rgb{0xab, 0xcd, 0xef});
  // A top border alone matches no preset, so the page part opens as Custom with just the first
  // flag set.
  ASSERT_TRUE(s.execute("design.pageBorders", Json{{"sides", {{"top", {{"style", "double"}, {"width", 3}}}}}}));
  const auto dialog = *ui::dialogs::borders_form_from_document(s, 1);
  EXPECT_EQ(dialog.form.fill, "ABCDEF");
  EXPECT_EQ(dialog.form.page.setting, BorderSetting::Custom);
  EXPECT_EQ(dialog.form.page.style, doc::BorderStyle::Double);
  EXPECT_EQ(dialog.form.page.sides, (std::array<bool, 5>{true, false, false, false, false}));
}

TEST(BorderSample, ClickNearALineTogglesIt) {
  // Distance is measured to the line's finite span: (108.5, 250) is 13.5 left of the box and still
  // hits Left, but (123, 300) is within 1 of that line sideways and misses, being 34 below its
  // end.
  const ui::toolkit::Rect area{100, 200, 280, 320};
  struct Case {
    SampleMode mode;
    ui::toolkit::Point at;
    std::optional<Side> side;
  };
  // Paragraph box: (122, 222) to (258, 266), between at y 244.
  const std::vector<Case> cases = {
      {SampleMode::Paragraph, {190, 224}, Side::Top},
      {SampleMode::Paragraph, {190, 262}, Side::Bottom},
      {SampleMode::Paragraph, {190, 245}, Side::Between},
      {SampleMode::Paragraph, {110, 300}, std::nullopt},
      {SampleMode::Paragraph, {123, 300}, std::nullopt},
      {SampleMode::Paragraph, {108.5F, 250}, Side::Left},
      {SampleMode::Text, {190, 229}, Side::Top},
      {SampleMode::Page, {270, 260}, Side::Right},
      {SampleMode::Page, {190, 260}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::dialogs::sample_hit(area, c.mode, c.at), c.side) << c.at.x << "," << c.at.y;
  }
}

}  // namespace

namespace {

// The open paths the sample painted, as the recording painter writes them.
std::vector<std::string> sample_paths(const BorderSetForm& set, SampleMode mode) {
  // The area has the size used in the hit test but starts at the origin, so the paragraph box runs
  // from (22, 22) to (158, 66). Keeping just the open paths leaves out whatever else the sample
  // paints.
  ui::toolkit::HeadlessContext window;
  window.begin_bare_frame();
  (void)ui::dialogs::draw_border_preview(window, {0, 0, 180, 120}, set, std::nullopt, mode);
  std::vector<std::string> paths;
  for (const std::string& call : window.recorded().calls) {
    if (call.starts_with("path open")) paths.push_back(call);
  }
  return paths;
}

TEST(BorderSample, LineStylesAndWidths) {
  BorderSetForm set;
  set.color = "FF0000";
  set.width = 4;
  ui::dialogs::pick_setting(set, BorderSetting::ThreeD);
  // Top and left doubled and capped (6, stroke 6); bottom and right 4 (stroke 4.8).
  const auto three_d = sample_paths(set, SampleMode::Paragraph);
  // Paths come in the form's side order, so the second is the bottom at y 66. The count is
  // asserted first because the indexing below would otherwise run past the end.
  ASSERT_EQ(three_d.size(), 4U);
  EXPECT_EQ(three_d[0], "path open 22.000,22.000 158.000,22.000 fill #00000000 stroke 6.000 #FF0000FF");
  EXPECT_EQ(three_d[1], "path open 22.000,66.000 158.000,66.000 fill #00000000 stroke 4.800 #FF0000FF");

  // Assigned directly because the sides are set by hand on the next line. Each double line becomes
  // two strokes of 1, centred 1.5 above and below the side's position: 20.5 and 23.5 around 22.
  set.setting = BorderSetting::Custom;
  set.sides = {true, false, false, false, true};
  set.style = doc::BorderStyle::Double;
  const auto doubled = sample_paths(set, SampleMode::Paragraph);
  ASSERT_EQ(doubled.size(), 4U);  // two lines on the top, two between
  EXPECT_EQ(doubled[0], "path open 22.000,20.500 158.000,20.500 fill #00000000 stroke 1.000 #FF0000FF");
  EXPECT_EQ(doubled[1], "path open 22.000,23.500 158.000,23.500 fill #00000000 stroke 1.000 #FF0000FF");
  EXPECT_EQ(sample_paths(set, SampleMode::Text).size(), 2U);  // no between line in text mode

  set.style = doc::BorderStyle::Wave;
  set.sides = {true, false, false, false, false};
  // A wave is one path, not one per segment. Each point is written "x,y" and nothing else in the
  // call has a comma, so commas count points: 136 / 4 = 34 segments, plus the starting point.
  const auto wave = sample_paths(set, SampleMode::Paragraph);
  ASSERT_EQ(wave.size(), 1U);
  // 136 long: 34 segments, 35 points.
  EXPECT_EQ(std::count(wave[0].begin(), wave[0].end(), ','), 35);
}

}  // namespace
