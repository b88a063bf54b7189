// Filling a paragraph's clusters into lines.
#include "layout/inline/linebreak.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "doc/para.h"
#include "layout/inline/unicode.h"

namespace layout {

namespace {

constexpr float kSlack = 0.01f;
constexpr float kCompressShare = 0.2f;
constexpr float kNarrowestInterval = 20;
constexpr float kNarrowestBox = 12;
constexpr int kExclusionRetries = 50;
constexpr float kHyphenThreshold = 18;
constexpr float kDefaultTabCap = 1000000;
constexpr float kTabChange = 0.001f;
constexpr std::size_t kLineLimit = doc::kMaxParagraphLines;
// Paragraphs of more clusters have their lines counted ahead.
constexpr std::size_t kReserveFrom = 1u << 16;

bool is_break_kind(ClusterKind k) {
  return k == ClusterKind::LineBreak || k == ClusterKind::PageBreak || k == ClusterKind::ColumnBreak;
}

bool is_page_or_column_break(ClusterKind k) { return k == ClusterKind::PageBreak || k == ClusterKind::ColumnBreak; }

LineEnd end_of(ClusterKind k) {
  switch (k) {
    case ClusterKind::LineBreak: return LineEnd::LineBreak;
    case ClusterKind::PageBreak: return LineEnd::PageBreak;
    default: return LineEnd::ColumnBreak;
  }
}

float spaced_height(const doc::LineSpacing& spacing, float text, float object) {
  const float value = std::isfinite(spacing.value) ? spacing.value : (spacing.rule == doc::LineSpacingRule::Multiple ? 1.0f : 0.0f);
  switch (spacing.rule) {
    case doc::LineSpacingRule::AtLeast: return std::max({text, object, value});
    case doc::LineSpacingRule::Exactly: return value;
    default: return std::max(text * value, object);
  }
}

struct PendingTab {
  std::size_t cluster = 0;  // index in the paragraph
  float start = 0;          // x where the tab starts
  float distance = 0;       // from start to the stop
  doc::TabAlign align = doc::TabAlign::Right;
  float advance = 0;
  std::optional<float> decimal_width;  // text width up to the decimal separator, once seen
  std::size_t decimal_cluster = 0;     // the separator's cluster
};

class Filler {
 public:
  Filler(ParagraphBuilder& b, const ParagraphContext& ctx, const LineSettings& settings, std::uint16_t mark_style)
      : builder_(b), layout_(b.layout), format_(*b.layout.format), clusters_(b.layout.clusters), settings_(settings) {
    const float width = std::isfinite(ctx.width) ? ctx.width : 0.0f;
    width_ = std::max(width, 12.0f);
    right_edge_ = std::max(width - format_.indentRight, 1.0f);
    first_start_ = format_.indentLeft + format_.indentFirst;
    rtl_ = format_.bidi;
    mark_ = mark_style < layout_.run_styles.size() ? &layout_.run_styles[mark_style] : nullptr;
    band_ = 14;
    if (mark_) {
      const float m = format_.lineSpacing.rule == doc::LineSpacingRule::Multiple ? format_.lineSpacing.value : 1.0f;
      band_ = (mark_->ascent + mark_->descent) * m;
    }
    if (!(band_ >= 1)) band_ = 1;
    tab_interval_ = settings.default_tab > 1 ? settings.default_tab : 36;
    for (Exclusion e : ctx.exclusions) {
      if (rtl_) {
        const float left = width_ - e.right;
        e.right = width_ - e.left;
        e.left = left;
      }
      exclusions_.push_back(e);
    }
    const std::size_t n = clusters_.size();
    has_display_ = !layout_.display_equations.empty();
    if (has_display_) {
      display_.assign(n, -1);
      for (const auto& d : layout_.display_equations) {
        if (d.cluster < n) display_[d.cluster] = static_cast<int>(d.jc);
      }
    }
    for (const auto& e : layout_.equations) equation_objects_.push_back(e.object);
    std::sort(equation_objects_.begin(), equation_objects_.end());
    drop_cap_clusters_ = layout_.drop_cap_present ? std::min<std::size_t>(layout_.drop_cap_clusters, n) : 0;
    if (ctx.label) {
      label_align_ = ctx.label->align;
      label_suffix_ = ctx.label->suffix;
      label_tab_ = ctx.label->tab;
    }
  }

