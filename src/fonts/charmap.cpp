/*
 * Answers which characters a face maps to a glyph other than 0. CharMap::open builds a HarfBuzz
 * font over the caller's bytes, and maps and collect pass that font to the free functions.
 */
#include "fonts/charmap.h"

#include "fonts/sfnt.h"

namespace fonts {

std::uint32_t nominal_glyph(hb_font_t* font, std::uint32_t c) {
  hb_codepoint_t g = 0;
  if (!hb_font_get_nominal_glyph(font, c, &g)) return 0;
  return g;
}

void collect_mapped(hb_face_t* face, hb_font_t* font, hb_set_t* out) {
  hb_set_t* candidates = hb_set_create();
  hb_face_collect_unicodes(face, candidates);
  // A symbol character map answers U+0020..U+00FF through its U+F020..U+F0FF entries.
  hb_set_add_range(candidates, 0, 0xFF);
  // The invalid value makes hb_set_next start at the smallest member.
  hb_codepoint_t c = HB_SET_VALUE_INVALID;
  while (hb_set_next(candidates, &c)) {
    if (nominal_glyph(font, c) != 0) hb_set_add(out, c);
  }
  hb_set_destroy(candidates);
}

std::optional<CharMap> CharMap::open(std::span<const std::uint8_t> file, std::uint32_t index) {
  // HarfBuzz takes the blob's length as an unsigned int.
  if (file.size() > 0xFFFFFFFFu) return std::nullopt;
  auto view = sfnt::FaceView::open(file, index);
  if (!view || view->table(sfnt::tag("cmap")).size() < 4) return std::nullopt;
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file.data()),
                                   static_cast<unsigned>(file.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                   nullptr);
  hb_face_t* face = hb_face_create(blob, index);
  // The face keeps its own reference to the blob, as the font does to the face, so destroying the
  // font later releases all three.
  hb_blob_destroy(blob);
  hb_font_t* font = hb_font_create(face);
  hb_face_destroy(face);
  return CharMap(font);
}

// Clearing the source keeps the font from being destroyed twice.
CharMap::CharMap(CharMap&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }

CharMap::~CharMap() {
  if (font_) hb_font_destroy(font_);
}

bool CharMap::maps(std::uint32_t c) const { return nominal_glyph(font_, c) != 0; }

void CharMap::collect(hb_set_t* out) const { collect_mapped(hb_font_get_face(font_), font_, out); }

}  // namespace fonts
