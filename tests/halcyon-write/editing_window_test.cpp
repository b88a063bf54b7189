// What a user meets in the first minutes of editing, in the real program under a virtual X
// server, driven and read through the control channel: where the keyboard goes after a click
// on the window's controls, commands that only open a dialog, and the control channel's keys.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "controlled_program.h"
#include "docx/package.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class ControlWindowEditing : public control_test::ControlledProgram {
 protected:
  Json state() { return ask("ui.inspect")["result"]; }
  void tab(std::string_view name) {
    click_then("tab", name, "tabs", [&] { return state()["ui"]["tab"] == name; });
  }
  bool document_has(std::string_view text) {
    return base::to_compact(ask("document.inspect")).find(text) != std::string::npos;
  }
  // The document saved to `name` and read back by python-docx through `expression` (on `d`).
  std::string saved(std::string_view name, std::string_view expression) {
    const fs::path path = config_ / std::string(name);
    EXPECT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", path.string()}}}})["ok"],
              true);
    return control_test::shell("/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); print(" +
                               std::string(expression) + ")\" '" + path.string() + "'");
  }
};

TEST_F(ControlWindowEditing, ClicksOnTheWindowsControlsGiveTheKeysBackToThePage) {
  open();
  (void)painted();
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));

  // Bold, then typing: the words land in the document, in bold.
  click_then("button", "Bold", "ribbon", [&] { return find("button", "Bold", "ribbon")["selected"] == true; });
  ASSERT_EQ(ask("ui.text", Json{{"text", "strong words"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("strong words"); })) << base::to_compact(ask("document.inspect"));
  EXPECT_EQ(state()["focused"], true);
  EXPECT_EQ(saved("bold.docx", "[(r.text, r.bold) for r in d.paragraphs[0].runs]"), "[('strong words', True)]");

  // A zoom step in the status bar, then typing.
  const double scale = state()["scale"].get<double>();
  click_then("button", "Zoom In", "statusBar", [&] { return state()["scale"].get<double>() > scale; });
  ASSERT_EQ(ask("ui.text", Json{{"text", " more"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("strong words more"); }));

  // A table from the grid of Insert › Table: typing goes into its first cell.
  run("text.insert", Json{{"text", "\n"}});
  tab("Insert");
  click_then("dropdown", "Add a Table", "ribbon", [&] { return find("text", "Insert Table", "popup").is_object(); });
  std::vector<Json> cells;
  for (const Json& c : all("menuItem", "popup")) {
    if (c["label"] == "") cells.push_back(c);
  }
  ASSERT_EQ(cells.size(), 80u);
  click(cells[1]);  // one row, two columns
  ASSERT_TRUE(eventually([&] { return all("menuItem", "popup").empty(); }));
  ASSERT_EQ(ask("ui.text", Json{{"text", "first cell"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("first cell"); }));
  EXPECT_EQ(saved("table.docx", "[c.text for c in d.tables[0].rows[0].cells]"), "['first cell', '']");
}

}  // namespace

class ControlWindowDialogCommands : public ControlWindowEditing {
 protected:
  Json open_dialog() { return state()["dialog"]; }
  // Whether the document is as it was opened: not edited and nothing to undo.
  void expect_untouched(std::string_view after) {
    const Json now = state();
    EXPECT_EQ(now["dirty"], false) << after;
    EXPECT_EQ(now["title"].get<std::string>().find("Edited"), std::string::npos) << after;
    Json undo;
    for (const Json& w : widgets()) {
      if (w["kind"] == "button" && w["hover"].get<std::string>().starts_with("Undo")) undo = w;
    }
    ASSERT_TRUE(undo.is_object()) << "no Undo button";
    EXPECT_EQ(undo["enabled"], false) << after << ": an undo step was taken (" << undo["hover"] << ")";
  }
  void close_with(std::string_view button) {
    click_then("button", button, "dialog", [&] { return open_dialog().is_null(); });
  }
};

TEST_F(ControlWindowDialogCommands, OpeningAndCancellingDialogsLeavesTheDocumentClean) {
  open();
  (void)painted();

  // Ctrl+H: the Find dialog on its Replace tab.
  ASSERT_EQ(ask("ui.key", Json{{"key", "H"}, {"ctrl", true}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return open_dialog().is_object(); }));
  EXPECT_EQ(open_dialog()["dialog"], "find");
  EXPECT_EQ(open_dialog()["replace_mode"], true);
  expect_untouched("Ctrl+H");
  close_with("Close");

  // Ctrl+F: the Navigation pane's search, and no dialog over it.
  ASSERT_EQ(ask("ui.key", Json{{"key", "F"}, {"ctrl", true}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return state()["view"]["navPane"] == true; }));
  EXPECT_TRUE(open_dialog().is_null()) << base::to_compact(open_dialog());
  expect_untouched("Ctrl+F");

  // Layout › Page Setup, cancelled.
  tab("Layout");
  Json launcher;
  ASSERT_TRUE(eventually([&] {
    return (launcher = steady_widget([](const Json& w) {
              return w["kind"] == "launcher" && w["group"] == "Page Setup";
            })).is_object();
  }));
  click(launcher);
  ASSERT_TRUE(eventually([&] { return open_dialog().is_object(); }));
  EXPECT_EQ(open_dialog()["dialog"], "pageSetup");
  close_with("Cancel");
  expect_untouched("Page Setup cancelled");
}

namespace {

// A key sent with Ctrl through the control channel lets Ctrl go afterwards: text sent next
// reaches the page and the dialogs' text boxes.
TEST_F(ControlWindowEditing, TextAfterAControlKeyIsTyped) {
  open();
  (void)painted();
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  ASSERT_EQ(ask("ui.key", Json{{"key", "B"}, {"ctrl", true}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "after bold"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("after bold"); })) << base::to_compact(ask("document.inspect"));

  ASSERT_EQ(ask("ui.key", Json{{"key", "H"}, {"ctrl", true}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return state()["dialog"].is_object(); }));
  Json box;
  ASSERT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["kind"] == "textbox" && w["area"] == "dialog") return (box = w).is_object();
    }
    return false;
  }));
  click(box);
  ASSERT_EQ(ask("ui.key", Json{{"key", "A"}, {"ctrl", true}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "sought"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return state()["dialog"]["query"] == "sought"; })) << base::to_compact(state()["dialog"]);
}

}  // namespace

