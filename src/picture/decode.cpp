// The decoders of the picture codec, one per format, each on its library (BMP on our own DIB
// reader). Every decoder learns the size and pixel format from the header and checks the
// memory limit before it allocates the pixels. Frames that a library may leave with
// longjmp hold nothing with a destructor.
#include <cstdio>  // jpeglib.h needs FILE

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "picture/codec.h"
#include "picture/header.h"
#include "metafile/dib.h"

namespace picture {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Shared by the decoders so that a refused size reads the same in every format; the figure in the
// text has to be kept in step with kMaxDecodeBytes.
constexpr std::string_view kTooLarge = "the picture needs more than 512 MiB";

// The length test comes first, because std::equal reads as many bytes as the magic has: input
// shorter than the magic answers false without being read.
bool starts_with(Bytes b, std::initializer_list<std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

// Sizes the image's pixels; false past the decoding limit or a zero side.
// With `rgba_room`, 8-bit pictures get capacity for four samples a pixel, reserved but not
// touched, so that `to_rgba8` widens them in place.
bool allocate(Image& image, std::uint64_t width, std::uint64_t height, PixelFormat format, bool rgba_room = false) {
  // Takes 64-bit sides and checks them before the casts below. A picture within 512 MiB has no
  // side above 536,870,912, so the narrowing to 32 bits loses nothing. Callers turn false into
  // their own failure text.
  if (width == 0 || height == 0 || !fits_decode_limit(width, height, format)) return false;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.format = format;
  // The reserve has to come before the assign: the assign then fills part of that capacity, where
  // a later reserve would move the pixels to a second block. A 100 × 100 Rgb8 picture reserves
  // 40,000 bytes and writes 30,000. When the RGBA form would pass the limit nothing extra is
  // reserved, and the decode still goes ahead.
  if (rgba_room && sample_bytes(format) == 1 && fits_decode_limit(width, height, PixelFormat::Rgba8)) {
    image.data.reserve(static_cast<std::size_t>(image.pixel_count() * 4));
  }
  image.data.assign(static_cast<std::size_t>(image.pixel_count() * image.bytes_per_pixel()), 0);
  return true;
}

// ---- PNG ----

struct PngRead {
  // State shared by libpng's callbacks and the readers below. It lives in the frame of decode_png
  // or decode_png_rows, outside the frames a longjmp skips, so its strings and vectors are still
  // destroyed normally after an error.
  Bytes bytes;
  std::size_t pos = 0;
  std::string error;
  Image image;
  bool rgba_room = false;
  // One pointer into `image.data` for each row, as png_read_image wants them. It is a member and
  // not a local of read_png_image, which an error may leave without running destructors.
  std::vector<png_bytep> rows;
  // Reading a row at a time: the callbacks, one decoded row and the same row as RGBA.
  const std::function<bool(std::uint32_t, std::uint32_t)>* start = nullptr;
  // Doubles as the switch between the two ways of reading: when it is null, decode_png_into
  // decodes the whole picture. `start` and `row` point at the caller's functions, which must
  // outlive the decode.
  const std::function<void(std::uint32_t, std::span<const std::uint8_t>)>* row = nullptr;
  std::vector<std::uint8_t> raw;
  std::vector<std::uint8_t> rgba;
};

// libpng requires that its error handler does not return. The first message is kept, and the
// temporary string is gone by the end of its statement, before the jump to the setjmp in
// decode_png_into.
void png_on_error(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  if (read->error.empty()) read->error = std::string("damaged PNG data: ") + (message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void png_on_warning(png_structp, png_const_charp) {}

// libpng asks for exact lengths, so a short read is an error and not a partial copy. `pos` never
// passes the size, which keeps the subtraction from wrapping; png_error does not return, so the
// copy runs only when enough bytes remain.
void png_on_read(png_structp png, png_bytep data, png_size_t length) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > read->bytes.size() - read->pos) png_error(png, "the data ends early");
  std::memcpy(data, read->bytes.data() + read->pos, length);
  read->pos += length;
}

// Expects the channel count and depth after the transforms, when the depth is 8 or 16; anything
// but 16 is taken as 8.
PixelFormat png_format(int channels, int depth) {
  const bool wide = depth == 16;
  switch (channels) {
    case 1: return wide ? PixelFormat::Grey16 : PixelFormat::Grey8;
    case 2: return wide ? PixelFormat::GreyAlpha16 : PixelFormat::GreyAlpha8;
    case 3: return wide ? PixelFormat::Rgb16 : PixelFormat::Rgb8;
    default: return wide ? PixelFormat::Rgba16 : PixelFormat::Rgba8;
  }
}

// Palettes and depths under 8 bits expand to 8; transparency chunks become an alpha channel;
// 16-bit samples are swapped into the machine's order. Answers the pixel format decoded.
PixelFormat set_png_transforms(png_structp png, png_infop info) {
  // Colour type and depth are read before any transform is set, since the choices depend on what
  // the file stores. A palette picture with a transparency chunk, for example, ends as four
  // channels of 8 bits and answers Rgba8.
  const int color_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  // PNG stores 16-bit samples with the high byte first; the swap gives the low byte first, which
  // is the native order on a little-endian machine.
  if (depth == 16) png_set_swap(png);
  png_set_interlace_handling(png);
  // Makes the info struct describe the transformed rows. Without this call the channel count and
  // depth read on the next line would still be those of the file.
  png_read_update_info(png, info);
  return png_format(png_get_channels(png, info), png_get_bit_depth(png, info));
}

// The whole picture into `read.image`. Runs inside decode_png_into's error frame: libpng's
// errors jump past it, so nothing here has a destructor.
bool read_png_image(png_structp png, png_infop info, PngRead& read) {
  // The transforms come first because the memory check needs the format that will be written, not
  // the stored one: a 1-bit palette picture takes three or four bytes a pixel once expanded.
  const PixelFormat format = set_png_transforms(png, info);
  if (!allocate(read.image, png_get_image_width(png, info), png_get_image_height(png, info), format,
                read.rgba_room)) {
    read.error = kTooLarge;
    return false;
  }
  const std::size_t stride = std::size_t{read.image.width} * read.image.bytes_per_pixel();
  read.rows.resize(read.image.height);
  // Row pointers are taken only after the pixels have their final size, as a later reallocation
  // would leave them dangling.
  for (std::uint32_t y = 0; y < read.image.height; ++y) read.rows[y] = read.image.data.data() + stride * y;
  // Goes over the rows once for each interlace pass, which is why the whole picture must be in
  // memory here. A damaged row leaves through png_on_error and never reaches the return.
  png_read_image(png, read.rows.data());
  return true;
}

// A row at a time through the reader's callbacks, under the same frame as read_png_image.
bool read_png_rows(png_structp png, png_infop info, PngRead& read) {
  // Rows of an interlaced picture are complete only after the last pass, so they cannot be handed
  // on one by one. The fixed text lets a caller tell this case from damage and fall back to
  // `decode`.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
    read.error = "interlaced PNG data";
    return false;
  }
  const PixelFormat format = set_png_transforms(png, info);
  const std::uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // The limit is applied to a single row, since the picture is never held whole. A tall picture
  // that `decode` refuses for its total size can therefore still be read this way.
  if (width == 0 || height == 0 || !fits_decode_limit(width, 1, format)) {
    read.error = kTooLarge;
    return false;
  }
  // Whatever `start` or a resize throws is turned into a failure here, so that control returns to
  // decode_png_into and libpng's structs are freed. A false from `start` counts as success with no
  // row delivered.
  try {
    if (!(*read.start)(width, height)) return true;
    read.raw.resize(std::size_t{width} * channel_count(format) * sample_bytes(format));
    // For Rgba8 this second buffer stays empty, because the raw row is already in the form the
    // callback receives.
    if (format != PixelFormat::Rgba8) read.rgba.resize(std::size_t{width} * 4);
  } catch (...) {
    read.error = "out of memory";
    return false;
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    // 8-bit RGBA rows are handed on as decoded.
    std::vector<std::uint8_t>& rgba = format == PixelFormat::Rgba8 ? read.raw : read.rgba;
    // May jump to decode_png_into's setjmp, skipping this frame; the buffers belong to `read` and
    // `rgba` is only a reference. Rows before the damaged one have by then been given to the
    // callback, so a failed read can follow delivered rows.
    png_read_row(png, read.raw.data(), nullptr);
    if (format != PixelFormat::Rgba8) row_to_rgba8(format, read.raw.data(), width, read.rgba.data());
    // The span given to the callback points at a buffer the next turn of the loop overwrites, so a
    // callback that needs the row later must copy it. Exceptions end here for the same reason as
    // around `start`.
    try {
      (*read.row)(y, rgba);
    } catch (...) {
      read.error = "out of memory";
      return false;
    }
  }
  return true;
}

// Decodes `read.bytes`: the whole picture, or a row at a time when `read.row` is set. False
// with `read.error` set on failure.
bool decode_png_into(PngRead& read) {
  // `read` is registered as the error pointer, which is how png_on_error finds it.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, png_on_error, png_on_warning);
  if (png == nullptr) {
    read.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The null test stands before setjmp so that one block serves both a failed allocation and a
  // later jump. After a jump png_on_error has already filled `error`; an empty one means the info
  // struct was not created. Neither `png` nor `info` changes after the setjmp, so both still hold
  // their values when the jump comes back.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (read.error.empty()) read.error = "out of memory";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &read, png_on_read);
  png_read_info(png, info);
  // Both readers leave `error` set when they answer false, and both return normally then, so the
  // structs are destroyed on the next line and not in the error block.
  const bool done = read.row != nullptr ? read_png_rows(png, info, read) : read_png_image(png, info, read);
  png_destroy_read_struct(&png, &info, nullptr);
  return done;
}

base::Result<Image> decode_png(Bytes bytes, bool rgba_room) {
  PngRead read;
  read.bytes = bytes;
  read.rgba_room = rgba_room;
  if (!decode_png_into(read)) return base::fail(std::move(read.error));
  return std::move(read.image);
}

// ---- JPEG ----

// A progressive picture with more scans than this is refused: each scan costs a pass over
// the whole picture.
constexpr int kMaxJpegScans = 1000;

// `mgr` must stay the first member: the library hands back a pointer to it in `info->err`, and the
// callbacks cast that pointer to JpegErrors to reach the jump buffer, the message and the flag.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool warned = false;
};

// libjpeg expects its error_exit not to return. The message is formatted into the fixed array
// before the jump, while the decoder's state is intact, so no string object is alive in a frame
// being skipped.
[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Used in place of the library's default handlers, which write to stderr. Ignoring warnings lets
// decode_jpeg_into accept data that the decoder could patch up.
void jpeg_quiet(j_common_ptr, int) {}
void jpeg_quiet_output(j_common_ptr) {}

// Called by the library as it works, also while it consumes the scans of a progressive file before
// any row comes out. Scan 1,000 passes and scan 1,001 jumps out, so a small file with very many
// scans cannot hold the decoder for long.
void jpeg_check_progress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

// Sends the decoder's errors to jpeg_fail (the caller sets the jump) and its messages to `emit`.
void route_jpeg_errors(jpeg_decompress_struct& info, JpegErrors& errors, void (*emit)(j_common_ptr, int)) {
  // The message starts empty so that it is a valid string even before an error is formatted. This
  // function must run before jpeg_create_decompress, which may already report an error through
  // `info.err`.
  errors.message[0] = '\0';
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpeg_fail;
  errors.mgr.emit_message = emit;
  errors.mgr.output_message = jpeg_quiet_output;
}

// Creates the decoder over the bytes, within the memory and scan limits.
void open_jpeg_source(jpeg_decompress_struct& info, jpeg_progress_mgr& progress, Bytes bytes) {
  // The caller must have called setjmp already, since creation itself can fail through jpeg_fail.
  // Creation also clears the struct, so the memory limit, progress hook and source are set after
  // it. `progress` and the bytes are referenced, not copied, and must outlive `info`.
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(kMaxDecodeBytes);
  progress.progress_monitor = jpeg_check_progress;
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// CMYK as the picture stores it (inverted when an Adobe marker says so) to RGB.
void cmyk_to_rgb(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t width, bool inverted) {
  // After the optional inversion each value is the light left by its ink, so a product with k
  // gives the colour. Stored without inversion, (0, 255, 0, 127) becomes (255, 0, 255, 128) and
  // then RGB (128, 0, 128). The source advances four bytes a pixel, the target three.
  for (std::uint32_t x = 0; x < width; ++x, src += 4, dst += 3) {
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
  }
}

// Holds everything with a destructor outside decode_jpeg_into's frame, as PngRead does for PNG.
struct JpegRead {
  Bytes bytes;
  std::string error;
  Image image;
  std::vector<std::uint8_t> row;
  bool rgba_room = false;
};

// Grey pictures stay grey; colour and CMYK pictures become RGB.
bool decode_jpeg_into(JpegRead& read) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  route_jpeg_errors(info, errors, jpeg_quiet);
  // Set before the decoder is created and valid until this function returns. Results are written
  // through `read`, which belongs to the caller, so they can be relied on after a jump, unlike
  // locals changed in between.
  if (setjmp(errors.jump)) {
    read.error = std::string("damaged JPEG data: ") + errors.message;
    jpeg_destroy_decompress(&info);
    return false;
  }
  open_jpeg_source(info, progress, read.bytes);
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    read.error = "damaged JPEG data: no picture";
    jpeg_destroy_decompress(&info);
    return false;
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  const PixelFormat format = grey ? PixelFormat::Grey8 : PixelFormat::Rgb8;
  // Checked before jpeg_start_decompress, which allocates the decoder's working memory and, for a
  // progressive file, reads all its scans.
  if (!fits_decode_limit(info.image_width, info.image_height, format)) {
    read.error = kTooLarge;
    jpeg_destroy_decompress(&info);
    return false;
  }
  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so four channels are requested for both
  // and cmyk_to_rgb does the last step. Other colour data is converted to RGB by the library.
  info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  const int components = cmyk ? 4 : grey ? 1 : 3;
  // The loop below writes rows of exactly this many components into `image`, so a different count
  // from the library has to stop here before any row is written.
  if (info.output_components != components ||
      !allocate(read.image, info.output_width, info.output_height, format, read.rgba_room)) {
    read.error = "damaged JPEG data: unexpected output size";
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (cmyk) read.row.resize(std::size_t{info.output_width} * 4);
  const bool inverted = info.saw_Adobe_marker;
  const std::size_t stride = std::size_t{info.output_width} * read.image.bytes_per_pixel();
  // `output_scanline` is advanced by the library with each row read, so it serves as the row index
  // too. Grey and RGB rows are decoded straight into the image; only CMYK goes through the spare
  // row.
  while (info.output_scanline < info.output_height) {
    std::uint8_t* dst = read.image.data.data() + stride * info.output_scanline;
    JSAMPROW target = cmyk ? read.row.data() : dst;
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
    if (cmyk) cmyk_to_rgb(read.row.data(), dst, info.output_width, inverted);
  }
  // Raises an error when rows are still missing, so leaving the loop early ends in the setjmp
  // block and not in a success with blank rows.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Warnings (level -1) mark data the decoder had to patch up.
void jpeg_note(j_common_ptr info, int level) {
  // Trace messages have levels of 0 and up and are dropped. The flag only rises, so one warning
  // anywhere in the file is enough to turn inspect_jpeg_into's answer from Keep to Convert.
  if (level < 0) reinterpret_cast<JpegErrors*>(info->err)->warned = true;
}

struct JpegInspection {
  Bytes bytes;
  JpegCheck result;
  std::vector<std::uint8_t> row;
};

// Works through the same set-up as decode_jpeg_into but keeps no pixels: the outcome is the kind,
// from errors and warnings. A jump gives Refused, possibly with the width and height already
// filled in.
void inspect_jpeg_into(JpegInspection& read) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  route_jpeg_errors(info, errors, jpeg_note);
  read.result = JpegCheck{};
  if (setjmp(errors.jump)) {
    read.result.kind = JpegCheck::Kind::Refused;
    jpeg_destroy_decompress(&info);
    return;
  }
  open_jpeg_source(info, progress, read.bytes);
  const bool header_read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  // Measured at four bytes a pixel, so pictures above 134,217,728 pixels stay Refused, even where
  // decode_jpeg with its one or three bytes a pixel would take them. The kind is still Refused
  // from the reset above.
  if (!header_read || !fits_decode_limit(info.image_width, info.image_height, PixelFormat::Rgba8)) {
    jpeg_destroy_decompress(&info);
    return;
  }
  read.result.width = info.image_width;
  read.result.height = info.image_height;
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1;
  const bool colour =
      (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) && info.num_components == 3;
  // Decided from the header alone, without decoding: a CMYK, 12-bit or arithmetic-coded file is
  // Convert at once, so this answer does not promise that its pixels decode.
  if ((!grey && !colour) || info.data_precision != 8 || info.arith_code) {
    read.result.kind = JpegCheck::Kind::Convert;
    jpeg_destroy_decompress(&info);
    return;
  }
  // At an eighth of the size an 800 × 600 picture comes out as 100 × 75, yet all the compressed
  // data is still read, so damage anywhere shows as a warning or an error. Grey output spares the
  // colour conversion.
  info.scale_num = 1;
  info.scale_denom = 8;
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  read.row.resize(std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components));
  JSAMPROW target = read.row.data();
  // Every row overwrites the one before; only the messages raised on the way matter.
  while (info.output_scanline < info.output_height) {
    if (jpeg_read_scanlines(&info, &target, 1) != 1) break;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  read.result.kind = errors.warned ? JpegCheck::Kind::Convert : JpegCheck::Kind::Keep;
}

base::Result<Image> decode_jpeg(Bytes bytes, bool rgba_room) {
  JpegRead read;
  read.rgba_room = rgba_room;
  read.bytes = bytes;
  if (!decode_jpeg_into(read)) return base::fail(std::move(read.error));
  return std::move(read.image);
}

// ---- GIF: the first frame on its logical screen ----

struct GifSource {
  Bytes bytes;
  std::size_t pos = 0;
};

// Gives what is left when fewer bytes remain than asked for. giflib compares the returned count
// with its request and reports a read error itself, so a short count is how truncation is
// signalled.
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

// giflib records the cause in the file object; without an object a read failure is assumed. The
// text may be null for codes the library does not know, hence the fallback.
base::Result<Image> gif_failure(const GifFileType* gif) {
  const char* text = GifErrorString(gif != nullptr ? gif->Error : D_GIF_ERR_READ_FAILED);
  return base::fail(std::string("damaged GIF data: ") + (text != nullptr ? text : "unknown error"));
}

// One LZW code of at least 2 bits gives at most 4,096 pixels, so a frame of more pixels
// than this many for each byte of the file cannot be whole.
constexpr std::uint64_t kMaxGifPixelsPerByte = 4096 * 8 / 2;
// A logical screen of more pixels than this whose frame covers less than a quarter of it is
// mostly transparent: it is kept reduced by a whole factor to about this size, so that a
// few bytes cannot ask for a canvas of gigabytes.
constexpr std::uint64_t kSparseScreenPixels = 4'194'304;

// The length of the overlap of [at, at + length) with [0, limit).
std::uint64_t overlap(std::uint64_t at, std::uint64_t length, std::uint64_t limit) {
  // The early answer for a start at or past the limit keeps the subtraction from wrapping. A frame
  // at 90 of length 20 on a side of 100 overlaps by 10; one at 120 by 0.
  return at >= limit ? 0 : std::min(length, limit - at);
}

base::Result<Image> decode_gif(Bytes bytes) {
  // Declared before `gif` so that it is destroyed after it: the library keeps a pointer to it for
  // gif_read.
  GifSource src{bytes};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, gif_read, &err));
  if (!gif) {
    const char* text = GifErrorString(err);
    return base::fail(std::string("damaged GIF data: ") + (text != nullptr ? text : "unknown error"));
  }
  // Index of the transparent colour, or -1, which no pixel index equals. A later graphics control
  // block before the frame replaces an earlier one, also back to -1.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_failure(gif.get());
    if (type == TERMINATE_RECORD_TYPE) return base::fail("damaged GIF data: no frame");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) return gif_failure(gif.get());
      // giflib puts the block's length in ext[0]. Bit 0 of the flags in ext[1] says whether the
      // index in ext[4] counts; the length test keeps shorter blocks from being read past their
      // end.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
      // Extension data comes in a chain of sub-blocks that must be read to its end, where `ext`
      // becomes null, before the next record can be found.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return gif_failure(gif.get());
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif_failure(gif.get());
    const GifImageDesc& desc = gif->Image;
    // The frame's own palette takes precedence over the one shared by the file.
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors || !colors->Colors || desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
      return base::fail("damaged GIF data: bad frame");
    }
    const std::uint64_t frame_w = std::uint64_t(desc.Width), frame_h = std::uint64_t(desc.Height);
    // Without a usable logical screen, the canvas reaches from the origin to the frame's far
    // edges: a frame at left 5, 20 wide, gives a width of 25.
    const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
    const std::uint64_t width = screen ? std::uint64_t(gif->SWidth) : std::uint64_t(desc.Left) + frame_w;
    const std::uint64_t height = screen ? std::uint64_t(gif->SHeight) : std::uint64_t(desc.Top) + frame_h;
    // Comes before the line buffer and canvas are allocated, so a tiny file claiming a huge frame
    // costs no memory.
    if (frame_w * frame_h > bytes.size() * kMaxGifPixelsPerByte) return base::fail("damaged GIF data: frame cut short");
    if (!fits_decode_limit(width, height, PixelFormat::Rgba8)) return base::fail(std::string(kTooLarge));
    const std::uint64_t covered = overlap(desc.Left, frame_w, width) * overlap(desc.Top, frame_h, height);
    std::uint64_t factor = 1;
    // An 8192 × 8192 screen has 67,108,864 pixels, 16 times the threshold. With a frame covering
    // less than a quarter of it the factor is the root, 4, and the result is 2048 × 2048. The
    // returned image then has a smaller size than the GIF states.
    if (width * height > kSparseScreenPixels && covered * 4 < width * height) {
      factor = static_cast<std::uint64_t>(
          std::ceil(std::sqrt(static_cast<double>(width * height) / static_cast<double>(kSparseScreenPixels))));
    }
    // Rounded up so that the last pixels have a place: a width of 10 with factor 4 gives 3, and x
    // = 9 lands in column 2.
    const std::uint64_t out_w = (width + factor - 1) / factor, out_h = (height + factor - 1) / factor;
    Image out;
    if (!allocate(out, out_w, out_h, PixelFormat::Rgba8)) return base::fail(std::string(kTooLarge));

    // Each frame pixel on the screen goes to the canvas pixel its block of the reduced canvas
    // maps to, the later one of a block winning.
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame_w));
    // Only draws the line already decoded, so parts of the frame off the screen are clipped here.
    // Pixels that are transparent, or whose index the palette lacks, are skipped and keep the
    // canvas's zeros, as does the area outside the frame.
    auto put_row = [&](std::uint64_t row) {
      const std::uint64_t y = std::uint64_t(desc.Top) + row;
      if (y >= height) return;
      for (std::uint64_t x = 0; x < frame_w && std::uint64_t(desc.Left) + x < width; ++x) {
        const int index = line[x];
        if (index == transparent || index >= colors->ColorCount) continue;
        std::uint8_t* dst = out.data.data() + ((y / factor) * out_w + (std::uint64_t(desc.Left) + x) / factor) * 4;
        const GifColorType& c = colors->Colors[index];
        dst[0] = c.Red;
        dst[1] = c.Green;
        dst[2] = c.Blue;
        dst[3] = 255;
      }
    };
    const int n = desc.Width;
    // Interlaced lines are stored in four passes. For a frame 10 high the order is 0, 8, then 4,
    // then 2, 6, then 1, 3, 5, 7, 9. Lines must be taken from the decoder in stored order, even
    // those put_row will drop.
    if (desc.Interlace) {
      constexpr std::uint64_t start[4] = {0, 4, 2, 1};
      constexpr std::uint64_t step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (std::uint64_t row = start[pass]; row < frame_h; row += step[pass]) {
          if (DGifGetLine(gif.get(), line.data(), n) == GIF_ERROR) return gif_failure(gif.get());
          put_row(row);
        }
      }
    } else {
      for (std::uint64_t row = 0; row < frame_h; ++row) {
        if (DGifGetLine(gif.get(), line.data(), n) == GIF_ERROR) return gif_failure(gif.get());
        put_row(row);
      }
    }
    // Returns within the first image record, so later frames are neither read nor checked.
    return out;
  }
}