  // Fills the lines from line `from` on; the lines before it stay. Lines after the first
  // continue the ones above: they start below the last kept line, at the left indent.
  void run(std::size_t from = 0) {
    const std::size_t n = clusters_.size();
    float y = 0;
    std::size_t next = 0;
    bool stop = false;
    const bool continued = from > 0 && from < layout_.lines.size();
    if (continued) {
      next = layout_.lines[from].cluster_start;
      const LineLayout& above = layout_.lines[from - 1];
      y = above.top + above.height;
      layout_.lines.resize(from);
      if (next >= n) {
        // Only the empty line after a break remains.
        add_empty_line(y);
        layout_.height = y + layout_.lines.back().height;
        return;
      }
    }
    if (!continued && n > kReserveFrom && width_ > 1) {
      // A long paragraph's lines are counted ahead from its advances, so that the list does
      // not grow by copying itself (at about 150 bytes a line, a copy of a hundred megabytes).
      double total = 0;
      for (std::size_t i = 0; i < n; ++i) total += clusters_.advance(i);
      const double estimate = std::min(total / width_ * 1.05 + 16, static_cast<double>(kLineLimit + 1));
      layout_.lines.reserve(static_cast<std::size_t>(estimate));
    }
    do {
      // A list label goes with the first line of text: page and column breaks that open the
      // paragraph stand on lines of their own before it.
      const bool leading_break = !continued && layout_.label && layout_.lines.size() == leading_breaks_ &&
                                 next + 1 < n && is_page_or_column_break(clusters_[next].kind);
      const bool first_text = !continued && !leading_break && layout_.lines.size() == leading_breaks_;
      float start_x = format_.indentLeft;
      if (continued || leading_break) {
        // Neither the first-line indent nor the dropped capital reach a continuation.
      } else if (layout_.drop_cap_present && layout_.lines.size() < layout_.drop_cap_lines) {
        start_x = std::max(first_start_, format_.indentLeft) + layout_.drop_cap_width;
      } else if (first_text) {
        start_x = first_start_;
      }
      if (leading_break) ++leading_breaks_;
      const auto boxes = row_boxes(y, start_x);
      const std::size_t row_first = layout_.lines.size();
      for (std::size_t bi = 0; bi < boxes.size(); ++bi) {
        LineLayout line = fill(next, boxes[bi].first, boxes[bi].second, y, first_text && bi == 0);
        line.continuation = bi > 0;
        next = line.cluster_end;
        const LineEnd end = line.end;
        layout_.lines.push_back(std::move(line));
        if (layout_.lines.size() > kLineLimit) {
          stop = true;
          break;
        }
        if (end != LineEnd::Wrapped || next >= n) break;
      }
      float height = 0;
      for (std::size_t i = row_first; i < layout_.lines.size(); ++i) height = std::max(height, layout_.lines[i].height);
      for (std::size_t i = row_first; i < layout_.lines.size(); ++i) {
        auto& line = layout_.lines[i];
        line.baseline += height - line.height;
        line.height = height;
      }
      y += height;
    } while (!stop && next < n);

    if (!stop && !layout_.lines.empty() && layout_.lines.back().end != LineEnd::Wrapped &&
        layout_.lines.back().end != LineEnd::ParagraphEnd) {
      add_empty_line(y);
    }
    if (!layout_.lines.empty()) {
      const auto& last = layout_.lines.back();
      layout_.height = last.top + last.height;
    }
    if (rtl_ && layout_.label && !continued) layout_.label->x = width_ - layout_.label->x - layout_.label->width;
  }

 private:
  // The line boxes of the row at y (moved down past exclusions when needed).
  std::vector<std::pair<float, float>> row_boxes(float& y, float start_x) const {
    const std::pair<float, float> whole{start_x, std::max(right_edge_, start_x + kNarrowestBox)};
    if (exclusions_.empty()) return {whole};
    for (int moves = 0;; ++moves) {
      const auto over = exclusions_on_line(exclusions_, y, band_, start_x, right_edge_);
      if (over.empty()) return {whole};
      std::optional<float> next_y;
      bool top_bottom = false;
      for (const auto& e : over) {
        if (e.top_bottom) {
          top_bottom = true;
          next_y = std::max(next_y.value_or(e.bottom), e.bottom);
        }
      }
      if (!top_bottom) {
        std::vector<std::pair<float, float>> pieces{{start_x, right_edge_}};
        for (const auto& e : over) pieces = subtract_exclusion(pieces, e);
        std::vector<std::pair<float, float>> kept;
        for (const auto& [a, b] : pieces) {
          if (b - a >= kNarrowestInterval) kept.emplace_back(a, std::max(b, a + kNarrowestBox));
        }
        if (!kept.empty()) return kept;
        for (const auto& e : over) next_y = std::min(next_y.value_or(e.bottom), e.bottom);
      }
      if (next_y && *next_y > y && moves < kExclusionRetries) {
        y = *next_y;
        continue;
      }
      return {whole};
    }
  }

