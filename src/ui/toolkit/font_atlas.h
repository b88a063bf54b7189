// Bakes the interface's font definitions into the widget library's glyph atlas: one font per
// family, its faces merged in order so that a character comes from the first face that has it.
// The face bytes are borrowed, never copied. Interface thread.
#pragma once

#include <imgui.h>

#include <array>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

// The pixel size every face is baked at; text of other sizes is scaled from it.
inline constexpr float kBakedFontPixels = 20;

struct BakedFonts {
  std::array<ImFont*, 4> families{};  // by FontFamily
  int atlas_width = 0, atlas_height = 0;
  int faces = 0;                      // faces baked, a face counted once per family using it
};

// Owns the character tables the atlas refers to while it lives.
class FontAtlasBuilder {
 public:
  // Clears `atlas` and bakes `definitions` into it. A family whose faces are all missing takes
  // the toolkit's built-in font. Fails when a named face is unknown or the atlas does not build.
  base::Result<BakedFonts> bake(ImFontAtlas& atlas, const FontDefinitions& definitions);

 private:
  std::vector<std::unique_ptr<std::vector<ImWchar>>> ranges_;
};

}  // namespace ui::toolkit
