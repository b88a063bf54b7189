// Editing support for equation trees: text offsets inside math runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace doc::math_edit {

// One change offered for a structure around the caret ("frac.skewed"): `level` is the index
// of the caret path's step that names the structure, 0 for the outermost.
struct StructureAction {
  std::string id;
  std::size_t level = 0;
  std::string label;

  friend bool operator==(const StructureAction&, const StructureAction&) = default;
};

// The byte offset at which character `n` (counted from 0) of a run's text starts; the text's
// byte length when the text has `n` characters or fewer.
std::size_t char_to_byte(std::string_view text, std::size_t n);

}  // namespace doc::math_edit
