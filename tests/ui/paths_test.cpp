/*
 * Checks, through tables of names, how a path's extension routes a file and which names a template
 * may have. The extension tests put each path to two separate questions, whether it is a template
 * and whether the file can be a document's home, the second of which depends on the program's
 * registered codecs. The template names are judged by their text alone, without touching the disk.
 */
#include "ui/shell/paths.h"

#include <gtest/gtest.h>

#include "program_services.h"
#include "ui/backstage/template_gallery.h"

namespace {

// The routing's extension: the text after the file name's last full stop, a full stop that
// starts the name included.
TEST(Paths, ExtensionRules) {
  struct Case {
    const char* path;
    bool dotx;
    bool home;
  };
  // Case is ignored, and "/dir.docx/file" has no extension because the full stop is in the
  // directory. "book.odt" is a known kind of document and still cannot be a home.
  const Case cases[] = {
      {"/home/u/Letter.DOTX", true, true}, {".dotx", true, true},            {"/a/.dotx", true, true},
      {"Letter.dotx.bak", false, false},   {"Notes.RTF", false, true},        {"data.Json", false, true},
      {"page.html", false, false},         {"old.doc", false, false},         {"book.odt.tmp", false, false},
      {"book.odt", false, false},          {"name.", false, false},           {"..", false, false},
      {"", false, false},                  {"/dir.docx/file", false, false},  {"Report.docm", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::paths::is_dotx(c.path), c.dotx) << c.path;
    EXPECT_EQ(ui::paths::can_be_home(*program_services().codecs, c.path), c.home) << c.path;
  }
  // A null result stays in the reply as an explicit null; the key is not left out.
  EXPECT_EQ(ui::file_dialogs::done_reply(nullptr), (base::Json{{"done", true}, {"result", nullptr}}));
}

TEST(TemplateStore, NameRule) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The limit is 80. The row mixing 'a' and \xC3 is exactly 80 bytes long, so its encoding refuses
  // it. Device names are matched on the part before the full stop and with one digit from 1 to 9,
  // hence "con.notes" fails and "COM10" passes. The literal "a\xC2\x85" "b" is split because the
  // hex escape would otherwise take in the b.
  const Case cases[] = {
      {"Report", true},
      {"Quarterly report v2.final", true},
      {"", false},
      {std::string(121, 'a'), false},
      {std::string(80, 'a'), true},
      {std::string(81, 'a'), false},
      {std::string(40, 'a') + std::string(40, '\xC3') , false},  // not UTF-8
      {" padded", false},
      {"padded\xE3\x80\x80", false},  // ideographic space at the end
      {"ends.", false},
      {"tab\there", false},
      {"a\xC2\x85" "b", false},  // a C1 control
      {"what?", false},
      {"a/b", false},
      {"CON", false},
      {"con.notes", false},
      {"COM1", false},
      {"COM0", true},
      {"COM10", true},
      {"LPT9.x", false},
      {"CONSOLE", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::template_gallery::valid_template_name(c.name), c.valid) << c.name;
}

}  // namespace
