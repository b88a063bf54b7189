/*
 * Tests the Font, Paragraph and Tabs dialogs at two levels: as form structs turned into command
 * JSON, and as windows driven through a headless context. In the window tests a dialog is placed
 * on app.dialog, clicks or text are queued on the context, and the frames that follow act on them.
 * Results are read back from the session's document or from format.state. The forms hold indents
 * and tab positions in inches while the document and commands use points, hence the factor of 72.
 */
#include "ui/dialogs/paragraph.h"
#include "ui/dialogs/tabs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/json_text.h"
#include "codecs/codecs.h"
#include "ui/dialogs/dialogs.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;
using ui::Dialog;

// GoogleTest builds a new fixture for each test, so the document, the dialog and the context's
// warm-up start afresh.
class CharacterDialogs : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;

  // A failed ASSERT returns from this helper only, so the calling test carries on with whatever
  // text the document has.
  void set_text(const std::string& text) {
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", text}}).has_value());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ctx.run_frame(app);
  }
  // Takes a JSON copy of the open dialog, so call it again after a frame to see new values. With
  // no dialog open, value() throws.
  Json form() const { return app.dialog.value().to_json().value(); }
  const doc::Paragraph& first_paragraph() const {
    return std::get<doc::Paragraph>(app.session.doc.body.front()->value);
  }
  doc::EffectiveParaFormat first_format() const { return app.session.doc.styles.resolve_para(first_paragraph().props); }
};

TEST(FontProps, FlagsSizeAndColour) {
  struct Case {
    const char* size;
    const char* color;
    bool sup, sub;
    Json size_sent;  // null: no "size"
    Json color_sent;
    const char* vert;
  };
  // Spaces around a size are dropped, but "14pt" is not read as 14. A colour may carry more than
  // one "#": the pairs 1f, 4e, 79 give 31, 78, 121, while the five digits of "1F4E7" send nothing.
  // With both flags set, superscript wins.
  const Case cases[] = {
      {" 14 ", "#1f4e79", true, true, 14.0, Json{{"Rgb", Json::array({31, 78, 121})}}, "superscript"},
      {"14pt", "1F4E7", false, true, nullptr, nullptr, "subscript"},
      {"", "##00ff00", false, false, nullptr, Json{{"Rgb", Json::array({0, 255, 0})}}, "baseline"},
      {"10.5", "auto", false, false, 10.5, nullptr, "baseline"},
  };
  for (const Case& c : cases) {
    ui::FontDialog font;
    font.size = c.size;
    font.color = c.color;
    font.sup = c.sup;
    font.sub = c.sub;
    font.font = "  ";
    const Json props = ui::dialogs::font_props(font);
    EXPECT_EQ(props["vertAlign"], c.vert) << c.size;
    EXPECT_EQ(props.contains("size"), !c.size_sent.is_null()) << c.size;
    if (!c.size_sent.is_null()) { EXPECT_EQ(props["size"], c.size_sent); }
    EXPECT_EQ(props.contains("color"), !c.color_sent.is_null()) << c.color;
    if (!c.color_sent.is_null()) { EXPECT_EQ(props["color"], c.color_sent); }
    EXPECT_FALSE(props.contains("font"));
    // Every flag and the spacing go out each time.
    for (const char* key : {"bold", "italic", "strike", "smallCaps", "caps", "hidden"}) EXPECT_EQ(props[key], false);
    EXPECT_EQ(props["underline"], "none");
    EXPECT_EQ(props["spacing"], 0.0);
  }
  // The sample size is held between 6 and 72, and text that is not a number gives 12.
  ui::FontDialog big;
  big.size = "100";
  EXPECT_EQ(ui::dialogs::sample_size(big), 72.0F);
  big.size = "2";
  EXPECT_EQ(ui::dialogs::sample_size(big), 6.0F);
  big.size = "14pt";
  EXPECT_EQ(ui::dialogs::sample_size(big), 12.0F);
}

TEST_F(CharacterDialogs, FontOpensFromTheSelectionAndAppliesOnOk) {
  set_text("hello world");
  app.session.selection.anchor = doc::Pos{{}, doc::Path{0}, 0};
  app.session.selection.focus = doc::Pos{{}, doc::Path{0}, 5};
  ASSERT_EQ(app.run_command("ui.dialog", Json{{"name", "font"}}).value(), (Json{{"dialog", "font"}}));
  EXPECT_EQ(form()["bold"], false);
  EXPECT_EQ(form()["size"], ui::dialogs::number_text(app.session.execute("format.state", Json::object())->at("size")));
  // A new context spends its first two frames on an empty warm-up. The click and the typed text
  // are therefore queued for the third frame, the first one that draws the dialog.
  frames(2);
  ctx.dialog_clicks.insert("Bold");
  ctx.dialog_typing["color"] = "#1f4e79";
  frames(1);
  EXPECT_EQ(form()["bold"], true);
  EXPECT_EQ(form()["color"].get<std::string>().ends_with("#1f4e79"), true);
  // The typed text goes after what the box held; start the colour afresh.
  std::get<ui::FontDialog>(app.dialog->kind).color = "#1f4e79";
  ctx.dialog_clicks.insert("OK");
  frames(2);
  EXPECT_FALSE(app.dialog.has_value());
  const Json state = app.session.execute("format.state", Json::object()).value();
  EXPECT_EQ(state["bold"], true);
  EXPECT_EQ(state["color"], "1F4E79");
}

