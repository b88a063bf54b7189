// The view commands through Session::execute: flags, document views, zoom, window requests
// and the view state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "doc/document.h"
#include "engine/json/doc_drawings.h"
#include "engine/session_state_json.h"
#include "engine/session.h"
#include "object_doc_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;
using engine::session::ViewMode;
using engine::session::ViewState;
using object_doc_test::body_at;
using object_doc_test::body_of;
using session_run_test::run_error;
using session_run_test::run_ok;

// The text lengths matter to callers: "One two" holds 7 characters and "Three" holds 5, and the
// selection tests place offsets 1, 2 and 3 in them by paragraph index. Shorter text or a different
// paragraph order would invalidate those positions.
Session two_paragraphs() {
  return Session(body_of({doc::Paragraph::from_text("One two", {}), doc::Paragraph::from_text("Three", {})}), program_services());
}

// Pairs a command id with a pointer to the member it flips, so one loop can read and compare any
// flag through s.view.*c.field.
struct FlagCase {
  const char* id;
  bool ViewState::*field;
};

const FlagCase kFlags[] = {
    {"view.marks", &ViewState::marks},
    {"view.focus", &ViewState::focusMode},
    {"view.ruler", &ViewState::ruler},
    {"view.gridlines", &ViewState::gridlines},
    {"table.viewGridlines", &ViewState::tableGridlines},
    {"view.navigationPane", &ViewState::navPane},
    {"view.darkMode", &ViewState::darkMode},
    {"view.stylesPane", &ViewState::stylesPane},
    {"view.commentsPane", &ViewState::commentsPane},
};

TEST(ViewCommands, FlagsTakeABoolValueAndToggleOtherwise) {
  for (const FlagCase& c : kFlags) {
    Session s = two_paragraphs();
    // Read from the session because defaults differ: ruler and tableGridlines start true, the
    // other flags in the table start false.
    const bool initial = s.view.*c.field;
    // A copy of the whole state, taken before any command runs, lets the comparison at the end
    // catch a command that also touches another field.
    ViewState expected = s.view;

    // No parameters, no "value" and a value of another type all toggle.
    const Json toggles[] = {Json(), Json::object(), Json{{"value", "yes"}}, Json{{"value", 1}}};
    // Tracks the expected value by hand. From false the four calls give true, false, true, false,
    // so a call that failed to toggle shows up at once.
    bool now = initial;
    for (const Json& params : toggles) {
      now = !now;
      EXPECT_EQ(run_ok(s, c.id, params), (Json{{"value", now}})) << c.id << " " << params.dump();
      EXPECT_EQ(s.view.*c.field, now) << c.id;
    }
    // A bool sets, also to the value it already has.
    EXPECT_EQ(run_ok(s, c.id, Json{{"value", true}}), (Json{{"value", true}})) << c.id;
    // The repeat is what separates setting from toggling: a toggle would answer false here.
    EXPECT_EQ(run_ok(s, c.id, Json{{"value", true}}), (Json{{"value", true}})) << c.id;
    EXPECT_EQ(run_ok(s, c.id, Json{{"value", false}}), (Json{{"value", false}})) << c.id;

    // Only the one field changed; nothing was edited.
    expected.*c.field = false;
    EXPECT_EQ(s.view, expected) << c.id;
    EXPECT_TRUE(s.history.undo_stack.empty()) << c.id;
    EXPECT_FALSE(s.dirty) << c.id;
    EXPECT_TRUE(s.ui_requests.empty()) << c.id;
  }
}

TEST(ViewCommands, FlagsWorkInAProtectedDocument) {
  Session s = two_paragraphs();
  s.doc.settings.protection = "readOnly";
  // An empty object toggles, and ruler starts true, hence false.
  EXPECT_EQ(run_ok(s, "view.ruler", Json::object()), (Json{{"value", false}}));
  EXPECT_EQ(run_ok(s, "view.zoom", Json{{"value", 200}})["zoom"], 2.0);
  EXPECT_EQ(run_ok(s, "view.draft", Json::object())["mode"], "draft");
}

