// A font embedded in the PDF: opened from font bytes, it records the glyphs shown and the
// text each glyph stands for, and at the end of the document is subset (glyph ids kept)
// and written as a Type 0 font with Identity-H encoding, its widths and a ToUnicode map.
#pragma once

#include <hb.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/gen/object_writer.h"

namespace pdf::gen {

struct FontSource {
  std::span<const std::uint8_t> data;                       // must stay valid until the document is finished
  std::uint32_t index = 0;                                  // within a collection
  std::vector<std::pair<std::uint32_t, float>> variations;  // axis tag, user value
};

class EmbeddedFont {
 public:
  // Null when the bytes do not open as a font with glyph outlines.
  static std::unique_ptr<EmbeddedFont> open(const FontSource& source);
  ~EmbeddedFont();
  EmbeddedFont(const EmbeddedFont&) = delete;
  EmbeddedFont& operator=(const EmbeddedFont&) = delete;

  // The glyph's width as written in the font's widths, in thousandths of an em.
  double width(std::uint16_t glyph);
  void use(std::uint16_t glyph);
  // Whether the ToUnicode map gives the glyph this text: the first text claimed for a glyph
  // is entered; a later different one is refused (the caller marks it as actual text).
  bool claim_text(std::uint16_t glyph, std::string_view text);

  // Subsets the font to the glyphs used so far, for write(); no other font is touched, so the
  // fonts of a document may be subset at once, once it has drawn its last glyph.
  void subset();
  // Writes the font program, descriptor, CID font, ToUnicode map and the Type 0 font
  // under `type0`; the reason when the font cannot be embedded.
  std::expected<void, std::string> write(ObjectWriter& out, Ref type0, bool compress);

 private:
  EmbeddedFont() = default;

  struct Subset {
    std::vector<std::uint16_t> glyphs;
    hb_face_t* face = nullptr;  // owned until write() takes it
    bool truetype = false;
    std::string error;          // why it cannot be embedded
  };
  std::optional<Subset> subset_;

  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  double upem_ = 1000;
  unsigned glyph_count_ = 0;
  bool has_variations_ = false;
  std::vector<std::pair<std::uint32_t, float>> variations_;
  std::vector<double> widths_;       // by glyph; negative: not computed yet
  std::vector<std::uint64_t> used_;  // bit set by glyph
  std::vector<std::string> texts_;   // by glyph; empty: none claimed yet
};

}  // namespace pdf::gen
