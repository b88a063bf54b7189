// The page view's tools in the real program, driven through the control channel: the table
// pen's switch, a margin dragged on the ruler, an ink click and a table drawn with the pen,
// each checked in the saved document.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
using control_test::read_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class PageToolsWindow : public control_test::ControlledProgram {
 protected:
  // Returns the whole reply, so that callers can look at either "ok" or "result".
  Json command(std::string_view id, const Json& params = Json::object()) {
    return ask("command", Json{{"command", std::string(id)}, {"params", params}});
  }
  // Polls the document's inspection until `done` (named `what`) holds; the last inspection.
  Json inspect_until(std::string_view what, const std::function<bool(const Json&)>& done) {
    // Declared outside the lambda so that the caller gets the very inspection `done` accepted, not
    // a later one.
    Json state;
    control_test::wait_for(what, [&] {
      state = ask("document.inspect")["result"];
      return done(state);
    });
    return state;
  }
  // Reads the saved file with python-docx, a reader independent of the program. The expression
  // sees the document as `d` and is pasted into a double-quoted shell argument, so it must hold no
  // double quotes.
  std::string python_docx(const std::string& expression, const fs::path& path) {
    return control_test::shell("/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); print(" +
                               expression + ")\" '" + path.string() + "'");
  }
  // The path's extension chooses the format: the tests save .docx for python-docx and .json to
  // look at the program's own structure.
  bool save(const fs::path& path) {
    return ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", path.string()}}}})["ok"] == true;
  }
};

double left_margin(const Json& inspection) { return inspection["sections"][0]["props"]["marginLeft"].get<double>(); }

TEST_F(PageToolsWindow, TablePenRepliesThroughTheCommandMethod) {
  open();
  painted();
  // Without "on" the command is a switch: the first call takes up the pen, the second puts it down
  // and replies null.
  EXPECT_EQ(command("table.draw")["result"], (Json{{"tool", "table.draw"}}));
  EXPECT_EQ(command("table.draw")["result"], (Json{{"tool", nullptr}}));
  EXPECT_EQ(command("table.eraser")["result"], (Json{{"tool", "table.eraser"}}));
  // The eraser is in hand here, yet turning the pen off leaves no tool at all.
  EXPECT_EQ(command("table.draw", Json{{"on", false}})["result"], (Json{{"tool", nullptr}}));
  EXPECT_EQ(command("table.draw", Json{{"on", true}})["result"], (Json{{"tool", "table.draw"}}));
  // An explicit "on" sets the state instead of switching it, so repeating it keeps the pen.
  EXPECT_EQ(command("table.draw", Json{{"on", true}})["result"], (Json{{"tool", "table.draw"}}));
}

TEST_F(PageToolsWindow, LeftMarginDraggedToTheEdgeSavesZeroAndUndoesInOneStep) {
  open();
  painted();
  // Stays null until the widget is found, which is what the wait checks. The rectangle is x, y,
  // width, height.
  Json handle;
  control_test::wait_for("the left margin handle on the ruler", [&] {
    for (const Json& w : widgets()) {
      if (w["area"] == "rulers" && w["label"] == "Left Margin") handle = w["rect"];
    }
    return handle.is_array();
  });
  ASSERT_TRUE(handle.is_array());
  const double x = handle[0].get<double>() + 2;  // left of the indent markers that stand over it
  const double y = handle[1].get<double>() + handle[3].get<double>() / 2;
  // The drag ends 2 from the window's left edge, and the margin must stop at exactly 0 there, not
  // go below it.
  ASSERT_EQ(ask("ui.drag", Json{{"x", x}, {"y", y}, {"toX", 2}, {"toY", y}, {"steps", 12}})["ok"], true);
  inspect_until("a left margin of 0", [](const Json& s) { return left_margin(s) == 0; });
  settled();  // the release's frame

  const fs::path saved = config_ / "margin.docx";
  ASSERT_TRUE(save(saved));
  // python-docx gives None for a margin the file doesn't state, so "0" shows that the zero was
  // written.
  EXPECT_EQ(python_docx("d.sections[0].left_margin", saved), "0");

  // The drag moved in 12 steps, but a single undo must bring back the full 72.
  EXPECT_EQ(command("edit.undo")["ok"], true);
  EXPECT_EQ(left_margin(ask("document.inspect")["result"]), 72);
}

