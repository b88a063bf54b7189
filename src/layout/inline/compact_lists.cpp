/*
 * Stores a paragraph's glyphs, advances and clusters in small integers and falls back to full
 * values when something does not fit. Glyph offsets and advances go into tables of distinct values
 * that entries refer to by 16-bit index; a list whose table or glyph id overflows is widened as a
 * whole and none of the code here narrows it again. Clusters are grouped in blocks, each either
 * plain or with four extra bytes per cluster, and a cluster too large for those bytes goes to a
 * list sorted by cluster number. Sealing drops the lookup structures and spare room once a list is
 * built.
 */
#include <algorithm>
#include <array>
#include <bit>

#include "layout/inline/paragraph.h"

namespace layout {

// Finds or adds the index of the glyph's offset; storing the id is left to the caller. Index 0
// means no offset. Offsets are compared by their bits, so a negative zero gets an entry of its
// own.
bool GlyphList::encode(const ShapedGlyph& g, std::uint16_t& out) {
  if (g.glyph > 0xFFFF) return false;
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

// The offset column exists only once some glyph has an offset; earlier glyphs then get 0. An empty
// list gets no column here, which push_back_slow has to allow for.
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
      // Once the column exists a 0 must be written as well, or the glyph would keep its
      // predecessor's offset.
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
      // Must run before the id is added: with three glyphs stored it makes three zeros, and the
      // push below supplies the fourth entry. Afterwards it would make four and the column would
      // be one too long.
      if (offset != 0) add_offsets();
      ids_.push_back(static_cast<std::uint16_t>(g.glyph));
      // The second condition serves the first glyph of a list, for which add_offsets made nothing.
      if (!offset_of_.empty() || offset != 0) offset_of_.push_back(offset);
      return;
    }
    widen();
  }
  full_.push_back(g);
}

void GlyphList::widen() {
  full_.reserve(ids_.capacity());
  // Reads through the compact form, so wide_ may change and the arrays may be emptied only after
  // this loop.
  for (std::size_t i = 0; i < ids_.size(); ++i) full_.push_back((*this)[i]);
  wide_ = true;
  ids_ = {};
  offset_of_ = {};
  offsets_ = {};
  offset_index_ = {};
}

void GlyphList::append(const GlyphList& tail) {
  if (!wide_ && !tail.wide_) {
    // The tail's offsets by this list's indices.
    std::vector<std::uint16_t> to(tail.offsets_.size(), 0);
    bool fits = true;
    // Each distinct offset is encoded once, then the glyphs are translated through the table: if
    // the tail's index 1 is index 3 here, to[1] is 3. Index 0 means no offset in both lists and
    // needs no entry.
    for (std::size_t k = 1; k < tail.offsets_.size() && fits; ++k) {
      fits = encode(ShapedGlyph{0, tail.offsets_[k].first, tail.offsets_[k].second}, to[k]);
    }
    if (fits) {
      if (!tail.offset_of_.empty()) add_offsets();
      ids_.insert(ids_.end(), tail.ids_.begin(), tail.ids_.end());
      if (!tail.offset_of_.empty()) {
        for (const std::uint16_t k : tail.offset_of_) offset_of_.push_back(to[k]);
      } else if (!offset_of_.empty()) {
        // The tail has no offsets but this list does, so its glyphs get zeros to keep both columns
        // equally long.
        offset_of_.resize(ids_.size(), 0);
      }
      return;
    }
  }
  // Reached when either list is wide or the joint table would overflow.
  if (!wide_) widen();
  full_.reserve(full_.size() + tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) full_.push_back(tail[i]);
}

namespace {

// Gives back a list's spare room when it is more than an eighth of what it holds: a list
// reserved for about its size keeps its few spare entries rather than be copied whole (the
// glyphs of a long paragraph are a hundred megabytes).
template <class T>
void shrink_when_spare(std::vector<T>& list) {
  // With 800 entries, room for 900 is kept and room for 901 is given back.
  if (list.capacity() - list.size() > list.size() / 8) list.shrink_to_fit();
}

}  // namespace

void GlyphList::seal() {
  // The map serves encoding, not the stored glyphs, so no value is lost.
  offset_index_ = {};
  shrink_when_spare(ids_);
  shrink_when_spare(offset_of_);
  offsets_.shrink_to_fit();
  shrink_when_spare(full_);
}

}  // namespace layout

