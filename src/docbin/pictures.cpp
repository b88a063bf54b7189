/*
 * Extracts pictures from the Data stream and keeps them in a PictureStore under generated names.
 * picture_at reads the record at a position and looks for an image file near the start of its
 * body; failing that, blip_image walks the drawing records to the first picture, unpacking
 * metafiles with zlib. The store carries the cache, the picture limit and the byte budget from
 * call to call. A picture is entered only after every check has passed, so a failed one uses up no
 * name and no budget.
 */
#include "docbin/pictures.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <zlib.h>

#include "metafile/metafile.h"

namespace docbin {
namespace {

// Tried in this order, and the first offset with a known signature wins.
constexpr std::array<std::size_t, 8> kImageOffsets{0, 8, 12, 16, 20, 22, 24, 32};

// The cast matters where char is signed: '\x89' would otherwise compare as a negative number and
// never match the byte 0x89.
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

// 0 means no scaling; 500 gives 0.5, and 5 is raised to 0.01.
float scale_of(std::uint16_t thousandths) {
  if (thousandths == 0) return 1.0f;
  return std::clamp(static_cast<float>(thousandths) / 1000.0f, 0.01f, 100.0f);
}

}  // namespace

std::optional<std::size_t> find_image_start(Bytes bytes) {
  // The bound is tested first because subspan past the end is undefined.
  for (std::size_t at : kImageOffsets)
    if (at < bytes.size() && is_image(bytes.subspan(at))) return at;
  return std::nullopt;
}

namespace {

// A picture record (blip) of the drawing records: its type, its instance and its data,
// clipped to the bytes at hand.
struct Blip {
  std::uint16_t type = 0;
  std::uint16_t instance = 0;
  Bytes data;
};

// Walks the record tree as a flat sequence, stepping into containers and over other records. The
// step limit bounds the work on long chains, and a length that leads past the end fails the fits
// test and ends the walk.
std::optional<Blip> first_blip(Bytes bytes) {
  constexpr int kMaxRecords = 256;
  std::uint64_t pos = 0;
  for (int steps = 0; steps < kMaxRecords && fits(bytes.size(), pos, 8); ++steps) {
    const std::uint16_t ver_inst = *u16_at(bytes, pos);
    const std::uint16_t type = *u16_at(bytes, pos + 2);
    const std::uint32_t len = *u32_at(bytes, pos + 4);
    const std::uint64_t data = pos + 8;
    if ((ver_inst & 0x0F) == 0x0F) {  // a container: its children follow
      pos = data;
      continue;
    }
    if (type == 0xF007) {  // a picture entry: fixed part, name, then the picture record
      // The name length is at byte 33 of a 36-byte fixed part; the picture record follows the
      // name, so a 10-byte name puts it at data + 46.
      const auto name_len = u8_at(bytes, data + 33);
      if (!name_len) return std::nullopt;
      pos = data + 36 + *name_len;
      continue;
    }
    if (type >= 0xF018 && type <= 0xF117) {
      // A stated length beyond the buffer is clipped, so a cut-off picture still yields the bytes
      // that are there.
      const std::uint64_t end = std::min<std::uint64_t>(data + len, bytes.size());
      return Blip{type, static_cast<std::uint16_t>(ver_inst >> 4), bytes.subspan(data, end - data)};
    }
    pos = data + len;
  }
  return std::nullopt;
}

bool is_metafile_blip(std::uint16_t type) { return type == 0xF01A || type == 0xF01B; }  // EMF, WMF

// Each blip starts with one 16-byte identifier, or two for the instances that say so.
std::size_t identifier_bytes(const Blip& b) {
  const std::uint16_t i = b.instance;
  const bool two = (b.type == 0xF01A && i == 0x3D5) || (b.type == 0xF01B && i == 0x217) ||
                   (b.type == 0xF01E && i == 0x6E1) ||
                   ((b.type == 0xF01D || b.type == 0xF02A) && (i == 0x46B || i == 0x6E3)) ||
                   (b.type == 0xF01F && i == 0x7A9) || (b.type == 0xF029 && i == 0x6E5);
  return two ? 32 : 16;
}

// Inflates a zlib stream into at most `limit` bytes; what came out before damage or the end
// of the input counts.
std::vector<std::uint8_t> inflate_at_most(Bytes packed, std::size_t limit) {
  std::vector<std::uint8_t> out;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return out;
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(std::min<std::size_t>(packed.size(), 0xFFFFFFFFu));
  int status = Z_OK;
  while (status == Z_OK && out.size() < limit) {
    const std::size_t had = out.size();
    // Memory follows the real output, not the stated size: a limit of 200000 grows as 65536,
    // 131072, 200000, and only while the data keeps coming.
    out.resize(std::min(limit, std::max<std::size_t>(had * 2, 1 << 16)));
    // Set anew on each round, since resize may have moved the buffer.
    zs.next_out = out.data() + had;
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - had, 0xFFFFFFFFu));
    status = inflate(&zs, Z_NO_FLUSH);
    // Trims to the bytes written, so the next round appends at the right place and the final size
    // is exact.
    out.resize(out.size() - zs.avail_out);
    if (status == Z_BUF_ERROR && zs.avail_in == 0) break;  // the input ended early
  }
  inflateEnd(&zs);
  return out;
}