TEST_F(PageToolsWindow, PenClickAddsOneInkFreeformWithOnePoint) {
  open();
  const Json page = painted()["pages"][0];
  EXPECT_EQ(command("draw.pen")["ok"], true);
  const double x = page[0].get<double>() + 200;
  const double y = page[1].get<double>() + 300;
  ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  // Nothing can be undone in the new document, so this turning true shows that the click has
  // become an edit.
  inspect_until("an ink stroke to undo", [](const Json& s) { return s["canUndo"] == true; });
  settled();

  const fs::path saved = config_ / "ink.json";
  ASSERT_TRUE(save(saved));
  base::Result<Json> document = base::parse_json(read_file(saved));
  ASSERT_TRUE(document) << read_file(saved).substr(0, 200);
  std::vector<Json> inks;
  // Searches the whole tree, so the test doesn't depend on where the document keeps its ink. It is
  // a std::function because the lambda has to call itself by name.
  const std::function<void(const Json&)> walk = [&](const Json& v) {
    if (v.is_object()) {
      if (v.contains("ink") && v.contains("paths")) inks.push_back(v);
      for (const auto& [key, value] : v.items()) walk(value);
    } else if (v.is_array()) {
      for (const Json& item : v) walk(item);
    }
  };
  walk(*document);
  ASSERT_EQ(inks.size(), 1U);
  ASSERT_EQ(inks[0]["paths"].size(), 1U);
  // A press and release without a move must still leave a stroke, with the one point where it was
  // made.
  EXPECT_EQ(inks[0]["paths"][0]["pts"].size(), 1U) << base::to_compact(inks[0]);
}

TEST_F(PageToolsWindow, HighlighterStrokeShowsTranslucentWhileDrawn) {
  open();
  const Json page = painted()["pages"][0];
  EXPECT_EQ(command("draw.highlighter")["ok"], true);
  const double x = page[0].get<double>() + 150;
  const double y = page[1].get<double>() + 400;
  // Press and moves are sent one by one, because a drag request would also release the button and
  // the stroke has to be unfinished in the screenshot.
  ask("ui.press", Json{{"x", x}, {"y", y}});
  for (int i = 1; i <= 10; ++i) ask("ui.move", Json{{"x", x + i * 20}, {"y", y}});
  const fs::path shot = config_ / "highlighter.png";
  ASSERT_TRUE(screenshot(shot).has_value());  // once every move has been drawn
  // Yellow at half strength over the white page (the window is drawn at one pixel a point).
  const std::string pixel = control_test::shell("convert '" + shot.string() + "' -crop 1x1+" +
                                                std::to_string(static_cast<int>(x + 100)) + "+" +
                                                std::to_string(static_cast<int>(y)) + " -format '%[hex:p{0,0}]' info:");
  // The digits are cut out by position below; stopping here keeps a failed conversion from
  // reaching stoi.
  ASSERT_GE(pixel.size(), 6U) << pixel;
  EXPECT_EQ(pixel.substr(0, 4), "FFFF") << pixel;
  // Yellow has no blue and white has 255, so half strength gives about 127, while red and green
  // stay FF. The tolerance of 3 allows for rounding.
  const int blue = std::stoi(pixel.substr(4, 2), nullptr, 16);
  EXPECT_NEAR(blue, 127, 3) << pixel;
  ask("ui.release", Json{{"x", x + 200}, {"y", y}});
}

TEST_F(PageToolsWindow, PenRectangleDrawsOneTable) {
  open();
  const Json page = painted()["pages"][0];
  EXPECT_EQ(command("table.draw")["result"], (Json{{"tool", "table.draw"}}));
  const double x = page[0].get<double>() + 150;
  const double y = page[1].get<double>() + 250;
  // A rectangle of 400 by 160 drawn in 8 moves; the count below shows that the moves on the way
  // add no tables of their own.
  ASSERT_EQ(ask("ui.drag", Json{{"x", x}, {"y", y}, {"toX", x + 400}, {"toY", y + 160}, {"steps", 8}})["ok"], true);
  inspect_until("a drawn table to undo", [](const Json& s) { return s["canUndo"] == true; });
  settled();

  const fs::path saved = config_ / "table.docx";
  ASSERT_TRUE(save(saved));
  EXPECT_EQ(python_docx("len(d.tables)", saved), "1");
}

}  // namespace
