// Little-endian field reads over a byte range that never leave it: a field that does not
// lie wholly inside the range reads as 0, which is also how short metafile records are
// to be read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace metafile {

using Bytes = std::span<const std::uint8_t>;

class ByteReader {
 public:
  explicit ByteReader(Bytes bytes) : b_(bytes) {}

  std::size_t size() const { return b_.size(); }
  Bytes bytes() const { return b_; }

  // Whether [off, off + n) lies inside the range.
  bool has(std::uint64_t off, std::uint64_t n) const {
    return off <= b_.size() && n <= b_.size() - off;
  }

  std::uint8_t u8(std::size_t off) const { return has(off, 1) ? b_[off] : 0; }
  std::uint16_t u16(std::size_t off) const {
    return has(off, 2) ? static_cast<std::uint16_t>(b_[off] | (b_[off + 1] << 8)) : 0;
  }
  std::int16_t i16(std::size_t off) const { return static_cast<std::int16_t>(u16(off)); }
  std::uint32_t u32(std::size_t off) const {
    if (!has(off, 4)) return 0;
    return static_cast<std::uint32_t>(b_[off]) | (static_cast<std::uint32_t>(b_[off + 1]) << 8) |
           (static_cast<std::uint32_t>(b_[off + 2]) << 16) |
           (static_cast<std::uint32_t>(b_[off + 3]) << 24);
  }
  std::int32_t i32(std::size_t off) const { return static_cast<std::int32_t>(u32(off)); }
  float f32(std::size_t off) const { return std::bit_cast<float>(u32(off)); }

  // The sub-range [off, off + n); callers check has() first. Out of range gives empty.
  Bytes slice(std::uint64_t off, std::uint64_t n) const {
    if (!has(off, n)) return {};
    return b_.subspan(static_cast<std::size_t>(off), static_cast<std::size_t>(n));
  }

 private:
  Bytes b_;
};

}  // namespace metafile
