// The interface's theme and language as the real program shows them under a virtual X server,
// read through the control channel: the canvas colour in a screenshot, the title in the
// inspection, the settings file written at exit and the log.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <span>

#include "base/json_parse.h"
#include "controlled_program.h"
#include "render/picture.h"

namespace {

using base::Json;
using control_test::read_file;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ControlWindowLook : public control_test::ControlledProgram {
 protected:
  std::string quit_and_read_log() {
    EXPECT_EQ(ask("app.quit")["ok"], true);
    EXPECT_EQ(wait_exit(), 0);
    return read_file(settings() / "logs" / "halcyon-write.log");
  }
};

std::uint32_t rgb_at(const render::PicturePixmap& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t(image.data[at]) << 16) | (std::uint32_t(image.data[at + 1]) << 8) |
         std::uint32_t(image.data[at + 2]);
}

TEST_F(ControlWindowLook, ThemeFromTheSettingsColoursTheCanvasAndIsWrittenBackByName) {
  const struct {
    const char* setting;
    std::uint32_t canvas;
    const char* written;
  } cases[] = {{"  FROST-NIGHT ", 0x111821, "frost-night"}, {"light", 0xE6E6E6, "light"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    fs::create_directories(settings());
    std::ofstream(settings() / "ui.json") << base::to_compact(Json{{"theme", c.setting}});
    open();
    const Json inspected = painted();
    const Json area = inspected["canvasRect"];
    const Json page = inspected["pages"][0];
    ASSERT_TRUE(area.is_array() && page.is_array()) << base::to_compact(inspected);
    const auto image = screenshot(config_ / "theme.png");
    ASSERT_TRUE(image.has_value());
    // Left of the first page, half way down the canvas.
    const int x = static_cast<int>((area[0].get<double>() + page[0].get<double>()) / 2);
    const int y = static_cast<int>(area[1].get<double>() + area[3].get<double>() / 2);
    ASSERT_LT(x, static_cast<int>(image->width));
    ASSERT_LT(y, static_cast<int>(image->height));
    EXPECT_EQ(rgb_at(*image, x, y), c.canvas) << std::hex << rgb_at(*image, x, y);
    (void)quit_and_read_log();
    const base::Result<Json> written = base::parse_json(read_file(settings() / "ui.json"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ((*written)["theme"], c.written);
  }
}

TEST_F(ControlWindowLook, EachLanguageTitlesTheNewDocument) {
  const struct {
    const char* tag;
    const char* title;
  } cases[] = {
      {"zh_CN.UTF-8", "\xE6\x96\x87\xE6\xA1\xA3" "1"},                    // 文档1
      {"zh_TW.UTF-8", "\xE6\x96\x87\xE4\xBB\xB6" "1"},                    // 文件1
      {"ja_JP.UTF-8", "\xE6\x96\x87\xE6\x9B\xB8 1"},                      // 文書 1
      {"uk_UA.UTF-8", "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82" "1"},  // Документ1
      {"es_ES.UTF-8", "Documento1"},
      {"pt_BR.UTF-8", "Documento1"},
      {"sr_RS.UTF-8", "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82" "1"},  // Документ1
      {"sr-Latn-RS", "Dokument1"},
      {"et_EE.UTF-8", "Dokument1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    open({{"SCRIVANO_LANGUAGE", c.tag}});
    EXPECT_EQ(painted()["title"], c.title);
    const std::string log = quit_and_read_log();
    EXPECT_EQ(log.find("interface catalog:"), std::string::npos) << log;
  }
}

// A close request on an edited document raises the Save Changes prompt in Japanese; the
// screenshot is kept beside the test program for review by eye.
TEST_F(ControlWindowLook, JapanesePromptIsDrawnWithTheCjkFace) {
  open({{"SCRIVANO_LANGUAGE", "ja_JP.UTF-8"}});
  (void)painted();
  ASSERT_EQ(ask("engine.execute", Json{{"command", "text.insert"}, {"params", Json{{"text", "unsaved"}}}})["ok"], true);
  EXPECT_EQ(ask("ui.inspect")["result"]["dirty"], true);
  std::map<std::string, Json> buttons = close_prompt_buttons();
  ASSERT_EQ(buttons.size(), 3u) << base::to_compact(ask("ui.widgets")) << read_file(config_ / "stderr.txt");
  for (const char* label : {"\xE4\xBF\x9D\xE5\xAD\x98", "\xE4\xBF\x9D\xE5\xAD\x98\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84",
                            "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"}) {  // 保存, 保存しない, キャンセル
    EXPECT_TRUE(buttons.contains(label)) << label;
  }
  const auto image = screenshot(fs::current_path() / "japanese-save-prompt.png");
  ASSERT_TRUE(image.has_value());
  // The glyphs of "キャンセル" show: its button holds pixels of the text colour, not only the fill.
  const Json cancel = buttons["\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB"];
  std::map<std::uint32_t, int> colours;
  for (int y = static_cast<int>(cancel[1].get<double>()); y < cancel[1].get<double>() + cancel[3].get<double>(); ++y) {
    for (int x = static_cast<int>(cancel[0].get<double>()); x < cancel[0].get<double>() + cancel[2].get<double>(); ++x) {
      ++colours[rgb_at(*image, x, y)];
    }
  }
  EXPECT_GT(colours.size(), 8u) << "the button shows no text";
  // The dialog casts a shadow: just below its lower edge the page is darker than further down.
  const int x = static_cast<int>(cancel[0].get<double>() + cancel[2].get<double>() / 2);
  const int edge = static_cast<int>(cancel[1].get<double>() + cancel[3].get<double>()) + 12;
  const auto grey = [&](int y) { return rgb_at(*image, x, y) & 0xFF; };
  EXPECT_LT(grey(edge + 8), grey(edge + 80)) << "no shadow under the dialog";
}

}  // namespace
