// The image data is compressed in slices of rows on the worker pool: each slice is a raw
// DEFLATE piece ending on a byte boundary (a sync flush), the last one finishing the stream,
// so their concatenation behind a zlib header, with the combined Adler-32 after it, is one
// zlib stream. Rows are unfiltered: with the fastest level that is both the quickest and,
// for pages of flat colour and text, about as small as any filter. libpng writes the
// signature, the header and the chunks.
#include "render/png.h"

#include <fmt/format.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <string>

#include "render/log.h"
#include "render/workers.h"

namespace render {
namespace {

// Rows per compressed slice: fixed, so that the bytes do not depend on the machine.
constexpr std::uint32_t kSliceRows = 96;
// IDAT chunks carry at most this many bytes each.
constexpr std::size_t kMaxChunk = 1u << 30;

// Straight colour of a premultiplied channel c under alpha a (0 < a < 255):
// min((c × 255 + a / 2) / a, 255).
class Unpremultiply {
 public:
  Unpremultiply() {
    for (unsigned a = 1; a < 255; ++a) {
      for (unsigned c = 0; c < 256; ++c) table_[a][c] = static_cast<std::uint8_t>(std::min((c * 255 + a / 2) / a, 255u));
    }
  }
  void row(std::uint8_t* px, std::size_t pixels) const {
    for (std::size_t i = 0; i < pixels; ++i, px += 4) {
      const unsigned a = px[3];
      if (a == 0 || a == 255) continue;
      const auto& t = table_[a];
      px[0] = t[px[0]];
      px[1] = t[px[1]];
      px[2] = t[px[2]];
    }
  }

