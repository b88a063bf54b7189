#include "doc/interned_text.h"

#include <functional>
#include <mutex>
#include <unordered_set>

namespace doc {

struct InternedText::Table {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    std::size_t operator()(const Node* n) const noexcept { return (*this)(n->text); }
  };
  struct Equal {
    using is_transparent = void;
    static std::string_view of(std::string_view s) noexcept { return s; }
    static std::string_view of(const Node* n) noexcept { return n->text; }
    bool operator()(const auto& a, const auto& b) const noexcept { return of(a) == of(b); }
  };

  std::mutex mutex;
  std::unordered_set<Node*, Hash, Equal> nodes;

  // Never destroyed: holders in static records may be dropped after every other static.
  static Table& get() {
    static Table* const table = new Table;
    return *table;
  }
};

const std::string& InternedText::value() const {
  if (!node_) throw std::bad_optional_access();
  return node_->text;
}

InternedText::Node* InternedText::intern(std::string_view text) {
  Table& t = Table::get();
  const std::lock_guard lock(t.mutex);
  if (const auto it = t.nodes.find(text); it != t.nodes.end()) {
    (*it)->refs.fetch_add(1, std::memory_order_relaxed);
    return *it;
  }
  Node* n = new Node{1, std::string(text)};
  t.nodes.insert(n);
  return n;
}

void InternedText::drop(Node* n) noexcept {
  // Above one the count can only be raised by another holder copying: no lock is needed.
  std::uint32_t refs = n->refs.load(std::memory_order_relaxed);
  while (refs > 1) {
    if (n->refs.compare_exchange_weak(refs, refs - 1, std::memory_order_release, std::memory_order_relaxed)) return;
  }
  // The last holder, unless a lookup takes the text again: lookups count under the lock.
  Table& t = Table::get();
  const std::lock_guard lock(t.mutex);
  if (n->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  t.nodes.erase(n);
  delete n;
}

std::size_t InternedText::live_count() {
  Table& t = Table::get();
  const std::lock_guard lock(t.mutex);
  return t.nodes.size();
}

}  // namespace doc