// A metafile blip after its identifiers: the unpacked size, the bounds, the size in EMUs, the
// stored size, the compression (0 deflate, 0xFE none) and a filter byte, then the picture.
std::optional<std::vector<std::uint8_t>> metafile_image(Bytes b, std::uint64_t max_bytes) {
  constexpr std::size_t kHeader = 34;
  const auto unpacked = u32_at(b, 0);
  const auto stored = u32_at(b, 28);
  const auto compression = u8_at(b, 32);
  if (!unpacked || !stored || !compression || b.size() < kHeader) return std::nullopt;
  const Bytes body = b.subspan(kHeader, std::min<std::uint64_t>(*stored, b.size() - kHeader));
  std::vector<std::uint8_t> image;
  if (*compression == 0xFE) {
    if (body.size() > max_bytes) return std::nullopt;
    image.assign(body.begin(), body.end());
  } else if (*compression == 0) {
    // The stated size is checked before inflating and then serves as the output limit, so data
    // that expands further is cut there.
    if (*unpacked > max_bytes) return std::nullopt;
    image = inflate_at_most(body, *unpacked);
  } else {
    return std::nullopt;
  }
  // Damaged data may have inflated only in part or not at all, so the result must still be
  // recognized as a metafile.
  if (!metafile::is_metafile(image)) return std::nullopt;
  return image;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> blip_image(Bytes bytes, std::uint64_t max_bytes) {
  const std::optional<Blip> blip = first_blip(bytes);
  if (!blip) return std::nullopt;
  const std::size_t ids = identifier_bytes(*blip);
  if (blip->data.size() < ids) return std::nullopt;
  const Bytes after_ids = blip->data.subspan(ids);
  if (is_metafile_blip(blip->type)) return metafile_image(after_ids, max_bytes);
  // A bitmap: a tag byte, then the image file.
  if (after_ids.empty() || !is_image(after_ids.subspan(1)) || after_ids.size() - 1 > max_bytes) return std::nullopt;
  return std::vector<std::uint8_t>(after_ids.begin() + 1, after_ids.end());
}

const char* image_extension(Bytes image) {
  if (starts_with(image, kPng)) return "png";
  if (starts_with(image, kJpeg)) return "jpeg";
  if (starts_with(image, kGif)) return "gif";
  switch (metafile::detect_metafile(image)) {
    case metafile::MetafileKind::Emf: return "emf";
    case metafile::MetafileKind::Wmf: return "wmf";
    case metafile::MetafileKind::None: break;
  }
  // An image that passed is_image and matched nothing above can only have the BM signature.
  return "bmp";
}

std::optional<PictureRef> picture_at(PictureStore& store, Bytes data, std::uint32_t pos) {
  // Looked up before the picture limit, so a picture already stored is still found when the store
  // is full, and repeated use is not charged again.
  if (const auto it = store.cache.find(pos); it != store.cache.end()) return it->second;
  if (store.cache.size() >= store.max_pictures) return std::nullopt;
  // The 36 bytes cover every fixed field read below, the last being the two bytes at 34.
  if (pos >= data.size() || data.size() - pos < 36) return std::nullopt;
  const Bytes rec = data.subspan(pos);
  const std::uint16_t stated_header = *u16_at(rec, 4);
  // A stated header size outside 32 to 256 is replaced by 68.
  const std::size_t header = stated_header >= 32 && stated_header <= 256 ? stated_header : 68;
  const std::size_t extent = std::min<std::uint64_t>(*u32_at(rec, 0), rec.size());
  if (extent < header) return std::nullopt;
  const float sx = scale_of(*u16_at(rec, 32));
  const float sy = scale_of(*u16_at(rec, 34));
  const Bytes body = rec.subspan(header, extent - header);
  // The min keeps the unsigned subtraction from wrapping: with a budget of 100 and 120 used, the
  // room is 0.
  const std::uint64_t room = store.byte_budget - std::min(store.bytes_used, store.byte_budget);
  // The image file right after the header, or inside the drawing records that follow it.
  std::vector<std::uint8_t> image;
  if (const auto start = find_image_start(body)) {
    // Everything from the signature to the end of the record is kept and counted, as the image's
    // own length is not parsed.
    if (body.size() - *start > room) return std::nullopt;
    image.assign(body.begin() + static_cast<std::ptrdiff_t>(*start), body.end());
  } else if (auto blip = blip_image(body, room)) {
    image = std::move(*blip);
  } else {
    return std::nullopt;
  }
  PictureRef ref;
  // A stored 2880 at scale 0.5 gives 2880 / 20 * 0.5 = 72; zero or negative sizes become 1.
  ref.width = std::clamp(static_cast<float>(*i16_at(rec, 28)) / 20.0f * sx, 1.0f, 1584.0f);
  ref.height = std::clamp(static_cast<float>(*i16_at(rec, 30)) / 20.0f * sy, 1.0f, 1584.0f);
  // The number comes from the cache size before this picture is added, so names run image1, image2
  // and so on. The extension and the size below must be taken before the image is moved into the
  // store.
  ref.media = "image" + std::to_string(store.cache.size() + 1) + "." + image_extension(image);
  store.bytes_used += image.size();
  store.media[ref.media] = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
  store.cache.emplace(pos, ref);
  return ref;
}

}  // namespace docbin