TEST(ViewCommands, ViewModesSetModeAndReadMode) {
  struct Case {
    const char* id;
    const char* mode;
    bool read;
  };
  const Case cases[] = {
      {"view.printLayout", "print", false},
      {"view.webLayout", "web", false},
      {"view.draft", "draft", false},
      {"view.readMode", "print", true},
  };
  // Runs parallel to cases by index, so a row added to one needs a row in the other. The last
  // entry is Print because read mode is a separate flag on top of the print layout.
  const ViewMode modes[] = {ViewMode::Print, ViewMode::Web, ViewMode::Draft, ViewMode::Print};
  Session s = two_paragraphs();
  // The second round makes view.printLayout follow view.readMode. In the first round it starts
  // from the default print view with read mode off, so it could do nothing and still pass.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      EXPECT_EQ(run_ok(s, c.id, Json::object()), (Json{{"mode", c.mode}, {"readMode", c.read}}))
          << c.id;
      EXPECT_EQ(s.view.mode, modes[i]) << c.id;
      EXPECT_EQ(s.view.readMode, c.read) << c.id;
    }
  }
  // Read mode, then a layout: read mode is left.
  run_ok(s, "view.readMode", Json::object());
  run_ok(s, "view.webLayout", Json::object());
  EXPECT_EQ(s.view.mode, ViewMode::Web);
  EXPECT_FALSE(s.view.readMode);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(ViewCommands, OutlineOpensTheNavigationPaneAndAnswersTheSelection) {
  Session s = two_paragraphs();
  // Anchor and focus sit in different paragraphs at different offsets, so a reply that mixed up
  // the two ends would fail the focus checks below.
  s.selection = Selection{body_at({0}, 1), body_at({1}, 2)};
  // Switched on beforehand so that the check for false below proves the command leaves read mode.
  s.view.readMode = true;
  const Json reply = run_ok(s, "view.outline", Json::object());
  EXPECT_TRUE(reply.contains("anchor"));
  // Unlike the other view modes, this command answers with the selection, although it does change
  // the mode to Draft.
  EXPECT_FALSE(reply.contains("mode"));
  EXPECT_EQ(reply["focus"]["path"], Json::array({1}));
  EXPECT_EQ(reply["focus"]["off"], 2);
  EXPECT_EQ(s.view.mode, ViewMode::Draft);
  EXPECT_FALSE(s.view.readMode);
  EXPECT_TRUE(s.view.navPane);
}

TEST(ViewCommands, WindowCommandsQueueTheirRequests) {
  Session s = two_paragraphs();
  s.selection = Selection::caret(body_at({1}, 3));
  const ViewState before = s.view;
  const Json window = run_ok(s, "view.newWindow", Json::object());
  // The value has no effect on the queued request, which still says toggle and does not carry the
  // true.
  const Json split = run_ok(s, "view.split", Json{{"value", true}});
  EXPECT_EQ(window["focus"]["off"], 3);
  EXPECT_EQ(split, window);
  // Requests pile up in call order, and neither command drops the one queued before it.
  EXPECT_EQ(s.ui_requests, (std::vector<Json>{Json{{"open", "newWindow"}}, Json{{"toggle", "split"}}}));
  EXPECT_EQ(s.view, before);
}

// Counts the times its per-paragraph cache is emptied.
struct CountingEngine : engine::session::LayoutEngine {
  // Static because the session gets its engine from a factory and the test keeps no pointer to the
  // instance. The count is therefore shared by all instances and has to be reset before measuring.
  static inline int cleared = 0;
  engine::session::SharedLayout lay_out(const doc::Document&,
                                        const engine::session::LayoutSettings&) override {
    // There is no layout to hand out, so the commands in this test must succeed without one.
    return nullptr;
  }
  void clear_cache() override { ++cleared; }
};

