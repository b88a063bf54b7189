#include "docbin/pictures.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace docbin {
namespace {

constexpr std::array<std::size_t, 8> kImageOffsets{0, 8, 12, 16, 20, 22, 24, 32};

bool starts_with(Bytes b, std::string_view sig) {
  return b.size() >= sig.size() &&
         std::equal(sig.begin(), sig.end(), b.begin(), [](char c, std::uint8_t u) { return static_cast<std::uint8_t>(c) == u; });
}

constexpr std::string_view kPng = "\x89PNG";
constexpr std::string_view kJpeg = "\xFF\xD8\xFF";
constexpr std::string_view kGif = "GIF8";
constexpr std::string_view kBmp = "BM";

bool is_image(Bytes b) {
  return starts_with(b, kPng) || starts_with(b, kJpeg) || starts_with(b, kGif) || starts_with(b, kBmp);
}

float scale_of(std::uint16_t thousandths) {
  if (thousandths == 0) return 1.0f;
  return std::clamp(static_cast<float>(thousandths) / 1000.0f, 0.01f, 100.0f);
}

}  // namespace

std::optional<std::size_t> find_image_start(Bytes bytes) {
  for (std::size_t at : kImageOffsets)
    if (at < bytes.size() && is_image(bytes.subspan(at))) return at;
  return std::nullopt;
}

std::optional<std::pair<std::size_t, std::size_t>> find_blip_image(Bytes bytes) {
  constexpr int kMaxRecords = 256;
  std::uint64_t pos = 0;
  for (int steps = 0; steps < kMaxRecords && fits(bytes.size(), pos, 8); ++steps) {
    const std::uint16_t ver_inst = *u16_at(bytes, pos);
    const std::uint16_t type = *u16_at(bytes, pos + 2);
    const std::uint32_t len = *u32_at(bytes, pos + 4);
    const std::uint16_t instance = ver_inst >> 4;
    const std::uint64_t data = pos + 8;
    if ((ver_inst & 0x0F) == 0x0F) {  // a container: its children follow
      pos = data;
      continue;
    }
    if (type == 0xF007) {  // a picture entry: fixed part, name, then the picture record
      const auto name_len = u8_at(bytes, data + 33);
      if (!name_len) return std::nullopt;
      pos = data + 36 + *name_len;
      continue;
    }
    if (type >= 0xF018 && type <= 0xF117) {
      // One or two 16-byte identifiers by instance, then a tag byte for bitmaps.
      const bool two_ids = (type == 0xF01E && instance == 0x6E1) ||
                           ((type == 0xF01D || type == 0xF02A) && (instance == 0x46B || instance == 0x6E3)) ||
                           (type == 0xF01F && instance == 0x7A9) || (type == 0xF029 && instance == 0x6E5);
      const std::uint64_t start = data + (two_ids ? 32 : 16) + 1;
      const std::uint64_t end = std::min<std::uint64_t>(data + len, bytes.size());
      if (start >= end || !is_image(bytes.subspan(start, end - start))) return std::nullopt;
      return std::pair{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    }
    pos = data + len;
  }
  return std::nullopt;
}

const char* image_extension(Bytes image) {
  if (starts_with(image, kPng)) return "png";
  if (starts_with(image, kJpeg)) return "jpeg";
  if (starts_with(image, kGif)) return "gif";
  return "bmp";
}

std::optional<PictureRef> picture_at(PictureStore& store, Bytes data, std::uint32_t pos) {
  if (const auto it = store.cache.find(pos); it != store.cache.end()) return it->second;
  if (store.cache.size() >= store.max_pictures) return std::nullopt;
  if (pos >= data.size() || data.size() - pos < 36) return std::nullopt;
  const Bytes rec = data.subspan(pos);
  const std::uint16_t stated_header = *u16_at(rec, 4);
  const std::size_t header = stated_header >= 32 && stated_header <= 256 ? stated_header : 68;
  const std::size_t extent = std::min<std::uint64_t>(*u32_at(rec, 0), rec.size());
  if (extent < header) return std::nullopt;
  const float sx = scale_of(*u16_at(rec, 32));
  const float sy = scale_of(*u16_at(rec, 34));
  const Bytes body = rec.subspan(header, extent - header);
  // The image file right after the header, or inside the drawing records that follow it.
  Bytes image;
  if (const auto start = find_image_start(body)) {
    image = body.subspan(*start);
  } else if (const auto blip = find_blip_image(body)) {
    image = body.subspan(blip->first, blip->second);
  } else {
    return std::nullopt;
  }
  PictureRef ref;
  ref.width = std::clamp(static_cast<float>(*i16_at(rec, 28)) / 20.0f * sx, 1.0f, 1584.0f);
  ref.height = std::clamp(static_cast<float>(*i16_at(rec, 30)) / 20.0f * sy, 1.0f, 1584.0f);
  if (store.bytes_used + image.size() > store.byte_budget) return std::nullopt;
  ref.media = "image" + std::to_string(store.cache.size() + 1) + "." + image_extension(image);
  store.media[ref.media] = std::make_shared<const std::vector<std::uint8_t>>(image.begin(), image.end());
  store.bytes_used += image.size();
  store.cache.emplace(pos, ref);
  return ref;
}

}  // namespace docbin