 private:
  std::array<std::array<std::uint8_t, 256>, 256> table_{};
};

const Unpremultiply& unpremultiply() {
  static const Unpremultiply table;
  return table;
}

struct Slice {
  std::vector<std::uint8_t> data;  // raw DEFLATE
  uLong adler = 1;                 // of the slice's filtered rows
  std::uint64_t length = 0;        // their byte count
  std::string error;
};

// Filters (type 0), un-premultiplies and compresses rows [y0, y1). `available` is how many
// pixel bytes the pixmap really has.
bool compress_slice(const PagePixmap& pixmap, std::uint64_t available, std::uint32_t y0, std::uint32_t y1, bool last,
                    Slice& out) {
  const std::size_t stride = std::size_t{pixmap.width} * 4;
  const std::size_t line = stride + 1;
  std::vector<std::uint8_t> raw(line * (y1 - y0));
  const Unpremultiply& table = unpremultiply();
  for (std::uint32_t y = y0; y < y1; ++y) {
    std::uint8_t* dst = raw.data() + line * (y - y0);
    dst[0] = 0;
    const std::uint64_t start = std::uint64_t{y} * stride;
    const std::uint64_t have = available > start ? std::min<std::uint64_t>(available - start, stride) : 0;
    if (have > 0) std::memcpy(dst + 1, pixmap.data.data() + start, have);
    if (have < stride) std::memset(dst + 1 + have, 0, stride - have);
    table.row(dst + 1, pixmap.width);
  }
  out.length = raw.size();
  out.adler = adler32_z(1, raw.data(), raw.size());

  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    out.error = "cannot start compression";
    return false;
  }
  out.data.resize(deflateBound(&z, raw.size()) + 16);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data.data();
  z.avail_out = static_cast<uInt>(out.data.size());
  const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool ok = last ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
  out.data.resize(z.total_out);
  deflateEnd(&z);
  if (!ok) out.error = z.msg ? z.msg : "compression failed";
  return ok;
}

// What the libpng callbacks reach; kept out of the frame that longjmp returns to.
struct Writer {
  std::vector<std::uint8_t> out;
  std::string error;
  std::jmp_buf jump;
};

void on_error(png_structp png, png_const_charp message) {
  auto* w = static_cast<Writer*>(png_get_error_ptr(png));
  try {
    w->error = message ? message : "unknown error";
  } catch (...) {
  }
  std::longjmp(w->jump, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  try {
    w->out.insert(w->out.end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void on_flush(png_structp) {}

png_structp create_writer(Writer& w, png_infop& info) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, on_error, on_warning);
  if (!png) return nullptr;
  info = png_create_info_struct(png);
  if (!info) png_destroy_write_struct(&png, nullptr);
  return png;
}

// Writes the file around the compressed image data; false with w.error set on failure. Without
// image data it only checks the header with libpng, before any pixel work, and writes nothing.
bool write_file(Writer& w, const PagePixmap& pixmap, const std::vector<std::uint8_t>* idat) {
  png_infop info = nullptr;
  png_structp png = create_writer(w, info);
  if (!png) {
    w.error = "cannot create the encoder";
    return false;
  }
  if (setjmp(w.jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (idat) png_set_write_fn(png, &w, on_write, on_flush);
  png_set_IHDR(png, info, pixmap.width, pixmap.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!idat) {
    png_destroy_write_struct(&png, &info);
    return true;
  }
  png_write_info(png, info);
  static constexpr png_byte kIdat[5] = "IDAT";
  static constexpr png_byte kIend[5] = "IEND";
  for (std::size_t at = 0; at < idat->size(); at += kMaxChunk) {
    png_write_chunk(png, kIdat, idat->data() + at, std::min(kMaxChunk, idat->size() - at));
  }
  png_write_chunk(png, kIend, nullptr, 0);
  png_destroy_write_struct(&png, &info);
  return true;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> encode_page_png(const PagePixmap& pixmap) {
  const unsigned __int128 count = static_cast<unsigned __int128>(pixmap.width) * 4 * pixmap.height;
  if (count > std::numeric_limits<std::uint64_t>::max()) {
    log::error(fmt::format("PNG encode: bad size {}\u00D7{}", pixmap.width, pixmap.height));
    return {};
  }
  const std::uint64_t available = std::min<std::uint64_t>(pixmap.data.size(), static_cast<std::uint64_t>(count));
  Writer w;
  if (!write_file(w, pixmap, nullptr)) {
    log::error(fmt::format("PNG encode: {}", w.error));
    return {};
  }
  try {
    const std::uint32_t slices = (pixmap.height + kSliceRows - 1) / kSliceRows;
    std::vector<Slice> parts(slices);
    const bool compressed = run_tasks(slices, [&](std::size_t i) {
      const std::uint32_t y0 = static_cast<std::uint32_t>(i) * kSliceRows;
      const std::uint32_t y1 = std::min(pixmap.height, y0 + kSliceRows);
      return compress_slice(pixmap, available, y0, y1, i + 1 == slices, parts[i]);
    });
    if (!compressed) {
      std::string why = "compression failed";
      for (const Slice& s : parts) {
        if (!s.error.empty()) why = s.error;
      }
      log::error(fmt::format("PNG encode: {}", why));
      return {};
    }

    std::size_t total = 6;
    for (const Slice& s : parts) total += s.data.size();
    std::vector<std::uint8_t> idat;
    idat.reserve(total);
    idat.push_back(0x78);  // DEFLATE, 32 KiB window
    idat.push_back(0x01);  // fastest level, no dictionary; the header checks with 31
    uLong adler = 1;
    for (Slice& s : parts) {
      idat.insert(idat.end(), s.data.begin(), s.data.end());
      adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
      std::vector<std::uint8_t>().swap(s.data);
    }
    put_u32(idat, static_cast<std::uint32_t>(adler));

    w.out.reserve(idat.size() + 128);
    if (!write_file(w, pixmap, &idat)) {
      log::error(fmt::format("PNG encode: {}", w.error));
      return {};
    }
  } catch (...) {
    log::error("PNG encode: out of memory");
    return {};
  }
  return std::move(w.out);
}

}  // namespace render
