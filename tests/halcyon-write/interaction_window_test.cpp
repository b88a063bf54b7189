// What a user meets with real keys and clicks under a window manager: a new comment's box takes
// the keyboard, the Save Changes prompt answers from the keyboard, menus and drop-downs open
// inside the window, Modify… in the Styles pane opens the style dialog, paging the Styles
// gallery leaves the keyboard with the page, a scroll thumb follows a drag, a control under a
// dialog shows no hover text, printing without a PDF viewer says what to install and the file
// dialogs carry the program's name.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/json_text.h"
#include "engine/session.h"
#include "managed_program.h"
#include "program_services.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class Interaction : public control_test::ManagedProgram {
 protected:
  // Waits until the program has drawn two frames more than now, so that a pointer event sent
  // before has been taken in a frame of its own.
  void two_frames() {
    const auto frame = [&] { return ask("ui.widgets")["result"]["frame"].get<double>(); };
    const double now = frame();
    ASSERT_TRUE(eventually([&] { return frame() >= now + 2; }));
  }
  std::string at(double x, double y) {
    return "mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
  }
  // Whether a widget's rectangle lies inside the window.
  bool inside_window(const Json& w) {
    const Json size = state()["window"];
    const Json& r = w["rect"];
    return r[0].get<double>() >= 0 && r[1].get<double>() >= 0 &&
           r[0].get<double>() + r[2].get<double>() <= size[0].get<double>() &&
           r[1].get<double>() + r[3].get<double>() <= size[1].get<double>();
  }
  // The widgets of that kind in the area once two frames in a row drew them in the same places.
  std::vector<Json> steady(std::string_view kind, std::string_view area) {
    std::vector<Json> before, now;
    EXPECT_TRUE(eventually([&] {
      before = std::exchange(now, all(kind, area));
      return !now.empty() && now == before;
    })) << "no steady " << kind << " in " << area;
    return now;
  }
  // A program whose PATH starts with a folder holding `program`, a shell script of `body`.
  void open_with_stub(const std::string& program, const std::string& body) {
    fs::create_directories(config_ / "bin");
    const fs::path stub = config_ / "bin" / program;
    std::ofstream(stub) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(stub, fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    ASSERT_NO_FATAL_FAILURE(open_managed({{"PATH", (config_ / "bin").string() + ":" + path}}));
  }
  // A recipient list of two fields and forty rows.
  void load_recipients() {
    Json rows = Json::array();
    for (int i = 0; i < 40; ++i) rows.push_back(Json::array({"Name" + std::to_string(i), "City" + std::to_string(i)}));
    run("mailings.recipients", Json{{"fields", Json::array({"Name", "City"})}, {"rows", rows}});
  }
};

class InteractionWindow : public Interaction {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }
};

class InteractionSmallWindow : public Interaction {
 protected:
  static void SetUpTestSuite() { start_screen("1024x768x24"); }
};

TEST_F(InteractionWindow, ANewCommentsBoxTakesTheKeyboardAndTheTextStaysAsItWas) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const std::string text = "Harbour walls need repair soon.";
  type(text);
  ASSERT_TRUE(eventually([&] { return document_text() == text; })) << document_text();
  keys("Home ctrl+Right ctrl+shift+Right");  // "walls "
  const auto comment_box = [&] {
    for (const Json& w : all("field", "pane")) {
      if (w["selected"] == true) return w;
    }
    return Json();
  };

  // The shortcut and the comment typed straight after it.
  keys_then_type("ctrl+alt+m", "Ask the engineer.");
  EXPECT_TRUE(eventually([&] { return comment_box()["value"] == "Ask the engineer."; }))
      << base::to_compact(all("field", "pane"));
  EXPECT_EQ(document_text(), text);
  // Enter keeps it, covering "walls", and the page has the keyboard again.
  keys("Return");
  Json comments;
  EXPECT_TRUE(eventually([&] {
    comments = ask("engine.execute", Json{{"command", "review.comments"}})["result"];
    return comments.is_array() && comments.size() == 1 && comments[0]["text"] == "Ask the engineer.";
  })) << base::to_compact(comments);
  EXPECT_EQ(comments[0]["anchor"]["off"], 8);
  EXPECT_TRUE(eventually([&] { return state()["focused"] == true; }));

  // Review › New Comment with the pointer does the same.
  Json tab;
  ASSERT_TRUE(eventually([&] { return (tab = find("tab", "Review", "tabs")).is_object(); }));
  real_click(tab);
  Json button;
  ASSERT_TRUE(eventually([&] { return (button = find("button", "New Comment (Ctrl+Alt+M)", "ribbon")).is_object(); }));
  real_click(button);
  type("Second");
  EXPECT_TRUE(eventually([&] { return comment_box()["value"] == "Second"; })) << base::to_compact(all("field", "pane"));
  EXPECT_EQ(document_text(), text);
}

