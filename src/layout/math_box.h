// A laid-out equation box: positioned glyph runs, rectangles and rules with the caret stops
// of the equation, measured from the box's origin on its baseline (x to the right, y up).
// Paragraph layout keeps one box per equation object; equation layout builds them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "doc/color.h"
#include "doc/math.h"
#include "fonts/face.h"

namespace layout {

// Atom classes of the inter-atom spacing, as 8-bit values.
enum class AtomClass : std::uint8_t { Ord = 0, Op = 1, Bin = 2, Rel = 3, Open = 4, Close = 5, Punct = 6, Inner = 7 };

struct MathGlyph {
  std::uint32_t glyph = 0;
  float x = 0;
  float y = 0;

  friend bool operator==(const MathGlyph&, const MathGlyph&) = default;
};

struct MathItem {
  struct GlyphRun {
    std::vector<MathGlyph> glyphs;
    std::string text;
    const fonts::fontdb::Face* face = nullptr;  // lasting
    float size = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
    doc::Rgb color;

    friend bool operator==(const GlyphRun&, const GlyphRun&) = default;
  };
  struct FilledRect {
    float x = 0, y = 0, w = 0, h = 0;
    doc::Rgb color;

    friend bool operator==(const FilledRect&, const FilledRect&) = default;
  };
  struct Rule {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width = 0;
    doc::Rgb color;
    bool dash = false;

    friend bool operator==(const Rule&, const Rule&) = default;
  };
  // Drawn only on screen (placeholder boxes): holds exactly one item.
  struct EditingOnly {
    std::vector<MathItem> item;

    friend bool operator==(const EditingOnly&, const EditingOnly&) = default;
  };

  std::variant<GlyphRun, FilledRect, Rule, EditingOnly> value;

  // The item moved by (dx, dy).
  void move_by(float dx, float dy);

  friend bool operator==(const MathItem&, const MathItem&) = default;
};

// A caret position inside the equation; ascent and descent from its own baseline y.
struct CaretStop {
  doc::MathPos pos;
  float x = 0;
  float y = 0;
  float ascent = 0;
  float descent = 0;

  friend bool operator==(const CaretStop&, const CaretStop&) = default;
};

struct MathBox {
  std::vector<MathItem> items;
  std::vector<CaretStop> caret_stops;
  float width = 0;
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline
  std::uint8_t left_class = 0;
  std::uint8_t right_class = 0;
  bool spacing_transparent = false;
  std::optional<std::string> operator_text;
  bool manual_break = false;
  std::uint8_t align_index = 0;  // 0: none

  // Appends the child's items and caret stops moved by (dx, dy) and widens the ascent and
  // descent to cover the child.
  void place(const MathBox& child, float dx, float dy);

  // The caret stop nearest to the point (x right of the box's origin, y up from its
  // baseline); none when the box has no caret stops. (math_hit.cpp)
  std::optional<CaretStop> item_at_point(float x, float y) const;

  friend bool operator==(const MathBox&, const MathBox&) = default;
};

}  // namespace layout