TEST(ViewCommands, MarksAndViewModesDropTheLayoutOtherFlagsDoNot) {
  // Built by hand with the same text as two_paragraphs(), since that helper always passes the
  // default services.
  Session s(body_of({doc::Paragraph::from_text("One two", {}), doc::Paragraph::from_text("Three", {})}),
            services_with([] -> std::unique_ptr<engine::session::LayoutEngine> {
              return std::make_unique<CountingEngine>();
            }));

  const char* const keep[] = {"view.ruler", "view.focus", "view.darkMode", "table.viewGridlines",
                              "view.zoomIn", "view.pageWidth", "view.newWindow", "view.state"};
  // Discards whatever was counted while the session was being constructed.
  CountingEngine::cleared = 0;
  for (const char* id : keep) run_ok(s, id, Json::object());
  EXPECT_EQ(CountingEngine::cleared, 0);

  const char* const drop[] = {"view.marks", "view.printLayout", "view.webLayout", "view.draft",
                              "view.readMode", "view.outline"};
  for (const char* id : drop) {
    // Compared per command, so each one must clear exactly once. This holds even when nothing
    // changes: view.printLayout runs while the session is already in print layout with read mode
    // off.
    const int before = CountingEngine::cleared;
    run_ok(s, id, Json::object());
    EXPECT_EQ(CountingEngine::cleared, before + 1) << id;
  }
}

// ---- Zoom ----

Json zoom_reply(float zoom, const char* fit) { return Json{{"zoom", base::json_f32(zoom)}, {"fit", fit}}; }

TEST(ViewZoom, PercentagesAndFitModes) {
  struct Case {
    Json value;
    const char* error;  // nullptr when it succeeds
    float zoom;
    const char* fit;
    bool multi;
  };
  // Both limits are inclusive, and fractions are not rounded into range: 9.99 fails although it
  // would round to 10. Numbers outside the range and values of the wrong type get different
  // messages, and fit names are case-sensitive, so "PageWidth" is refused.
  const Case cases[] = {
      {10, nullptr, 0.1F, "", false},
      {500, nullptr, 5.0F, "", false},
      {150.0, nullptr, 1.5F, "", false},
      {-20, "bad parameters: zoom must be 10–500%", 1.0F, "", false},
      {9.99, "bad parameters: zoom must be 10–500%", 1.0F, "", false},
      {500.1, "bad parameters: zoom must be 10–500%", 1.0F, "", false},
      {1e300, "bad parameters: zoom must be 10–500%", 1.0F, "", false},
      {"150", "bad parameters: zoom percent or fit mode", 1.0F, "", false},
      {"PageWidth", "bad parameters: zoom percent or fit mode", 1.0F, "", false},
      {true, "bad parameters: zoom percent or fit mode", 1.0F, "", false},
      {nullptr, "bad parameters: zoom percent or fit mode", 1.0F, "", false},
      {Json::array({100}), "bad parameters: zoom percent or fit mode", 1.0F, "", false},
      {"pageWidth", nullptr, 1.0F, "pageWidth", false},
      {"textWidth", nullptr, 1.0F, "textWidth", false},
      {"onePage", nullptr, 1.0F, "onePage", false},
      {"multiplePages", nullptr, 1.0F, "multiplePages", true},
  };
  for (const Case& c : cases) {
    Session s = two_paragraphs();
    // The key is present even for the null row, which makes it an error. Leaving the key out is a
    // different case that opens the dialog instead.
    const Json params{{"value", c.value}};
    if (c.error != nullptr) {
      EXPECT_EQ(run_error(s, "view.zoom", params), c.error) << c.value.dump();
    } else {
      EXPECT_EQ(run_ok(s, "view.zoom", params), zoom_reply(c.zoom, c.fit)) << c.value.dump();
    }
    // The session is new for each row, so 1.0 in the failing and fit rows is the untouched default
    // factor.
    EXPECT_EQ(s.view.zoom, c.zoom) << c.value.dump();
    EXPECT_EQ(s.view.fit, c.fit) << c.value.dump();
    EXPECT_EQ(s.view.multiPage, c.multi) << c.value.dump();
    EXPECT_TRUE(s.ui_requests.empty()) << c.value.dump();
  }
}

