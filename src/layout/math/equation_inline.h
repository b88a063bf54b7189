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
#include "layout/math/box.h"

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

// Lays out one equation object of a paragraph: an inline equation as one row in text style;
// a display equation in display style on one line, wrapped at binary operators and
// relations when it is wider than `available_width`, or as a numbered equation array whose
// numbers stand right-aligned at the width. `counter` is the paragraph's running equation
// number; every numbered row advances it (saturating). An empty equation shows a grey
// placeholder text in the run's font.
MathBox layout_paragraph_equation(const doc::Math& math, std::string_view linear, const doc::EffectiveCharFormat& format,
                                  bool display, float available_width, const MathSettings& settings,
                                  std::uint32_t& counter);

// A row split at its equation-number mark: the nodes before the first "#" of a top-level
// non-literal run, those after it, and the caret offset of the "#" in the row.
struct EquationNumberSplit {
  doc::MList equation;
  doc::MList number;
  std::size_t mark_offset = 0;
};
std::optional<EquationNumberSplit> split_equation_number(const doc::MList& row);

// How many rows of a display equation carry an equation number: the rows (the first 1000) of
// an equation array that is the equation's only node.
std::uint32_t numbered_rows(const doc::MList& nodes, bool display);
// The same for an equation object: its nodes, or those of its linear text when it has none
// and is not kept in linear form (the nodes layout_paragraph_equation lays out).
std::uint32_t numbered_rows(const doc::Math* math, std::string_view linear, bool display);

// The parts of a glyph assembly with every extender repeated n times (left out for n = 0).
std::vector<fonts::fontdb::GlyphPart> expand_glyph_assembly(std::span<const fonts::fontdb::GlyphPart> parts,
                                                            std::size_t n);

}  // namespace layout
