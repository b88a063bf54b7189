// The character map of one face of a font file, looked up without making a Face: used where
// whole files are probed for a character (fallback's last resort, the interface's CJK face).
#pragma once

#include <hb.h>

#include <cstdint>
#include <optional>
#include <span>

namespace fonts {

class CharMap {
 public:
  // The face's character map; nullopt when the face does not open or has no "cmap" table of at
  // least 4 bytes. The bytes must outlive the CharMap.
  static std::optional<CharMap> open(std::span<const std::uint8_t> file, std::uint32_t index);

  CharMap(CharMap&& other) noexcept;
  CharMap& operator=(CharMap&&) = delete;
  CharMap(const CharMap&) = delete;
  ~CharMap();

  // Whether the map gives `c` a glyph other than 0.
  bool maps(std::uint32_t c) const;
  // Adds every character the map gives a glyph other than 0 to `out`.
  void collect(hb_set_t* out) const;

 private:
  explicit CharMap(hb_font_t* font) : font_(font) {}
  hb_font_t* font_;
};

// The glyph `font`'s character map gives `c`, 0 when none. Characters below U+0100 are looked
// up directly as well, so that a symbol character map's aliases count the same everywhere.
std::uint32_t nominal_glyph(hb_font_t* font, std::uint32_t c);

// Every character of `font`'s character map with a glyph other than 0, into `out`.
void collect_mapped(hb_face_t* face, hb_font_t* font, hb_set_t* out);

}  // namespace fonts