TEST(ViewZoom, ANumberClearsTheFitModeAndAFailureKeepsIt) {
  Session s = two_paragraphs();
  // Sets both fit and multiPage, so the failing call has something it could wrongly reset.
  run_ok(s, "view.multiplePages", Json::object());
  EXPECT_TRUE(s.view.multiPage);
  EXPECT_EQ(run_error(s, "view.zoom", Json{{"value", 501}}), "bad parameters: zoom must be 10–500%");
  EXPECT_EQ(s.view.fit, "multiplePages");
  EXPECT_TRUE(s.view.multiPage);
  EXPECT_EQ(run_ok(s, "view.zoom", Json{{"value", 75u}}), zoom_reply(0.75F, ""));
  EXPECT_FALSE(s.view.multiPage);
}

TEST(ViewZoom, WithoutAValueAsksForTheDialog) {
  // The array has no "value" key and counts as a missing value; its 150 is not taken as a
  // percentage.
  for (const Json& params : {Json(), Json::object(), Json{{"other", 1}}, Json::array({150})}) {
    Session s = two_paragraphs();
    // Values other than the defaults show that the reply reports the current state and that asking
    // for the dialog leaves it alone.
    s.view.zoom = 1.5F;
    s.view.fit = "onePage";
    EXPECT_EQ(run_ok(s, "view.zoom", params), zoom_reply(1.5F, "onePage")) << params.dump();
    EXPECT_EQ(s.ui_requests, (std::vector<Json>{Json{{"open", "zoom"}}})) << params.dump();
    EXPECT_EQ(s.view.zoom, 1.5F);
    EXPECT_EQ(s.view.fit, "onePage");
  }
}

TEST(ViewZoom, StepsSnapToTheNearestTenthWithinTheLimits) {
  struct Case {
    float from;
    const char* id;
    float to;
  };
  // The factor is rounded to tenths first, then moved by one and clamped to 0.1–5.0. Zooming in
  // from 1.25 goes 12.5, 13, 14 and gives 1.4, while 1.24 goes 12, 13 and gives 1.3. From 4.97 the
  // step would reach 5.1 and stops at 5.0; from 0.12 zooming out would reach 0 and stops at 0.1.
  const Case cases[] = {
      {1.0F, "view.zoomIn", 1.1F},   {1.0F, "view.zoomOut", 0.9F},  {1.25F, "view.zoomIn", 1.4F},
      {1.24F, "view.zoomIn", 1.3F},  {1.25F, "view.zoomOut", 1.2F}, {1.24F, "view.zoomOut", 1.1F},
      {5.0F, "view.zoomIn", 5.0F},   {4.97F, "view.zoomIn", 5.0F},  {0.1F, "view.zoomOut", 0.1F},
      {0.12F, "view.zoomOut", 0.1F}, {0.1F, "view.zoomIn", 0.2F},   {3.0F, "view.zoom100", 1.0F},
  };
  for (const Case& c : cases) {
    Session s = two_paragraphs();
    s.view.zoom = c.from;
    s.view.fit = "pageWidth";
    const Json reply = run_ok(s, c.id, Json::object());
    EXPECT_FLOAT_EQ(s.view.zoom, c.to) << c.id << " from " << c.from;
    // Uses the stored factor, not c.to, because this comparison is exact while the one above
    // allows a small float error.
    EXPECT_EQ(reply, zoom_reply(s.view.zoom, "")) << c.id << " from " << c.from;
    EXPECT_EQ(s.view.fit, "");
  }

  // The reply widens the single-precision factor.
  Session s = two_paragraphs();
  // A plain cast of 1.1F to double gives about 1.10000002, which is not equal to 1.1. The exact
  // comparison passes only if the reply carries the short decimal form.
  EXPECT_EQ(run_ok(s, "view.zoomIn", Json::object())["zoom"].get<double>(), 1.1);
}

