// A page drawn apart from its document: its content stream with the resource names it
// uses, the fonts, images, opacity states and groups it used first, and the glyph texts it
// claimed first. Pages are recorded on any thread, each by one, with the numbers the
// document had given when the page was started; the document takes them in page order
// (PdfDocument::add_page), numbering what was new in the same order as if it had drawn the
// pages one after the other itself, so the file does not depend on how they were drawn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "pdf/gen/font.h"
#include "pdf/gen/surface.h"
#include "pdf/gen/types.h"

namespace pdf::gen {

// A stream's dictionary entries (its /Filter among them) and its encoded data: pieces of
// bytes that outlive the document, or, without pieces, bytes of its own.
struct EncodedStream {
  std::string dict;
  std::vector<std::uint8_t> owned;
  std::vector<std::span<const std::uint8_t>> outside;

  std::vector<std::span<const std::uint8_t>> data() const {
    return outside.empty() ? std::vector<std::span<const std::uint8_t>>{owned} : outside;
  }
};

// An image made ready to embed: its soft mask, if any, and the image, whose dictionary
// takes the mask's reference after its first `mask_at` bytes.
struct PreparedImage {
  std::optional<EncodedStream> mask;
  EncodedStream image;
  std::size_t mask_at = 0;
};

// An image from 8-bit RGBA pixels (rows top first, width × height × 4 bytes), colour and
// alpha compressed here; its alpha becomes a soft mask unless every pixel is opaque. None
// for inconsistent sizes.
std::optional<PreparedImage> prepare_image_rgba(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba);
// An image that keeps JPEG data as it is; none unless it is baseline or progressive JPEG with
// one (grey) or three (colour) components.
std::optional<PreparedImage> prepare_image_jpeg(std::span<const std::uint8_t> jpeg, bool interpolate);
// An image from zlib data of rows that each start with a PNG filter byte, kept as it is (the
// pieces one after the other; `made`, when given, is their own bytes instead): `colors` 1
// (grey) or 3 (RGB) components of `bits` each, or with a palette (RGB triples, 1 to 256 of
// them) one index of `bits`; with `alpha_rows`, 8-bit colour rows and, as its soft mask, such
// rows of one alpha sample a pixel. None for inconsistent parameters.
std::optional<PreparedImage> prepare_image_png_rows(std::uint32_t width, std::uint32_t height, int colors, int bits,
                                                    std::span<const std::uint8_t> palette,
                                                    std::span<const std::span<const std::uint8_t>> zlib_rows,
                                                    std::vector<std::uint8_t> made = {},
                                                    std::vector<std::uint8_t> alpha_rows = {});

// The images of one picture (one image, or the bitmaps of a metafile), made ready once and
// shared by every page that shows them. The first page added to the document with them
// embeds them: their data is handed over once.
class ImageSet {
 public:
  explicit ImageSet(std::vector<PreparedImage> images) : count_(images.size()), images_(std::move(images)) {}
  std::size_t size() const { return count_; }
  // The images, the first time; none afterwards.
  std::vector<PreparedImage> take() {
    const std::lock_guard lock(mutex_);
    return std::move(images_);
  }

