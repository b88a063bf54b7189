/*
 * Gives each glyph of a run a byte range of text, trusting the layout's clusters only if they all
 * pass a check. Otherwise one forward pass pairs glyphs with characters, using the face's reversed
 * character map to notice ligatures and extra glyphs. The result views either the caller's
 * clusters or `made`, so that storage must outlive it.
 */
#include "pdf/text_ranges.h"

#include <algorithm>

#include "base/utf8.h"

namespace pdf {
namespace {

char32_t lookup(const GlyphTextMap& map, std::uint32_t glyph) { return glyph < map.size() ? map[glyph] : 0; }

// One bad range rejects the whole set. With an empty text no range can pass, so a run with glyphs
// then gets a made text.
bool clusters_usable(std::size_t glyphs, std::string_view text, std::span<const TextRange> clusters) {
  if (clusters.size() != glyphs) return false;
  for (const auto& [start, end] : clusters) {
    if (start >= end || end > text.size()) return false;
    if (!base::utf8::is_char_boundary(text, start) || !base::utf8::is_char_boundary(text, end)) return false;
  }
  return true;
}

}  // namespace

GlyphTextMap build_glyph_text_map(const fonts::fontdb::Face& face) {
  const auto chars = face.covered_chars();  // ascending code points: the first seen is the lowest
  std::uint32_t max_glyph = 0;
  for (const auto& [cp, glyph] : chars) max_glyph = std::max(max_glyph, glyph);
  GlyphTextMap map(chars.empty() ? 0 : std::size_t{max_glyph} + 1, 0);
  for (const auto& [cp, glyph] : chars) {
    // When U+0020 and U+00A0 share a glyph, the map keeps U+0020.
    if (map[glyph] == 0) map[glyph] = cp;
  }
  return map;
}

std::span<const TextRange> glyph_text_ranges(std::span<const layout::PlacedGlyph> glyphs, std::string_view text,
                                             std::span<const TextRange> clusters, const GlyphTextMap& map,
                                             std::string& made_text, std::vector<TextRange>& made) {
  const std::size_t n = glyphs.size();
  if (clusters_usable(n, text, clusters)) return clusters;
  std::vector<TextRange>& ranges = made;
  ranges.clear();
  ranges.reserve(n);

  if (text.empty()) {
    made_text.clear();
    for (const layout::PlacedGlyph& g : glyphs) {
      const std::size_t start = made_text.size();
      const char32_t c = lookup(map, g.glyph);
      if (c != 0) {
        base::utf8::append(made_text, c);
      } else {
        made_text += ' ';
      }
      ranges.emplace_back(start, made_text.size());
    }
    return ranges;
  }

  // The characters and their byte offsets.
  std::vector<char32_t> chars;
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    chars.push_back(d.scalar);
    offsets.push_back(i);
    i += d.length;
  }
  const std::size_t m = chars.size();
  const std::size_t length = text.size();
  auto from = [&](std::size_t k, std::size_t q) -> TextRange {
    return {offsets[k], k + q >= m ? length : offsets[k + q]};
  };

  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (k >= m) {
      ranges.push_back(ranges.back());
      continue;
    }
    if (i + 1 == n) {
      ranges.emplace_back(offsets[k], length);
      k = m;
      continue;
    }
    const std::size_t left_glyphs = n - i;
    const std::size_t left_chars = m - k;
    const char32_t mine = lookup(map, glyphs[i].glyph);
    std::size_t q = 1;
    if (left_glyphs >= left_chars) {
      // More glyphs than characters: one that does not match shares the range before it. For "éa"
      // drawn as e, accent, a, the ranges are 0–2, 0–2 and 2–3.
      if (left_chars < left_glyphs && i > 0 && mine != chars[k]) {
        ranges.push_back(ranges.back());
        continue;
      }
    } else if (mine != chars[k]) {
      // The most characters this glyph can take while leaving one for each later glyph. In
      // "office" drawn as o, ffi, c, e, the second glyph has 5 characters and 3 glyphs left, so
      // `most` is 3; the next glyph's c is found right after them and the range is 1–4.
      const std::size_t most = left_chars - left_glyphs + 1;
      const char32_t next = lookup(map, glyphs[i + 1].glyph);
      if (next == 0) {
        q = std::min(most, m - k);
      } else {
        q = most;
        for (std::size_t j = 1; j < most; ++j) {
          if (k + j < m && chars[k + j] == next) {
            q = j;
            break;
          }
        }
        // The next glyph's character is nowhere within reach, so only one character is taken.
        if (q == most && !(k + most < m && chars[k + most] == next)) q = 1;
      }
    }
    ranges.push_back(from(k, q));
    k += q;
  }
  return ranges;
}

}  // namespace pdf
