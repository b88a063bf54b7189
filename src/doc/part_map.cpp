/*
 * Finds a part in two steps: a binary search for the chunk by its base, then a lookup in that
 * chunk's ordered map. Calls that hand out or alter an entry pass through own, which ends sharing
 * for that chunk and discards its cached summary, while reads use the shared entries directly.
 * Insert and erase must keep the bases ascending, leave no chunk empty and hold size_ equal to the
 * entries in all chunks, because the searches and iterators rely on it.
 */
#include "doc/part_map.h"

#include <algorithm>
#include <stdexcept>

namespace doc {

// When an id occurs twice the first entry stays, as insert does not overwrite.
PartMap::PartMap(std::initializer_list<value_type> entries) {
  for (const value_type& entry : entries) insert(entry);
}

// Releases only this map's hold on the chunks; copies that share them keep their entries.
void PartMap::clear() {
  chunks_.clear();
  size_ = 0;
}

// Ids 0 to 63 have base 0 and id 130 has base 2. With bases 0 and 2 present, asking for 1 answers
// index 1, so callers must compare the base found before using the chunk.
std::size_t PartMap::chunk_index(std::uint32_t base) const {
  return static_cast<std::size_t>(
      std::ranges::lower_bound(chunks_, base, {}, [](const Chunk& c) { return c.base; }) - chunks_.begin());
}

// Lets an iterator move on by base instead of a remembered index, which would be off once a chunk
// is inserted before it.
std::size_t PartMap::chunk_after(std::uint32_t base) const {
  return static_cast<std::size_t>(
      std::ranges::upper_bound(chunks_, base, {}, [](const Chunk& c) { return c.base; }) - chunks_.begin());
}

PartMap::Entries& PartMap::own(std::size_t index) {
  Chunk& chunk = chunks_[index];
  // The other maps keep the old entries. Pointers and iterators taken from them before this point
  // do not refer to the new copy.
  if (chunk.entries.use_count() > 1) chunk.entries = std::make_shared<Entries>(*chunk.entries);
  chunk.summary = kUnknown;  // what the caller changes is not known
  return *chunk.entries;
}

std::uint8_t PartMap::summary_of(const Chunk& chunk) {
  if (chunk.summary == kUnknown) {
    std::uint8_t bits = 0;
    for (const auto& [id, part] : *chunk.entries) {
      // The six kinds take bits 0x01 to 0x20, just below kEmptyPart. One more kind would collide
      // with that flag.
      bits |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(part.kind));
      if (part.blocks.empty()) bits |= kEmptyPart;
    }
    chunk.summary = bits;
  }
  return chunk.summary;
}

bool PartMap::has_kind(PartKind kind) const {
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<unsigned>(kind));
  // Stops at the first chunk that matches, so the summaries of later chunks may stay unknown.
  return std::ranges::any_of(chunks_, [&](const Chunk& c) { return (summary_of(c) & bit) != 0; });
}

bool PartMap::has_empty_part() const {
  return std::ranges::any_of(chunks_, [](const Chunk& c) { return (summary_of(c) & kEmptyPart) != 0; });
}

PartMap::const_iterator PartMap::begin() const {
  if (chunks_.empty()) return end();
  // Reads the first chunk without a check, which works because no chunk is left empty.
  return const_iterator(this, 0, chunks_.front().entries->cbegin());
}

PartMap::const_iterator PartMap::find(key_type id) const {
  const std::size_t index = chunk_index(base_of(id));
  if (index == chunks_.size() || chunks_[index].base != base_of(id)) return end();
  const Entries& entries = *chunks_[index].entries;
  const auto it = entries.find(id);
  return it == entries.end() ? end() : const_iterator(this, index, it);
}

PartMap::iterator PartMap::find(key_type id) {
  const std::size_t index = chunk_index(base_of(id));
  if (index == chunks_.size() || chunks_[index].base != base_of(id)) return iterator(this, chunks_.size(), {});
  // Checked before own so that a failed lookup copies nothing.
  if (!chunks_[index].entries->contains(id)) return iterator(this, chunks_.size(), {});
  // The entry is searched for after this call, since own may replace the entries and an earlier
  // position would lie in the shared ones.
  Entries& entries = own(index);
  return iterator(this, index, entries.find(id));
}

const Part& PartMap::at(key_type id) const {
  const const_iterator it = find(id);
  if (it == end()) throw std::out_of_range("no part with that id");
  return it->second;
}

Part& PartMap::at(key_type id) {
  const iterator it = find(id);
  if (it == end()) throw std::out_of_range("no part with that id");
  return it->second;
}

Part& PartMap::operator[](key_type id) { return insert(value_type(id, Part{})).first->second; }

std::pair<PartMap::iterator, bool> PartMap::insert(value_type entry) {
  const std::uint32_t base = base_of(entry.first);
  std::size_t index = chunk_index(base);
  if (index == chunks_.size() || chunks_[index].base != base) {
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(index), Chunk{base, std::make_shared<Entries>()});
  }
  // Done even if the id turns out to exist, because the iterator answered can change the entry.
  Entries& entries = own(index);
  const auto [it, added] = entries.insert(std::move(entry));
  if (added) ++size_;
  return {iterator(this, index, it), added};
}

std::pair<PartMap::iterator, bool> PartMap::insert_or_assign(key_type id, Part part) {
  auto [it, added] = insert(value_type(id, Part{}));
  // insert leaves an existing part alone, so the new one is moved in here for both cases, and
  // `added` still tells them apart.
  it->second = std::move(part);
  return {it, added};
}

PartMap::size_type PartMap::erase(key_type id) {
  const std::size_t index = chunk_index(base_of(id));
  if (index == chunks_.size() || chunks_[index].base != base_of(id)) return 0;
  if (!chunks_[index].entries->contains(id)) return 0;
  Entries& entries = own(index);
  entries.erase(id);
  --size_;
  // An emptied chunk has to go: begin and the iterators take its first or last entry without
  // looking.
  if (entries.empty()) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(index));
  return 1;
}

PartMap::const_iterator PartMap::erase(const_iterator at) {
  // Copied first, because the erase below invalidates the entry that `at` points to.
  const key_type id = at->first;
  erase(id);
  // The first entry after the erased id.
  const std::size_t index = chunk_index(base_of(id));
  if (index == chunks_.size()) return end();
  const Entries& entries = *chunks_[index].entries;
  // If the chunk is still there, the next entry is searched for in it. If it was removed, index
  // already names the chunk after it: with ids 5 and 70, erasing 5 leaves base 1 at index 0 and
  // answers 70.
  const auto next = chunks_[index].base == base_of(id) ? entries.upper_bound(id) : entries.begin();
  // The erased entry was the last of a chunk that remains, so the next one opens the following
  // chunk.
  if (next == entries.end()) {
    const std::size_t after = index + 1;
    return after == chunks_.size() ? end() : const_iterator(this, after, chunks_[after].entries->cbegin());
  }
  return const_iterator(this, index, next);
}

bool operator==(const PartMap& a, const PartMap& b) {
  // An id alone decides its chunk, so equal maps have the same number of chunks with the same
  // bases, however they were built.
  if (a.size_ != b.size_ || a.chunks_.size() != b.chunks_.size()) return false;
  for (std::size_t i = 0; i < a.chunks_.size(); ++i) {
    const PartMap::Chunk& x = a.chunks_[i];
    const PartMap::Chunk& y = b.chunks_[i];
    if (x.base != y.base) return false;
    if (x.entries != y.entries && *x.entries != *y.entries) return false;
  }
  return true;
}

}  // namespace doc
