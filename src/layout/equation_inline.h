// Equations standing in a paragraph: the box an equation object is measured and drawn with,
// the document's break settings, and the small helpers the equation layout shares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/char_props.h"
#include "doc/math.h"
#include "fonts/math_table.h"
#include "layout/math_box.h"

namespace layout {

// The document's math settings with their defaults filled in.
struct MathSettings {
  float wrap_indent = 72;
  doc::BrkBin brk_bin = doc::BrkBin::before;
  doc::BrkBinSub brk_bin_sub = doc::BrkBinSub::minusMinus;
  bool wrap_right = false;

  static MathSettings of(const std::optional<doc::MathProps>& props);
};

// The placeholder an empty equation shows.
inline constexpr std::string_view kEmptyEquationText = "Type an equation";

// Lays out one equation object of a paragraph. `counter` is the paragraph's running equation
// number; every numbered row of a numbered equation array advances it (saturating).
//
// Until the structural equation layout is in place, an equation with content is set as its
// linear text in one run of the math face; an empty one shows the placeholder in grey in the
// run's font. Neither wraps.
MathBox layout_paragraph_equation(const doc::Math& math, std::string_view linear, const doc::EffectiveCharFormat& format,
                                  bool display, float available_width, const MathSettings& settings,
                                  std::uint32_t& counter);

// The row split at the first "#" of a (non-literal) math run into its equation part and its
// number part; none when no run holds "#".
std::optional<std::pair<doc::MList, doc::MList>> split_equation_number(const doc::MList& row);

// How many rows of a display equation carry an equation number: the rows (the first 1000) of
// an equation array that is the equation's only node.
std::uint32_t numbered_rows(const doc::MList& nodes, bool display);

// (left, right) atom classes per box, binary operators demoted to ordinary where they have
// no operand on one side.
std::vector<std::pair<std::uint8_t, std::uint8_t>> math_atom_classes(std::span<const MathBox> boxes);

// Indices in [first, last) of the boxes that take part in inter-atom spacing.
std::vector<std::size_t> math_boxes_in_spacing(std::span<const MathBox> boxes, std::size_t first, std::size_t last);

// The parts of a glyph assembly with every extender repeated n times (left out for n = 0).
std::vector<fonts::fontdb::GlyphPart> expand_glyph_assembly(std::span<const fonts::fontdb::GlyphPart> parts,
                                                            std::size_t n);

}  // namespace layout
