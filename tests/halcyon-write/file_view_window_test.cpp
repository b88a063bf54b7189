// The file view of the real program under a virtual X server, driven over the control channel:
// the print preview's arguments and printing through a stub viewer, the template store's
// commands on the settings folder, and the navigation column's colours in screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <span>

#include "base/json_parse.h"
#include "controlled_program.h"
#include "engine/session.h"
#include "render/picture.h"
#include "program_services.h"

namespace {

using base::Json;
using control_test::read_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Pixels lie row by row, four bytes each, and the first three are packed as 0xRRGGBB while the
// fourth is ignored. In an image 10 wide, x 3 and y 2 give pixel 23, so byte 92. Nothing checks
// the range: x and y must lie inside the image.
std::uint32_t rgb_at(const render::PicturePixmap& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t(image.data[at]) << 16) | (std::uint32_t(image.data[at + 1]) << 8) |
         std::uint32_t(image.data[at + 2]);
}

// The helpers come in two kinds. shows, click and appears wait, because the program draws and
// writes files in its own time. result and error send one request and judge its reply at once, so
// a test waits for the view itself before relying on what a request changed on screen.
class FileViewWindow : public control_test::ControlledProgram {
 protected:
  // Whether the file view draws a widget of `kind` and `label`, waiting for it.
  bool shows(std::string_view kind, std::string_view label) {
    // Kept outside the lambda so that the failure message can print the widgets of the last poll.
    Json drawn;
    const bool shown = eventually([&] {
      drawn = widgets();
      for (const Json& w : drawn) {
        if (w["area"] == "backstage" && w["kind"] == kind && w["label"] == label) return true;
      }
      return false;
    });
    if (!shown) ADD_FAILURE() << kind << " " << label << " not among " << base::to_compact(drawn).substr(0, 3000);
    return shown;
  }
  // Clicks the file view's widget of `kind` and `label` once it is drawn.
  void click(std::string_view kind, std::string_view label) {
    // A failed ASSERT leaves only this helper. The calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(shows(kind, label));
    // The list is asked for again after the wait, so the click goes to where the widget is now.
    // The widget may have gone in between, which ends in the failure below the loop.
    const Json widgets = result("ui.widgets")["widgets"];
    for (const Json& w : widgets) {
      if (w["area"] != "backstage" || w["kind"] != kind || w["label"] != label) continue;
      const Json& r = w["rect"];  // [left, top, width, height]
      // The click aims at the centre: left 100 and width 40 give x 120.
      const float x = r[0].get<float>() + r[2].get<float>() / 2;
      const float y = r[1].get<float>() + r[3].get<float>() / 2;
      ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
      return;
    }
    ADD_FAILURE() << kind << " " << label << " went away";
  }
  // Whether `path` appears, waiting for it.
  static bool appears(const fs::path& path) {
    return control_test::wait_for(path.string(), [&] { return fs::exists(path); });
  }
  // Uses EXPECT because ASSERT only works in functions that return void. A refused request
  // therefore marks the test failed and the test carries on with whatever the reply holds.
  Json result(std::string_view method, const Json& params = Json::object()) {
    const Json reply = ask(method, params);
    EXPECT_EQ(reply["ok"], true) << method << ": " << base::to_compact(reply);
    return reply["result"];
  }
  // The mirror of result: an accepted request is the failure here. A reply whose error is not a
  // string gives an empty text, so the caller's comparison fails with a readable difference.
  std::string error(std::string_view method, const Json& params = Json::object()) {
    const Json reply = ask(method, params);
    EXPECT_EQ(reply["ok"], false) << method << ": " << base::to_compact(reply);
    return reply["error"].is_string() ? reply["error"].get<std::string>() : "";
  }
};