// ---- TIFF: the first directory ----

struct TiffSource {
  Bytes bytes;
  std::uint64_t pos = 0;
  std::string error;
};

// The position may lie past the end after a seek, so it is tested before the subtraction.
// Returning fewer bytes than asked, or 0, lets libtiff report the truncation.
tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t n) {
  auto* src = static_cast<TiffSource*>(h);
  if (n <= 0 || src->pos >= src->bytes.size()) return 0;
  const std::uint64_t take = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), src->bytes.size() - src->pos);
  std::memcpy(buf, src->bytes.data() + src->pos, take);
  src->pos += take;
  return static_cast<tmsize_t>(take);
}
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
// Seeking past the end is accepted, and the next read then gives nothing. A sum that wraps round
// 64 bits answers -1 and leaves the position as it was.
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
// Answering 0 says the data cannot be mapped, so libtiff goes through tiff_read.
int tiff_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void tiff_unmap(thandle_t, tdata_t, toff_t) {}
// Keeps the first message, which later ones often only follow from, cut to 255 characters.
// Returning 1 tells libtiff the message is dealt with, so its global handler does not print it.
int tiff_on_error(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* src = static_cast<TiffSource*>(user);
  if (src != nullptr && src->error.empty()) {
    char message[256];
    std::vsnprintf(message, sizeof message, format, args);
    src->error = message;
  }
  return 1;
}
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// The pixel format of a strip-organised, interleaved grey or RGB picture of 8 or 16 bits or
// 32-bit floats, one extra sample at most, which is read row by row as it is stored; none for
// every other layout, which goes through libtiff's 8-bit RGBA reader.
std::optional<PixelFormat> tiff_direct_format(TIFF* tif, bool& min_is_white) {
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, sample_format = SAMPLEFORMAT_UINT;
  if (TIFFIsTiled(tif)) return std::nullopt;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 ||
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) {
    return std::nullopt;
  }
  // Results of these two calls are not checked: when a tag gives nothing, the initial values
  // stand, interleaved samples and unsigned integers.
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sample_format);
  if (planar != PLANARCONFIG_CONTIG) return std::nullopt;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  const bool rgb = photometric == PHOTOMETRIC_RGB;
  if (!grey && !rgb) return std::nullopt;
  const unsigned colours = grey ? 1 : 3;
  // Grey may have 1 or 2 samples and RGB 3 or 4; the one beyond the colours is taken as the alpha
  // channel.
  if (samples != colours && samples != colours + 1) return std::nullopt;
  const bool alpha = samples == colours + 1;
  min_is_white = photometric == PHOTOMETRIC_MINISWHITE;
  if (sample_format == SAMPLEFORMAT_IEEEFP && bits == 32) {
    // Grey floats have no pixel format of their own; decode_tiff asks tiff_grey_float about them
    // next.
    if (grey) return std::nullopt;  // spread to RGB below
    return alpha ? PixelFormat::Rgba32F : PixelFormat::Rgb32F;
  }
  if (sample_format != SAMPLEFORMAT_UINT) return std::nullopt;
  if (bits == 8) {
    return grey ? (alpha ? PixelFormat::GreyAlpha8 : PixelFormat::Grey8) : (alpha ? PixelFormat::Rgba8 : PixelFormat::Rgb8);
  }
  if (bits == 16) {
    return grey ? (alpha ? PixelFormat::GreyAlpha16 : PixelFormat::Grey16)
                : (alpha ? PixelFormat::Rgba16 : PixelFormat::Rgb16);
  }
  return std::nullopt;
}

