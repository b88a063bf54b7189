// Pictures on the system clipboard, pasted with the real Ctrl+V under a window manager: a PNG, a
// BMP and a JPEG as another program offers them, and Paste Special, which lists the picture.
#include <gtest/gtest.h>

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
  keys("ctrl+alt+v");
  ASSERT_TRUE(eventually([&] { return state()["dialog"]["dialog"] == "pasteSpecial"; })) << base::to_compact(state()["dialog"]);
  EXPECT_EQ(state()["dialog"]["formats"], Json::array({"picture"}));
  EXPECT_TRUE(eventually([&] { return find("radio", "Picture", "dialog").is_object(); }));
  keys("Return");
  EXPECT_TRUE(eventually([&] { return pictures().size() == 1; })) << base::to_compact(ask("document.inspect"));
  EXPECT_TRUE(state()["dialog"].is_null());
}

}  // namespace
