// The dialog host in the real program under a virtual X server, driven through the control
// channel as a user would: ribbon launchers, clicks on the dialog's controls, typed text and
// keys; the saved .docx is read back with python-docx.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/json_text.h"
#include "controlled_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

// Tests send a request, then poll with eventually() until its effect shows. They wait on two
// things separately: dialog() for the program's state and find() for what is drawn, because a
// click needs a widget's rectangle and not just the state that leads to it.
class DialogHostWindow : public control_test::ControlledProgram {
 protected:
  // The widget once it stands still; null when it is not drawn.
  Json find(std::string_view kind, std::string_view label, std::string_view area = {}) {
    // An empty area matches the widget anywhere. Tests pass "dialog" for labels such as "OK" or
    // "Save", so that a control of the same name elsewhere in the window is not taken.
    return steady_widget([&](const Json& w) {
      return w["kind"] == kind && w["label"] == label && (area.empty() || w["area"] == area);
    });
  }
  // Takes a rectangle as x, y, width, height and clicks its centre: [100, 40, 80, 20] gives 140,
  // 50. A failed ASSERT here leaves only this helper, and the calling test runs on unless the call
  // is wrapped in ASSERT_NO_FATAL_FAILURE.
  void click(const Json& rect) {
    // A widget that was not found has no rectangle, so the click stops here instead of going to a
    // made-up point.
    ASSERT_TRUE(rect.is_array()) << base::to_compact(rect);
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    // The pointer rests on the control for a frame, then clicks.
    ASSERT_EQ(ask("ui.move", Json{{"x", x}, {"y", y}})["ok"], true);
    settled();
    ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  }
  // Runs an engine command directly, without the pointer or keyboard, to set up a document or save
  // it. A refused command fails the test and prints the whole reply.
  void run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  }
  // Asks afresh on each call, so it can be polled; null means that no dialog is open.
  Json dialog() { return ask("ui.inspect")["result"]["dialog"]; }
  // The code stands inside double quotes in a shell command, so it must hold no double quote,
  // dollar sign or backquote of its own. The file arrives as sys.argv[1].
  std::string python(const std::string& code, const fs::path& file) {
    return control_test::shell("/usr/bin/python3 -c \"" + code + "\" '" + file.string() + "'");
  }
};

TEST_F(DialogHostWindow, FontLauncherOpensTheFontDialogAndOkFormatsTheSelection) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "Styled words"}});
  run("select.all");
  ASSERT_TRUE(eventually([&] { return !find("launcher", "Font settings").is_null(); }));
  click(find("launcher", "Font settings")["rect"]);
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "font"; })) << base::to_compact(dialog());
  // Both the frame and the checkbox must be drawn before the click below can use the checkbox's
  // rectangle.
  ASSERT_TRUE(eventually([&] { return !find("dialog", "Font").is_null() && !find("checkbox", "Bold").is_null(); }));

  click(find("checkbox", "Bold")["rect"]);
  ASSERT_TRUE(eventually([&] { return dialog()["bold"] == true; }));

  // The box beside "Font color:" is the text box on the label's row, to its right.
  const Json label = find("label", "Font color:", "dialog")["rect"];
  // Stays null if no text box fits, which the assertion after the loop catches. The loop does not
  // break, so the last fitting box wins.
  Json box;
  for (const Json& w : widgets()) {
    if (w["kind"] != "textbox" || w["area"] != "dialog") continue;
    const double mid = w["rect"][1].get<double>() + w["rect"][3].get<double>() / 2;
    // The box's middle must fall within the label's height plus 4. With a label at y 200 and 16
    // high, a box from 196 to 220 has its middle at 208 and fits; one on the next row with its
    // middle at 236 does not, as the limit is 220.
    if (mid > label[1].get<double>() && mid < label[1].get<double>() + label[3].get<double>() + 4 &&
        w["rect"][0].get<double>() > label[0].get<double>()) {
      box = w;
    }
  }
  ASSERT_FALSE(box.is_null());
  click(box["rect"]);
  // Selecting all and deleting empties the box first; otherwise the typed colour could join the
  // text already there.
  ASSERT_EQ(ask("ui.key", Json{{"key", "A"}, {"ctrl", true}})["ok"], true);
  ASSERT_EQ(ask("ui.key", Json{{"key", "Backspace"}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "#1f4e79"}})["ok"], true);
  // OK is clicked only once the dialog's state holds the typed colour, so that the colour is part
  // of what gets applied.
  ASSERT_TRUE(eventually([&] { return dialog()["color"] == "#1f4e79"; })) << base::to_compact(dialog());
  EXPECT_TRUE(screenshot(config_ / "font-dialog.png").has_value());
  click(find("button", "OK", "dialog")["rect"]);
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));

  const fs::path saved = config_ / "font.docx";
  run("file.save", Json{{"path", saved.string()}});
  // The first run must hold the whole text, which shows that the formatting covered the full
  // selection. python-docx prints the colour in capitals without the "#".
  EXPECT_EQ(python("import docx,sys; r=docx.Document(sys.argv[1]).paragraphs[0].runs[0]; "
                   "print(r.text, r.bold, r.font.color.rgb)",
                   saved),
            "Styled words True 1F4E79");
}

