// Pictures in the interchange model: loading and sizing, and "data:" URIs.
#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "base/base64.h"
#include "formats/model.h"
#include "metafile/metafile.h"
#include "picture/header.h"

namespace formats::model {
namespace {

// Takes 96 pixels to the inch and 72 points to the inch, so 200 pixels are 150 points.
constexpr float kPointsPerPixel = 0.75f;
constexpr float kFallbackSide = 72;
constexpr float kMinSide = 1;
constexpr float kMaxSide = kPictureMaxSide;

// NaN, infinity, zero and negative sizes count as not given, which keeps them out of the
// arithmetic in sized.
bool usable(std::optional<float> v) { return v && std::isfinite(*v) && *v > 0; }

// A picture with its natural size (nw × nh points) shown at the requested size: both sides
// when both are given, the other from the picture's proportions, else its natural size; at
// most `max_width` wide, each side within the limits.
ModelImage sized(doc::SharedBytes bytes, std::string format, float nw, float nh, std::optional<float> width,
                 std::optional<float> height, std::string_view alt, float max_width) {
  float w = nw;
  float h = nh;
  if (usable(width) && usable(height)) {
    w = *width;
    h = *height;
  } else if (usable(width)) {
    // A natural size of 200 × 100 with a width of 50 gives a height of 25. The divisions need
    // natural sides above zero; both loaders pass at least 1.
    w = *width;
    h = *width * nh / nw;
  } else if (usable(height)) {
    w = *height * nw / nh;
    h = *height;
  }
  if (w > max_width) {
    // The height is scaled before the width is overwritten, as the factor needs the old width: 600
    // × 300 with a limit of 450 becomes 450 × 225.
    h *= max_width / w;
    w = max_width;
  }
  ModelImage image;
  image.format = std::move(format);
  image.alt = std::string(alt);
  image.data = std::move(bytes);
  // Each side is limited on its own, after the scaling, so a very thin picture can lose its
  // proportions: a height of 0.5 becomes 1 while the width stays.
  image.width = std::clamp(w, kMinSide, kMaxSide);
  image.height = std::clamp(h, kMinSide, kMaxSide);
  return image;
}

}  // namespace

std::optional<ModelImage> load_shared_picture(doc::SharedBytes bytes, std::optional<float> width,
                                              std::optional<float> height, std::string_view alt, float max_width) {
  if (!bytes) return std::nullopt;
  const auto format = picture::sniff_format(*bytes);
  if (!format) return std::nullopt;
  float nw = kFallbackSide;
  float nh = kFallbackSide;
  // An unreadable pixel size is no failure: the picture is kept with the square fallback as its
  // natural size.
  if (const auto px = picture::pixel_size(*format, *bytes)) {
    nw = std::max(1.0f, static_cast<float>(px->width) * kPointsPerPixel);
    nh = std::max(1.0f, static_cast<float>(px->height) * kPointsPerPixel);
  }
  return sized(std::move(bytes), std::string(picture::format_name(*format)), nw, nh, width, height, alt, max_width);
}

std::optional<ModelImage> load_metafile_picture(std::vector<std::uint8_t> bytes, std::optional<float> width,
                                                std::optional<float> height, std::string_view alt, float max_width) {
  const metafile::MetafileKind kind = metafile::detect_metafile(bytes);
  if (kind == metafile::MetafileKind::None) return std::nullopt;
  float nw = kFallbackSide;
  float nh = kFallbackSide;
  // The natural size is only needed when no size is requested: the drawing is read then.
  if (!usable(width) || !usable(height)) {
    // A drawing that cannot be parsed, or has no positive finite size, keeps the fallback sides.
    // The bytes are still needed here and are moved only in the return.
    if (const auto parsed = metafile::parse_metafile(bytes);
        parsed && std::isfinite(parsed->width) && std::isfinite(parsed->height) && parsed->width > 0 && parsed->height > 0) {
      nw = std::max(1.0f, parsed->width);
      nh = std::max(1.0f, parsed->height);
    }
  }
  return sized(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
               kind == metafile::MetafileKind::Emf ? "emf" : "wmf", nw, nh, width, height, alt, max_width);
}

std::optional<ModelImage> load_picture(std::vector<std::uint8_t> bytes, std::optional<float> width,
                                       std::optional<float> height, std::string_view alt, float max_width) {
  return load_shared_picture(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), width, height,
                             alt, max_width);
}

std::string stored_picture_format(std::string_view media_name, std::span<const std::uint8_t> bytes) {
  // The content decides before the name does: GIF bytes stored under a name ending in .png give
  // the GIF format. The name counts only when neither detector knows the bytes.
  if (const auto format = picture::sniff_format(bytes)) {
    return std::string(picture::format_name(*format));
  }
  switch (metafile::detect_metafile(bytes)) {
    case metafile::MetafileKind::Emf: return "emf";
    case metafile::MetafileKind::Wmf: return "wmf";
    case metafile::MetafileKind::None: break;
  }
  const std::size_t dot = media_name.rfind('.');
  // Longer endings are not taken for an extension: scan.TIFF gives tiff, while a name whose last
  // dot is followed by six or more characters falls through to png.
  if (dot != std::string_view::npos && media_name.size() - dot - 1 <= 5) {
    return base::ascii_lowered(media_name.substr(dot + 1));
  }
  return "png";
}

std::optional<std::vector<std::uint8_t>> decode_data_uri(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                           text.front() == '\n' || text.front() == '\f')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n' || text.back() == '\f')) {
    text.remove_suffix(1);
  }
  if (text.size() <= 4 || !text.starts_with("data:")) return std::nullopt;
  // The search starts after the five characters of "data:". For data:image/png;base64,AAAA the
  // header is image/png;base64 and the payload AAAA; without a comma there is no payload and the
  // result is empty.
  const std::size_t comma = text.find(',', 5);
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view header = text.substr(5, comma - 5);
  const std::string_view payload = text.substr(comma + 1);
  // The marker has to end the header and is matched in lower case only; any other payload is read
  // as percent-encoded.
  if (header.size() >= 7 && header.ends_with(";base64")) {
    return base::base64_decode_lenient(payload, base::Base64Padding::Ends);
  }
  return percent_decode(payload);
}

// Both spellings of JPEG are accepted because stored_picture_format may return a file extension
// instead of a detected format name. Unknown formats get the generic binary type.
std::string_view picture_media_type(std::string_view format) {
  if (format == "png") return "image/png";
  if (format == "jpeg" || format == "jpg") return "image/jpeg";
  if (format == "gif") return "image/gif";
  if (format == "webp") return "image/webp";
  if (format == "bmp") return "image/bmp";
  if (format == "wmf") return "image/x-wmf";
  if (format == "emf") return "image/x-emf";
  return "application/octet-stream";
}

}  // namespace formats::model