TEST_F(FileViewWindow, PrintPreviewAndPrinting) {
  // A viewer that keeps a copy of every file it is handed, each under a name of its own and
  // whole once it is there (viewers may run at once, and slowly).
  fs::create_directories(config_ / "bin");
  fs::create_directories(config_ / "tmp");
  fs::create_directories(config_ / "copies");
  const fs::path viewer = config_ / "bin" / "xdg-open";
  const std::string copies_dir = (config_ / "copies").string();
  // The copy is made under a hidden name and then renamed within the same folder, so a .pdf name
  // never shows a half-written file. $$ is the shell's process number, which keeps two viewers
  // running at once from sharing a name.
  std::ofstream(viewer) << "#!/bin/sh\ncp \"$1\" '" << copies_dir << "'/.part-$$ && mv '" << copies_dir
                        << "'/.part-$$ '" << copies_dir << "'/copy-$$.pdf\n";
  // The script needs its execute bit to be started as a program.
  fs::permissions(viewer, fs::perms::owner_all);
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
  // The stub's folder goes first so that its xdg-open is found before an installed one. The rest
  // of PATH stays, since the script itself needs cp and mv.
  open({{"PATH", (config_ / "bin").string() + ":" + path}, {"TMPDIR", (config_ / "tmp").string()}});
  painted();
  ASSERT_EQ(ask("command", Json{{"command", "document.setText"}, {"params", Json{{"text", "Quarterly printing check"}}}})["ok"],
            true);

  // 2.0 is a whole number but a floating-point JSON value, and it is refused.
  EXPECT_EQ(error("ui.printPreview", Json{{"page", 2.0}}), "page must be a nonnegative integer");
  // A refused preview must not have opened the view.
  EXPECT_EQ(result("ui.inspect")["ui"]["backstage"], false);
  // A zoom above the range is accepted and limited, not refused: 1000 comes back as 400.
  const Json zoomed = result("ui.printPreview", Json{{"zoom", 1000}});
  EXPECT_EQ(zoomed, (Json{{"page", 1}, {"pages", 1}, {"zoom", 400.0}}));
  const Json state = result("ui.inspect")["ui"];
  EXPECT_EQ(state["backstage"], true);
  EXPECT_EQ(state["backstagePage"], "print");
  EXPECT_TRUE(shows("heading", "Print Preview"));
  EXPECT_TRUE(shows("button", "Print"));
  EXPECT_TRUE(shows("button", "PDF document (*.pdf)"));
  // The value is case-sensitive: "Page" is not "page".
  EXPECT_EQ(error("ui.printPreview", Json{{"fit", "Page"}}), "fit must be page or width");
  EXPECT_EQ(error("ui.printPreview", Json{{"zoom", "150"}}), "zoom must be a finite percentage");

  // Printing twice without an edit must give equal replies, so the size in the first one holds for
  // either copy.
  const Json first = result("ui.print");
  const Json second = result("ui.print");
  EXPECT_EQ(first, second);
  std::vector<fs::path> copies;
  control_test::wait_for("two copies handed to the viewer", [&] {
    // Each poll starts afresh, otherwise a copy seen in two polls would count twice. Unfinished
    // .part- files have no .pdf extension and are passed over.
    copies.clear();
    for (const fs::directory_entry& e : fs::directory_iterator(config_ / "copies")) {
      if (e.path().extension() == ".pdf") copies.push_back(e.path());
    }
    return copies.size() >= 2;
  });
  // The wait ends at two or more copies; this also rules out a third.
  ASSERT_EQ(copies.size(), 2u);
  // Directory order is unspecified, so the copies are compared with each other and not matched to
  // a particular print.
  EXPECT_EQ(read_file(copies[0]), read_file(copies[1]));
  EXPECT_EQ(first["bytes"], fs::file_size(copies[0]));
  // qpdf also exits with a nonzero status for mere warnings, so these fail the check too.
  EXPECT_EQ(std::system(("qpdf --check '" + copies[0].string() + "' > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(control_test::shell("pdftotext '" + copies[0].string() + "' -").find("Quarterly printing check"),
            std::string::npos);

  ASSERT_EQ(ask("ui.key", Json{{"key", "Escape"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return result("ui.inspect")["ui"]["backstage"] == false; })) << "the view stays open";
}

TEST_F(FileViewWindow, TemplateStoreCommands) {
  fs::create_directories(config_ / "picked");
  {
    // The template is made by an engine session inside the test. The block ends that session
    // before the program starts.
    engine::session::Session maker(doc::Document::from_text("Report body text"), program_services());
    ASSERT_TRUE(maker.execute("file.saveTemplate", Json{{"path", (config_ / "picked" / "Report.dotx").string()}}));
  }
  std::ofstream(config_ / "picked" / "notes.txt") << "plain";
  open();
  painted();
  const fs::path store = settings() / "Templates";

  // Listing an absent store gives an empty list and must not create the folder.
  EXPECT_EQ(result("ui.templates.list"), Json::array());
  EXPECT_FALSE(fs::exists(store));
  const std::string source = (config_ / "picked" / "Report.dotx").string();
  EXPECT_EQ(result("ui.templates.add", Json{{"path", source}}), (Json{{"id", "Report.dotx"}}));
  // Adding the same file again keeps both: the second gets a numbered ID instead of replacing the
  // first.
  EXPECT_EQ(result("ui.templates.add", Json{{"path", source}}), (Json{{"id", "Report (2).dotx"}}));
  EXPECT_EQ(read_file(store / "Report.dotx"), read_file(source));
  EXPECT_EQ(read_file(store / "Report (2).dotx"), read_file(source));
  // The expected order follows the names, "Report" before "Report (2)". By file name the space
  // would sort before the dot and turn the two round.
  EXPECT_EQ(result("ui.templates.list"), (Json::array({Json{{"id", "Report.dotx"}, {"name", "Report"}},
                                                       Json{{"id", "Report (2).dotx"}, {"name", "Report (2)"}}})));

  // "report" differs from the stored "Report" only in case and still counts as taken, even where
  // the file system would allow both.
  EXPECT_EQ(error("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "report"}}),
            "My Templates: that name already exists; nothing was overwritten");
  EXPECT_TRUE(fs::exists(store / "Report (2).dotx"));
  // The ID is the file name, so a rename changes it. Later requests must use the returned one.
  EXPECT_EQ(result("ui.templates.rename", Json{{"id", "Report (2).dotx"}, {"name", "Budget"}}),
            (Json{{"id", "Budget.dotx"}}));
  EXPECT_TRUE(fs::exists(store / "Budget.dotx"));
  EXPECT_FALSE(fs::exists(store / "Report (2).dotx"));

  EXPECT_EQ(error("ui.templates.add", Json{{"path", (config_ / "picked" / "notes.txt").string()}}),
            "My Templates: choose a .dotx template; .hwtx is not enabled");
  // The link points to a valid template, so the refusal can only be about its being a link.
  fs::create_symlink(source, store / "Linked.dotx");
  EXPECT_EQ(error("ui.templates.use", Json{{"id", "Linked.dotx"}}), "My Templates: template must be a regular file");
  // An ID that climbs out of the store is refused as an ID.
  EXPECT_EQ(error("ui.templates.use", Json{{"id", "../Report.dotx"}}), "My Templates: invalid template ID");

  ASSERT_EQ(ask("ui.templates.use", Json{{"id", "Report.dotx"}})["ok"], true);
  const Json document = ask("document.inspect")["result"];
  EXPECT_NE(base::to_compact(document).find("Report body text"), std::string::npos) << base::to_compact(document);

  // Removing one template must leave the other stored one and the file it was added from.
  EXPECT_EQ(result("ui.templates.remove", Json{{"id", "Budget.dotx"}}), (Json{{"removed", true}}));
  EXPECT_FALSE(fs::exists(store / "Budget.dotx"));
  EXPECT_TRUE(fs::exists(store / "Report.dotx"));
  EXPECT_TRUE(fs::exists(source));
}

TEST_F(FileViewWindow, ColumnColoursByTheme) {
  open();
  painted();
  ASSERT_EQ(result("ui.backstage", Json{{"value", true}, {"page", "home"}}), (Json{{"backstage", true}}));
  ASSERT_TRUE(shows("navEntry", "Home"));

  const struct {
    const char* theme;
    bool reduce;
    const char* file;
  } cases[] = {{"light", false, "file-view-light.png"},
               {"frost-night", true, "file-view-frost-night-opaque.png"},
               {"frost-day", false, "file-view-frost-day.png"}};
  // All the screenshots are taken first and kept by theme name, so the same points can be compared
  // across themes afterwards.
  std::map<std::string, render::PicturePixmap> shots;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.theme);
    result("ui.theme", Json{{"value", c.theme}});
    result("ui.crystal", Json{{"reduceTransparency", c.reduce}});
    // Taken once frames in the new look have been drawn.
    std::optional<render::PicturePixmap> image = screenshot(config_ / c.file);
    ASSERT_TRUE(image.has_value());
    shots[c.theme] = std::move(*image);
  }
  // A point of the column below the entries and above the About entry.
  const render::PicturePixmap& light = shots["light"];
  const int x = 150;
  // Measured from the bottom edge: a height of 800 gives y 680. The other shots are read at the
  // same point, which relies on the window keeping its size.
  const int y = static_cast<int>(light.height) - 120;
  EXPECT_EQ(rgb_at(light, x, y), 0x3B5BDBu);
  EXPECT_EQ(rgb_at(shots["frost-night"], x, y), 0x0E1C2Cu);
  // With transparency reduced the column is one flat colour, so a second point far from the first
  // must match exactly.
  EXPECT_EQ(rgb_at(shots["frost-night"], 100, 30), 0x0E1C2Cu);
  // Frost Day: the artwork under its wash, so the column is neither plain nor the same top to
  // bottom.
  const render::PicturePixmap& day = shots["frost-day"];
  EXPECT_NE(rgb_at(day, x, y), 0x172F48u);
  EXPECT_NE(rgb_at(day, x, y), rgb_at(day, x, 60));
}

TEST_F(FileViewWindow, PdfButtonsSaveWhereTheDialogAnswers) {
  const fs::path answers = config_ / "answers.txt";
  // One answer a line, in the order the saves are made below: Export page first, then Print
  // Preview.
  std::ofstream(answers) << (config_ / "exported.pdf").string() << "\n" << (config_ / "previewed.pdf").string() << "\n";
  open({{"HALCYON_WRITE_DIALOG_ANSWERS", answers.string()}});
  painted();
  ASSERT_EQ(ask("command", Json{{"command", "document.setText"}, {"params", Json{{"text", "Exported words"}}}})["ok"], true);
  result("ui.backstage", Json{{"value", true}, {"page", "export"}});
  ASSERT_TRUE(shows("heading", "Export"));
  click("button", "PDF document (*.pdf)");
  ASSERT_TRUE(appears(config_ / "exported.pdf"));
  result("ui.printPreview");
  ASSERT_TRUE(shows("heading", "Print Preview"));  // not the Export page's button of an older frame
  click("button", "PDF document (*.pdf)");
  ASSERT_TRUE(appears(config_ / "previewed.pdf"));
  // Saved whole under the name (a temporary file renamed), so it reads as soon as it is there.
  for (const char* name : {"exported.pdf", "previewed.pdf"}) {
    const std::string file = (config_ / name).string();
    EXPECT_NE(control_test::shell("pdftotext '" + file + "' -").find("Exported words"), std::string::npos) << name;
  }
  EXPECT_EQ(result("ui.inspect")["ui"]["backstage"], true);  // the view stays open
}

TEST_F(FileViewWindow, TitleTypedOnTheInfoPage) {
  open();
  painted();
  result("ui.backstage", Json{{"value", true}, {"page", "info"}});
  ASSERT_TRUE(shows("textField", "Title"));
  Json field;
  ASSERT_TRUE(eventually([&] {
    // The rectangle is an array only once the widget has been found, which is what ends the wait.
    field = steady_widget([](const Json& w) { return w["kind"] == "textField" && w["label"] == "Title"; })["rect"];
    return field.is_array();
  })) << base::to_compact(widgets()).substr(0, 2000);
  // [left, top, width, height]
  const float x = field[0].get<float>() + field[2].get<float>() / 2;
  const float y = field[1].get<float>() + field[3].get<float>() / 2;
  ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}})["ok"], true);
  for (const char* key : {"Q", "3"}) ASSERT_EQ(ask("ui.text", Json{{"text", key}})["ok"], true);
  // The field shows the document's title again every frame.
  std::string title;
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      // The last title seen is kept for the failure message.
      if (w["kind"] == "textField" && w["label"] == "Title" && w["value"].is_string()) title = w["value"];
    }
    return title == "Q3";
  })) << title;
}

