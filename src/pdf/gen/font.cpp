/*
 * Reads fonts through HarfBuzz and turns the glyphs and texts recorded during drawing into the
 * five linked PDF objects of a composite font. A face is checked once on opening, which also sets
 * up per-glyph atomic arrays for widths, use bits and claimed texts. Drawing fills these arrays,
 * and subsetting later reads the use bits and leaves either a new face or an error text in
 * subset_. Writing runs the subsetting if nobody has yet, takes over that face and emits the
 * objects, reading widths and metrics from the original face.
 */
#include "pdf/gen/font.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <algorithm>
#include <cmath>

#include "base/siphash.h"

namespace pdf::gen {
namespace {

constexpr hb_tag_t kGlyf = HB_TAG('g', 'l', 'y', 'f');
constexpr hb_tag_t kCff = HB_TAG('C', 'F', 'F', ' ');
constexpr hb_tag_t kCff2 = HB_TAG('C', 'F', 'F', '2');
constexpr hb_tag_t kHead = HB_TAG('h', 'e', 'a', 'd');
constexpr hb_tag_t kGvar = HB_TAG('g', 'v', 'a', 'r');

// Longest text, in UTF-16 units, that the ToUnicode map takes for one glyph.
constexpr std::size_t kMaxGlyphText = 64;

// Tables a PDF viewer never reads from an embedded font.
constexpr hb_tag_t kDroppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
    HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'o', 'r', 'x'),
    HB_TAG('k', 'e', 'r', 'x'), HB_TAG('C', 'O', 'L', 'R'), HB_TAG('C', 'P', 'A', 'L'), HB_TAG('S', 'V', 'G', ' '),
    HB_TAG('s', 'b', 'i', 'x'), HB_TAG('C', 'B', 'D', 'T'), HB_TAG('C', 'B', 'L', 'C'), HB_TAG('E', 'B', 'D', 'T'),
    HB_TAG('E', 'B', 'L', 'C'), HB_TAG('E', 'B', 'S', 'C'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('P', 'C', 'L', 'T'), HB_TAG('m', 'e', 't', 'a'),
};

// HarfBuzz answers a missing table with an empty blob, so the length tells whether the table is
// there. The blob is a counted reference and has to be released either way.
bool has_table(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool present = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return present;
}

// Font tables are big-endian. The casts to unsigned char keep a high byte from spreading its sign:
// FF 38 gives 0xFF38, which is -200.
std::int16_t read_i16(const char* p) {
  return static_cast<std::int16_t>((static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]));
}

// Counts the bytes that start a character, and counts a four-byte character twice because UTF-16
// needs a surrogate pair for it: C3 A9 gives 1, F0 9F 98 80 gives 2.
std::size_t utf16_units(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

// The PostScript name with only letters, digits and hyphens, at most 40 bytes.
std::string postscript_name(hb_face_t* face) {
  char buf[128];
  // Goes in as the buffer's size and comes back as the number of bytes written, so a font without
  // the name skips the loop and gets the fallback.
  unsigned len = sizeof buf;
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, buf);
  std::string out;
  for (unsigned i = 0; i < len && out.size() < 40; ++i) {
    const char c = buf[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
  }
  return out.empty() ? std::string("Font") : out;
}

}  // namespace

