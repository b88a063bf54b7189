// The document's parts by id: an ordered map whose copies share what neither of them changes,
// so that copying a document with thousands of notes (as every undo step does) copies one
// pointer for every 64 parts instead of every part.
//
// The entries are kept in chunks of 64 consecutive ids, each shared between the copies of the
// map and copied before one of them changes it. Iterating, also over a map that is not const,
// only reads (the entries are const); a non-const `find`, `at` or `[]` makes the entry's chunk
// the map's own first, and the reference or iterator it answers is valid until the map is
// next copied or the entry erased. Inserting leaves every other iterator valid. Used from one
// thread at a time, like the document that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "doc/part.h"

namespace doc {

class PartMap {
  using Entries = std::map<std::uint32_t, Part>;

 public:
  using key_type = std::uint32_t;
  using mapped_type = Part;
  using value_type = Entries::value_type;
  using size_type = std::size_t;

  // A position in the map, in ascending id order. `Mutable` iterators come from the
  // non-const lookups and give changeable entries.
  template <bool Mutable>
  class Iterator {
    using Map = std::conditional_t<Mutable, PartMap, const PartMap>;
    using Inner = std::conditional_t<Mutable, Entries::iterator, Entries::const_iterator>;
    using Chunk = std::conditional_t<Mutable, Entries, const Entries>;

   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = PartMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Mutable, value_type*, const value_type*>;
    using reference = std::conditional_t<Mutable, value_type&, const value_type&>;

    Iterator() = default;
    // A mutable position read as a constant one.
    template <bool Other>
      requires(!Mutable && Other)
    Iterator(const Iterator<Other>& other)  // NOLINT: implicit, as map iterators convert
        : map_(other.map_), chunk_(other.chunk_), base_(other.base_), inner_(other.inner_) {}

    reference operator*() const { return *inner_; }
    pointer operator->() const { return &*inner_; }

    Iterator& operator++() {
      if (++inner_ == chunk_->end()) enter(map_->chunk_after(base_), true);
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    Iterator& operator--() {
      if (chunk_ == nullptr || inner_ == chunk_->begin()) {
        enter(chunk_ == nullptr ? map_->chunks_.size() : map_->chunk_index(base_), false);
      } else {
        --inner_;
      }
      return *this;
    }
    Iterator operator--(int) {
      Iterator before = *this;
      --*this;
      return before;
    }

    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.chunk_ == b.chunk_ && (a.chunk_ == nullptr || a.inner_ == b.inner_);
    }

   private:
    friend class PartMap;
    template <bool>
    friend class Iterator;

    Iterator(Map* map, std::size_t index, Inner inner) : map_(map), inner_(inner) {
      if (index < map->chunks_.size()) {
        chunk_ = map->chunks_[index].entries.get();
        base_ = map->chunks_[index].base;
      }
    }

    // Moves to the first entry of chunk `index` (forward) or to the last entry of the chunk
    // before it (backward); past the last chunk is the end.
    void enter(std::size_t index, bool forward) {
      if (!forward) --index;
      if (index >= map_->chunks_.size()) {
        chunk_ = nullptr;
        return;
      }
      Chunk* chunk;
      if constexpr (Mutable) {
        chunk = &map_->own(index);
      } else {
        chunk = map_->chunks_[index].entries.get();
      }
      chunk_ = chunk;
      base_ = map_->chunks_[index].base;
      inner_ = forward ? chunk->begin() : std::prev(chunk->end());
    }

    Map* map_ = nullptr;
    Chunk* chunk_ = nullptr;  // null at the end
    std::uint32_t base_ = 0;
    Inner inner_{};
  };

  using iterator = Iterator<true>;
  using const_iterator = Iterator<false>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  PartMap() = default;
  PartMap(std::initializer_list<value_type> entries);

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  // Iteration only reads, whether or not the map is const.
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(this, chunks_.size(), {}); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  const_iterator find(key_type id) const;
  // The entry made the map's own (its chunk copied when shared).
  iterator find(key_type id);
  bool contains(key_type id) const { return find(id) != end(); }
  size_type count(key_type id) const { return contains(id) ? 1 : 0; }
  // The part of the id; throws std::out_of_range when there is none.
  const Part& at(key_type id) const;
  Part& at(key_type id);
  // The part of the id, added empty (a header) when missing.
  Part& operator[](key_type id);

  std::pair<iterator, bool> insert(value_type entry);
  std::pair<iterator, bool> emplace(key_type id, Part part) { return insert(value_type(id, std::move(part))); }
  std::pair<iterator, bool> try_emplace(key_type id, Part part) { return insert(value_type(id, std::move(part))); }
  std::pair<iterator, bool> insert_or_assign(key_type id, Part part);

  size_type erase(key_type id);
  // Answers the position after the erased entry.
  const_iterator erase(const_iterator at);

  // Calls `change(id, part)` with every entry that `wanted(id, part)` picks, in id order, each
  // made the map's own first; the entries not picked stay shared.
  template <class Wanted, class Change>
  void change_where(Wanted wanted, Change change) {
    std::vector<key_type> picked;
    for (const auto& [id, part] : *this) {
      if (wanted(id, part)) picked.push_back(id);
    }
    for (const key_type id : picked) change(id, at(id));
  }
  // The same for every entry (all of them copied where shared).
  template <class Change>
  void change_all(Change change) {
    change_where([](key_type, const Part&) { return true; }, change);
  }

  // Erases every entry for which `pred(entry)` holds; answers how many.
  template <class Pred>
  friend size_type erase_if(PartMap& map, Pred pred) {
    std::vector<key_type> doomed;
    for (const value_type& entry : map) {
      if (pred(entry)) doomed.push_back(entry.first);
    }
    for (const key_type id : doomed) map.erase(id);
    return doomed.size();
  }

  // Every entry compared; chunks the two maps share compare equal at once.
  friend bool operator==(const PartMap& a, const PartMap& b);

  // Whether a part of the kind is there; whether a part has no block at all. Each chunk's
  // answer is kept until the chunk is next reached for a change, so after an edit only the
  // chunks it changed are looked at again (a part changed through a reference got before the
  // question is not seen: ask after the change).
  bool has_kind(PartKind kind) const;
  bool has_empty_part() const;

 private:
  static constexpr unsigned kChunkBits = 6;

  struct Chunk {
    std::uint32_t base = 0;  // id >> kChunkBits of every entry in it
    std::shared_ptr<Entries> entries;
    // What the chunk holds: a bit per part kind, kEmptyPart for a part without blocks;
    // kUnknown until asked after the last change.
    mutable std::uint8_t summary = kUnknown;
  };
  static constexpr std::uint8_t kEmptyPart = 0x40;
  static constexpr std::uint8_t kUnknown = 0x80;
  static std::uint8_t summary_of(const Chunk& chunk);

  static std::uint32_t base_of(key_type id) { return id >> kChunkBits; }
  // The index of the chunk with the base, or of the first chunk after it.
  std::size_t chunk_index(std::uint32_t base) const;
  std::size_t chunk_after(std::uint32_t base) const;
  // Chunk `index` made the map's own: copied first when another map shares it.
  Entries& own(std::size_t index);

  std::vector<Chunk> chunks_;  // by ascending base, none empty
  size_type size_ = 0;
};

}  // namespace doc
