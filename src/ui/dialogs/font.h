// The Font dialog: the selection's character formatting read from the "format.state" reply,
// a sample drawn in it, and one "format.set" on OK. Interface thread.
#pragma once

#include <string>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

// The character formatting of the selection as typed.
struct FontDialog {
  std::string font;
  std::string size;  // points, as typed
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool sup = false;
  bool sub = false;
  bool small_caps = false;
  bool caps = false;
  bool hidden = false;
  std::string color;  // "RRGGBB" as typed
  float spacing = 0;  // points
};

}  // namespace ui

namespace ui::dialogs {

// The dialog filled from the "format.state" reply (an empty object gives the defaults).
FontDialog open_font(const base::Json& format);
// The "props" the Font dialog sends with "format.set": every flag and the spacing, the font,
// size and colour only when they read.
base::Json font_props(const FontDialog& dialog);
// The Font dialog's sample size: the size text read as a number, 12 when it does not read,
// held to 6..72.
float sample_size(const FontDialog& dialog);
// The page: the font, size, effects, colour and spacing with the sample; OK sends "format.set".
bool draw_page(App& app, toolkit::Ui& ui, FontDialog& dialog);

}  // namespace ui::dialogs