std::unique_ptr<EmbeddedFont> EmbeddedFont::open(const FontSource& source) {
  if (source.data.empty() || source.data.size() > 0x7FFFFFFFu) return nullptr;
  std::unique_ptr<EmbeddedFont> f(new EmbeddedFont());
  // HarfBuzz refers to the caller's bytes without copying or freeing them. The size check above
  // keeps the cast to unsigned from cutting the length.
  f->blob_ = hb_blob_create(reinterpret_cast<const char*>(source.data.data()),
                            static_cast<unsigned>(source.data.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  f->face_ = hb_face_create(f->blob_, source.index);
  f->glyph_count_ = hb_face_get_glyph_count(f->face_);
  // Glyph ids are 16 bits wide, so 65536 glyphs (last id 65535) is the most that can be addressed.
  // Returning here is fine with font_ still null, since the HarfBuzz destroy functions accept
  // null.
  if (f->glyph_count_ == 0 || f->glyph_count_ > 65536) return nullptr;
  if (!has_table(f->face_, kGlyf) && !has_table(f->face_, kCff) && !has_table(f->face_, kCff2)) return nullptr;
  f->upem_ = std::max(1u, hb_face_get_upem(f->face_));
  f->font_ = hb_font_create(f->face_);
  f->variations_ = source.variations;
  f->has_variations_ = hb_ot_var_has_data(f->face_);
  if (f->has_variations_ && !source.variations.empty()) {
    std::vector<hb_variation_t> vars;
    for (const auto& [tag, value] : source.variations) vars.push_back(hb_variation_t{tag, value});
    hb_font_set_variations(f->font_, vars.data(), static_cast<unsigned>(vars.size()));
  }
  f->widths_ = std::make_unique<std::atomic<double>[]>(f->glyph_count_);
  // A negative value marks a width not yet measured. measure_width() stores nothing below zero, so
  // a glyph of zero width is not measured again.
  for (unsigned g = 0; g < f->glyph_count_; ++g) f->widths_[g].store(-1.0, std::memory_order_relaxed);
  // One bit per glyph, rounded up to whole words: 65 glyphs take two. The array starts zeroed, as
  // does texts_ below.
  f->used_ = std::make_unique<std::atomic<std::uint64_t>[]>((f->glyph_count_ + 63) / 64);
  f->texts_ = std::make_unique<std::atomic<const std::string*>[]>(f->glyph_count_);
  // Glyph 0, shown for missing characters, belongs in every subset, so the glyph list is not empty
  // even when nothing was drawn.
  f->use(0);
  return f;
}

EmbeddedFont::~EmbeddedFont() {
  // The subset face is still here only when subset() succeeded and write() did not take it.
  if (subset_ && subset_->face) hb_face_destroy(subset_->face);
  hb_font_destroy(font_);
  hb_face_destroy(face_);
  hb_blob_destroy(blob_);
}

// The font's scale is left at its default, the units per em, so the advance arrives in font units.
// It is rounded to the three decimals that write() prints: 1229 units of 2048 give 600.098.
double EmbeddedFont::measure_width(std::uint16_t glyph) {
  const double units = hb_font_get_glyph_h_advance(font_, glyph);
  const double w = std::max(0.0, std::round(units * 1000.0 / upem_ * 1000.0) / 1000.0);
  widths_[glyph].store(w, std::memory_order_relaxed);
  return w;
}

bool EmbeddedFont::claimable(std::string_view text) { return !text.empty() && utf16_units(text) <= kMaxGlyphText; }

bool EmbeddedFont::claim_text(std::uint16_t glyph, std::string_view text) {
  if (glyph >= glyph_count_) return false;
  // An earlier claim decides before the length is looked at, so repeating the same text succeeds
  // and changes nothing.
  if (const std::string* claimed = claimed_text(glyph)) return *claimed == text;
  if (!claimable(text)) return false;
  // Each string has its own allocation, so the pointers in texts_ stay valid when this vector
  // grows. The release store pairs with the acquire load in claimed_text(): a thread that sees the
  // pointer also sees the whole string.
  claimed_.push_back(std::make_unique<const std::string>(text));
  texts_[glyph].store(claimed_.back().get(), std::memory_order_release);
  return true;
}

// Runs once: subset_ is filled before the work starts, so a failure is kept too and not tried
// again. Each way out leaves either a face or an error for write().
void EmbeddedFont::subset() {
  if (subset_) return;
  Subset& made = subset_.emplace(Subset{});
  for (unsigned g = 0; g < glyph_count_; ++g) {
    // Glyph 70 is bit 6 of word 1. Going upwards gives a sorted list, which the width runs in
    // write() depend on.
    if (used_[g >> 6].load(std::memory_order_relaxed) >> (g & 63) & 1) {
      made.glyphs.push_back(static_cast<std::uint16_t>(g));
    }
  }

  if (has_table(face_, kCff2) && !has_table(face_, kGlyf)) {
    made.error = "its CFF2 outlines cannot be embedded";
    return;
  }

  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) {
    made.error = "out of memory";
    return;
  }
  hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
  for (std::uint16_t g : made.glyphs) hb_set_add(glyph_set, g);
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t tag : kDroppedTables) hb_set_add(drop, tag);
  // Keeping the glyph ids lets them serve directly as character codes and CIDs; renumbering would
  // break the identity mappings that write() declares.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
  // A variable font is pinned on every axis even when no variations were asked for, because the
  // embedded outlines must be static.
  const bool instancing = has_variations_;
  if (instancing) {
    unsigned count = hb_ot_var_get_axis_count(face_);
    std::vector<hb_ot_var_axis_info_t> axes(count);
    hb_ot_var_get_axis_infos(face_, 0, &count, axes.data());
    for (unsigned i = 0; i < count; ++i) {
      float value = axes[i].default_value;
      for (const auto& [tag, v] : variations_) {
        // The last entry for a tag wins, held to the axis range: 950 on an axis from 100 to 900
        // becomes 900.
        if (tag == axes[i].tag) value = std::clamp(v, axes[i].min_value, axes[i].max_value);
      }
      if (!hb_subset_input_pin_axis_location(input, face_, axes[i].tag, value)) {
        hb_subset_input_destroy(input);
        made.error = "its variation instance cannot be made";
        return;
      }
    }
  }
  hb_face_t* subset = hb_subset_or_fail(face_, input);
  hb_subset_input_destroy(input);
  if (!subset) {
    made.error = "it could not be subset";
    return;
  }
  made.truetype = has_table(subset, kGlyf);
  const bool cff = !made.truetype && has_table(subset, kCff);
  // A gvar table left after pinning means the outlines still vary.
  if ((!made.truetype && !cff) || (instancing && has_table(subset, kGvar))) {
    hb_face_destroy(subset);
    made.error = "its outlines cannot be embedded";
    return;
  }
  made.face = subset;
}