  // Where the text of the first line starts after the list label; sets the label's x.
  float after_label(float line_x) {
    LabelLayout& label = *layout_.label;
    label.line = static_cast<std::uint32_t>(layout_.lines.size());
    float x = line_x;
    if (label_align_ == doc::Align::Right) x -= label.width;
    if (label_align_ == doc::Align::Center) x -= label.width / 2;
    label.x = x;
    const float end = x + label.width;
    switch (label_suffix_) {
      case doc::LevelSuffix::Nothing: return end;
      case doc::LevelSuffix::Space: {
        const float size = label.style < layout_.run_styles.size() ? layout_.run_styles[label.style].size : 0;
        return end + (label.style < layout_.run_styles.size() ? 0.25f * size : 3.0f);
      }
      case doc::LevelSuffix::Tab: break;
    }
    const doc::TabStop* stop = next_stop(end);
    float start = stop ? stop->pos : default_stop(end);
    if (format_.indentFirst < 0 && end < format_.indentLeft)
      start = stop && stop->pos <= format_.indentLeft ? stop->pos : format_.indentLeft;
    if (label_tab_ && std::isfinite(*label_tab_) && *label_tab_ > end + kSlack) start = std::min(start, *label_tab_);
    return start;
  }

  const doc::TabStop* next_stop(float x) const {
    auto it = std::upper_bound(format_.tabs.begin(), format_.tabs.end(), x + kSlack,
                               [](float v, const doc::TabStop& t) { return v < t.pos; });
    return it == format_.tabs.end() ? nullptr : &*it;
  }

  float default_stop(float x) const {
    return std::min((std::floor((x + kSlack) / tab_interval_) + 1) * tab_interval_, kDefaultTabCap);
  }

  float tab_advance(const PendingTab& t, float x_raw) const {
    const float w = t.decimal_width ? *t.decimal_width : x_raw - t.start;
    return t.align == doc::TabAlign::Center ? std::max(t.distance - w / 2, 0.0f) : std::max(t.distance - w, 0.0f);
  }

  // Applies the pending tab's final advance to everything after it on the line.
  void settle(std::size_t first) {
    if (!pending_) return;
    const float adv = tab_advance(*pending_, pen_x_);
    if (std::fabs(adv - pending_->advance) > kTabChange) pending_->advance = adv;
    const std::size_t at = pending_->cluster - first;
    for (std::size_t k = at + 1; k < positions_.size(); ++k) positions_[k] += pending_->advance;
    pen_x_ += pending_->advance;
    tab_advances_.emplace_back(pending_->cluster, pending_->advance);
    pending_.reset();
  }

  float pending_advance() const { return pending_ ? pending_->advance : 0.0f; }

  // What a line's scan has seen so far that decides where it may end.
  struct Scan {
    std::size_t first = 0;  // the line's first cluster
    bool tab_seen = false;
    float space_sum = 0;                   // the advances of the spaces placed
    std::optional<std::size_t> candidate;  // the last cluster the line may end after
    // The last such cluster that is no hyphenation point, and the pen after it.
    std::optional<std::pair<std::size_t, float>> plain;
  };

  // One line from cluster `first` in the box from box_left to box_right at `top`: the
  // clusters are placed one by one until a break, a display equation or the box's end ends
  // the line, which is then finished.
  LineLayout fill(std::size_t first, float box_left, float box_right, float top, bool first_line) {
    LineLayout line = start_line(first, box_left, box_right, top, first_line);
    const float text_start = pen_x_;
    Scan scan;
    scan.first = first;
    std::size_t i = first;
    std::optional<LineEnd> end;
    while (i < clusters_.size() && !end) end = place_cluster(scan, i, box_right, line);
    if (!end) end = LineEnd::ParagraphEnd;
    settle(first);
    line.end = *end;
    line.cluster_end = i;
    finish(line, first, i, text_start, first_line);
    keep_first_position_only(line);
    return line;
  }

