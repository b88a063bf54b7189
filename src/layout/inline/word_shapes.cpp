#include "layout/inline/word_shapes.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <memory_resource>
#include <mutex>
#include <span>
#include <unordered_map>

namespace layout {

namespace {

// The shared table holds at most this many bytes of keys and glyphs.
constexpr std::size_t kSharedBytes = 6 * 1024 * 1024;
// A generation of a thread's table holds at most this many; the table keeps two, the words of
// the older one moving to the newer when looked up.
constexpr std::size_t kGenerationBytes = 256 * 1024;
// The first block a table's words are kept in; later ones grow from it. The words of a table
// are kept together in a few such blocks, not each in blocks of its own among the layouts'
// short-lived ones: a word kept on a worker thread would otherwise hold a page of that
// thread's heap, and the memory a closed document's layout took could not go back.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;

struct Hash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A glyph as kept: the cluster within its word (words are short) and 16-bit values, which a
// face's glyph numbers and positions in font units fit; a word whose values do not is not kept.
struct PackedGlyph {
  std::uint16_t cluster;
  std::uint16_t glyph;
  std::int16_t x_advance;
  std::int16_t x_offset;
  std::int16_t y_offset;
};

bool fits16(std::int32_t v) {
  return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

// The glyphs in their compact form; false when one does not fit it.
bool pack(const ShaperGlyph* glyphs, std::size_t count, std::vector<PackedGlyph>& out) {
  out.clear();
  if (count > std::numeric_limits<std::uint16_t>::max()) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const ShaperGlyph& g = glyphs[i];
    if (g.cluster > 0xFFFF || g.glyph > 0xFFFF || !fits16(g.x_advance) || !fits16(g.x_offset) || !fits16(g.y_offset)) {
      return false;
    }
    out.push_back({static_cast<std::uint16_t>(g.cluster), static_cast<std::uint16_t>(g.glyph),
                   static_cast<std::int16_t>(g.x_advance), static_cast<std::int16_t>(g.x_offset),
                   static_cast<std::int16_t>(g.y_offset)});
  }
  return true;
}

// Appends the glyphs; `out` grows as a vector does, so that a text's words appended one by one
// cost their own glyphs only.
void unpack(const PackedGlyph* g, std::size_t count, std::uint32_t offset, std::vector<ShaperGlyph>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back({g[i].cluster + offset, g[i].glyph, g[i].x_advance, g[i].x_offset, g[i].y_offset});
  }
}

std::size_t entry_bytes(std::size_t key, std::size_t glyphs) {
  return key + glyphs * sizeof(PackedGlyph) + 64;  // about what a node takes
}

struct Word {
  std::uint32_t at = 0;  // first glyph in the arena
  std::uint16_t count = 0;
  WordEnds ends;
};

// One generation of a thread's table, its words and glyphs in blocks of its own that go
// together when the generation does.
struct Generation {
  std::pmr::monotonic_buffer_resource blocks{kFirstBlockBytes};
  std::pmr::unordered_map<std::pmr::string, Word, Hash, std::equal_to<>> words{&blocks};
  std::pmr::vector<PackedGlyph> arena{&blocks};
  std::size_t bytes = 0;

  const Word* find(std::string_view key) const {
    const auto it = words.find(key);
    return it == words.end() ? nullptr : &it->second;
  }
  void add(const std::string& key, const PackedGlyph* glyphs, std::size_t count, WordEnds ends) {
    if (find(key) != nullptr) return;
    // Room for a full generation at once, so that growing leaves no shorter copies behind.
    if (arena.empty()) arena.reserve(kGenerationBytes / sizeof(PackedGlyph));
    words.emplace(std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                  std::forward_as_tuple(Word{static_cast<std::uint32_t>(arena.size()), static_cast<std::uint16_t>(count), ends}));
    arena.insert(arena.end(), glyphs, glyphs + count);
    bytes += entry_bytes(key.size(), count);
  }
};

}  // namespace

struct WordShapes::Words {
  std::unique_ptr<Generation> young = std::make_unique<Generation>();
  std::unique_ptr<Generation> old = std::make_unique<Generation>();

  void add(const std::string& key, const PackedGlyph* glyphs, std::size_t count, WordEnds ends) {
    if (young->bytes > kGenerationBytes) {
      old = std::move(young);
      young = std::make_unique<Generation>();
    }
    young->add(key, glyphs, count, ends);
  }
};

WordShapes::WordShapes() : words_(std::make_unique<Words>()) {}
WordShapes::~WordShapes() = default;

WordShapes& WordShapes::local() {
  thread_local WordShapes table;
  return table;
}

void WordShapes::make_key(std::uint32_t face_id, std::uint32_t script, std::uint8_t way, char32_t next,
                          std::string_view word, std::string& key) {
  char head[13];
  const auto next_value = static_cast<std::uint32_t>(next);
  std::memcpy(head, &face_id, 4);
  std::memcpy(head + 4, &script, 4);
  std::memcpy(head + 8, &next_value, 4);
  head[12] = static_cast<char>(way);
  key.assign(head, sizeof head);
  key.append(word);
}