TEST_F(CharacterDialogs, ParagraphRightToLeftSwapsBothWays) {
  set_text("text");
  // The indents here are in points. The form swaps them for a right-to-left paragraph: the stored
  // right indent of 72 shows as 1 inch on the left, the stored left indent of 36 as 0.5 inch on
  // the right.
  ASSERT_TRUE(app.run_command("para.set", Json{{"props", Json{{"indentLeft", 36}, {"indentRight", 72},
                                                              {"bidi", true}, {"align", "left"},
                                                              {"lineSpacing", Json{{"rule", "exactly"}, {"value", 20}}}}}})
                  .has_value());
  const std::optional<ui::ParagraphDialog> opened = ui::dialogs::paragraph_form_from_document(app, 0);
  ASSERT_TRUE(opened.has_value());
  // As seen on the page: left and right exchanged, the alignment too; exact spacing shows 1.
  EXPECT_TRUE(opened->rtl);
  EXPECT_EQ(opened->align, "right");
  EXPECT_FLOAT_EQ(opened->left, 1.0F);
  EXPECT_FLOAT_EQ(opened->right, 0.5F);
  EXPECT_FLOAT_EQ(opened->line, 1.0F);

  const auto commands = ui::dialogs::paragraph_commands(*opened);
  ASSERT_EQ(commands.size(), 3u);  // no East Asian change
  EXPECT_EQ(commands[0].first, "para.rtl");
  // The alignment goes out as seen, after the direction command; the paragraph still ends with
  // Left stored, as the check after OK shows.
  EXPECT_EQ(commands[1], (std::pair<std::string, Json>{"para.align", Json{{"value", "right"}}}));
  const Json& props = commands[2].second["props"];
  EXPECT_EQ(props["indentLeft"], 36.0);
  EXPECT_EQ(props["indentRight"], 72.0);
  EXPECT_EQ(props["lineSpacing"], (Json{{"rule", "multiple"}, {"value", 1.0}}));

  // OK without changes keeps the paragraph as it was, spacing aside.
  app.dialog = Dialog{*opened};
  frames(2);
  ctx.dialog_clicks.insert("OK");
  frames(2);
  EXPECT_FALSE(app.dialog.has_value());
  const doc::EffectiveParaFormat after = first_format();
  EXPECT_TRUE(after.bidi);
  EXPECT_EQ(after.align, doc::Align::Left);
  EXPECT_FLOAT_EQ(after.indentLeft, 36);
  EXPECT_FLOAT_EQ(after.indentRight, 72);
  EXPECT_EQ(after.lineSpacing, doc::LineSpacing::multiple(1));

  // Turning the paragraph left-to-right sends the indents as shown.
  ui::ParagraphDialog ltr = *opened;
  // Only the direction changes, so the form still holds 1 inch left and 0.5 right; with no swap
  // they go out as 72 and 36.
  ltr.rtl = false;
  const Json ltr_props = ui::dialogs::paragraph_commands(ltr)[2].second["props"];
  EXPECT_EQ(ui::dialogs::paragraph_commands(ltr)[0].first, "para.ltr");
  EXPECT_EQ(ltr_props["indentLeft"], 72.0);
  EXPECT_EQ(ltr_props["indentRight"], 36.0);

  // Only the East Asian flags that changed are sent; wrapping inside words is the negation.
  ui::ParagraphDialog asian = *opened;
  asian.asian[1] = !asian.asian[1];
  const auto with_asian = ui::dialogs::paragraph_commands(asian);
  ASSERT_EQ(with_asian.size(), 4u);
  EXPECT_EQ(with_asian[3], (std::pair<std::string, Json>{"para.asianTypography", Json{{"wordWrap", asian.asian[1]}}}));
}

TEST_F(CharacterDialogs, ParagraphTabsButtonAppliesAndHandsOverToTabs) {
  set_text("text");
  ASSERT_EQ(app.run_command("ui.dialog", Json{{"name", "asianTypography"}}).value(), (Json{{"dialog", "paragraph"}}));
  EXPECT_EQ(form()["tab"], 2u);
  // This changes the form alone; the document gets the 12 points when the button below applies the
  // form.
  std::get<ui::ParagraphDialog>(app.dialog->kind).before = 12;
  frames(2);
  // The escapes are the UTF-8 bytes of the ellipsis that ends the button's label.
  ctx.dialog_clicks.insert("Tabs\xE2\x80\xA6");
  frames(2);
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(app.dialog->name(), "tabs");
  EXPECT_FLOAT_EQ(first_format().spaceBefore, 12);
}