  // An empty line at the box with the pen at its start (after the list label on the first).
  LineLayout start_line(std::size_t first, float box_left, float box_right, float top, bool first_line) {
    positions_.clear();
    tab_advances_.clear();
    pending_.reset();
    LineLayout line;
    line.top = top;
    line.left = box_left;
    line.right = box_right;
    line.rtl = rtl_;
    line.cluster_start = first;
    pen_x_ = box_left;
    if (first_line && layout_.label) pen_x_ = after_label(box_left);
    return line;
  }

  // Places cluster i and moves i past what it placed; answers how the line ends when this
  // cluster ends it.
  std::optional<LineEnd> place_cluster(Scan& scan, std::size_t& i, float box_right, LineLayout& line) {
    const ClusterKind kind = clusters_.kind(i);
    positions_.push_back(pen_x_);
    if (is_break_kind(kind)) {
      settle(scan.first);
      ++i;
      return end_of(kind);
    }
    if (has_display_ && display_[i] >= 0) return place_display(scan.first, i);
    if (kind == ClusterKind::Tab) {
      settle(scan.first);
      place_tab(i, scan.first, box_right, line);
      scan.tab_seen = true;
      scan.candidate = i;
      ++i;
      return std::nullopt;
    }
    const float tolerance = settings_.compress && !scan.tab_seen ? kCompressShare * scan.space_sum : 0.0f;
    const float advance = clusters_.advance(i);
    if (!fits(kind, advance, box_right, tolerance) && i != scan.first) {
      const std::size_t last = wrap_after(scan, i, box_right);
      cut_after(scan.first, last, line);
      i = last + 1;
      return LineEnd::Wrapped;
    }
    advance_over(scan, i, kind, advance, box_right, tolerance);
    ++i;
    return std::nullopt;
  }

  // A display equation stands on a line of its own: a line with text before it ends there;
  // else it takes the equation and the zero-width clusters after it.
  LineEnd place_display(std::size_t first, std::size_t& i) {
    bool preceded = false;
    for (std::size_t k = first; k < i && !preceded; ++k) preceded = clusters_.kind(k) != ClusterKind::ZeroWidth;
    if (preceded) {
      positions_.pop_back();
      return LineEnd::Wrapped;
    }
    settle(first);
    pen_x_ += clusters_.advance(i);
    ++i;
    const std::size_t n = clusters_.size();
    while (i < n && clusters_.kind(i) == ClusterKind::ZeroWidth) {
      positions_.push_back(pen_x_);
      ++i;
    }
    return i < n ? LineEnd::Wrapped : LineEnd::ParagraphEnd;
  }

  // Whether the cluster fits at the pen: spaces and zero-width clusters always do; under a
  // pending centred tab half of it must fit in the tab's room and the box, under another
  // pending tab all of it in the tab's room; else it must end inside the box (plus the
  // tolerance compression allows).
  bool fits(ClusterKind kind, float advance, float box_right, float tolerance) const {
    const float ex = pen_x_ + pending_advance();
    bool fits = kind == ClusterKind::Space || kind == ClusterKind::ZeroWidth;
    if (!fits && pending_) {
      if (pending_->align == doc::TabAlign::Center) {
        fits = pending_->advance >= advance / 2 && ex + advance / 2 <= box_right + kSlack;
      } else {
        fits = advance <= pending_->advance;
      }
    }
    if (!fits) fits = ex + advance <= box_right + tolerance + kSlack;
    return fits;
  }

  // The cluster a line that cluster i does not fit on ends after: the last break candidate,
  // or the last plain one when a hyphenation point would leave little room at the end; the
  // cluster before i without a candidate.
  std::size_t wrap_after(const Scan& scan, std::size_t i, float box_right) const {
    if (!scan.candidate) return i - 1;
    const std::size_t candidate = *scan.candidate;
    if (hyphen_at(candidate) && scan.plain && candidate > scan.plain->first &&
        box_right - scan.plain->second <= kHyphenThreshold) {
      return scan.plain->first;
    }
    return candidate;
  }

