// Value-semantic holders for sub-records that live behind a pointer.
//
// Box<T>: an owned, optional sub-record (a record that contains a record of its own type,
// such as a tracked change holding the old properties). Copying copies the content deeply.
// Shared<T>: an optional, immutable sub-record shared between copies by reference counting.
//
// Both compare by value: two empty holders are equal, an empty and a full one are not, and
// two full ones are equal when their contents are. Pointers are never compared.
#pragma once

#include <memory>
#include <utility>

namespace doc {

template <class T>
class Box {
 public:
  Box() = default;
  Box(T value) : p_(std::make_unique<T>(std::move(value))) {}  // NOLINT: implicit like optional
  Box(const Box& other) : p_(other.p_ ? std::make_unique<T>(*other.p_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) p_ = other.p_ ? std::make_unique<T>(*other.p_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  Box& operator=(T value) {
    p_ = std::make_unique<T>(std::move(value));
    return *this;
  }
  ~Box() = default;

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  const T& operator*() const { return *p_; }
  T& operator*() { return *p_; }
  const T* operator->() const { return p_.get(); }
  T* operator->() { return p_.get(); }
  const T* get() const { return p_.get(); }
  T* get() { return p_.get(); }

  void reset() { p_.reset(); }
  template <class... Args>
  T& emplace(Args&&... args) {
    p_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *p_;
  }

  friend bool operator==(const Box& a, const Box& b) {
    if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
    return *a.p_ == *b.p_;
  }

 private:
  std::unique_ptr<T> p_;
};

template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(T value) : p_(std::make_shared<const T>(std::move(value))) {}  // NOLINT: implicit
  Shared(std::shared_ptr<const T> p) : p_(std::move(p)) {}              // NOLINT: implicit

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T* get() const { return p_.get(); }
  const std::shared_ptr<const T>& ptr() const { return p_; }

  void reset() { p_.reset(); }

  // The content is never changed in place: a change replaces the whole shared record.
  void set(T value) { p_ = std::make_shared<const T>(std::move(value)); }

  friend bool operator==(const Shared& a, const Shared& b) {
    if (!a.p_ || !b.p_) return !a.p_ && !b.p_;
    return *a.p_ == *b.p_;
  }

 private:
  std::shared_ptr<const T> p_;
};

}  // namespace doc