// A grey floating-point picture: read as RGB floats with the grey value in each channel.
std::optional<PixelFormat> tiff_grey_float(TIFF* tif) {
  std::uint16_t bits = 0, samples = 0, photometric = 0, planar = PLANARCONFIG_CONTIG, sample_format = 0;
  if (TIFFIsTiled(tif)) return std::nullopt;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sample_format);
  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return std::nullopt;
  if (photometric != PHOTOMETRIC_MINISBLACK || planar != PLANARCONFIG_CONTIG || sample_format != SAMPLEFORMAT_IEEEFP ||
      bits != 32 || (samples != 1 && samples != 2)) {
    return std::nullopt;
  }
  return samples == 2 ? PixelFormat::Rgba32F : PixelFormat::Rgb32F;
}

// Serves both direct layouts. With `grey_float` the file's rows are narrower than the output's, as
// one or two stored floats become three or four; otherwise both have the same layout and are
// copied.
base::Result<Image> read_tiff_rows(TIFF* tif, TiffSource& src, std::uint32_t width, std::uint32_t height,
                                   PixelFormat format, bool min_is_white, bool grey_float) {
  Image out;
  if (!allocate(out, width, height, format)) return base::fail(std::string(kTooLarge));
  const tmsize_t scanline = TIFFScanlineSize(tif);
  // Taking 2 from the output's channels gives 1 for Rgb32F and 2 for Rgba32F, the grey value with
  // or without alpha.
  const unsigned stored_channels = grey_float ? channel_count(format) - 2 : channel_count(format);
  const std::size_t stored_row = std::size_t{width} * stored_channels * sample_bytes(format);
  // The copies below take `stored_row` bytes from a buffer of `scanline` bytes, so a library row
  // shorter than the format needs has to be refused. A longer one is fine; its tail is ignored.
  if (scanline <= 0 || static_cast<std::size_t>(scanline) < stored_row) return base::fail("damaged TIFF data: bad rows");
  std::vector<std::uint8_t> row(static_cast<std::size_t>(scanline));
  const std::size_t stride = std::size_t{width} * out.bytes_per_pixel();
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are read in ascending order, which compressed strips need because each is decoded from
    // its start.
    if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
      return base::fail("damaged TIFF data: " + (src.error.empty() ? std::string("unreadable row") : src.error));
    }
    std::uint8_t* dst = out.data.data() + stride * y;
    if (grey_float) {
      const bool alpha = has_alpha(format);
      for (std::uint32_t x = 0; x < width; ++x) {
        float v[2] = {0, 1};
        std::memcpy(v, row.data() + std::size_t{x} * stored_channels * 4, stored_channels * 4);
        float* px = reinterpret_cast<float*>(dst) + std::size_t{x} * (alpha ? 4 : 3);
        px[0] = px[1] = px[2] = v[0];
        if (alpha) px[3] = v[1];
      }
      continue;
    }
    std::memcpy(dst, row.data(), stride);
    // Steps by whole pixels so that only the grey sample is inverted and alpha keeps its value.
    // Stored 0, which means white here, becomes 255, or 65535 in 16 bits.
    if (min_is_white) {
      const unsigned channels = channel_count(format);
      if (sample_bytes(format) == 1) {
        for (std::size_t i = 0; i < stride; i += channels) dst[i] = static_cast<std::uint8_t>(255 - dst[i]);
      } else {
        auto* samples = reinterpret_cast<std::uint16_t*>(dst);
        for (std::size_t i = 0; i < stride / 2; i += channels) samples[i] = static_cast<std::uint16_t>(65535 - samples[i]);
      }
    }
  }
  return out;
}

