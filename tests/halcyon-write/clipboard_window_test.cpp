// What another program puts on the system clipboard, pasted with the real Ctrl+V under a window
// manager: a PNG, a BMP and a JPEG picture, and formatted text as RTF or HTML alone; Paste
// Special lists the picture and the formatted forms.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class ClipboardWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // A 40 x 30 red picture in `format` offered on the clipboard under `target`, as a picture
  // program offers it; xclip keeps serving it in the background and ends by itself.
  void offer_picture(const std::string& format, const std::string& target) {
    const fs::path file = config_ / ("red." + format);
    ASSERT_EQ(control_test::shell("convert -size 40x30 xc:'#ff0000' '" + format + ":" + file.string() + "' && echo made"),
              "made");
    (void)control_test::shell("(timeout 60 xclip -selection clipboard -t " + target + " -i '" + file.string() +
                              "' >/dev/null 2>&1 &)");
    ASSERT_TRUE(eventually([&] {
      return control_test::shell("xclip -selection clipboard -t TARGETS -o 2>/dev/null").find(target) != std::string::npos;
    })) << target << " is not on the clipboard";
  }
  // `text` offered on the clipboard under `target` alone, as xclip serves it.
  void offer_text(const std::string& text, const std::string& target) {
    const fs::path file = config_ / "offered.txt";
    std::ofstream(file, std::ios::binary) << text;
    (void)control_test::shell("(timeout 60 xclip -selection clipboard -t " + target + " -i '" + file.string() +
                              "' >/dev/null 2>&1 &)");
    ASSERT_TRUE(eventually([&] {
      return control_test::shell("xclip -selection clipboard -t " + target + " -o 2>/dev/null") == text;
    })) << target << " is not on the clipboard";
  }
  // Ctrl+Alt+V, once the Paste Special dialog it opens lists `formats`.
  void paste_special_offers(const Json& formats) {
    keys("ctrl+alt+v");
    ASSERT_TRUE(eventually([&] { return state()["dialog"]["dialog"] == "pasteSpecial"; }))
        << base::to_compact(state()["dialog"]);
    EXPECT_EQ(state()["dialog"]["formats"], formats);
  }
  // The body's blocks as the engine lists them.
  Json blocks() { return ask("document.inspect")["result"]["blocks"]; }
  // The pictures in the document as the engine lists them: their widths and heights in points.
  std::vector<std::pair<double, double>> pictures() {
    std::vector<std::pair<double, double>> out;
    const Json inspected = ask("document.inspect");
    for (const Json& block : inspected["result"]["blocks"]) {
      const auto objects = block.find("objects");
      if (objects == block.end() || !objects->is_array()) continue;
      for (const Json& object : *objects) {
        if (object["type"] == "image") out.emplace_back(object["w"].get<double>(), object["h"].get<double>());
      }
    }
    return out;
  }
};

TEST_F(ClipboardWindow, CtrlVPastesAPictureOfEachFormat) {
  struct Case {
    std::string format;
    std::string target;
  };
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  std::size_t pasted = 0;
  for (const Case& c : {Case{"png", "image/png"}, Case{"bmp", "image/bmp"}, Case{"jpg", "image/jpeg"}}) {
    SCOPED_TRACE(c.target);
    ASSERT_NO_FATAL_FAILURE(offer_picture(c.format, c.target));
    keys("End");  // after the picture pasted before, which the paste left selected
    keys("ctrl+v");
    ++pasted;
    EXPECT_TRUE(eventually([&] { return pictures().size() == pasted; })) << base::to_compact(ask("document.inspect"));
    if (pictures().size() == pasted) {
      EXPECT_EQ(pictures().back(), (std::pair<double, double>{30.0, 22.5}));  // 40 x 30 pixels at 96 per inch
    }
  }
}

