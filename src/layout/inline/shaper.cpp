#include "layout/inline/shaper.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "layout/inline/unicode.h"

namespace layout {

namespace {

struct Buffer {
  hb_buffer_t* b = hb_buffer_create();
  Buffer() = default;
  ~Buffer() { hb_buffer_destroy(b); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
};

hb_buffer_t* thread_buffer() {
  thread_local Buffer buffer;
  return buffer.b;
}

// The script of the first character that has a specific one.
hb_script_t guess_script(std::string_view text) {
  hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = unicode::decode(text, i);
    const hb_script_t s = hb_unicode_script(funcs, ch.c);
    if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN) return s;
    i += ch.length;
  }
  return HB_SCRIPT_INVALID;
}

// Glyphs of one cluster value stay together and keep their order; the groups go by cluster.
void regroup_logical(std::vector<ShaperGlyph>& glyphs, std::size_t from) {
  struct Group {
    std::uint32_t cluster;
    std::size_t start;
    std::size_t end;
  };
  std::vector<Group> groups;
  for (std::size_t i = from; i < glyphs.size();) {
    std::size_t j = i + 1;
    while (j < glyphs.size() && glyphs[j].cluster == glyphs[i].cluster) ++j;
    groups.push_back({glyphs[i].cluster, i, j});
    i = j;
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.cluster < b.cluster; });
  std::vector<ShaperGlyph> sorted;
  sorted.reserve(glyphs.size() - from);
  for (const auto& g : groups) sorted.insert(sorted.end(), glyphs.begin() + g.start, glyphs.begin() + g.end);
  std::copy(sorted.begin(), sorted.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(from));
}

// Appends the glyphs of text[from, to) shaped in one direction; cluster values are offsets in
// `text`, which also serves as the shaping context.
void shape_stretch(const fonts::fontdb::Face& face, std::string_view text, std::size_t from, std::size_t to,
                   bool upper, bool rtl, std::vector<ShaperGlyph>& out, const hb_feature_t* feature = nullptr) {
  hb_buffer_t* buf = thread_buffer();
  hb_buffer_reset(buf);
  if (upper) {
    hb_buffer_set_content_type(buf, HB_BUFFER_CONTENT_TYPE_UNICODE);
    for (std::size_t i = from; i < to;) {
      const auto ch = unicode::decode(text, i);
      hb_buffer_add(buf, unicode::upper_first(ch.c), static_cast<unsigned>(i));
      i += ch.length;
    }
  } else {
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(from),
                       static_cast<int>(to - from));
  }
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, guess_script(text.substr(from, to - from)));
  hb_shape(face.shaper_font(), buf, feature, feature ? 1 : 0);

  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const std::size_t first = out.size();
  out.reserve(first + n);
  for (unsigned i = 0; i < n; ++i) {
    out.push_back({info[i].cluster, info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
  }
  if (rtl) regroup_logical(out, first);
}

// Without a usable shaping face: the character map, one glyph per character.
void map_characters(const fonts::fontdb::Face& face, std::string_view text, bool upper, std::vector<ShaperGlyph>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = unicode::decode(text, i);
    const char32_t c = upper ? unicode::upper_first(ch.c) : ch.c;
    const std::uint32_t g = face.glyph_id(c);
    double adv = face.advance(g);
    if (!(adv > 0)) adv = std::round(face.units_per_em / 2);
    out.push_back({static_cast<std::uint32_t>(i), g, static_cast<std::int32_t>(adv), 0, 0});
    i += ch.length;
  }
}

// Starts `out` afresh; true when nothing is left to shape: the text is empty, or the face
// cannot shape it (too long, or a face without a shaper font or glyphs) and it was mapped
// character by character.
bool settled_without_shaping(const fonts::fontdb::Face& face, std::string_view text, bool upper,
                             std::vector<ShaperGlyph>& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() <= 0x7FFFFFFFu && face.shaper_font() && hb_face_get_glyph_count(face.shaper_face()) != 0) {
    return false;
  }
  map_characters(face, text, upper, out);
  return true;
}

}  // namespace

void shape_text(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
                std::vector<ShaperGlyph>& out) {
  if (settled_without_shaping(face, text, upper, out)) return;
  if (direction != ShapeDirection::Auto) {
    shape_stretch(face, text, 0, text.size(), upper, direction == ShapeDirection::RightToLeft, out);
    return;
  }
  if (!unicode::has_strong_rtl(text)) {
    shape_stretch(face, text, 0, text.size(), upper, false, out);
    return;
  }
  // Cut at every change of strong direction; weak and neutral characters stay with the
  // stretch they follow, leading ones with the first stretch.
  std::size_t start = 0;
  int dir = -1;  // -1 unknown, 0 left to right, 1 right to left
  for (std::size_t i = 0; i < text.size();) {
    const auto ch = unicode::decode(text, i);
    const int strong = unicode::is_strong_rtl(ch.c) ? 1 : unicode::is_strong_ltr(ch.c) ? 0 : -1;
    if (strong >= 0) {
      if (dir < 0) {
        dir = strong;
      } else if (strong != dir) {
        shape_stretch(face, text, start, i, upper, dir == 1, out);
        start = i;
        dir = strong;
      }
    }
    i += ch.length;
  }
  shape_stretch(face, text, start, text.size(), upper, dir == 1, out);
}

void shape_math_text(const fonts::fontdb::Face& face, std::string_view text, int script_level,
                     std::vector<ShaperGlyph>& out) {
  if (settled_without_shaping(face, text, false, out)) return;
  const hb_feature_t ssty{HB_TAG('s', 's', 't', 'y'), static_cast<std::uint32_t>(script_level),
                          HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  const bool scripted = script_level == 1 || script_level == 2;
  shape_stretch(face, text, 0, text.size(), false, false, out, scripted ? &ssty : nullptr);
}

}  // namespace layout
