// The window chrome and the docked panes as the real program shows them under a virtual X
// server, driven and read through the control channel: the title with its save state, the
// quick access toolbar, the status bar, the five panes and the Comments pane's edit boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class ControlWindowChrome : public control_test::ControlledProgram {
 protected:
  // The widget once it stands still; null when it is not drawn.
  Json find(std::string_view area, std::string_view kind, std::string_view label) {
    return steady_widget([&](const Json& w) { return w["area"] == area && w["kind"] == kind && w["label"] == label; });
  }
  Json by_hover(std::string_view area, std::string_view hover) {
    for (const Json& w : widgets()) {
      if (w["area"] == area && w["hover"] == hover) return w;
    }
    return Json();
  }
  void click(const Json& rect) {
    ASSERT_TRUE(rect.is_array());
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  }
  Json run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    EXPECT_EQ(reply["ok"], true) << base::to_compact(reply);
    return reply["result"];
  }
};

TEST_F(ControlWindowChrome, TitleToolbarAndStatusBar) {
  open();
  (void)painted();
  EXPECT_TRUE(eventually([&] { return !find("titleBar", "text", "Document1 \u2014 Not saved").is_null(); }));
  Json undo = by_hover("titleBar", "Undo (Ctrl+Z)");
  ASSERT_TRUE(undo.is_object());
  EXPECT_EQ(undo["enabled"], false);

  ASSERT_EQ(ask("ui.text", Json{{"text", "alpha beta gamma"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return !find("titleBar", "text", "Document1 \u2014 Edited").is_null(); }));
  undo = by_hover("titleBar", "Undo Typing (Ctrl+Z)");
  ASSERT_TRUE(undo.is_object());
  EXPECT_EQ(undo["enabled"], true);
  EXPECT_TRUE(eventually([&] { return !find("statusBar", "text", "3 words").is_null(); }));
  EXPECT_FALSE(find("statusBar", "text", "Page 1 of 1").is_null());

  const fs::path report = config_ / "report.docx";
  run("file.saveAs", Json{{"path", report.string()}});
  EXPECT_TRUE(eventually([&] { return !find("titleBar", "text", "report \u2014 Saved").is_null(); }));
}

TEST_F(ControlWindowChrome, FivePanesStandInOrderAndCloseFromTheirHeaders) {
  open();
  (void)painted();
  for (const char* command : {"view.navigationPane", "edit.clipboardPane", "view.stylesPane", "styles.inspector",
                              "view.commentsPane"}) {
    run(command, Json{{"value", true}});
  }
  std::vector<std::pair<double, std::string>> headers;
  ASSERT_TRUE(eventually([&] {
    headers.clear();
    for (const Json& w : widgets()) {
      if (w["area"] == "pane" && w["kind"] == "text" && w["label"] == w["group"]) {
        headers.emplace_back(w["rect"][0].get<double>(), w["label"].get<std::string>());
      }
    }
    return headers.size() == 5;
  }));
  std::sort(headers.begin(), headers.end());
  std::vector<std::string> order;
  for (const auto& [x, title] : headers) order.push_back(title);
  EXPECT_EQ(order, (std::vector<std::string>{"Navigation", "Clipboard", "Comments", "Style Inspector", "Styles"}));
  // Each at least its default width: the distance between neighbouring headers.
  EXPECT_GE(headers[1].first - headers[0].first, 260);
  const double window = ask("ui.inspect")["result"]["window"][0].get<double>();
  EXPECT_GE(window - headers[4].first + 10, 250);
  EXPECT_GE(headers[4].first - headers[3].first, 240);
  EXPECT_GE(headers[3].first - headers[2].first, 290);

  Json close;
  for (const Json& w : widgets()) {
    if (w["area"] == "pane" && w["group"] == "Navigation" && w["kind"] == "button" && w["hover"] == "Close") close = w;
  }
  ASSERT_TRUE(close.is_object());
  click(close["rect"]);
  EXPECT_TRUE(eventually([&] { return find("pane", "text", "Navigation").is_null(); }));
  EXPECT_EQ(ask("ui.inspect")["result"]["view"]["navPane"], false);
}

TEST_F(ControlWindowChrome, CommentBoxesBelongToTheirDocument) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "First document"}});
  run("select.all");
  run("review.newComment", Json{{"text", "one"}});
  Json box;
  ASSERT_TRUE(eventually([&] {
    box = find("pane", "field", "Add a comment");
    return box.is_object();
  }));
  click(box["rect"]);
  ASSERT_EQ(ask("ui.text", Json{{"text", "XYZ"}})["ok"], true);
  settled();
  // Leaving the box writes the text into the comment.
  ASSERT_EQ(ask("ui.click", Json{{"x", 700}, {"y", 500}})["ok"], true);
  EXPECT_TRUE(eventually([&] {
    const Json comments = run("review.comments");
    return comments.is_array() && comments.size() == 1 && comments[0]["text"] == "oneXYZ";
  }));

  // A second document with a comment of the same id: its box shows its own text, and leaving
  // it changes nothing.
  const fs::path second = config_ / "second.docx";
  // The control channel replaces no document with unsaved changes: the first is saved.
  run("file.saveAs", Json{{"path", (config_ / "first.docx").string()}});
  run("file.new");
  run("text.insert", Json{{"text", "Second document"}});
  run("select.all");
  run("review.newComment", Json{{"text", "two"}});
  run("file.saveAs", Json{{"path", second.string()}});
  run("file.open", Json{{"path", second.string()}});
  ASSERT_TRUE(eventually([&] {
    box = find("pane", "field", "Add a comment");
    return box.is_object() && box["value"] == "two";
  }));
  click(box["rect"]);
  settled();
  ASSERT_EQ(ask("ui.click", Json{{"x", 700}, {"y", 500}})["ok"], true);
  settled();
  const Json comments = run("review.comments");
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0]["text"], "two");
  EXPECT_EQ(ask("ui.inspect")["result"]["dirty"], false);
}

}  // namespace
