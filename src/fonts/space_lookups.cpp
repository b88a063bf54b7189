#include "fonts/space_lookups.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>

namespace fonts {

namespace sfnt {

namespace {

constexpr std::uint16_t kUseMarkFilteringSet = 0x0010;

// Where the offset at `at` (relative to `base`) points; nullopt when it does not fit or is 0.
std::optional<std::size_t> offset16(Bytes b, std::size_t base, std::size_t at) {
  const auto v = u16(b, at);
  if (!v || *v == 0) return std::nullopt;
  return base + *v;
}

// Whether any of the `count` classes at `at` is 0; nullopt when they do not fit.
std::optional<bool> any_class_zero(Bytes b, std::size_t at, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = u16(b, at + 2 * i);
    if (!c) return std::nullopt;
    if (*c == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<std::vector<Lookup>> read_lookups(Bytes table, bool positioning) {
  const std::uint16_t extension = positioning ? 9 : 7;
  if (table.empty()) return std::vector<Lookup>{};
  const auto list = offset16(table, 0, 8);
  if (!list) return u16(table, 8) ? std::optional<std::vector<Lookup>>(std::vector<Lookup>{}) : std::nullopt;
  const auto count = u16(table, *list);
  if (!count) return std::nullopt;
  constexpr std::size_t kMostSubtables = 1 << 16;
  std::size_t subtables_in_all = 0;
  std::vector<Lookup> lookups;
  lookups.reserve(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    const auto at = offset16(table, *list, *list + 2 + 2 * i);
    if (!at) return std::nullopt;
    const auto type = u16(table, *at);
    const auto flags = u16(table, *at + 2);
    const auto subtables = u16(table, *at + 4);
    if (!type || !flags || !subtables) return std::nullopt;
    subtables_in_all += *subtables;
    if (subtables_in_all > kMostSubtables) return std::nullopt;
    Lookup lookup{*type, *flags, {}};
    lookup.subtables.reserve(*subtables);
    std::optional<std::uint16_t> held;
    for (std::size_t s = 0; s < *subtables; ++s) {
      auto sub = offset16(table, *at, *at + 6 + 2 * s);
      if (!sub) return std::nullopt;
      if (*type == extension) {
        const auto inner_type = u16(table, *sub + 2);
        const auto inner = u32(table, *sub + 4);
        if (!inner_type || !inner || *inner == 0 || *inner >= table.size() - *sub) return std::nullopt;
        if (held && *held != *inner_type) return std::nullopt;
        held = *inner_type;
        sub = *sub + *inner;
      }
      lookup.subtables.push_back(*sub);
    }
    if (held) lookup.type = *held;
    if ((*flags & kUseMarkFilteringSet) && !u16(table, *at + 6 + 2 * std::size_t{*subtables})) return std::nullopt;
    lookups.push_back(std::move(lookup));
  }
  return lookups;
}

std::optional<std::uint16_t> glyph_class(Bytes table, std::size_t at, std::uint32_t glyph) {
  const auto format = u16(table, at);
  if (!format) return std::nullopt;
  if (*format == 1) {
    const auto start = u16(table, at + 2);
    const auto count = u16(table, at + 4);
    if (!start || !count) return std::nullopt;
    if (glyph < *start || glyph - *start >= *count) return std::uint16_t{0};
    return u16(table, at + 6 + 2 * std::size_t{glyph - *start});
  }
  if (*format == 2) {
    const auto ranges = u16(table, at + 2);
    if (!ranges) return std::nullopt;
    for (std::size_t i = 0; i < *ranges; ++i) {
      const std::size_t r = at + 4 + 6 * i;
      const auto first = u16(table, r);
      const auto last = u16(table, r + 2);
      const auto value = u16(table, r + 4);
      if (!first || !last || !value) return std::nullopt;
      if (glyph >= *first && glyph <= *last) return *value;
    }
    return std::uint16_t{0};
  }
  return std::nullopt;
}

bool class_zero_may_match(Bytes table, std::size_t subtable, bool chained, std::uint32_t glyph, std::size_t& budget) {
  const auto take = [&budget](std::size_t n) {
    if (n > budget) {
      budget = 0;
      return false;
    }
    budget -= n;
    return true;
  };
  const auto format = u16(table, subtable);
  if (!format) return true;
  if (*format != 2) return false;
  // The class definitions: backtrack, input, lookahead (a plain context has the input's only).
  const std::size_t defs = chained ? 3 : 1;
  bool zero[3] = {false, false, false};
  for (std::size_t d = 0; d < defs; ++d) {
    const auto def = offset16(table, subtable, subtable + 4 + 2 * d);
    if (!def) {
      zero[d] = true;  // no definition: every glyph is of class 0
      continue;
    }
    const auto ranges = u16(table, *def + 2);
    if (!ranges || !take(*ranges + 1u)) return true;
    const auto c = glyph_class(table, *def, glyph);
    if (!c) return true;
    zero[d] = *c == 0;
  }
  if (!zero[0] && !zero[1] && !zero[2]) return false;
  const std::size_t sets_at = subtable + 4 + 2 * defs;
  const auto sets = u16(table, sets_at);
  if (!sets || !take(*sets)) return true;
  for (std::size_t s = 0; s < *sets; ++s) {
    const auto set = offset16(table, subtable, sets_at + 2 + 2 * s);
    if (!set) continue;
    const auto rules = u16(table, *set);
    if (!rules || !take(*rules)) return true;
    for (std::size_t r = 0; r < *rules; ++r) {
      const auto rule = offset16(table, *set, *set + 2 + 2 * r);
      if (!rule) return true;
      std::size_t at = *rule;
      if (chained) {
        // backtrack count and classes, input count and classes after the first, lookahead.
        for (std::size_t part = 0; part < 3; ++part) {
          const auto n = u16(table, at);
          if (!n) return true;
          const std::size_t classes = part == 1 ? (*n == 0 ? 0 : *n - 1u) : *n;
          if (!take(classes + 1)) return true;
          const auto has_zero = any_class_zero(table, at + 2, classes);
          if (!has_zero) return true;
          if (*has_zero && zero[part]) return true;
          at += 2 + 2 * classes;
        }
      } else {
        const auto n = u16(table, at);
        if (!n) return true;
        const std::size_t classes = *n == 0 ? 0 : *n - 1u;
        if (!take(classes + 1)) return true;
        const auto has_zero = any_class_zero(table, at + 4, classes);
        if (!has_zero || (*has_zero && zero[0])) return true;
      }
    }
  }
  return false;
}

}  // namespace sfnt

namespace fontdb {

namespace {

constexpr std::uint16_t kIgnoreBaseGlyphs = 0x0002;

struct Blob {
  hb_blob_t* blob;
  explicit Blob(hb_face_t* face, hb_tag_t tag) : blob(hb_face_reference_table(face, tag)) {}
  ~Blob() { hb_blob_destroy(blob); }
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;
  sfnt::Bytes bytes() const {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    return {reinterpret_cast<const std::uint8_t*>(data), length};
  }
};

// The glyph's class in the glyph definition table's class definitions; 0 without them, none
// when they do not fit.
std::optional<std::uint16_t> gdef_glyph_class(hb_face_t* face, std::uint32_t glyph) {
  const Blob gdef(face, HB_TAG('G', 'D', 'E', 'F'));
  const sfnt::Bytes bytes = gdef.bytes();
  if (bytes.empty()) return std::uint16_t{0};
  const std::optional<std::uint16_t> at = sfnt::u16(bytes, 4);
  if (!at) return std::nullopt;
  if (*at == 0) return std::uint16_t{0};
  return sfnt::glyph_class(bytes, *at, glyph);
}

struct GlyphSets {
  hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
  ~GlyphSets() {
    for (hb_set_t* s : sets) hb_set_destroy(s);
  }
  GlyphSets() = default;
  GlyphSets(const GlyphSets&) = delete;
  GlyphSets& operator=(const GlyphSets&) = delete;
};

// Where a lookup's glyph sets hold a glyph: among what it matches before or after the glyphs
// it changes, or among those glyphs and what it puts in their place.
struct Holds {
  bool context = false;
  bool changed = false;
  bool any() const { return context || changed; }
};

Holds lookup_holds(hb_face_t* face, hb_tag_t table, unsigned index, hb_codepoint_t glyph) {
  GlyphSets g;
  hb_ot_layout_lookup_collect_glyphs(face, table, index, g.sets[0], g.sets[1], g.sets[2], g.sets[3]);
  return {hb_set_has(g.sets[0], glyph) || hb_set_has(g.sets[2], glyph),
          hb_set_has(g.sets[1], glyph) || hb_set_has(g.sets[3], glyph)};
}

constexpr hb_script_t kWordScripts[] = {HB_SCRIPT_LATIN, HB_SCRIPT_GREEK, HB_SCRIPT_CYRILLIC, HB_SCRIPT_INVALID};

// The lookups the shaper applies to left-to-right text in the scripts laid out by words, with
// no features asked for and no language, at the face's coordinates.
std::vector<bool> applied_lookups(hb_face_t* face, hb_tag_t table, const std::vector<int>& coords, std::size_t count) {
  std::vector<bool> applied(count, false);
  hb_set_t* set = hb_set_create();
  for (const hb_script_t script : kWordScripts) {
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = HB_DIRECTION_LTR;
    props.script = script;
    hb_shape_plan_t* plan = hb_shape_plan_create_cached2(face, &props, nullptr, 0, coords.data(),
                                                         static_cast<unsigned>(coords.size()), nullptr);
    hb_ot_shape_plan_collect_lookups(plan, table, set);
    hb_shape_plan_destroy(plan);
  }
  for (hb_codepoint_t i = HB_SET_VALUE_INVALID; hb_set_next(set, &i);) {
    if (i < count) applied[i] = true;
  }
  hb_set_destroy(set);
  return applied;
}

// The lookups that only the fraction features name. The shaper applies those to the digits and
// fraction slash of a fraction alone, so a space is only ever their context.
std::vector<bool> fraction_lookups(hb_face_t* face, hb_tag_t table, std::size_t count) {
  std::vector<bool> fraction(count, false);
  std::vector<bool> other(count, false);
  unsigned features = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
  std::vector<hb_tag_t> tags(features);
  hb_ot_layout_table_get_feature_tags(face, table, 0, &features, tags.data());
  for (unsigned f = 0; f < features; ++f) {
    const bool is_fraction = tags[f] == HB_TAG('f', 'r', 'a', 'c') || tags[f] == HB_TAG('n', 'u', 'm', 'r') ||
                             tags[f] == HB_TAG('d', 'n', 'o', 'm');
    unsigned n = hb_ot_layout_feature_get_lookups(face, table, f, 0, nullptr, nullptr);
    std::vector<unsigned> indices(n);
    hb_ot_layout_feature_get_lookups(face, table, f, 0, &n, indices.data());
    for (unsigned k = 0; k < n; ++k) {
      if (indices[k] < count) (is_fraction ? fraction : other)[indices[k]] = true;
    }
  }
  for (std::size_t i = 0; i < count; ++i) fraction[i] = fraction[i] && !other[i];
  return fraction;
}

bool has_feature(hb_face_t* face, hb_tag_t table, hb_tag_t feature) {
  unsigned count = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
  std::vector<hb_tag_t> tags(count);
  hb_ot_layout_table_get_feature_tags(face, table, 0, &count, tags.data());
  return std::find(tags.begin(), tags.begin() + count, feature) != tags.begin() + count;
}

bool table_is_local(hb_face_t* face, hb_tag_t tag, bool positioning, hb_codepoint_t space,
                    const std::vector<int>& coords) {
  std::size_t budget = 1 << 20;  // values of class-matched rules read, in all
  const Blob blob(face, tag);
  const sfnt::Bytes bytes = blob.bytes();
  const auto lookups = sfnt::read_lookups(bytes, positioning);
  if (!lookups) return false;
  const std::vector<bool> applied = applied_lookups(face, tag, coords, lookups->size());
  const std::vector<bool> fraction = fraction_lookups(face, tag, lookups->size());
  for (unsigned i = 0; i < lookups->size(); ++i) {
    if (!applied[i]) continue;
    const sfnt::Lookup& l = (*lookups)[i];
    const std::uint16_t t = l.type;
    const bool one_glyph = positioning ? t == 1 : (t == 1 || t == 2 || t == 3);
    if (one_glyph && positioning) continue;  // moves a glyph by itself
    // A lookup that passes over base glyphs could pass over a space; attaching a mark looks
    // only at the glyphs right before it, whatever the flags.
    const bool attaches_mark = positioning && t >= 4 && t <= 6;
    if (!one_glyph && !attaches_mark && (l.flags & kIgnoreBaseGlyphs)) return false;
    const bool known = positioning ? (t >= 1 && t <= 8) : (t >= 1 && t <= 8 && t != 7);
    if (!known) return false;
    const Holds where = lookup_holds(face, tag, i, space);
    if (fraction[i] && where.context) return false;
    const bool holds = !fraction[i] && where.any();
    if (!positioning && holds) return false;  // a substitution touches the space
    if (positioning && t == 2) {
      // A pair whose second glyph is adjusted too is passed over as a whole, so which pairs
      // apply runs on along the text: only where the space cannot be such a second glyph.
      for (const std::size_t sub : l.subtables) {
        const auto format = sfnt::u16(bytes, sub);
        const auto second = sfnt::u16(bytes, sub + 6);
        if (!format || !second) return false;
        if (*second != 0 && (holds || *format != 1)) return false;
      }
      continue;
    }
    if (positioning && holds) return false;
    const bool context = positioning ? (t == 7 || t == 8) : (t == 5 || t == 6);
    if (context) {
      const bool chained = positioning ? t == 8 : t == 6;
      for (const std::size_t sub : l.subtables) {
        if (sfnt::class_zero_may_match(bytes, sub, chained, space, budget)) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool script_shaped_by_words(hb_script_t script) {
  return std::find(std::begin(kWordScripts), std::end(kWordScripts), script) != std::end(kWordScripts);
}

bool space_lookups_are_local(const Face& face) {
  hb_face_t* hb = face.shaper_face();
  if (hb == nullptr) return false;
  const std::uint32_t space = face.glyph_id(0x20);
  if (space == 0) return false;
  // The space's glyph class, read from the table as a number: a font may give any value, of
  // which only no class and the base class (0 and 1) leave the space a plain glyph.
  if (const std::optional<std::uint16_t> glyph_class = gdef_glyph_class(hb, space); !glyph_class || *glyph_class > 1) {
    return false;
  }
  // The old kerning table is applied when positioning has no kerning feature; its formats
  // may carry state along the text.
  const Blob kern(hb, HB_TAG('k', 'e', 'r', 'n'));
  if (!kern.bytes().empty() && !has_feature(hb, HB_OT_TAG_GPOS, HB_TAG('k', 'e', 'r', 'n'))) return false;
  return table_is_local(hb, HB_OT_TAG_GSUB, false, space, face.coords) &&
         table_is_local(hb, HB_OT_TAG_GPOS, true, space, face.coords);
}

WordJoins word_joins(const Face& face) {
  hb_face_t* hb = face.shaper_face();
  if (hb == nullptr) return WordJoins::None;
  for (const hb_tag_t tag : {HB_TAG('m', 'o', 'r', 'x'), HB_TAG('m', 'o', 'r', 't'), HB_TAG('k', 'e', 'r', 'x')}) {
    if (!Blob(hb, tag).bytes().empty()) return WordJoins::None;
  }
  if (!Blob(hb, HB_TAG('k', 'e', 'r', 'n')).bytes().empty() && !hb_ot_layout_has_positioning(hb)) {
    return WordJoins::None;
  }
  if (has_feature(hb, HB_OT_TAG_GSUB, HB_TAG('r', 'a', 'n', 'd'))) return WordJoins::None;
  return space_lookups_are_local(face) ? WordJoins::Anywhere : WordJoins::Flagged;
}

}  // namespace fontdb

}  // namespace fonts