namespace layout {

// Builds an open-addressed hash table over the values. Its size is a power of two at least twice
// the count, so a probe always meets an empty slot: 100 values give 256 slots and a shift of 24.
void AdvanceList::make_lookup(std::size_t count) {
  if (!lookup_) lookup_ = std::make_unique<Lookup>();
  const std::size_t size = std::bit_ceil(std::max<std::size_t>(64, 2 * count));
  lookup_->shift = 32 - static_cast<unsigned>(std::countr_zero(size));
  std::vector<std::uint16_t>& slots = lookup_->slots;
  slots.assign(size, 0);
  for (std::size_t k = 0; k < values_.size(); ++k) {
    std::size_t s = slot_of(std::bit_cast<std::uint32_t>(values_[k]), *lookup_);
    while (slots[s] != 0) s = (s + 1) & (size - 1);
    // Slots hold the index plus one because 0 marks an empty slot.
    slots[s] = static_cast<std::uint16_t>(k + 1);
  }
}

bool AdvanceList::encode(float advance, std::uint16_t& index) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(advance);
  // New, sealed or copied: the lookup is made (again) from the values.
  if (!lookup_) make_lookup(values_.size() + 1);
  std::vector<std::uint16_t>& slots = lookup_->slots;
  std::size_t s = slot_of(bits, *lookup_);
  // The mask wraps the probe round to slot 0, which works because the size is a power of two.
  for (; slots[s] != 0; s = (s + 1) & (slots.size() - 1)) {
    if (std::bit_cast<std::uint32_t>(values_[slots[s] - 1]) == bits) {
      index = static_cast<std::uint16_t>(slots[s] - 1);
      return true;
    }
  }
  // The last index is 0xFFFE, so that index plus one still fits a 16-bit slot.
  if (values_.size() >= 0xFFFF) return false;
  index = static_cast<std::uint16_t>(values_.size());
  values_.push_back(advance);
  slots[s] = static_cast<std::uint16_t>(index + 1);
  // Keeps the table at most half full: the 33rd value in 64 slots rebuilds it with 128.
  if (2 * values_.size() > slots.size()) make_lookup(values_.size());
  return true;
}

// Expects a list that is still compact, since wide_ is not tested here.
void AdvanceList::push_back_slow(float advance) {
  std::uint16_t index = 0;
  if (encode(advance, index)) {
    index_.push_back(index);
    return;
  }
  widen();
  full_.push_back(advance);
}

void AdvanceList::set(std::size_t i, float advance) {
  if (!wide_) {
    std::uint16_t index = 0;
    if (encode(advance, index)) {
      index_[i] = index;
      return;
    }
    widen();
  }
  full_[i] = advance;
}

void AdvanceList::append(const AdvanceList& tail) {
  if (!wide_ && !tail.wide_) {
    // The tail's values by this list's indices.
    std::vector<std::uint16_t> to(tail.values_.size(), 0);
    bool fits = true;
    // Unlike the glyph offsets, index 0 is an ordinary value here and is translated too.
    for (std::size_t k = 0; k < tail.values_.size() && fits; ++k) fits = encode(tail.values_[k], to[k]);
    if (fits) {
      index_.reserve(index_.size() + tail.index_.size());
      for (const std::uint16_t k : tail.index_) index_.push_back(to[k]);
      return;
    }
  }
  if (!wide_) widen();
  full_.reserve(full_.size() + tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) full_.push_back(tail[i]);
}

void AdvanceList::resize(std::size_t n) {
  if (wide_) {
    full_.resize(n, 0.0f);
    return;
  }
  if (n <= index_.size()) {
    index_.resize(n);
    return;
  }
  // New entries get an advance of 0, which needs a table entry of its own; a full table without
  // one forces the wide form.
  std::uint16_t zero = 0;
  if (!encode(0.0f, zero)) {
    widen();
    full_.resize(n, 0.0f);
    return;
  }
  index_.resize(n, zero);
}

void AdvanceList::widen() {
  full_.reserve(index_.capacity());
  for (const std::uint16_t k : index_) full_.push_back(values_[k]);
  wide_ = true;
  index_ = {};
  values_ = {};
  lookup_.reset();
}

void AdvanceList::seal() {
  lookup_.reset();
  shrink_when_spare(index_);
  values_.shrink_to_fit();
  shrink_when_spare(full_);
}

std::vector<Cluster> ClusterList::slice(std::size_t first, std::size_t last) const {
  std::vector<Cluster> out;
  // The test keeps the unsigned subtraction from wrapping when last lies before first; the result
  // is then empty.
  out.reserve(last > first ? last - first : 0);
  for (std::size_t i = first; i < last && i < size(); ++i) out.push_back((*this)[i]);
  return out;
}

void ClusterList::wide_values(std::size_t i, Cluster& c) const {
  const auto it = std::lower_bound(wide_.begin(), wide_.end(), i,
                                   [](const WideCluster& w, std::size_t k) { return w.cluster < k; });
  // A cluster not in the sorted list leaves c untouched.
  if (it == wide_.end() || it->cluster != i) return;
  c.style = it->style;
  c.start = it->start;
  c.end = it->end;
  c.glyph_start = it->glyph_start;
  c.glyph_end = it->glyph_end;
}

