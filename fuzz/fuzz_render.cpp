// A package opened as the program opens files, laid out, its first page painted to PNG and
// the whole document exported to PDF, for documents of a few pages and small pictures.
// Dictionary: xml
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/io.h"
#include "engine/io_codecs.h"
#include "layout/engine_adapter.h"
#include "layout/result.h"
#include "picture/header.h"
#include "program_services.h"

namespace {

// What one input may have rendered, so that each takes a fraction of a second under the
// sanitizers: a few pages, and pictures of a screen's worth of pixels (the sizes the shown
// size scales them to are the same paths whatever the picture's own size).
constexpr std::size_t kMostPages = 16;
constexpr std::uint64_t kMostPicturePixels = 1 << 18;

std::uint32_t pixels(float points) {
  const double v = std::ceil(static_cast<double>(points));
  return v > 0 && v < 20000 ? static_cast<std::uint32_t>(v) : 0;
}

bool pictures_fit(const doc::Document& d) {
  for (const auto& [name, bytes] : d.media) {
    if (!bytes) continue;
    const std::optional<picture::Format> format = picture::sniff_format(*bytes);
    if (!format) continue;
    const std::optional<picture::PixelSize> size = picture::pixel_size(*format, *bytes);
    if (size && std::uint64_t{size->width} * size->height > kMostPicturePixels) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::io::Codecs& codecs = *program_services().codecs;
  auto opened = engine::io::open_bytes(codecs, "fuzz.docx", engine::io::ByteView(data, size), std::nullopt);
  if (!opened || !pictures_fit(opened->doc)) return 0;
  const engine::session::SharedLayout laid_out = layout::layout_once(opened->doc);
  if (laid_out->pages.size() > kMostPages) return 0;
  if (!laid_out->pages.empty()) {
    const std::uint32_t w = pixels(laid_out->pages[0].width);
    const std::uint32_t h = pixels(laid_out->pages[0].height);
    if (w > 0 && h > 0) (void)codecs.render_page_png(opened->doc, laid_out->pages[0], w, h, 1.0f);
  }
  (void)engine::io::serialize(codecs, "fuzz.pdf", opened->doc);
  return 0;
}