  // Moves the pen past cluster i, which fits: the pending tab's advance and decimal
  // separator follow, and the cluster becomes a break candidate when a line may end after it
  // (after a hyphenation point only when the hyphen fits too).
  void advance_over(Scan& scan, std::size_t i, ClusterKind kind, float advance, float box_right, float tolerance) {
    if (pending_ && pending_->align == doc::TabAlign::Decimal && !pending_->decimal_width &&
        clusters_.lone_stop_or_comma(i)) {
      pending_->decimal_width = pen_x_ - pending_->start;
      pending_->decimal_cluster = i;
    }
    pen_x_ += advance;
    if (pending_) {
      const float adv = tab_advance(*pending_, pen_x_);
      if (std::fabs(adv - pending_->advance) > kTabChange) pending_->advance = adv;
    }
    if (kind == ClusterKind::Space) scan.space_sum += advance;
    if (clusters_.line_flag(i)) {
      const float after = pen_x_ + pending_advance();
      if (hyphen_at(i)) {
        if (after + builder_.hyphen_glyph(clusters_.style(i)).width <= box_right + tolerance + kSlack) scan.candidate = i;
      } else {
        scan.candidate = i;
        scan.plain = std::make_pair(i, after);
      }
    }
  }

  // Most lines place each cluster right after the one before: their positions are summed
  // again from the advances when read, and only the first is kept. Only where summing gives
  // back the very same floats.
  void keep_first_position_only(LineLayout& line) {
    const std::size_t count = line.cluster_end - line.cluster_start;
    if (line.rtl || line.hyphen || !line.placements.empty() || line.positions.size() != count + 1 || count == 0) {
      return;
    }
    if (!positions_replay(clusters_, line.cluster_start, line.positions)) return;
    line.positions.resize(1);
    line.positions.shrink_to_fit();
    line.replayed = true;
  }

  void place_tab(std::size_t i, std::size_t first, float box_right, LineLayout& line) {
    doc::TabAlign align = doc::TabAlign::Left;
    doc::TabLeader leader = doc::TabLeader::None;
    float stop_pos;
    const doc::TabStop* stop = next_stop(pen_x_);
    if (format_.indentFirst < 0 && pen_x_ + kSlack < format_.indentLeft && !(stop && stop->pos <= format_.indentLeft)) {
      stop_pos = format_.indentLeft;
    } else if (stop) {
      stop_pos = stop->pos;
      align = stop->align;
      leader = stop->leader;
    } else {
      stop_pos = default_stop(pen_x_);
    }
    float adv = 0;
    if (align == doc::TabAlign::Left && stop_pos > box_right + kSlack && i != first) {
      pen_x_ = std::max(box_right, pen_x_);
    } else if (align == doc::TabAlign::Left || align == doc::TabAlign::Bar || align == doc::TabAlign::Clear) {
      adv = std::max(stop_pos - pen_x_, 0.0f);
      pen_x_ += adv;
    } else {
      pending_ = PendingTab{i, pen_x_, stop_pos - pen_x_, align, 0, std::nullopt, 0};
    }
    if (!pending_ || pending_->cluster != i) tab_advances_.emplace_back(i, adv);
    if (leader != doc::TabLeader::None) line.tab_leaders.push_back({i, leader});
  }

  // Ends the line after cluster `last`, dropping what was placed after it.
  void cut_after(std::size_t first, std::size_t last, LineLayout& line) {
    pen_x_ = positions_[last + 1 - first];
    positions_.resize(last + 1 - first);
    if (pending_ && pending_->cluster > last) pending_.reset();
    if (pending_ && pending_->decimal_width && pending_->decimal_cluster > last) pending_->decimal_width.reset();
    std::erase_if(tab_advances_, [&](const auto& t) { return t.first > last; });
    std::erase_if(line.tab_leaders, [&](const TabLeaderMark& m) { return m.cluster > last; });
  }

  float advance_of(std::size_t k) const {
    if (clusters_.kind(k) == ClusterKind::Tab) {
      for (const auto& [cluster, adv] : tab_advances_) {
        if (cluster == k) return adv;
      }
      return 0;
    }
    return clusters_.advance(k);
  }

  const RunStyle* style_of(std::uint16_t s) const {
    return s < layout_.run_styles.size() ? &layout_.run_styles[s] : nullptr;
  }

