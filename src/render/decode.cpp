// Raster picture decoders. The format is told by the first bytes; every decoder checks the
// picture's size before it allocates, so no picture can claim more than kMaxDecodeBytes.
#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "engine/picture_header.h"
#include "metafile/dib.h"
#include "render/picture.h"

static_assert(std::endian::native == std::endian::little, "the packed pixel reads assume little-endian");

namespace render {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes b, std::initializer_list<std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

// Whether a picture of this size may be decoded.
bool size_allowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height * 4 <= kMaxDecodeBytes;
}

std::optional<PicturePixmap> make_pixmap(std::uint32_t width, std::uint32_t height) {
  if (!size_allowed(width, height)) return std::nullopt;
  PicturePixmap p;
  p.width = width;
  p.height = height;
  p.data.resize(std::size_t{width} * height * 4);
  return p;
}

// Straight RGBA to premultiplied: each colour channel becomes (c × a + 127) / 255.
void premultiply(std::vector<std::uint8_t>& px) {
  for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) px[i + k] = static_cast<std::uint8_t>((px[i + k] * a + 127) / 255);
  }
}

// ---- PNG ----

// Straight RGBA, as the file has it.
std::optional<PicturePixmap> decode_png_unpremultiplied(Bytes bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  std::optional<PicturePixmap> out = make_pixmap(image.width, image.height);
  if (!out) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_finish_read(&image, nullptr, out->data.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

std::optional<PicturePixmap> decode_png(Bytes bytes) {
  std::optional<PicturePixmap> out = decode_png_unpremultiplied(bytes);
  if (out) premultiply(out->data);
  return out;
}

// ---- JPEG ----

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// A progressive picture with more scans than this is refused: each scan costs a pass over
// the whole picture.
constexpr int kMaxJpegScans = 1000;

struct JpegProgress {
  jpeg_progress_mgr mgr;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}
void jpeg_quiet_output(j_common_ptr) {}

void jpeg_check_progress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) jpeg_fail(info);
}

// CMYK as the picture stores it (inverted when an Adobe marker says so) to RGBA.
void cmyk_to_rgba(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, bool inverted) {
  for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
    unsigned c = src[0], m = src[1], y = src[2], k = src[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[0] = static_cast<std::uint8_t>(c * k / 255);
    dst[1] = static_cast<std::uint8_t>(m * k / 255);
    dst[2] = static_cast<std::uint8_t>(y * k / 255);
    dst[3] = 255;
  }
}

