// A PNG of any size made of one row repeated: its rows streamed into zlib, so a picture of a
// hundred million pixels costs the test a few kilobytes of memory and file.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace pngtest {

using Bytes = std::vector<std::uint8_t>;

inline void put32be(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// `row` holds one row's samples without the filter byte: `width` grey bytes (colour type 0)
// or `width` RGB triples (colour type 2), 8 bits each.
inline Bytes repeated_row_png(std::uint32_t width, std::uint32_t height, std::uint8_t colour_type,
                              const Bytes& row) {
  Bytes filtered{0};
  filtered.insert(filtered.end(), row.begin(), row.end());
  z_stream zs{};
  deflateInit(&zs, 6);
  Bytes packed(1 << 20);
  std::size_t used = 0;
  for (std::uint32_t y = 0; y <= height; ++y) {
    zs.next_in = filtered.data();
    zs.avail_in = y < height ? static_cast<uInt>(filtered.size()) : 0;
    const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
    do {
      if (packed.size() - used < 65536) packed.resize(packed.size() * 2);
      zs.next_out = packed.data() + used;
      zs.avail_out = static_cast<uInt>(packed.size() - used);
      deflate(&zs, flush);
      used = packed.size() - zs.avail_out;
    } while (zs.avail_in > 0 || (flush == Z_FINISH && zs.avail_out == 0));
  }
  deflateEnd(&zs);
  packed.resize(used);

  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto chunk = [&](const char* type, const Bytes& body) {
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    put32be(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), typed.begin(), typed.end());
    put32be(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  };
  Bytes header;
  put32be(header, width);
  put32be(header, height);
  header.insert(header.end(), {8, colour_type, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

}  // namespace pngtest
