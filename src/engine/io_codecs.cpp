/*
 * Looks up rows of the codec table by extension or by content, the latter falling back on the
 * former for plain text, and sizes page pictures.
 */
#include "engine/io_codecs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "engine/io.h"

namespace engine::io {

std::uint32_t pixel_side(double points, double scale) {
  const double v = std::ceil(points * scale);
  std::uint32_t n = 0;
  // Casting a double beyond the 32-bit range is undefined, so it is capped first; NaN fails both
  // tests and ends as 1.
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    n = std::numeric_limits<std::uint32_t>::max();
  } else if (v > 0) {
    n = static_cast<std::uint32_t>(v);
  }
  return std::clamp<std::uint32_t>(n, 1, 16000);
}

const FileFormat* file_format(const Codecs& codecs, std::string_view extension) {
  const std::string key = base::ascii_lowered(extension);
  for (const FileFormat& format : codecs.formats) {
    for (const std::string_view known : format.extensions) {
      if (known == key) return &format;
    }
  }
  return nullptr;
}

const FileFormat* format_of_content(const Codecs& codecs, ByteView bytes) {
  for (const FileFormat& format : codecs.formats) {
    if (format.holds != nullptr && format.holds(bytes)) return &format;
  }
  // Tested last, since JSON bytes are text too; still null if the table lacks a "txt" row.
  return is_text(bytes) ? file_format(codecs, "txt") : nullptr;
}

}  // namespace engine::io