  // Finishes a line placed from cluster `first` to `end`: its text, hyphen, height and
  // baseline, its alignment (or compression) and the clusters' order on it.
  void finish(LineLayout& line, std::size_t first, std::size_t end, float text_start, bool first_line) {
    set_text_range(line, first, end);
    const float hyphen_width = hyphenate(line, first, end);
    const float end_pos = end == first ? text_start : positions_.back() + advance_of(end - 1) + hyphen_width;
    const LineContent content = measure(line, first, end, first_line);
    const std::size_t trail = trimmed_end(first, end);
    const float trimmed = trail < end ? positions_[trail - first] : end_pos;
    const float free = line.right - trimmed;
    positions_.push_back(end_pos);
    align(line, first, end, content, trimmed, free);
    if (content.jc < 0 && settings_.compress && !content.has_tab && free < 0 && std::isfinite(free)) {
      compress(first, end, trimmed, free);
    }
    line.positions = positions_;
    direction(line, first, end, hyphen_width);
  }

  // The line's text: from its first cluster's start to its last one's end; an empty line
  // sits at its next cluster's start (the text's end after the last).
  void set_text_range(LineLayout& line, std::size_t first, std::size_t end) const {
    const bool empty = end == first;
    line.text_start =
        empty ? (first < clusters_.size() ? clusters_[first].start : layout_.text_length) : clusters_[first].start;
    line.text_end = empty ? line.text_start : clusters_[end - 1].end;
    if (empty && clusters_.empty()) line.text_start = line.text_end = 0;
  }

  // The hyphen of a line wrapped at a hyphenation point; answers its width (0 without one).
  float hyphenate(LineLayout& line, std::size_t first, std::size_t end) {
    if (end == first || line.end != LineEnd::Wrapped || !hyphen_at(end - 1)) return 0;
    line.hyphen = builder_.hyphen_glyph(clusters_[end - 1].style);
    return line.hyphen->width;
  }

  // What alignment reads of a line's clusters: where the text after its last tab starts,
  // whether it holds a tab, and a display equation's justification (-1 without one).
  struct LineContent {
    std::size_t after_tab = 0;
    bool has_tab = false;
    int jc = -1;
  };

  // Sets the line's height and baseline from the tallest ascent and descent of its styles
  // and objects (the paragraph mark's without any, the label's on the first line), spaced by
  // the paragraph's line spacing; answers what alignment reads.
  LineContent measure(LineLayout& line, std::size_t first, std::size_t end, bool first_line) const {
    float A = 0, D = 0, tallest = 0;
    bool contributed = false;
    const auto add_style = [&](const RunStyle* rs) {
      if (!rs) return;
      A = std::max(A, rs->ascent + std::max(rs->baseline_shift, 0.0f));
      D = std::max(D, rs->descent + std::max(-rs->baseline_shift, 0.0f));
    };
    LineContent content;
    content.after_tab = first;
    std::uint32_t last_style = 0x10000;  // text of one style needs measuring once
    for (std::size_t k = first; k < end; ++k) {
      const ClusterKind kind = clusters_.kind(k);
      if (kind == ClusterKind::Tab) {
        content.after_tab = k + 1;
        content.has_tab = true;
      }
      if (has_display_ && content.jc < 0) content.jc = display_[k];
      if (kind == ClusterKind::ZeroWidth || k < drop_cap_clusters_) continue;
      contributed = true;
      const std::uint16_t style = clusters_.style(k);
      if (kind != ClusterKind::Object && style == last_style) continue;
      last_style = kind == ClusterKind::Object ? 0x10000 : style;
      const ObjectCluster* oc = kind == ClusterKind::Object ? &layout_.object_of(k) : nullptr;
      if (oc != nullptr && oc->ascent > 0) {
        if (std::binary_search(equation_objects_.begin(), equation_objects_.end(), oc->object_index)) {
          A = std::max(A, oc->ascent);
          D = std::max(D, oc->descent);
        } else {
          if (const RunStyle* rs = style_of(style)) {
            A = std::max(A, rs->ascent);
            D = std::max(D, rs->descent);
          }
          tallest = std::max(tallest, oc->ascent);
        }
        continue;
      }
      add_style(style_of(style));
    }
    if (!contributed || A == 0) {
      A = mark_ ? mark_->ascent : 10;
      D = mark_ ? mark_->descent : 3;
    }
    if (first_line && layout_.label) add_style(style_of(layout_.label->style));
    const float object = tallest > A ? tallest + D : 0.0f;
    line.height = spaced_height(format_.lineSpacing, A + D, object);
    line.baseline = line.top + line.height - D;
    return content;
  }

