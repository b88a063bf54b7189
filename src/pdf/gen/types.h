// Values the PDF generator takes: colours, paint, transforms, paths, glyphs to show,
// metadata, outline nodes, annotations and the structure tree. Coordinates are page points
// with the origin at the top-left corner and y growing downward, as on the page surface;
// the generator turns them into PDF user space.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pdf::gen {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Fill {
  Rgb color;
  float opacity = 1;
  bool even_odd = false;
};

enum class LineCap : std::uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : std::uint8_t { Miter = 0, Round = 1, Bevel = 2 };

struct Stroke {
  Rgb color;
  float width = 1;
  float miter_limit = 10;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  std::vector<float> dash;  // on, off, …; empty for a solid line
  float dash_phase = 0;
  float opacity = 1;
};

// x' = a·x + c·y + e, y' = b·x + d·y + f.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Transform translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
};

struct PathPoint {
  double x = 0;
  double y = 0;
};

struct PathEl {
  enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
  Kind kind = Kind::Move;
  PathPoint p[3] = {};  // move and line use p[0]; a cubic its controls p[0], p[1] and end p[2]
};

class Path {
 public:
  void move_to(double x, double y) { els_.push_back({PathEl::Kind::Move, {{x, y}, {}, {}}}); }
  void line_to(double x, double y) { els_.push_back({PathEl::Kind::Line, {{x, y}, {}, {}}}); }
  void cubic_to(double x1, double y1, double x2, double y2, double x, double y) {
    els_.push_back({PathEl::Kind::Cubic, {{x1, y1}, {x2, y2}, {x, y}}});
  }
  void close() { els_.push_back({PathEl::Kind::Close, {}}); }
  void rect(double x, double y, double w, double h) {
    move_to(x, y);
    line_to(x + w, y);
    line_to(x + w, y + h);
    line_to(x, y + h);
    close();
  }
  void reserve(std::size_t n) { els_.reserve(n); }
  void clear() { els_.clear(); }
  bool empty() const { return els_.empty(); }
  const std::vector<PathEl>& elements() const { return els_; }

 private:
  std::vector<PathEl> els_;
};

// A font or image made by the generator, by its place in the document's lists.
using FontId = std::uint32_t;
using ImageId = std::uint32_t;

// One glyph of a text run: its advance to the next glyph and its rise, in ems, and the
// byte range [text_start, text_end) of the run's text that it shows.
struct TextGlyph {
  std::uint32_t glyph = 0;
  float x_advance = 0;
  float y_offset = 0;  // positive raises the glyph
  std::uint32_t text_start = 0;
  std::uint32_t text_end = 0;
};

// What a marked-content sequence on a page is.
enum class Mark : std::uint8_t {
  Artifact,           // an artifact without properties
  WatermarkArtifact,  // a pagination artifact of subtype Watermark
  Span,               // logical text content with an identifier
  Figure,             // a figure's drawing with an identifier
};

struct DateTime {
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;  // UTC
};

struct Metadata {
  std::string creator;
  std::string producer;
  std::optional<std::string> title;
  std::vector<std::string> authors;
  std::optional<std::string> subject;
  std::vector<std::string> keywords;
  std::optional<std::string> language;
  std::optional<DateTime> creation_date;
};

// Go to the point (x, y) of an output page.
struct Destination {
  std::size_t page = 0;
  float x = 0;
  float y = 0;
};

struct OutlineNode {
  std::string title;
  Destination dest;
  std::vector<OutlineNode> children;
};

struct Annotation {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::variant<std::string, Destination> target;  // a URI or a place in the document
};

// A marked-content sequence: its page and identifier.
struct ContentRef {
  std::size_t page = 0;
  std::uint32_t mcid = 0;
};

struct StructElement {
  std::string role;  // "P", "H1" … "H6", "Figure"
  std::optional<std::string> title;
  std::optional<std::string> alt;
  std::vector<ContentRef> children;
};

struct StructTree {
  std::vector<StructElement> elements;  // the root's children, in order
  std::optional<std::string> language;
};

struct Settings {
  bool compress = true;
  bool tagged = true;
};

// Why finishing failed: a font that could not be embedded (named), or anything else.
struct FinishError {
  std::optional<FontId> font;
  std::string reason;
  std::uint32_t font_key = 0;  // the key the font was added with
};

}  // namespace pdf::gen
