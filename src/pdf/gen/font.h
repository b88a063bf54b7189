// A font embedded in the PDF: opened from font bytes, it records the glyphs shown and the
// text each glyph stands for, and at the end of the document is subset (glyph ids kept)
// and written as a Type 0 font with Identity-H encoding, its widths and a ToUnicode map.
// The pages of a document are drawn on many threads at once: widths, use and the claimed
// texts may be read from any of them; a text is claimed only by the thread that adds the
// pages to the document, and subset() and write() run once every page is in.
#pragma once

#include <hb.h>

#include <atomic>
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

  // The glyph's width as written in the font's widths, in thousandths of an em. Called for
  // every glyph drawn: the width is worked out the first time only.
  double width(std::uint16_t glyph) {
    if (glyph >= glyph_count_) return 0;
    const double w = widths_[glyph].load(std::memory_order_relaxed);
    return w < 0 ? measure_width(glyph) : w;
  }
  void use(std::uint16_t glyph) {
    if (glyph >= glyph_count_) return;
    std::atomic<std::uint64_t>& word = used_[glyph >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (glyph & 63);
    // Most glyphs are in use after the first pages: reading keeps the word shared between cores.
    if ((word.load(std::memory_order_relaxed) & bit) == 0) word.fetch_or(bit, std::memory_order_relaxed);
  }
  // Whether the ToUnicode map gives the glyph this text: the first text claimed for a glyph
  // is entered; a later different one is refused (the caller marks it as actual text).
  bool claim_text(std::uint16_t glyph, std::string_view text);
  // The text claimed for the glyph so far, or null.
  const std::string* claimed_text(std::uint16_t glyph) const {
    return glyph < glyph_count_ ? texts_[glyph].load(std::memory_order_acquire) : nullptr;
  }
  // Whether a claim of this text would be entered when the glyph has none.
  static bool claimable(std::string_view text);

  // Subsets the font to the glyphs used so far, for write(); no other font is touched, so the
  // fonts of a document may be subset at once, once it has drawn its last glyph.
  void subset();
  // Writes the font program, descriptor, CID font, ToUnicode map and the Type 0 font
  // under `type0`; the reason when the font cannot be embedded.
  std::expected<void, std::string> write(ObjectWriter& out, Ref type0, bool compress);

 private:
  EmbeddedFont() = default;
  // Works out a glyph's width and keeps it (threads that meet the glyph at once work out the
  // same value).
  double measure_width(std::uint16_t glyph);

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
  std::unique_ptr<std::atomic<double>[]> widths_;        // by glyph; negative: not computed yet
  std::unique_ptr<std::atomic<std::uint64_t>[]> used_;   // bit set by glyph
  std::unique_ptr<std::atomic<const std::string*>[]> texts_;  // by glyph; null: none claimed yet
  std::vector<std::unique_ptr<const std::string>> claimed_;   // what texts_ points at
};

}  // namespace pdf::gen
