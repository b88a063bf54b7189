#include "pdf/image_decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "picture/codec.h"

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

std::uint32_t big32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Zlib data in pieces, inflated a stretch at a time.
class Inflater {
 public:
  explicit Inflater(std::span<const std::span<const std::uint8_t>> pieces) : pieces_(pieces) {
    ready_ = inflateInit(&zs_) == Z_OK;
  }
  ~Inflater() {
    if (ready_) inflateEnd(&zs_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills `out` whole; false when the data ends first or is not zlib data.
  bool read(std::span<std::uint8_t> out) {
    std::size_t at = 0;
    while (ready_ && at < out.size()) {
      if (zs_.avail_in == 0) {
        if (piece_ == pieces_.size()) return false;
        const std::span<const std::uint8_t> next = pieces_[piece_].subspan(fed_);
        const std::size_t n = std::min<std::size_t>(next.size(), 1u << 30);
        zs_.next_in = const_cast<Bytef*>(next.data());
        zs_.avail_in = static_cast<uInt>(n);
        fed_ += n;
        if (fed_ == pieces_[piece_].size()) {
          ++piece_;
          fed_ = 0;
        }
        if (n == 0) continue;
      }
      zs_.next_out = out.data() + at;
      zs_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - at, 1u << 30));
      const int status = inflate(&zs_, Z_NO_FLUSH);
      at = static_cast<std::size_t>(zs_.next_out - out.data());
      if (status == Z_STREAM_END) return at == out.size();
      if (status != Z_OK && !(status == Z_BUF_ERROR && zs_.avail_in == 0)) return false;
    }
    return ready_;
  }

 private:
  std::span<const std::span<const std::uint8_t>> pieces_;
  std::size_t piece_ = 0;
  std::size_t fed_ = 0;  // bytes of the current piece given to zlib
  z_stream zs_{};
  bool ready_ = false;
};

// Whether the zlib data inflates to `height` rows of 1 + `row_bytes` bytes whose first byte
// is a PNG filter type (0 to 4).
bool rows_inflate(std::span<const std::span<const std::uint8_t>> data, std::uint64_t row_bytes, std::uint32_t height) {
  Inflater in(data);
  const std::uint64_t stride = row_bytes + 1;
  // Whole rows a stretch at a time, about 64 KiB, at least one row.
  const std::uint64_t rows_at_once = std::max<std::uint64_t>(1, (1u << 16) / stride);
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(rows_at_once, height) * stride));
  for (std::uint64_t row = 0; row < height;) {
    const std::uint64_t n = std::min<std::uint64_t>(rows_at_once, height - row);
    const std::span<std::uint8_t> rows(chunk.data(), static_cast<std::size_t>(n * stride));
    if (!in.read(rows)) return false;
    for (std::uint64_t r = 0; r < n; ++r) {
      if (rows[static_cast<std::size_t>(r * stride)] > 4) return false;
    }
    row += n;
  }
  return true;
}

