// Fitting a table's columns to their contents outside a layout run: the content bounds of
// every grid column, and the widths those bounds give at an available width.
#pragma once

#include <utility>
#include <vector>

#include "doc/table.h"

namespace doc {
struct Document;
}

namespace layout {

// (minimum, maximum) width of every grid column (at most 63), cell margins included: the
// measure a layout run fits the columns with (column_content_widths), each column's minimum
// then raised to the table's left and right cell margins plus 12. The bounds are not limited
// to a column's largest width; autofit_column_widths limits the widths it gives.
std::vector<std::pair<float, float>> measure_table_columns(const doc::Document& document, const doc::Table& table);

// One width per pair, each pair first limited to 0..1584: the maxima when they fit, the minima
// when even those do not, else each column between its bounds by one common factor.
std::vector<float> autofit_column_widths(const std::vector<std::pair<float, float>>& pairs, float available);

}  // namespace layout
