// Incremental SipHash with C compression and D finalisation rounds. SipHasher13 with keys
// (0, 0) is the hash of layout keys and style previews; pieces are fed one by one and the
// result equals hashing the concatenation of their bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace base {

template <int C, int D>
class SipHasher {
 public:
  explicit SipHasher(uint64_t k0 = 0, uint64_t k1 = 0)
      : v0_(k0 ^ 0x736f6d6570736575ULL),
        v1_(k1 ^ 0x646f72616e646f6dULL),
        v2_(k0 ^ 0x6c7967656e657261ULL),
        v3_(k1 ^ 0x7465646279746573ULL) {}

  // Raw bytes.
  void write_bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    length_ += n;
    if (ntail_ != 0) {
      size_t take = 8 - ntail_;
      if (take > n) take = n;
      for (size_t i = 0; i < take; ++i) tail_ |= uint64_t(p[i]) << (8 * (ntail_ + i));
      ntail_ += take;
      p += take;
      n -= take;
      if (ntail_ < 8) return;
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
    while (n >= 8) {
      uint64_t m;
      std::memcpy(&m, p, 8);
      if constexpr (std::endian::native == std::endian::big) m = byteswap64(m);
      compress(m);
      p += 8;
      n -= 8;
    }
    for (size_t i = 0; i < n; ++i) tail_ |= uint64_t(p[i]) << (8 * i);
    ntail_ = n;
  }
  void write_bytes(std::string_view s) { write_bytes(s.data(), s.size()); }

  // A text: its bytes, then the byte 0xFF (so "ab"+"c" and "a"+"bc" differ).
  void write_str(std::string_view s) {
    write_bytes(s.data(), s.size());
    write_u8(0xFF);
  }
  void write_u8(uint8_t v) { write_bytes(&v, 1); }
  void write_bool(bool b) { write_u8(b ? 1 : 0); }
  void write_u16(uint16_t v) { write_le(v); }
  void write_u32(uint32_t v) { write_le(v); }
  void write_u64(uint64_t v) { write_le(v); }
  void write_i32(int32_t v) { write_le(static_cast<uint32_t>(v)); }
  void write_i64(int64_t v) { write_le(static_cast<uint64_t>(v)); }
  // The machine word: 8 bytes little-endian.
  void write_usize(size_t v) { write_le(static_cast<uint64_t>(v)); }
  // A 32-bit float by its bits (u32 little-endian).
  void write_f32(float v) { write_u32(std::bit_cast<uint32_t>(v)); }
  void write_f64(double v) { write_u64(std::bit_cast<uint64_t>(v)); }

  // The hash of everything written so far; the hasher may go on being fed.
  uint64_t finish() const {
    uint64_t v0 = v0_, v1 = v1_, v2 = v2_, v3 = v3_;
    uint64_t b = (uint64_t(length_ & 0xFF) << 56) | tail_;
    v3 ^= b;
    for (int i = 0; i < C; ++i) round(v0, v1, v2, v3);
    v0 ^= b;
    v2 ^= 0xFF;
    for (int i = 0; i < D; ++i) round(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
  }

 private:
  template <class T>
  void write_le(T v) {
    unsigned char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    write_bytes(b, sizeof(T));
  }
  static uint64_t byteswap64(uint64_t x) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = (r << 8) | ((x >> (8 * i)) & 0xFF);
    return r;
  }
  static void round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void compress(uint64_t m) {
    v3_ ^= m;
    for (int i = 0; i < C; ++i) round(v0_, v1_, v2_, v3_);
    v0_ ^= m;
  }

  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;   // pending bytes, little-endian
  size_t ntail_ = 0;    // number of pending bytes (0..7)
  uint64_t length_ = 0; // total bytes written
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

// One-shot helpers.
inline uint64_t siphash13(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0) {
  SipHasher13 h(k0, k1);
  h.write_bytes(bytes);
  return h.finish();
}
inline uint64_t siphash24(std::string_view bytes, uint64_t k0 = 0, uint64_t k1 = 0) {
  SipHasher24 h(k0, k1);
  h.write_bytes(bytes);
  return h.finish();
}

}  // namespace base
