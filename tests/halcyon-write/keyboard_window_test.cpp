// Where the keyboard goes, with real keys and clicks under a window manager: the Navigation
// pane's search box after Ctrl+F, a dialog's first field, the ribbon's font boxes and their
// editing keys, and back to the page with Escape. The keys are typed as fast as a hand that
// knows where it is going, so that what follows a key that moves the keyboard arrives in the
// same frame as the key, or in the next ones, as the machine's load decides.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class KeyboardWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // Waits until the open dialog's member `key` reads `value`.
  void expect_dialog(std::string_view key, const Json& value) {
    EXPECT_TRUE(eventually([&] { return dialog()[std::string(key)] == value; }))
        << key << " is not " << base::to_compact(value) << ": " << base::to_compact(dialog());
  }
  Json ribbon_box(std::string_view id) { return widget("combo", id, "ribbon"); }
};

TEST_F(KeyboardWindow, CtrlFGivesTheKeyboardToTheSearchBoxAndEscapeGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(open_managed({}, {"--sample"}));
  const std::string before = document_text();
  ASSERT_NO_FATAL_FAILURE(click_page());

  keys_then_type("ctrl+f", "Heading");
  EXPECT_TRUE(eventually([&] { return widget("field", "Search document", "pane")["value"] == "Heading"; }))
      << base::to_compact(widget("field", "Search document", "pane"));
  EXPECT_EQ(widget("field", "Search document", "pane")["selected"], true);
  EXPECT_EQ(document_text(), before) << "the search word went into the document";
  EXPECT_EQ(state()["dirty"], false);
  EXPECT_EQ(state()["focused"], false);

  // Escape: the page has the keyboard again, and the next letter goes into the document.
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  type("Q");
  EXPECT_TRUE(eventually([&] { return document_text() != before; }));
  EXPECT_NE(document_text().find('Q'), std::string::npos);

  // Ctrl+F with the pane already open: the box takes the keyboard again, its word selected and
  // replaced by the new one.
  const std::string typed = document_text();
  keys_then_type("ctrl+f", "studio");
  EXPECT_TRUE(eventually([&] { return widget("field", "Search document", "pane")["value"] == "studio"; }))
      << base::to_compact(widget("field", "Search document", "pane"));
  EXPECT_EQ(document_text(), typed);
}

TEST_F(KeyboardWindow, DialogsOpenOnTheirFirstFieldWithItsTextSelected) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());

  // Ctrl+H and the word at once: "Find what:" takes it; Tab and the next word at once:
  // "Replace with:" takes that.
  keys_then_type("ctrl+h", "text");
  expect_dialog("query", "text");
  keys_then_type("Tab", "more");
  expect_dialog("replace", "more");
  EXPECT_EQ(dialog()["query"], "text");
  // The two boxes stand one above the other, as wide as each other.
  const Json query = widget("textbox", "query", "dialog");
  const Json replace = widget("textbox", "replace", "dialog");
  ASSERT_TRUE(query.is_object() && replace.is_object());
  EXPECT_EQ(query["rect"][0], replace["rect"][0]);
  EXPECT_EQ(query["rect"][2], replace["rect"][2]);
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));

  // Ctrl+D: the font name, selected, is replaced by what is typed.
  keys_then_type("ctrl+d", "Arial");
  expect_dialog("font", "Arial");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));

  // Insert › Table › Insert Table… with the pointer: the number of columns takes the keyboard,
  // Tab goes on to the number of rows, Enter inserts the table.
  Json tab;
  ASSERT_TRUE(eventually([&] { return (tab = find("tab", "Insert", "tabs")).is_object(); }));
  real_click(tab);
  Json table;
  ASSERT_TRUE(eventually([&] { return (table = find("dropdown", "Add a Table", "ribbon")).is_object(); }));
  real_click(table);
  Json item;
  ASSERT_TRUE(eventually([&] { return (item = find("menuItem", "Insert Table\u2026", "popup")).is_object(); }));
  real_click(item);
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "insertTable"; })) << base::to_compact(dialog());
  type("3");
  expect_dialog("cols", 3);
  keys_then_type("Tab", "4");
  expect_dialog("rows", 4);
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  EXPECT_TRUE(eventually([&] {
    return base::to_compact(ask("document.inspect")).find(R"("type":"table")") != std::string::npos;
  })) << base::to_compact(ask("document.inspect"));
}