base::Result<Image> decode_tiff(Bytes bytes) {
  // Declared before `tif`, so it still exists when TIFFClose runs at the end of the scope; it is
  // both the input and the place for error messages.
  TiffSource src;
  src.bytes = bytes;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return base::fail("out of memory");
  // libtiff allocates buffers from sizes in the file, so its single allocations get the same
  // ceiling as the pixels.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxDecodeBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options, tiff_on_error, &src);
  TIFFOpenOptionsSetWarningHandlerExtR(options, tiff_quiet, nullptr);
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("picture", "rm", &src, tiff_read, tiff_write, tiff_seek,
                                                          tiff_close, tiff_size, tiff_map, tiff_unmap, options));
  TIFFOpenOptionsFree(options);
  if (!tif) return base::fail("damaged TIFF data: " + (src.error.empty() ? std::string("no picture") : src.error));
  std::uint32_t width = 0, height = 0;
  if (TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0) {
    return base::fail("damaged TIFF data: no picture size");
  }
  bool min_is_white = false;
  // The direct layouts are tried first because they keep 16-bit and float samples; the RGBA reader
  // after them reduces everything to 8 bits.
  if (const std::optional<PixelFormat> direct = tiff_direct_format(tif.get(), min_is_white)) {
    return read_tiff_rows(tif.get(), src, width, height, *direct, min_is_white, false);
  }
  if (const std::optional<PixelFormat> grey_float = tiff_grey_float(tif.get())) {
    return read_tiff_rows(tif.get(), src, width, height, *grey_float, false, true);
  }
  Image out;
  // The fallback for tiles, palettes, separate planes and other layouts. The last argument 0 in
  // the call below asks libtiff to carry on past read errors, so a partly damaged picture can
  // still succeed.
  if (!allocate(out, width, height, PixelFormat::Rgba8)) return base::fail(std::string(kTooLarge));
  // The packed pixels hold red in the low byte: RGBA bytes on this machine, alpha associated.
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, reinterpret_cast<std::uint32_t*>(out.data.data()),
                                 ORIENTATION_TOPLEFT, 0)) {
    return base::fail("damaged TIFF data: " + (src.error.empty() ? std::string("unreadable pixels") : src.error));
  }
  // Straight alpha, like every other decoder.
  for (std::size_t i = 0; i + 3 < out.data.size(); i += 4) {
    // Divides by alpha with rounding: a colour of 64 at alpha 128 gives (64 × 255 + 64) / 128 =
    // 128. Alpha 0 would divide by zero and gives black instead; a colour above its alpha is held
    // at 255.
    const unsigned a = out.data[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      out.data[i + k] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (out.data[i + k] * 255u + a / 2) / a));
    }
  }
  return out;
}