 private:
  const std::size_t count_;
  std::mutex mutex_;
  std::vector<PreparedImage> images_;
};

// The numbers a document has given so far, by the keys the pages use: a font by its key, an
// image set by its key (the number of its first image; the others follow), an opacity state
// by its two opacities; and how many fonts, images, states and groups it has.
struct ResourceNumbers {
  std::unordered_map<std::uint32_t, FontId> fonts;
  std::unordered_map<std::string, ImageId> images;
  std::map<std::pair<int, int>, std::uint32_t> gstates;
  std::uint32_t font_count = 0;
  std::uint32_t image_count = 0;
  std::uint32_t gstate_count = 0;
  std::uint32_t group_count = 0;
};

// What a page used first, in drawing order, by the number the page gave it.
struct PageEvent {
  struct Font {
    std::uint32_t key = 0;
    std::shared_ptr<EmbeddedFont> font;
    FontId number = 0;
  };
  struct Images {
    std::string key;
    std::shared_ptr<ImageSet> images;
    ImageId first = 0;
  };
  struct GState {
    std::pair<int, int> alphas;  // fill and stroke, thousandths
    std::uint32_t number = 0;
  };
  struct Group {
    Content content;
    double bbox[4] = {0, 0, 0, 0};
    std::uint32_t number = 0;
  };
  std::variant<Font, Images, GState, Group> value;
};

// A text a page claimed for a glyph that had none when the page was drawn.
struct GlyphClaim {
  EmbeddedFont* font = nullptr;
  std::uint16_t glyph = 0;
  std::string text;
};

struct PageRecording {
  float width = 0;
  float height = 0;
  Content content;
  std::vector<PageEvent> events;
  std::vector<GlyphClaim> claims;
  std::uint32_t marks = 0;  // marked-content identifiers used
  // The numbers the page's new fonts, images, states and groups start from.
  std::uint32_t first_new[4] = {0, 0, 0, 0};
  // The content compressed where it was drawn, good while the document gives every new
  // resource the number the page gave it.
  std::optional<EncodedStream> packed;
};

// Draws one page for a document: the surface, and the numbers of the fonts and images its
// caller uses on it. One thread uses a recorder.
class PageRecorder {
 public:
  // `known`: the document's numbers when the page is started. With `final_claims` the page is
  // the next one the document takes, drawn on the thread that adds pages: texts are claimed
  // on the fonts at once.
  PageRecorder(std::shared_ptr<const ResourceNumbers> known, float width, float height, bool final_claims = false);
  PageRecorder(const PageRecorder&) = delete;
  PageRecorder& operator=(const PageRecorder&) = delete;

  Surface& surface() { return surface_; }

  // The number of a font on this page (the same for the same key).
  FontId use_font(std::uint32_t key, const std::shared_ptr<EmbeddedFont>& font);
  // The number of the first image of the set on this page; the others follow it.
  ImageId use_images(const std::string& key, const std::shared_ptr<ImageSet>& images);

  // Ends the drawing (closing what was left open); with `compress` the content is compressed
  // here.
  PageRecording finish(bool compress);

 private:
  friend class Surface;

  EmbeddedFont* font(FontId id) const { return id < fonts_.size() ? fonts_[id] : nullptr; }
  bool has_image(ImageId id) const { return id < image_limit_; }
  std::uint32_t gstate(int fill_alpha, int stroke_alpha);
  std::uint32_t add_group(Content content, const double bbox[4]);
  // Whether the glyph may show the text through the ToUnicode map; a glyph already claimed
  // (nearly every one after the first pages) is answered here, a new claim by claim_new_text.
  bool claim_text(EmbeddedFont& font, std::uint16_t glyph, std::string_view text) {
    if (const std::string* claimed = font.claimed_text(glyph)) {
      if (claimed->size() != text.size()) return false;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if ((*claimed)[i] != text[i]) return false;
      }
      return true;
    }
    return claim_new_text(font, glyph, text);
  }
  bool claim_new_text(EmbeddedFont& font, std::uint16_t glyph, std::string_view text);

  std::shared_ptr<const ResourceNumbers> known_;
  const bool final_claims_;
  PageRecording page_;
  std::unordered_map<std::uint32_t, FontId> new_fonts_;
  std::unordered_map<std::string, ImageId> new_images_;
  std::map<std::pair<int, int>, std::uint32_t> new_gstates_;
  std::uint32_t next_[4];  // the next new number of each kind
  std::vector<EmbeddedFont*> fonts_;  // by number
  ImageId image_limit_ = 0;
  std::map<std::pair<const EmbeddedFont*, std::uint16_t>, std::string> claimed_;
  Surface surface_;
};

// Which kind of resource a name letter is: F font, I image, G opacity state, X group.
int resource_kind(char letter);

}  // namespace pdf::gen