  // The end of the line's clusters less its trailing spaces, zero-width clusters and breaks.
  std::size_t trimmed_end(std::size_t first, std::size_t end) const {
    std::size_t trail = end;
    while (trail > first) {
      const ClusterKind k = clusters_.kind(trail - 1);
      if (k != ClusterKind::Space && k != ClusterKind::ZeroWidth && !is_break_kind(k)) break;
      --trail;
    }
    return trail;
  }

  // Shares the free room at the line's end (from `trimmed` to its right) out as its
  // alignment says, to the text after its last tab: a display equation by its justification;
  // centred, right, justified (a wrapped line's expandable spaces) or distributed (between
  // every cluster).
  void align(const LineLayout& line, std::size_t first, std::size_t end, const LineContent& content, float trimmed,
             float free) {
    const std::size_t after_tab = content.after_tab;
    const auto shift_from = [&](std::size_t k, float d) {
      for (std::size_t p = k - first; p < positions_.size(); ++p) positions_[p] += d;
    };
    if (content.jc >= 0) {
      if (free > 0) {
        const auto j = static_cast<doc::MathJc>(content.jc);
        if (j == doc::MathJc::right) shift_from(after_tab, free);
        if (j == doc::MathJc::center || j == doc::MathJc::centerGroup) shift_from(after_tab, free / 2);
      }
    } else if (free > 0 && format_.align == doc::Align::Center) {
      shift_from(after_tab, free / 2);
    } else if (free > 0 && format_.align == doc::Align::Right) {
      shift_from(after_tab, free);
    } else if (free > 0 && format_.align == doc::Align::Justify && line.end == LineEnd::Wrapped) {
      const auto spaces = expandable_spaces(clusters_, positions_, first, after_tab, end, trimmed);
      if (!spaces.empty()) {
        const float share = free / static_cast<float>(spaces.size());
        float acc = 0;
        std::size_t s = 0;
        for (std::size_t k = after_tab; k <= end; ++k) {
          positions_[k - first] += acc;
          if (s < spaces.size() && spaces[s] == k) {
            acc += share;
            ++s;
          }
        }
      }
    } else if (free > 0 && format_.align == doc::Align::Distribute) {
      const std::size_t m = end - after_tab;
      const float n = static_cast<float>(std::max<std::size_t>(m, 2) - 1);
      for (std::size_t j = 0; j <= m; ++j) {
        positions_[after_tab + j - first] += free * std::min(static_cast<float>(j), n) / n;
      }
    }
  }

  // Takes the overflow of a line that runs past its box (by -free) out of its compressible
  // spaces, each at most kCompressShare of its advance.
  void compress(std::size_t first, std::size_t end, float trimmed, float free) {
    const auto spaces = compressible_spaces(clusters_, positions_, first, first, end, trimmed);
    float total = 0;
    for (const auto& s : spaces) total += s.second;
    if (!(total > 0)) return;
    const float ratio = std::min(kCompressShare, -free / total);
    float acc = 0;
    std::size_t s = 0;
    for (std::size_t k = first; k <= end; ++k) {
      positions_[k - first] -= acc;
      if (s < spaces.size() && spaces[s].first == k) {
        acc += spaces[s].second * ratio;
        ++s;
      }
    }
  }

