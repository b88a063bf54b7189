/*
 * Turns pixels, JPEG data and PNG rows into stream dictionaries with encoded bytes, and records
 * one page with the resource numbers it hands out. The image functions check their input first and
 * answer none for what they cannot describe. A recorder looks a key up in the document's numbers,
 * then among the page's own new ones, and only then takes the next number and appends an event, so
 * events stand in the order the numbers were given. Ending the page closes the surface, may
 * compress its content and moves the record out, so it is the recorder's last call.
 */
#include "pdf/gen/page.h"

#include "pdf/gen/object_writer.h"
#include "pdf/gen/syntax.h"

namespace pdf::gen {
namespace {

// The values index next_ and first_new, so their order must match the order in which the
// constructor fills next_.
enum Kind { kFont = 0, kImage = 1, kGState = 2, kGroup = 3 };

// The start of frame marker of a JPEG stream: (width, height, components); none when it
// cannot be found or the coding cannot be shown by a PDF reader.
struct JpegInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
};
std::optional<JpegInfo> read_jpeg_info(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::size_t i = 2;
  // The marker and the two length bytes after it must lie within the data before they are read.
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[i + 1];
    // A marker may be preceded by extra 0xFF fill bytes; stepping one byte keeps the last of them
    // as the marker's prefix.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone with no length after them, so reading one would misplace the next
    // segment.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the scan
    // The length counts its own two bytes but not the marker: 00 10 gives 16, and the next marker
    // is at i + 18.
    const std::size_t len = (std::size_t{b[i + 2]} << 8) | b[i + 3];
    if (len < 2 || i + 2 + len > b.size()) return std::nullopt;
    // C4, C8 and CC lie in the range of frame markers but start no frame, so they are skipped like
    // other segments.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // A length of at least 8 covers itself and the six bytes read through p below.
      if (marker > 0xC2 || len < 8) return std::nullopt;  // lossless, hierarchical or arithmetic
      const std::uint8_t* p = b.data() + i + 4;
      // Only 8-bit samples pass, since prepare_image_jpeg writes a fixed /BitsPerComponent 8.
      if (p[0] != 8) return std::nullopt;
      JpegInfo info;
      // The height comes before the width in a frame header.
      info.height = (std::uint32_t{p[1]} << 8) | p[2];
      info.width = (std::uint32_t{p[3]} << 8) | p[4];
      info.components = p[5];
      if (info.width == 0 || info.height == 0 || (info.components != 1 && info.components != 3)) return std::nullopt;
      return info;
    }
    i += 2 + len;
  }
  return std::nullopt;
}

// The entries that open an image's dictionary: its type and size.
std::string image_entries(std::uint32_t width, std::uint32_t height) {
  // Every entry begins with a space, so dictionary pieces can be joined in sequence without
  // separators.
  std::string d = " /Type /XObject /Subtype /Image /Width ";
  put_int(d, width);
  d += " /Height ";
  put_int(d, height);
  return d;
}

// The dictionary entries that tell a reader how to undo the PNG filters of the rows.
std::string png_predictor(int colors, int bits, std::uint32_t width) {
  // Predictor 15 lets each row choose its filter by its leading byte; colours, bits and columns
  // must match the rows, as the reader derives the row length from them.
  std::string d = " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors ";
  put_int(d, colors);
  d += " /BitsPerComponent ";
  put_int(d, bits);
  d += " /Columns ";
  put_int(d, width);
  d += " >>";
  return d;
}

// The data Flate-compressed, or as it is when compression fails.
EncodedStream compressed(std::string dict, std::vector<std::uint8_t> data) {
  EncodedStream out;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  // /Filter is added only on success; on failure the raw data replaces whatever is in out.owned,
  // so dictionary and bytes agree.
  if (deflate_data(text, out.owned)) {
    out.dict = std::move(dict) + " /Filter /FlateDecode";
  } else {
    out.dict = std::move(dict);
    out.owned = std::move(data);
  }
  return out;
}

}  // namespace

// X falls to the default together with any unknown letter, so an unexpected letter is answered as
// a group.
int resource_kind(char letter) {
  switch (letter) {
    case 'F':
      return kFont;
    case 'I':
      return kImage;
    case 'G':
      return kGState;
    default:
      return kGroup;
  }
}

// ---- Images ----

