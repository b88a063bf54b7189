// How far a face's OpenType lookups reach across a space. When no substitution the shaper
// applies by default touches the space glyph and the only positioning that does adjusts one
// glyph or a pair of neighbours (without the second one of the pair being passed over), shaping
// a text gives the same glyphs as shaping each word with the spaces before it and one after,
// and line layout may put texts together from words shaped once.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fonts/face.h"
#include "fonts/sfnt.h"

namespace fonts {

namespace sfnt {

// One lookup of a GSUB or GPOS table: its type (an extension lookup gives the type of the
// subtables it holds), its flags and where its subtables start in the table.
struct Lookup {
  std::uint16_t type = 0;
  std::uint16_t flags = 0;
  std::vector<std::size_t> subtables;
};

// The lookup list of a GSUB (`positioning` false) or GPOS table; nullopt when the list, a
// lookup or an extension does not fit, an extension's subtables are of different types, or the
// lookups name more than 65,536 subtables in all.
std::optional<std::vector<Lookup>> read_lookups(Bytes table, bool positioning);

// The glyph's class in the class definition at `at`; 0 for a glyph it does not list, nullopt
// when the definition does not fit or is of an unknown format.
std::optional<std::uint16_t> glyph_class(Bytes table, std::size_t at, std::uint32_t glyph);

// Whether a contextual subtable that matches by classes (format 2 of lookup types GSUB 5 and 6,
// GPOS 7 and 8) can match `glyph` through class 0 (every glyph its class definitions do not
// list), which no glyph set of the lookup shows; also true when the subtable does not fit, or
// reading it would take more than `budget` values (the values read are taken from it: offsets
// may point many times at the same rules).
bool class_zero_may_match(Bytes table, std::size_t subtable, bool chained, std::uint32_t glyph, std::size_t& budget);

}  // namespace sfnt

namespace fontdb {

// The scripts whose left-to-right text line layout puts together from words: the shaper's
// default rules serve them, so no character's shape depends on text outside its buffer but
// through the font's lookups. A text of no particular script counts as one of them.
bool script_shaped_by_words(hb_script_t script);

// Whether text in the face may be cut before each run of spaces and shaped a word at a time
// (see above), for left-to-right text in those scripts with no features asked for. Worked out
// from the face's tables each call.
bool space_lookups_are_local(const Face& face);

// How words shaped apart may be joined in a face. Worked out from its tables each call.
enum class WordJoins : std::uint8_t {
  None,      // not at all: a lookup picks alternates at random (the choice runs on through the
             // buffer), or the face is shaped by tables the shaper's flags are not reliably made
             // for (the state-machine tables, or the old kerning table without positioning)
  Anywhere,  // the space's lookups are local (above)
  Flagged,   // only where the shaper flags the join clear on both sides
};
WordJoins word_joins(const Face& face);

}  // namespace fontdb

}  // namespace fonts
