// Little-endian reads from a byte span that never go out of bounds: every reader answers
// nothing (or false) when the value does not lie wholly inside the span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace docbin {

using Bytes = std::span<const std::uint8_t>;

// True when [at, at + len) lies inside a span of `size` bytes, without overflow.
inline bool fits(std::uint64_t size, std::uint64_t at, std::uint64_t len) {
  return at <= size && len <= size - at;
}

inline std::optional<std::uint8_t> u8_at(Bytes b, std::uint64_t at) {
  if (!fits(b.size(), at, 1)) return std::nullopt;
  return b[at];
}

inline std::optional<std::uint16_t> u16_at(Bytes b, std::uint64_t at) {
  if (!fits(b.size(), at, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::optional<std::uint32_t> u32_at(Bytes b, std::uint64_t at) {
  if (!fits(b.size(), at, 4)) return std::nullopt;
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::optional<std::int16_t> i16_at(Bytes b, std::uint64_t at) {
  auto v = u16_at(b, at);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

inline std::optional<std::int32_t> i32_at(Bytes b, std::uint64_t at) {
  auto v = u32_at(b, at);
  if (!v) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// The sub-span [at, at + len), or nothing when it does not fit.
inline std::optional<Bytes> slice(Bytes b, std::uint64_t at, std::uint64_t len) {
  if (!fits(b.size(), at, len)) return std::nullopt;
  return b.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(len));
}

// Sum saturating at 0xFFFFFFFF.
inline std::uint32_t sat_add(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t s = std::uint64_t{a} + b;
  return s > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(s);
}

// UTF-16 units to UTF-8, unpaired surrogates giving U+FFFD.
std::string utf16_to_utf8(std::span<const std::uint16_t> units);

// Appends one code point as UTF-8.
void append_utf8(std::string& out, char32_t c);

}  // namespace docbin