std::optional<PreparedImage> prepare_image_rgba(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba) {
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (width == 0 || height == 0 || rgba.size() != pixels * 4) return std::nullopt;
  std::vector<std::uint8_t> rgb(pixels * 3);
  bool opaque = true;
  for (std::uint64_t i = 0; i < pixels; ++i) {
    rgb[3 * i] = rgba[4 * i];
    rgb[3 * i + 1] = rgba[4 * i + 1];
    rgb[3 * i + 2] = rgba[4 * i + 2];
    opaque = opaque && rgba[4 * i + 3] == 255;
  }
  const std::string size_entries = image_entries(width, height) + " /BitsPerComponent 8";
  PreparedImage out;
  if (!opaque) {
    std::vector<std::uint8_t> alpha(pixels);
    for (std::uint64_t i = 0; i < pixels; ++i) alpha[i] = rgba[4 * i + 3];
    out.mask = compressed(size_entries + " /ColorSpace /DeviceGray", std::move(alpha));
  }
  // The offset falls between two entries, after the bit depth and before /ColorSpace; compressed()
  // only appends to the dictionary, so it stays valid.
  out.mask_at = size_entries.size();
  out.image = compressed(size_entries + " /ColorSpace /DeviceRGB", std::move(rgb));
  return out;
}

std::optional<PreparedImage> prepare_image_jpeg(std::span<const std::uint8_t> jpeg, bool interpolate) {
  const std::optional<JpegInfo> info = read_jpeg_info(jpeg);
  if (!info) return std::nullopt;
  PreparedImage out;
  std::string& d = out.image.dict;
  d = image_entries(info->width, info->height);
  d += " /BitsPerComponent 8 /ColorSpace ";
  d += info->components == 1 ? "/DeviceGray" : "/DeviceRGB";
  if (interpolate) d += " /Interpolate true";
  d += " /Filter /DCTDecode";
  // Only a view is stored, so the caller's JPEG bytes must outlive the prepared image.
  out.image.outside = {jpeg};
  return out;
}

std::optional<PreparedImage> prepare_image_png_rows(std::uint32_t width, std::uint32_t height, int colors, int bits,
                                                    std::span<const std::uint8_t> palette,
                                                    std::span<const std::span<const std::uint8_t>> zlib_rows,
                                                    std::vector<std::uint8_t> made,
                                                    std::vector<std::uint8_t> alpha_rows) {
  const bool indexed = !palette.empty();
  // The palette limit of 768 bytes is 256 RGB triples. Alpha rows need 8 bits because the mask's
  // dictionary shares the image's /BitsPerComponent.
  if (width == 0 || height == 0 || (colors != 1 && colors != 3) || (indexed && colors != 1) ||
      (bits != 1 && bits != 2 && bits != 4 && bits != 8) || palette.size() % 3 != 0 || palette.size() > 768 ||
      (!alpha_rows.empty() && (indexed || bits != 8))) {
    return std::nullopt;
  }
  PreparedImage out;
  std::string d = image_entries(width, height);
  d += " /BitsPerComponent ";
  put_int(d, bits);
  if (!alpha_rows.empty()) {
    out.mask.emplace();
    out.mask->dict = d + " /ColorSpace /DeviceGray" + png_predictor(1, 8, width);
    out.mask->owned = std::move(alpha_rows);
  }
  // Taken before the colour space is appended, so the mask's reference goes in at an entry
  // boundary.
  out.mask_at = d.size();
  d += " /ColorSpace ";
  if (indexed) {
    d += "[/Indexed /DeviceRGB ";
    // An indexed colour space states its highest index, not its count: a 6-byte palette has two
    // colours and gives 1.
    put_int(d, static_cast<std::int64_t>(palette.size() / 3) - 1);
    d += " <";
    put_hex(d, std::string_view(reinterpret_cast<const char*>(palette.data()), palette.size()));
    d += ">]";
  } else {
    d += colors == 1 ? "/DeviceGray" : "/DeviceRGB";
  }
  d += png_predictor(colors, bits, width);
  out.image.dict = std::move(d);
  // With no bytes of its own the image keeps views of the caller's rows, whose bytes must then
  // outlive it; the list of pieces itself is copied.
  if (made.empty()) {
    out.image.outside.assign(zlib_rows.begin(), zlib_rows.end());
  } else {
    out.image.owned = std::move(made);
  }
  return out;
}

// ---- Recording a page ----

PageRecorder::PageRecorder(std::shared_ptr<const ResourceNumbers> known, float width, float height,
                           bool final_claims)
    : known_(std::move(known)),
      final_claims_(final_claims),
      next_{known_->font_count, known_->image_count, known_->gstate_count, known_->group_count},
      image_limit_(known_->image_count),
      surface_(*this, width, height) {
  page_.width = width;
  page_.height = height;
  // Kept before anything is drawn: a number at or above first_new for its kind is new on this
  // page, a lower one is the document's.
  for (int k = 0; k < 4; ++k) page_.first_new[k] = next_[k];
}

