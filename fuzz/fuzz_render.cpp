// A package opened as the program opens files, laid out, its first page painted to PNG and
// the whole document exported to PDF.
// Dictionary: xml
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/io.h"
#include "engine/io_codecs.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"
#include "program_services.h"

namespace {

std::uint32_t pixels(float points) {
  const double v = std::ceil(static_cast<double>(points));
  return v > 0 && v < 20000 ? static_cast<std::uint32_t>(v) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::io::Codecs& codecs = *program_services().codecs;
  auto opened = engine::io::open_bytes(codecs, "fuzz.docx", engine::io::ByteView(data, size), std::nullopt);
  if (!opened) return 0;
  const engine::session::SharedLayout laid_out = layout::layout_once(opened->doc);
  if (!laid_out->pages.empty()) {
    const std::uint32_t w = pixels(laid_out->pages[0].width);
    const std::uint32_t h = pixels(laid_out->pages[0].height);
    if (w > 0 && h > 0) (void)codecs.render_page_png(opened->doc, laid_out->pages[0], w, h, 1.0f);
  }
  (void)engine::io::serialize(codecs, "fuzz.pdf", opened->doc);
  return 0;
}
