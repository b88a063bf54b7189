// Shared pieces of the layout benchmarks: stand-in model writers for the layout key, and one
// layout run over the body's paragraphs at the text width of US Letter with one-inch margins.
#pragma once

#include <cstddef>
#include <string>

#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/result.h"

namespace layout_bench {

inline constexpr float kTextWidth = 468;

inline layout::ModelJsonWriters stand_in_writers() {
  return {[](const doc::StyleSheet& s, std::string& out) {
            out += "{\"styles\":" + std::to_string(s.styles.size()) + "}";
            return true;
          },
          [](const doc::Numbering& n, std::string& out) {
            out += "{\"nums\":" + std::to_string(n.nums.size()) + "}";
            return true;
          }};
}

// One run over the body's paragraphs; answers the number of lines.
inline std::size_t lay_out(const doc::Document& d, layout::LayoutCache& cache) {
  const layout::LayoutOptions options;
  layout::begin_run(cache, layout::layout_key(d, options, stand_in_writers()));
  layout::LayoutContext ctx(d, cache, options);
  std::size_t lines = 0;
  for (const auto& block : d.body) {
    if (const doc::Paragraph* p = block->para()) {
      lines += layout::paragraph_layout(ctx, *p, kTextWidth, nullptr, {}, nullptr)->lines.size();
    }
  }
  layout::end_run(cache);
  return lines;
}

}  // namespace layout_bench
