// Metafile pictures read and placed, and device-independent bitmaps decoded: the header is
// split from the pixels where its layout says, or (when the layout is refused) at a length
// the first byte picks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "metafile/dib.h"
#include "metafile/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto picture = metafile::parse_metafile(bytes)) {
    (void)metafile::place_metafile(*picture, 10, 20, 310, 220, metafile::Crop{0.1f, 0.05f, 0.1f, 0.2f});
  }
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest = bytes.subspan(1);
  std::size_t split = 40u + data[0] % 128u;
  if (const auto layout = metafile::dib::dib_layout(rest)) {
    split = static_cast<std::size_t>(std::min<std::uint64_t>(layout->pixels_offset(), rest.size()));
  }
  split = std::min(split, rest.size());
  (void)metafile::dib::decode_dib(rest.first(split), rest.subspan(split), (data[0] & 0x80) != 0);
  return 0;
}
