// Headers of every section and kind of page with real keys and clicks under a window manager:
// Link to Previous on a second section's header leaves the first section's alone and shows
// whether it is on; with even and odd pages differing, page 2's header opens from page 2 (from
// the Insert tab and by a double click in its header area), takes typing and is saved;
// Previous and Next walk every header and footer; closing (the ribbon's button or Escape)
// returns the caret to where it was in the body.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class HeaderPagesWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  Json run_command(std::string_view command, Json params = Json::object()) {
    return ask("engine.execute", Json{{"command", command}, {"params", std::move(params)}})["result"];
  }
  Json pages() { return run_command("document.layout")["pages"]; }
  Json focus() { return ask("document.inspect")["result"]["selection"]["focus"]; }
  // The part the caret is in; -1 in the body.
  long long caret_part() {
    const Json story = focus()["story"];
    return story.is_object() && story["part"].is_number() ? story["part"].get<long long>() : -1;
  }
  // The header part page `page` shows; -1 for none.
  long long page_header(std::size_t page) {
    const Json all = pages();
    if (!all.is_array() || all.size() <= page || !all[page]["header"].is_number()) return -1;
    return all[page]["header"].get<long long>();
  }
  // Opens a menu of the Insert tab's drop-down and picks the item.
  void insert_menu(std::string_view dropdown, std::string_view item) {
    ASSERT_NO_FATAL_FAILURE(real_click_then("tab", "Insert", "tabs", [&] { return state()["ui"]["tab"] == "Insert"; }));
    ASSERT_NO_FATAL_FAILURE(
        real_click_then("dropdown", dropdown, "ribbon", [&] { return widget("menuItem", item, "popup").is_object(); }));
    ASSERT_NO_FATAL_FAILURE(real_click_then("menuItem", item, "popup", [&] { return caret_part() >= 0; }));
  }
  bool link_shown_on() { return find("button", "Link to Previous", "ribbon")["selected"] == true; }
  // The text of a header part (its paragraphs' text, in the document's inspection).
  bool part_holds(long long part, std::string_view text) {
    const Json parts = ask("document.inspect")["result"]["parts"];
    for (const Json& p : parts) {
      if (p["id"].is_number() && p["id"].get<long long>() == part) {
        return base::to_compact(p).find(text) != std::string::npos;
      }
    }
    return false;
  }
};

TEST_F(HeaderPagesWindow, LinkToPreviousLeavesThePreviousSectionsHeader) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Section one");
  ASSERT_TRUE(eventually([&] { return document_text().find("Section one") != std::string::npos; }));

  // Section one's header.
  ASSERT_NO_FATAL_FAILURE(insert_menu("Header", "Blank"));
  type("Manual");
  const long long first = caret_part();
  ASSERT_TRUE(eventually([&] { return part_holds(first, "Manual"); })) << inspected();
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return caret_part() < 0; }));

  // Layout › Breaks › Next Page, and section two's text.
  ASSERT_NO_FATAL_FAILURE(real_click_then("tab", "Layout", "tabs", [&] { return state()["ui"]["tab"] == "Layout"; }));
  ASSERT_NO_FATAL_FAILURE(
      real_click_then("dropdown", "Breaks", "ribbon", [&] { return widget("menuItem", "Next Page", "popup").is_object(); }));
  ASSERT_NO_FATAL_FAILURE(real_click_then("menuItem", "Next Page", "popup", [&] { return pages().size() == 2; }));
  type("Section two");
  ASSERT_TRUE(eventually([&] { return document_text().find("Section two") != std::string::npos; }));

  // Section two's header is section one's, shown as linked.
  const Json where = focus();
  ASSERT_NO_FATAL_FAILURE(insert_menu("Header", "Edit Header"));
  EXPECT_EQ(caret_part(), first);
  ASSERT_TRUE(eventually([&] { return link_shown_on(); }));

  // Off: section two gets its own copy to change; section one keeps its header.
  ASSERT_NO_FATAL_FAILURE(real_click_then("button", "Link to Previous", "ribbon", [&] { return !link_shown_on(); }));
  const long long own = caret_part();
  EXPECT_NE(own, first);
  EXPECT_EQ(page_header(1), own);
  keys("End");
  type(" part two");
  ASSERT_TRUE(eventually([&] { return part_holds(own, "Manual part two"); })) << inspected();
  EXPECT_FALSE(part_holds(first, "part two"));
  EXPECT_EQ(page_header(0), first);

  // On again: section two shows section one's header, which is as it was, on both pages.
  ASSERT_NO_FATAL_FAILURE(real_click_then("button", "Link to Previous", "ribbon", [&] { return link_shown_on(); }));
  EXPECT_EQ(caret_part(), first);
  EXPECT_EQ(page_header(0), first);
  EXPECT_EQ(page_header(1), first);
  EXPECT_TRUE(part_holds(first, "Manual"));

  // Ctrl+Z takes the link back.
  keys("ctrl+z");
  ASSERT_TRUE(eventually([&] { return page_header(1) == own; }));
  EXPECT_EQ(page_header(0), first);

  // Close Header and Footer: the caret is back at the end of section two's text.
  ASSERT_NO_FATAL_FAILURE(
      real_click_then("button", "Close Header and Footer", "ribbon", [&] { return caret_part() < 0; }));
  EXPECT_EQ(focus(), where);
  type(" ends");
  ASSERT_TRUE(eventually([&] { return document_text().find("Section two ends") != std::string::npos; }))
      << document_text();
}

