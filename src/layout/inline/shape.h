// Shaped runs: a paragraph under construction turns run text into run styles, positioned
// glyphs and clusters, choosing per character between the run's face, its complex-script
// face and a fallback face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/face.h"
#include "layout/inline/label_shapes.h"
#include "layout/inline/paragraph.h"
#include "layout/inline/shaper.h"

namespace layout {

// A face's line ascent and descent in font units: hhea's ascender and descender with half the
// line gap each, else OS/2's win metrics, else the face's own; computed once per face.
std::pair<double, double> line_metrics(const fonts::fontdb::Face& face);

// The paragraph under construction. The run-style table, glyphs, clusters, text units and
// bidi levels live in `layout`; the style digest map and the hyphen cache live only as long
// as the builder.
class ParagraphBuilder {
 public:
  ParagraphLayout layout;

  // Appends the glyphs and clusters of `text`, a slice of the paragraph starting at byte
  // `offset`. With `use_levels`, text at odd bidi levels is shaped right to left.
  void shape_run(std::string_view text, std::size_t offset, const SharedCharFormat& format, bool use_levels);

  // Shapes display text that stands for the paragraph bytes [start, end) as one cluster (a
  // zero-width one when it draws nothing) and records its text unit.
  void shape_unit(std::string_view display, std::size_t start, std::size_t end, const SharedCharFormat& format);

  // The index of the run style for the format in the face (the format's resolved face when
  // none is given), appending a new style when no equal one exists.
  std::uint16_t intern_style(const SharedCharFormat& format, const fonts::fontdb::Face* face, bool small_caps_piece);

  // When set, every call of `intern_style` is appended here (list labels are shaped once and
  // replay the calls their shaping made).
  std::vector<InternCall>* record_interned = nullptr;

  // The hyphen drawn after a cluster of the style; glyph 0 and width 0 when the style's face
  // has none or the index names no style.
  HyphenGlyph hyphen_glyph(std::uint16_t style);

 private:
  struct Segment {
    std::size_t start = 0;  // in the run text
    std::size_t end = 0;
    const fonts::fontdb::Face* override_face = nullptr;
    bool complex = false;
    bool small_caps = false;
    bool rtl = false;
  };
  // Shapes the segment in pieces of about 64 KB cut after spaces (or at grapheme boundaries
  // in text without them), so that the shaper's buffers stay small however long the
  // paragraph; a long segment's pieces are shaped in parallel.
  void shape_segment(std::string_view text, std::size_t offset, const Segment& seg, const SharedCharFormat& format,
                     bool use_levels);
  std::uint16_t add_style(const SharedCharFormat& format, const fonts::fontdb::Face* face, bool small_caps_piece);

  std::unordered_map<std::uint64_t, std::vector<std::pair<std::uint16_t, bool>>> digests_;
  std::vector<std::optional<HyphenGlyph>> hyphens_;  // by style index
  std::vector<ShaperGlyph> shaped_;  // scratch of the hyphen glyph
};

}  // namespace layout