// Text typed after a footnote's reference, and in the paragraph Enter makes there, is body text
// in the body's format, not the reference's small raised type.
TEST_F(InteractionWindow, TypingAfterAFootnoteReferenceIsBodyText) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Hello");
  ASSERT_TRUE(eventually([&] { return document_text() == "Hello"; })) << document_text();
  keys_then_type("ctrl+alt+f", "A note.");
  ASSERT_TRUE(eventually([&] { return ask("engine.execute", Json{{"command", "references.notes"}})["result"] ==
                                      Json::array({Json{{"id", 1}, {"kind", "footnote"}, {"text", " A note."}}}); }));
  // Back in the body, at the end of its line: after the reference.
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["caret"].is_object() && ask("document.selection")["result"]["focus"]["story"] == "body"; }));
  keys_then_type("End", " world.");
  keys_then_type("Return", "Next paragraph.");
  ASSERT_TRUE(eventually([&] { return document_text() == "Hello world.\nNext paragraph."; })) << document_text();
  const fs::path file = config_ / "note.docx";
  ASSERT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", file.string()}}}})["ok"], true);
  EXPECT_EQ(control_test::shell("/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); "
                                "print([[r.text for r in p.runs if r._r.style is not None] for p in d.paragraphs])\" '" +
                                file.string() + "'"),
            "[[''], []]")
      << "only the reference itself is in the reference's style";
}

TEST_F(InteractionWindow, TheSaveChangesPromptAnswersFromTheKeyboard) {
  const fs::path file = config_ / "Letter.docx";
  {
    engine::session::Session session(doc::Document::create(), program_services());
    ASSERT_TRUE(session.execute("document.setText", Json{{"text", "As saved"}}).has_value());
    ASSERT_TRUE(session.execute("file.saveAs", Json{{"path", file.string()}}).has_value());
  }
  const std::string saved = control_test::read_file(file);
  struct Attempt {
    const char* keys;
    bool closes;  // the document is closed without saving; otherwise the prompt is cancelled
  };
  // Cancel comes last: the program is still open after it.
  const Attempt attempts[] = {{"Tab Return", true}, {"n", true}, {"alt+n", true}, {"Right Right Return", false}};
  for (const Attempt& a : attempts) {
    SCOPED_TRACE(a.keys);
    ASSERT_NO_FATAL_FAILURE(open_managed({}, {file.string()}));
    ASSERT_NO_FATAL_FAILURE(click_page());
    type("x");
    ASSERT_TRUE(eventually([&] { return state()["dirty"] == true; }));
    keys("ctrl+w");
    ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "saveChanges"; })) << base::to_compact(dialog());
    if (std::string_view(a.keys).starts_with("Tab")) {
      // Tab rings Don't Save, which the read-out shows selected.
      keys("Tab");
      EXPECT_TRUE(eventually([&] { return find("button", "Don't Save", "dialog")["selected"] == true; }));
      keys("Return");
    } else {
      keys(a.keys);
    }
    if (a.closes) {
      EXPECT_EQ(wait_exit(), 0);
    } else {
      EXPECT_TRUE(eventually([&] { return dialog().is_null(); }));
      EXPECT_EQ(state()["dirty"], true);
    }
    EXPECT_EQ(control_test::read_file(file), saved) << "the file was saved over";
  }
}

