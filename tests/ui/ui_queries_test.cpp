/*
 * Drives the ui.* queries against an App on a new document and checks both the reply and the state
 * left behind in the App. Most tests go through the fixture's helper, which calls answer_ui_query
 * directly; the last one takes the longer routes through run_app_command and the control channel.
 * GoogleTest builds a new fixture, and so a new App, for each test. Within a test the state
 * carries over from call to call, so the order of the lines matters.
 */
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <string>
#include <vector>

#include "base/spdlog.h"
#include "codecs/codecs.h"
#include "ui/control/control.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;

// A success becomes a marked dump of its value, so a query that should have failed shows up as a
// readable mismatch instead of an access to an error that isn't there.
std::string error_of(const ui::UiResult& r) { return r ? "(succeeded: " + r->dump() + ")" : r.error().text; }

class UiQueries : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};

  // answer_ui_query returns an empty optional for an id it doesn't handle. That is folded into an
  // ordinary failure here, so a test that must tell the two apart calls the App directly.
  ui::UiResult query(std::string_view id, Json params = Json::object()) {
    std::optional<ui::UiResult> answered = app.answer_ui_query(id, params);
    if (!answered) return base::fail("(not handled)");
    return std::move(*answered);
  }
};

TEST_F(UiQueries, TabsAndFileView) {
  app.ui.tab = "Insert";
  // File isn't stored as a tab: it opens the backstage, and the reply still names Insert, the tab
  // that was current.
  EXPECT_EQ(query("ui.tab", Json{{"tab", "File"}}).value(), (Json{{"tab", "Insert"}}));
  EXPECT_TRUE(app.ui.backstage);
  // A missing tab means Home, and going to an ordinary tab closes the backstage. The number below
  // is treated like a missing name.
  EXPECT_EQ(query("ui.tab").value(), (Json{{"tab", "Home"}}));
  EXPECT_FALSE(app.ui.backstage);
  EXPECT_EQ(query("ui.tab", Json{{"tab", 3}}).value(), (Json{{"tab", "Home"}}));

  // Both calls without a boolean invert the flag: closed becomes open here, and the string "no"
  // turns open into closed below.
  EXPECT_EQ(query("ui.backstage").value(), (Json{{"backstage", true}}));
  EXPECT_EQ(query("ui.backstage", Json{{"value", true}, {"page", "export"}}).value(), (Json{{"backstage", true}}));
  EXPECT_EQ(app.ui.backstage_page, "export");
  EXPECT_EQ(query("ui.backstage", Json{{"value", "no"}}).value(), (Json{{"backstage", false}}));
  EXPECT_EQ(query("ui.collapseRibbon").value(), (Json{{"collapsed", true}}));
  EXPECT_EQ(query("ui.collapseRibbon").value(), (Json{{"collapsed", false}}));

  // An empty optional, not an error, says that the id isn't a UI query. That holds for an unknown
  // ui. name as well as for an ordinary command id.
  EXPECT_FALSE(app.answer_ui_query("ui.noSuchQuery", Json::object()).has_value());
  EXPECT_FALSE(app.answer_ui_query("format.bold", Json::object()).has_value());
}

TEST_F(UiQueries, ThemesAndDarkness) {
  app.ui.theme = ui::theme::ThemeChoice::FrostNight;
  // Without a value the darkness flips and a plain theme is stored: frost-night is dark, so the
  // result is light, not frost-day. The second flip gives dark, and the frost choice isn't
  // restored.
  EXPECT_EQ(query("ui.dark").value(), (Json{{"dark", false}, {"theme", "light"}}));
  EXPECT_EQ(query("ui.dark").value(), (Json{{"dark", true}, {"theme", "dark"}}));
  // An explicit value sets instead of flipping, so asking for true while already dark changes
  // nothing.
  EXPECT_EQ(query("ui.dark", Json{{"value", true}}).value(), (Json{{"dark", true}, {"theme", "dark"}}));

  // Theme names are trimmed and matched without regard to case. A value that isn't a string, as in
  // the next query, leaves the theme alone and reports the current one.
  EXPECT_EQ(query("ui.theme", Json{{"value", " Frost-NIGHT "}}).value(), (Json{{"dark", true}, {"theme", "frost-night"}}));
  EXPECT_EQ(app.ui.theme, ui::theme::ThemeChoice::FrostNight);
  EXPECT_EQ(query("ui.theme", Json{{"value", 1}}).value(), (Json{{"dark", true}, {"theme", "frost-night"}}));
  // The message repeats the value untrimmed, hence the two spaces before Sepia.
  EXPECT_EQ(error_of(query("ui.theme", Json{{"value", " Sepia"}})),
            "unknown theme  Sepia; use light, dark, system, frost-day or frost-night");
  EXPECT_EQ(app.ui.theme, ui::theme::ThemeChoice::FrostNight);
}