namespace {

// A drop-down's button keeps its tooltip off its open menu; a plain button still shows one.
TEST_F(ControlWindowEditing, TooltipsStayOffTheirOpenMenu) {
  open();
  (void)painted();
  const Json bold = [&] {
    Json w;
    EXPECT_TRUE(eventually([&] { return (w = find("button", "Bold", "ribbon")).is_object(); }));
    return w;
  }();
  const auto [bx, by] = centre(bold["rect"]);
  ASSERT_EQ(ask("ui.move", Json{{"x", bx}, {"y", by}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return !all("tooltip", "tooltip").empty(); })) << "no tooltip over Bold";

  tab("Insert");
  click_then("dropdown", "Add a Table", "ribbon", [&] { return find("text", "Insert Table", "popup").is_object(); });
  // The pointer rests on the button past the tooltip's delay; the menu is never covered.
  const auto covered = [&] {
    const std::vector<Json> tips = all("tooltip", "tooltip");
    if (tips.empty()) return false;
    const Json tip = tips.front()["rect"];
    for (const Json& item : widgets()) {
      if (item["area"] != "popup") continue;
      const Json r = item["rect"];
      const bool meets = tip[0].get<double>() < r[0].get<double>() + r[2].get<double>() &&
                         r[0].get<double>() < tip[0].get<double>() + tip[2].get<double>() &&
                         tip[1].get<double>() < r[1].get<double>() + r[3].get<double>() &&
                         r[1].get<double>() < tip[1].get<double>() + tip[3].get<double>();
      if (meets) return true;
    }
    return false;
  };
  // Watched for at least a second and thirty frames, twice the tooltip's delay.
  const auto frame = [&] { return ask("ui.widgets")["result"]["frame"].get<double>(); };
  const double first_frame = frame();
  const auto since = std::chrono::steady_clock::now();
  bool ever = false;
  ASSERT_TRUE(eventually([&] {
    ever = ever || covered();
    return std::chrono::steady_clock::now() - since > std::chrono::seconds(1) && frame() >= first_frame + 30;
  }));
  EXPECT_FALSE(ever) << base::to_compact(all("tooltip", "tooltip")) << base::to_compact(all("text", "popup"));
  EXPECT_TRUE(find("text", "Insert Table", "popup").is_object());
}

}  // namespace

