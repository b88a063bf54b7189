/*
 * Finds a word by linear scan of the constant name tables; spelling must match exactly, so "Lim"
 * is in neither.
 */
#include "doc/math_linear.h"

#include <algorithm>

namespace doc::math {

bool is_function_name(std::string_view word) {
  return std::find(kFunctionNames.begin(), kFunctionNames.end(), word) != kFunctionNames.end();
}

bool is_limit_name(std::string_view word) {
  return std::find(kLimitNames.begin(), kLimitNames.end(), word) != kLimitNames.end();
}

}  // namespace doc::math