TEST_F(HeaderPagesWindow, EvenPagesHeaderIsEditedOnItsPageAndWalked) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Page one");
  keys("ctrl+Return");
  type("Page two");
  keys("ctrl+Return");
  type("Page three");
  ASSERT_TRUE(eventually([&] { return document_text().find("Page three") != std::string::npos && pages().size() == 3; }));
  const Json where = focus();

  // The odd pages' header, and even pages made different, from the Header & Footer tab.
  ASSERT_NO_FATAL_FAILURE(insert_menu("Header", "Blank"));
  type("Odd head");
  const long long odd = caret_part();
  ASSERT_TRUE(eventually([&] { return part_holds(odd, "Odd head"); })) << inspected();
  ASSERT_NO_FATAL_FAILURE(real_click_then("checkbox", "Different Odd & Even Pages", "ribbon",
                                          [&] { return page_header(1) < 0 && page_header(2) == odd; }));
  // Escape closes it, the caret back where it was in the body.
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return caret_part() < 0; }));
  EXPECT_EQ(focus(), where);

  // On page 2, Insert › Header › Edit Header opens page 2's header, which takes the keys. All
  // three pages are in view, for the double clicks below.
  ASSERT_TRUE(run_command("view.zoom", Json{{"value", "multiplePages"}}).is_object());
  keys("ctrl+Home Down");
  ASSERT_TRUE(eventually([&] { return run_command("document.layout")["caret"]["page"] == 1; }));
  const Json on_page_two = focus();
  ASSERT_NO_FATAL_FAILURE(insert_menu("Header", "Edit Header"));
  const long long even = caret_part();
  EXPECT_NE(even, odd);
  type("Even head");
  ASSERT_TRUE(eventually([&] { return part_holds(even, "Even head") && page_header(1) == even; })) << inspected();
  EXPECT_EQ(page_header(0), odd);
  EXPECT_EQ(page_header(2), odd);
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return caret_part() < 0; }));
  EXPECT_EQ(focus(), on_page_two);

  // A double click in page 2's header area, and in page 3's, edits the header each shows.
  const auto double_click_header = [&](std::size_t page) {
    const Json rects = painted()["pages"];
    ASSERT_GT(rects.size(), page);
    const Json r = rects[page];
    const Json window = state()["window"];
    ASSERT_LT(r[1].get<double>() + r[3].get<double>() / 4, window[1].get<double>()) << base::to_compact(rects);
    const double scale = r[2].get<double>() / 612.0;
    xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(r[0].get<double>() + 150 * scale)) +
            " " + std::to_string(std::lround(r[1].get<double>() + 45 * scale)) + " click --repeat 2 --delay 60 1");
  };
  ASSERT_NO_FATAL_FAILURE(double_click_header(1));
  ASSERT_TRUE(eventually([&] { return caret_part() == even; })) << base::to_compact(focus());
  keys("End");
  type(" 2");
  ASSERT_TRUE(eventually([&] { return part_holds(even, "Even head 2"); })) << inspected();
  ASSERT_NO_FATAL_FAILURE(double_click_header(2));
  ASSERT_TRUE(eventually([&] { return caret_part() == odd; })) << base::to_compact(focus());

  // Next walks the odd and even headers and footers and comes back round.
  std::vector<long long> walked;
  for (int i = 0; i < 4; ++i) {
    const long long before = caret_part();
    ASSERT_NO_FATAL_FAILURE(real_click_then("button", "Next", "ribbon", [&] { return caret_part() != before; }));
    walked.push_back(caret_part());
  }
  EXPECT_EQ(walked[0], even);
  EXPECT_EQ(walked[3], odd);
  EXPECT_NE(walked[1], walked[2]);
  ASSERT_NO_FATAL_FAILURE(real_click_then("button", "Previous", "ribbon", [&] { return caret_part() == walked[2]; }));
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return caret_part() < 0; }));

  // The saved file holds the even header for the even pages.
  const std::filesystem::path path = config_ / "even.docx";
  ASSERT_EQ(ask("engine.execute", Json{{"command", "file.save"}, {"params", Json{{"path", path.string()}}}})["ok"], true);
  const std::string read = control_test::shell(
      "/usr/bin/python3 -c \"import docx,sys; d=docx.Document(sys.argv[1]); s=d.sections[0]; "
      "print(d.settings.odd_and_even_pages_header_footer, s.even_page_header.paragraphs[0].text, '|', "
      "s.header.paragraphs[0].text)\" '" + path.string() + "'");
  EXPECT_EQ(read, "True Even head 2 | Odd head") << read;
}

}  // namespace
