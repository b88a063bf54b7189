// Inline pictures of the "Data" stream: the picture record at a position, the image file
// found inside it by its signature or in its drawing records (metafiles unpacked), and the
// store that keeps each picture once per import under the caps on count and bytes. A store
// belongs to one import and one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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
  std::size_t drawings = 0;  // drawings anchored to the page, which the conversion leaves out

  static PictureStore create() { return {}; }
};

// The picture at `pos` of the Data stream, stored on first use; nothing when it cannot be
// read or a cap is reached.
std::optional<PictureRef> picture_at(PictureStore& store, Bytes data, std::uint32_t pos);

// Where an image file starts in the bytes after a picture header.
std::optional<std::size_t> find_image_start(Bytes bytes);

// The image of the first picture record (blip) when the bytes after a picture header hold
// drawing records, or nothing: a PNG, JPEG, GIF or BMP file as it stands, or an EMF or WMF
// picture, unpacked when it is stored deflated. Nothing either when the image would be
// larger than `max_bytes`.
std::optional<std::vector<std::uint8_t>> blip_image(Bytes bytes, std::uint64_t max_bytes);

// "png", "jpeg", "gif", "emf", "wmf" or "bmp".
const char* image_extension(Bytes image);

}  // namespace docbin