bool WordShapes::append(const std::string& key, std::uint32_t offset, std::vector<ShaperGlyph>& out,
                        WordEnds& ends) {
  Words& w = *words_;
  const Word* word = w.young->find(key);
  const Generation* from = w.young.get();
  if (word == nullptr) {
    word = w.old->find(key);
    if (word == nullptr) return false;
    from = w.old.get();
  }
  ends = word->ends;
  const PackedGlyph* g = from->arena.data() + word->at;
  const std::size_t count = word->count;
  unpack(g, count, offset, out);
  if (from == w.old.get()) {
    // Moved to the newer generation; the older one's copy is dropped with it.
    thread_local std::vector<PackedGlyph> copy;
    copy.assign(g, g + count);
    w.add(key, copy.data(), count, ends);
  }
  return true;
}

void WordShapes::keep(const std::string& key, const ShaperGlyph* glyphs, std::size_t count, WordEnds ends) {
  thread_local std::vector<PackedGlyph> packed;
  if (pack(glyphs, count, packed)) words_->add(key, packed.data(), count, ends);
}

void WordShapes::clear() {
  words_->young = std::make_unique<Generation>();
  words_->old = std::make_unique<Generation>();
}

std::size_t WordShapes::size() const { return words_->young->words.size() + words_->old->words.size(); }

// Open addressing over a fixed array of slots, each set once from empty to an entry that never
// changes, so that finding a word needs no lock and adding one only a compare-and-swap. The
// entries, their keys and glyphs are taken from blocks of the table's own, under a lock, and
// never given back.
struct SharedWordShapes::Words {
  static constexpr std::size_t kSlots = 1 << 17;  // at most half of them filled
  struct Entry {
    std::size_t hash;
    std::string_view key;
    std::span<const PackedGlyph> glyphs;
    WordEnds ends;
  };
  std::unique_ptr<std::atomic<Entry*>[]> slots{new std::atomic<Entry*>[kSlots]()};
  std::atomic<std::size_t> count{0};
  std::atomic<std::size_t> bytes{0};
  std::mutex blocks_mutex;
  std::pmr::monotonic_buffer_resource blocks{kFirstBlockBytes};

  // A new entry made of copies of the key and the glyphs in the table's blocks.
  Entry* make(const std::string& key, std::size_t hash, std::span<const PackedGlyph> glyphs, WordEnds ends) {
    const std::lock_guard lock(blocks_mutex);
    auto* kept_glyphs = static_cast<PackedGlyph*>(blocks.allocate(glyphs.size_bytes() + 1, alignof(PackedGlyph)));
    std::memcpy(kept_glyphs, glyphs.data(), glyphs.size_bytes());
    auto* kept_key = static_cast<char*>(blocks.allocate(key.size() + 1, 1));
    std::memcpy(kept_key, key.data(), key.size());
    void* at = blocks.allocate(sizeof(Entry), alignof(Entry));
    return new (at) Entry{hash, std::string_view(kept_key, key.size()), std::span(kept_glyphs, glyphs.size()), ends};
  }

  // The entry of `key`, or nullptr; `empty` is set to the first empty slot of its probe.
  const Entry* find(const std::string& key, std::size_t hash, std::size_t* empty) const {
    for (std::size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
      const Entry* e = slots[i].load(std::memory_order_acquire);
      if (e == nullptr) {
        if (empty != nullptr) *empty = i;
        return nullptr;
      }
      if (e->hash == hash && e->key == key) return e;
    }
  }
};

SharedWordShapes::SharedWordShapes() : words_(new Words) {}

SharedWordShapes& SharedWordShapes::instance() {
  static auto* table = new SharedWordShapes;  // lives as long as the process: workers may use it at exit
  return *table;
}

bool SharedWordShapes::append(const std::string& key, std::uint32_t offset, std::vector<ShaperGlyph>& out,
                              WordEnds& ends) const {
  const Words::Entry* e = words_->find(key, Hash{}(key), nullptr);
  if (e == nullptr) return false;
  ends = e->ends;
  unpack(e->glyphs.data(), e->glyphs.size(), offset, out);
  return true;
}

bool SharedWordShapes::keep(const std::string& key, const ShaperGlyph* glyphs, std::size_t count, WordEnds ends) {
  Words& w = *words_;
  const std::size_t bytes = entry_bytes(key.size(), count);
  if (w.bytes.load(std::memory_order_relaxed) + bytes > kSharedBytes ||
      w.count.load(std::memory_order_relaxed) >= Words::kSlots / 2) {
    return false;
  }
  thread_local std::vector<PackedGlyph> packed;
  if (!pack(glyphs, count, packed)) return false;
  const std::size_t hash = Hash{}(key);
  std::size_t slot = 0;
  if (w.find(key, hash, &slot) != nullptr) return true;  // kept already
  Words::Entry* entry = w.make(key, hash, packed, ends);
  do {
    Words::Entry* expected = nullptr;
    if (w.slots[slot].compare_exchange_strong(expected, entry, std::memory_order_acq_rel)) {
      w.count.fetch_add(1, std::memory_order_relaxed);
      w.bytes.fetch_add(bytes, std::memory_order_relaxed);
      return true;
    }
    // Another thread filled the slot first: look again from the start of the probe. An entry
    // made for a word another thread kept meanwhile stays unused in the blocks.
  } while (w.find(key, hash, &slot) == nullptr);
  return true;  // kept already
}

std::size_t SharedWordShapes::size() const { return words_->count.load(std::memory_order_relaxed); }

}  // namespace layout
