// The OpenType shaping call of paragraph layout: one text in one face, no features beyond the
// shaper's defaults, no language. Results are in font units and in logical order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fonts/face.h"

namespace layout {

struct ShaperGlyph {
  std::uint32_t cluster = 0;  // byte offset of the glyph's character in the shaped text
  std::uint32_t glyph = 0;
  std::int32_t x_advance = 0;
  std::int32_t x_offset = 0;
  std::int32_t y_offset = 0;
  friend bool operator==(const ShaperGlyph&, const ShaperGlyph&) = default;
};

enum class ShapeDirection : std::uint8_t {
  Auto,         // left to right, or cut at every change of strong direction
  LeftToRight,
  RightToLeft,
};

// Shapes the text and replaces `out` with its glyphs. Characters are upper-cased first when
// `upper` is set. Right-to-left output is regrouped into logical order (runs of glyphs of one
// cluster sorted by cluster, each run keeping its order). A face the shaper cannot use gives
// one glyph per character from the character map.
// Left-to-right text in the common alphabetic scripts is put together from words shaped once
// and kept (layout/inline/word_shapes.h) wherever the shaper shows that joining them gives the
// same glyphs as shaping the text whole; a text with a combining mark is shaped whole.
void shape_text(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
                std::vector<ShaperGlyph>& out);
// The same in one call of the shaper for the whole text, never from words.
void shape_text_whole(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
                      std::vector<ShaperGlyph>& out);

// Shapes an equation text left to right; at script levels 1 and 2 the feature "ssty" is set
// to the level over the whole text (script-size glyph variants).
void shape_math_text(const fonts::fontdb::Face& face, std::string_view text, int script_level,
                     std::vector<ShaperGlyph>& out);

}  // namespace layout