// Fills `out`; false when the picture is refused. Kept apart from the caller so that nothing
// with a destructor lives in the frame that longjmp returns to.
bool decode_jpeg_into(Bytes bytes, std::optional<PicturePixmap>& out, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegProgress progress;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.emit_message = jpeg_quiet;
  errors.mgr.output_message = jpeg_quiet_output;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kMaxDecodeBytes);
  progress.mgr.progress_monitor = jpeg_check_progress;
  info.progress = &progress.mgr;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !size_allowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  if (info.output_width != info.image_width || info.output_height != info.image_height ||
      info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  out = make_pixmap(info.output_width, info.output_height);
  if (!out) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (cmyk) row.resize(std::size_t{info.output_width} * 4);
  const bool inverted = info.saw_Adobe_marker;
  const std::size_t stride = std::size_t{info.output_width} * 4;
  while (info.output_scanline < info.output_height) {
    std::uint8_t* dst = out->data.data() + stride * info.output_scanline;
    JSAMPROW target = cmyk ? row.data() : dst;
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
    if (cmyk) cmyk_to_rgba(row.data(), dst, info.output_width, inverted);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

std::optional<PicturePixmap> decode_jpeg(Bytes bytes) {
  std::optional<PicturePixmap> out;
  std::vector<std::uint8_t> row;
  if (!decode_jpeg_into(bytes, out, row)) return std::nullopt;
  return out;
}

// ---- GIF: the first frame on its logical screen ----

struct GifSource {
  Bytes bytes;
  std::size_t pos = 0;
};

int gif_read(GifFileType* gif, GifByteType* buf, int n) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  const std::size_t want = n > 0 ? static_cast<std::size_t>(n) : 0;
  const std::size_t take = std::min(want, src->bytes.size() - src->pos);
  std::memcpy(buf, src->bytes.data() + src->pos, take);
  src->pos += take;
  return static_cast<int>(take);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};

std::optional<PicturePixmap> decode_gif(Bytes bytes) {
  GifSource src{bytes};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, gif_read, &err));
  if (!gif) return std::nullopt;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return std::nullopt;
    if (type == TERMINATE_RECORD_TYPE) return std::nullopt;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return std::nullopt;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return std::nullopt;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return std::nullopt;
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors || !colors->Colors || desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
      return std::nullopt;
    }
    const std::uint64_t frame_w = std::uint64_t(desc.Width), frame_h = std::uint64_t(desc.Height);
    if (!size_allowed(frame_w, frame_h)) return std::nullopt;
    const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
    const std::uint64_t width = screen ? std::uint64_t(gif->SWidth) : std::uint64_t(desc.Left) + frame_w;
    const std::uint64_t height = screen ? std::uint64_t(gif->SHeight) : std::uint64_t(desc.Top) + frame_h;
    if (!size_allowed(width, height)) return std::nullopt;
    std::optional<PicturePixmap> out = make_pixmap(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    if (!out) return std::nullopt;

    std::vector<GifPixelType> line(static_cast<std::size_t>(frame_w));
    auto put_row = [&](std::uint64_t row) {
      const std::uint64_t y = std::uint64_t(desc.Top) + row;
      if (y >= height) return;
      std::uint8_t* dst = out->data.data() + (y * width + std::uint64_t(desc.Left)) * 4;
      for (std::uint64_t x = 0; x < frame_w && std::uint64_t(desc.Left) + x < width; ++x, dst += 4) {
        const int index = line[x];
        if (index == transparent || index >= colors->ColorCount) continue;
        const GifColorType& c = colors->Colors[index];
        dst[0] = c.Red;
        dst[1] = c.Green;
        dst[2] = c.Blue;
        dst[3] = 255;
      }
    };
    const int n = desc.Width;
    if (desc.Interlace) {
      constexpr std::uint64_t start[4] = {0, 4, 2, 1};
      constexpr std::uint64_t step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (std::uint64_t row = start[pass]; row < frame_h; row += step[pass]) {
          if (DGifGetLine(gif.get(), line.data(), n) == GIF_ERROR) return std::nullopt;
          put_row(row);
        }
      }
    } else {
      for (std::uint64_t row = 0; row < frame_h; ++row) {
        if (DGifGetLine(gif.get(), line.data(), n) == GIF_ERROR) return std::nullopt;
        put_row(row);
      }
    }
    return out;
  }
}

// ---- TIFF: the first directory through libtiff's RGBA interface ----

struct TiffSource {
  Bytes bytes;
  std::uint64_t pos = 0;
};

tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
  auto* src = static_cast<TiffSource*>(h);
  if (n <= 0 || src->pos >= src->bytes.size()) return 0;
  const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), src->bytes.size() - src->pos);
  std::memcpy(buf, src->bytes.data() + src->pos, take);
  src->pos += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
  auto* src = static_cast<TiffSource*>(h);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = src->pos;
  if (whence == SEEK_END) base = src->bytes.size();
  const std::uint64_t to = base + off;
  if (to < base) return static_cast<toff_t>(-1);
  src->pos = to;
  return to;
}
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
int tiff_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiff_unmap(thandle_t, tdata_t, toff_t) {}
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::optional<PicturePixmap> decode_tiff(Bytes bytes) {
  TiffSource src{bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return std::nullopt;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecodeBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_quiet, nullptr);
  TIFF* tif = TIFFClientOpenExt("picture", "rm", &src, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                                tiff_map, tiff_unmap, options);
  TIFFOpenOptionsFree(options);
  if (!tif) return std::nullopt;
  std::uint32_t width = 0, height = 0;
  std::optional<PicturePixmap> out;
  if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) == 1 && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) == 1) {
    out = make_pixmap(width, height);
  }
  // The packed pixels hold red in the low byte: RGBA bytes, alpha already associated.
  if (out && !TIFFReadRGBAImageOriented(tif, width, height, reinterpret_cast<std::uint32_t*>(out->data.data()),
                                        ORIENTATION_TOPLEFT, 0)) {
    out.reset();
  }
  TIFFClose(tif);
  return out;
}

