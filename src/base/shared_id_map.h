// A map from 32-bit ids to values whose copies share their structure: copying one costs a
// pointer, and a write after a copy copies only the nodes on the path to the entry written.
// It is a radix tree of 16-way nodes, as deep as its largest id needs (at most eight levels).
// Entries are never removed, so maps with the same entries have the same shape and compare
// equal node by node, skipping the subtrees they share.
//
// Layout keeps a copy of its list counters at every page start; with this map a document of
// many lists costs the same per list however many lists came before.
//
// Copies may be read on any threads at once; each copy is written by one thread at a time
// (a node that another copy shares is copied, never written).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace base {

template <class V>
class SharedIdMap {
 public:
  // The value of the id, or null when the map has no entry for it.
  const V* find(std::uint32_t id) const {
    if (levels_ == 0 || (levels_ < kMaxLevels && (id >> (kBits * levels_)) != 0)) return nullptr;
    const void* node = root_.get();
    for (int level = levels_ - 1; level > 0 && node != nullptr; --level)
      node = static_cast<const Inner*>(node)->kids[slot(id, level)].get();
    if (node == nullptr) return nullptr;
    const Leaf* leaf = static_cast<const Leaf*>(node);
    const std::size_t s = slot(id, 0);
    return (leaf->present >> s) & 1U ? &leaf->values[s] : nullptr;
  }

  bool contains(std::uint32_t id) const { return find(id) != nullptr; }

  // The value of the id for writing, a default value added when there was none; the bool
  // tells whether it was added.
  std::pair<V&, bool> try_emplace(std::uint32_t id) {
    grow_to(id);
    std::shared_ptr<void>* node = &root_;
    for (int level = levels_ - 1; level > 0; --level) node = &own<Inner>(*node)->kids[slot(id, level)];
    Leaf* leaf = own<Leaf>(*node);
    const std::size_t s = slot(id, 0);
    const bool added = ((leaf->present >> s) & 1U) == 0;
    if (added) {
      leaf->present = static_cast<std::uint16_t>(leaf->present | (1U << s));
      ++size_;
    }
    return {leaf->values[s], added};
  }

  V& operator[](std::uint32_t id) { return try_emplace(id).first; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const SharedIdMap& a, const SharedIdMap& b) {
    return a.size_ == b.size_ && a.levels_ == b.levels_ && equal(a.root_.get(), b.root_.get(), a.levels_ - 1);
  }

 private:
  static constexpr int kBits = 4;
  static constexpr int kMaxLevels = 32 / kBits;
  static constexpr std::size_t kFan = std::size_t{1} << kBits;

  struct Inner {
    std::array<std::shared_ptr<void>, kFan> kids{};
  };
  struct Leaf {
    std::uint16_t present = 0;
    std::array<V, kFan> values{};
  };

  static std::size_t slot(std::uint32_t id, int level) { return (id >> (kBits * level)) & (kFan - 1); }

  // Adds levels above the root until the tree reaches the id; the old root becomes the first
  // child of the new one.
  void grow_to(std::uint32_t id) {
    if (levels_ == 0) levels_ = 1;
    while (levels_ < kMaxLevels && (id >> (kBits * levels_)) != 0) {
      if (root_) {
        auto above = std::make_shared<Inner>();
        above->kids[0] = std::move(root_);
        root_ = std::move(above);
      }
      ++levels_;
    }
  }

  // The node for writing: made when missing, copied when another map shares it.
  template <class Node>
  static Node* own(std::shared_ptr<void>& node) {
    if (!node) {
      node = std::make_shared<Node>();
    } else if (node.use_count() > 1) {
      node = std::make_shared<Node>(*static_cast<const Node*>(node.get()));
    }
    return static_cast<Node*>(node.get());
  }

  static bool equal(const void* a, const void* b, int level) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (level == 0) {
      const Leaf& x = *static_cast<const Leaf*>(a);
      const Leaf& y = *static_cast<const Leaf*>(b);
      if (x.present != y.present) return false;
      for (std::size_t i = 0; i < kFan; ++i)
        if ((x.present >> i) & 1U && !(x.values[i] == y.values[i])) return false;
      return true;
    }
    const Inner& x = *static_cast<const Inner*>(a);
    const Inner& y = *static_cast<const Inner*>(b);
    for (std::size_t i = 0; i < kFan; ++i)
      if (!equal(x.kids[i].get(), y.kids[i].get(), level - 1)) return false;
    return true;
  }

  std::shared_ptr<void> root_;
  int levels_ = 0;
  std::size_t size_ = 0;
};

}  // namespace base
