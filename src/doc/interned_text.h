// An optional text held once per process: every holder of equal text points at the same
// immutable, reference-counted node, so a record copies it with a counter increment and
// compares it by pointer. The property records keep their style ids, font names, language
// tags and link targets in it; it reads like std::optional<std::string> (has_value, `*`,
// `->`, value_or, comparison with text), but its text is never changed in place: assigning
// replaces it. Any thread may make, copy, compare and drop holders.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace doc {

class InternedText {
 public:
  InternedText() noexcept = default;
  InternedText(std::nullopt_t) noexcept {}                     // NOLINT: implicit like optional
  InternedText(std::string_view text) : node_(intern(text)) {}  // NOLINT: implicit like optional
  InternedText(const std::string& text) : node_(intern(text)) {}  // NOLINT
  InternedText(const char* text) : node_(intern(text)) {}        // NOLINT
  InternedText(const std::optional<std::string>& text)           // NOLINT
      : node_(text ? intern(*text) : nullptr) {}
  InternedText(const std::optional<std::string_view>& text)  // NOLINT
      : node_(text ? intern(*text) : nullptr) {}

  InternedText(const InternedText& other) noexcept : node_(other.node_) { retain(node_); }
  InternedText(InternedText&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  InternedText& operator=(const InternedText& other) noexcept {
    retain(other.node_);
    release(std::exchange(node_, other.node_));
    return *this;
  }
  InternedText& operator=(InternedText&& other) noexcept {
    if (this != &other) release(std::exchange(node_, std::exchange(other.node_, nullptr)));
    return *this;
  }
  ~InternedText() { release(node_); }

  bool has_value() const noexcept { return node_ != nullptr; }
  explicit operator bool() const noexcept { return node_ != nullptr; }
  // Like std::optional: only on a set text.
  const std::string& operator*() const noexcept { return node_->text; }
  const std::string* operator->() const noexcept { return &node_->text; }
  // The text; throws std::bad_optional_access when unset, as std::optional does.
  const std::string& value() const;
  std::string value_or(std::string_view fallback) const {
    return node_ ? node_->text : std::string(fallback);
  }
  // The text as a view, or none.
  std::optional<std::string_view> view() const {
    return node_ ? std::optional<std::string_view>(node_->text) : std::nullopt;
  }
  operator std::optional<std::string>() const {  // NOLINT: implicit, for callers of optional text
    return node_ ? std::optional<std::string>(node_->text) : std::nullopt;
  }

  void reset() noexcept { release(std::exchange(node_, nullptr)); }
  const std::string& emplace(std::string_view text) {
    *this = InternedText(text);
    return node_->text;
  }

  // Equal texts share one node, so equality is identity.
  friend bool operator==(const InternedText& a, const InternedText& b) noexcept { return a.node_ == b.node_; }
  friend bool operator==(const InternedText& a, std::nullopt_t) noexcept { return a.node_ == nullptr; }
  // Like an optional text against a text: unset is unequal to every text.
  template <class S>
    requires std::convertible_to<const S&, std::string_view> && (!std::same_as<S, InternedText>)
  friend bool operator==(const InternedText& a, const S& text) {
    return a.node_ != nullptr && std::string_view(a.node_->text) == std::string_view(text);
  }
  friend bool operator==(const InternedText& a, const std::optional<std::string>& b) {
    if (!a.node_ || !b) return !a.node_ && !b;
    return a.node_->text == *b;
  }
  // Unset before every text, texts in byte order: the order of std::optional<std::string>.
  friend bool operator<(const InternedText& a, const InternedText& b) {
    if (!b.node_) return false;
    if (!a.node_) return true;
    return a.node_ != b.node_ && a.node_->text < b.node_->text;
  }

  // Nodes alive in the process (for tests and measurements).
  static std::size_t live_count();

 private:
  struct Node {
    std::atomic<std::uint32_t> refs;
    std::string text;
  };
  struct Table;  // every live node, by text

  static Node* intern(std::string_view text);
  static void retain(Node* n) noexcept {
    if (n) n->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Node* n) noexcept {
    if (n) drop(n);
  }
  static void drop(Node* n) noexcept;

  Node* node_ = nullptr;
};

}  // namespace doc
