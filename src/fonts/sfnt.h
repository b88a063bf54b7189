// Bounded reading of OpenType files: big-endian numbers that never read past the end, and a
// view of one face's table directory (a single font or one face of a collection).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace fonts::sfnt {

using Bytes = std::span<const std::uint8_t>;

// A four-byte table or axis tag, such as "cmap" or "wght".
using Tag = std::array<char, 4>;

constexpr Tag tag(const char (&s)[5]) { return {s[0], s[1], s[2], s[3]}; }

// Big-endian reads at byte `at`; nullopt when the value does not lie wholly inside `b`.
inline std::optional<std::uint16_t> u16(Bytes b, std::size_t at) {
  if (at > b.size() || b.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

inline std::optional<std::int16_t> i16(Bytes b, std::size_t at) {
  auto v = u16(b, at);
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

inline std::optional<std::uint32_t> u32(Bytes b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) return std::nullopt;
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

inline std::optional<Tag> tag_at(Bytes b, std::size_t at) {
  if (at > b.size() || b.size() - at < 4) return std::nullopt;
  return Tag{static_cast<char>(b[at]), static_cast<char>(b[at + 1]), static_cast<char>(b[at + 2]),
             static_cast<char>(b[at + 3])};
}

// `n` bytes at `at`, or an empty span when they do not lie wholly inside `b`.
inline Bytes slice(Bytes b, std::size_t at, std::size_t n) {
  if (at > b.size() || b.size() - at < n) return {};
  return b.subspan(at, n);
}

inline bool is_collection(Bytes b) {
  return b.size() >= 4 && b[0] == 't' && b[1] == 't' && b[2] == 'c' && b[3] == 'f';
}

// The first four bytes of a single OpenType font: TrueType 00 01 00 00, "OTTO" or "true".
bool is_sfnt_version(Bytes b, std::size_t at);

// Number of faces in a font file: 0 for 11 bytes or fewer; for a collection its font
// count (0 when the offset list does not fit); otherwise 1 when the bytes open at index 0.
std::uint32_t face_count(Bytes file);

// One face's tables. Either a table directory inside a font file, or tables given directly
// (the catalogue reads two tables of a file without loading the rest).
class FaceView {
 public:
  // The face at `index`: a collection's face `index`, or a single font when `index` is 0.
  // nullopt when the bytes are not a font, the index does not exist or the directory does not
  // fit in the file.
  static std::optional<FaceView> open(Bytes file, std::uint32_t index);

  // A face made of the given tables only.
  static FaceView from_tables(std::vector<std::pair<Tag, Bytes>> tables);

  // The table's bytes; an empty span when the face has no such table or it does not fit.
  Bytes table(Tag t) const;

 private:
  std::vector<std::pair<Tag, Bytes>> tables_;
};

}  // namespace fonts::sfnt
