#include "layout/tables/autofit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/inline/para_layout.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

constexpr float kLineWidth = 15840;
constexpr std::size_t kParagraphBudget = 4000;
constexpr float kMaxLane = 1584;
constexpr float kEmptyCell = 12;

using Pair = std::pair<float, float>;

float non_negative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

bool ends_line(ClusterKind k) {
  return k == ClusterKind::Space || k == ClusterKind::LineBreak || k == ClusterKind::PageBreak ||
         k == ClusterKind::ColumnBreak || k == ClusterKind::ZeroWidth;
}

Pair measure(const ParagraphLayout& L) {
  // The longest run of text that cannot break.
  float min = 0;
  float run = 0;
  for (const Cluster& c : L.clusters) {
    if (c.kind == ClusterKind::ZeroWidth) continue;
    if (c.kind == ClusterKind::Text || c.kind == ClusterKind::Object) {
      run += non_negative(c.advance);
      min = std::max(min, run);
      if (c.line_flag != 0) run = 0;
    } else {
      run = 0;
    }
  }
  // The widest laid-out line, from its leftmost cluster to its rightmost visible one.
  float widest = 0;
  for (const LineLayout& line : L.lines) {
    std::optional<float> left;
    std::optional<float> right;
    std::optional<LinePositions> positions;
    for (std::uint64_t ci = line.cluster_start; ci < line.cluster_end && ci < L.clusters.size(); ++ci) {
      const std::size_t k = ci - line.cluster_start;
      float a = 0, b = 0;
      if (!positions) positions.emplace(L.clusters, line);
      if (!line.placements.empty()) {
        if (k >= line.placements.size()) continue;
        a = line.placements[k].x;
        b = a + line.placements[k].width;
      } else {
        if (k + 1 >= positions->size()) continue;
        a = (*positions)[k];
        b = (*positions)[k + 1];
      }
      const float lo = std::min(a, b), hi = std::max(a, b);
      left = left ? std::min(*left, lo) : lo;
      if (!ends_line(L.clusters[ci].kind)) right = right ? std::max(*right, hi) : hi;
    }
    if (left && right && *right > *left) {
      widest = std::max(widest, *right - *left + (line.hyphen ? line.hyphen->width : 0.0f));
    }
  }
  const float indents =
      non_negative(L.format.indentLeft) + non_negative(L.format.indentRight) + non_negative(L.format.indentFirst);
  return {min + indents, std::max(min, widest) + indents};
}

struct Pending {
  std::size_t column = 0;
  std::size_t span = 1;
  Pair pair;
};

}  // namespace