TEST_F(KeyboardWindow, EditingKeysActOnTheRibbonBoxesAndEscapeReturnsToThePage) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  run("document.setText", Json{{"text", "one two three"}});
  ASSERT_NO_FATAL_FAILURE(click_page());
  const std::string text = document_text();

  // The size box: Ctrl+A selects its own text, which the typing replaces; Enter applies it.
  real_click(ribbon_box("size"));
  ASSERT_TRUE(eventually([&] { return ribbon_box("size")["selected"] == true; }));
  keys("End");
  keys_then_type("ctrl+a", "14");
  EXPECT_TRUE(eventually([&] { return ribbon_box("size")["value"] == "14"; })) << base::to_compact(ribbon_box("size"));
  EXPECT_EQ(document_text(), text) << "Ctrl+A reached the document";

  // The name box: Home, typing at the start, Ctrl+A and Ctrl+X to the clipboard, Ctrl+V back,
  // Ctrl+Z taking the paste back.
  real_click(ribbon_box("font"));
  ASSERT_TRUE(eventually([&] { return ribbon_box("font")["selected"] == true; }));
  type("rial");
  keys_then_type("Home", "A");
  EXPECT_TRUE(eventually([&] { return ribbon_box("font")["value"] == "Arial"; })) << base::to_compact(ribbon_box("font"));
  keys("ctrl+a ctrl+x");
  EXPECT_TRUE(eventually([&] { return ribbon_box("font")["value"] == ""; }));
  EXPECT_TRUE(eventually([&] { return control_test::shell("xclip -selection clipboard -o 2>/dev/null") == "Arial"; }));
  keys("ctrl+v");
  EXPECT_TRUE(eventually([&] { return ribbon_box("font")["value"] == "Arial"; }));
  keys("ctrl+z");
  EXPECT_TRUE(eventually([&] { return ribbon_box("font")["value"] == ""; }));
  EXPECT_EQ(document_text(), text);

  // Escape closes the list of matches that the changes opened; Escape again leaves the box,
  // which shows the current font again; the page has the keyboard and the next key is typed
  // there.
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return all("listRow", "popup").empty(); }));
  EXPECT_EQ(state()["focused"], false);
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return state()["focused"] == true; }));
  EXPECT_NE(ribbon_box("font")["value"], "");
  EXPECT_EQ(ribbon_box("font")["selected"], false);
  type("Z");
  EXPECT_TRUE(eventually([&] { return document_text().find('Z') != std::string::npos; })) << document_text();
}

TEST_F(KeyboardWindow, ReplaceAllWithAnEmptyFindBoxLeavesTheDocumentAsItWas) {
  ASSERT_NO_FATAL_FAILURE(open_managed({}, {"--sample"}));
  ASSERT_NO_FATAL_FAILURE(click_page());
  keys("ctrl+h");
  ASSERT_TRUE(eventually([&] { return dialog()["dialog"] == "find"; }));
  Json button;
  ASSERT_TRUE(eventually([&] { return (button = find("button", "Replace All", "dialog")).is_object(); }));
  real_click(button);
  expect_dialog("message", "All done. We made 0 replacements.");
  EXPECT_EQ(state()["dirty"], false);
  Json undo;
  for (const Json& w : widgets()) {
    if (w["kind"] == "button" && w["hover"].get<std::string>().starts_with("Undo")) undo = w;
  }
  ASSERT_TRUE(undo.is_object());
  EXPECT_EQ(undo["enabled"], false) << "an undo step was taken";
}

}  // namespace