TEST_F(DialogHostWindow, ReplaceAndInsertTableOpenByNameAndEnterConfirms) {
  open();
  (void)painted();
  // The reply repeats the name asked for, while the state below reports the dialog as "find" with
  // replace_mode true: both names lead to one dialog.
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "replace"}})["result"], (Json{{"dialog", "replace"}}));
  // The raw reply is searched as text, so the order of the keys and the lack of spaces count too.
  // A new field in this dialog's state would break the match.
  const std::string inspected = raw("ui.inspect");
  EXPECT_NE(inspected.find(R"("dialog":{"dialog":"find","match_case":false,"message":"","query":"","regex":false,)"
                           R"("replace":"","replace_mode":true,"whole_word":false})"),
            std::string::npos)
      << inspected;
  EXPECT_TRUE(eventually([&] { return !find("dialog", "Find and Replace").is_null(); }));
  EXPECT_TRUE(screenshot(config_ / "replace-dialog.png").has_value());
  // A request without a name closes the open dialog.
  EXPECT_EQ(ask("ui.dialog", Json::object())["result"], (Json{{"dialog", nullptr}}));
  EXPECT_TRUE(eventually([&] { return find("dialog", "Find and Replace").is_null(); }));

  run("text.insert", Json{{"text", "Table below"}});
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "insertTable"}})["result"], (Json{{"dialog", "insertTable"}}));
  // These starting values are what Enter confirms unchanged, hence "1 2 5" from the saved file:
  // one table, two rows, five columns.
  EXPECT_EQ(dialog(), (Json{{"dialog", "insertTable"}, {"cols", 5}, {"rows", 2}}));
  ASSERT_TRUE(eventually([&] { return !find("dialog", "Insert Table").is_null(); }));
  ASSERT_EQ(ask("ui.key", Json{{"key", "Enter"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  const fs::path saved = config_ / "table.docx";
  run("file.save", Json{{"path", saved.string()}});
  EXPECT_EQ(python("import docx,sys; t=docx.Document(sys.argv[1]).tables; print(len(t), len(t[0].rows), len(t[0].columns))",
                   saved),
            "1 2 5");

  // The Paragraph dialog's Tabs… button hands over to Tabs.
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "paragraph"}})["result"], (Json{{"dialog", "paragraph"}}));
  ASSERT_TRUE(eventually([&] { return !find("button", "Tabs\u2026", "dialog").is_null(); }));
  // Its alignment list drops down over the dialog and takes a choice.
  click(find("combo", "para_align", "dialog")["rect"]);
  ASSERT_TRUE(eventually([&] { return !find("option", "Center", "dialog").is_null(); }));
  EXPECT_TRUE(screenshot(config_ / "paragraph-dialog.png").has_value());
  click(find("option", "Center", "dialog")["rect"]);
  ASSERT_TRUE(eventually([&] { return dialog()["align"] == "center"; })) << base::to_compact(dialog());
  // Tabs takes the Paragraph dialog's place, so the single Escape below leaves no dialog open.
  click(find("button", "Tabs\u2026", "dialog")["rect"]);
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "tabs"; }));
  ASSERT_TRUE(eventually([&] { return !find("dialog", "Tabs").is_null(); }));
  EXPECT_TRUE(screenshot(config_ / "tabs-dialog.png").has_value());
  ASSERT_EQ(ask("ui.key", Json{{"key", "Escape"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));

  // Enter in a one-line box confirms: Go To moves to the typed page and closes.
  EXPECT_EQ(ask("ui.dialog", Json{{"name", "goto"}})["result"], (Json{{"dialog", "goto"}}));
  ASSERT_TRUE(eventually([&] { return !find("textbox", "page", "dialog").is_null(); }));
  // The click puts the keyboard in the box before the text is sent.
  click(find("textbox", "page", "dialog")["rect"]);
  ASSERT_EQ(ask("ui.text", Json{{"text", "1"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return dialog()["page"] == "1"; }));
  ASSERT_EQ(ask("ui.key", Json{{"key", "Enter"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return dialog().is_null(); }));
}

TEST_F(DialogHostWindow, SavePromptHoldsCloseBackAndStaysCentredWhenResized) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "Unsaved"}});
  // Ctrl+W must meet a document already counted as unsaved, since the prompt is what this test is
  // about.
  ASSERT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["dirty"] == true; }));
  ASSERT_EQ(ask("ui.key", Json{{"key", "W"}, {"ctrl", true}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "saveChanges"; }));
  const Json prompt = dialog();
  // The prompt carries the command it holds back; the size check below allows no fields beyond
  // dialog, name and then.
  EXPECT_EQ(prompt["then"], "file.close");
  EXPECT_TRUE(prompt["name"].is_string());
  EXPECT_EQ(prompt.size(), 3u);
  ASSERT_TRUE(eventually([&] { return !find("button", "Don't Save", "dialog").is_null(); }));
  EXPECT_FALSE(find("dialog", "Halcyon Dovud").is_null());
  EXPECT_FALSE(find("button", "Save", "dialog").is_null());
  EXPECT_FALSE(find("button", "Cancel", "dialog").is_null());
  EXPECT_TRUE(screenshot(config_ / "save-prompt.png").has_value());

  // The window is held 40 points above the screen's centre, also after a resize.
  const auto centred = [&](double width, double height) {
    // A prompt not found standing still counts as not centred, so the poll goes on. For 1000 by
    // 700 its middle must lie within one point of 500, 310.
    const Json w = find("dialog", "Halcyon Dovud");
    if (w.is_null()) return false;
    const double cx = w["rect"][0].get<double>() + w["rect"][2].get<double>() / 2;
    const double cy = w["rect"][1].get<double>() + w["rect"][3].get<double>() / 2;
    return std::abs(cx - width / 2) <= 1 && std::abs(cy - (height / 2 - 40)) <= 1;
  };
  ASSERT_EQ(ask("ui.resize", Json{{"width", 1000}, {"height", 700}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return centred(1000, 700); })) << base::to_compact(find("dialog", "Halcyon Dovud"));

  // Cancel reports that the close was not done; the prompt goes, and the document keeps both its
  // text and its unsaved state.
  EXPECT_EQ(ask("ui.saveChanges", Json{{"answer", "cancel"}})["result"], (Json{{"done", false}}));
  EXPECT_TRUE(dialog().is_null());
  EXPECT_EQ(ask("ui.inspect")["result"]["dirty"], true);
  EXPECT_NE(base::to_compact(ask("document.inspect")).find("Unsaved"), std::string::npos);
  // The first answer used up the prompt, so a second one is refused with an error.
  EXPECT_EQ(ask("ui.saveChanges", Json{{"answer", "cancel"}})["error"], "no Save Changes prompt is open");
}

}  // namespace