TEST_F(CharacterDialogs, TabsSendOnlyTheDifference) {
  set_text("text");
  // An empty object makes the command open the dialog and report it as pending, unlike the
  // non-empty one at the end.
  EXPECT_EQ(app.run_command("para.tabs", Json::object()).value(), (Json{{"pending", "tabs"}}));
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(form()["form"]["selected"], nullptr);

  struct Step {
    std::function<void(ui::TabsDialog&)> edit;
    Json sent;
  };
  const auto stop = [](double pos, const char* align = "left") {
    return Json{{"pos", pos}, {"align", align}, {"leader", "none"}};
  };
  ui::TabsDialog empty = *ui::dialogs::tabs_form_from_document(app);
  ui::TabsDialog at72 = empty;
  // Stands for a dialog opened on a paragraph with one left stop at 72 points. The parameters are
  // the difference from opening_stops, so both lists must match before the edit. Stops are held in
  // points but form.pos in inches, hence 1.
  at72.opening_stops = {doc::TabStop{72}};
  at72.form.stops = at72.opening_stops;
  at72.form.selected = 0;
  at72.form.pos = 1;
  const std::vector<std::pair<ui::TabsDialog, Step>> cases = {
      // 1.5 typed with no Set: one left stop at 108 points.
      {empty, {[](ui::TabsDialog& d) { d.form.pos = 1.5F; }, Json{{"set", Json::array({stop(108)})}}}},
      // 72.3 replaces the stop at 72.
      {at72,
       {[](ui::TabsDialog& d) {
          // The expected position repeats this division and multiplies by 72 in float, so that
          // both sides round alike. No "clear" for 72 is expected beside the new stop.
          d.form.pos = 72.3F / 72;
          d.form.align = doc::TabAlign::Center;
          ui::dialogs::set_stop(d.form);
          EXPECT_EQ(d.form.stops.size(), 1u);
        },
        Json{{"set", Json::array({stop(base::json_f32(72.3F / 72 * 72).get<double>(), "center")})}}}},
      // Clear All then Set.
      {at72,
       {[](ui::TabsDialog& d) {
          ui::dialogs::clear_all(d.form);
          d.form.pos = 2;
          ui::dialogs::set_stop(d.form);
        },
        Json{{"clearAll", true}, {"set", Json::array({stop(144)})}}}},
      // Clearing and setting again unchanged sends nothing; a selected stop blocks the implicit set.
      {at72,
       {[](ui::TabsDialog& d) {
          // Clearing notes the position, in points, in the cleared list; setting the same stop
          // again takes it back out, which leaves no difference to send.
          ui::dialogs::clear_stop(d.form);
          EXPECT_EQ(d.form.cleared, std::vector<float>{72});
          ui::dialogs::set_stop(d.form);
          EXPECT_TRUE(d.form.cleared.empty());
          d.form.pos = 3;
        },
        Json::object()}},
      // Clearing the stop sends its position; 0 is never set implicitly.
      {at72,
       {[](ui::TabsDialog& d) {
          ui::dialogs::clear_stop(d.form);
          d.form.pos = 0;
        },
        Json{{"clear", Json::array({72.0})}}}},
      // A default moved by less than 0.0001 inch is not sent.
      {empty,
       {[](ui::TabsDialog& d) {
          d.form.selected = 0;
          d.form.default_tab += 0.00005F;
        },
        Json::object()}},
      {empty, {[](ui::TabsDialog& d) { d.form.default_tab = 1; }, Json{{"default", 72.0}}}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ui::TabsDialog d = cases[i].first;
    cases[i].second.edit(d);
    EXPECT_EQ(ui::dialogs::tabs_params(d), cases[i].second.sent) << "case " << i;
  }

  // A 65th stop is refused.
  ui::TabsForm full;
  // Steps of an eighth of an inch, or 9 points, give 64 separate positions, so no stop replaces an
  // earlier one.
  for (int i = 1; i <= 64; ++i) {
    full.pos = static_cast<float>(i) / 8;
    ui::dialogs::set_stop(full);
  }
  ASSERT_EQ(full.stops.size(), 64u);
  // 20 inches lies well past the last stop at 8, so the unchanged count means a refusal and not a
  // replacement.
  full.pos = 20;
  ui::dialogs::set_stop(full);
  EXPECT_EQ(full.stops.size(), 64u);

  // Through the window: OK sends "para.tabs" and the paragraph gets the stop.
  std::get<ui::TabsDialog>(app.dialog->kind).form.pos = 1.5F;
  frames(2);
  ctx.dialog_clicks.insert("OK");
  frames(2);
  EXPECT_FALSE(app.dialog.has_value());
  ASSERT_EQ(first_format().tabs.size(), 1u);
  EXPECT_FLOAT_EQ(first_format().tabs[0].pos, 108);

  // A non-empty object runs the command itself.
  ASSERT_TRUE(app.run_command("para.tabs", Json{{"clearAll", true}}).has_value());
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_TRUE(first_format().tabs.empty());
}

}  // namespace
