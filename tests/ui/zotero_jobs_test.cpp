// Zotero jobs in the interface, on the headless toolkit and the stand-in connector: starting a
// job, answering Zotero's calls from the frame pump, questions in the window "Zotero", and how
// a job ends.
#include <gtest/gtest.h>

#include "codecs/codecs.h"
#include "eventually.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "zotero/stand_in.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using zotero_test::StandIn;
using zotero_test::Step;

// The short text gives the tests something known to find in front of the citation and again after
// undo.
ui::App plain_app() {
  return ui::App(engine::session::Session(doc::Document::from_text("Claim."), program_services()), ui::AppHost{});
}

// Runs frames until the condition holds (for at most the tests' patience).
template <class Condition>
bool frames_until(ui::App& app, HeadlessContext& ctx, Condition condition) {
  // Each try runs a frame before it looks, because a job's calls are answered during frames;
  // waiting alone wouldn't move the job on.
  return test_support::eventually([&] {
    ctx.run_frame(app);
    return condition();
  });
}

Json status(ui::App& app) { return *app.run_command("ui.zotero.status", Json::object()); }

TEST(ZoteroJobs, CitationJobWithAQuestion) {
  // The script plays one whole citation: get the document, insert a field, set its code and text,
  // ask a question, complete. The alert is the fifth call, so its answer is replies[4] below.
  StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])"),
                    Step::call(2, R"(["Document_insertField",[1,"Field",0]])"),
                    Step::call(3, R"(["Field_setCode",[1,1,"ITEM {}"]])"),
                    Step::call(4, R"(["Field_setText",[1,1,"<i>Smith</i>, 2020",true]])"),
                    Step::call(5, R"(["Document_displayAlert",[1,"Replace?",0,3]])"),
                    Step::call(6, R"(["Document_complete",[1]])")});
  ui::App app = plain_app();
  app.zotero_job.connector.port = stand_in.port();
  HeadlessContext ctx;
  ctx.run_frame(app);
  // Puts the caret behind "Claim.", where the field is to go; the final text depends on it.
  ASSERT_TRUE(app.run_command("caret.docEnd", Json::object()));
  EXPECT_EQ(status(app), (Json{{"busy", nullptr}, {"waitingForAnswer", nullptr}, {"last", nullptr}}));
  EXPECT_EQ(app.run_command("ui.zotero.answer", Json{{"button", 1}}).error().text, "Zotero isn't asking anything");

  // The command is matched without regard to case and reported in its usual spelling. The reply
  // comes at once, while the job goes on over the following frames.
  EXPECT_EQ(*app.run_command("ui.zotero.ADDEDITCITATION", Json::object()), (Json{{"started", "addEditCitation"}}));
  EXPECT_EQ(app.notice->text, "Waiting for Zotero\u2026");
  // One job runs at a time: refresh is disabled meanwhile, and running it anyway gives an error
  // that names the job in progress.
  EXPECT_FALSE(app.is_command_enabled("ui.zotero.refresh"));
  EXPECT_EQ(app.run_command("ui.zotero.refresh", Json::object()).error().text,
            "Zotero is still working on addEditCitation; finish in Zotero's window first");

  ASSERT_TRUE(frames_until(app, ctx, [&] { return app.zotero_job.question.has_value(); }));
  EXPECT_EQ(status(app)["waitingForAnswer"], "Replace?");
  ctx.run_frame(app);
  // A window of its own, titled "Zotero", holds the question and its buttons.
  ASSERT_FALSE(ctx.dialog_windows.empty());
  EXPECT_EQ(ctx.dialog_windows.back().title, "Zotero");
  std::vector<std::string> inside;
  for (const ui::toolkit::Widget& w : ctx.widgets()) {
    if (w.area == "dialog" && w.group == "Zotero" && (w.kind == "label" || w.kind == "button")) inside.push_back(w.label);
  }
  EXPECT_EQ(inside, (std::vector<std::string>{"Replace?", "Yes", "No", "Cancel"}));
  // A missing number, a fraction and a string are all refused, and the question stays open for the
  // attempts that follow.
  for (const Json& bad : {Json::object(), Json{{"button", 1.5}}, Json{{"button", "2"}}}) {
    EXPECT_EQ(app.run_command("ui.zotero.answer", bad).error().text,
              "give `button`: Zotero's number for it (OK/Yes 1, No/Cancel 0; with Yes/No/Cancel: Yes 2, No 1, Cancel 0)");
  }
  // A whole number must also fit the question: three buttons allow 0 to 2.
  EXPECT_EQ(app.run_command("ui.zotero.answer", Json{{"button", 3}}).error().text,
            "button must be 0\u20132 for this question: Replace?");
  EXPECT_EQ(app.run_command("ui.zotero.answer", Json{{"button", -1}}).error().text,
            "button must be 0\u20132 for this question: Replace?");
  // The window's "No" button answers 1.
  ctx.dialog_clicks.insert("No");
  // The click is queued above and takes effect in this frame, which clears the question and lets
  // the job continue.
  ctx.run_frame(app);
  EXPECT_FALSE(app.zotero_job.question.has_value());

  ASSERT_TRUE(frames_until(app, ctx, [&] { return app.zotero_job.last.has_value(); }));
  EXPECT_EQ(status(app)["last"], (Json{{"calls", 6}, {"command", "addEditCitation"}, {"completed", true},
                                      {"errors", Json::array()}}));
  EXPECT_EQ(status(app)["busy"], nullptr);
  EXPECT_EQ(app.notice->text, "Zotero: done");
  EXPECT_TRUE(app.is_command_enabled("ui.zotero.refresh"));
  // Has to succeed before the replies are read, so that all six are there.
  ASSERT_TRUE(stand_in.wait());
  const auto replies = stand_in.replies();
  ASSERT_EQ(replies.size(), 6u);
  EXPECT_EQ(replies[4].payload, "1");

  const auto fields = zotero::bridge::scan_fields(app.session.doc);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].code, "ITEM {}");
  // The italic tags sent with the text were taken as formatting and don't appear in the story.
  EXPECT_EQ(app.session.doc.story_text(doc::StoryRef::body()), "Claim.Smith, 2020");
  // A single undo removes the field together with its code and text, so the job's edits form one
  // undo step.
  ASSERT_TRUE(app.run_command("edit.undo", Json::object()));
  EXPECT_TRUE(zotero::bridge::scan_fields(app.session.doc).empty());
  EXPECT_EQ(app.session.doc.story_text(doc::StoryRef::body()), "Claim.");
}

