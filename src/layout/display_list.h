// The display list of a page: a flat list of drawing commands in page points (origin at the
// top-left corner, y down) that carries everything needed to draw the page without the
// document or the layout. The page painters write it; page rendering and PDF export read it.
// Also the paint options a page is painted with and the dark-page colour rule.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/effects.h"
#include "doc/enum_names.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "fonts/face.h"

namespace layout {

struct Point {
  float x = 0;
  float y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

// ---- Paths ----

// Double-precision path for the rasterisers and the PDF writer.
struct BezPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const BezPoint&, const BezPoint&) = default;
};

struct BezEl {
  enum class Kind : std::uint8_t { MoveTo, LineTo, CubicTo, Close };

  Kind kind = Kind::MoveTo;
  BezPoint p[3] = {};  // move and line use p[0]; a cubic its controls p[0], p[1] and end p[2]

  friend bool operator==(const BezEl&, const BezEl&) = default;
};

struct BezPath {
  std::vector<BezEl> els;

  bool empty() const { return els.empty(); }
  friend bool operator==(const BezPath&, const BezPath&) = default;
};

// One element of a vector item's path. A command list starts with a move; close ends the
// current subpath.
struct PathCmd {
  enum class Tag : std::uint8_t { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 3 };

  Tag tag = Tag::MoveTo;
  Point p[3] = {};  // as in BezEl

  static PathCmd move_to(Point a) { return {Tag::MoveTo, {a, {}, {}}}; }
  static PathCmd line_to(Point a) { return {Tag::LineTo, {a, {}, {}}}; }
  static PathCmd cubic_to(Point c1, Point c2, Point end) { return {Tag::CubicTo, {c1, c2, end}}; }
  static PathCmd close() { return {Tag::Close, {}}; }

  // One element per command, in order, widened to double; no quadratic element is made.
  static BezPath to_bez_path(std::span<const PathCmd> commands);

  friend bool operator==(const PathCmd&, const PathCmd&) = default;
};

// ---- Lines ----

enum class LineDash : std::uint8_t { Solid = 0, Dotted = 1, Dashed = 2, Double = 3, Wave = 4 };

// The dash a border line of the style is drawn with, and its drawn width: at least 1.5 for
// the thick style and 0.25 for every other (a width that is not finite takes the minimum).
LineDash border_dash(doc::BorderStyle style);
float border_line_width(doc::BorderStyle style, float width);

// ---- Display items ----

struct DisplayItem;
using DisplayList = std::vector<DisplayItem>;

struct PlacedGlyph {
  std::uint32_t glyph = 0;  // in the run's face
  float x = 0;              // origin on the baseline, page points
  float y = 0;

  friend bool operator==(const PlacedGlyph&, const PlacedGlyph&) = default;
};

struct DisplayItem {
  struct GlyphRun {
    std::vector<PlacedGlyph> glyphs;
    std::string text;  // the characters the glyphs show, for text extraction
    // Per glyph, the byte range [first, second) of `text` it stands for; may be empty.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sources;
    std::optional<std::string> link;  // a URL, or "#" and a bookmark name
    const fonts::fontdb::Face* face = nullptr;  // a lasting face (fontdb::shared_face)
    float size = 0;
    float alpha = 1;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
    doc::Rgb color;

    friend bool operator==(const GlyphRun&, const GlyphRun&) = default;
  };
  struct FillRect {
    float x = 0, y = 0, width = 0, height = 0;
    float alpha = 1;
    doc::Rgb color;

    friend bool operator==(const FillRect&, const FillRect&) = default;
  };
  struct Line {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width = 0;
    float alpha = 1;
    doc::Rgb color;
    LineDash dash = LineDash::Solid;

    friend bool operator==(const Line&, const Line&) = default;
  };
  struct Picture {
    std::string media;  // key in the document's media store
    float x = 0, y = 0, width = 0, height = 0;  // the rectangle the whole image fills
    doc::Sides crop{};  // fractions cut away at the left, top, right and bottom
    float alpha = 1;

    friend bool operator==(const Picture&, const Picture&) = default;
  };
  struct Shape {
    doc::ShapeEffects effects;
    std::optional<doc::Rgb> fill;
    std::optional<doc::Rgb> stroke;
    float x = 0, y = 0, width = 0, height = 0;
    float stroke_width = 0;
    doc::ShapeKind kind = doc::ShapeKind::Rectangle;

    friend bool operator==(const Shape&, const Shape&) = default;
  };
  struct Polyline {
    std::vector<Point> points;
    float width = 0;
    float alpha = 1;
    doc::Rgb color;

    friend bool operator==(const Polyline&, const Polyline&) = default;
  };
  struct Path {
    std::vector<PathCmd> commands;
    std::optional<doc::Rgb> fill;
    std::optional<doc::Rgb> stroke;
    float stroke_width = 0;

    friend bool operator==(const Path&, const Path&) = default;
  };
  struct FigureGroup {
    DisplayList items;
    std::string alt_text;  // may be empty
    doc::GraphicKind graphic_kind = doc::GraphicKind::Chart;

