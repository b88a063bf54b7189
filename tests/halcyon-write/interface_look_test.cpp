// The interface's theme and language as the real program shows them under a virtual X server,
// read through the control channel: the canvas colour in a screenshot, the title in the
// inspection, the settings file written at exit and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <span>

#include "base/json_parse.h"
#include "controlled_program.h"
#include "render/picture.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/interface_fonts.h"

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

// The translation of `english` in the language with `code`, as the compiled-in catalog has it.
std::string translated(std::string_view code, std::string_view english) {
  const ui::i18n::LanguageInfo* language = ui::i18n::language_by_code(code);
  if (language == nullptr) return std::string(english);
  const ui::i18n::CatalogMap& catalog = language->catalog();
  const auto it = catalog.find(english);
  return it == catalog.end() ? std::string(english) : it->second;
}

// The first start in each language, chosen from the environment, titles the new document in
// that language and logs no complaint about the catalog.
TEST_F(ControlWindowLook, EachLanguageTitlesTheNewDocument) {
  const struct {
    const char* tag;
    const char* code;
  } cases[] = {
      {"zh_CN.UTF-8", "zh-hans"}, {"zh_TW.UTF-8", "zh-hant"}, {"ja_JP.UTF-8", "ja"},
      {"uk_UA.UTF-8", "uk"},      {"es_ES.UTF-8", "es"},      {"pt_BR.UTF-8", "pt-br"},
      {"sr_RS.UTF-8", "sr"},      {"sr-Latn-RS", "sr-latn"},  {"et_EE.UTF-8", "et"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string title = translated(c.code, "Document1");
    ASSERT_NE(title, "Document1");
    open({{"SCRIVANO_LANGUAGE", c.tag}});
    EXPECT_EQ(painted()["title"], title);
    const std::string log = quit_and_read_log();
    EXPECT_EQ(log.find("interface catalog:"), std::string::npos) << log;
  }
}

// The language setting switches the running interface: the title, the ribbon's tabs, the
// status bar and an open dialog follow each language in turn, and each is drawn.
TEST_F(ControlWindowLook, LanguageSettingTranslatesTheRunningInterface) {
  open({{"SCRIVANO_LANGUAGE", "C"}});
  EXPECT_EQ(painted()["title"], "Document1");
  // The labels of the widgets whose `field` ("area" or "kind") is `value`.
  const auto labels = [&](const char* field, std::string_view value) {
    std::vector<std::string> out;
    for (const Json& w : widgets()) {
      if (w[field] == value) out.push_back(w["label"].get<std::string>());
    }
    return out;
  };
  const auto has = [](const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  };
  for (std::size_t row = 1; row < ui::i18n::kLanguageCount; ++row) {
    const std::string_view code = ui::i18n::LANGUAGES[row].code;
    SCOPED_TRACE(code);
    EXPECT_EQ(ask("ui.language", Json{{"value", std::string(code)}})["result"]["language"], std::string(code));
    const std::string title = translated(code, "Document1");
    EXPECT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["title"] == title; })) << title;
    EXPECT_TRUE(eventually([&] { return has(labels("kind", "tab"), translated(code, "Insert")); }))
        << base::to_compact(widgets());
    EXPECT_EQ(ask("ui.dialog", Json{{"name", "font"}})["result"], (Json{{"dialog", "font"}}));
    const std::string bold = translated(code, "Bold");
    EXPECT_TRUE(eventually([&] { return has(labels("area", "dialog"), bold); })) << bold;
    const auto image = screenshot(config_ / ("language-" + std::string(code) + ".png"));
    EXPECT_TRUE(image.has_value());
    EXPECT_EQ(ask("ui.dialog", Json::object())["result"], (Json{{"dialog", nullptr}}));
  }
  const std::string log = quit_and_read_log();
  EXPECT_EQ(log.find("interface catalog:"), std::string::npos) << log;
}

// A close request on an edited document raises the Save Changes prompt in Japanese, drawn
// with the face that has its glyphs.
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
  const auto image = screenshot(config_ / "japanese-save-prompt.png");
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

