// Copying out with real keys under a window manager: Ctrl+C offers other programs the text
// and the copied content as HTML and as RTF, so that a table arrives as a table (LibreOffice's
// import of the offered HTML keeps it); the program's own Ctrl+V reads it back; a copy past
// the X server's request size goes over in pieces.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class CopyOutWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The clipboard's content for one target, as another program reads it.
  std::string clipboard(std::string_view target) {
    return control_test::shell("timeout 30 xclip -selection clipboard -t '" + std::string(target) + "' -o 2>/dev/null");
  }
  std::size_t tables() {
    const Json inspected = ask("document.inspect");
    std::size_t n = 0;
    for (const Json& block : inspected["result"]["blocks"]) n += block["type"] == "table" ? 1 : 0;
    return n;
  }
};

TEST_F(CopyOutWindow, ACopiedTableIsOfferedAsHtmlAndRtfAndImportsAsATable) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  run("insert.table", Json{{"rows", 2}, {"cols", 2}});
  const char* typed[] = {"Part", "Qty", "Gasket", "40"};
  for (const char* cell : typed) {
    if (cell != typed[0]) keys("Tab");
    type(cell);
  }
  ASSERT_TRUE(eventually([&] { return document_text().find("Gasket") != std::string::npos; }));
  keys("ctrl+a ctrl+c");
  std::string targets;
  ASSERT_TRUE(eventually([&] {
    targets = clipboard("TARGETS");
    return targets.find("text/html") != std::string::npos;
  })) << targets;
  for (const char* target : {"UTF8_STRING", "text/plain", "text/rtf", "TARGETS"}) {
    EXPECT_NE(targets.find(target), std::string::npos) << target << " in " << targets;
  }
  EXPECT_NE(clipboard("UTF8_STRING").find("Part\tQty"), std::string::npos) << clipboard("UTF8_STRING");
  const std::string rtf = clipboard("text/rtf");
  EXPECT_TRUE(rtf.starts_with("{\\rtf")) << rtf.substr(0, 80);
  EXPECT_NE(rtf.find("\\cell"), std::string::npos);

  // LibreOffice takes the offered HTML as a table.
  const std::string html = clipboard("text/html");
  ASSERT_NE(html.find("<table"), std::string::npos) << html.substr(0, 400);
  const fs::path page = config_ / "copied.html";
  std::ofstream(page, std::ios::binary) << html;
  const std::string converted = control_test::shell("cd '" + config_.string() + "' && HOME='" + config_.string() +
                                      "' timeout 300 soffice -env:UserInstallation=file://" + (config_ / "lo").string() +
                                      " --headless --norestore --infilter='HTML (StarWriter)' --convert-to odt --outdir '" +
                                      config_.string() + "' '" + page.string() + "' 2>&1");
  const std::string content = control_test::shell("unzip -p '" + (config_ / "copied.odt").string() + "' content.xml 2>/dev/null");
  EXPECT_NE(content.find("<table:table "), std::string::npos) << converted << "\n" << content.substr(0, 600);
  EXPECT_NE(content.find("Gasket"), std::string::npos);

  // The program's own paste reads the clipboard back: a second table.
  keys("ctrl+End ctrl+v");
  EXPECT_TRUE(eventually([&] { return tables() == 2; })) << base::to_compact(ask("document.inspect")["result"]);
}

// Text past the size of one X request reaches another program whole.
TEST_F(CopyOutWindow, ALargeCopyGoesOverInPieces) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  std::string text;
  for (int i = 0; i < 6000; ++i) text += "Line " + std::to_string(i) + " of a long copy, long enough to pass the size of a request.\n";
  text.pop_back();
  run("document.setText", Json{{"text", text}});
  keys("ctrl+a ctrl+c");
  std::string got;
  EXPECT_TRUE(eventually([&] { return (got = clipboard("UTF8_STRING")).size() >= text.size(); })) << got.size();
  EXPECT_EQ(got, text);
}

}  // namespace
