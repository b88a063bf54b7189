/*
 * Draws a colour button bound to a text field inside a dialog window and checks what picks in its
 * drop-down write to that text. A test queues a click with click_at, then calls frame, which
 * redraws the dialog with the same string passed by reference; the pick shows up in that string
 * and in the widgets recorded. The drop-down opens in one call of frame and is picked from in the
 * next, so the Window must live through both. The last test calls the menu body directly, without
 * button or dialog.
 */
#include "ui/toolkit/colour_button.h"

#include <gtest/gtest.h>

#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"

namespace {

using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

struct Window : HeadlessContext {
  std::vector<Widget> seen;
  // Takes over the recording, so the widgets land in seen, which one_frame empties before it
  // draws. Searches therefore see the latest frame alone.
  void record_widget(Widget widget) override { seen.push_back(std::move(widget)); }
  // Queues the click without drawing; nothing happens until the next frame. Assigning the list
  // replaces input still waiting there.
  void click_at(Point p) {
    next_input.events = {ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Primary, true},
                         ev::PointerButton{p, ev::Button::Primary, false}};
  }
  std::optional<Widget> find(std::string_view kind, std::string_view label) const {
    for (const Widget& w : seen) {
      if (w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
};

Point centre(const Widget& w) { return {(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2}; }

// Ten equal colours, so it does not matter which theme swatch a search by "#4472C4" finds: the
// text written is the same.
const std::vector<ui::widgets::Rgb> kTheme(10, ui::widgets::Rgb{0x44, 0x72, 0xC4});

// Draws the row for `text` in a dialog window, in a frame of its own.
void one_frame(Window& window, std::string& text, std::optional<std::string_view> option) {
  window.seen.clear();
  window.begin_bare_frame();
  (void)window.dialog_window({"Colours", "colours"}, [&](ui::toolkit::Ui& ui) {
    // The colour is parsed from the text anew in each frame, so the text is the single state and a
    // pick in one frame shows on the button in the next.
    ui::dialogs::colour_button(ui, "test", doc::parse_hex_color(text), text, kTheme, option);
  });
  ui::widgets::finish_frame(window);
}

// One frame with the input set, then two more for the window to settle where its new size puts
// it (it is centred on the screen).
void frame(Window& window, std::string& text, std::optional<std::string_view> option = std::nullopt) {
  one_frame(window, text, option);
  one_frame(window, text, option);
  one_frame(window, text, option);
}

TEST(ColourButton, NoColorEmptiesTheFieldAndAPickWritesIt) {
  Window window;
  std::string fill = "ffc000";
  frame(window, fill);
  // The label keeps the lower case of the field; the text is not rewritten until a colour is
  // picked.
  const auto button = window.find("colourButton", "ffc000");  // the text as typed
  ASSERT_TRUE(button);
  EXPECT_EQ(button->value, "ffc000");

  window.click_at(centre(*button));
  frame(window, fill);  // opens the drop-down under the button
  const auto none = window.find("menuItem", "No Color");
  ASSERT_TRUE(none);
  window.click_at(centre(*none));
  frame(window, fill);
  EXPECT_EQ(fill, "");
  EXPECT_TRUE(window.find("colourButton", "No Color"));
  EXPECT_FALSE(window.find("menuItem", "No Color"));  // the drop-down closed

  window.click_at(centre(*window.find("colourButton", "No Color")));
  frame(window, fill);
  const auto swatch = window.find("menuItem", "#4472C4");
  ASSERT_TRUE(swatch);
  window.click_at(centre(*swatch));
  frame(window, fill);
  // The swatch is labelled with a leading "#", but the field receives the six digits without it.
  EXPECT_EQ(fill, "4472C4");
}

TEST(ColourButton, NamedOptionEmptiesTheField) {
  Window window;
  std::string insertion = "FF0000";
  frame(window, insertion, "By author");
  window.click_at(centre(*window.find("colourButton", "FF0000")));
  frame(window, insertion, "By author");
  const auto option = window.find("menuItem", "By author");
  ASSERT_TRUE(option);
  // A named option takes the place of "No Color" in the menu, and picking it leaves the field
  // empty in the same way.
  EXPECT_FALSE(window.find("menuItem", "No Color"));
  window.click_at(centre(*option));
  frame(window, insertion, "By author");
  EXPECT_EQ(insertion, "");
  EXPECT_TRUE(window.find("colourButton", "By author"));  // the option's label again
}

TEST(ColourButton, FieldMenuBodiesWriteTheField) {
  Window window;
  std::string field = "123456";
  window.begin_bare_frame();
  // The size returned must match colour_menu_size, which lets a caller reserve room before the
  // menu is drawn. With no input queued, nothing is chosen and the field keeps its text.
  const auto result = ui::dialogs::colour_field_menu(window, {0, 0}, field, kTheme);
  EXPECT_FLOAT_EQ(result.size.x, ui::dialogs::colour_menu_size().x);
  EXPECT_FLOAT_EQ(result.size.y, ui::dialogs::colour_menu_size().y);
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(field, "123456");  // nothing picked
}

}  // namespace
