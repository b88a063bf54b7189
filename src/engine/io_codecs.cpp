#include "engine/io_codecs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

#include "base/ascii.h"

namespace engine::io {
namespace {

std::mutex g_mutex;

std::shared_ptr<const Codecs>& slot() {
  static std::shared_ptr<const Codecs> installed = std::make_shared<const Codecs>();
  return installed;
}

}  // namespace

std::uint32_t pixel_side(double points, double scale) {
  const double v = std::ceil(points * scale);
  std::uint32_t n = 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    n = std::numeric_limits<std::uint32_t>::max();
  } else if (v > 0) {
    n = static_cast<std::uint32_t>(v);
  }
  return std::clamp<std::uint32_t>(n, 1, 16000);
}

void install_codecs(Codecs codecs) {
  auto made = std::make_shared<const Codecs>(std::move(codecs));
  std::lock_guard lock(g_mutex);
  slot() = std::move(made);
}

std::shared_ptr<const Codecs> codecs() {
  std::lock_guard lock(g_mutex);
  return slot();
}

std::shared_ptr<const FileFormat> file_format(std::string_view extension) {
  const std::string key = base::ascii_lowered(extension);
  std::shared_ptr<const Codecs> table = codecs();
  for (const FileFormat& format : table->formats) {
    for (const std::string_view known : format.extensions) {
      // The row shares the table's ownership, so it outlives a later install.
      if (known == key) return std::shared_ptr<const FileFormat>(table, &format);
    }
  }
  return nullptr;
}

}  // namespace engine::io