    friend bool operator==(const FigureGroup&, const FigureGroup&) = default;
  };
  struct MarkGlyph {
    std::uint32_t character = 0;
    std::optional<doc::Rgb> color;  // absent: the accent colour of the paint options
    float x = 0, y = 0;             // baseline origin
    float size = 0;

    friend bool operator==(const MarkGlyph&, const MarkGlyph&) = default;
  };
  // Children in coordinates relative to the origin, turned by the orientation.
  struct OrientedGroup {
    DisplayList items;
    float origin_x = 0, origin_y = 0;
    std::uint8_t orientation = 0;  // 0 none, 1 a quarter turn clockwise, 2 counter-clockwise

    friend bool operator==(const OrientedGroup&, const OrientedGroup&) = default;
  };
  // Children in page coordinates as if unrotated: a point p is drawn at c + R·F·(p − c).
  struct TransformedGroup {
    DisplayList items;
    float rotation = 0;  // degrees, clockwise on the page
    bool flip_h = false;
    bool flip_v = false;
    float centre_x = 0, centre_y = 0;

    friend bool operator==(const TransformedGroup&, const TransformedGroup&) = default;
  };
  struct MarkLabel {
    std::string text;
    float x = 0, y = 0;  // baseline origin of the first character
    float size = 0;

    friend bool operator==(const MarkLabel&, const MarkLabel&) = default;
  };

  using Value = std::variant<GlyphRun, FillRect, Line, Picture, Shape, Polyline, Path, FigureGroup,
                             MarkGlyph, OrientedGroup, TransformedGroup, MarkLabel>;
  Value value;

  DisplayItem() = default;
  template <class T>
    requires std::is_constructible_v<Value, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, DisplayItem>)
  DisplayItem(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit, as a variant is

  friend bool operator==(const DisplayItem&, const DisplayItem&) = default;
};

// ---- Paint options ----

enum class InsertMark : std::uint8_t { Underline, DoubleUnderline, Bold, Italic, Strikethrough, ColorOnly, None };
enum class DeleteMark : std::uint8_t {
  Strikethrough,
  DoubleStrikethrough,
  Hidden,
  Caret,
  Hash,
  Underline,
  ColorOnly
};
enum class ChangedLines : std::uint8_t { Outside, Left, Right, None };
enum class BalloonMode : std::uint8_t { Revisions, Inline, CommentsAndFormatting };

// The review display options. An absent insertColor or deleteColor means "byAuthor", an
// absent changedLinesColor "auto".
struct MarkupOptions {
  bool comments = true;
  bool ink = true;
  bool insertionsDeletions = true;
  bool formatting = true;
  BalloonMode balloons = BalloonMode::CommentsAndFormatting;
  InsertMark insertMark = InsertMark::Underline;
  std::optional<doc::Rgb> insertColor;
  DeleteMark deleteMark = DeleteMark::Strikethrough;
  std::optional<doc::Rgb> deleteColor;
  ChangedLines changedLines = ChangedLines::Outside;
  std::optional<doc::Rgb> changedLinesColor;
  bool trackFormatting = true;

  friend bool operator==(const MarkupOptions&, const MarkupOptions&) = default;
};

// The dark-page rule: lightness inverted with the hue kept, then raised so that no channel
// falls below `tone`. White becomes (tone, tone, tone) and black white.
doc::Rgb dark_page_color(doc::Rgb c, std::uint8_t tone);

// What a page is painted with. The defaults are those of PNG export.
struct PaintOptions {
  bool show_marks = false;
  bool dim_header_footer = true;
  bool dim_body = false;
  bool show_markup = true;
  bool interactive = false;
  bool hide_ink = false;
  MarkupOptions markup;
  bool dark_page = false;
  doc::Rgb page_color{0xFF, 0xFF, 0xFF};
  doc::Rgb accent_color{0x2B, 0x57, 0x9A};
  std::uint8_t dark_tone = 51;

  // A colour as the readers draw it: through the dark-page rule when dark_page is set.
  doc::Rgb adjust_color(doc::Rgb c) const { return dark_page ? dark_page_color(c, dark_tone) : c; }

  friend bool operator==(const PaintOptions&, const PaintOptions&) = default;
};

}  // namespace layout

namespace doc {

template <>
struct EnumNames<layout::InsertMark> {
  static constexpr std::array<std::string_view, 7> names{
      "underline", "doubleUnderline", "bold", "italic", "strikethrough", "colorOnly", "none"};
};
template <>
struct EnumNames<layout::DeleteMark> {
  static constexpr std::array<std::string_view, 7> names{
      "strikethrough", "doubleStrikethrough", "hidden", "caret", "hash", "underline", "colorOnly"};
};
template <>
struct EnumNames<layout::ChangedLines> {
  static constexpr std::array<std::string_view, 4> names{"outside", "left", "right", "none"};
};
template <>
struct EnumNames<layout::BalloonMode> {
  static constexpr std::array<std::string_view, 3> names{"revisions", "inline", "commentsAndFormatting"};
};

}  // namespace doc