namespace {

// Table gridlines show where a cell edge has no border, and never over a border.
TEST_F(ControlWindowEditing, GridlinesOnlyWhereCellsHaveNoBorder) {
  open();
  (void)painted();
  // The bluish pixels on the first page: the gridlines' colour, over white or over a border.
  const auto bluish = [&](std::string_view name) {
    const Json page = state()["pages"][0];
    const auto shot = screenshot(config_ / std::string(name));
    if (!shot) return -1;
    int count = 0;
    for (int y = static_cast<int>(page[1].get<double>()); y < static_cast<int>(page[1].get<double>() + page[3].get<double>()) &&
                                                            y < static_cast<int>(shot->height);
         ++y) {
      for (int x = static_cast<int>(page[0].get<double>());
           x < static_cast<int>(page[0].get<double>() + page[2].get<double>()) && x < static_cast<int>(shot->width); ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * shot->width + static_cast<std::size_t>(x)) * 4;
        const int r = shot->data[at], g = shot->data[at + 1], b = shot->data[at + 2];
        if (b >= r + 40 && b >= g + 20) ++count;
      }
    }
    return count;
  };
  ASSERT_EQ(state()["view"]["tableGridlines"], true);
  run("insert.table", Json{{"rows", 2}, {"cols", 3}});  // every edge has a border
  run("caret.docEnd");
  EXPECT_TRUE(eventually([&] { return bluish("bordered.png") < 60; })) << bluish("bordered.png");

  run("caret.docStart");
  run("table.borders", Json{{"kind", "none"}});
  run("caret.docEnd");
  EXPECT_TRUE(eventually([&] { return bluish("borderless.png") > 300; })) << bluish("borderless.png");
}

}  // namespace

namespace {

// The right-click menu of a correctly spelled word starts with the clipboard entries; that of a
// misspelled one with its suggestions.
TEST_F(ControlWindowEditing, RightClickOnAWordSpelledRight) {
  open();
  (void)painted();
  run("text.insert", Json{{"text", "The house qzxwvk."}});
  const auto rows = [&] {
    std::vector<std::string> out;
    for (const Json& w : widgets()) {
      if (w["area"] == "contextMenu") out.push_back(w["label"].get<std::string>());
    }
    return out;
  };
  const auto right_click = [&](double x) {
    const Json at = ask("ui.clickText", Json{{"x", x}, {"y", 80}});
    ASSERT_EQ(at["ok"], true) << base::to_compact(at);
    const Json screen = at["result"]["screen"];
    ASSERT_EQ(ask("ui.click", Json{{"x", screen[0]}, {"y", screen[1]}, {"button", "right"}})["ok"], true);
  };
  right_click(100);  // inside "house"
  std::vector<std::string> shown;
  ASSERT_TRUE(eventually([&] { return (shown = rows()).size() > 3; }));
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3), (std::vector<std::string>{"Cut", "Copy", "Paste"}))
      << shown.front();
  ASSERT_EQ(ask("ui.key", Json{{"key", "Escape"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return rows().empty(); }));

  right_click(145);  // inside the misspelled word
  ASSERT_TRUE(eventually([&] { return (shown = rows()).size() > 3; }));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Ignore All"), shown.end());
}

}  // namespace

namespace {

// A picture on the system clipboard (as an image, not a file) pastes into the document.
TEST_F(ControlWindowEditing, PastesAPictureFromTheClipboard) {
  open();
  (void)painted();
  const fs::path png = config_ / "red.png";
  ASSERT_EQ(control_test::shell("convert -size 40x30 xc:'#ff0000' '" + png.string() + "' && echo made"), "made");
  // xclip keeps serving the picture in the background; it ends by itself.
  (void)control_test::shell("(timeout 30 xclip -selection clipboard -t image/png -i '" + png.string() +
                            "' >/dev/null 2>&1 &)");
  ASSERT_TRUE(eventually([&] {
    return control_test::shell("xclip -selection clipboard -t TARGETS -o 2>/dev/null").find("image/png") !=
           std::string::npos;
  }));
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  ASSERT_EQ(ask("ui.key", Json{{"key", "V"}, {"ctrl", true}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return state()["dirty"] == true; }));
  EXPECT_EQ(saved("pasted.docx", "[(s.width.pt, s.height.pt) for s in d.inline_shapes]"), "[(30.0, 22.5)]");
}

}  // namespace

