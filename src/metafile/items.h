// The drawing items a metafile picture becomes: filled and stroked paths and positioned
// RGBA bitmaps in picture units, and the same items placed onto a page. Plain values with
// no back references, so a parsed picture can be shared read-only between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace metafile {

// Colour of an item, not premultiplied.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct PointF {
  float x = 0;
  float y = 0;

  friend bool operator==(const PointF&, const PointF&) = default;
};

// One path element: move-to and line-to use p[0]; a cubic has control points p[0] and
// p[1] and ends at p[2]; close uses no point. The same element the page display list
// uses for its paths, so that list can take metafile paths without conversion.
struct PathCmd {
  enum class Tag : std::uint8_t { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 3 };

  Tag tag = Tag::MoveTo;
  PointF p[3] = {};

  static PathCmd move_to(PointF a) { return {Tag::MoveTo, {a, {}, {}}}; }
  static PathCmd line_to(PointF a) { return {Tag::LineTo, {a, {}, {}}}; }
  static PathCmd cubic_to(PointF c1, PointF c2, PointF end) { return {Tag::CubicTo, {c1, c2, end}}; }
  static PathCmd close() { return {Tag::Close, {}}; }

  friend bool operator==(const PathCmd&, const PathCmd&) = default;
};

struct MetaItem {
  struct Path {
    bool fill = false;
    Rgba fill_color;
    bool even_odd = false;  // true: even-odd rule, false: nonzero
    bool stroke = false;
    Rgba stroke_color;
    float stroke_width = 0;  // picture units; 0 is a hairline
    std::vector<PathCmd> commands;  // at least two
  };
  struct Image {
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0;
    float x = 0, y = 0, w = 0, h = 0;  // destination in picture units, w and h >= 0
    std::vector<std::uint8_t> pixels;  // width * height * 4, RGBA, top row first
  };

  std::variant<Path, Image> value;
};

// A parsed picture: items in drawing order, and the natural size in points. Item
// coordinates share those units, origin at the frame's top-left corner, y down.
struct Metafile {
  std::vector<MetaItem> items;
  float width = 0;
  float height = 0;
  bool cut_short = false;  // points past the drawing limits were left out
};

enum class MetafileError {
  NotMetafile,  // no signature matched
  BadHeader,    // header too short or inconsistent
  NoRecords,    // no record could be read after the header
};

// Double-precision geometry of placed paths.
struct PointD {
  double x = 0;
  double y = 0;

  friend bool operator==(const PointD&, const PointD&) = default;
};

struct BezEl {
  enum class Kind : std::uint8_t { MoveTo, LineTo, CubicTo, Close };

  Kind kind = Kind::MoveTo;
  PointD p[3] = {};  // as in PathCmd

  friend bool operator==(const BezEl&, const BezEl&) = default;
};

struct BezPath {
  std::vector<BezEl> els;
};

struct PlacedStroke {
  Rgba color;
  double width = 0;  // page units
};

struct PlacedPath {
  BezPath path;  // page coordinates
  bool fill = false;
  Rgba fill_color;
  bool even_odd = false;
  std::optional<PlacedStroke> stroke;
};

struct PlacedImage {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // page units, x0 < x1, y0 < y1
  std::size_t index = 0;                  // of the MetaItem::Image in Metafile::items
};

using PlacedItem = std::variant<PlacedPath, PlacedImage>;

}  // namespace metafile
