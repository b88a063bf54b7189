// A stable merge sort that stays safe under any comparison.
//
// The standard sorts require a strict weak ordering and may read outside the range when the
// comparison is not one. Some of our orders are not (keys that compare as numbers or as
// text depending on the pair), so they sort with this one instead: whatever `less` answers,
// it only reads and writes elements inside [first, last), ends with a permutation of the
// same elements, and keeps elements in their order when `less` says neither goes first.
//
//   base::merge_sort(rows.begin(), rows.end(),
//                    [&](const Row& a, const Row& b) { return row_less(a, b); });
//
// Runs of up to 16 elements are sorted by insertion, then merged pairwise bottom-up through
// a buffer of half the range: O(n log n) comparisons and moves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace base {

namespace merge_sort_detail {

inline constexpr std::size_t kRun = 16;

// Insertion sort of [lo, hi): an element moves left only past elements it is less than.
template <class It, class Less>
void insertion_sort(It lo, It hi, Less& less) {
  using T = typename std::iterator_traits<It>::value_type;
  for (It i = lo + (hi - lo > 0 ? 1 : 0); i < hi; ++i) {
    if (!less(*i, *(i - 1))) continue;
    T x = std::move(*i);
    It j = i;
    do {
      *j = std::move(*(j - 1));
      --j;
    } while (j > lo && less(x, *(j - 1)));
    *j = std::move(x);
  }
}

// Merges the sorted runs [lo, mid) and [mid, hi) in place, the left run moved out to `buf`
// first. A right element goes first only when it is less than the left one.
template <class It, class Less, class T>
void merge(It lo, It mid, It hi, std::vector<T>& buf, Less& less) {
  buf.clear();
  for (It i = lo; i < mid; ++i) buf.push_back(std::move(*i));
  auto l = buf.begin();
  It r = mid;
  It out = lo;
  while (l != buf.end() && r < hi) {
    if (less(*r, *l)) {
      *out = std::move(*r);
      ++r;
    } else {
      *out = std::move(*l);
      ++l;
    }
    ++out;
  }
  // What is left of the right run is already in place behind `out`.
  for (; l != buf.end(); ++l, ++out) *out = std::move(*l);
}

}  // namespace merge_sort_detail

template <class It, class Less>
void merge_sort(It first, It last, Less less) {
  using T = typename std::iterator_traits<It>::value_type;
  namespace d = merge_sort_detail;
  const std::ptrdiff_t n = last - first;
  if (n < 2) return;
  const auto run = static_cast<std::ptrdiff_t>(d::kRun);
  for (std::ptrdiff_t lo = 0; lo < n; lo += run) {
    d::insertion_sort(first + lo, first + std::min(lo + run, n), less);
  }
  std::vector<T> buf;
  buf.reserve(static_cast<std::size_t>((n + 1) / 2));
  for (std::ptrdiff_t width = run; width < n; width *= 2) {
    for (std::ptrdiff_t lo = 0; lo + width < n; lo += 2 * width) {
      const std::ptrdiff_t mid = lo + width;
      const std::ptrdiff_t hi = std::min(lo + 2 * width, n);
      // Already in order: nothing to merge.
      if (!less(*(first + mid), *(first + mid - 1))) continue;
      d::merge(first + lo, first + mid, first + hi, buf, less);
    }
  }
}

}  // namespace base