namespace {

// The icon-only buttons of the title bar and the status bar are listed with their names, and
// the view buttons are named as users know them.
TEST_F(ControlWindowEditing, IconButtonsAreNamed) {
  open();
  (void)painted();
  std::vector<std::string> status;
  ASSERT_TRUE(eventually([&] {
    status.clear();
    for (const Json& w : widgets()) {
      if (w["kind"] != "button" || (w["area"] != "titleBar" && w["area"] != "statusBar")) continue;
      if (w["label"] == "") return false;
      if (w["area"] == "statusBar") status.push_back(w["label"].get<std::string>());
    }
    return !status.empty();
  }));
  for (const char* name : {"Zoom In", "Zoom Out", "Web Layout", "Print Layout", "Read Mode"}) {
    EXPECT_NE(std::find(status.begin(), status.end(), name), status.end()) << name;
  }
  EXPECT_TRUE(find("button", "Save").is_object());

  // In Japanese, a launcher's name joins the group's name without a space; in Spanish the
  // group's name is not run into a second "settings" (Page Setup is itself a setting).
  ASSERT_EQ(ask("ui.language", Json{{"value", "ja"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return find("launcher", "クリップボードのオプション", "ribbon").is_object(); }));
  ASSERT_EQ(ask("ui.language", Json{{"value", "es"}})["ok"], true);
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Layout"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return find("launcher", "Configuración: Configurar página", "ribbon").is_object(); }));
}

}  // namespace

namespace {

// The Recipient List names its boxes and buttons, and builds only the rows in view.
TEST_F(ControlWindowEditing, RecipientListBuildsTheRowsInView) {
  open();
  (void)painted();
  std::string csv = "Name,City\n";
  for (int i = 0; i < 300; ++i) csv += "Person " + std::to_string(i) + ",Town " + std::to_string(i) + "\n";
  run("mailings.recipients", Json{{"csv", csv}});
  ASSERT_EQ(ask("ui.dialog", Json{{"name", "recipientList"}})["ok"], true);
  std::size_t field_boxes = 0, remove_fields = 0, remove_rows = 0, cells = 0;
  ASSERT_TRUE(eventually([&] {
    field_boxes = remove_fields = remove_rows = cells = 0;
    for (const Json& w : widgets()) {
      if (w["area"] != "dialog") continue;
      const std::string label = w["label"].get<std::string>();
      if (w["kind"] == "textbox" && label.starts_with("field_name_") && w["hover"] == "Field name") ++field_boxes;
      if (w["kind"] == "textbox" && label.starts_with("cell_")) ++cells;
      if (w["kind"] == "button" && w["hover"] == "Remove field") ++remove_fields;
      if (w["kind"] == "button" && w["hover"] == "Remove recipient") ++remove_rows;
    }
    return cells > 0;
  }));
  EXPECT_EQ(field_boxes, 2u);
  EXPECT_EQ(remove_fields, 2u);
  EXPECT_GT(remove_rows, 5u);
  EXPECT_LT(remove_rows, 30u) << "rows out of view were built";
  EXPECT_EQ(cells, 2 * remove_rows);
}

}  // namespace

namespace {

// A check entry of a menu starts where its neighbours start; its mark sits inside its row.
TEST_F(ControlWindowEditing, CheckEntriesLineUpWithTheirNeighbours) {
  open();
  (void)painted();
  tab("Insert");
  click_then("dropdown", "Add a Table", "ribbon", [&] { return find("menuItem", "Draw Table", "popup").is_object(); });
  Json draw, insert;
  ASSERT_TRUE(eventually([&] {
    draw = find("menuItem", "Draw Table", "popup");
    insert = find("menuItem", "Insert Table\u2026", "popup");
    return draw.is_object() && insert.is_object();
  }));
  EXPECT_EQ(draw["rect"][0], insert["rect"][0]);
  EXPECT_EQ(draw["rect"][2], insert["rect"][2]);
}

// Page Down moves the caret a page and the view with it, so the caret keeps its place near
// the top of the view; pressed on, it reaches the end of the last page.
TEST_F(ControlWindowEditing, PageDownKeepsTheCaretInViewAndReachesTheEnd) {
  open();
  (void)painted();
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  for (int page = 1; page <= 4; ++page) {
    run("text.insert", Json{{"text", "Page " + std::to_string(page) + " top"}});
    run("insert.pageBreak");
  }
  run("text.insert", Json{{"text", "Page 5 top\nlast words"}});
  run("caret.docStart");
  ASSERT_TRUE(eventually([&] { return state()["pages"].size() == 5; })) << base::to_compact(state()["pages"]);
  settled();
  const Json view = state()["canvasRect"];
  const double top = view[1].get<double>();
  const double height = view[3].get<double>();
  for (int press = 1; press <= 4; ++press) {
    ASSERT_EQ(ask("ui.key", Json{{"key", "PageDown"}})["ok"], true);
    settled();
    const Json caret = state()["caret"];
    ASSERT_TRUE(caret.is_object());
    const double y = caret["y"].get<double>() - top;
    EXPECT_GT(y, 0) << "press " << press;
    EXPECT_LT(y, height / 2) << "press " << press << ": the caret went to the bottom of the view";
  }
  // On the last page, Page Down goes to the end of the document.
  ASSERT_EQ(ask("ui.key", Json{{"key", "PageDown"}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "Z"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("last wordsZ"); })) << base::to_compact(ask("document.inspect"));
  // Page Up from there comes back to the start.
  for (int press = 0; press < 6; ++press) ASSERT_EQ(ask("ui.key", Json{{"key", "PageUp"}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "A"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return document_has("APage 1 top"); })) << base::to_compact(ask("document.inspect"));
}

// A file with a content control, opened from the command line and saved with Ctrl+S: the
// status bar names what the save left out, the first time only.
TEST_F(ControlWindowEditing, SavingAFileHoldingWhatCannotBeKeptSaysSoOnce) {
  const std::string types =
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" )"
      R"(ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Override PartName="/word/document.xml" )"
      R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
  const std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
  const std::string body =
      R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:sdt><w:sdtPr>)"
      R"(<w:alias w:val="Company"/><w:showingPlcHdr/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>[Company]</w:t></w:r></w:p>)"
      R"(</w:sdtContent></w:sdt></w:body></w:document>)";
  const auto bytes = [](const std::string& s) { return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
  const docx::package::PartToWrite parts[] = {
      {"[Content_Types].xml", bytes(types)}, {"_rels/.rels", bytes(rels)}, {"word/document.xml", bytes(body)}};
  const auto zip = docx::package::write_package(parts);
  ASSERT_TRUE(zip);
  const fs::path path = config_ / "held.docx";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(zip->data()), static_cast<std::streamsize>(zip->size()));

  open({}, {path.string()});
  (void)painted();
  const std::string said = "Saved without what this program can't keep from the opened file: content controls.";
  const auto notice_shown = [&] {
    for (const Json& w : widgets())
      if (w["area"] == "statusBar" && w["kind"] == "text" && w["label"] == said) return true;
    return false;
  };
  const auto saved_at = [&] { return fs::last_write_time(path); };
  const auto before = saved_at();
  ASSERT_EQ(ask("ui.key", Json{{"key", "S"}, {"ctrl", true}})["ok"], true);
  EXPECT_TRUE(eventually(notice_shown)) << base::to_compact(all("text", "statusBar"));
  EXPECT_TRUE(eventually([&] { return saved_at() != before; }));

  // Once the notice has gone, a second save says nothing.
  ASSERT_TRUE(eventually([&] { return !notice_shown(); }));
  const auto first = saved_at();
  ASSERT_EQ(ask("ui.key", Json{{"key", "S"}, {"ctrl", true}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return saved_at() != first; }));
  settled();
  EXPECT_FALSE(notice_shown());
}

}  // namespace