// Rows from the first to the last that hold a pixel differing from the rectangle's top-left
// corner by more than a third of the range: how tall the text drawn in it stands, in pixels.
int ink_height(const render::PicturePixmap& image, const Json& rect, double pixels_per_point) {
  const int x0 = static_cast<int>(rect[0].get<double>() * pixels_per_point);
  const int y0 = static_cast<int>(rect[1].get<double>() * pixels_per_point);
  const int x1 = std::min(static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) * pixels_per_point),
                          static_cast<int>(image.width));
  const int y1 = std::min(static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) * pixels_per_point),
                          static_cast<int>(image.height));
  const std::uint32_t background = rgb_at(image, x0, y0);
  int top = -1, bottom = -1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t c = rgb_at(image, x, y);
      int diff = 0;
      for (int shift : {16, 8, 0})
        diff = std::max(diff, std::abs(int((c >> shift) & 0xFF) - int((background >> shift) & 0xFF)));
      if (diff <= 85) continue;
      if (top < 0) top = y;
      bottom = y;
      break;
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// In Japanese the ideographs of a tab stand taller than the capitals of a Latin tab of the same
// font, as they do in print (an ideograph fills most of the em, a capital under three
// quarters of it), rather than shrunk to the capitals' height.
TEST_F(ControlWindowLook, JapaneseLabelsAreAsLargeAsLatinOnes) {
  fs::create_directories(settings());
  // Twice the interface size, so that a pixel is a small part of a glyph's height.
  std::ofstream(settings() / "ui.json") << R"({"interfaceSize": 200, "theme": "light",)"
                                        << R"( "window": {"width": 1900, "height": 1000, "position": [10, 10]}})";
  open({{"SCRIVANO_LANGUAGE", "ja_JP.UTF-8"}});
  const Json inspected = painted();
  const std::string insert = translated("ja", "Insert");
  ASSERT_TRUE(ui::theme::needs_cjk_face(insert)) << insert;
  Json ideographs, latin;
  ASSERT_TRUE(eventually([&] { return (ideographs = find("tab", insert)).is_object(); })) << insert;
  ASSERT_TRUE(eventually([&] { return (latin = find("tab", "Zotero")).is_object(); }));
  const auto image = screenshot(config_ / "japanese-tabs.png");
  ASSERT_TRUE(image.has_value());
  const double pixels_per_point = image->width / inspected["window"][0].get<double>();
  ASSERT_GT(pixels_per_point, 1.5);
  const int cjk = ink_height(*image, ideographs["rect"], pixels_per_point);
  const int capitals = ink_height(*image, latin["rect"], pixels_per_point);
  ASSERT_GT(capitals, 8);
  EXPECT_GE(cjk, capitals * 1.1) << insert << " stands " << cjk << " px, Zotero " << capitals << " px";
}

// The arrow of a small drop-down reads as an arrow: a triangle some pixels wide and high, not
// a dash.
TEST_F(ControlWindowLook, DropDownArrowIsATriangle) {
  open();
  (void)painted();
  Json find;
  ASSERT_TRUE(eventually([&] {
    return (find = steady_widget([](const Json& w) {
              return w["kind"] == "dropdown" && w["label"] == "Find" && w["area"] == "ribbon";
            })).is_object();
  }));
  const auto image = screenshot(config_ / "dropdown.png");
  ASSERT_TRUE(image.has_value());
  // The arrow's box at the right end of the control.
  const Json& r = find["rect"];
  const int right = static_cast<int>(r[0].get<double>() + r[2].get<double>());
  const int cy = static_cast<int>(r[1].get<double>() + r[3].get<double>() / 2);
  const std::uint32_t background = rgb_at(*image, right - 12, r[1].get<int>() + 1);
  int left = 1 << 20, top = 1 << 20, rightmost = -1, bottom = -1;
  for (int y = cy - 5; y <= cy + 5; ++y) {
    for (int x = right - 11; x <= right; ++x) {
      const std::uint32_t c = rgb_at(*image, x, y);
      const int diff = std::abs(int(c >> 16) - int(background >> 16)) + std::abs(int((c >> 8) & 0xFF) - int((background >> 8) & 0xFF)) +
                       std::abs(int(c & 0xFF) - int(background & 0xFF));
      if (diff < 60) continue;
      left = std::min(left, x);
      rightmost = std::max(rightmost, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GE(rightmost, 0) << "no arrow drawn";
  EXPECT_GE(rightmost - left + 1, 5) << "arrow width";
  EXPECT_GE(bottom - top + 1, 3) << "arrow height";
}

}  // namespace