// ---- WebP (still pictures) ----

base::Result<Image> decode_webp(Bytes bytes) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
      features.height <= 0) {
    return base::fail("damaged WebP data");
  }
  // Asked before anything is allocated, since the simple decoding calls below handle only still
  // pictures.
  if (features.has_animation) return base::fail("animated WebP pictures are not supported");
  Image out;
  const PixelFormat format = features.has_alpha ? PixelFormat::Rgba8 : PixelFormat::Rgb8;
  if (!allocate(out, static_cast<std::uint64_t>(features.width), static_cast<std::uint64_t>(features.height), format)) {
    return base::fail(std::string(kTooLarge));
  }
  // The buffer has no padding, so the stride is exactly the width times three or four bytes,
  // matching the format chosen from `has_alpha`.
  const int stride = features.width * static_cast<int>(out.bytes_per_pixel());
  const bool ok = features.has_alpha
                      ? WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.data.data(), out.data.size(), stride) != nullptr
                      : WebPDecodeRGBInto(bytes.data(), bytes.size(), out.data.data(), out.data.size(), stride) != nullptr;
  if (!ok) return base::fail("damaged WebP data");
  return out;
}

// ---- BMP: a file header before a device-independent bitmap ----

base::Result<Image> decode_bmp(Bytes bytes) {
  constexpr std::size_t kFileHeader = 14;
  // Guarantees that bytes 10 to 13, read below, exist and that the bitmap part is not empty.
  if (bytes.size() <= kFileHeader) return base::fail("damaged BMP data: too short");
  const Bytes dib = bytes.subspan(kFileHeader);
  const auto layout = metafile::dib::dib_layout(dib);
  if (!layout) return base::fail("damaged BMP data: bad header");
  if (!fits_decode_limit(layout->width, layout->height, PixelFormat::Rgba8)) return base::fail(std::string(kTooLarge));
  const std::uint64_t stated = std::uint64_t{bytes[10]} | (std::uint64_t{bytes[11]} << 8) |
                               (std::uint64_t{bytes[12]} << 16) | (std::uint64_t{bytes[13]} << 24);
  // The stated offset of the rows when it lies after the colour table, else right after it.
  std::uint64_t offset = layout->pixels_offset();
  // The stated offset counts from the start of the file, `offset` from the end of the 14-byte file
  // header. If the layout gives 40, a stated 54 gives 40 and 70 gives 56, while 30 would fall
  // inside the header and is ignored, as is an offset past the file's end.
  if (stated >= kFileHeader + offset && stated < bytes.size()) offset = stated - kFileHeader;
  if (offset > dib.size()) return base::fail("damaged BMP data: no pixels");
  auto decoded = metafile::dib::decode_dib(dib, dib.subspan(static_cast<std::size_t>(offset)), true);
  if (!decoded) return base::fail("damaged BMP data: bad pixels");
  // 32-bit rows whose fourth bytes are all 0 carry no alpha.
  bool any_alpha = false;
  // Stops at the first fourth byte that is not 0; one is enough to take the alpha as meant. If
  // there is none, the picture would be wholly invisible, so it is made opaque.
  for (std::size_t i = 3; i < decoded->pixels.size() && !any_alpha; i += 4) any_alpha = decoded->pixels[i] != 0;
  if (!any_alpha) {
    for (std::size_t i = 3; i < decoded->pixels.size(); i += 4) decoded->pixels[i] = 255;
  }
  Image out;
  out.width = decoded->width;
  out.height = decoded->height;
  out.format = PixelFormat::Rgba8;
  out.data = std::move(decoded->pixels);
  // The pixels come from the DIB reader and not from `allocate`, so the rule that `data` matches
  // the size and format is checked here.
  if (out.width == 0 || out.height == 0 || out.data.size() != out.pixel_count() * 4) {
    return base::fail("damaged BMP data: bad pixels");
  }
  return out;
}

