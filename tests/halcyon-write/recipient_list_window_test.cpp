// The Recipient List dialog over a loaded list of eight fields with a Japanese value, in the
// real window under a window manager: the value drawn in the CJK face, every value under its
// field name, and the columns past the window's width reached with the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class RecipientListWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  // The text box of the dialog with that label, as last drawn.
  Json box(const std::string& label) { return widget("textbox", label, "dialog"); }
  // The pixels of a widget's rectangle in a screenshot, row by row.
  static std::vector<std::uint8_t> pixels(const render::PicturePixmap& shot, const Json& rect) {
    std::vector<std::uint8_t> out;
    const auto x0 = static_cast<std::uint32_t>(rect[0].get<double>() + 2);
    const auto y0 = static_cast<std::uint32_t>(rect[1].get<double>() + 2);
    const auto x1 = static_cast<std::uint32_t>(rect[0].get<double>() + rect[2].get<double>() - 2);
    const auto y1 = static_cast<std::uint32_t>(rect[1].get<double>() + rect[3].get<double>() - 2);
    for (std::uint32_t y = y0; y < y1 && y < shot.height; ++y) {
      for (std::uint32_t x = x0; x < x1 && x < shot.width; ++x) {
        const std::size_t at = (std::size_t{y} * shot.width + x) * 4;
        out.insert(out.end(), shot.data.begin() + static_cast<std::ptrdiff_t>(at),
                   shot.data.begin() + static_cast<std::ptrdiff_t>(at + 4));
      }
    }
    return out;
  }
};

TEST_F(RecipientListWindow, ShowsCjkValuesUnderTheirFieldsAndScrollsSideways) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  const std::vector<std::string> fields = {"Company", "Contact", "Street", "City", "Region", "Postal Code", "Country",
                                           "Phone"};
  // The second recipient's company is four question marks: what the Japanese name would look
  // like drawn without a face that has its characters.
  run("mailings.recipients",
      Json{{"fields", fields},
           {"rows", Json::array({Json::array({"\u7530\u4e2d\u5de5\u696d", "Tanaka", "1-2", "Tokyo", "Kanto", "100",
                                              "Japan", "03"}),
                                 Json::array({"????", "Ito", "3-4", "Osaka", "Kansai", "530", "Japan", "06"})})}});
  ASSERT_EQ(ask("ui.dialog", Json{{"name", "recipientList"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return box("cell_1_7").is_object(); })) << "the table is not drawn";

  // Every value stands under its field name.
  for (std::size_t c = 0; c < fields.size(); ++c) {
    const Json name = box("field_name_" + std::to_string(c));
    const Json value = box("cell_0_" + std::to_string(c));
    ASSERT_TRUE(name.is_object() && value.is_object()) << c;
    EXPECT_EQ(name["rect"][0], value["rect"][0]) << "column " << c << " (" << fields[c] << ")";
  }

  // The Japanese name does not look like four question marks.
  const fs::path shot = config_ / "recipients.png";
  EXPECT_TRUE(eventually([&] {
    const std::optional<render::PicturePixmap> image = screenshot(shot);
    return image && pixels(*image, box("cell_0_0")["rect"]) != pixels(*image, box("cell_1_0")["rect"]);
  })) << "the Japanese name is drawn as question marks";

  // The last field name lies past the dialog's right edge, until the wheel with Shift scrolls
  // the table sideways.
  const auto right_of = [](Json w) { return w["rect"][0].get<double>() + w["rect"][2].get<double>(); };
  const Json window = find("dialog", "Recipient List", "dialog");
  ASSERT_TRUE(window.is_object());
  ASSERT_GT(right_of(box("field_name_7")), right_of(window)) << "all eight fields fit: nothing to scroll";
  const auto [x, y] = centre(box("field_name_1")["rect"]);
  EXPECT_TRUE(eventually([&] {
    xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " +
            std::to_string(std::lround(y)) + " keydown shift click 5 keyup shift");
    return right_of(box("field_name_7")) <= right_of(window);
  })) << base::to_compact(box("field_name_7"));
  EXPECT_EQ(box("field_name_7")["rect"][0], box("cell_0_7")["rect"][0]) << "the rows scroll with the names";
}

}  // namespace
