// Which characters of a glyph run's text each glyph shows, for searchable and copyable
// text: the layout's clusters when it gave one valid cluster per glyph, else an alignment
// of the glyphs to the characters through the face's character map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/display_list.h"
#include "pdf/context.h"

namespace pdf {

using TextRange = std::pair<std::uint64_t, std::uint64_t>;

// One byte range of `text` per glyph: `clusters` itself when it holds one valid range per
// glyph, else ranges worked out into `made` (its old entries dropped). When `text` is empty,
// `made_text` receives a text of each glyph's character (a space for a glyph the map does not
// know) and the ranges point into it.
std::span<const TextRange> glyph_text_ranges(std::span<const layout::PlacedGlyph> glyphs, std::string_view text,
                                             std::span<const TextRange> clusters, const GlyphTextMap& map,
                                             std::string& made_text, std::vector<TextRange>& made);

// The map of a face, from its character map.
GlyphTextMap build_glyph_text_map(const fonts::fontdb::Face& face);

}  // namespace pdf