TEST_F(ClipboardWindow, PasteSpecialListsThePictureAndPastesIt) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(offer_picture("png", "image/png"));
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(paste_special_offers(Json::array({"picture"})));
  EXPECT_TRUE(eventually([&] { return find("radio", "Picture", "dialog").is_object(); }));
  keys("Return");
  EXPECT_TRUE(eventually([&] { return pictures().size() == 1; })) << base::to_compact(ask("document.inspect"));
  EXPECT_TRUE(state()["dialog"].is_null());
}

// A bold paragraph, a list and a table from a web page, and italics from a word processor, with
// nothing but their rich form on the clipboard: Ctrl+V keeps their formatting.
TEST_F(ClipboardWindow, CtrlVPastesAnotherProgramsRichTextWithItsFormatting) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(offer_text("<html><body><p><b>Bold words</b></p><ul><li>first</li><li>second</li></ul>"
                                     "<table><tr><td>a1</td><td>b1</td></tr></table></body></html>",
                                     "text/html"));
  keys("ctrl+v");
  Json pasted;
  ASSERT_TRUE(eventually([&] {
    pasted = blocks();
    return pasted.size() >= 4 && pasted[3].value("type", "") == "table";
  })) << base::to_compact(pasted);
  EXPECT_EQ(pasted[0]["text"], "Bold words");
  EXPECT_EQ(pasted[0]["runs"], Json::parse(R"([{"start":0,"end":10,"props":{"bold":true}}])")) << base::to_compact(pasted[0]);
  for (int item : {1, 2}) {
    EXPECT_TRUE(pasted[item]["list"].is_object()) << base::to_compact(pasted[item]);
    EXPECT_EQ(pasted[item]["list"], pasted[1]["list"]);  // one list
  }
  EXPECT_EQ(pasted[2]["text"], "second");
  EXPECT_EQ(pasted[3]["cells"], Json::parse(R"([["a1","b1"]])"));

  ASSERT_NO_FATAL_FAILURE(offer_text(R"({\rtf1\ansi {\i Slanted} words\par})", "text/rtf"));
  keys("ctrl+End");
  keys("ctrl+v");
  EXPECT_TRUE(eventually([&] {
    for (const Json& block : blocks()) {
      if (block.value("text", "") == "Slanted words" &&
          block.value("runs", Json()) == Json::parse(R"([{"start":0,"end":7,"props":{"italic":true}}])")) {
        return true;
      }
    }
    return false;
  })) << base::to_compact(blocks());
}

TEST_F(ClipboardWindow, PasteSpecialOffersAnotherProgramsHtml) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(offer_text("<p>Plain and <b>bold</b></p>", "text/html"));
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(paste_special_offers(Json::array({"html"})));
  EXPECT_TRUE(eventually([&] { return find("radio", "HTML Format", "dialog").is_object(); }));
  keys("Return");
  EXPECT_TRUE(eventually([&] {
    const Json first = blocks()[0];
    return first.value("text", "") == "Plain and bold" &&
           first.value("runs", Json()) == Json::parse(R"([{"start":10,"end":14,"props":{"bold":true}}])");
  })) << base::to_compact(blocks());
}

// Paste Special reads the clipboard this program owns after a copy here: the program answers
// its own clipboard while it reads it, so the dialog opens with the copy's forms (its own, the
// RTF and HTML it offers other programs, the text) and the program goes on.
TEST_F(ClipboardWindow, PasteSpecialAfterACopyHere) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("copied words");
  ASSERT_TRUE(eventually([&] { return document_text() == "Copied words"; })) << document_text();
  keys("shift+Home ctrl+c End");
  ASSERT_TRUE(eventually([&] { return control_test::shell("xclip -selection clipboard -o 2>/dev/null") == "Copied words"; }));
  ASSERT_NO_FATAL_FAILURE(paste_special_offers(Json::array({"formatted", "rtf", "html", "text"})));
  keys("Return");
  EXPECT_TRUE(eventually([&] { return document_text() == "Copied wordsCopied words"; })) << document_text();
  EXPECT_EQ(::waitpid(program_, nullptr, WNOHANG), 0) << "the program ended";
}

}  // namespace
