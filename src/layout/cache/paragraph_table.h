// The paragraph cache's hash map: entries kept in one vector in the order they were stored,
// found through an open-addressed index of hash tags. Lookups in document order touch the
// entries in the order a run stored them, which keeps a run over a cached document cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "layout/inline/paragraph.h"

namespace layout {

// The page values a page-dependent paragraph was laid out with.
struct PageValues {
  std::uint32_t page = 0;
  std::uint32_t page_count = 0;
  std::uint32_t section_page_count = 0;
  std::uint32_t section = 0;

  friend bool operator==(const PageValues&, const PageValues&) = default;
};

// Everything a paragraph's layout depends on besides the run-wide layout key.
struct ParagraphKey {
  std::optional<std::uint64_t> label_digest;  // of the label's debug text
  std::uint64_t stamp = 0;
  std::uint32_t width = 0;  // the bits of the f32 width
  std::uint64_t cell_digest = 0;
  std::uint64_t notes_digest = 0;
  std::uint64_t exclusion_digest = 0;
  std::uint32_t equation_start = 0;
  std::optional<PageValues> page;

  friend bool operator==(const ParagraphKey&, const ParagraphKey&) = default;
};

// Hashing seeded once per process at random: nothing may depend on hash values.
std::uint64_t process_hash_seed();
std::uint64_t hash_key(const ParagraphKey& key);

// A cached layout and the number of the last run that looked it up or stored it.
struct CachedParagraph {
  SharedParagraphLayout layout;
  std::uint64_t run = 0;
};

class ParagraphTable {
 public:
  using Entry = std::pair<ParagraphKey, CachedParagraph>;

  CachedParagraph* find(const ParagraphKey& key);
  const CachedParagraph* find(const ParagraphKey& key) const;
  bool contains(const ParagraphKey& key) const { return find(key) != nullptr; }
  // Replaces the value of an equal key, else appends the entry.
  CachedParagraph& insert_or_assign(ParagraphKey key, CachedParagraph value);
  // Removes the entries the predicate accepts; the others keep their order.
  template <class Pred>
  std::size_t erase_if(Pred pred) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (pred(entries_[i])) continue;
      if (kept != i) {
        entries_[kept] = std::move(entries_[i]);
        hashes_[kept] = hashes_[i];
      }
      ++kept;
    }
    const std::size_t removed = entries_.size() - kept;
    entries_.resize(kept);
    hashes_.resize(kept);
    if (removed > 0) reindex(slots_.size());
    return removed;
  }
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::size_t slot_of(const ParagraphKey& key, std::uint64_t hash) const;
  void reindex(std::size_t slot_count);

  std::vector<Entry> entries_;
  std::vector<std::uint64_t> hashes_;  // per entry
  // Per slot: the entry's index plus 1 (0: empty) in the low half, its hash's high bits in
  // the high half. The count is a power of two, at least twice the entries.
  std::vector<std::uint64_t> slots_;
};

}  // namespace layout