TEST(ViewZoom, AStepFromANonFiniteFactorFails) {
  Session s = two_paragraphs();
  s.view.zoom = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(run_error(s, "view.zoomIn", Json::object()), "bad parameters: zoom percent or fit mode");
  // NaN never compares equal to itself, so an equality check could not show that the factor was
  // kept.
  EXPECT_TRUE(std::isnan(s.view.zoom));
  EXPECT_TRUE(s.ui_requests.empty());
}

TEST(ViewZoom, FitCommandsKeepTheFactor) {
  Session s = two_paragraphs();
  // Differs from the default 1.0, so a fit command that reset the factor would be noticed.
  s.view.zoom = 0.8F;
  EXPECT_EQ(run_ok(s, "view.onePage", Json::object()), zoom_reply(0.8F, "onePage"));
  EXPECT_EQ(run_ok(s, "view.multiplePages", Json::object()), zoom_reply(0.8F, "multiplePages"));
  EXPECT_TRUE(s.view.multiPage);
  EXPECT_EQ(run_ok(s, "view.pageWidth", Json::object()), zoom_reply(0.8F, "pageWidth"));
  EXPECT_FALSE(s.view.multiPage);
  // A step clears the fit mode and the side-by-side pages.
  run_ok(s, "view.multiplePages", Json::object());
  EXPECT_EQ(run_ok(s, "view.zoomIn", Json::object()), zoom_reply(0.9F, ""));
  EXPECT_FALSE(s.view.multiPage);
}

// ---- View state ----

TEST(ViewState, ANewSessionAnswersEveryFieldWithItsDefault) {
  Session s = two_paragraphs();
  const Json expected = {
      {"zoom", 1.0},
      {"mode", "print"},
      {"readMode", false},
      {"focusMode", false},
      {"marks", false},
      {"ruler", true},
      {"gridlines", false},
      {"tableGridlines", true},
      {"navPane", false},
      {"stylesPane", false},
      {"styleInspector", false},
      {"commentsPane", false},
      {"clipboardPane", false},
      {"multiPage", false},
      {"fit", ""},
      {"webWidth", 800.0},
      {"darkMode", false},
      {"showMarkup", true},
      {"trackChangesPane", false},
      {"proofing", true},
      {"hideInk", false},
      {"draw", json::to_value_draw_settings(engine::session::DrawSettings{})},
  };
  const Json state = run_ok(s, "view.state", Json::object());
  EXPECT_EQ(state, expected);
  // A new field in the state has to be added to the expected object and to this count.
  EXPECT_EQ(state.size(), 22u);
  // The expected draw object comes from the serializer itself, so this literal pins one of its
  // values independently.
  EXPECT_EQ(state["draw"]["mode"], "select");
}

TEST(ViewState, FollowsTheCommandsAndWritesNonFiniteNumbersAsNull) {
  Session s = two_paragraphs();
  run_ok(s, "view.webLayout", Json::object());
  run_ok(s, "view.zoom", Json{{"value", "textWidth"}});
  run_ok(s, "view.marks", Json::object());
  // Written straight into the state after the commands have run, since JSON has no notation for
  // infinity or NaN and the reply must replace them.
  s.view.webWidth = std::numeric_limits<float>::infinity();
  s.view.zoom = std::numeric_limits<float>::quiet_NaN();
  const Json state = run_ok(s, "view.state", Json::object());
  EXPECT_EQ(state["mode"], "web");
  EXPECT_EQ(state["fit"], "textWidth");
  EXPECT_EQ(state["marks"], true);
  EXPECT_TRUE(state["zoom"].is_null());
  EXPECT_TRUE(state["webWidth"].is_null());
  // The command and the serializer must agree on the whole object. Equality works here because the
  // bad numbers are already null; a NaN left in would differ from itself.
  EXPECT_EQ(json::to_value_view_state(s.view), state);
}

}  // namespace