// ---- WebP (still pictures) ----

std::optional<PicturePixmap> decode_webp(Bytes bytes) {
  int width = 0, height = 0;
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height) || width <= 0 || height <= 0) return std::nullopt;
  std::optional<PicturePixmap> out = make_pixmap(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!out) return std::nullopt;
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), out->data.data(), out->data.size(), width * 4)) {
    return std::nullopt;
  }
  premultiply(out->data);
  return out;
}

// ---- BMP: a file header before a device-independent bitmap ----

std::optional<PicturePixmap> decode_bmp(Bytes bytes) {
  constexpr std::size_t kFileHeader = 14;
  if (bytes.size() <= kFileHeader) return std::nullopt;
  const Bytes dib = bytes.subspan(kFileHeader);
  const auto layout = metafile::dib::dib_layout(dib);
  if (!layout || !size_allowed(layout->width, layout->height)) return std::nullopt;
  const std::uint64_t stated = std::uint64_t{bytes[10]} | (std::uint64_t{bytes[11]} << 8) |
                               (std::uint64_t{bytes[12]} << 16) | (std::uint64_t{bytes[13]} << 24);
  // The stated offset of the rows when it lies after the colour table, else right after it.
  std::uint64_t offset = layout->pixels_offset();
  if (stated >= kFileHeader + offset && stated < bytes.size()) offset = stated - kFileHeader;
  if (offset > dib.size()) return std::nullopt;
  auto decoded = metafile::dib::decode_dib(dib, dib.subspan(static_cast<std::size_t>(offset)), true);
  if (!decoded) return std::nullopt;
  // 32-bit rows whose fourth bytes are all 0 carry no alpha.
  bool any_alpha = false;
  for (std::size_t i = 3; i < decoded->pixels.size() && !any_alpha; i += 4) any_alpha = decoded->pixels[i] != 0;
  if (!any_alpha) {
    for (std::size_t i = 3; i < decoded->pixels.size(); i += 4) decoded->pixels[i] = 255;
  }
  PicturePixmap out;
  out.width = decoded->width;
  out.height = decoded->height;
  out.data = std::move(decoded->pixels);
  premultiply(out.data);
  return out;
}

}  // namespace

std::optional<PicturePixmap> decode_png_straight(std::span<const std::uint8_t> bytes) {
  try {
    if (!starts_with(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return std::nullopt;
    return decode_png_unpremultiplied(bytes);
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

std::optional<PicturePixmap> decode_picture(std::span<const std::uint8_t> bytes) {
  std::optional<PicturePixmap> out;
  try {
    // The engine's picture header reader tells the five insertable formats apart; TIFF, which
    // opened documents may still hold, is painted too.
    if (const std::optional<engine::picture::Format> format = engine::picture::sniff_format(bytes)) {
      switch (*format) {
        case engine::picture::Format::Png: out = decode_png(bytes); break;
        case engine::picture::Format::Jpeg: out = decode_jpeg(bytes); break;
        case engine::picture::Format::Gif: out = decode_gif(bytes); break;
        case engine::picture::Format::Webp: out = decode_webp(bytes); break;
        case engine::picture::Format::Bmp: out = decode_bmp(bytes); break;
      }
    } else if (engine::picture::is_tiff(bytes) || starts_with(bytes, {'I', 'I', 43, 0}) ||
               starts_with(bytes, {'M', 'M', 0, 43})) {
      out = decode_tiff(bytes);
    }
  } catch (...) {  // out of memory
    return std::nullopt;
  }
  if (!out || !size_allowed(out->width, out->height) ||
      out->data.size() != std::size_t{out->width} * out->height * 4) {
    return std::nullopt;
  }
  return out;
}

}  // namespace render
