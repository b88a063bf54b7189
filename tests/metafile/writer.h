// Small writers of metafile and bitmap bytes for the tests: little-endian fields, records
// with their size filled in, headers with the fields the readers look at.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace mftest {

using ByteVec = std::vector<std::uint8_t>;

class ByteWriter {
 public:
  ByteWriter& u8(std::uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  ByteWriter& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  ByteWriter& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
  ByteWriter& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
  ByteWriter& f32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u32(u);
  }
  ByteWriter& bytes(const ByteVec& v) {
    b_.insert(b_.end(), v.begin(), v.end());
    return *this;
  }
  ByteWriter& zeros(std::size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  void put_u32(std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b_[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  std::size_t size() const { return b_.size(); }
  const ByteVec& data() const { return b_; }
  ByteVec take() { return std::move(b_); }

 private:
  ByteVec b_;
};

// A 16-bit point packed into one 32-bit word (x low, y high), as the EMF 16-bit records hold.
inline std::uint32_t pt16(std::int16_t x, std::int16_t y) {
  return static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16);
}

// A BITMAPINFOHEADER (40 bytes or more) with optional masks and colour table (0x00RRGGBB).
struct DibSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
  std::uint32_t header_size = 40;
  std::optional<std::array<std::uint32_t, 3>> masks;
  std::vector<std::uint32_t> palette;

  DibSpec(std::int32_t w, std::int32_t h, std::uint16_t b) : width(w), height(h), bits(b) {}
  DibSpec& comp(std::uint32_t c) { compression = c; return *this; }
  DibSpec& used(std::uint32_t n) { colors_used = n; return *this; }
  DibSpec& size(std::uint32_t n) { header_size = n; return *this; }
  DibSpec& mask(std::uint32_t r, std::uint32_t g, std::uint32_t b) { masks = {{r, g, b}}; return *this; }
  DibSpec& pal(std::vector<std::uint32_t> p) { palette = std::move(p); return *this; }
};

inline ByteVec dib_header(const DibSpec& s) {
  ByteWriter w;
  w.u32(s.header_size).i32(s.width).i32(s.height).u16(1).u16(s.bits).u32(s.compression).u32(0);
  w.i32(2835).i32(2835).u32(s.colors_used).u32(0);
  if (s.header_size > 40) w.zeros(s.header_size - 40);
  if (s.masks) {
    for (std::uint32_t m : *s.masks) w.u32(m);
  }
  for (std::uint32_t c : s.palette) w.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF).u8(0);
  return w.take();
}

// 24-bit rows (bottom row first, as a positive height stores them) of RGB triples given
// top row first; each row padded to 4 bytes.
inline ByteVec rows24(const std::vector<std::vector<std::uint32_t>>& top_first) {
  ByteWriter w;
  for (auto it = top_first.rbegin(); it != top_first.rend(); ++it) {
    std::size_t n = 0;
    for (std::uint32_t c : *it) {
      w.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
      n += 3;
    }
    while (n % 4) {
      w.u8(0);
      ++n;
    }
  }
  return w.take();
}

// 32-bit rows (bottom row first) of 0xAARRGGBB values given top row first.
inline ByteVec rows32(const std::vector<std::vector<std::uint32_t>>& top_first) {
  ByteWriter w;
  for (auto it = top_first.rbegin(); it != top_first.rend(); ++it) {
    for (std::uint32_t c : *it) w.u32(c);
  }
  return w.take();
}

struct EmfHeader {
  std::int32_t bounds[4] = {0, 0, 0, 0};
  std::int32_t frame[4] = {0, 0, 0, 0};  // hundredths of a millimetre
  std::int32_t device_px[2] = {1000, 1000};
  std::int32_t device_mm[2] = {250, 250};
  std::uint32_t header_size = 88;  // the size field written; 88 bytes are always written
};

