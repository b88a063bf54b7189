// The drawing surface of one PDF page: a content stream with a transform, clip and
// opacity-group stack, the current fill and stroke, paths, images, text in embedded fonts
// and marked-content sequences. Coordinates are page points, y downward. A surface belongs
// to the page recorder that numbers its resources (page.h) and is used by its thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/gen/types.h"

namespace pdf::gen {

class PageRecorder;

// A resource named in a content stream: "/", its kind letter and its number, at byte `at`,
// `length` bytes in all.
struct NameUse {
  std::uint32_t at = 0;
  std::uint32_t number = 0;
  std::uint8_t length = 0;
  char kind = 'F';
};

// Content stream operators and the resource names in them.
struct Content {
  std::string ops;
  std::vector<NameUse> names;
};

class Surface {
 public:
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Each push is matched by one pop, in reverse order.
  void push_transform(const Transform& t);
  void push_clip(const Path& path);  // nonzero rule
  // Everything drawn until the matching pop is composited as one group at this opacity.
  void push_opacity(float opacity);
  void pop();
  std::size_t depth() const { return pushes_.size(); }

  void set_fill(std::optional<Fill> fill) { fill_ = fill; }
  void set_stroke(std::optional<Stroke> stroke) { stroke_ = std::move(stroke); }

  // Fills and strokes the path with the current fill and stroke; nothing without either.
  void draw_path(const Path& path);
  // The image stretched over (0, 0)-(width, height) of the current transform.
  void draw_image(ImageId image, float width, float height);
  // Shows the glyphs with the current fill (and the stroke, when set) from the baseline
  // origin (x, y); `text` is what the glyphs' ranges point into.
  void draw_glyphs(FontId font, float size, float x, float y, std::span<const TextGlyph> glyphs, std::string_view text);

  // Opens a marked-content sequence; Span and Figure get the page's next identifier.
  // Sequences are made outside opacity groups and closed in reverse order.
  std::optional<std::uint32_t> begin_mark(Mark mark);
  void end_mark();
  std::uint32_t mark_count() const { return next_mcid_; }

 private:
  friend class PageRecorder;
  Surface(PageRecorder& recorder, float width, float height);

  // Closes what was left open and hands the page's content over.
  Content finish();

  // What the content stream has set, as far as it is known; quantised numbers.
  struct State {
    std::optional<Rgb> fill;
    std::optional<Rgb> stroke;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> miter;
    std::optional<LineCap> cap;
    std::optional<LineJoin> join;
    std::optional<std::string> dash;
    std::optional<std::pair<int, int>> alpha;
    std::optional<int> render;
  };
  enum class Push : std::uint8_t { Transform, Clip, Group };
  struct Layer {
    Content content;
    float opacity = 1;
    Transform ctm;  // at the group's start
  };

  std::string& ops() { return layers_.back().content.ops; }
  // Appends "/" kind number to the ops and notes it.
  void put_resource(char kind, std::uint32_t number);
  void apply_paint(bool fill, bool stroke);
  void apply_alpha(float fill_alpha, float stroke_alpha);
  void put_path(const Path& path);

  PageRecorder& recorder_;
  float width_;
  float height_;
  std::vector<Layer> layers_;
  std::vector<Push> pushes_;
  std::vector<State> saved_;
  std::vector<Transform> ctms_;
  Transform ctm_;
  State state_;
  std::optional<Fill> fill_;
  std::optional<Stroke> stroke_;
  std::uint32_t next_mcid_ = 0;
  int open_marks_ = 0;
};

}  // namespace pdf::gen
