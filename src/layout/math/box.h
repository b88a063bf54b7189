// A laid-out equation box: positioned glyph runs, rectangles and rules with the caret stops
// of the equation, measured from the box's origin on its baseline (x to the right, y up).
// Paragraph layout keeps one box per equation object; equation layout builds them and
// combines them here (placing, concatenating, joining with atom spacing, stacking). Boxes are
// plain values, owned by whoever holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <variant>
#include <vector>

#include "doc/color.h"
#include "doc/math.h"
#include "fonts/face.h"
#include "layout/math/ctx.h"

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
    std::uint8_t style = 0;  // 0 solid, 1 dotted, 2 dashed, 3 double, 4 wavy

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

// The one glyph a box shows, when it was shaped from a run that gave exactly one glyph.
struct SingleGlyph {
  const fonts::fontdb::Face* face = nullptr;  // lasting
  std::uint32_t glyph = 0;
  float accent_x = 0;  // x at which a top accent is centred

  friend bool operator==(const SingleGlyph&, const SingleGlyph&) = default;
};

struct MathBox {
  std::vector<MathItem> items;
  std::vector<CaretStop> caret_stops;
  // For a box shaped from one run: the x of every character boundary (n + 1 values).
  std::vector<float> char_x;
  std::optional<SingleGlyph> single_glyph;
  float width = 0;
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline
  float italic_correction = 0;
  std::uint8_t left_class = 0;
  std::uint8_t right_class = 0;
  bool spacing_transparent = false;
  // The character of an operator piece of a math run; paragraph layout wraps at these.
  std::optional<std::string> operator_text;
  // A manual line break carried by the first atom of a run (the run's break mark).
  bool manual_break = false;
  std::uint8_t align_index = 0;  // 0: none

  // Appends the child's items and caret stops moved by (dx, dy) and widens the ascent and
  // descent to cover the child; nothing else of the child is kept.
  void place(const MathBox& child, float dx, float dy);
  void place(MathBox&& child, float dx, float dy);

  // Side by side without spacing.
  static MathBox concat(std::vector<MathBox> boxes);
  // Side by side with inter-atom spacing at `style` and math em `size`; one box comes back
  // unchanged.
  static MathBox join_row(std::vector<MathBox> boxes, MathStyle style, float size);
  // Rows (box, x offset) stacked downwards, at least `min_pitch` from baseline to baseline
  // and `gap` between one row's descent and the next one's ascent, the whole centred on the
  // math axis. Also answers each row's baseline in the result's coordinates.
  static std::pair<MathBox, std::vector<float>> stack(const MathCtx& ctx, std::vector<std::pair<MathBox, float>> rows,
                                                      MathStyle style, float gap, float min_pitch);

  // The caret stop nearest to the point (x right of the box's origin, y up from its
  // baseline); none when the box has no caret stops. (hit.cpp)
  std::optional<CaretStop> item_at_point(float x, float y) const;
  // The caret stop of a position: the exact offset on the path, else the nearest offset on
  // it (the earlier of two equally near); none when no stop has the path. (hit.cpp)
  std::optional<CaretStop> caret_for_position(std::span<const doc::MathStep> path, std::size_t offset) const;

  friend bool operator==(const MathBox&, const MathBox&) = default;
};

// (left, right) atom classes per box after binary operators without an operand on one side
// have become ordinary; transparent boxes keep their own pair and take no part.
std::vector<std::pair<std::uint8_t, std::uint8_t>> math_atom_classes(std::span<const MathBox> boxes);

// Indices in [first, last) of the boxes that take part in inter-atom spacing.
std::vector<std::size_t> math_boxes_in_spacing(std::span<const MathBox> boxes, std::size_t first, std::size_t last);

// The space put before each box of a row at `style` and math em `size` (0 before the first).
std::vector<float> math_spacing(std::span<const MathBox> boxes, MathStyle style, float size);

}  // namespace layout