std::vector<std::pair<float, float>> measure_table_columns(const doc::Document& d, const doc::Table& table) {
  std::optional<doc::ResolvedTableStyle> resolved;
  if (table.props.style) resolved = d.styles.resolve_table_style(*table.props.style);
  const doc::ResolvedTableStyle* style = resolved ? &*resolved : nullptr;

  float left = 5.4f, right = 5.4f;
  if (table.props.cellMargins) {
    left = (*table.props.cellMargins)[1];
    right = (*table.props.cellMargins)[3];
  } else if (style && style->parts.cellMargins) {
    left = (*style->parts.cellMargins)[1];
    right = (*style->parts.cellMargins)[3];
  }

  std::size_t C = table.grid.size();
  for (const doc::Row& row : table.rows) {
    std::size_t sum = 0;
    for (const doc::Cell& cell : row.cells) sum += cell.props.effective_span();
    C = std::max(C, sum);
  }
  C = std::clamp<std::size_t>(C, 1, doc::Table::kMaxColumns);
  std::vector<Pair> pairs(C, Pair{0, 0});

  const FieldContext fields;
  std::size_t budget = kParagraphBudget;
  CellTextCache texts;
  std::vector<Pending> pending;
  const std::size_t R = table.rows.size();
  bool stopped = false;
  for (std::size_t r = 0; r < R && !stopped; ++r) {
    std::size_t c = 0;
    for (const doc::Cell& cell : table.rows[r].cells) {
      const std::size_t s = cell.props.effective_span();
      const std::size_t start = c;
      c += s;
      const CellText* text = cell_text_of(texts, style, cell_regions(table.props.look, style, CellPlace{r, R, start, s, C}));
      Pair own{kEmptyCell, kEmptyCell};
      if (cell.props.vmerge != doc::VMerge::Continue && cell.props.textDirection == doc::TextDirection::Horizontal) {
        for (const doc::BlockPtr& b : cell.blocks) {
          if (!b) continue;
          if (const doc::Table* nested = b->table()) {
            float w = 0;
            for (const float g : nested->grid) {
              if (std::isfinite(g)) w += std::clamp(g, 0.0f, kMaxLane);
            }
            own.first = std::max(own.first, w);
            own.second = std::max(own.second, w);
            continue;
          }
          if (budget == 0) {
            stopped = true;
            break;
          }
          --budget;
          const ParagraphContext pc{.label = nullptr,
                                    .document = d,
                                    .fields = fields,
                                    .exclusions = {},
                                    .cell_text = text,
                                    .width = kLineWidth,
                                    .equation_number_start = 0,
                                    .show_hidden = false,
                                    .hide_deleted = false,
                                    .proofing = false};
          const Pair p = measure(layout_paragraph(*b->para(), pc));
          own.first = std::max(own.first, p.first);
          own.second = std::max(own.second, p.second);
        }
      }
      if (stopped) break;
      const float ml = non_negative(cell.props.margins ? (*cell.props.margins)[1] : left);
      const float mr = non_negative(cell.props.margins ? (*cell.props.margins)[3] : right);
      own.first = std::min(own.first + ml + mr, kMaxLane);
      own.second = std::min(own.second + ml + mr, kMaxLane);
      if (s == 1 && start < C) {
        pairs[start].first = std::max(pairs[start].first, own.first);
        pairs[start].second = std::max(pairs[start].second, own.second);
      } else {
        pending.push_back(Pending{start, s, own});
      }
    }
  }
  for (const Pending& p : pending) {
    const std::size_t end = std::min(C, p.column + p.span);
    if (p.column >= end) continue;
    const float n = static_cast<float>(end - p.column);
    float mn = 0, mx = 0;
    for (std::size_t k = p.column; k < end; ++k) {
      mn += pairs[k].first;
      mx += pairs[k].second;
    }
    const float add_min = std::max((p.pair.first - mn) / n, 0.0f);
    const float add_max = std::max((p.pair.second - mx) / n, 0.0f);
    for (std::size_t k = p.column; k < end; ++k) {
      pairs[k].first += add_min;
      pairs[k].second = std::max(pairs[k].second + add_max, pairs[k].first);
    }
  }
  const float least = non_negative(left) + non_negative(right) + kEmptyCell;
  for (Pair& p : pairs) {
    p.first = std::max(p.first, least);
    p.second = std::max(p.second, p.first);
  }
  return pairs;
}

std::vector<float> autofit_column_widths(const std::vector<std::pair<float, float>>& pairs, float available) {
  std::vector<Pair> norm;
  norm.reserve(pairs.size());
  float m = 0, M = 0;
  for (const auto& [a, b] : pairs) {
    const float mn = std::isfinite(a) ? std::clamp(a, 0.0f, kMaxLane) : 0.0f;
    const float mx = std::max(std::isfinite(b) ? std::clamp(b, 0.0f, kMaxLane) : 0.0f, mn);
    norm.emplace_back(mn, mx);
    m += mn;
    M += mx;
  }
  std::vector<float> out;
  if (norm.empty()) return out;
  const float A = std::isfinite(available) ? std::clamp(available, 0.0f, kMaxLane) : 0.0f;
  out.reserve(norm.size());
  for (const auto& [mn, mx] : norm) {
    if (M <= A) {
      out.push_back(mx);
    } else if (m >= A || M <= m) {
      out.push_back(mn);
    } else {
      out.push_back(mn + (mx - mn) * ((A - m) / (M - m)));
    }
  }
  return out;
}

}  // namespace layout
