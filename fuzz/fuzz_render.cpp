// A package opened as the program opens files, laid out, its first page painted to PNG and
// the whole document exported to PDF.
// Dictionary: xml
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "codecs/codecs.h"
#include "engine/io.h"
#include "engine/io_codecs.h"
#include "engine/session_layout.h"
#include "layout/engine_adapter.h"

namespace {

std::uint32_t pixels(float points) {
  const double v = std::ceil(static_cast<double>(points));
  return v > 0 && v < 20000 ? static_cast<std::uint32_t>(v) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    engine::io::install_codecs(codecs::make_codecs());
    engine::session::install_layout_engine(layout::make_layout_engine());
    return true;
  }();
  (void)installed;
  auto opened = engine::io::open_bytes("fuzz.docx", engine::io::ByteView(data, size), std::nullopt);
  if (!opened) return 0;
  const auto codecs = engine::io::codecs();
  if (const auto laid_out = engine::session::layout_once(opened->doc);
      laid_out && codecs->summarize_layout && codecs->render_page_png) {
    const engine::io::LayoutSummary summary = codecs->summarize_layout(*laid_out);
    if (!summary.pages.empty()) {
      const std::uint32_t w = pixels(summary.pages[0].width);
      const std::uint32_t h = pixels(summary.pages[0].height);
      if (w > 0 && h > 0) (void)codecs->render_page_png(opened->doc, *laid_out, 0, w, h, 1.0f);
    }
  }
  (void)engine::io::serialize("fuzz.pdf", opened->doc);
  return 0;
}
