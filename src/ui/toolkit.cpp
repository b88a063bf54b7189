#include "ui/toolkit.h"

namespace ui::toolkit {

std::uint64_t memory_id(std::string_view name) {
  // FNV-1a over the name's bytes.
  std::uint64_t h = 0xCBF29CE484222325ULL;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ULL;
  }
  return h;
}

}  // namespace ui::toolkit