void ClusterList::make_extra(std::size_t block) {
  Block& b = blocks_[block];
  const std::size_t first = block * kBlock;
  const std::size_t count = std::min(kBlock, size() - first);
  // The values of the clusters so far, read while the block is still plain. The last one may
  // be a cluster just added that does not fit the block: its values are written by the caller.
  std::array<Cluster, kBlock> held;
  // Must come before b.extra is set, since reading a cluster depends on it.
  for (std::size_t k = 0; k < count; ++k) held[k] = (*this)[first + k];
  b.extra = static_cast<std::uint32_t>(extras_.size());
  extras_.resize(extras_.size() + kBlock);
  extra_owners_.push_back(static_cast<std::uint32_t>(block));
  // The block is no longer plain, so store_extra does not call back into this function.
  for (std::size_t k = 0; k < count; ++k) store_extra(first + k, held[k]);
}

void ClusterList::store_extra(std::size_t i, const Cluster& c) {
  const std::size_t block = i / kBlock;
  if (blocks_[block].extra == kPlain) {
    make_extra(block);
    // make_extra wrote the cluster as the plain block read it; write it as given.
  }
  const Block& b = blocks_[block];
  Extra& e = extras_[b.extra + i % kBlock];
  meta_[i] = meta_of(c);
  // Each end is compared before subtracting so that no unsigned difference wraps. In a block
  // starting at text offset 1000, a cluster at 1255 still fits its byte and one at 1256 does not.
  const bool narrow = c.end >= c.start && c.end - c.start < kWide && c.glyph_end >= c.glyph_start &&
                      c.glyph_end - c.glyph_start < 8 && c.style < 0x100 && c.start >= b.start &&
                      c.start - b.start < 0x100 && c.glyph_start >= b.glyph_start &&
                      c.glyph_start - b.glyph_start < 0x100;
  if (narrow && wide_.empty()) {
    e = Extra{static_cast<std::uint8_t>(c.end - c.start), static_cast<std::uint8_t>(c.style),
              static_cast<std::uint8_t>(c.start - b.start), static_cast<std::uint8_t>(c.glyph_start - b.glyph_start)};
    return;
  }
  const auto it = std::lower_bound(wide_.begin(), wide_.end(), i,
                                   [](const WideCluster& w, std::size_t k) { return w.cluster < k; });
  const bool listed = it != wide_.end() && it->cluster == i;
  if (narrow) {
    e = Extra{static_cast<std::uint8_t>(c.end - c.start), static_cast<std::uint8_t>(c.style),
              static_cast<std::uint8_t>(c.start - b.start), static_cast<std::uint8_t>(c.glyph_start - b.glyph_start)};
    // The cluster used to be wide; its old entry must go.
    if (listed) wide_.erase(it);
    return;
  }
  // The length kWide marks that the real values are in wide_.
  e = Extra{kWide, 0, 0, 0};
  if (listed) {
    *it = wide_of(i, c);
  } else {
    wide_.insert(it, wide_of(i, c));
  }
}

// The tail's blocks are copied whole, so this list must end on a full block. Text offsets are kept
// as they are; only glyph, cluster and extra indices are shifted.
void ClusterList::append_at_boundary(const ClusterList& tail, std::uint32_t glyph_shift) {
  const std::size_t base = size();
  const auto first_block = static_cast<std::uint32_t>(blocks_.size());
  const auto extra_base = static_cast<std::uint32_t>(extras_.size());
  advances_.append(tail.advances_);
  meta_.insert(meta_.end(), tail.meta_.begin(), tail.meta_.end());
  blocks_.reserve(blocks_.size() + tail.blocks_.size());
  for (Block b : tail.blocks_) {
    b.glyph_start += glyph_shift;
    if (b.extra != kPlain) b.extra += extra_base;
    blocks_.push_back(b);
  }
  extras_.insert(extras_.end(), tail.extras_.begin(), tail.extras_.end());
  for (const std::uint32_t owner : tail.extra_owners_) extra_owners_.push_back(owner + first_block);
  for (WideCluster w : tail.wide_) {
    w.cluster += base;
    w.glyph_start += glyph_shift;
    w.glyph_end += glyph_shift;
    wide_.push_back(w);
  }
}

void ClusterList::set(std::size_t i, const Cluster& c) {
  advances_.set(i, c.advance);
  const Block& b = blocks_[i / kBlock];
  // A block that already has extra bytes takes the other path even for a cluster that would fit a
  // plain one.
  if (b.extra == kPlain && fits_plain(b, static_cast<std::uint32_t>(i % kBlock), c)) {
    meta_[i] = meta_of(c);
    return;
  }
  store_extra(i, c);
}

void ClusterList::resize(std::size_t n) {
  if (n <= size()) {
    advances_.resize(n);
    meta_.resize(n);
    // Rounds up, so a partly filled last block is kept.
    blocks_.resize((n + kBlock - 1) / kBlock);
    // Extra bytes of dropped blocks at the end go with them; those of a block made to keep
    // them after later blocks were (never done by layout) stay unused.
    while (!extra_owners_.empty() && extra_owners_.back() >= blocks_.size()) {
      extra_owners_.pop_back();
      extras_.resize(extras_.size() - kBlock);
    }
    while (!wide_.empty() && wide_.back().cluster >= n) wide_.pop_back();
    return;
  }
  reserve(n);
  while (size() < n) push_back(Cluster{});
}

}  // namespace layout
