// Equation LaTeX: read, written back and read again, then built up at the end as typed LaTeX
// input would be.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "doc/math.h"
#include "doc/math_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  doc::MList nodes = doc::MNode::parse_latex(text);
  const std::string written = doc::MNode::to_latex(nodes);
  (void)doc::MNode::parse_latex(written);
  const doc::MathPos end{{}, doc::MNode::caret_len(nodes)};
  (void)doc::math_edit::build_up(nodes, end, true);
  (void)doc::math_edit::structure_actions(nodes, end);
  return 0;
}
