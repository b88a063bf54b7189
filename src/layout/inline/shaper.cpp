#include "layout/inline/shaper.h"

#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/unicode_class.h"
#include "fonts/space_lookups.h"
#include "layout/inline/unicode.h"
#include "layout/inline/word_shapes.h"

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

// Room for `more` glyphs after the last, growing by doubling: a text's glyphs are appended a
// stretch or a word at a time, and room for exactly each would copy them all every time.
void reserve_more(std::vector<ShaperGlyph>& out, std::size_t more) {
  const std::size_t need = out.size() + more;
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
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

// Puts text[from, to) in the buffer, cluster values being offsets in `text`, which also
// serves as the context of the characters unless they are upper-cased.
void add_text(hb_buffer_t* buf, std::string_view text, std::size_t from, std::size_t to, bool upper) {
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
}

// Appends the glyphs of text[from, to) shaped in one direction; cluster values are offsets in
// `text`, which also serves as the shaping context.
void shape_stretch(const fonts::fontdb::Face& face, std::string_view text, std::size_t from, std::size_t to,
                   bool upper, bool rtl, std::vector<ShaperGlyph>& out, const hb_feature_t* feature = nullptr) {
  hb_buffer_t* buf = thread_buffer();
  hb_buffer_reset(buf);
  add_text(buf, text, from, to, upper);
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, guess_script(text.substr(from, to - from)));
  hb_shape(face.shaper_font(), buf, feature, feature ? 1 : 0);

  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const std::size_t first = out.size();
  reserve_more(out, n);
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

// Words: left-to-right texts in the scripts shaped by words (fonts/space_lookups.h) are cut at runs of
// spaces and put together from words shaped once (layout/inline/word_shapes.h). A word is
// shaped in a buffer of its own with the character after it, and the same glyphs as shaping
// the whole text are certain in one of two ways:
// - near faces, whose lookups reach across a space only to adjust its neighbours
//   (fonts/space_lookups.h): the text is cut before each run of spaces, so that a word carries
//   the spaces before it and is shaped with the space after it, and every word joins its
//   neighbours;
// - other faces: the text is cut after each run of spaces, the shaper is asked to flag where
//   joining texts could change glyphs, and a word joins a neighbour only where both are clear
//   of that flag, which the shaper guarantees gives what shaping the joined text gives.
// A stretch of words between joins that are not clear is shaped alone in the same way; when
// its own ends are not clear either, the text is shaped whole.

// Per thread and face: how words are joined, and whether they are worth trying. A face whose
// words seldom join is shaped whole after a trial, which gives the same glyphs.
struct FaceWords {
  fonts::fontdb::WordJoins joins = fonts::fontdb::WordJoins::None;
  std::uint32_t texts = 0;
  std::uint32_t unjoined = 0;
};

// How each face's words join, worked out once for the process.
fonts::fontdb::WordJoins shared_word_joins(const fonts::fontdb::Face& face) {
  static std::mutex mutex;
  static auto* joins = new std::unordered_map<std::uint32_t, fonts::fontdb::WordJoins>;  // lives as long as the process
  {
    const std::lock_guard lock(mutex);
    if (const auto it = joins->find(face.id); it != joins->end()) return it->second;
  }
  const fonts::fontdb::WordJoins found = fonts::fontdb::word_joins(face);
  const std::lock_guard lock(mutex);
  return joins->try_emplace(face.id, found).first->second;
}

FaceWords& face_words(const fonts::fontdb::Face& face) {
  thread_local std::unordered_map<std::uint32_t, FaceWords> faces;
  const auto [it, added] = faces.try_emplace(face.id);
  if (added) it->second.joins = shared_word_joins(face);
  return it->second;
}

// Whether the shaper is given a combining mark: one anywhere in a buffer has the marks of the
// whole buffer reordered and recomposed, which changes the glyphs of a letter that the face
// decomposes into a base and several marks (Ǭ as O, ogonek and macron is recomposed to Ō and
// ogonek). A word without marks shaped alone would then differ from the same word in the text.
bool has_combining_mark(std::string_view text, bool upper) {
  for (std::size_t i = 0; i < text.size();) {
    // Every mark is at U+0300 or above, whose first byte is 0xCC or above.
    if (static_cast<unsigned char>(text[i]) < 0xCC) {
      ++i;
      continue;
    }
    const auto ch = unicode::decode(text, i);
    if (base::is_mark(ch.c) && (!upper || base::is_mark(unicode::upper_first(ch.c)))) return true;
    i += ch.length;
  }
  return false;
}

constexpr std::size_t kLongestWord = 48;  // bytes; longer words are not kept
// A text whose words are mostly new to the tables (numbers, names, addresses: text that
// repeats no vocabulary) costs more shaped word by word than whole, for the same glyphs. After
// this many words, one in which more than three in four were new is shaped whole.
constexpr std::size_t kNewWordTrial = 256;

// Shapes text[from, to) in a buffer of its own, followed by the `after` bytes that follow it
// (or by `stand_in` in their place when it is not 0), and appends its glyphs with clusters
// counted from `from` plus `offset`. Gives the stretch's ends as flagged; nullopt when the
// glyphs of [from, to) are not exactly those before the first glyph of what follows.
std::optional<WordEnds> shape_alone(const fonts::fontdb::Face& face, std::string_view text, std::size_t from,
                                    std::size_t to, std::size_t after, char32_t stand_in, bool upper,
                                    hb_script_t script, std::uint32_t offset, std::vector<ShaperGlyph>& out) {
  hb_buffer_t* buf = thread_buffer();
  hb_buffer_reset(buf);
  hb_buffer_set_flags(buf, HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT);
  if (stand_in != 0) {
    const std::string_view piece = text.substr(from, to - from);
    add_text(buf, piece, 0, piece.size(), upper);
    hb_buffer_add(buf, stand_in, static_cast<unsigned>(piece.size()));
  } else {
    const std::string_view piece = text.substr(from, to + after - from);
    add_text(buf, piece, 0, piece.size(), upper);
  }
  hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, script);
  hb_shape(face.shaper_font(), buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  const auto own_to = static_cast<std::uint32_t>(to - from);
  unsigned last = 0;
  while (last < n && info[last].cluster < own_to) ++last;
  if (last == 0) return std::nullopt;
  if (after != 0 && (last == n || info[last].cluster != own_to)) return std::nullopt;
  for (unsigned i = last; i < n; ++i) {
    if (info[i].cluster < own_to) return std::nullopt;
  }
  const auto flag_clear = [&](unsigned i) {
    return (hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT) == 0;
  };
  const WordEnds ends{flag_clear(0), after == 0 || flag_clear(last)};
  reserve_more(out, last);
  for (unsigned i = 0; i < last; ++i) {
    out.push_back({info[i].cluster + offset, info[i].codepoint, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
  }
  return ends;
}

// Where the word that starts at `i` ends: for near faces at the next run of spaces after a
// character that is not one; for others after that run, at a character that decodes as
// itself. The text's size when no word follows.
std::size_t next_word(std::string_view text, std::size_t i, bool near) {
  if (near) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t space = text.find(' ', i);
    return space == std::string_view::npos ? text.size() : space;
  }
  while (true) {
    const std::size_t space = text.find(' ', i);
    if (space == std::string_view::npos) return text.size();
    std::size_t j = space;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j == text.size()) return j;
    if (unicode::decode(text, j).c != U'\uFFFD') return j;
    i = j;
  }
}

// Shapes the text from its words, as described above; false (and `out` as it was) when a
// stretch of it cannot be joined, which leaves the text to be shaped whole.
bool shape_by_words(const fonts::fontdb::Face& face, std::string_view text, bool upper, hb_script_t script,
                    std::vector<ShaperGlyph>& out) {
  FaceWords& fw = face_words(face);
  constexpr std::uint32_t kTrial = 64;
  if (fw.joins == fonts::fontdb::WordJoins::None || (fw.texts >= kTrial && fw.unjoined * 2 > fw.texts)) return false;
  ++fw.texts;
  const bool near = fw.joins == fonts::fontdb::WordJoins::Anywhere;

  SharedWordShapes& shared = SharedWordShapes::instance();
  WordShapes& table = WordShapes::local();
  thread_local std::string key;
  thread_local std::vector<ShaperGlyph> word;  // a word shaped alone (clusters from its start), or glyphs set aside
  const std::size_t first = out.size();
  reserve_more(out, text.size());  // about a glyph a byte; words are appended without more
  const auto at = [&](std::size_t i) { return i < text.size() ? unicode::decode(text, i) : unicode::Char{}; };
  // Joins are certain for near faces; for others both sides must be clear.
  const auto valid = [&](const std::optional<WordEnds>& ends, std::size_t from) {
    return ends && (near || ((from == 0 || ends->start_clear) && ends->end_clear));
  };
  // The stretch being joined: words from `from` whose joins are not clear, glyphs from `glyphs`.
  struct Stretch {
    std::size_t from = 0;
    std::size_t glyphs = 0;
    std::size_t words = 0;
    bool kept = true;
  } stretch{0, first, 0, true};
  bool unjoined = false;
  // A stretch of one kept word has its glyphs already; any other is shaped alone, in place of
  // its words' glyphs, before those from `tail` on (the next word's), which stay after it.
  // Gives where those start then.
  const auto close = [&](std::size_t end, std::size_t tail) -> std::optional<std::size_t> {
    if (stretch.words == 1 && stretch.kept) return tail;
    unjoined = true;
    word.assign(out.begin() + static_cast<std::ptrdiff_t>(tail), out.end());
    out.resize(stretch.glyphs);
    const auto ends = shape_alone(face, text, stretch.from, end, at(end).length, 0, upper, script,
                                  static_cast<std::uint32_t>(stretch.from), out);
    if (!valid(ends, stretch.from)) return std::nullopt;
    const std::size_t moved = out.size();
    out.insert(out.end(), word.begin(), word.end());
    return moved;
  };
  bool end_clear = false;  // of the word before
  std::size_t words = 0;
  std::size_t new_words = 0;  // found in neither table
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = next_word(text, from, near);
    const unicode::Char following = at(to);
    const std::size_t word_at = out.size();
    WordEnds ends;
    bool kept = false;
    bool found = false;  // in a table
    if (to - from <= kLongestWord) {
      // Where a word is followed by a letter or digit, what matters of it is only whether the
      // cut before it is clear, which the shaper flags of whatever starts a word there (text
      // after the cut cannot change what is before a clear cut); a stand-in letter serves
      // them all. Another character is shaped as itself, so that one that would join the space
      // before it in one cluster is seen to.
      const bool stood_in = !near && following.c < 0x80 && std::isalnum(static_cast<int>(following.c)) != 0;
      const char32_t next = stood_in ? 1 : following.c;
      WordShapes::make_key(face.id, script, upper ? 1 : 0, next, text.substr(from, to - from), key);
      const auto offset = static_cast<std::uint32_t>(from);
      found = shared.append(key, offset, out, ends) || table.append(key, offset, out, ends);
      kept = found;
      if (!kept) {
        word.clear();
        const auto alone =
            shape_alone(face, text, from, to, following.length, stood_in ? U'a' : 0, upper, script, 0, word);
        if (alone) {
          ends = near ? WordEnds{true, true} : *alone;
          if (!shared.keep(key, word.data(), word.size(), ends)) table.keep(key, word.data(), word.size(), ends);
          kept = true;
          for (const ShaperGlyph& g : word) {
            out.push_back({g.cluster + offset, g.glyph, g.x_advance, g.x_offset, g.y_offset});
          }
        }
      }
    }
    new_words += found ? 0 : 1;
    if (++words == kNewWordTrial && new_words * 4 > words * 3) {
      out.resize(first);
      return false;
    }
    if (from == 0 || (end_clear && kept && ends.start_clear)) {
      const std::optional<std::size_t> starts = from == 0 ? word_at : close(from, word_at);
      if (!starts) {
        out.resize(first);
        ++fw.unjoined;
        return false;
      }
      stretch = {from, *starts, 0, true};
    }
    ++stretch.words;
    stretch.kept = stretch.kept && kept;
    end_clear = kept && ends.end_clear;
    from = to;
  }
  if (!close(text.size(), out.size())) {
    out.resize(first);
    ++fw.unjoined;
    return false;
  }
  if (unjoined) ++fw.unjoined;
  return true;
}

}  // namespace

namespace {

void shape(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
           bool by_words, std::vector<ShaperGlyph>& out) {
  if (settled_without_shaping(face, text, upper, out)) return;
  if (direction == ShapeDirection::RightToLeft) {
    shape_stretch(face, text, 0, text.size(), upper, true, out);
    return;
  }
  if (direction == ShapeDirection::LeftToRight || !unicode::has_strong_rtl(text)) {
    if (by_words) {
      const hb_script_t script = guess_script(text);
      if (fonts::fontdb::script_shaped_by_words(script) && !has_combining_mark(text, upper) &&
          shape_by_words(face, text, upper, script, out)) {
        return;
      }
    }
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

}  // namespace

void shape_text(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
                std::vector<ShaperGlyph>& out) {
  shape(face, text, upper, direction, true, out);
}

void shape_text_whole(const fonts::fontdb::Face& face, std::string_view text, bool upper, ShapeDirection direction,
                      std::vector<ShaperGlyph>& out) {
  shape(face, text, upper, direction, false, out);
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
