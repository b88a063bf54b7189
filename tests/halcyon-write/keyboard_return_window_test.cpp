// Where the keyboard goes when something the user opened closes, with real keys and clicks
// under a window manager: after every dialog and ribbon drop-down the next key is typed on the
// page at the caret (into the first cell of a table the dialog made); in Modify Style a click
// gives its box the keyboard and a typed size is the size; the file view's boxes and the
// dialogs' boxes select as the other text boxes do; a bookmark's name and a comment's reply
// take the keys and give them back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class KeyboardReturnWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  void open_tab(std::string_view tab) { ASSERT_NO_FATAL_FAILURE(click_widget("tab", tab, "tabs")); }
  // Insert › Table › Insert Table…, once its dialog is open.
  void open_insert_table_dialog() {
    ASSERT_NO_FATAL_FAILURE(open_tab("Insert"));
    ASSERT_NO_FATAL_FAILURE(click_widget("dropdown", "Table", "ribbon"));
    ASSERT_NO_FATAL_FAILURE(click_widget("menuItem", "Insert Table\u2026", "popup"));
    ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "insertTable"; })) << base::to_compact(dialog());
  }
  // Types `letter` and waits until the body's text reads `expected`: the page had the keyboard.
  void expect_page_takes(std::string_view letter, const std::string& expected, std::string_view after) {
    type(letter);
    EXPECT_TRUE(eventually([&] { return document_text() == expected; }))
        << "after " << after << ": " << document_text() << " (focused " << state()["focused"] << ")";
  }
  Json comments() {
    return ask("engine.execute", Json{{"command", "review.comments"}, {"params", Json::object()}})["result"];
  }
  // The text of the first table's first cell, as document.inspect gives it.
  std::string first_cell() {
    const Json inspected = ask("document.inspect");
    for (const Json& block : inspected["result"]["blocks"]) {
      if (block["type"] == "table") return block["cells"][0][0].get<std::string>();
    }
    return {};
  }
  // The style's formatting as the style list gives it.
  Json style_format(std::string_view id) {
    const Json reply = ask("engine.execute", Json{{"command", "styles.manage"}, {"params", Json::object()}});
    for (const Json& style : reply["result"]) {
      if (style["id"] == id) return style;
    }
    ADD_FAILURE() << "no style " << id << " in " << base::to_compact(reply).substr(0, 300);
    return Json();
  }
};

TEST_F(KeyboardReturnWindow, EveryDialogAndDropDownGivesTheKeyboardBackToThePage) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Some words here");
  std::string text = "Some words here";
  ASSERT_TRUE(eventually([&] { return document_text() == text; })) << document_text();

  // How each one opens (and what shows it is open), and the key that closes it.
  struct Case {
    std::string name;
    std::function<void()> open;
    std::string dialog;  // the dialog that opens, or empty for a drop-down
    std::string close;
  };
  const auto by_keys = [this](std::string k) { return [this, k] { keys(k); }; };
  const auto by_click = [this](std::string kind, std::string label, std::string tab = "Home") {
    return [this, kind, label, tab] {
      open_tab(tab);
      click_widget(kind, label, "ribbon");
    };
  };
  const std::vector<Case> cases = {
      {"Ctrl+D, Escape", by_keys("ctrl+d"), "font", "Escape"},
      {"Ctrl+D, Enter", by_keys("ctrl+d"), "font", "Return"},
      {"Ctrl+H, Escape", by_keys("ctrl+h"), "find", "Escape"},
      {"the Font launcher", by_click("launcher", "Font settings"), "font", "Escape"},
      {"the Paragraph launcher", by_click("launcher", "Paragraph settings"), "paragraph", "Escape"},
      {"Home › Find", by_click("dropdown", "Find"), "", "Escape"},
      {"Home › Select", by_click("dropdown", "Select"), "", "Escape"},
      {"Home › Borders", by_click("arrow", "Borders"), "", "Escape"},
      {"Insert › Quick Parts", by_click("dropdown", "Quick Parts", "Insert"), "", "Escape"},
      {"Insert › Header", by_click("dropdown", "Header", "Insert"), "", "Escape"},
  };
  char letter = 'A';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(c.open());
    if (c.dialog.empty()) {
      ASSERT_TRUE(eventually([&] { return !all("menuItem", "popup").empty(); })) << "no drop-down opened";
      EXPECT_EQ(state()["focused"], false);
    } else {
      ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == c.dialog; })) << base::to_compact(dialog());
    }
    keys(c.close);
    ASSERT_TRUE(eventually([&] { return dialog().is_null() && all("menuItem", "popup").empty(); }));
    text += letter;
    expect_page_takes(std::string(1, letter), text, c.name);
    ++letter;
  }
}

