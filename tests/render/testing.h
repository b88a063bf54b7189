// Shared pieces of the render tests: rendering a hand-built display list, reading pixels,
// making picture bytes with the image libraries themselves, and catching log records.
#pragma once

#include <png.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/spdlog.h"
#include "doc/document.h"
#include "fonts/face.h"
#include "layout/display_list.h"
#include "render/page.h"
#include "render/pixmap.h"

namespace rendertest {

using Item = layout::DisplayItem;
using Px = std::array<int, 4>;
using Bytes = std::vector<std::uint8_t>;

// `w` and `h` are pixels, and the page's own size is those divided by `scale`: 400 x 360 at scale
// 2 is a page of 200 x 180, on which an item at x = 10 starts at pixel 20.
inline render::PagePixmap draw(const layout::DisplayList& items, std::uint32_t w, std::uint32_t h, double scale = 1,
                               const layout::PaintOptions& options = {}, const doc::Document& document = {}) {
  const render::PageContent page{items, static_cast<float>(w / scale), static_cast<float>(h / scale)};
  return render::render_page(document, page, w, h, render::Transform::scale(scale, scale), options);
}

inline Px px(const render::PagePixmap& p, std::uint32_t x, std::uint32_t y) {
  // Rows are packed with four bytes a pixel: (1, 1) in a picture 2 wide starts at byte (1 * 2 + 1)
  // * 4 = 12. `y` is widened first so that the product is not cut to 32 bits. Nothing checks the
  // range, so `x` and `y` must lie inside the pixmap.
  const std::size_t i = (std::size_t{y} * p.width + x) * 4;
  return {p.data[i], p.data[i + 1], p.data[i + 2], p.data[i + 3]};
}

inline constexpr Px kWhite{255, 255, 255, 255};

// Pixels in the rectangle that differ from the page colour.
inline int inked(const render::PagePixmap& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                 Px page = kWhite) {
  // The right and bottom edges are left out, and the rectangle is cut to the pixmap. The
  // comparison is exact, so a faintly tinted edge pixel counts too.
  int n = 0;
  for (std::uint32_t y = y0; y < y1 && y < p.height; ++y) {
    for (std::uint32_t x = x0; x < x1 && x < p.width; ++x) n += px(p, x, y) != page;
  }
  return n;
}

inline Item fill_rect(float x, float y, float w, float h, doc::Rgb c, float alpha = 1) {
  Item::FillRect r;
  r.x = x, r.y = y, r.width = w, r.height = h, r.color = c, r.alpha = alpha;
  return r;
}

// A file that cannot be opened gives no bytes rather than an error.
inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A lasting face read from a font file.
inline const fonts::fontdb::Face* face_from(const std::string& path, const std::string& family) {
  auto face = fonts::fontdb::Face::parse(fonts::fontdb::FontData::owned(read_file(path)), 0, family, "Regular",
                                         std::nullopt, {});
  return face ? fonts::fontdb::shared_face(face) : nullptr;
}

// The file is read on the first call only, and a failure is remembered as well, so callers must
// check for null.
inline const fonts::fontdb::Face* dejavu() {
  static const fonts::fontdb::Face* face = face_from("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans");
  return face;
}

// PNG bytes of straight RGBA pixels, written by libpng.
inline Bytes png_bytes(const std::vector<std::uint8_t>& rgba, std::uint32_t w, std::uint32_t h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // This macro runs the writer without a buffer just to learn the size. A row stride of 0 means
  // tightly packed rows, so `rgba` must hold w * h * 4 bytes.
  png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// Straight RGBA pixels of PNG bytes, read by libpng; empty when they do not read.
inline std::vector<std::uint8_t> png_pixels(const Bytes& bytes, std::uint32_t& w, std::uint32_t& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  // The format must be set before `PNG_IMAGE_SIZE`, which works out the buffer size from it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> out(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
  // Set only on success; after a failure the caller's `w` and `h` are as they were.
  w = image.width;
  h = image.height;
  return out;
}

inline doc::Document with_media(const std::string& name, Bytes bytes) {
  doc::Document d;
  d.media[name] = std::make_shared<const Bytes>(std::move(bytes));
  return d;
}

// Captures the records of the render log while it lives.
class LogCapture {
 public:
  LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    // Registering a name that is already taken throws, so an earlier logger has to go first. Keep
    // one capture alive at a time: the destructor drops whatever logger holds the name then.
    spdlog::drop("scrivano_render");
    auto logger = std::make_shared<spdlog::logger>("scrivano_render", sink_);
    logger->set_level(spdlog::level::trace);
    // Only the message itself is kept, but spdlog still ends it with a line break, so match with
    // `HasSubstr` rather than equality.
    logger->set_pattern("%v");
    spdlog::register_logger(logger);
  }
  ~LogCapture() { spdlog::drop("scrivano_render"); }
  // Oldest first; beyond 64 records the oldest are lost.
  std::vector<std::string> lines() const { return sink_->last_formatted(); }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace rendertest