TEST(ZoteroJobs, HowJobsEnd) {
  ui::App app = plain_app();
  HeadlessContext ctx;
  {
    // The second call isn't supported, so it is recorded as an error, though still counted. The
    // connection then closes without Document_complete, which makes the job end as cancelled.
    StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])"), Step::call(2, R"(["Nope"])"),
                      Step::pause(50), Step::close()});
    app.zotero_job.connector.port = stand_in.port();
    ASSERT_TRUE(app.run_command("ui.zotero.refresh", Json::object()));
    ASSERT_TRUE(frames_until(app, ctx, [&] { return app.zotero_job.last.has_value(); }));
    EXPECT_EQ(*app.zotero_job.last, (Json{{"calls", 2}, {"command", "refresh"}, {"completed", false},
                                          {"errors", Json::array({"Scrivano doesn't support Nope"})}}));
    EXPECT_EQ(app.notice->text, "Zotero: cancelled");
  }
  std::uint16_t free_port = 0;
  {
    StandIn probe({});
    free_port = probe.port();
  }
  app.zotero_job.connector.port = free_port;
  ASSERT_TRUE(app.run_command("ui.zotero.setdocprefs", Json::object()));
  // Waits on command and not on last, because last still holds the first job's result and would
  // end the wait at once.
  ASSERT_TRUE(frames_until(app, ctx, [&] { return app.zotero_job.command == std::nullopt; }));
  const std::string error = (*app.zotero_job.last)["error"].get<std::string>();
  // The beginning alone is compared, so further detail after the system's message doesn't matter.
  EXPECT_TRUE(error.starts_with("Zotero isn't running (start Zotero and try again): Connection refused")) << error;
  EXPECT_EQ((*app.zotero_job.last)["command"], "setDocPrefs");
  EXPECT_EQ(app.notice->text, error);
  EXPECT_EQ(app.run_command("ui.zotero.frob", Json::object()).error().text,
            "unknown Zotero command `frob`; use one of addEditCitation, addEditBibliography, addNote, refresh, "
            "removeCodes, setDocPrefs");
}

TEST(ZoteroJobs, ClosingTheAppEndsTheWorkersWait) {
  StandIn stand_in({Step::call(1, R"(["Application_getActiveDocument",[3]])")});
  {
    ui::App app = plain_app();
    app.zotero_job.connector.port = stand_in.port();
    ASSERT_TRUE(app.run_command("ui.zotero.addNote", Json::object()));
    // The worker relays the call; no frame answers it before the App goes away.
    ASSERT_TRUE(test_support::eventually([&] {
      // The queue is shared with the worker, so it is read under the channels' lock.
      std::lock_guard guard(app.zotero_job.channels->lock);
      return !app.zotero_job.channels->calls.empty();
    }));
  }
  // The connection closes at once rather than after the read time-out (an hour).
  ASSERT_TRUE(stand_in.wait());
  EXPECT_TRUE(stand_in.peer_closed());
  // The loop also passes with no reply at all; a reply that did arrive has to be this error.
  for (const auto& reply : stand_in.replies()) EXPECT_EQ(reply.payload, "ERR:Scrivano closed the document");
}

}  // namespace
