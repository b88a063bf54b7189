/*
 * Decodes a PNG into a texture at the first paint that needs it and then draws that texture, a
 * dark wash and an outline on later calls too. The outcome, good or bad, is kept in the toolkit's
 * memory under one fixed key, so a picture that failed is neither decoded nor reported again while
 * that entry lasts. A false return tells the caller that nothing was painted.
 */
#include "ui/backstage/sidebar_art.h"

#include <cmath>
#include <optional>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "render/picture.h"

namespace ui::sidebar_art {
namespace {

constexpr std::string_view kStateKey = "halcyon_frost_sidebar_art_v1";
constexpr std::string_view kTextureName = "halcyon-frost-sidebar-v1";

// Marks a load that failed, as distinct from no stored state, which means it was not tried yet.
struct Failed {};
using LoadState = std::variant<toolkit::TextureHandle, Failed>;

// Needs four readable bytes from `at`; 00 00 08 00 gives 2048.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         std::uint32_t{bytes[at + 3]};
}

void warn(const std::string& error) {
  try {
    base::target_logger("scrivano::ui::sidebar_art")->warn("Frost sidebar uses solid fallback: {}", error);
  } catch (...) {
    // Logging is best effort; the fallback stands either way.
  }
}

}  // namespace

base::Result<toolkit::Image> decode_artwork(std::span<const std::uint8_t> png) {
  // The header's size is checked before anything is decoded.
  constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // A PNG opens with 8 signature bytes, a 4-byte chunk length and the name IHDR at 12; width and
  // height follow at 16 and 20. So 24 bytes are enough for the reads below.
  if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()) ||
      std::string_view(reinterpret_cast<const char*>(png.data()) + 12, 4) != "IHDR") {
    return base::fail("the artwork is not a PNG picture");
  }
  const std::uint32_t width = big_endian(png, 16);
  const std::uint32_t height = big_endian(png, 20);
  if (width < 1 || width > kMaxWidth || height < 1 || height > kMaxHeight) {
    return base::fail("Frost sidebar artwork exceeds its size budget");
  }
  std::optional<render::PicturePixmap> decoded = render::decode_png_straight(png);
  if (!decoded) return base::fail("the artwork's PNG data is damaged");
  // The size limit was tested on the header's numbers, so a picture decoded to another size is
  // refused.
  if (decoded->width != width || decoded->height != height) return base::fail("the artwork's PNG data is damaged");
  return toolkit::Image{decoded->width, decoded->height, std::move(decoded->data)};
}

bool paint(toolkit::Context& ctx, const toolkit::Rect& rect, bool frost, bool reduce_transparency) {
  return paint_with(ctx, rect, frost, reduce_transparency, artwork_png());
}

bool paint_with(toolkit::Context& ctx, const toolkit::Rect& rect, bool frost, bool reduce_transparency,
                std::span<const std::uint8_t> png) {
  if (!frost || reduce_transparency) return false;
  // The comparisons are negated so that a NaN width or height fails as well.
  if (!std::isfinite(rect.left) || !std::isfinite(rect.top) || !std::isfinite(rect.right) ||
      !std::isfinite(rect.bottom) || !(rect.width() > 0) || !(rect.height() > 0)) {
    return false;
  }
  const std::uint64_t id = toolkit::memory_id(kStateKey);
  std::optional<LoadState> state = ctx.memory().get<LoadState>(id);
  if (!state) {
    base::Result<toolkit::Image> image = decode_artwork(png);
    if (image) {
      state = ctx.load_texture(std::string(kTextureName), *image);
    } else {
      warn(image.error().text);
      state = Failed{};
    }
    ctx.memory().set<LoadState>(id, *state);
  }
  const auto* texture = std::get_if<toolkit::TextureHandle>(&*state);
  // A null handle is stored like any other result, so it too ends here on later calls.
  if (texture == nullptr || !*texture) return false;
  toolkit::Painter& painter = ctx.painter();
  painter.image(*texture, rect);
  painter.fill_rect(rect, toolkit::Color{5, 13, 23, 160});
  // Pulled in by 1 on each side so that the 1-wide stroke stays within the column.
  const toolkit::Rect inset{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  painter.rounded_rect(inset, 8, toolkit::Color{0, 0, 0, 0}, toolkit::Stroke{1, toolkit::Color{0x99, 0xD7, 0xFF, 0xFF}});
  return true;
}

}  // namespace ui::sidebar_art
