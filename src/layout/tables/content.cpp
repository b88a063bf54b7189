// How narrow and how wide each grid column of a table wants to be, measured with the run's
// paragraph layout and recursing into nested tables.
#include <algorithm>
#include <cmath>

#include "doc/block.h"
#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/tables/grid.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

// Paragraphs are laid out at this width so that ordinary text seldom wraps by itself; it also caps
// a single advance.
constexpr float kMeasureWidth = 100000;
constexpr std::size_t kMaxMeasureDepth = 8;

using Pair = std::pair<float, float>;

// A NaN loses to a number, whichever side it is on, so one bad measure cannot wipe out a bound
// already found.
float max_num(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

void raise(Pair& p, float mn, float mx) {
  p.first = max_num(p.first, mn);
  p.second = max_num(p.second, mx);
}

float clamp_advance(float a) { return std::isfinite(a) ? std::clamp(a, 0.0f, kMeasureWidth) : 0.0f; }
float non_negative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// The level a numbering reference names, without counting.
const doc::Level* level_of(const doc::Numbering& n, const doc::NumRef& ref) {
  // An override on the num wins over the abstract definition's level; a level found in neither
  // gives null, and the paragraph is then measured without a label.
  const doc::Num* num = n.num(ref.num);
  if (num == nullptr) return nullptr;
  for (const auto& [level, record] : num->levelOverrides) {
    if (level == ref.level) return &record;
  }
  const doc::AbstractNum* a = n.abstract_num(num->abstractId);
  if (a == nullptr || ref.level >= a->levels.size()) return nullptr;
  return &a->levels[ref.level];
}

// The label measured with the paragraph: the level's template as it stands.
std::optional<ListLabel> measuring_label(const LayoutContext& ctx, const doc::Paragraph& p, const CellText* cell) {
  const doc::Document& d = ctx.document;
  std::optional<doc::NumRef> ref = p.props.numbering;
  // Styles are resolved only when the paragraph names no numbering itself. A num of 0 means no
  // label, even if a style would give one.
  if (!ref) ref = ctx.styles.resolve_para(p.props, cell ? &cell->para : nullptr).numbering;
  if (!ref || ref->num == 0) return std::nullopt;
  const doc::Level* level = level_of(d.numbering, *ref);
  if (level == nullptr) return std::nullopt;
  return ListLabel::from_level(level->text, *level);
}

// The width of every tab of the paragraph, in cluster order: a tab cluster carries no advance
// of its own; its width (to its stop) is known only on its laid-out line.
std::vector<std::pair<std::size_t, float>> tab_widths(const ParagraphLayout& L) {
  std::vector<std::pair<std::size_t, float>> out;
  for (const LineLayout& line : L.lines) {
    std::optional<LinePositions> positions;
    for (std::uint64_t ci = line.cluster_start; ci < line.cluster_end && ci < L.clusters.size(); ++ci) {
      if (L.clusters[ci].kind != ClusterKind::Tab) continue;
      const std::size_t k = ci - line.cluster_start;
      float width = 0;
      if (!line.placements.empty()) {
        if (k < line.placements.size()) width = line.placements[k].width;
      } else {
        // Without placements the width is the distance between neighbouring cluster positions,
        // computed at most once per line and only for lines that hold a tab.
        if (!positions) positions.emplace(L.clusters, line);
        if (k + 1 < positions->size()) width = std::fabs((*positions)[k + 1] - (*positions)[k]);
      }
      out.emplace_back(ci, clamp_advance(width));
    }
  }
  return out;
}

// Walks the clusters once: the minimum is the widest unbreakable stretch, the maximum the widest
// line between forced breaks. Advances of 30, a space of 5 and 20 give (30, 55). Line wraps in the
// layout itself are ignored.
Pair measure_paragraph(LayoutContext& ctx, const doc::Paragraph& p, const CellText* cell) {
  const std::optional<ListLabel> label = measuring_label(ctx, p, cell);
  const SharedParagraphLayout L =
      paragraph_layout(ctx, p, kMeasureWidth, cell, {}, label ? &*label : nullptr);
  const std::vector<std::pair<std::size_t, float>> tabs = tab_widths(*L);
  std::size_t next_tab = 0;
  Pair out{0, 0};
  float word = 0, line = 0, space = 0;
  for (std::size_t ci = 0; ci < L->clusters.size(); ++ci) {
    const Cluster c = L->clusters[ci];
    float adv = clamp_advance(c.advance);
    // The tab list is in cluster order, so one forward index finds each width. The tab then falls
    // to the default case and counts towards both the word and the line.
    if (c.kind == ClusterKind::Tab) {
      while (next_tab < tabs.size() && tabs[next_tab].first < ci) ++next_tab;
      if (next_tab < tabs.size() && tabs[next_tab].first == ci) adv = tabs[next_tab].second;
    }
    switch (c.kind) {
      case ClusterKind::LineBreak:
      case ClusterKind::PageBreak:
      case ClusterKind::ColumnBreak:
        raise(out, word, line);
        word = line = space = 0;
        break;
      case ClusterKind::Space:
        // A space closes the word, but its width is held back until something follows on the line,
        // so trailing spaces widen neither bound.
        out.first = max_num(out.first, word);
        space += adv;
        word = 0;
        break;
      default:
        line += space + adv;
        space = 0;
        word += adv;
        // A flagged cluster ends the word after itself, while the line runs on.
        if (c.line_flag != 0) {
          out.first = max_num(out.first, word);
          word = 0;
        }
        break;
    }
  }
  // The last stretch has no break after it to record it.
  raise(out, word, line);
  const float indents =
      non_negative(L->format->indentLeft) + non_negative(L->format->indentRight) + non_negative(L->format->indentFirst);
  out.first += indents;
  out.second += indents;
  return out;
}

// Bounds of a table inside a cell: the sums of its column bounds, neither below its preferred
// width X. With X at 200 and sums of 150 and 320 the result is (200, 320). Recursion through
// column_content_widths ends at the depth limit, where a table counts as zero.
Pair measure_nested(LayoutContext& ctx, const doc::Table& t, std::size_t depth) {
  if (depth >= kMaxMeasureDepth) return {0, 0};
  bool preferred = t.props.width || t.props.widthPct;
  for (const doc::Row& row : t.rows) {
    for (const doc::Cell& cell : row.cells) preferred = preferred || cell.props.width || cell.props.widthPct;
  }
  float X = 0;
  // The grid counts only when the table or one of its cells states a width; a finite width on the
  // table itself then replaces the grid's sum.
  if (preferred) {
    for (const float g : t.grid) {
      if (std::isfinite(g)) X += std::max(g, 0.0f);
    }
    if (t.props.width && std::isfinite(*t.props.width)) X = *t.props.width;
  }
  X = std::isfinite(X) ? std::clamp(X, 0.0f, 100000.0f) : 0.0f;
  // A fixed table with a known width does not depend on its contents, so they are not measured.
  if (X > 0 && t.props.fixed) return {X, X};
  std::optional<doc::ResolvedTableStyle> style;
  if (t.props.style) style = ctx.styles.resolve_table_style(*t.props.style);
  const auto pairs = column_content_widths(ctx, t, style ? &*style : nullptr, depth + 1);
  float mn = 0, mx = 0;
  if (pairs) {
    for (const auto& [a, b] : *pairs) {
      mn += a;
      mx += b;
    }
  }
  return {max_num(X, mn), max_num(X, mx)};
}

// A cell kept back until the single-column cells of all rows have set their columns.
struct PendingCell {
  std::size_t column = 0;
  std::size_t span = 1;
  Pair pair;
};

}  // namespace

