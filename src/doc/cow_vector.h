// CowVector<T>: a vector whose elements copies of it share until one of them is changed.
//
// Copying a CowVector copies one reference-counted pointer; the elements are copied only when
// a copy that shares them is about to change them (copy on write). Every non-const member
// goes through `mut()`, which makes the elements this holder's own first, so no writer can
// reach elements another holder still sees. A reference or iterator taken from a non-const
// member belongs to this holder only: copy the holder after writing through it, not before.
// Const members never copy and never write, so shared elements may be read on any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace doc {

template <class T>
class CowVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;
  using reverse_iterator = typename std::vector<T>::reverse_iterator;
  using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

  CowVector() = default;
  CowVector(std::vector<T> items) : items_(hold(std::move(items))) {}  // NOLINT: implicit like the vector it stands for
  CowVector(std::initializer_list<T> items) : items_(hold(std::vector<T>(items))) {}
  CowVector& operator=(std::vector<T> items) {
    items_ = hold(std::move(items));
    return *this;
  }
  CowVector& operator=(std::initializer_list<T> items) {
    items_ = hold(std::vector<T>(items));
    return *this;
  }

  // ---- Reading (never copies) ----
  const std::vector<T>& view() const { return items_ ? *items_ : none(); }
  operator const std::vector<T>&() const { return view(); }  // NOLINT: reads as the vector
  size_type size() const { return view().size(); }
  bool empty() const { return view().empty(); }
  size_type capacity() const { return view().capacity(); }
  const T& operator[](size_type i) const { return view()[i]; }
  const T& at(size_type i) const { return view().at(i); }
  const T& front() const { return view().front(); }
  const T& back() const { return view().back(); }
  const T* data() const { return view().data(); }
  const_iterator begin() const { return view().begin(); }
  const_iterator end() const { return view().end(); }
  const_iterator cbegin() const { return view().cbegin(); }
  const_iterator cend() const { return view().cend(); }
  const_reverse_iterator rbegin() const { return view().rbegin(); }
  const_reverse_iterator rend() const { return view().rend(); }
  // Whether the two hold the very same elements (a copy not yet written to).
  bool shares_with(const CowVector& other) const { return items_ != nullptr && items_ == other.items_; }
  // The address of the elements, the same for every holder that shares them; null for none.
  const void* identity() const { return items_.get(); }

  // ---- Writing (makes the elements this holder's own first) ----
  std::vector<T>& mut() {
    if (!items_) {
      items_ = std::make_shared<std::vector<T>>();
    } else if (items_.use_count() != 1) {
      items_ = std::make_shared<std::vector<T>>(*items_);
    } else {
      // The releases of former holders on other threads happen before this holder writes.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *items_;
  }
  T& operator[](size_type i) { return mut()[i]; }
  T& at(size_type i) { return mut().at(i); }
  T& front() { return mut().front(); }
  T& back() { return mut().back(); }
  T* data() { return mut().data(); }
  iterator begin() { return mut().begin(); }
  iterator end() { return mut().end(); }
  reverse_iterator rbegin() { return mut().rbegin(); }
  reverse_iterator rend() { return mut().rend(); }

  void push_back(const T& value) { mut().push_back(value); }
  void push_back(T&& value) { mut().push_back(std::move(value)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return mut().emplace_back(std::forward<Args>(args)...);
  }
  void pop_back() { mut().pop_back(); }
  void reserve(size_type n) { mut().reserve(n); }
  void resize(size_type n) { mut().resize(n); }
  void resize(size_type n, const T& value) { mut().resize(n, value); }
  void clear() { items_.reset(); }
  // Positions may come from the const members (before the elements were made this holder's
  // own): they are taken as indices.
  iterator insert(const_iterator at, const T& value) {
    const difference_type i = at - cbegin();
    std::vector<T>& v = mut();
    return v.insert(v.begin() + i, value);
  }
  iterator insert(const_iterator at, T&& value) {
    const difference_type i = at - cbegin();
    std::vector<T>& v = mut();
    return v.insert(v.begin() + i, std::move(value));
  }
  template <class It>
  iterator insert(const_iterator at, It first, It last) {
    const difference_type i = at - cbegin();
    std::vector<T>& v = mut();
    return v.insert(v.begin() + i, first, last);
  }
  iterator erase(const_iterator at) {
    const difference_type i = at - cbegin();
    std::vector<T>& v = mut();
    return v.erase(v.begin() + i);
  }
  iterator erase(const_iterator first, const_iterator last) {
    const difference_type i = first - cbegin();
    const difference_type j = last - cbegin();
    std::vector<T>& v = mut();
    return v.erase(v.begin() + i, v.begin() + j);
  }

  friend bool operator==(const CowVector& a, const CowVector& b) {
    return a.items_ == b.items_ || a.view() == b.view();
  }

 private:
  static std::shared_ptr<std::vector<T>> hold(std::vector<T> items) {
    return std::make_shared<std::vector<T>>(std::move(items));
  }
  static const std::vector<T>& none() {
    static const std::vector<T> none;
    return none;
  }

  std::shared_ptr<std::vector<T>> items_;  // null: no elements
};

}  // namespace doc