TEST_F(KeyboardReturnWindow, TypingGoesOnInTheFirstCellOfTheTableInsertTableMade) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_insert_table_dialog());
  type("6");
  ASSERT_TRUE(eventually([&] { return dialog()["cols"] == 6; })) << base::to_compact(dialog());
  keys_then_type("Tab", "5");
  ASSERT_TRUE(eventually([&] { return dialog()["rows"] == 5; })) << base::to_compact(dialog());
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  type("Name");
  Json table;
  EXPECT_TRUE(eventually([&] {
    const Json inspected = ask("document.inspect");
    for (const Json& block : inspected["result"]["blocks"]) {
      if (block["type"] == "table") table = block;
    }
    return table.is_object() && table["cells"][0][0] == "Name";
  })) << base::to_compact(table);
  EXPECT_EQ(table["rows"], 5);
  EXPECT_EQ(table["cols"], 6);
}

// Insert › Bookmark over two selected words: the name box has the keys as the dialog opens, Add
// marks the words, and a key typed afterwards replaces them inside the bookmark.
TEST_F(KeyboardReturnWindow, BookmarkTakesTheTypedNameAndKeepsTheSelection) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Put the seal kit");
  ASSERT_TRUE(eventually([&] { return document_text() == "Put the seal kit"; })) << document_text();
  keys("ctrl+shift+Left ctrl+shift+Left");
  ASSERT_TRUE(eventually([&] { return ask("document.selection")["result"]["text"] == "seal kit"; }))
      << base::to_compact(ask("document.selection"));
  ASSERT_NO_FATAL_FAILURE(open_tab("Insert"));
  ASSERT_NO_FATAL_FAILURE(click_widget("button", "Bookmark", "ribbon"));
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "bookmark"; })) << base::to_compact(dialog());
  type("shelf");
  ASSERT_TRUE(eventually([&] { return dialog()["name"] == "shelf"; })) << base::to_compact(dialog());
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  type("#");
  EXPECT_TRUE(eventually([&] { return document_text() == "Put the #"; })) << document_text();
  const Json names = ask("engine.execute", Json{{"command", "insert.crossReference"}, {"params", Json::object()}});
  EXPECT_NE(base::to_compact(names).find("\"shelf\""), std::string::npos) << base::to_compact(names);
}

// A comment and its reply in a table cell: the reply is in the document as it is typed, Escape
// gives the keys back to the page with the caret after the commented text, which stays.
TEST_F(KeyboardReturnWindow, AReplyIsWrittenAsTypedAndTheCommentedCellTextStays) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_insert_table_dialog());
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  type("S-03");
  ASSERT_TRUE(eventually([&] { return first_cell() == "S-03"; })) << first_cell();
  keys("shift+Home");
  ASSERT_TRUE(eventually([&] { return ask("document.selection")["result"]["text"] == "S-03"; }));

  // New Comment: its box has the keys; Enter goes back to the page.
  keys_then_type("ctrl+alt+m", "Right part?");
  ASSERT_TRUE(eventually([&] { return comments().size() == 1 && comments()[0]["text"] == "Right part?"; }))
      << base::to_compact(comments());
  keys("Return");

  // Reply: written into the document while it is typed, before Enter or Escape.
  Json reply_button;
  ASSERT_TRUE(eventually([&] { return (reply_button = widget("button", "Reply", "pane")).is_object(); }));
  real_click(reply_button);
  ASSERT_TRUE(eventually([&] { return widget("field", "Write a reply", "pane").is_object(); }));
  type("Yes, checked");
  Json listed;
  ASSERT_TRUE(eventually([&] {
    listed = comments();
    return listed.size() == 2 && listed[1]["text"] == "Yes, checked" && state()["dirty"] == true;
  })) << base::to_compact(listed);
  EXPECT_EQ(listed[1]["parent"], listed[0]["id"]);

  // Escape leaves the reply; what is typed next goes after the commented text, and the thread
  // stays.
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; })) << "the page did not get the keys back";
  EXPECT_EQ(comments()[1]["text"], "Yes, checked");
  type("#");
  EXPECT_TRUE(eventually([&] { return first_cell() == "S-03#"; })) << first_cell();
  EXPECT_EQ(comments().size(), 2u) << base::to_compact(comments());
}

