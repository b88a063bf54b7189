/*
 * Checks the form behind the track changes options in both directions: markup settings read into a
 * form, and a form turned into the parameters of review.trackingOptions. The last test closes the
 * loop by running that command on a session and reading its markup into a second form. In the form
 * an empty colour string means that no fixed colour is set.
 */
#include "ui/dialogs/track_options.h"

#include <gtest/gtest.h>

#include "ui/shell/app.h"
#include "program_services.h"

namespace {

using base::Json;

TEST(TrackChangesDialog, ParamsSendWordsForEmptyColours) {
  ui::TrackOptionsForm form;
  form.balloons = "inline";
  form.insert_mark = "underline";
  form.insert_color = "FF0000";
  Json params = ui::dialogs::track_options_params(form);
  EXPECT_EQ(params["insertColor"], "FF0000");
  // The word sent for an empty colour depends on the field: byAuthor for deletions, auto for
  // changed lines.
  EXPECT_EQ(params["deleteColor"], "byAuthor");
  EXPECT_EQ(params["changedLinesColor"], "auto");
  EXPECT_EQ(params["balloons"], "inline");
  EXPECT_EQ(params.size(), 12u);
  form.insert_color = "not a colour";  // kept and sent as it stands
  EXPECT_EQ(ui::dialogs::track_options_params(form)["insertColor"], "not a colour");
}

TEST(TrackChangesDialog, FormReadsColoursAndDefaultsMissingFlags) {
  const ui::TrackOptionsForm form = ui::TrackOptionsForm::from_markup_value(
      Json{{"insertColor", "#ff0000"}, {"deleteColor", "byAuthor"}, {"changedLinesColor", "auto"}, {"comments", false},
           {"ink", "yes"}});
  EXPECT_EQ(form.insert_color, "FF0000");
  EXPECT_EQ(form.delete_color, "");
  EXPECT_EQ(form.changed_lines_color, "");
  EXPECT_FALSE(form.comments);
  // The string "yes" isn't a boolean, so ink keeps its default of true, as the absent
  // trackFormatting does.
  EXPECT_TRUE(form.ink);
  EXPECT_TRUE(form.track_formatting);
  EXPECT_EQ(ui::dialogs::hex_colour("##00aaFF"), "00AAFF");
  EXPECT_EQ(ui::dialogs::hex_colour("auto"), "");
  EXPECT_EQ(ui::dialogs::mark_label(ui::dialogs::kDeleteMarks, "caret"), "^");
  EXPECT_EQ(ui::dialogs::mark_label(ui::dialogs::kInsertMarks, "wavy"), "");
}

TEST(TrackChangesDialog, ParamsAreAcceptedByTheEngine) {
  ui::App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::TrackOptionsForm form = ui::TrackOptionsForm::from_markup_json(app.session.markup);
  form.insert_color = "00FF00";
  form.delete_mark = "hash";
  ASSERT_TRUE(app.session.execute("review.trackingOptions", ui::dialogs::track_options_params(form)).has_value());
  const ui::TrackOptionsForm again = ui::TrackOptionsForm::from_markup_json(app.session.markup);
  EXPECT_EQ(again.insert_color, "00FF00");
  EXPECT_EQ(again.delete_mark, "hash");
  // The empty colour went out as byAuthor and has to come back empty.
  EXPECT_EQ(again.delete_color, "");
}

}  // namespace
