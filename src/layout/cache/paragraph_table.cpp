/*
 * Finds cached paragraphs by key through an open-addressed index over densely stored entries. Each
 * word of slots_ joins the upper half of a hash to the entry's index plus one, and 0 marks an
 * empty slot; hashes_ runs parallel to entries_. Lookup and insertion share slot_of, whose probe
 * ends only at a match or an empty slot, so insertion keeps the index at most half full.
 */
#include "layout/cache/paragraph_table.h"

#include <random>

namespace layout {

namespace {

// Both halves of the result must be well spread: the low bits pick the slot and the upper 32 form
// the tag.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

constexpr std::uint64_t kIndexMask = 0xFFFFFFFFull;

std::uint64_t tag_of(std::uint64_t hash) { return hash & ~kIndexMask; }

}  // namespace

// Drawn once per process, so hashes built on it must not be kept beyond it.
std::uint64_t process_hash_seed() {
  static const std::uint64_t seed = [] {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  }();
  return seed;
}

std::uint64_t hash_key(const ParagraphKey& k) {
  std::uint64_t h = mix(process_hash_seed(), k.stamp);
  h = mix(h, k.width);
  h = mix(h, k.cell_digest);
  h = mix(h, k.notes_digest);
  h = mix(h, k.exclusion_digest);
  h = mix(h, k.equation_start);
  // Absent parts are skipped, so unlike keys may hash alike; slot_of settles that by comparing the
  // keys themselves.
  if (k.label_digest) h = mix(h, *k.label_digest);
  if (k.page) {
    h = mix(h, (static_cast<std::uint64_t>(k.page->page) << 32) | k.page->page_count);
    h = mix(h, (static_cast<std::uint64_t>(k.page->section_page_count) << 32) | k.page->section);
  }
  return h;
}

std::size_t ParagraphTable::slot_of(const ParagraphKey& key, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = static_cast<std::size_t>(hash) & mask;; s = (s + 1) & mask) {
    const std::uint64_t slot = slots_[s];
    if (slot == 0) return s;
    if (tag_of(slot) == tag_of(hash)) {
      const std::size_t i = (slot & kIndexMask) - 1;
      if (hashes_[i] == hash && entries_[i].first == key) return s;
    }
  }
}

const CachedParagraph* ParagraphTable::find(const ParagraphKey& key) const {
  // Before the first insertion there may be no slots, and the mask in slot_of would wrap around.
  if (entries_.empty()) return nullptr;
  const std::uint64_t slot = slots_[slot_of(key, hash_key(key))];
  return slot == 0 ? nullptr : &entries_[(slot & kIndexMask) - 1].second;
}

CachedParagraph* ParagraphTable::find(const ParagraphKey& key) {
  return const_cast<CachedParagraph*>(static_cast<const ParagraphTable*>(this)->find(key));
}

CachedParagraph& ParagraphTable::insert_or_assign(ParagraphKey key, CachedParagraph value) {
  // Growth comes before slot_of because it moves the slots. With 64 slots, 32 entries fit; the
  // 33rd gives 66 > 64 and doubles them.
  if ((entries_.size() + 1) * 2 > slots_.size()) reindex(std::max<std::size_t>(slots_.size() * 2, 64));
  const std::uint64_t hash = hash_key(key);
  const std::size_t s = slot_of(key, hash);
  if (slots_[s] != 0) {
    CachedParagraph& existing = entries_[(slots_[s] & kIndexMask) - 1].second;
    existing = std::move(value);
    return existing;
  }
  entries_.emplace_back(std::move(key), std::move(value));
  hashes_.push_back(hash);
  slots_[s] = tag_of(hash) | entries_.size();
  return entries_.back().second;
}

void ParagraphTable::clear() {
  entries_.clear();
  hashes_.clear();
  // The slots keep their number for reuse, but left unzeroed they would still refer to removed
  // entries.
  std::fill(slots_.begin(), slots_.end(), 0);
}

void ParagraphTable::reindex(std::size_t slot_count) {
  while (slot_count < entries_.size() * 2 + 2) slot_count *= 2;
  slots_.assign(slot_count, 0);
  const std::size_t mask = slot_count - 1;
  // The entries are already distinct, so the stored hashes suffice and no keys are compared.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t s = static_cast<std::size_t>(hashes_[i]) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = tag_of(hashes_[i]) | (i + 1);
  }
}

}  // namespace layout
