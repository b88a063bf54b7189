// Small picture files made in the tests with the same libraries the codec reads them with:
// PNG in any colour type and depth, JPEG, GIF, TIFF (8, 16 and floating-point samples), WebP
// and BMP.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "picture/codec.h"

namespace picture_files_test {

using Bytes = std::vector<std::uint8_t>;

inline void png_append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// A PNG of the colour type and depth with `rows` packed as PNG stores them (16-bit samples
// big-endian), an optional palette (RGB triples) and tRNS chunk.
inline Bytes png_file(std::uint32_t w, std::uint32_t h, int color_type, int depth, const Bytes& rows,
                      const Bytes& palette = {}, const Bytes& trns = {}, int interlace = PNG_INTERLACE_NONE) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, png_append, nullptr);
  png_set_IHDR(png, info, w, h, depth, color_type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  for (std::size_t i = 0; i + 2 < palette.size(); i += 3) colours.push_back(png_color{palette[i], palette[i + 1], palette[i + 2]});
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  if (!trns.empty()) {
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, trns.data(), static_cast<int>(trns.size()), nullptr);
    } else {
      png_color_16 key{};
      key.gray = trns[0];
      key.red = trns[0];
      key.green = trns.size() > 1 ? trns[1] : 0;
      key.blue = trns.size() > 2 ? trns[2] : 0;
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  // libpng reads a whole row from each pointer: rows too short for the image make no file.
  const std::size_t stride = png_get_rowbytes(png, info);
  if (rows.size() < stride * h) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers(h);
  for (std::uint32_t y = 0; y < h; ++y) pointers[y] = const_cast<png_bytep>(rows.data() + stride * y);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A JPEG of 8-bit grey (components 1) or RGB (3) samples, at the best quality unless told.
inline Bytes jpeg_file(std::uint32_t w, std::uint32_t h, int components, const Bytes& samples, int quality = 100) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < h) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + std::size_t{info.next_scanline} * w * components);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

inline int gif_append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A GIF with a palette and one frame per index list (each w × h); `transparent` marks an
// index as transparent in every frame.
inline Bytes gif_file(int w, int h, const std::vector<GifColorType>& palette, const std::vector<Bytes>& frames,
                      int transparent = -1) {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, gif_append, &err);
  int size = 2;
  while (size < static_cast<int>(palette.size())) size *= 2;
  std::vector<GifColorType> colours = palette;
  colours.resize(static_cast<std::size_t>(size));
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, 8, 0, map);
  for (const Bytes& frame : frames) {
    if (transparent >= 0) {
      GifByteType ext[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
    for (int y = 0; y < h; ++y) {
      EGifPutLine(gif, const_cast<GifPixelType*>(frame.data() + static_cast<std::size_t>(y) * w), w);
    }
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

// A TIFF of interleaved samples (`samples` per pixel, `bits` each, floats when `floating`),
// written through a temporary file.
inline Bytes tiff_file(std::uint32_t w, std::uint32_t h, int samples, int bits, bool floating, const Bytes& data,
                       int photometric = -1) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("picture-test-" + std::to_string(::getpid()) + ".tif")).string();
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, floating ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  if (photometric < 0) photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  if (samples == 2 || samples == 4) {
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
  const std::size_t stride = data.size() / h;
  for (std::uint32_t y = 0; y < h; ++y) {
    TIFFWriteScanline(tif, const_cast<std::uint8_t*>(data.data() + stride * y), y, 0);
  }
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return out;
}

// A lossless WebP of 8-bit RGBA (alpha) or RGB samples.
inline Bytes webp_file(int w, int h, bool alpha, const Bytes& samples) {
  std::uint8_t* encoded = nullptr;
  const std::size_t size = alpha ? WebPEncodeLosslessRGBA(samples.data(), w, h, w * 4, &encoded)
                                 : WebPEncodeLosslessRGB(samples.data(), w, h, w * 3, &encoded);
  Bytes out(encoded, encoded + size);
  WebPFree(encoded);
  return out;
}

inline void put_le(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A 24-bit bottom-up BMP of RGB samples (rows top first).
inline Bytes bmp_file(std::uint32_t w, std::uint32_t h, const Bytes& rgb) {
  const std::uint32_t stride = (w * 3 + 3) / 4 * 4;
  Bytes b{'B', 'M'};
  put_le(b, 54 + stride * h, 4);
  put_le(b, 0, 4);
  put_le(b, 54, 4);
  put_le(b, 40, 4);
  put_le(b, w, 4);
  put_le(b, h, 4);
  put_le(b, 1, 2);
  put_le(b, 24, 2);
  put_le(b, 0, 4);
  put_le(b, stride * h, 4);
  put_le(b, 2835, 4);
  put_le(b, 2835, 4);
  put_le(b, 0, 4);
  put_le(b, 0, 4);
  for (std::uint32_t row = 0; row < h; ++row) {
    const std::uint32_t y = h - 1 - row;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* px = rgb.data() + (std::size_t{y} * w + x) * 3;
      b.push_back(px[2]);
      b.push_back(px[1]);
      b.push_back(px[0]);
    }
    for (std::uint32_t pad = w * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

// A picture of the size and format holding the samples.
inline picture::Image image_of(std::uint32_t w, std::uint32_t h, picture::PixelFormat format,
                                       Bytes data) {
  picture::Image out;
  out.width = w;
  out.height = h;
  out.format = format;
  out.data = std::move(data);
  return out;
}

// The picture's samples read as T (its sample type).
template <class T>
std::vector<T> samples_of(const picture::Image& image) {
  std::vector<T> out(image.data.size() / sizeof(T));
  std::memcpy(out.data(), image.data.data(), image.data.size());
  return out;
}

// Samples of a 16-bit or float picture as bytes in the machine's order.
template <class T>
Bytes raw_of(const std::vector<T>& samples) {
  Bytes out(samples.size() * sizeof(T));
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

}  // namespace picture_files_test
