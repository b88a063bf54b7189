#include "pdf/image_decode.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "render/picture.h"

namespace pdf {
namespace {

using Bytes = std::span<const std::uint8_t>;

bool starts_with(Bytes b, std::initializer_list<std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

bool size_allowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height * 4 <= kMaxImageBytes;
}

std::optional<DecodedImage> decode_png(Bytes bytes) {
  std::optional<render::PicturePixmap> pixmap = render::decode_png_straight(bytes);
  if (!pixmap || !size_allowed(pixmap->width, pixmap->height)) return std::nullopt;
  DecodedImage out;
  out.width = pixmap->width;
  out.height = pixmap->height;
  out.rgba = std::move(pixmap->data);
  return out;
}

// ---- JPEG: checked by decoding at an eighth of its size ----

constexpr int kMaxJpegScans = 1000;

struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  bool warned = false;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
// Warnings (level -1) mark data the decoder had to patch up.
void jpeg_note(j_common_ptr info, int level) {
  if (level < 0) reinterpret_cast<JpegErrors*>(info->err)->warned = true;
}
void jpeg_quiet_output(j_common_ptr) {}
void jpeg_check_progress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
    jpeg_fail(info);
  }
}

enum class JpegCheck { Keep, Convert, Refused };

// Keep: grey or colour data that decodes cleanly; Convert: other colour spaces, and data the
// decoder had to patch up, for the general decoder. Nothing with a destructor lives in this
// frame, which longjmp returns to.
JpegCheck check_jpeg(Bytes bytes, std::uint32_t& width, std::uint32_t& height, std::vector<std::uint8_t>& row) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.emit_message = jpeg_note;
  errors.mgr.output_message = jpeg_quiet_output;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return JpegCheck::Refused;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
  progress.progress_monitor = jpeg_check_progress;
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !size_allowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return JpegCheck::Refused;
  }
  width = info.image_width;
  height = info.image_height;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
  const bool colour =
      (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) && info.num_components == 3;
  if ((!grey && !colour) || info.data_precision != 8 || info.arith_code) {
    jpeg_destroy_decompress(&info);
    return JpegCheck::Convert;
  }
  info.scale_num = 1;
  info.scale_denom = 8;
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  row.resize(std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components));
  JSAMPROW target = row.data();
  while (info.output_scanline < info.output_height) {
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return errors.warned ? JpegCheck::Convert : JpegCheck::Keep;
}

// The general decoders' premultiplied pixels made straight again.
std::optional<DecodedImage> decode_other(Bytes bytes) {
  std::optional<render::PicturePixmap> pixmap = render::decode_picture(bytes);
  if (!pixmap || !size_allowed(pixmap->width, pixmap->height)) return std::nullopt;
  DecodedImage out;
  out.width = pixmap->width;
  out.height = pixmap->height;
  out.rgba = std::move(pixmap->data);
  for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
    const unsigned a = out.rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      out.rgba[i + k] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (out.rgba[i + k] * 255u + a / 2) / a));
    }
  }
  return out;
}

}  // namespace

std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
  try {
    if (starts_with(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return decode_png(bytes);
    if (starts_with(bytes, {0xFF, 0xD8, 0xFF})) {
      DecodedImage out;
      std::vector<std::uint8_t> row;
      switch (check_jpeg(bytes, out.width, out.height, row)) {
        case JpegCheck::Keep:
          out.keep_jpeg = true;
          return out;
        case JpegCheck::Convert:
          return decode_other(bytes);
        case JpegCheck::Refused:
          return std::nullopt;
      }
    }
    return decode_other(bytes);
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

}  // namespace pdf