// A font the document knows has a number but perhaps no slot in fonts_ yet, so that path goes on
// to fill it; a font already met on this page has its slot and returns early.
FontId PageRecorder::use_font(std::uint32_t key, const std::shared_ptr<EmbeddedFont>& font) {
  FontId number = 0;
  if (const auto known = known_->fonts.find(key); known != known_->fonts.end()) {
    number = known->second;
  } else if (const auto met = new_fonts_.find(key); met != new_fonts_.end()) {
    return met->second;
  } else {
    number = next_[kFont]++;
    new_fonts_.emplace(key, number);
    page_.events.push_back(PageEvent{PageEvent::Font{key, font, number}});
  }
  // Slots skipped by the resize stay null: number 5 with two slots grows the table to six, and
  // font() answers null for 2 to 4.
  if (fonts_.size() <= number) fonts_.resize(std::size_t{number} + 1, nullptr);
  fonts_[number] = font.get();
  return number;
}

// A set takes a run of numbers: with 4 next and three images it gets 4, 5 and 6, and 7 is next.
// Raising image_limit_ along with it makes has_image() accept the whole run.
ImageId PageRecorder::use_images(const std::string& key, const std::shared_ptr<ImageSet>& images) {
  if (const auto known = known_->images.find(key); known != known_->images.end()) return known->second;
  if (const auto met = new_images_.find(key); met != new_images_.end()) return met->second;
  const ImageId first = next_[kImage];
  next_[kImage] += static_cast<std::uint32_t>(images->size());
  image_limit_ = next_[kImage];
  new_images_.emplace(key, first);
  page_.events.push_back(PageEvent{PageEvent::Images{key, images, first}});
  return first;
}

// The pair is the key, so equal fill and stroke opacities share one state across the page and with
// the document.
std::uint32_t PageRecorder::gstate(int fill_alpha, int stroke_alpha) {
  const std::pair<int, int> key{fill_alpha, stroke_alpha};
  if (const auto known = known_->gstates.find(key); known != known_->gstates.end()) return known->second;
  if (const auto met = new_gstates_.find(key); met != new_gstates_.end()) return met->second;
  const std::uint32_t number = next_[kGState]++;
  new_gstates_.emplace(key, number);
  page_.events.push_back(PageEvent{PageEvent::GState{key, number}});
  return number;
}

// Groups are not looked up by content: each call takes a new number and adds an event, even for
// identical drawing.
std::uint32_t PageRecorder::add_group(Content content, const double bbox[4]) {
  PageEvent::Group group;
  group.content = std::move(content);
  for (int i = 0; i < 4; ++i) group.bbox[i] = bbox[i];
  group.number = next_[kGroup]++;
  const std::uint32_t number = group.number;
  page_.events.push_back(PageEvent{std::move(group)});
  return number;
}

// Without final claims the page's first text for a glyph wins: after "a", another "a" answers true
// and "b" false, and only the first adds to the claims.
bool PageRecorder::claim_new_text(EmbeddedFont& font, std::uint16_t glyph, std::string_view text) {
  if (final_claims_) return font.claim_text(glyph, text);
  // The pages before this one may claim the glyph yet; the document checks when it adds it.
  if (!EmbeddedFont::claimable(text)) return false;
  const auto [at, fresh] = claimed_.try_emplace({&font, glyph}, text);
  if (fresh) page_.claims.push_back(GlyphClaim{&font, glyph, std::string(text)});
  return fresh || at->second == text;
}

// The surface is finished first, because that closes what is still open and so completes the
// content and the mark count.
PageRecording PageRecorder::finish(bool compress) {
  page_.content = surface_.finish();
  page_.marks = surface_.mark_count();
  if (compress) {
    EncodedStream packed;
    // If compression fails, packed stays unset and the plain content remains in the record.
    if (deflate_data(page_.content.ops, packed.owned)) {
      packed.dict = " /Filter /FlateDecode";
      page_.packed = std::move(packed);
      // Without new resources the page keeps its numbers: its ops are not needed again.
      if (page_.events.empty()) page_.content = Content{};
    }
  }
  // The move is explicit because a returned member would otherwise be copied; page_ holds no
  // usable record afterwards.
  return std::move(page_);
}

}  // namespace pdf::gen
