/*
 * Turns font bytes into immutable faces backed by HarfBuzz and answers character, glyph and
 * advance queries on them. Face::parse has two separate parsers open the bytes, then builds the
 * HarfBuzz face and font and fills in metrics, weight and slant before anyone else sees the face.
 * Later queries only read it, apart from the coverage bitmap, which is built once on demand.
 * FontData pairs a view with an optional owner, and a blob made from owned bytes takes its own
 * share of that owner. The registry at the end is indexed by the identifiers that parse hands out.
 */
#include "fonts/face.h"

#include <hb-ot.h>

#include <atomic>
#include <cmath>
#include <shared_mutex>

#include "fonts/charmap.h"

namespace fonts::fontdb {

namespace {

std::atomic<std::uint32_t> next_face_id{1};

// Runs when HarfBuzz lets go of the blob: deletes the heap-held pointer that make_blob allocated
// and so drops its share of the bytes.
void release_owner(void* user_data) { delete static_cast<std::shared_ptr<const void>*>(user_data); }

hb_tag_t hb_tag_of(const sfnt::Tag& t) {
  return HB_TAG(static_cast<unsigned char>(t[0]), static_cast<unsigned char>(t[1]),
                static_cast<unsigned char>(t[2]), static_cast<unsigned char>(t[3]));
}

// Weight class and slant from the OS/2 table; 400 and upright without one.
struct Os2Style {
  float weight = 400;
  bool italic = false;  // italic or oblique
};

Os2Style os2_style(sfnt::Bytes os2) {
  Os2Style s;
  // Each field is read on its own, so a table that ends before byte 62 can still give its weight.
  if (auto w = sfnt::u16(os2, 4)) s.weight = *w;
  if (auto sel = sfnt::u16(os2, 62)) {
    const std::uint16_t version = sfnt::u16(os2, 0).value_or(0);
    // The oblique bit (bit 9) has a meaning only from table version 4 on: 0x200 in a version 3
    // table leaves the face upright.
    const bool oblique = version >= 4 && (*sel & 0x200) != 0;
    s.italic = oblique || (*sel & 1) != 0;
  }
  return s;
}

// With duplicate tags the first one wins. The result points into `settings` and is valid only
// while that vector is unchanged.
const VariationSetting* first_setting(const std::vector<VariationSetting>& settings, const char (&t)[5]) {
  for (const auto& s : settings) {
    if (s.tag == sfnt::tag(t)) return &s;
  }
  return nullptr;
}

}  // namespace

// No owner is recorded, so the bytes must outlive every copy of this object and every blob made
// from it.
FontData FontData::borrowed(std::span<const std::uint8_t> bytes) {
  FontData d;
  d.view_ = bytes;
  return d;
}

FontData FontData::owned(std::vector<std::uint8_t> bytes) {
  auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  // Moving the shared pointer does not move the vector it points to, so this view stays valid.
  const std::span<const std::uint8_t> view = *owner;
  return held(std::move(owner), view);
}

FontData FontData::held(std::shared_ptr<const void> owner, std::span<const std::uint8_t> bytes) {
  FontData d;
  d.owner_ = std::move(owner);
  d.view_ = bytes;
  return d;
}

hb_blob_t* FontData::make_blob() const {
  // A blob's length is an unsigned int. The empty blob makes parse fail at its check of the `head`
  // length instead of working on a truncated size.
  if (view_.size() > 0xFFFFFFFFu) return hb_blob_get_empty();
  const auto* data = reinterpret_cast<const char*>(view_.data());
  const auto size = static_cast<unsigned>(view_.size());
  if (!owner_) return hb_blob_create(data, size, HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  return hb_blob_create(data, size, HB_MEMORY_MODE_READONLY,
                        new std::shared_ptr<const void>(owner_), release_owner);
}

std::shared_ptr<const Face> Face::parse(FontData data, std::uint32_t index, std::string family, std::string style,
                                        std::optional<std::string> legacy_family,
                                        std::vector<VariationSetting> settings) {
  auto view = sfnt::FaceView::open(data.bytes(), index);
  if (!view) return nullptr;
  const sfnt::Bytes head = view->table(sfnt::tag("head"));
  // A full `head` table has 54 bytes; the units per em are read from it at byte 18.
  if (head.size() < 54) return nullptr;

  hb_blob_t* blob = data.make_blob();
  hb_face_t* hb_face = hb_face_create(blob, index);
  hb_blob_destroy(blob);
  // The shaper must see the same face: it parses the directory on its own.
  hb_blob_t* hb_head = hb_face_reference_table(hb_face, HB_TAG('h', 'e', 'a', 'd'));
  const bool shaper_opened = hb_blob_get_length(hb_head) >= 54;
  hb_blob_destroy(hb_head);
  if (!shaper_opened) {
    hb_face_destroy(hb_face);
    return nullptr;
  }
  hb_face_make_immutable(hb_face);

  // From here on the face owns both HarfBuzz objects, and its destructor releases them.
  std::shared_ptr<Face> f(new Face());
  f->hb_face_ = hb_face;
  f->hb_font_ = hb_font_create(hb_face);
  if (!settings.empty()) {
    std::vector<hb_variation_t> vars;
    vars.reserve(settings.size());
    for (const auto& s : settings) vars.push_back({hb_tag_of(s.tag), s.value});
    const unsigned axes = hb_ot_var_get_axis_count(hb_face);
    // A font without axes leaves the coordinates empty even when settings were passed.
    f->coords.assign(axes, 0);
    if (axes > 0) {
      hb_ot_var_normalize_variations(hb_face, vars.data(), static_cast<unsigned>(vars.size()), f->coords.data(),
                                     axes);
    }
    // Must come before the font is made immutable, which blocks later changes, and before the
    // metrics and advances are read, so that they belong to this instance.
    hb_font_set_var_coords_normalized(f->hb_font_, f->coords.data(), axes);
  }
  hb_font_make_immutable(f->hb_font_);

  auto metric = [&](hb_ot_metrics_tag_t tag) -> std::optional<double> {
    hb_position_t v = 0;
    if (!hb_ot_metrics_get_position(f->hb_font_, tag, &v)) return std::nullopt;
    return v;
  };
  const std::uint16_t upem = sfnt::u16(head, 18).value_or(0);
  // A zero would break any division by the em size, so it becomes 1.
  f->units_per_em = upem == 0 ? 1 : upem;
  f->ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER).value_or(0);
  // HarfBuzz gives the descender as a negative position: -250 is stored as 250.
  f->descent = -metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER).value_or(0);
  const auto cap = metric(HB_OT_METRICS_TAG_CAP_HEIGHT);
  // A missing or non-positive height is estimated from the ascent: an ascent of 1000 gives a cap
  // height of 720 and an x-height of 500.
  f->cap_height = cap && *cap > 0 ? *cap : 0.72 * f->ascent;
  const auto xh = metric(HB_OT_METRICS_TAG_X_HEIGHT);
  f->x_height = xh && *xh > 0 ? *xh : 0.5 * f->ascent;

