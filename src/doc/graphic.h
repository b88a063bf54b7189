// Charts and diagrams kept as plain vector items, the preset shape kinds, and the embedded
// object record that pictures and graphics keep for writing DOCX back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "doc/box.h"
#include "doc/color.h"
#include "doc/enum_names.h"

namespace doc {

enum class ShapeKind : std::uint8_t {
  Rectangle,
  RoundedRectangle,
  Ellipse,
  Triangle,
  Diamond,
  Line,
  Arrow,
  Star,
  Heart,
  TextBox,
  Freeform,
};
template <>
struct EnumNames<ShapeKind> {
  static constexpr std::array<std::string_view, 11> names{
      "rectangle", "roundedRectangle", "ellipse", "triangle", "diamond", "line", "arrow", "star",
      "heart",     "textBox",          "freeform"};
};
static_assert(enum_count<ShapeKind>() == static_cast<std::size_t>(ShapeKind::Freeform) + 1);

// A package relationship that an embedded object's markup uses.
struct EmbeddedRelationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;

  friend bool operator==(const EmbeddedRelationship&, const EmbeddedRelationship&) = default;
};

// An embedded object of a DOCX file: its markup and the relationships the markup uses. The
// target parts stay in the document's store of kept package parts.
struct EmbeddedObject {
  std::string markup;
  std::vector<EmbeddedRelationship> relationships;

  friend bool operator==(const EmbeddedObject&, const EmbeddedObject&) = default;
};

enum class GraphicKind : std::uint8_t { Chart, Diagram };
template <>
struct EnumNames<GraphicKind> {
  static constexpr std::array<std::string_view, 2> names{"chart", "diagram"};
};

enum class GraphicTextAlign : std::uint8_t { Left, Center, Right };
template <>
struct EnumNames<GraphicTextAlign> {
  static constexpr std::array<std::string_view, 3> names{"left", "center", "right"};
};

// x, y, width, height in points inside the graphic's box.
using GraphicRect = std::array<float, 4>;

struct PathSeg {
  struct Move {
    float x = 0, y = 0;
    friend bool operator==(const Move&, const Move&) = default;
  };
  struct Line {
    float x = 0, y = 0;
    friend bool operator==(const Line&, const Line&) = default;
  };
  // Two control points and the end point.
  struct Cubic {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    friend bool operator==(const Cubic&, const Cubic&) = default;
  };
  struct Close {
    friend bool operator==(const Close&, const Close&) = default;
  };

  std::variant<Move, Line, Cubic, Close> value;

  friend bool operator==(const PathSeg&, const PathSeg&) = default;
};
// Names of the segment variants, in the order of PathSeg::value.
inline constexpr std::array<std::string_view, 4> kPathSegNames{"move", "line", "cubic", "close"};

struct GraphicItem {
  struct Shape {
    ShapeKind kind = ShapeKind::Rectangle;
    GraphicRect rect{};
    std::optional<Rgb> fill;
    std::optional<Rgb> stroke;
    float stroke_width = 0;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  struct Path {
    std::vector<PathSeg> segs;
    std::optional<Rgb> fill;
    std::optional<Rgb> stroke;
    float stroke_width = 0;
    friend bool operator==(const Path&, const Path&) = default;
  };
  struct Text {
    GraphicRect rect{};
    std::string text;
    float size = 0;
    Rgb color;
    bool bold = false;
    std::optional<std::string> font;
    GraphicTextAlign align = GraphicTextAlign::Left;
    friend bool operator==(const Text&, const Text&) = default;
  };
  struct Image {
    GraphicRect rect{};
    std::string media;  // a name in the document's media store
    friend bool operator==(const Image&, const Image&) = default;
  };

  std::variant<Shape, Path, Text, Image> value;

  friend bool operator==(const GraphicItem&, const GraphicItem&) = default;
};
// Values of the tag "type", in the order of GraphicItem::value.
inline constexpr std::array<std::string_view, 4> kGraphicItemTypes{"shape", "path", "text",
                                                                   "image"};

struct Graphic {
  GraphicKind kind = GraphicKind::Chart;
  std::vector<GraphicItem> items;
  float w = 0;
  float h = 0;
  Shared<EmbeddedObject> embedded;  // not part of the JSON form

  friend bool operator==(const Graphic&, const Graphic&) = default;
};

}  // namespace doc