// Works in two passes: single-column cells raise their column directly, then spanning cells widen
// their columns only by what is still lacking. Returns no value when no cell has content wider
// than zero.
std::optional<std::vector<std::pair<float, float>>> column_content_widths(LayoutContext& ctx, const doc::Table& table,
                                                                          const doc::ResolvedTableStyle* style,
                                                                          std::size_t depth) {
  const std::size_t C = table_column_count(table);
  std::vector<Pair> pairs(C, Pair{0, 0});
  const doc::CellMargins margins = table_cell_margins(table.props, style);
  const float left = margins[1], right = margins[3];

  CellTextCache texts;
  std::vector<PendingCell> pending;
  bool any = false;
  const std::size_t R = table.rows.size();
  for (std::size_t r = 0; r < R; ++r) {
    std::size_t c = row_first_column(table.rows[r]);
    for (const doc::Cell& cell : table.rows[r].cells) {
      const std::size_t s = cell.props.effective_span();
      const std::size_t start = c;
      // Advanced before the merge check, since a continued cell still occupies its columns
      // although its contents are not measured.
      c += s;
      if (cell.props.vmerge == doc::VMerge::Continue) continue;
      const CellRegions regions = cell_regions(table.props.look, style, CellPlace{r, R, start, s, C});
      const CellText* text = cell_text_of(texts, style, regions);
      Pair own{0, 0};
      for (const doc::BlockPtr& b : cell.blocks) {
        if (!b) continue;
        Pair p{0, 0};
        if (const doc::Paragraph* para = b->para()) {
          p = measure_paragraph(ctx, *para, text);
        } else if (const doc::Table* nested = b->table()) {
          p = measure_nested(ctx, *nested, depth);
        }
        // Blocks stand one above the other, so the cell takes the widest of them, not their sum.
        raise(own, p.first, p.second);
      }
      // Tested before the margins are added, so that margins alone do not count as content.
      if (own.second > 0) any = true;
      const float ml = cell.props.margins ? (*cell.props.margins)[1] : left;
      const float mr = cell.props.margins ? (*cell.props.margins)[3] : right;
      own.first += ml + mr;
      own.second += ml + mr;
      // A single cell that starts past the last column also goes to the pending list, where the
      // range check drops it.
      if (s == 1 && start < C) {
        raise(pairs[start], own.first, own.second);
      } else {
        pending.push_back(PendingCell{start, s, own});
      }
    }
  }
  // Pending cells are handled in row order, and each sees the columns as widened by those before
  // it. A cell of (100, 180) over columns (30, 50) and (40, 70) lacks 30 and 60, so each column
  // gains 15 and 30, giving (45, 80) and (55, 100).
  for (const PendingCell& p : pending) {
    const std::size_t end = std::min(C, p.column + p.span);
    // Also keeps n above zero for the divisions below.
    if (p.column >= end) continue;
    const float n = static_cast<float>(end - p.column);
    float mn = 0, mx = 0;
    for (std::size_t k = p.column; k < end; ++k) {
      mn += pairs[k].first;
      mx += pairs[k].second;
    }
    const float add_min = max_num(p.pair.first - mn, 0.0f) / n;
    const float add_max = max_num(p.pair.second - mx, 0.0f) / n;
    for (std::size_t k = p.column; k < end; ++k) {
      pairs[k].first += add_min;
      pairs[k].second += add_max;
    }
  }
  if (!any) return std::nullopt;
  return pairs;
}

}  // namespace layout
