// Equation text from outside (a document's linear form) read into a tree and laid out inline
// and as a display equation at a narrow width: layout must neither crash nor hang, whatever
// nesting, numbering or size the text asks for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "doc/char_props.h"
#include "doc/math.h"
#include "layout/math/equation_inline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  doc::Math math;
  math.nodes = doc::MNode::parse_linear(text);
  doc::EffectiveCharFormat format;
  format.font = "DejaVu Sans";
  format.size = 11;
  std::uint32_t counter = 0;
  for (const bool display : {false, true}) {
    const layout::MathBox box =
        layout::layout_paragraph_equation(math, text, format, display, 60, layout::MathSettings{}, counter);
    for (const auto& stop : box.caret_stops) (void)box.caret_for_position(stop.pos.path, stop.pos.off);
    (void)box.item_at_point(box.width / 2, 0);
  }
  return 0;
}