TEST_F(InteractionWindow, ModifyInTheStylesPaneOpensTheStyleDialogOnThatStyle) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  run("view.stylesPane", Json{{"value", true}});
  Json heading;
  ASSERT_TRUE(eventually([&] { return (heading = find("item", "Heading 1", "pane")).is_object(); }));
  const auto [x, y] = centre(heading["rect"]);
  xdotool(at(x, y) + " click 3");
  Json modify;
  ASSERT_TRUE(eventually([&] { return (modify = find("menuItem", "Modify\u2026", "popup")).is_object(); }));
  real_click(modify);
  EXPECT_TRUE(eventually([&] { return dialog()["dialog"] == "modifyStyle"; })) << base::to_compact(dialog());
  EXPECT_EQ(dialog()["id"], "Heading1");
  EXPECT_EQ(dialog()["name"], "Heading 1");
}

TEST_F(InteractionWindow, PagingTheStylesGalleryLeavesTheKeyboardWithThePage) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("ab");
  ASSERT_TRUE(eventually([&] { return document_text() == "ab"; }));
  Json down;
  ASSERT_TRUE(eventually([&] { return (down = find("button", "chevronDown", "ribbon")).is_object(); }));
  real_click(down);
  type("cd");
  EXPECT_TRUE(eventually([&] { return document_text() == "abcd"; })) << document_text();
}

TEST_F(InteractionWindow, PrintingWithoutAPdfViewerSaysWhatToInstall) {
  // xdg-open's answer when no program is set up for the file's type.
  ASSERT_NO_FATAL_FAILURE(open_with_stub("xdg-open", "exit 3"));
  run("document.setText", Json{{"text", "To print"}});
  for (const auto& [kind, label, area] : {std::tuple{"tab", "File", "tabs"}, std::tuple{"navEntry", "Print", "backstage"},
                                          std::tuple{"button", "Print", "backstage"}}) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find(kind, label, area)).is_object(); })) << label;
    real_click(w);
  }
  const std::string said =
      "Print failed: couldn't open a PDF viewer: no program for PDF files is installed; install a PDF viewer";
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : all("label", "backstage")) {
      if (w["label"].get<std::string>().starts_with(said)) return true;
    }
    return false;
  }));
}

TEST_F(InteractionWindow, TheFileDialogsCarryTheProgramsName) {
  const fs::path record = config_ / "zenity-args.txt";
  ASSERT_NO_FATAL_FAILURE(open_with_stub("zenity", "printf '%s\\n' \"$@\" >> '" + record.string() + "'"));
  ASSERT_NO_FATAL_FAILURE(click_page());
  keys("ctrl+o");
  EXPECT_TRUE(eventually([&] {
    return control_test::read_file(record).find("--title=Open - Halcyon Dovud\n") != std::string::npos;
  })) << control_test::read_file(record);
}

TEST_F(InteractionSmallWindow, MenusOpenInsideTheWindowAtItsFootAndRightEdge) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  // A page of lines, the last one ending near the right margin in a word with synonyms: the
  // view follows the caret down to it.
  std::string lines;
  for (int i = 0; i < 14; ++i) lines += "line " + std::to_string(i) + "\n";
  lines += "The weather today was bright and the tide was in the harbour at the end of the day happy";
  ASSERT_EQ(ask("engine.typeParagraphs", Json{{"text", lines}})["ok"], true);
  Json caret;
  ASSERT_TRUE(eventually([&] { return (caret = state()["caret"]).is_object(); }));
  settled();
  caret = state()["caret"];
  const double pointer_y = caret["y"].get<double>() + caret["h"].get<double>() / 2;
  xdotool(at(caret["x"].get<double>() - 12, pointer_y) + " click 3");
  const std::vector<Json> rows = steady("menuItem", "contextMenu");
  for (const Json& row : rows) EXPECT_TRUE(inside_window(row)) << base::to_compact(row);
  EXPECT_LE(rows.back()["rect"][1].get<double>() + rows.back()["rect"][3].get<double>(), pointer_y)
      << "the menu opens above the pointer";

  // Its Synonyms submenu opens inside the window too, on the left where the right has no room.
  Json synonyms;
  for (const Json& row : rows) {
    if (row["label"] == "Synonyms") synonyms = row;
  }
  ASSERT_TRUE(synonyms.is_object()) << "no synonyms for happy";
  const auto [sx, sy] = centre(synonyms["rect"]);
  xdotool(at(sx, sy));
  Json glad;
  ASSERT_TRUE(eventually([&] { return (glad = find("menuItem", "glad", "contextMenu")).is_object(); }));
  EXPECT_TRUE(inside_window(glad)) << base::to_compact(glad);
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return all("menuItem", "contextMenu").empty(); }));

  // A style's menu in the Styles pane, opened on the last style in view, goes up from it.
  run("view.stylesPane", Json{{"value", true}});
  const double height = state()["window"][1].get<double>();
  Json lowest;
  ASSERT_TRUE(eventually([&] {
    for (const Json& item : all("item", "pane")) {
      const double bottom = item["rect"][1].get<double>() + item["rect"][3].get<double>();
      if (item["group"] == "Styles" && bottom < height - 60) lowest = item;
    }
    return lowest.is_object() && lowest["rect"][1].get<double>() > height - 200;
  }));
  const auto [lx, ly] = centre(lowest["rect"]);
  xdotool(at(lx, ly) + " click 3");
  const std::vector<Json> entries = steady("menuItem", "popup");
  for (const Json& entry : entries) {
    EXPECT_TRUE(inside_window(entry)) << base::to_compact(entry);
    EXPECT_LE(entry["rect"][1].get<double>() + entry["rect"][3].get<double>(), lowest["rect"][1].get<double>())
        << base::to_compact(entry);
  }
}

