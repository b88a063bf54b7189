// Equation layout: turns an equation's node tree into boxes (box.h) in a context and
// style (ctx.h). Runs become shaped pieces; structures lay out their argument lists by
// the same walk in derived styles; stretchy glyphs grow from the math face's variants and
// assemblies. Nothing here fails: missing font data falls back to defaults, and the walk stops
// at 64 levels of nesting and after 200,000 nodes. Every call runs on the caller's thread and
// changes only the context it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/math.h"
#include "fonts/face.h"
#include "fonts/math_table.h"
#include "layout/math/box.h"
#include "layout/math/ctx.h"

namespace layout {

// The nodes one equation may visit before the rest is left out.
inline constexpr std::uint64_t kMaxMathNodes = 200000;
// Rows of an equation array and of a matrix, and cells of a matrix row, that are laid out.
inline constexpr std::size_t kMaxMathRows = 1000;
inline constexpr std::size_t kMaxMatrixCells = 64;

// ---- Runs ----

// One piece of a laid-out run; an alignment mark is the box of an "&".
struct RunPiece {
  MathBox box;
  bool alignment_mark = false;
};

// The atom class a math run gives a character.
AtomClass math_char_class(char32_t c);

// A run laid out as pieces: normal text as one box, math text character by character with
// operator substitution, the math alphabets, automatic italic, per-character font fallback,
// spacing characters and alignment marks. `start` is the run's first caret offset.
std::vector<RunPiece> layout_math_run(const MathCtx& ctx, const doc::MRun& run, MathStyle style, std::size_t start,
                                      std::span<const doc::MathStep> path);

// One text shaped in `face` (with "ssty" at script levels 1 and 2). MATH data (italic
// correction, top accent attachment) apply only when `face` is the math face `ctx_face`.
MathBox shape_math_run(const fonts::fontdb::Face& ctx_face, const fonts::fontdb::MathTable* table,
                       const fonts::fontdb::Face& face, std::string_view text, float size, int script_level,
                       doc::Rgb color, bool embolden, bool slant);
// The same with one caret stop per character boundary, offsets from `start`.
MathBox shape_run_with_carets(const fonts::fontdb::Face& ctx_face, const fonts::fontdb::MathTable* table,
                              const fonts::fontdb::Face& face, std::string_view text, float size, int script_level,
                              doc::Rgb color, bool embolden, bool slant, std::span<const doc::MathStep> path,
                              std::size_t start);
// One glyph by id.
MathBox glyph_box(const fonts::fontdb::Face& face, const fonts::fontdb::MathTable* table, std::uint32_t glyph,
                  float size, doc::Rgb color);
// A character in the style of the model box's first glyph run (its face when it maps the
// character, else the math face); classes both the model's left class. None without a run.
std::optional<MathBox> math_char_box(const MathCtx& ctx, const MathBox& model, char32_t c, MathStyle style);

// ---- The walk ----

// A laid-out atom of a row and the alignment group it belongs to (the "&" marks before it).
struct MathAtom {
  MathBox box;
  std::uint64_t group = 0;
};

// The atoms of a node list in node order; `depth` is 0 for a whole equation and `first` the
// caret offset of the first node.
std::vector<MathAtom> layout_equation(MathCtx& ctx, const doc::MList& nodes, MathStyle style, int depth,
                                      std::size_t first = 0);
// A node list joined into one row, its own caret stops given a minimum height.
MathBox layout_math_list(MathCtx& ctx, const doc::MList& nodes, MathStyle style, int depth);
// The box of an empty argument: a dotted outline shown on screen only, and one caret stop.
MathBox placeholder_box(MathCtx& ctx, MathStyle style);
// One box per argument list i under the path step (top of the index stack, first_slot + i).
std::vector<MathBox> layout_arg_lists(MathCtx& ctx, std::span<const doc::MList> lists, MathStyle style, int depth,
                                      std::size_t first_slot = 0);
// One argument list under the path step (top of the index stack, slot), at `depth`.
MathBox layout_arg(MathCtx& ctx, const doc::MList& list, std::size_t slot, MathStyle style, int depth);

// Caret stops on `path` without an extent yet reach the row's top and bottom, at least
// 0.72 em above and 0.22 em below their baseline.
void give_caret_height(MathBox& row, std::span<const doc::MathStep> path, float em);

// ---- Stretchy glyphs ----

// A variant long enough for `target` points, else an assembly of the construction's parts;
// none when neither exists.
std::optional<MathBox> assemble_stretchy(const MathCtx& ctx, const fonts::fontdb::GlyphConstruction& construction,
                                         float min_overlap, float target, float size, bool vertical);
// The glyph's horizontal construction stretched to `width`; none without one.
std::optional<MathBox> stretch_horizontal(const MathCtx& ctx, std::uint32_t glyph, float width, float size);
// An opening, closing or separator character, grown to cover the content when `grow` is set.
MathBox delimiter_box(const MathCtx& ctx, char32_t c, float content_ascent, float content_descent, MathStyle style,
                      bool grow, bool shape_match);

// ---- Scripts, limits, operators ----

MathBox attach_scripts(const MathCtx& ctx, MathBox base, std::optional<MathBox> sub, std::optional<MathBox> sup,
                       MathStyle style, bool simple_base);
MathBox attach_limits(const MathCtx& ctx, MathBox base, std::optional<MathBox> lower, std::optional<MathBox> upper,
                      float italic_correction, MathStyle style, bool limit_rules);
// An n-ary node as (operator with limits, body); a function node as (name, argument).
std::vector<MathBox> layout_nary_or_func(MathCtx& ctx, const doc::MNode& node, MathStyle style, int depth);

// ---- Structures ----

// The box of a structure node other than runs, n-ary operators and functions.
MathBox layout_structure(MathCtx& ctx, const doc::MNode& node, MathStyle style, int depth);

// Rows aligned on their "&" marks: the array box and each row's baseline.
std::pair<MathBox, std::vector<float>> layout_eq_array(MathCtx& ctx, std::span<const doc::MList> rows, MathStyle style,
                                                       int depth);

}  // namespace layout
