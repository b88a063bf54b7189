// PNG files of rendered pages: the premultiplied pixels un-premultiplied and written as 8-bit
// RGBA, not interlaced. Compression favours speed: page exports must not wait on it.
#pragma once

#include <cstdint>
#include <vector>

#include "render/pixmap.h"

namespace render {

// The bytes of a PNG file of the pixmap; empty when encoding failed (the reason is logged).
// Missing pixels (data shorter than width × height × 4) are transparent black; extra bytes
// are ignored.
std::vector<std::uint8_t> encode_page_png(const PagePixmap& pixmap);

}  // namespace render