TEST_F(UiQueries, CrystalPreferencesChangeTogetherOrNotAtAll) {
  // The first key is valid and the second isn't. The stored preferences must still equal the
  // defaults afterwards, so both values have to be checked before either is stored.
  EXPECT_EQ(error_of(query("ui.crystal", Json{{"reduceTransparency", true}, {"reduceMotion", "yes"}})),
            "reduceMotion must be a boolean");
  EXPECT_EQ(app.ui.crystal, ui::CrystalPreferences{});
  EXPECT_EQ(error_of(query("ui.crystal", Json{{"reduceTransparency", 1}})), "reduceTransparency must be a boolean");

  // High contrast forces reduced transparency in the effective values, while the stored preference
  // stays false. The reply keeps the two apart so that the user's own choice isn't overwritten.
  app.host.visuals.high_contrast = true;
  const ui::UiResult reply = query("ui.crystal", Json{{"reduceMotion", true}});
  ASSERT_TRUE(reply.has_value()) << reply.error().text;
  EXPECT_EQ((*reply)["preferences"], (Json{{"reduceMotion", true}, {"reduceTransparency", false}}));
  EXPECT_EQ((*reply)["effective"], (Json{{"reduceMotion", true}, {"reduceTransparency", true}}));
  EXPECT_EQ((*reply)["capabilities"].size(), 6u);
  EXPECT_EQ((*reply)["capabilities"]["highContrast"], true);
  EXPECT_EQ((*reply)["effect"], "opaque");
  EXPECT_TRUE(app.ui.crystal.reduce_motion);
  EXPECT_FALSE(app.ui.crystal.reduce_transparency);
}

TEST_F(UiQueries, InterfaceSize) {
  struct Case {
    Json params;
    std::string expect;  // the stored size, or the error
  };
  const std::string refused = "`percent` must be a number from 80 to 200";
  // Numbers are rounded and clamped: 79.5 gives 80, 124.5 gives 125 and 250 gives 200. When both
  // keys are present percent wins over value. A null percent is refused as a wrong type, whereas
  // an empty object succeeds.
  const std::vector<Case> cases = {
      {Json{{"percent", 79.5}}, "80"},     {Json{{"percent", 250}}, "200"},   {Json{{"percent", 124.5}}, "125"},
      {Json{{"percent", -3}}, "80"},       {Json{{"value", 150}}, "150"},     {Json{{"percent", 110}, {"value", 90}}, "110"},
      {Json{{"percent", "120"}}, refused}, {Json{{"percent", nullptr}}, refused}, {Json{{"value", true}}, refused},
      {Json::object(), "100"},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a refused request can be seen to leave 100 in place.
    app.ui.interface_size = 100;
    const ui::UiResult reply = query("ui.interfaceSize", c.params);
    const std::string got = reply ? std::to_string((*reply)["percent"].get<int>()) : reply.error().text;
    EXPECT_EQ(got, c.expect) << c.params.dump();
    const std::string stored = reply ? c.expect : "100";
    EXPECT_EQ(std::to_string(app.ui.interface_size), stored) << c.params.dump();
  }
}

TEST_F(UiQueries, Language) {
  const ui::UiResult reply = query("ui.language", Json{{"value", "AUTO"}});
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(app.ui.language, "auto");
  EXPECT_EQ((*reply)["language"], "auto");
  ASSERT_EQ((*reply)["available"].size(), ui::i18n::kLanguageCount);
  EXPECT_EQ((*reply)["available"][0]["code"], "en");

  // Codes are matched without regard to case and stored in lower case, so JA becomes ja.
  ASSERT_TRUE(query("ui.language", Json{{"value", "JA"}}).has_value());
  EXPECT_EQ(app.ui.language, "ja");
  EXPECT_EQ(query("ui.language").value()["effective"], "ja");

  std::string codes;
  // The list is built from the language table, so the expected message follows when a language is
  // added.
  for (const ui::i18n::LanguageInfo& row : ui::i18n::LANGUAGES) codes += (codes.empty() ? "" : ", ") + std::string(row.code);
  EXPECT_EQ(error_of(query("ui.language", Json{{"value", "xx"}})), "unknown language `xx`; use auto or one of " + codes);
  EXPECT_EQ(app.ui.language, "ja");
}

TEST_F(UiQueries, DialogsAndTheSaveChangesAnswer) {
  // The edit leaves unsaved changes, so file.new stops at a question and replies with pending. The
  // queries below answer that question.
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "changed"}}).has_value());
  ASSERT_EQ(app.run_command("file.new", Json::object()).value(), (Json{{"pending", "saveChanges"}}));
  // A wrong or missing answer must leave the question open, as the assertion after these two
  // checks; cancel then closes it.
  EXPECT_EQ(error_of(query("ui.saveChanges", Json{{"answer", "later"}})), "`answer` must be save, dontSave or cancel");
  EXPECT_EQ(error_of(query("ui.saveChanges")), "`answer` must be save, dontSave or cancel");
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(query("ui.saveChanges", Json{{"answer", "cancel"}}).value(), (Json{{"done", false}}));
  EXPECT_FALSE(app.dialog.has_value());

  app.dialog = ui::Dialog{ui::PasswordDialog{"a.docx", "", "", Json::object()}};
  // An unknown dialog name isn't an error: the open dialog is closed and the reply is null.
  EXPECT_EQ(query("ui.dialog", Json{{"name", "noSuchDialog"}}).value(), (Json{{"dialog", nullptr}}));
  EXPECT_FALSE(app.dialog.has_value());
  app.dialog = ui::Dialog{ui::PasswordDialog{"a.docx", "", "", Json::object()}};
  EXPECT_EQ(query("ui.closeDialog").value(), Json::object());
  EXPECT_FALSE(app.dialog.has_value());
}

