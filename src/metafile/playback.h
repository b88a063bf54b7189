// The state metafile records are played against: coordinate mapping, selected pen and
// brush, the object table, current position, path bracket and saved states. Drawing
// records hand it commands in logical coordinates; it maps them to device coordinates and
// collects them into the open path or turns them into raw items, within fixed limits that
// keep a hostile picture bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "metafile/items.h"

namespace metafile {

inline constexpr std::size_t kMaxItems = 200'000;
inline constexpr std::uint64_t kMaxItemBytes = 268'435'456;
inline constexpr std::uint64_t kPathCommandCost = 56;
inline constexpr std::size_t kMaxPathCommands = 2'000'000;
inline constexpr std::uint64_t kMaxPolyPoints = 2'000'000;
// Points of one drawn path, and of all the paths of one picture; points past either are
// dropped and the picture is marked as cut short.
inline constexpr std::size_t kMaxPathPoints = 65'536;
inline constexpr std::uint64_t kMaxPicturePoints = 1'048'576;
inline constexpr std::uint32_t kMaxObjects = 4'096;
inline constexpr std::size_t kMaxSavedStates = 1'024;

// Top bit of an object index: the low bits name a stock object.
inline constexpr std::uint32_t kStockObjectFlag = 0x8000'0000u;

// A metafile colour value 0x00BBGGRR; the top byte is ignored, alpha is always 255.
inline Rgba color_from_ref(std::uint32_t v) {
  return Rgba{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
              static_cast<std::uint8_t>((v >> 16) & 0xFF), 255};
}

struct MetaCmd {
  enum class Tag : std::uint8_t { MoveTo, LineTo, CubicTo, Close };

  Tag tag = Tag::MoveTo;
  PointD p[3] = {};  // as in PathCmd

  static MetaCmd move_to(PointD a) { return {Tag::MoveTo, {a, {}, {}}}; }
  static MetaCmd line_to(PointD a) { return {Tag::LineTo, {a, {}, {}}}; }
  static MetaCmd cubic_to(PointD c1, PointD c2, PointD end) { return {Tag::CubicTo, {c1, c2, end}}; }
  static MetaCmd close() { return {Tag::Close, {}}; }

  friend bool operator==(const MetaCmd&, const MetaCmd&) = default;
};

// An affine transform as rows (m11, m12), (m21, m22), (dx, dy): p' = p * M.
struct Xform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  friend bool operator==(const Xform&, const Xform&) = default;
};

// a * b: a applied first, then b.
Xform multiply(const Xform& a, const Xform& b);

struct Pen {
  double width = 0;  // logical units
  std::uint32_t style = 0;
  Rgba color{0, 0, 0, 255};

  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  std::uint32_t style = 0;  // 0 solid; others do not fill
  Rgba color{255, 255, 255, 255};

  friend bool operator==(const Brush&, const Brush&) = default;
};

struct Stroke {
  Rgba color;
  double width = 0;  // device units; 0 is a hairline

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

inline constexpr double kDefaultPixelsPerMm = 3.7795275590551185;  // 96 per inch

struct Mapping {
  PointD window_org{0, 0};
  PointD window_ext{1, 1};
  PointD viewport_org{0, 0};
  PointD viewport_ext{1, 1};
  Xform world;
  PointD pixels_per_mm{kDefaultPixelsPerMm, kDefaultPixelsPerMm};
  std::uint32_t map_mode = 1;
};

struct RawPath {
  std::optional<Stroke> stroke;
  std::vector<MetaCmd> commands;  // device coordinates
  bool fill = false;
  Rgba fill_color;
  bool even_odd = false;
};

struct RawImage {
  std::vector<std::uint8_t> pixels;  // RGBA, top row first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double x = 0, y = 0, w = 0, h = 0;  // device rectangle, w and h >= 0
};

using RawItem = std::variant<RawPath, RawImage>;

struct GdiEmpty {
  friend bool operator==(const GdiEmpty&, const GdiEmpty&) = default;
};
// Kept only so that later object indices stay right: fonts, palettes, regions, patterns.
struct GdiPlaceholder {
  friend bool operator==(const GdiPlaceholder&, const GdiPlaceholder&) = default;
};
using GdiObject = std::variant<GdiEmpty, Pen, Brush, GdiPlaceholder>;

struct SavedState {
  Mapping mapping;
  Pen pen;
  Brush brush;
  bool even_odd = true;
};

enum class SizeSource {
  Device,   // the extent is a device rectangle; one device unit is one point
  Natural,  // a natural size in points is known with the device rectangle it covers
  Unknown,
};

// What a record reader hands on: raw items in device coordinates and the frame.
struct PlaybackResult {
  std::vector<RawItem> items;
  SizeSource size_source = SizeSource::Unknown;
  PointD natural_size;  // points; for Natural only
  PointD device_origin;
  PointD device_size;
  bool cut_short = false;  // points past a limit were dropped
};

class PlaybackState {
 public:
  Mapping mapping;
  bool window_extent_set = false;
  Pen pen;
  Brush brush;
  PointD current;  // logical units
  bool even_odd = true;
  bool stop = false;  // a limit was reached; the reader stops reading records
  bool cut_short = false;  // points past the path or picture limit were dropped

  // Per-axis scale of the map mode (before the viewport origin is added).
  PointD map_scale() const;
  PointD device_point(double x, double y) const;
  PointD device_point(PointD p) const { return device_point(p.x, p.y); }
  std::optional<Stroke> current_stroke() const;

  // Maps the logical commands; appends them to the open path inside a bracket, else
  // draws them as one path item when at least two and the fill or stroke applies.
  void emit_commands(std::vector<MetaCmd> commands, bool fill, bool stroke);
  // Appends an item under the item-count and byte limits; false (and stop) at a limit.
  bool add_item(RawItem item);

  void move_to(double x, double y);
  void begin_path();
  void end_path();
  void close_figure();
  void fill_path();
  void stroke_and_fill_path();
  void stroke_path();

  void save_state();
  void restore_state(std::int64_t n);

  void select_object(std::uint32_t index);
  void delete_object(std::uint32_t index);
  void set_object_at(std::uint32_t index, GdiObject object);
  void add_object(GdiObject object);

  void set_world_transform(const Xform& x) { mapping.world = x; }
  void modify_world_transform(const Xform& x, std::uint32_t mode);

  const std::vector<RawItem>& items() const { return items_; }
  std::vector<RawItem> take_items() { return std::move(items_); }
  std::uint64_t total_bytes() const { return total_; }
  bool in_path() const { return in_path_; }
  const std::vector<MetaCmd>& path() const { return path_; }
  std::size_t saved_count() const { return saved_.size(); }
  std::size_t object_count() const { return objects_.size(); }
  // The object in a slot, or nothing beyond the table.
  const GdiObject* object(std::uint32_t index) const {
    return index < objects_.size() ? &objects_[index] : nullptr;
  }

 private:
  void paint(std::vector<MetaCmd> device_commands, bool fill, bool stroke);
  void select_stock(std::uint32_t number);

  std::vector<RawItem> items_;
  std::uint64_t total_ = 0;
  std::uint64_t points_ = 0;  // points of the path items so far
  std::vector<SavedState> saved_;
  std::vector<GdiObject> objects_;
  std::set<std::uint32_t> free_slots_;  // empty slots inside the table
  std::vector<MetaCmd> path_;
  bool in_path_ = false;
};

}  // namespace metafile