// One zlib stream made a row at a time.
class Deflater {
 public:
  Deflater() { ready_ = deflateInit(&zs_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Deflater() {
    if (ready_) deflateEnd(&zs_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  bool write(std::span<const std::uint8_t> data, bool last) {
    zs_.next_in = const_cast<Bytef*>(data.data());
    zs_.avail_in = static_cast<uInt>(data.size());
    while (ready_) {
      if (out_.size() - used_ < (1u << 16)) out_.resize(std::max<std::size_t>(2 * out_.size(), 1u << 17));
      zs_.next_out = out_.data() + used_;
      zs_.avail_out = static_cast<uInt>(out_.size() - used_);
      const int status = deflate(&zs_, last ? Z_FINISH : Z_NO_FLUSH);
      used_ = out_.size() - zs_.avail_out;
      if (status == Z_STREAM_END) return true;
      if (status != Z_OK && status != Z_BUF_ERROR) return false;
      if (zs_.avail_in == 0 && zs_.avail_out != 0 && !last) return true;
    }
    return false;
  }
  std::vector<std::uint8_t> take() {
    out_.resize(used_);
    out_.shrink_to_fit();
    return std::move(out_);
  }

 private:
  z_stream zs_{};
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
  bool ready_ = false;
};

int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The prediction of byte i of a row by PNG filter `type`, from the row so far (`row`), the
// row above (`up`) and the bytes per pixel.
std::uint8_t predicted(std::uint8_t type, const std::uint8_t* row, const std::uint8_t* up, std::size_t i,
                       std::size_t bpp) {
  const int a = i >= bpp ? row[i - bpp] : 0;
  const int b = up[i];
  const int c = i >= bpp ? up[i - bpp] : 0;
  switch (type) {
    case 1:
      return static_cast<std::uint8_t>(a);
    case 2:
      return static_cast<std::uint8_t>(b);
    case 3:
      return static_cast<std::uint8_t>((a + b) / 2);
    case 4:
      return static_cast<std::uint8_t>(paeth(a, b, c));
    default:
      return 0;
  }
}

// `out` = the filter byte, then `row` filtered by it against `up`.
void filter_row(std::uint8_t type, std::span<const std::uint8_t> row, std::span<const std::uint8_t> up,
                std::size_t bpp, std::vector<std::uint8_t>& out) {
  out.resize(row.size() + 1);
  out[0] = type;
  std::uint8_t* to = out.data() + 1;
  const std::size_t n = row.size();
  switch (type) {
    case 0:
      std::copy(row.begin(), row.end(), to);
      return;
    case 2:
      for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<std::uint8_t>(row[i] - up[i]);
      return;
    default:
      for (std::size_t i = 0; i < n; ++i) {
        to[i] = static_cast<std::uint8_t>(row[i] - predicted(type, row.data(), up.data(), i, bpp));
      }
  }
}

// `row` = the filtered bytes `line` undone by filter `type` against `up`.
void unfilter_row(std::uint8_t type, std::span<const std::uint8_t> line, std::span<const std::uint8_t> up,
                  std::size_t bpp, std::span<std::uint8_t> row) {
  const std::size_t n = row.size();
  switch (type) {
    case 0:
      std::copy(line.begin(), line.end(), row.begin());
      return;
    case 2:
      for (std::size_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(line[i] + up[i]);
      return;
    default:
      for (std::size_t i = 0; i < n; ++i) {
        row[i] = static_cast<std::uint8_t>(line[i] + predicted(type, row.data(), up.data(), i, bpp));
      }
  }
}

// The rows of 8-bit pixels of `colors` colour samples and one alpha sample, split into colour
// rows and alpha rows a row at a time, each filtered as its row was; false when the data does
// not inflate to exactly those rows with valid filter bytes.
bool split_alpha(PngRows& rows, std::uint32_t width, std::uint32_t height) {
  const std::size_t channels = static_cast<std::size_t>(rows.colors) + 1;
  const std::size_t stride = std::size_t{width} * channels;
  std::vector<std::uint8_t> line(stride + 1);
  std::vector<std::uint8_t> pixels(stride);
  std::vector<std::uint8_t> pixels_up(stride, 0);
  std::vector<std::uint8_t> colour(std::size_t{width} * rows.colors);
  std::vector<std::uint8_t> colour_up(colour.size(), 0);
  std::vector<std::uint8_t> alpha(width);
  std::vector<std::uint8_t> alpha_up(width, 0);
  std::vector<std::uint8_t> filtered;
  Inflater in(rows.file_data);
  Deflater colour_out;
  Deflater alpha_out;
  bool opaque = true;
  for (std::uint32_t y = 0; y < height; ++y) {
    if (!in.read(line) || line[0] > 4) return false;
    const std::uint8_t type = line[0];
    unfilter_row(type, std::span(line).subspan(1), pixels_up, channels, pixels);
    for (std::size_t x = 0, c = 0; x < width; ++x) {
      const std::uint8_t* px = pixels.data() + x * channels;
      for (int k = 0; k < rows.colors; ++k) colour[c++] = px[k];
      alpha[x] = px[rows.colors];
      opaque = opaque && alpha[x] == 255;
    }
    const bool last = y + 1 == height;
    filter_row(type, colour, colour_up, static_cast<std::size_t>(rows.colors), filtered);
    if (!colour_out.write(filtered, last)) return false;
    filter_row(type, alpha, alpha_up, 1, filtered);
    if (!alpha_out.write(filtered, last)) return false;
    std::swap(pixels, pixels_up);
    std::swap(colour, colour_up);
    std::swap(alpha, alpha_up);
  }
  rows.file_data.clear();
  rows.made = colour_out.take();
  if (!opaque) rows.alpha = alpha_out.take();
  return true;
}

// The rows of a PNG that a PDF reader can show unchanged: grey (1 to 8 bits), RGB (8 bits) or
// a palette (1 to 8 bits), or 8-bit grey or RGB with alpha, whose alpha goes into rows of its
// own; not interlaced, without a transparent colour or an unusual gamma; every chunk whole
// and its checksum right. Anything else is for the decoder.
std::optional<DecodedImage> png_rows(Bytes bytes) {
  if (bytes.size() < 8 + 25) return std::nullopt;
  std::size_t at = 8;
  DecodedImage out;
  PngRows rows;
  int colour_type = -1;
  bool ended = false;
  while (!ended && bytes.size() - at >= 12) {
    const std::uint32_t length = big32(bytes, at);
    if (length > bytes.size() - at - 12) return std::nullopt;
    const Bytes type = bytes.subspan(at + 4, 4);
    const Bytes body = bytes.subspan(at + 8, length);
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(crc32(0, type.data(), 4), body.data(), static_cast<uInt>(body.size())));
    if (crc != big32(bytes, at + 8 + length)) return std::nullopt;
    const std::string_view name(reinterpret_cast<const char*>(type.data()), 4);
    if (at == 8) {
      if (name != "IHDR" || length != 13) return std::nullopt;
      out.width = big32(body, 0);
      out.height = big32(body, 4);
      rows.bits = body[8];
      colour_type = body[9];
      if (body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;  // methods, no interlacing
      const bool grey = colour_type == 0 && (rows.bits == 1 || rows.bits == 2 || rows.bits == 4 || rows.bits == 8);
      const bool rgb = colour_type == 2 && rows.bits == 8;
      const bool indexed =
          colour_type == 3 && (rows.bits == 1 || rows.bits == 2 || rows.bits == 4 || rows.bits == 8);
      const bool with_alpha = (colour_type == 4 || colour_type == 6) && rows.bits == 8;
      if (!(grey || rgb || indexed || with_alpha) || !size_allowed(out.width, out.height)) return std::nullopt;
      rows.colors = rgb || colour_type == 6 ? 3 : 1;
    } else if (name == "PLTE") {
      if (length == 0 || length % 3 != 0 || length > 768) return std::nullopt;
      rows.palette.assign(body.begin(), body.end());
    } else if (name == "tRNS") {
      return std::nullopt;  // a transparent colour: a soft mask from the decoder
    } else if (name == "gAMA") {
      // A gamma other than the usual 1/2.2 is corrected by the decoder.
      if (length != 4 || big32(body, 0) < 45000 || big32(body, 0) > 46000) return std::nullopt;
    } else if (name == "IDAT") {
      if (!body.empty()) rows.file_data.push_back(body);
    } else if (name == "IEND") {
      ended = true;
    } else if ((type[0] & 0x20) == 0) {
      return std::nullopt;  // a critical chunk not known here
    }
    at += 12 + length;
  }
  if (!ended || rows.file_data.empty() || (colour_type == 3) != !rows.palette.empty()) return std::nullopt;
  if (colour_type != 3) rows.palette.clear();
  if (colour_type == 4 || colour_type == 6) {
    if (!split_alpha(rows, out.width, out.height)) return std::nullopt;
  } else {
    const std::uint64_t row_bytes = (std::uint64_t{out.width} * rows.colors * rows.bits + 7) / 8;
    if (!rows_inflate(rows.file_data, row_bytes, out.height)) return std::nullopt;
  }
  out.png = std::move(rows);
  return out;
}

// Straight 8-bit RGBA from the picture codec, within the PDF writer's limits.
std::optional<DecodedImage> decode_other(Bytes bytes) {
  base::Result<picture::Image> image = picture::decode(bytes);
  if (!image || !size_allowed(image->width, image->height)) return std::nullopt;
  image = picture::to_rgba8(std::move(*image));
  if (!image) return std::nullopt;
  DecodedImage out;
  out.width = image->width;
  out.height = image->height;
  out.rgba = std::move(image->data);
  return out;
}

std::optional<DecodedImage> decode_png(Bytes bytes) {
  if (std::optional<DecodedImage> kept = png_rows(bytes)) return kept;
  return decode_other(bytes);
}

}  // namespace

std::optional<DecodedImage> decode_image(std::span<const std::uint8_t> bytes) {
  try {
    if (starts_with(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return decode_png(bytes);
    if (starts_with(bytes, {0xFF, 0xD8, 0xFF})) {
      const picture::JpegCheck check = picture::check_jpeg(bytes);
      switch (check.kind) {
        case picture::JpegCheck::Kind::Keep:
          if (!size_allowed(check.width, check.height)) return std::nullopt;
          return DecodedImage{check.width, check.height, true, std::nullopt, {}};
        case picture::JpegCheck::Kind::Convert:
          return decode_other(bytes);
        case picture::JpegCheck::Kind::Refused:
          return std::nullopt;
      }
    }
    return decode_other(bytes);
  } catch (...) {  // out of memory
    return std::nullopt;
  }
}

}  // namespace pdf
