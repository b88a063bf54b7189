// The layout and view dialogs in the real window under a virtual X server, driven over the
// control channel as a user would: opened by name, clicked, typed into, confirmed; the saved
// document shows what they did.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controlled_program.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using base::Json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DialogPagesWindow : public control_test::ControlledProgram {
 protected:
  void SetUp() override {
    ControlledProgram::SetUp();
    if (HasFatalFailure()) return;
    open();
    (void)painted();
  }

  // The open dialog's form; null when none is open.
  Json dialog_form() { return ask("ui.inspect")["result"]["dialog"]; }

  // Waits until the open dialog's form satisfies `ok`; the last form seen.
  template <class Pred>
  Json wait_dialog(Pred ok) {
    Json form;
    eventually([&] { return ok(form = dialog_form()); });
    return form;
  }

  // The rectangle [x, y, w, h] of a dialog widget, once the window has drawn it in the same
  // place twice (a new window settles where its size centres it).
  // The last one drawn counts: the dialog stands over the window.
  Json dialog_widget(std::string_view kind, std::string_view label) {
    const auto last_drawn = [&] {
      Json found;
      for (const Json& w : widgets()) {
        if (w["kind"] == kind && w["label"] == label) found = w["rect"];
      }
      return found;
    };
    Json last;
    Json found;
    if (!eventually([&] {
          found = last_drawn();
          const bool still = !found.is_null() && found == last;
          last = found;
          return still;
        })) {
      ADD_FAILURE() << "no " << kind << " " << label << ": " << raw("ui.widgets");
    }
    return found;
  }

  // Moves the pointer onto the widget, lets a frame pass, and clicks it.
  void click(std::string_view kind, std::string_view label) {
    const Json rect = dialog_widget(kind, label);
    if (!rect.is_array()) return;
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    (void)ask("ui.move", Json{{"x", x}, {"y", y}});
    settled();
    (void)ask("ui.click", Json{{"x", x}, {"y", y}});
    settled();
  }

  void key(std::string_view name, Json extra = Json::object()) {
    extra["key"] = std::string(name);
    (void)ask("ui.key", extra);
  }

  bool closed() {
    return wait_dialog([](const Json& f) { return f.is_null(); }).is_null();
  }

  // The document as saved to JSON and read back.
  doc::Document saved() {
    const fs::path path = config_ / "saved.json";
    EXPECT_EQ(ask("engine.execute", Json{{"command", "file.saveAs"}, {"params", Json{{"path", path.string()}}}})["ok"],
              true);
    engine::session::Session session(doc::Document::create(), program_services());
    EXPECT_TRUE(session.execute("file.open", Json{{"path", path.string()}}).has_value());
    return session.doc;
  }
};

TEST_F(DialogPagesWindow, BordersPageSetupAndColumns) {
  for (const auto& [name, tab] : {std::pair{"pageBorders", 1}, std::pair{"shading", 2}, std::pair{"borders", 0}}) {
    EXPECT_EQ(ask("ui.dialog", Json{{"name", name}})["result"], (Json{{"dialog", "borders"}}));
    const Json form = dialog_form();
    EXPECT_EQ(form["dialog"], "borders");
    EXPECT_EQ(form["form"]["tab"], tab) << name;
  }
  EXPECT_TRUE(dialog_widget("selectable", "Page Border").is_array());
  key("Escape");
  EXPECT_TRUE(closed());

  EXPECT_EQ(ask("ui.dialog", Json{{"name", "pageSetup"}})["result"], (Json{{"dialog", "pageSetup"}}));
  EXPECT_EQ(dialog_form(), (Json{{"dialog", "pageSetup"}, {"top", 1.0}, {"bottom", 1.0}, {"left", 1.0},
                                 {"right", 1.0}, {"landscape", false}}));
  click("radio", "Landscape");
  EXPECT_EQ(wait_dialog([](const Json& f) { return f.is_object() && f["landscape"] == true; })["landscape"], true);
  click("button", "OK");
  EXPECT_TRUE(closed());

  EXPECT_EQ(ask("ui.dialog", Json{{"name", "columns"}})["result"], (Json{{"dialog", "columns"}}));
  const Json columns = dialog_form();
  EXPECT_EQ(columns["dialog"], "insert");
  EXPECT_EQ(columns["form"], "columns");
  EXPECT_EQ(columns["count"], 1);
  click("button", "Three");
  EXPECT_EQ(wait_dialog([](const Json& f) { return f.is_object() && f["count"] == 3; })["count"], 3);
  click("button", "OK");
  EXPECT_TRUE(closed());

  const doc::Document document = saved();
  const doc::SectionProps& section = document.lastSection;
  EXPECT_TRUE(section.landscape);
  EXPECT_FLOAT_EQ(section.pageW, 792);
  EXPECT_FLOAT_EQ(section.pageH, 612);
  EXPECT_FLOAT_EQ(section.marginTop, 72);
  EXPECT_FLOAT_EQ(section.marginLeft, 72);
  EXPECT_EQ(section.columns.count, 3U);
}

TEST_F(DialogPagesWindow, WatermarkZoomAndWordCount) {
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "watermark"}})["result"], (Json{{"dialog", "watermark"}}));
  EXPECT_EQ(dialog_form(), (Json{{"dialog", "watermark"}, {"text", "CONFIDENTIAL"}, {"diagonal", true}}));
  click("textbox", "watermark_text");
  key("A", Json{{"ctrl", true}});
  key("ShiftLeft");  // lets go of Ctrl, keeping the selection
  (void)ask("ui.text", Json{{"text", "DRAFT"}});
  EXPECT_EQ(wait_dialog([](const Json& f) { return f.is_object() && f["text"] == "DRAFT"; })["text"], "DRAFT");
  click("radio", "Horizontal");
  EXPECT_EQ(wait_dialog([](const Json& f) { return f.is_object() && f["diagonal"] == false; })["diagonal"], false);
  click("button", "OK");
  EXPECT_TRUE(closed());
  const doc::Document document = saved();
  ASSERT_TRUE(document.settings.watermark);
  EXPECT_EQ(document.settings.watermark->text, "DRAFT");
  EXPECT_FALSE(document.settings.watermark->diagonal);

  EXPECT_EQ(ask("ui.dialog", Json{{"name", "zoom"}})["result"], (Json{{"dialog", "zoom"}}));
  EXPECT_EQ(dialog_form()["percent"], 100);
  click("radio", "200%");
  EXPECT_EQ(wait_dialog([](const Json& f) { return f.is_object() && f["percent"] == 200; })["percent"], 200);
  click("button", "OK");
  EXPECT_TRUE(closed());
  EXPECT_EQ(ask("engine.execute", Json{{"command", "view.state"}, {"params", Json::object()}})["result"]["zoom"], 2);

  ASSERT_EQ(ask("engine.execute", Json{{"command", "document.setText"}, {"params", Json{{"text", "alpha beta gamma"}}}})["ok"],
            true);
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "wordCount"}})["result"], (Json{{"dialog", "wordCount"}}));
  EXPECT_EQ(dialog_form()["stats"]["words"], 3);
  for (const char* row : {"Pages", "Words", "Characters (no spaces)", "Characters (with spaces)", "Paragraphs",
                          "Lines"}) {
    EXPECT_TRUE(dialog_widget("label", row).is_array()) << row;
  }
  key("Escape");
  EXPECT_TRUE(closed());
}

}  // namespace
