// Inline pictures of the "Data" stream: the picture record at a position, the image file
// found inside it by its signature, and the store that keeps each picture once per import
// under the caps on count and bytes. A store belongs to one import and one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "docbin/bytes.h"

namespace docbin {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct PictureRef {
  std::string media;
  float width = 0;   // points
  float height = 0;  // points
  friend bool operator==(const PictureRef&, const PictureRef&) = default;
};

struct PictureStore {
  std::unordered_map<std::uint32_t, PictureRef> cache;  // by Data-stream position
  std::map<std::string, SharedBytes> media;
  std::uint64_t bytes_used = 0;
  std::uint64_t byte_budget = std::uint64_t{1} << 28;  // 256 MiB
  std::size_t max_pictures = 5000;
  std::size_t drops = 0;  // pictures dropped by the story conversion

  static PictureStore create() { return {}; }
};

// The picture at `pos` of the Data stream, stored on first use; nothing when it cannot be
// read or a cap is reached.
std::optional<PictureRef> picture_at(PictureStore& store, Bytes data, std::uint32_t pos);

// Where an image file starts in the bytes after a picture header.
std::optional<std::size_t> find_image_start(Bytes bytes);

// Where the image of the first picture record (blip) lies when the bytes after a picture
// header hold drawing records: (start, length), or nothing. Only PNG, JPEG, GIF and BMP
// images count.
std::optional<std::pair<std::size_t, std::size_t>> find_blip_image(Bytes bytes);

// "png", "jpeg", "gif" or "bmp".
const char* image_extension(Bytes image);

}  // namespace docbin