TEST_F(FileViewWindow, EveryPageDraws) {
  open();
  painted();
  ASSERT_EQ(ask("command", Json{{"command", "document.setText"}, {"params", Json{{"text", "A page to preview"}}}})["ok"],
            true);
  // Page IDs as the request takes them, each with the heading it must show; "print" is headed
  // "Print Preview".
  const std::pair<const char*, const char*> pages[] = {{"new", "New"},       {"open", "Open"},
                                                       {"info", "Info"},     {"export", "Export"},
                                                       {"print", "Print Preview"}, {"options", "Options"}};
  for (const auto& [page, heading] : pages) {
    SCOPED_TRACE(page);
    result("ui.backstage", Json{{"value", true}, {"page", page}});
    EXPECT_TRUE(shows("heading", heading));
    EXPECT_TRUE(screenshot(config_ / ("file-view-" + std::string(page) + ".png")).has_value());
  }
}

// In Japanese every check box of the Options page is translated, the AutoSave one with the
// product's name filled in.
TEST_F(FileViewWindow, JapaneseOptionsAreTranslated) {
  open({{"SCRIVANO_LANGUAGE", "ja"}});
  painted();
  result("ui.backstage", Json{{"value", true}, {"page", "options"}});
  // The appearance switches and this program's AutoSave label stay in English; the other
  // switches are translated.
  const std::set<std::string> english = {"Reduce transparency", "Reduce motion",
                                         "AutoSave documents you have saved in Halcyon Dovud"};
  // This also waits for the page to be drawn, so the single widget list fetched below is not that
  // of an earlier frame.
  EXPECT_TRUE(shows("checkbox", "AutoSave documents you have saved in Halcyon Dovud"));
  std::size_t boxes = 0;
  const Json drawn = result("ui.widgets")["widgets"];
  for (const Json& w : drawn) {
    if (w["area"] != "backstage" || w["kind"] != "checkbox") continue;
    ++boxes;
    const std::string label = w["label"].get<std::string>();
    if (english.contains(label)) continue;
    // In UTF-8 every byte of a non-ASCII character is 0x80 or more, so one such byte marks a
    // translated label. The cast matters where char is signed: 0xE3 would otherwise be -29 and
    // fail the comparison.
    EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << "untranslated: " << label;
  }
  // Without a minimum, a page with no check boxes would pass the loop unchecked.
  EXPECT_GE(boxes, 6u);
  EXPECT_TRUE(screenshot(config_ / "file-view-options-ja.png").has_value());
}

}  // namespace
