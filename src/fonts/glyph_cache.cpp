// The database's outline cache and the glyph bounds derived from it.
#include <cmath>

#include "fonts/fontdb.h"

namespace fonts::fontdb {

namespace {

// Reaching this count empties the whole cache rather than evicting single entries.
constexpr std::size_t kOutlineCacheLimit = 50'000;

}  // namespace

// The outline is built with no lock held, so two threads may build the same glyph at once and the
// later insert replaces the earlier. Callers share ownership, so a cleared cache leaves their
// outlines intact.
std::shared_ptr<const GlyphOutline> FontDb::glyph_outline(const Face& face, std::uint32_t glyph) {
  // Face id in the high half, glyph in the low: face 2, glyph 5 gives 0x200000005.
  const std::uint64_t key = (std::uint64_t{face.id} << 32) | glyph;
  {
    std::lock_guard lock(outline_mutex_);
    if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
  }
  auto outline = std::make_shared<const GlyphOutline>(build_outline(face, glyph));
  std::lock_guard lock(outline_mutex_);
  if (outlines_.size() >= kOutlineCacheLimit) outlines_.clear();
  outlines_.insert_or_assign(key, outline);
  return outline;
}

std::optional<GlyphBounds> glyph_bounds(const Face& face, std::uint32_t glyph) {
  const auto outline = FontDb::global().glyph_outline(face, glyph);
  const auto box = outline_box(*outline);
  if (!box) return std::nullopt;
  const float x0 = static_cast<float>(box->x0), y0 = static_cast<float>(box->y0);
  const float x1 = static_cast<float>(box->x1), y1 = static_cast<float>(box->y1);
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  // Negating y swaps the edges: y from -200 to 700 becomes -700 to 200.
  return GlyphBounds{x0, -y1, x1, -y0};
}

}  // namespace fonts::fontdb