std::expected<void, std::string> EmbeddedFont::write(ObjectWriter& out, Ref type0, bool compress) {
  subset();
  // Nothing has been allocated or queued yet, so a refused font leaves the writer untouched.
  if (!subset_->error.empty()) return std::unexpected(subset_->error);
  hb_face_t* subset = subset_->face;
  subset_->face = nullptr;
  const bool truetype = subset_->truetype;
  const std::vector<std::uint16_t>& glyphs = subset_->glyphs;
  hb_blob_t* program = hb_face_reference_blob(subset);
  unsigned program_len = 0;
  const char* program_data = hb_blob_get_data(program, &program_len);

  // Subset tag: six capitals from the name and the glyph set.
  const std::string base_name = postscript_name(face_);
  std::string seed = base_name;
  seed.append(reinterpret_cast<const char*>(glyphs.data()), glyphs.size() * sizeof(std::uint16_t));
  std::uint64_t h = base::siphash24(seed);
  std::string font_name;
  for (int i = 0; i < 6; ++i) {
    // The digits of the hash in base 26, lowest first: a hash of 28 would give CBAAAA. With the
    // glyph ids in the seed, different subsets of one font get different tags, barring a
    // collision.
    font_name += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  font_name += '+';
  font_name += base_name;

  const Ref file_ref = out.alloc();
  const Ref descriptor_ref = out.alloc();
  const Ref cid_ref = out.alloc();
  const Ref cmap_ref = out.alloc();
  std::string d;

  // Font program.
  if (truetype) {
    // The length before compression, which the stream's own length no longer tells once it is
    // deflated.
    d = " /Length1 ";
    put_int(d, program_len);
  } else {
    d = " /Subtype /OpenType";
  }
  // The fonts are written one after the other: their streams are compressed on the workers.
  out.queue_stream(file_ref, d, std::string(program_data, program_len), compress);
  hb_blob_destroy(program);
  hb_face_destroy(subset);

  // Descriptor.
  const double scale = 1000.0 / upem_;
  double bbox[4] = {0, 0, 0, 0};
  {
    hb_blob_t* head = hb_face_reference_table(face_, kHead);
    unsigned len = 0;
    const char* p = hb_blob_get_data(head, &len);
    // The four box values lie side by side from offset 36. A table too short to hold them leaves
    // the box at zero.
    if (len >= 54) {
      for (int i = 0; i < 4; ++i) bbox[i] = read_i16(p + 36 + 2 * i) * scale;
    }
    hb_blob_destroy(head);
  }
  hb_font_extents_t extents{};
  hb_font_get_h_extents(font_, &extents);
  hb_position_t cap = 0;
  if (!hb_ot_metrics_get_position(font_, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap)) cap = extents.ascender;
  const float italic_angle = hb_style_get_value(font_, HB_STYLE_TAG_SLANT_ANGLE);
  d.clear();
  d += "<< /Type /FontDescriptor /FontName ";
  put_name(d, font_name);
  d += " /Flags ";
  // 4 marks the font as symbolic and 64 as italic. The finite check matters because NaN also
  // compares unequal to zero.
  put_int(d, 4 | (std::isfinite(italic_angle) && italic_angle != 0 ? 64 : 0));
  d += " /FontBBox [";
  for (double v : bbox) {
    d += ' ';
    put_real(d, v, 0);
  }
  d += " ] /ItalicAngle ";
  put_real(d, std::isfinite(italic_angle) ? italic_angle : 0, 2);
  d += " /Ascent ";
  put_real(d, extents.ascender * scale, 0);
  d += " /Descent ";
  put_real(d, extents.descender * scale, 0);
  d += " /CapHeight ";
  put_real(d, cap * scale, 0);
  d += " /StemV 80 ";
  d += truetype ? "/FontFile2 " : "/FontFile3 ";
  put_ref(d, file_ref);
  d += " >>";
  out.write_object(descriptor_ref, d);

  // CID font with the widths of the glyphs shown.
  d.clear();
  d += "<< /Type /Font /Subtype ";
  d += truetype ? "/CIDFontType2" : "/CIDFontType0";
  d += " /BaseFont ";
  put_name(d, font_name);
  d += " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
  put_ref(d, descriptor_ref);
  d += " /DW 0 /W [";
  for (std::size_t i = 0; i < glyphs.size();) {
    // Finds the end of a run of consecutive ids, so that they share one array: glyphs 0, 5, 6, 7
    // become 0 [w0] 5 [w5 w6 w7].
    std::size_t j = i + 1;
    while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1) ++j;
    d += ' ';
    put_int(d, glyphs[i]);
    d += " [";
    for (std::size_t k = i; k < j; ++k) {
      if (k > i) d += ' ';
      put_real(d, width(glyphs[k]), 3);
    }
    d += ']';
    i = j;
  }
  d += " ]";
  if (truetype) d += " /CIDToGIDMap /Identity";
  d += " >>";
  out.write_object(cid_ref, d);

  // ToUnicode map.
  std::vector<std::pair<std::uint16_t, const std::string*>> sorted;
  for (unsigned g = 0; g < glyph_count_; ++g) {
    if (const std::string* text = claimed_text(static_cast<std::uint16_t>(g))) {
      sorted.emplace_back(static_cast<std::uint16_t>(g), text);
    }
  }
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = sorted.begin();
  while (it != sorted.end()) {
    std::size_t n = 0;
    std::string block;
    // A bfchar section may hold at most 100 entries and states its count first, so each block is
    // built before its header: 250 texts make sections of 100, 100 and 50.
    for (; it != sorted.end() && n < 100; ++it, ++n) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      block += '<';
      block += kHex[(it->first >> 12) & 15];
      block += kHex[(it->first >> 8) & 15];
      block += kHex[(it->first >> 4) & 15];
      block += kHex[it->first & 15];
      block += "> <";
      put_utf16_hex(block, *it->second);
      block += ">\n";
    }
    put_int(cmap, static_cast<std::int64_t>(n));
    cmap += " beginbfchar\n";
    cmap += block;
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  out.queue_stream(cmap_ref, "", std::move(cmap), compress);

  // Type 0 font.
  d.clear();
  d += "<< /Type /Font /Subtype /Type0 /BaseFont ";
  // By PDF convention a CFF-based font appends the encoding's name here, while a TrueType one
  // repeats the descendant's name.
  put_name(d, truetype ? font_name : font_name + "-Identity-H");
  d += " /Encoding /Identity-H /DescendantFonts [";
  put_ref(d, cid_ref);
  d += "] /ToUnicode ";
  put_ref(d, cmap_ref);
  d += " >>";
  out.write_object(type0, d);
  return {};
}

}  // namespace pdf::gen