class EmfWriter {
 public:
  explicit EmfWriter(const EmfHeader& h = {}) {
    w_.u32(1).u32(h.header_size);
    for (std::int32_t v : h.bounds) w_.i32(v);
    for (std::int32_t v : h.frame) w_.i32(v);
    w_.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0);
    w_.i32(h.device_px[0]).i32(h.device_px[1]).i32(h.device_mm[0]).i32(h.device_mm[1]);
  }

  // A record of 32-bit words after its type and size.
  EmfWriter& rec(std::uint32_t type, std::initializer_list<std::uint32_t> words) {
    w_.u32(type).u32(static_cast<std::uint32_t>(8 + 4 * words.size()));
    for (std::uint32_t v : words) w_.u32(v);
    return *this;
  }
  EmfWriter& rec(std::uint32_t type, const std::vector<std::uint32_t>& words) {
    w_.u32(type).u32(static_cast<std::uint32_t>(8 + 4 * words.size()));
    for (std::uint32_t v : words) w_.u32(v);
    return *this;
  }
  // A record with an arbitrary payload (padded to 4 bytes).
  EmfWriter& raw(std::uint32_t type, ByteVec payload) {
    while (payload.size() % 4) payload.push_back(0);
    w_.u32(type).u32(static_cast<std::uint32_t>(8 + payload.size())).bytes(payload);
    return *this;
  }
  // A record whose size field says `size` whatever follows.
  EmfWriter& bad_size(std::uint32_t type, std::uint32_t size) {
    w_.u32(type).u32(size).zeros(8);
    return *this;
  }

  // A bitmap record: `fixed` holds the bytes from offset 8 up to the bitmap fields' area;
  // header and pixels are appended and the four fields at `fields_at` point at them.
  EmfWriter& bitmap(std::uint32_t type, ByteVec fixed, std::size_t fields_at, const ByteVec& header,
                    const ByteVec& pixels) {
    ByteVec body(fixed);
    const std::size_t head_off = 8 + body.size();
    body.insert(body.end(), header.begin(), header.end());
    const std::size_t pix_off = 8 + body.size();
    body.insert(body.end(), pixels.begin(), pixels.end());
    while (body.size() % 4) body.push_back(0);
    auto put = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) body[at - 8 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(fields_at, static_cast<std::uint32_t>(head_off));
    put(fields_at + 4, static_cast<std::uint32_t>(header.size()));
    put(fields_at + 8, static_cast<std::uint32_t>(pix_off));
    put(fields_at + 12, static_cast<std::uint32_t>(pixels.size()));
    w_.u32(type).u32(static_cast<std::uint32_t>(8 + body.size())).bytes(body);
    return *this;
  }

  ByteVec finish(bool eof = true) {
    if (eof) rec(14, {0, 0, 20});
    return w_.take();
  }

 private:
  ByteWriter w_;
};

// Fixed part (from offset 8) of a stretch-DIB-bits record: bounds, destination,
// source, room for the bitmap fields, usage, raster operation, destination size.
inline ByteVec stretch_dibits_fixed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                    std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh,
                                    std::uint32_t rop = 0x00CC0020) {
  ByteWriter b;
  b.zeros(16).i32(x).i32(y).i32(sx).i32(sy).i32(sw).i32(sh).zeros(16).u32(0).u32(rop).i32(w).i32(h);
  return b.take();  // 72 bytes: the record's offsets 8..79
}

// Fixed part (from offset 8) of an alpha-blend or stretch-blt record up to offset 108.
inline ByteVec blend_fixed(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t op_or_blend,
                           std::int32_t sx, std::int32_t sy, std::int32_t sw, std::int32_t sh) {
  ByteWriter b;
  b.zeros(16).i32(x).i32(y).i32(w).i32(h).u32(op_or_blend).i32(sx).i32(sy);
  b.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
  b.zeros(16).i32(sw).i32(sh);
  return b.take();  // 100 bytes: offsets 8..107
}

struct Placeable {
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::uint16_t per_inch = 1440;
};

class WmfWriter {
 public:
  explicit WmfWriter(std::optional<Placeable> p = std::nullopt) {
    if (p) {
      w_.u32(0x9AC6CDD7).u16(0).i16(p->left).i16(p->top).i16(p->right).i16(p->bottom).u16(p->per_inch);
      w_.u32(0).u16(0);
    }
    w_.u16(1).u16(9).u16(0x0300).u32(0).u16(0).u32(0).u16(0);
  }

  // A record of 16-bit parameter words after its size and function.
  WmfWriter& rec(std::uint16_t function, std::initializer_list<std::uint16_t> params) {
    w_.u32(static_cast<std::uint32_t>(3 + params.size())).u16(function);
    for (std::uint16_t v : params) w_.u16(v);
    return *this;
  }
  WmfWriter& rec(std::uint16_t function, const std::vector<std::uint16_t>& params) {
    w_.u32(static_cast<std::uint32_t>(3 + params.size())).u16(function);
    for (std::uint16_t v : params) w_.u16(v);
    return *this;
  }
  // A record with parameter words followed by a bitmap (padded to whole words).
  WmfWriter& with_bitmap(std::uint16_t function, std::initializer_list<std::uint16_t> params, ByteVec dib) {
    if (dib.size() % 2) dib.push_back(0);
    w_.u32(static_cast<std::uint32_t>(3 + params.size() + dib.size() / 2)).u16(function);
    for (std::uint16_t v : params) w_.u16(v);
    w_.bytes(dib);
    return *this;
  }
  WmfWriter& raw(const ByteVec& bytes) {
    w_.bytes(bytes);
    return *this;
  }

  ByteVec finish(bool eof = true) {
    if (eof) rec(0, {});
    return w_.take();
  }

 private:
  ByteWriter w_;
};

inline std::uint16_t w16(int v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); }
inline std::uint32_t u(int v) { return static_cast<std::uint32_t>(v); }

}  // namespace mftest
