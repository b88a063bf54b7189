// Shared pieces of the equation layout tests: contexts over the one math font the tests see
// (DejaVu Math TeX Gyre), with its MATH table or without it, plain runs, and the items of a
// box by kind.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "fonts/fontdb.h"
#include "layout/math/layout.h"

namespace math_test {

inline constexpr const char* kMathFamily = "DejaVu Math TeX Gyre";

inline layout::MathCtx with_table(float size = 10) {
  const auto mf = fonts::fontdb::math_face(kMathFamily);
  return layout::MathCtx::make(*mf.face, mf.table, size, {}, "DejaVu Sans");
}

// The same face with no MATH table: every constant is its default fraction of the em.
inline layout::MathCtx without_table(float size = 10) {
  const auto mf = fonts::fontdb::math_face(kMathFamily);
  return layout::MathCtx::make(*mf.face, nullptr, size, {}, "DejaVu Sans");
}

inline doc::MNode run(const char* text) { return doc::MRun::from_text(text); }

template <class T>
std::vector<const T*> items_of(const std::vector<layout::MathItem>& items) {
  std::vector<const T*> out;
  for (const auto& item : items) {
    if (const auto* v = std::get_if<T>(&item.value)) out.push_back(v);
  }
  return out;
}

}  // namespace math_test