TEST_F(KeyboardReturnWindow, ModifyStyleTakesATypedSizeInTheClickedBox) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const Json size_before = style_format("Heading1")["format"]["size"];
  ASSERT_TRUE(size_before.is_number());
  ASSERT_NE(size_before, 26);
  ASSERT_NO_FATAL_FAILURE(click_widget("launcher", "Styles settings", "ribbon"));
  Json heading;
  ASSERT_TRUE(eventually([&] { return (heading = find("item", "Heading 1", "pane")).is_object(); }));
  const auto [x, y] = centre(heading["rect"]);
  xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) +
          " click 3");
  ASSERT_NO_FATAL_FAILURE(click_widget("menuItem", "Modify\u2026", "popup"));
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "modifyStyle"; })) << base::to_compact(dialog());

  // Space before and after share their row.
  Json before, after;
  ASSERT_TRUE(eventually([&] {
    before = find("drag", "before", "dialog");
    after = find("drag", "after", "dialog");
    return before.is_object() && after.is_object();
  }));
  EXPECT_EQ(before["rect"][1], after["rect"][1]);
  EXPECT_GT(after["rect"][0].get<double>(), before["rect"][0].get<double>());

  // A click on Size, Ctrl+A and the new size: the size changes, the name stays.
  ASSERT_NO_FATAL_FAILURE(click_widget("drag", "size", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("drag", "size", "dialog")["selected"] == true; }));
  keys_then_type("ctrl+a", "26");
  EXPECT_TRUE(eventually([&] { return dialog()["size"] == 26; })) << base::to_compact(dialog());
  EXPECT_EQ(dialog()["name"], "Heading 1");
  // Then Space after, by a click too.
  ASSERT_NO_FATAL_FAILURE(click_widget("drag", "after", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("drag", "after", "dialog")["selected"] == true; }));
  keys_then_type("ctrl+a", "9");
  EXPECT_TRUE(eventually([&] { return dialog()["after"] == 9; })) << base::to_compact(dialog());
  EXPECT_EQ(dialog()["size"], 26);

  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  Json style;
  EXPECT_TRUE(eventually([&] { return (style = style_format("Heading1"))["format"]["size"] == 26; })) << base::to_compact(style);
  EXPECT_EQ(style["name"], "Heading 1");
  EXPECT_EQ(style["format"]["spaceAfter"], 9);
}

TEST_F(KeyboardReturnWindow, TextBoxesSelectByKeysAndByClicks) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  const auto author = [&] { return state()["ui"]["author"]; };
  ASSERT_EQ(author(), "Scrivano User");

  // Options › User name: Ctrl+A, End then Shift+Home, a double click on a word and a triple
  // click each select what the next typing replaces.
  ASSERT_EQ(ask("ui.backstage", Json{{"value", true}, {"page", "options"}})["ok"], true);
  Json field;
  ASSERT_TRUE(eventually([&] { return (field = find("textField", "User name:", "backstage")).is_object(); }));
  real_click(field);
  ASSERT_TRUE(eventually([&] { return find("textField", "User name:", "backstage")["selected"] == true; }));
  keys_then_type("ctrl+a", "Ada Lovelace");
  EXPECT_TRUE(eventually([&] { return author() == "Ada Lovelace"; })) << author();
  keys_then_type("End shift+Home", "Grace Hopper");
  EXPECT_TRUE(eventually([&] { return author() == "Grace Hopper"; })) << author();
  const double left = field["rect"][0].get<double>() + 10, middle = field["rect"][1].get<double>() + 12;
  xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(left)) + " " +
          std::to_string(std::lround(middle)) + " click --repeat 2 --delay 60 1");
  type("Mary");
  EXPECT_TRUE(eventually([&] { return author() == "Mary Hopper"; })) << author();
  xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(left)) + " " +
          std::to_string(std::lround(middle)) + " click --repeat 3 --delay 60 1");
  type("Anne");
  EXPECT_TRUE(eventually([&] { return author() == "Anne"; })) << author();
  EXPECT_EQ(document_text(), "") << "the keys reached the document";
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["ui"]["backstage"] == false; }));

  // A dialog's box: a triple click selects its whole line.
  keys("ctrl+h");
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "find"; }));
  type("two words");
  ASSERT_TRUE(eventually([&] { return dialog()["query"] == "two words"; })) << base::to_compact(dialog());
  Json query;
  ASSERT_TRUE(eventually([&] { return (query = find("textbox", "query", "dialog")).is_object(); }));
  const auto [qx, qy] = centre(query["rect"]);
  xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(qx)) + " " + std::to_string(std::lround(qy)) +
          " click --repeat 3 --delay 60 1");
  type("one");
  EXPECT_TRUE(eventually([&] { return dialog()["query"] == "one"; })) << base::to_compact(dialog());
}

}  // namespace