  const Os2Style os2 = os2_style(view->table(sfnt::tag("OS/2")));
  // The OS/2 weight describes the font's default instance, so a named instance takes its `wght`
  // value or, without one, the weight its style name tells.
  if (!settings.empty()) {
    const VariationSetting* wght = first_setting(settings, "wght");
    f->weight = wght ? wght->value : weight_from_style(style);
  } else {
    f->weight = os2.weight;
  }
  // An explicit axis value settles the slant: `ital` 0 means upright even if the style name says
  // italic. `slnt` counts in either direction, so -10 is italic.
  if (const VariationSetting* ital = first_setting(settings, "ital")) {
    f->italic = ital->value >= 0.5f;
  } else if (const VariationSetting* slnt = first_setting(settings, "slnt")) {
    f->italic = std::fabs(slnt->value) > 0.1f;
  } else if (os2.italic) {
    f->italic = true;
  } else {
    f->italic = italic_from_style(style);
  }

  f->has_cmap_ = view->table(sfnt::tag("cmap")).size() >= 4;
  // Must run before `style` is moved into the face below.
  f->style_key_ = fontdb::style_key(style);
  f->data = std::move(data);
  f->index = index;
  f->family = std::move(family);
  f->style = std::move(style);
  f->legacy_family = std::move(legacy_family);
  f->settings = std::move(settings);
  f->id = next_face_id.fetch_add(1);
  return f;
}