  void direction(LineLayout& line, std::size_t first, std::size_t end, float hyphen_width) const {
    if (rtl_) {
      const float left = width_ - line.right;
      line.right = width_ - line.left;
      line.left = left;
      if (end == first) {
        for (auto& p : line.positions) p = width_ - p;
        return;
      }
    }
    if (end == first || (layout_.bidi_levels.empty() && !rtl_)) return;
    const std::uint8_t para_level = rtl_ ? 1 : 0;
    std::vector<std::uint8_t> levels(end - first);
    bool all_zero = true;
    for (std::size_t k = first; k < end; ++k) {
      const auto start = clusters_[k].start;
      levels[k - first] = start < layout_.bidi_levels.size() ? layout_.bidi_levels[start] : para_level;
    }
    // Tabs and line breaks, and the spaces and breaks that end the line or stand before
    // them, take the paragraph level.
    bool trailing = true;
    for (std::size_t k = end; k-- > first;) {
      const ClusterKind kind = clusters_[k].kind;
      if (kind == ClusterKind::Tab || kind == ClusterKind::LineBreak) {
        levels[k - first] = para_level;
        trailing = true;
      } else if (trailing && (kind == ClusterKind::Space || kind == ClusterKind::PageBreak ||
                              kind == ClusterKind::ColumnBreak || kind == ClusterKind::ZeroWidth)) {
        levels[k - first] = para_level;
      } else {
        trailing = false;
      }
    }
    for (const auto l : levels) all_zero = all_zero && l == 0;
    if (!rtl_ && all_zero) return;

    const std::size_t count = end - first;
    std::vector<float> widths(count);
    float total = 0;
    for (std::size_t k = 0; k < count; ++k) {
      widths[k] = k + 1 < count ? line.positions[k + 1] - line.positions[k]
                                : line.positions[count] - line.positions[k] - hyphen_width;
      total += widths[k];
    }
    float x = rtl_ ? width_ - line.positions[0] - total : line.positions[0];
    line.placements.assign(count, ClusterPlacement{});
    for (const std::size_t k : visual_order(levels)) {
      line.placements[k] = {x, widths[k], levels[k]};
      x += widths[k];
    }
    for (std::size_t k = 0; k < count; ++k) line.positions[k] = line.placements[k].x;
    const ClusterPlacement& last = line.placements[count - 1];
    line.positions[count] = last.level % 2 == 1 ? last.x - hyphen_width : last.x + last.width + hyphen_width;
  }

  void add_empty_line(float y) {
    LineLayout line;
    line.cluster_start = line.cluster_end = clusters_.size();
    line.text_start = line.text_end = layout_.text_length;
    line.top = y;
    const float A = mark_ ? mark_->ascent : 10;
    const float D = mark_ ? mark_->descent : 3;
    line.height = spaced_height(format_.lineSpacing, A + D, 0);
    line.baseline = line.top + line.height - D;
    line.left = format_.indentLeft;
    line.right = right_edge_;
    line.positions = {format_.indentLeft};
    line.rtl = rtl_;
    line.end = LineEnd::ParagraphEnd;
    if (rtl_) {
      const float left = width_ - line.right;
      line.right = width_ - line.left;
      line.left = left;
      line.positions[0] = width_ - line.positions[0];
    }
    layout_.lines.push_back(std::move(line));
  }

  ParagraphBuilder& builder_;
  ParagraphLayout& layout_;  // the builder's layout, whose lines are filled
  const doc::EffectiveParaFormat& format_;
  const ClusterList& clusters_;
  LineSettings settings_;
  float width_ = 12;       // the paragraph's width, at least 12; lines of right-to-left text mirror in it
  float right_edge_ = 1;   // where text ends: the width less the right indent, at least 1
  float first_start_ = 0;  // where the first line starts: left plus first-line indent
  std::size_t leading_breaks_ = 0;  // lines of the breaks before a list label's line
  float band_ = 14, tab_interval_ = 36;
  bool rtl_ = false;
  const RunStyle* mark_ = nullptr;
  std::vector<Exclusion> exclusions_;
  std::vector<int> display_;  // per cluster: a display equation's justification, or -1
  bool has_display_ = false;
  // Whether a hyphen may end a line after cluster k.
  bool hyphen_at(std::size_t k) const {
    return std::binary_search(layout_.hyphen_clusters.begin(), layout_.hyphen_clusters.end(), k);
  }

  // The objects that are equations, ascending; the per-cluster facts come from the layout's
  // own sorted lists, so nothing here grows with the text.
  std::vector<std::uint64_t> equation_objects_;
  std::size_t drop_cap_clusters_ = 0;
  doc::Align label_align_ = doc::Align::Left;
  doc::LevelSuffix label_suffix_ = doc::LevelSuffix::Tab;
  std::optional<float> label_tab_;

  // The line being filled.
  std::vector<float> positions_;
  std::vector<std::pair<std::size_t, float>> tab_advances_;
  std::optional<PendingTab> pending_;
  float pen_x_ = 0;  // where the next cluster goes, without the pending tab's advance
};

}  // namespace

void fill_lines(ParagraphBuilder& builder, const ParagraphContext& ctx, const LineSettings& settings,
                std::uint16_t mark_style) {
  Filler(builder, ctx, settings, mark_style).run();
}

void refill_lines(ParagraphBuilder& builder, const ParagraphContext& ctx, const LineSettings& settings,
                  std::uint16_t mark_style, std::size_t from) {
  Filler(builder, ctx, settings, mark_style).run(from);
}

}  // namespace layout