TEST_F(UiQueries, Printing) {
  // Without a hook: an error and no notice.
  EXPECT_EQ(error_of(query("ui.print")),
            "printing to the system print dialog isn't available here; export a PDF instead");
  EXPECT_FALSE(app.notice.has_value());

  // A failing hook: the error, an error record and the translated notice.
  app.host.print_hook = [](std::span<const std::uint8_t>) -> base::Status { return base::fail("no viewer"); };
  {
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    const std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
    // A logger keeps the sinks it was made with, so a registered scrivano::ui has to go before the
    // default is swapped, or its records could miss the test's sink. It is dropped again
    // afterwards so that it doesn't go on writing there.
    spdlog::drop("scrivano::ui");
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    EXPECT_EQ(error_of(query("ui.print")), "no viewer");
    spdlog::drop("scrivano::ui");
    spdlog::set_default_logger(previous);
    std::vector<std::string> records;
    for (const auto& m : sink->last_raw()) {
      // The payload is a view without a terminating null, so the text is built from pointer and
      // size.
      if (m.level == spdlog::level::err) records.emplace_back(m.payload.data(), m.payload.size());
    }
    EXPECT_EQ(records, std::vector<std::string>{"print failed: no viewer"});
  }
  ASSERT_TRUE(app.notice.has_value());
  EXPECT_EQ(app.notice->text, "Print failed: no viewer");

  std::vector<std::uint8_t> handed;
  app.host.print_hook = [&](std::span<const std::uint8_t> pdf) -> base::Status {
    handed.assign(pdf.begin(), pdf.end());
    return {};
  };
  const ui::UiResult printed = query("ui.print");
  ASSERT_TRUE(printed.has_value()) << printed.error().text;
  // This has to stop the test on failure, because the next line reads five bytes.
  ASSERT_GT(handed.size(), 4u);
  EXPECT_EQ(std::string(handed.begin(), handed.begin() + 5), "%PDF-");
  EXPECT_EQ(*printed, (Json{{"bytes", handed.size()}, {"printing", true}}));
  EXPECT_EQ(app.notice->text, "Opening print dialog\xE2\x80\xA6");

}

TEST_F(UiQueries, PicturesAndTemplates) {
  // With nothing selected the query must fail before it records a picture to change.
  EXPECT_EQ(error_of(query("ui.changePicture")), "select a picture first");
  EXPECT_FALSE(app.picture_to_change.has_value());
  // Without a settings folder the store has nowhere to keep a template.
  EXPECT_EQ(error_of(query("ui.templates.list")), "My Templates: persistent storage is unavailable on this host");
  EXPECT_EQ(error_of(query("ui.addTemplateDialog")), "My Templates: persistent storage is unavailable on this host");

  // A host that picks recipient lists itself.
  std::vector<std::string> asked;
  app.host.recipients_picker_hook = [&](std::string_view purpose) { asked.emplace_back(purpose); };
  // The hook is told the purpose and the reply comes at once with pending, without a recipient
  // list.
  EXPECT_EQ(query("ui.openRecipientList").value(), (Json{{"pending", true}}));
  EXPECT_EQ(asked, std::vector<std::string>{"recipients"});
}

TEST_F(UiQueries, ReachedThroughRunAppCommandAndTheControlChannel) {
  ui::toolkit::HeadlessContext ctx;
  EXPECT_EQ(app.run_app_command("ui.tab", Json{{"tab", "Review"}}).value(), (Json{{"tab", "Review"}}));
  const ui::control::Outcome outcome = ui::control::handle_request(app, ctx, "ui.theme", Json{{"value", "dark"}});
  EXPECT_EQ(std::get<Json>(outcome), (Json{{"ok", true}, {"result", {{"dark", true}, {"theme", "dark"}}}}));
  // A query can be the request itself, as above, or be named inside a "command" request with its
  // params. In both cases std::get expects the Outcome to hold JSON and throws if it holds another
  // type.
  const ui::control::Outcome refused =
      ui::control::handle_request(app, ctx, "command", Json{{"command", "ui.interfaceSize"}, {"params", {{"percent", "120"}}}});
  EXPECT_EQ(std::get<Json>(refused), (Json{{"error", "`percent` must be a number from 80 to 200"}, {"ok", false}}));
  // The applied size reaches the toolkit at the next frame.
  ASSERT_TRUE(app.run_app_command("ui.interfaceSize", Json{{"percent", 150}}).has_value());
  ctx.run_frame(app);
  EXPECT_FLOAT_EQ(ctx.zoom_factor(), 1.5F);
}

}  // namespace
