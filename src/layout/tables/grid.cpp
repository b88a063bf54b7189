/*
 * Turns a table into column widths, a horizontal offset and laid-out rows. Starting widths come
 * from the grid or from equal shares and are scaled to a preferred width; unless the table is
 * fixed, they are then refitted between measured content bounds and capped. Running sums of the
 * widths become the edges that the row pass reads, so the widths must be final before layout_rows
 * is called.
 */
#include "layout/tables/grid.h"

#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "layout/tables/rows.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

// max(a, b) that ignores a NaN operand.
float max_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

// A single width on the table or on one cell makes fit_to_content adjust the existing widths; grid
// widths do not count here.
bool has_preferred_widths(const doc::Table& t) {
  if (t.props.width || t.props.widthPct) return true;
  for (const doc::Row& row : t.rows) {
    for (const doc::Cell& cell : row.cells) {
      if (cell.props.width || cell.props.widthPct) return true;
    }
  }
  return false;
}

void scale_all(std::vector<float>& w, float factor) {
  for (float& v : w) v *= factor;
}

float sum_of(const std::vector<float>& w) {
  float s = 0;
  for (const float v : w) s += v;
  return s;
}

// Fits the widths between the columns' content bounds.
void fit_to_content(std::vector<float>& w, const std::vector<std::pair<float, float>>& pairs, float available,
                    bool automatic) {
  const std::size_t C = w.size();
  if (automatic) {
    float m = 0;
    float M = 0;
    for (const auto& [mn, mx] : pairs) {
      m += mn;
      M += max_num(mn, mx);
    }
    // Each column gets its minimum plus the same share t of its range. Bounds (50, 100) and (50,
    // 200) with 200 available give m 100, M 300 and t 0.5, so the widths are 75 and 125.
    float t = 1;
    if (!(available >= M)) {
      t = (available <= m || M - m < 0.01f) ? 0.0f : (available - m) / (M - m);
    }
    for (std::size_t k = 0; k < C; ++k) {
      const float mn = pairs[k].first;
      const float mx = max_num(mn, pairs[k].second);
      w[k] = max_num(mn + (mx - mn) * t, 4.0f);
    }
    return;
  }
  // D is what the narrow columns lack and L what the others can spare. Widths 30 and 170 with
  // minimums 50 and 70 give D 20, L 100 and r 0.2, hence 50 and 150.
  float D = 0;
  for (std::size_t k = 0; k < C; ++k) D += max_num(pairs[k].first - w[k], 0.0f);
  if (!(D >= 0.01f)) return;
  float L = 0;
  for (std::size_t k = 0; k < C; ++k) L += max_num(w[k] - pairs[k].first, 0.0f);
  // The cap of 1 stops a donor column at its own minimum; if L is too small the sum grows, and the
  // caller's limit deals with that.
  const float r = std::min(D / max_num(L, 0.01f), 1.0f);
  for (std::size_t k = 0; k < C; ++k) {
    const float mn = pairs[k].first;
    w[k] = w[k] < mn ? mn : w[k] - (w[k] - mn) * r;
  }
}

}  // namespace

std::size_t row_first_column(const doc::Row& row) {
  return std::min<std::size_t>(row.props.gridBefore.value_or(0), doc::Table::kMaxColumns);
}

std::size_t table_column_count(const doc::Table& t) {
  std::size_t C = t.grid.size();
  for (const doc::Row& row : t.rows) {
    std::size_t sum = row_first_column(row);
    for (const doc::Cell& cell : row.cells) sum += cell.props.effective_span();
    C = std::max(C, sum);
  }
  return std::max<std::size_t>(C, 1);
}

TableLayout layout_table(LayoutContext& ctx, doc::StoryRef story, const doc::Table& table, const doc::Path& path,
                         float available, std::size_t depth, const TablePagePlacement* placed) {
  const doc::Document& d = ctx.document;
  // `style` points into this optional, so it must stay in scope until the rows are laid out.
  std::optional<doc::ResolvedTableStyle> resolved;
  if (table.props.style) resolved = ctx.styles.resolve_table_style(*table.props.style);
  const doc::ResolvedTableStyle* style = resolved ? &*resolved : nullptr;

  // Column widths: the grid when it matches, else equal shares.
  const std::size_t C = table_column_count(table);
  std::vector<float> w(C);
  // A grid shorter than the widest row is dropped whole rather than extended.
  if (table.grid.size() == C) {
    for (std::size_t k = 0; k < C; ++k) {
      const float g = table.grid[k];
      w[k] = std::isfinite(g) ? std::max(g, 4.0f) : 72.0f;
    }
  } else {
    std::fill(w.begin(), w.end(), available / static_cast<float>(C));
  }

  // Preferred width.
  const float S = sum_of(w);
  float T = S;
  bool target = false;
  // A percentage wins over an absolute width and counts as at most 100.
  if (table.props.widthPct && *table.props.widthPct > 0) {
    T = std::min(*table.props.widthPct / 100.0f, 1.0f) * available;
    target = true;
  } else if (table.props.width && *table.props.width > 0) {
    T = *table.props.width;
    target = true;
  }
  if (target) scale_all(w, T / std::max(S, 1.0f));

  // With 400 available, a target of 700 is pulled back to 400 while 590 stays.
  if (!table.props.fixed && T > 1.5f * available) {
    scale_all(w, available / std::max(T, 1.0f));
    T = available;
  }

  float width = sum_of(w);
  if (!table.props.fixed) {
    // Measuring may advance the equation number, so it is put back before the real layout.
    const std::uint32_t equations = ctx.equation_number;
    const auto pairs = column_content_widths(ctx, table, style, depth);
    ctx.equation_number = equations;
    if (pairs) {
      if (std::isfinite(available) && pairs->size() == C) fit_to_content(w, *pairs, available, !has_preferred_widths(table));
      // A preferred width beyond the available one is kept, so the cap is the larger of the two.
      const float limit = max_num(available, T);
      const float sum = sum_of(w);
      if (sum > limit) scale_all(w, limit / sum);
      width = sum_of(w);
    } else {
      width = T;
    }
  }

  std::vector<float> edges(C + 1, 0.0f);
  for (std::size_t k = 0; k < C; ++k) edges[k + 1] = edges[k] + w[k];

  const doc::CellMargins margins = table_cell_margins(table.props, style);

  TableLayout out;
  out.width = width;
  out.x = table.props.indent ? *table.props.indent : 0.0f;
  const doc::CellProps* first_cell =
      !table.rows.empty() && !table.rows.front().cells.empty() ? &table.rows.front().cells.front().props : nullptr;
  const std::optional<doc::Align> align = table.props.align;
  // Centre and right alignment replace the indent; the branches below add to it.
  if (align == doc::Align::Center) {
    out.x = (available - width) * 0.5f;
  } else if (align == doc::Align::Right) {
    out.x = available - width;
  } else if (d.settings.compatMode > 14) {
    std::optional<doc::Border> left;
    if (first_cell && first_cell->borders && first_cell->borders->left) {
      left = first_cell->borders->left;
    } else {
      left = table_level_borders(table.props, style).left;
    }
    if (draws(left)) out.x += std::min(left->width, 12.0f) / 2;
  } else {
    // Moving left by the first cell's left margin lines up its text, not its edge, with the
    // indent.
    out.x -= first_cell && first_cell->margins ? (*first_cell->margins)[1] : margins[1];
  }

  const RowPassInput in{story, &table, &path, edges, margins, style, depth, placed};
  layout_rows(ctx, in, out);
  return out;
}

}  // namespace layout