bool looks_like_tiff(Bytes bytes) {
  // Adds the signatures of BigTIFF, version 43 in either byte order, to those is_tiff accepts.
  return is_tiff(bytes) || starts_with(bytes, {'I', 'I', 43, 0}) || starts_with(bytes, {'M', 'M', 0, 43});
}

}  // namespace

JpegCheck check_jpeg(std::span<const std::uint8_t> bytes) {
  // An unrecognised format is an empty optional, which also compares unequal, so it answers
  // Refused with a zero size.
  if (sniff_format(bytes) != Format::Jpeg) return {};
  try {
    JpegInspection read;
    read.bytes = bytes;
    inspect_jpeg_into(read);
    return read.result;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

namespace {

base::Result<Image> decode_any(std::span<const std::uint8_t> bytes, bool rgba_room) {
  try {
    // Content signatures decide, never a name. The TIFF test runs only when none of the formats in
    // the switch has returned. Buffers that cannot be allocated inside a decoder surface as
    // bad_alloc and become an ordinary failure here.
    if (const std::optional<Format> format = sniff_format(bytes)) {
      switch (*format) {
        case Format::Png: return decode_png(bytes, rgba_room);
        case Format::Jpeg: return decode_jpeg(bytes, rgba_room);
        case Format::Gif: return decode_gif(bytes);
        case Format::Webp: return decode_webp(bytes);
        case Format::Bmp: return decode_bmp(bytes);
      }
    }
    if (looks_like_tiff(bytes)) return decode_tiff(bytes);
  } catch (const std::bad_alloc&) {
    return base::fail("out of memory");
  }
  return base::fail("unknown picture format");
}

}  // namespace

base::Result<Image> decode(std::span<const std::uint8_t> bytes) { return decode_any(bytes, false); }

base::Status decode_png_rows(std::span<const std::uint8_t> bytes,
                             const std::function<bool(std::uint32_t, std::uint32_t)>& start,
                             const std::function<void(std::uint32_t, std::span<const std::uint8_t>)>& row) {
  // Other formats are turned away before `start` is called, so the caller has set nothing up yet
  // when this failure comes.
  if (sniff_format(bytes) != Format::Png) return base::fail("unknown picture format");
  try {
    PngRead read;
    read.bytes = bytes;
    read.start = &start;
    read.row = &row;
    if (!decode_png_into(read)) return base::fail(std::move(read.error));
    return {};
  } catch (const std::bad_alloc&) {
    return base::fail("out of memory");
  }
}

base::Result<Image> decode_with_rgba_room(std::span<const std::uint8_t> bytes) { return decode_any(bytes, true); }

}  // namespace picture
