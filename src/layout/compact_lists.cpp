/*
 * Stores glyphs and clusters in narrow form and falls back to full records for values that do not
 * fit. A glyph list falls back as a whole: the first glyph that encode refuses moves everything
 * into full_. A cluster list falls back entry by entry, with the exceptions in wide_, sorted by
 * cluster index for binary search.
 */
#include <algorithm>
#include <bit>

#include "layout/paragraph.h"

namespace layout {

bool GlyphList::encode(const ShapedGlyph& g, std::uint16_t& out) {
  if (g.glyph > 0xFFFF) return false;
  // The key is the raw bits of both floats, so -0.0 counts as nonzero and gets an entry of its own
  // instead of becoming offset 0.
  const std::uint64_t key = std::uint64_t{std::bit_cast<std::uint32_t>(g.x)} << 32 | std::bit_cast<std::uint32_t>(g.y);
  std::uint16_t offset = 0;
  if (key != 0) {
    if (const auto it = offset_index_.find(key); it != offset_index_.end()) {
      offset = it->second;
    } else if (offsets_.size() <= 0xFFFF) {
      offset = static_cast<std::uint16_t>(offsets_.size());
      offsets_.emplace_back(g.x, g.y);
      offset_index_.emplace(key, offset);
    } else {
      return false;
    }
  }
  out = offset;
  return true;
}

void GlyphList::add_offsets() {
  if (!offset_of_.empty() || ids_.empty()) return;
  offset_of_.reserve(ids_.capacity());
  offset_of_.resize(ids_.size(), 0);
}

void GlyphList::set(std::size_t i, const ShapedGlyph& g) {
  if (!wide_) {
    std::uint16_t offset = 0;
    if (encode(g, offset)) {
      ids_[i] = static_cast<std::uint16_t>(g.glyph);
      if (offset != 0) add_offsets();
      if (!offset_of_.empty()) offset_of_[i] = offset;
      return;
    }
    widen();
  }
  full_[i] = g;
}

void GlyphList::push_back_slow(const ShapedGlyph& g) {
  if (!wide_) {
    std::uint16_t offset = 0;
    if (encode(g, offset)) {
      // Must run before the id is appended, so that the zeros cover just the earlier glyphs: with
      // three ids stored, offset_of_ gets three zeros, then the new offset as its fourth. On an
      // empty list it adds nothing.
      if (offset != 0) add_offsets();
      ids_.push_back(static_cast<std::uint16_t>(g.glyph));
      if (!offset_of_.empty() || offset != 0) offset_of_.push_back(offset);
      return;
    }
    widen();
  }
  full_.push_back(g);
}

void GlyphList::widen() {
  full_.reserve(ids_.capacity());
  for (std::size_t i = 0; i < ids_.size(); ++i) full_.push_back((*this)[i]);
  wide_ = true;
  ids_ = {};
  offset_of_ = {};
  offsets_ = {};
  offset_index_ = {};
}

// Drops only the lookup map. A later encode still works, but stores an offset already in the table
// a second time.
void GlyphList::seal() { offset_index_ = {}; }

}  // namespace layout

namespace layout {

std::vector<Cluster> ClusterList::slice(std::size_t first, std::size_t last) const {
  std::vector<Cluster> out;
  // The test keeps the unsigned subtraction from wrapping when first is past last.
  out.reserve(last > first ? last - first : 0);
  for (std::size_t i = first; i < last && i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

void ClusterList::wide_values(std::size_t i, Cluster& c) const {
  const auto it = std::lower_bound(wide_.begin(), wide_.end(), i,
                                   [](const WideCluster& w, std::size_t k) { return w.cluster < k; });
  if (it == wide_.end() || it->cluster != i) return;
  c.style = it->style;
  c.start = it->start;
  c.end = it->end;
  c.glyph_start = it->glyph_start;
  c.glyph_end = it->glyph_end;
}

void ClusterList::set(std::size_t i, const Cluster& c) {
  std::uint8_t glyph_start = 0;
  const bool narrow = encode(c, bases_[i / kBlock], packed_[i], glyph_start);
  glyph_starts_[i] = glyph_start;
  const auto it = std::lower_bound(wide_.begin(), wide_.end(), i,
                                   [](const WideCluster& w, std::size_t k) { return w.cluster < k; });
  const bool listed = it != wide_.end() && it->cluster == i;
  if (narrow) {
    // A cluster that fits again has to leave wide_, or wide_values would lay its old values over
    // the new ones.
    if (listed) wide_.erase(it);
  } else if (listed) {
    *it = wide_of(i, c);
  } else {
    wide_.insert(it, wide_of(i, c));
  }
}

void ClusterList::resize(std::size_t n) {
  if (n <= packed_.size()) {
    packed_.resize(n);
    glyph_starts_.resize(n);
    // Rounds up: n = kBlock + 1 keeps two bases.
    bases_.resize((n + kBlock - 1) / kBlock);
    while (!wide_.empty() && wide_.back().cluster >= n) wide_.pop_back();
    return;
  }
  reserve(n);
  while (packed_.size() < n) push_back(Cluster{});
}

}  // namespace layout