Face::~Face() {
  hb_font_destroy(hb_font_);
  hb_face_destroy(hb_face_);
}

std::uint32_t Face::glyph_id(std::uint32_t c) const { return has_cmap_ ? nominal_glyph(hb_font_, c) : 0; }

// 1024 words of 64 bits cover U+0000 to U+FFFF. Character 0x41 (65) is bit 1 of word 1. The set is
// walked in ascending order, so the loop can stop at the first character past that range.
void Face::build_coverage() const {
  auto bits = std::make_unique<std::array<std::uint64_t, 1024>>();
  bits->fill(0);
  if (has_cmap_) {
    hb_set_t* mapped = hb_set_create();
    collect_mapped(hb_face_, hb_font_, mapped);
    hb_codepoint_t c = HB_SET_VALUE_INVALID;
    while (hb_set_next(mapped, &c) && c <= 0xFFFF) (*bits)[c / 64] |= std::uint64_t{1} << (c % 64);
    hb_set_destroy(mapped);
  }
  coverage_ = std::move(bits);
}

bool Face::has_char(std::uint32_t c) const {
  if (c > 0xFFFF) return glyph_id(c) != 0;
  // Threads that arrive during the first build wait for it; afterwards the bitmap is read without
  // a lock.
  std::call_once(coverage_once_, [this] { build_coverage(); });
  return ((*coverage_)[c / 64] >> (c % 64)) & 1;
}

double Face::advance(std::uint32_t glyph) const {
  if (glyph >= hb_face_get_glyph_count(hb_face_)) return units_per_em * 0.5;
  return hb_font_get_glyph_h_advance(hb_font_, glyph);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> Face::covered_chars() const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  if (!has_cmap_) return out;
  hb_set_t* mapped = hb_set_create();
  collect_mapped(hb_face_, hb_font_, mapped);
  out.reserve(hb_set_get_population(mapped));
  hb_codepoint_t c = HB_SET_VALUE_INVALID;
  while (hb_set_next(mapped, &c)) {
    // Values ascend, so nothing valid follows one past 0x10FFFF, while valid characters do follow
    // the surrogates, which are only skipped.
    if (c > 0x10FFFF) break;
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    out.emplace_back(c, nominal_glyph(hb_font_, c));
  }
  hb_set_destroy(mapped);
  return out;
}

const Face* shared_face(const std::shared_ptr<const Face>& face) {
  static std::shared_mutex mutex;
  // Slots by face identifier; a filled slot keeps its face for good.
  static auto* slots = new std::vector<std::shared_ptr<const Face>>();
  {
    // A face already registered needs only the shared lock. The pointer outlives the lock because
    // a filled slot is never cleared.
    std::shared_lock lock(mutex);
    if (face->id < slots->size() && (*slots)[face->id]) return (*slots)[face->id].get();
  }
  std::unique_lock lock(mutex);
  // Growing the vector moves the shared pointers, not the faces, so pointers returned earlier stay
  // valid.
  if (slots->size() < std::size_t{face->id} + 1) slots->resize(std::size_t{face->id} + 1);
  auto& slot = (*slots)[face->id];
  // Checked again because another thread may have filled the slot between the two locks.
  if (!slot) slot = face;
  return slot.get();
}

}  // namespace fonts::fontdb