TEST_F(InteractionSmallWindow, TheRecipientListsScrollThumbsFollowTheDrag) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  load_recipients();
  ASSERT_EQ(ask("ui.dialog", Json{{"name", "recipientList"}})["ok"], true);
  // Drags the thumb of that scroll bar by (dx, dy), a step a frame.
  const auto drag = [&](std::string_view bar, double dx, double dy) {
    Json thumb;
    ASSERT_TRUE(eventually([&] { return (thumb = find("scrollbar", bar, "dialog")).is_object(); })) << bar;
    const auto [x, y] = centre(thumb["rect"]);
    xdotool(at(x, y) + " mousedown 1");
    ASSERT_NO_FATAL_FAILURE(two_frames());
    xdotool(at(x + dx / 2, y + dy / 2));
    ASSERT_NO_FATAL_FAILURE(two_frames());
    xdotool(at(x + dx, y + dy));
    ASSERT_NO_FATAL_FAILURE(two_frames());
    xdotool("mouseup 1");
  };
  Json name;
  ASSERT_TRUE(eventually([&] { return (name = find("textbox", "field_name_1", "dialog")).is_object(); }));
  const double left = name["rect"][0].get<double>();
  ASSERT_NO_FATAL_FAILURE(drag("recipients_h horizontal", 200, 0));
  EXPECT_TRUE(eventually([&] { return find("textbox", "field_name_1", "dialog")["rect"][0].get<double>() < left; }))
      << "the table did not scroll sideways";
  // Sideways the rows' own scroll bar comes into view; dragging it down takes the first rows
  // out of view.
  ASSERT_NO_FATAL_FAILURE(drag("recipients_v vertical", 0, 150));
  EXPECT_TRUE(eventually([&] {
    return widget("textbox", "field_name_1", "dialog").is_object() && widget("textbox", "cell_0_1", "dialog").is_null();
  })) << "the rows did not scroll";
}

TEST_F(InteractionSmallWindow, AControlUnderADialogShowsNoHoverText) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  load_recipients();
  Json center;
  ASSERT_TRUE(eventually([&] { return (center = find("button", "Center (Ctrl+E)", "ribbon")).is_object(); }));
  const auto [x, y] = centre(center["rect"]);
  xdotool(at(x, y));
  ASSERT_TRUE(eventually([&] { return find("tooltip", "Center (Ctrl+E)", "tooltip").is_object(); }));
  // The Recipient List opens over the button while the pointer rests on it.
  ASSERT_EQ(ask("ui.dialog", Json{{"name", "recipientList"}})["ok"], true);
  Json window;
  ASSERT_TRUE(eventually([&] { return (window = find("dialog", "Recipient List", "dialog")).is_object(); }));
  const Json& r = window["rect"];
  ASSERT_TRUE(x > r[0].get<double>() && x < r[0].get<double>() + r[2].get<double>() && y > r[1].get<double>() &&
              y < r[1].get<double>() + r[3].get<double>())
      << "the dialog does not cover the button: " << base::to_compact(r);
  EXPECT_TRUE(eventually([&] { return all("tooltip", "tooltip").empty(); })) << base::to_compact(all("tooltip", "tooltip"));
}

}  // namespace
