/*
 * Turns lines of a laid-out paragraph into display items appended to one list. A painter is made
 * once per call, gathers what holds for the whole paragraph, picks the proofing marks near the
 * lines, and then paints line by line. For each line it first sets the cluster range and the x
 * positions that the later steps read. The steps then append in a fixed order, with shading and
 * backgrounds ahead of the text, and marks, leaders and objects after it. Text is cut into runs of
 * one style, and each run brings its own underline and strike lines.
 */
#include "layout/paint/lines.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/para.h"
#include "layout/flow/objects.h"
#include "layout/paint/geometry.h"
#include "layout/paint/marks.h"
#include "layout/paint/objects.h"

namespace layout {
namespace {

using Item = DisplayItem;
using Range = std::pair<std::uint64_t, std::uint64_t>;

constexpr doc::Rgb kBlack{0, 0, 0};
constexpr doc::Rgb kWhite{255, 255, 255};
constexpr doc::Rgb kSpellingColor{224, 36, 36};
constexpr doc::Rgb kGrammarColor{43, 87, 192};
// Bounds the glyphs of one tab leader, however wide the tab is.
constexpr std::size_t kMaxLeaderGlyphs = 2000;

// Unlike side(), this keeps negative values, which are valid positions.
float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }
// A rectangle side: negative, infinite and not-a-number sides are 0.
float side(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
// At least `least`; a not-a-number width passes through.
float at_least(float width, float least) { return width < least ? least : width; }

// An automatic colour, or no format at all, gives black whatever the background is.
doc::Rgb color_or_black(const doc::EffectiveCharFormat* f) {
  return f && f->color.rgb ? *f->color.rgb : kBlack;
}

// Weighted brightness on the 0 to 255 scale: pure red gives about 76 and counts as dark, pure
// green gives about 150 and does not.
bool is_dark(doc::Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b < 100; }

// The colour of text in the format outside tracked changes: an automatic colour is white on a
// dark background (shading before highlight) and black otherwise.
doc::Rgb text_color(const doc::EffectiveCharFormat& f) {
  if (f.color.rgb) return *f.color.rgb;
  const std::optional<doc::Rgb> background = f.shading ? f.shading : f.highlight;
  return background && is_dark(*background) ? kWhite : kBlack;
}

// A result of 0 means that there is nothing to draw; tab_leaders skips the mark then.
char32_t leader_char(doc::TabLeader leader) {
  switch (leader) {
    case doc::TabLeader::Dot:
      return U'.';
    case doc::TabLeader::Hyphen:
      return U'-';
    case doc::TabLeader::Underscore:
      return U'_';
    case doc::TabLeader::MiddleDot:
      return U'\u00B7';
    case doc::TabLeader::None:
      break;
  }
  return 0;
}

Item::Line line_item(float x0, float y0, float x1, float y1, float width, float alpha, doc::Rgb color, LineDash dash) {
  return Item::Line{x0, y0, x1, y1, width, alpha, color, dash};
}

// Keeps references to the document, layout, options, revision colours and output list, so all of
// them must outlive the painter. The paragraph pointer may be null: text from the paragraph and
// objects are then left out, while glyphs are still painted.
class LinePainter {
 public:
  LinePainter(const doc::Document& document, const doc::StoryRef& story, doc::PathView path,
              const ParagraphLayout& layout, const PaintOptions& options, float alpha, RevisionColors& colors,
              DisplayList& out)
      : document_(document),
        paragraph_(document.para_at(story, path)),
        layout_(layout),
        options_(options),
        alpha_(alpha),
        colors_(colors),
        out_(out) {
    // Left empty when comments are not shown, which makes paint() skip the shading step.
    if (paragraph_ && options.show_markup && options.markup.comments) comments_ = comment_ranges(*paragraph_);
    if (options.show_marks) {
      // A section that starts after this paragraph gives the end mark a break label; otherwise
      // only the colour of the paragraph mark is set.
      if (auto next = next_section_start(document, story, path, paragraph_)) {
        end_mark_.section_label = section_break_label(*next);
      } else {
        end_mark_.pilcrow_color = paragraph_mark_color(paragraph_, options, colors);
      }
    }
    // Checked once here so that equation_of can use a binary search on each lookup and fall back
    // to a linear one when the order does not hold.
    equations_sorted_ = std::is_sorted(layout.equations.begin(), layout.equations.end(),
                                       [](const auto& a, const auto& b) { return a.object < b.object; });
    // One look at the styles spares backgrounds() its walk over the clusters when no style has
    // anything to draw.
    backgrounds_ = std::any_of(layout.run_styles.begin(), layout.run_styles.end(), [](const RunStyle& style) {
      const doc::EffectiveCharFormat* f = style.format.get();
      return f && (f->highlight || f->shading || f->border);
    });
  }

  // Keeps the proofing marks that reach into the text [from, to) of the lines to be painted,
  // so that each line looks only at the marks near it.
  void select_marks(std::uint64_t from, std::uint64_t to) {
    for (const ProofMark& m : layout_.proof_marks) {
      // Both ranges are half-open: for the text [10, 20), a mark [5, 10) is left out and a mark
      // [19, 25) is kept. Marks are added without clearing, so a second call would extend the
      // first selection.
      if (m.end > from && m.start < to) marks_.push_back(&m);
    }
  }

  void paint(std::size_t index, const LineFrame& frame) {
    const LineLayout& line = layout_.lines[index];
    first_ = line.cluster_start;
    // Limits the range to clusters that exist and never lets it run backwards. With 10 clusters, a
    // line [8, 12) becomes [8, 10), and a line [12, 14) becomes the empty [12, 12).
    last_ = std::max(first_, std::min<std::uint64_t>(line.cluster_end, layout_.clusters.size()));
    // Must come before the steps below, which read the x positions of this line through
    // cluster_extent.
    xs_.assign(layout_.clusters, line);
    if (!comments_.empty()) comment_shading(index, line, frame);
    backgrounds(line, frame);
    if (layout_.label && index == layout_.label->line) list_label(frame);
    hyphen(line, frame);
    text(line, frame);
    proof_marks(index, line, frame);
    tab_leaders(line, frame);
    // objects() uses the paragraph without a check of its own, so this test has to stay.
    if (paragraph_) objects(line, frame);
    if (options_.show_marks) paint_line_marks(layout_, index, frame, end_mark_, alpha_, out_);
  }

 private:
  // Null for an index outside the style table; what refers to such a style is not drawn.
  const RunStyle* style_of(std::uint16_t index) const {
    return index < layout_.run_styles.size() ? &layout_.run_styles[index] : nullptr;
  }

  void comment_shading(std::size_t index, const LineLayout& line, const LineFrame& frame) {
    for (const auto& [start, end] : comments_) {
      // Comments that only touch the line are skipped. The rest are cut to it: a comment on [5,
      // 30) shades [10, 20) of a line with that text.
      if (!(end > line.text_start && start < line.text_end)) continue;
      const std::uint64_t from = std::max(start, line.text_start);
      const std::uint64_t to = std::min(end, line.text_end);
      for (const auto& [x0, x1] : layout_.line_spans(index, from, to)) {
        // Written as a negated comparison so that a not-a-number edge is skipped along with empty
        // spans.
        if (!(x1 > x0)) continue;
        out_.push_back(Item::FillRect{finite_or_zero(x0 + frame.x_offset), finite_or_zero(frame.top), x1 - x0,
                                      frame.height, alpha_, kCommentShading});
      }
    }
  }

  // Highlight or shading behind each cluster, and boxes around runs of clusters with one border.
  void backgrounds(const LineLayout& line, const LineFrame& frame) {
    if (!backgrounds_) return;
    // The border box being gathered. `border` points into a run style of the layout, and `any`
    // tells whether a cluster with a known extent has set the sides yet.
    struct Box {
      const doc::Border* border = nullptr;
      float left = 0, right = 0;
      bool any = false;
    } box;
    auto close = [&] {
      if (box.border && box.any) char_border(*box.border, box.left, box.right, frame);
      box = Box{};
    };
    for (std::uint64_t c = first_; c < last_; ++c) {
      // Zero-width clusters get no background and do not end an open box, so a border runs on
      // across them.
      if (layout_.clusters.kind(c) == ClusterKind::ZeroWidth) continue;
      const RunStyle* style = style_of(layout_.clusters.style(c));
      if (!style) continue;
      const doc::EffectiveCharFormat* f = style->format.get();
      const ClusterExtent e = cluster_extent(line, xs_, c);
      const float x0 = e.x0 + frame.x_offset;
      const float x1 = e.x1 + frame.x_offset;
      if (f && e.known) {
        // Highlight wins over shading when a format has both.
        if (const std::optional<doc::Rgb> bg = f->highlight ? f->highlight : f->shading) {
          out_.push_back(Item::FillRect{finite_or_zero(x0), finite_or_zero(frame.top), side(x1 - x0),
                                        side(frame.height), alpha_, *bg});
        }
      }
      const doc::Border* border = f && f->border ? &*f->border : nullptr;
      // Borders are compared by value, so neighbouring runs with equal borders share one box even
      // when their styles differ. A cluster without a border ends the open box.
      if (!border || !box.border || !(*border == *box.border)) {
        close();
        box.border = border;
      }
      if (border && e.known) {
        // Takes the smallest and largest edge, because on a reordered line the next cluster may
        // stand to the left of the one before.
        box.left = box.any ? std::min(box.left, x0) : x0;
        box.right = box.any ? std::max(box.right, x1) : x1;
        box.any = true;
      }
    }
    // Draws the box that is still open at the end of the line. The next line starts its own, so a
    // border that spans two lines gives two closed boxes.
    close();
  }

  void char_border(const doc::Border& border, float left, float right, const LineFrame& frame) {
    // Thin borders are raised to a visible minimum: a width of 0 is drawn as 0.25, or as 1.5 in
    // the thick style.
    const float width = at_least(border.width, border.style == doc::BorderStyle::Thick ? 1.5f : 0.25f);
    const doc::Rgb color = border.color.value_or(kBlack);
    const LineDash dash = border_dash(border.style);
    // The border's space widens the box sideways only; its top and bottom stay on the edges of the
    // line.
    const float l = left - border.space;
    const float r = right + border.space;
    out_.push_back(line_item(l, frame.top, r, frame.top, width, alpha_, color, dash));
    out_.push_back(line_item(l, frame.bottom, r, frame.bottom, width, alpha_, color, dash));
    out_.push_back(line_item(l, frame.top, l, frame.bottom, width, alpha_, color, dash));
    out_.push_back(line_item(r, frame.top, r, frame.bottom, width, alpha_, color, dash));
  }

  // A glyph run in a run style with nothing but its own formatting colour.
  Item::GlyphRun styled_run(const RunStyle& style) const {
    // Glyphs, text, sources and link stay empty here and are left to the caller.
    Item::GlyphRun run;
    run.face = style.face;
    run.size = style.size;
    run.alpha = alpha_;
    run.synthetic_bold = style.synthetic_bold;
    run.synthetic_italic = style.synthetic_italic;
    run.color = color_or_black(style.format.get());
    return run;
  }

  void list_label(const LineFrame& frame) {
    if (!layout_.label) return;
    const LabelLayout& label = *layout_.label;
    const RunStyle* style = style_of(label.style);
    if (!style) return;
    Item::GlyphRun run = styled_run(*style);
    const LabelShape& shape = label.shape;
    run.glyphs.reserve(shape.glyph_count());
    // Page y grows downwards while the baseline shift and the glyph offsets count upwards, hence
    // the subtractions. With a baseline at 100, a shift of 4 and a glyph offset of 1, the glyph
    // stands at 95.
    const float y = frame.baseline - style->baseline_shift;
    for (std::size_t i = 0; i < shape.glyph_count(); ++i) {
      const ShapedGlyph g = shape.glyph(i);
      run.glyphs.push_back({g.glyph, label.x + frame.x_offset + g.x, y - g.y});
    }
    run.text = shape.text();
    out_.push_back(std::move(run));
  }

  void hyphen(const LineLayout& line, const LineFrame& frame) {
    if (!line.hyphen) return;
    const HyphenGlyph& h = *line.hyphen;
    const RunStyle* style = style_of(h.style);
    if (!style) return;
    float x;
    if (!line.placements.empty()) {
      const ClusterPlacement& p = line.placements.back();
      // An odd level runs right to left, so the hyphen goes to the left of the last cluster,
      // otherwise to its right. For a cluster at 50 of width 8 and a hyphen of width 3, that is 47
      // or 58.
      x = (p.level & 1) ? p.x - h.width : p.x + p.width;
    } else {
      // Without placements the hyphen ends at the line's last position, so its own width is taken
      // off.
      x = (xs_.empty() ? 0.0f : xs_.back()) - h.width;
    }
    Item::GlyphRun run = styled_run(*style);
    run.glyphs.push_back({h.glyph, x + frame.x_offset, frame.baseline - style->baseline_shift});
    run.text.push_back('-');
    out_.push_back(std::move(run));
  }

  // Finds the substituted text of a cluster, or null when the cluster shows its paragraph text.
  // The binary search needs the units in ascending cluster order.
  const TextUnit* unit_of(std::uint64_t cluster) const {
    if (layout_.text_units.empty()) return nullptr;
    const auto it = std::lower_bound(layout_.text_units.begin(), layout_.text_units.end(), cluster,
                                     [](const TextUnit& u, std::uint64_t c) { return u.cluster < c; });
    return it != layout_.text_units.end() && it->cluster == cluster ? &*it : nullptr;
  }

  // The paragraph bytes of a run's clusters, appended to its text: each cluster's when they
  // start and end on character boundaries. Touching ranges are appended as one.
  class PendingText {
   public:
    PendingText(std::string_view all, std::string& text) : all_(all), text_(text) {}
    // The text's size with what is pending.
    std::size_t size() const { return text_.size() + (to_ - from_); }
    // A range that is reversed, ends past the text or cuts a UTF-8 character adds nothing. Adding
    // [0, 3) and then [3, 5) gives one pending range [0, 5); adding [7, 9) next writes those five
    // bytes out first.
    void add(std::uint64_t start, std::uint64_t end) {
      if (!(start <= end && end <= all_.size() && base::utf8::is_char_boundary(all_, start) &&
            base::utf8::is_char_boundary(all_, end))) {
        return;
      }
      if (start != to_) {
        flush();
        from_ = start;
      }
      to_ = end;
    }
    // Must run before anything else is appended to the same text, or the pending bytes would land
    // after it.
    void flush() {
      text_.append(all_.substr(from_, to_ - from_));
      from_ = to_ = 0;
    }

   private:
    std::string_view all_;
    std::string& text_;
    std::size_t from_ = 0;  // the paragraph bytes [from_, to_) not yet appended
    std::size_t to_ = 0;
  };

  // Glyph sources of one cluster's glyphs, as byte ranges of the run text whose cluster part
  // is [begin, end).
  static void add_sources(std::vector<std::pair<std::uint64_t, std::uint64_t>>& sources, const TextUnit* unit,
                          std::size_t glyphs, std::string_view text, std::uint64_t begin) {
    const std::uint64_t end = text.size();
    // A cluster without glyphs lends its text to the glyphs before it: every trailing source with
    // the last start is stretched to the new end. With sources (0, 2), (2, 3), (2, 3) and a text
    // now 4 bytes long, the last two become (2, 4). With no glyph before it, the text stays
    // without a source.
    if (glyphs == 0) {
      if (sources.empty()) return;
      const std::uint64_t start = sources.back().first;
      for (auto it = sources.rbegin(); it != sources.rend() && it->first == start; ++it) it->second = end;
      return;
    }
    if (unit && glyphs >= 2) {
      if (unit->glyph_sources.size() == glyphs) {
        // The unit's sources count from the start of its own text, so they are shifted to the run
        // and cut at its end: with begin 10 and end 14, (2, 6) becomes (12, 14).
        for (const auto& [a, b] : unit->glyph_sources) {
          sources.emplace_back(std::min(begin + a, end), std::min(begin + b, end));
        }
      } else {
        // Without one source per glyph, the glyphs take one character each and the last takes the
        // rest: three glyphs for "abcd" stand for "a", "b" and "cd". The maximum keeps a range
        // from running backwards.
        std::uint64_t at = begin;
        for (std::size_t k = 0; k < glyphs; ++k) {
          const std::uint64_t next = k + 1 == glyphs ? end : base::utf8::next_boundary(text, at);
          sources.emplace_back(at, std::max(at, next));
          at = std::max(at, next);
        }
      }
      return;
    }
    for (std::size_t k = 0; k < glyphs; ++k) sources.emplace_back(begin, end);
  }

  void text(const LineLayout& line, const LineFrame& frame) {
    // Takes the longest stretch of clusters with one style index at a time. A stretch whose style
    // is missing or has no format is passed over.
    for (std::uint64_t g0 = first_; g0 < last_;) {
      const std::uint16_t style_index = layout_.clusters.style(g0);
      std::uint64_t g1 = g0 + 1;
      while (g1 < last_ && layout_.clusters.style(g1) == style_index) ++g1;
      if (const RunStyle* style = style_of(style_index); style && style->format) {
        text_run(line, frame, *style, g0, g1);
      }
      g0 = g1;
    }
  }

  void text_run(const LineLayout& line, const LineFrame& frame, const RunStyle& s, std::uint64_t g0, std::uint64_t g1) {
    const doc::EffectiveCharFormat& f = *s.format;
    const RunReview review = run_review(f, options_, colors_);
    // A hidden run leaves no trace, not even its decorations. A run shown as a caret is replaced
    // by one mark at its first cluster.
    if (review.hidden) return;
    if (review.caret) {
      const ClusterExtent e = cluster_extent(line, xs_, g0);
      if (e.known) paint_deletion_caret(e.x0 + frame.x_offset, frame.baseline, s.size, *review.color, alpha_, out_);
      return;
    }
    // The colour from the review state comes first; the text's own colour serves only when there
    // is none.
    const doc::Rgb color = review.color.value_or(text_color(f));
    const float y = frame.baseline - s.baseline_shift;

    Item::GlyphRun run;
    reserve_run(g0, g1, run);
    std::vector<FallbackRun> fallback_runs;
    // Without a paragraph the view is empty, so no paragraph bytes reach the run's text.
    PendingText pending(paragraph_ ? std::string_view(paragraph_->text) : std::string_view(), run.text);
    for (std::uint64_t c = g0; c < g1; ++c) {
      const ClusterKind kind = layout_.clusters.kind(c);
      if (kind != ClusterKind::Text && kind != ClusterKind::Space) continue;
      const Cluster cluster = layout_.clusters[c];
      const float x = cluster_extent(line, xs_, c).x0 + frame.x_offset;
      const TextUnit* unit = unit_of(c);
      if (unit && !unit->glyph_styles.empty()) {
        // mixed_unit appends straight to the run's text, so the bytes of the clusters before it
        // have to be written first.
        pending.flush();
        mixed_unit(*unit, cluster, x, y, run, fallback_runs);
        continue;
      }
      // Taken before this cluster's text is added. It counts pending bytes too, so it is the
      // cluster's start in the final text.
      const std::uint64_t begin = pending.size();
      if (unit) {
        pending.flush();
        run.text += unit->text;
      } else {
        pending.add(cluster.start, cluster.end);
      }
      // Cuts the glyph range to the glyphs that exist; a start beyond the end gives an empty
      // range.
      const std::size_t glyph_end = std::min<std::size_t>(cluster.glyph_end, layout_.glyphs.size());
      const std::size_t glyph_start = std::min<std::size_t>(cluster.glyph_start, glyph_end);
      for (std::size_t k = glyph_start; k < glyph_end; ++k) {
        const ShapedGlyph& g = layout_.glyphs[k];
        run.glyphs.push_back({g.glyph, x + g.x, y - g.y});
      }
      const std::size_t count = glyph_end - glyph_start;
      // This common case needs only the size of the text, so the paragraph bytes can stay pending
      // and be appended together.
      if (count == 1 || (count > 1 && !unit)) {
        // Every glyph stands for the whole cluster text.
        const std::uint64_t end = pending.size();
        for (std::size_t k = 0; k < count; ++k) run.sources.emplace_back(begin, end);
      } else {
        // add_sources takes the length of the run's text as the cluster's end, so nothing may
        // still be pending.
        pending.flush();
        add_sources(run.sources, unit, count, run.text, begin);
      }
    }
    pending.flush();
    // Completes a run and moves it into the list; a run without glyphs is dropped.
    const auto finish_run = [&](Item::GlyphRun& r, const RunStyle& rs) {
      if (r.glyphs.empty()) return;
      if (review.hash_glyphs && rs.face) {
        // Each glyph becomes the face's "#" while its place, source and text stay as they were.
        // The number is looked up for each run, since a glyph number holds for one face only.
        const std::uint32_t hash = rs.face->glyph_id(U'#');
        for (PlacedGlyph& g : r.glyphs) g.glyph = hash;
      }
      r.link = f.link;
      r.face = rs.face;
      r.size = rs.size;
      r.alpha = alpha_;
      r.synthetic_bold = rs.synthetic_bold || review.synthetic_bold;
      r.synthetic_italic = rs.synthetic_italic || review.synthetic_italic;
      r.color = color;
      out_.push_back(std::move(r));
    };
    finish_run(run, s);
    // The lookup cannot be null here: mixed_unit starts a fallback run only for a style that it
    // has found.
    for (FallbackRun& other : fallback_runs) finish_run(other.run, *style_of(other.style));
    // Called even when the run had no glyphs, so its lines do not depend on glyphs having been
    // drawn.
    decorations(line, frame, s, f, review, color, g0, g1);
  }

  // Room for the glyphs, sources and text of clusters [g0, g1) of a line: about one glyph a
  // cluster and the paragraph bytes they cover.
  void reserve_run(std::uint64_t g0, std::uint64_t g1, Item::GlyphRun& run) const {
    // Only sets capacity, so a poor guess costs time and not correctness. The comparisons keep the
    // unsigned differences from wrapping, and g0 must be below g1 because the last cluster is read
    // at g1 - 1.
    const Cluster first = layout_.clusters[g0];
    const Cluster last = layout_.clusters[g1 - 1];
    if (last.glyph_end > first.glyph_start && last.glyph_end <= layout_.glyphs.size()) {
      run.glyphs.reserve(last.glyph_end - first.glyph_start);
      run.sources.reserve(last.glyph_end - first.glyph_start);
    }
    if (paragraph_ && last.end > first.start && last.end <= paragraph_->text.size()) {
      run.text.reserve(last.end - first.start);
    }
  }

  // A run of glyphs of one fallback face inside substituted text, with its run style.
  struct FallbackRun {
    std::uint16_t style = 0;
    Item::GlyphRun run;
    std::size_t last_source = SIZE_MAX;  // the unit glyph whose text was appended last
  };

  // The glyphs of a substituted text drawn with more than one face: those of the cluster's own
  // style join `run`, the others a run of their own style each.
  void mixed_unit(const TextUnit& unit, const Cluster& cluster, float x, float y, Item::GlyphRun& run,
                  std::vector<FallbackRun>& others) const {
    const std::size_t glyph_end = std::min<std::size_t>(cluster.glyph_end, layout_.glyphs.size());
    const std::size_t glyph_start = std::min<std::size_t>(cluster.glyph_start, glyph_end);
    std::size_t own_last = SIZE_MAX;
    for (std::size_t k = glyph_start; k < glyph_end; ++k) {
      const std::size_t i = k - glyph_start;
      // A glyph past the end of the style list takes the cluster's own style.
      const std::uint16_t style_index = i < unit.glyph_styles.size() ? unit.glyph_styles[i] : cluster.style;
      Item::GlyphRun* into = &run;
      std::size_t* last = &own_last;
      // An index outside the style table also stays in the main run, which keeps its glyph in the
      // output.
      if (style_index != cluster.style && style_of(style_index) != nullptr) {
        // Searched again for each glyph, because adding a run can move the vector's elements and
        // leave an earlier pointer invalid. A style met again later in the same text run joins the
        // run it already has.
        auto it = std::find_if(others.begin(), others.end(), [&](const FallbackRun& r) { return r.style == style_index; });
        if (it == others.end()) {
          others.push_back(FallbackRun{style_index, {}, SIZE_MAX});
          it = others.end() - 1;
        }
        into = &it->run;
        last = &it->last_source;
      }
      // Glyphs of one character share its text; a new character appends its own.
      const bool same_char = *last != SIZE_MAX && i < unit.glyph_sources.size() &&
                             unit.glyph_sources[*last] == unit.glyph_sources[i];
      if (!same_char && i < unit.glyph_sources.size()) {
        const auto [a, b] = unit.glyph_sources[i];
        // Cuts the source to the unit's text and keeps its end from falling before its start: for
        // a text of 4 bytes, (3, 9) gives [3, 4).
        const std::size_t from = std::min<std::size_t>(a, unit.text.size());
        const std::size_t to = std::clamp<std::size_t>(b, from, unit.text.size());
        const std::uint64_t begin = into->text.size();
        into->text.append(unit.text, from, to - from);
        into->sources.emplace_back(begin, into->text.size());
      } else if (!into->sources.empty()) {
        // Repeats the previous source, so that the run still gets one source for each glyph.
        into->sources.push_back(into->sources.back());
      } else {
        // With no source to repeat, an empty one keeps sources and glyphs equal in number.
        into->sources.emplace_back(0, 0);
      }
      *last = i;
      const ShapedGlyph& g = layout_.glyphs[k];
      into->glyphs.push_back({g.glyph, x + g.x, y - g.y});
    }
  }

  void decorations(const LineLayout& line, const LineFrame& frame, const RunStyle& s,
                   const doc::EffectiveCharFormat& f, const RunReview& review, doc::Rgb color, std::uint64_t g0,
                   std::uint64_t g1) {
    if (review.underline == doc::Underline::None && !review.strike) return;
    std::uint64_t end = g1;
    // Only a run that reaches the end of the line loses its trailing blanks. "word" and two spaces
    // there get a line under four clusters, while the same run in mid-line has its spaces
    // underlined too.
    if (g1 == last_) {
      while (end > g0) {
        const ClusterKind k = layout_.clusters[end - 1].kind;
        if (k != ClusterKind::Space && k != ClusterKind::LineBreak && k != ClusterKind::ZeroWidth) break;
        --end;
      }
    }
    // The run was nothing but trailing blanks.
    if (end == g0) return;
    // One eighteenth of the text size, but at least 0.5: size 36 gives 2, size 6 gives 0.5.
    const float t = std::max(s.size / 18, 0.5f);
    // Both offsets scale with the text and follow its baseline shift. At size 20 the underline
    // stands 2.4 below the shifted baseline and the strike 5.6 above it.
    const float under_y = frame.baseline - s.baseline_shift + 0.12f * s.size;
    const float strike_y = frame.baseline - s.baseline_shift - 0.28f * s.size;
    // An underline may have a colour of its own; the strike keeps the text's colour.
    const doc::Rgb under_color = f.underlineColor.value_or(color);
    // The clusters may fall into several spans, and each gets lines of its own.
    for (auto [x0, x1] : line.cluster_spans(xs_, g0, end)) {
      x0 += frame.x_offset;
      x1 += frame.x_offset;
      if (!(x1 > x0)) continue;
      underline(line, frame, review.underline, x0, x1, under_y, t, under_color, g0, g1);
      if (review.strike) {
        out_.push_back(line_item(x0, strike_y, x1, strike_y, t, alpha_, color,
                                 review.double_strike ? LineDash::Double : LineDash::Solid));
      }
    }
  }

  void underline(const LineLayout& line, const LineFrame& frame, doc::Underline kind, float x0, float x1, float y,
                 float t, doc::Rgb color, std::uint64_t g0, std::uint64_t g1) {
    auto add = [&](float width, LineDash dash) { out_.push_back(line_item(x0, y, x1, y, width, alpha_, color, dash)); };
    switch (kind) {
      case doc::Underline::None:
        return;
      case doc::Underline::Single:
        return add(t, LineDash::Solid);
      case doc::Underline::Double:
        return add(t, LineDash::Double);
      case doc::Underline::Thick:
        return add(2 * t, LineDash::Solid);
      case doc::Underline::Dotted:
        return add(t, LineDash::Dotted);
      case doc::Underline::Dash:
      // Both mixed patterns are drawn with the plain dashed line.
      case doc::Underline::DotDash:
      case doc::Underline::DotDotDash:
        return add(t, LineDash::Dashed);
      case doc::Underline::Wave:
      // A double wave is drawn as a single one.
      case doc::Underline::DoubleWave:
        return add(t, LineDash::Wave);
      // Leaves the switch for the loop below, which underlines the text clusters one by one and so
      // leaves the spaces bare.
      case doc::Underline::Words:
        break;
    }
    for (std::uint64_t c = g0; c < g1; ++c) {
      if (layout_.clusters.kind(c) != ClusterKind::Text) continue;
      const ClusterExtent e = cluster_extent(line, xs_, c);
      if (!e.known) continue;
      const float a = e.x0 + frame.x_offset;
      const float b = e.x1 + frame.x_offset;
      // The caller comes here once per span with the whole run, so only clusters inside this span
      // are drawn. The slack of 0.01 absorbs rounding at its edges.
      if (a >= x0 - 0.01f && b <= x1 + 0.01f) out_.push_back(line_item(a, y, b, y, t, alpha_, color, LineDash::Solid));
    }
  }

  void proof_marks(std::size_t index, const LineLayout& line, const LineFrame& frame) {
    // A fixed distance below the baseline, whatever the text size.
    const float y = frame.baseline + 2.5f;
    for (const ProofMark* mark : marks_) {
      const ProofMark& m = *mark;
      // The selection covers all lines being painted, so each mark is tested again for this line
      // and then cut to its text.
      if (!(m.end > line.text_start && m.start < line.text_end)) continue;
      const bool spelling = m.kind == ProofMarkKind::Spelling;
      for (const auto& [x0, x1] : layout_.line_spans(index, std::max(m.start, line.text_start),
                                                     std::min(m.end, line.text_end))) {
        // Spans narrower than 1, or with a not-a-number edge, are too small to mark.
        if (!(x1 - x0 >= 1.0f)) continue;
        out_.push_back(line_item(x0 + frame.x_offset, y, x1 + frame.x_offset, y, 0.8f, alpha_,
                                 spelling ? kSpellingColor : kGrammarColor,
                                 spelling ? LineDash::Wave : LineDash::Double));
      }
    }
  }

  void tab_leaders(const LineLayout& line, const LineFrame& frame) {
    for (const TabLeaderMark& mark : line.tab_leaders) {
      if (mark.cluster < first_ || mark.cluster >= last_) continue;
      const RunStyle* style = style_of(layout_.clusters[mark.cluster].style);
      const char32_t ch = leader_char(mark.leader);
      if (!style || !style->face || ch == 0) continue;
      const ClusterExtent e = cluster_extent(line, xs_, mark.cluster);
      if (!e.known) continue;
      const fonts::fontdb::Face& face = *style->face;
      const std::uint32_t glyph = face.glyph_id(ch);
      // The glyph's advance scaled from font units to the text size: 500 of 1000 units at size 12
      // gives 6. The minimum of 1 keeps the step of the loop below from being zero or negative.
      const float w = std::max(
          static_cast<float>(face.advance(glyph) * style->size / std::max(face.units_per_em, 1.0)), 1.0f);
      const float x0 = e.x0 + frame.x_offset;
      // Leaves a gap of at least 1.2 glyph widths between the start of the last leader glyph and
      // the end of the tab.
      const float stop = e.x1 + frame.x_offset - 1.2f * w;
      Item::GlyphRun run = styled_run(*style);
      // Leader glyphs are not emboldened or slanted, even where the style of the tab is.
      run.synthetic_bold = false;
      run.synthetic_italic = false;
      // Starts on a whole multiple of the glyph width on the page, so leaders of equal width line
      // up from line to line. For a tab from 50 to 100 and a width of 6, the glyphs stand at 54,
      // 60 and so on to 90, the last step below 92.8.
      for (float x = std::ceil((x0 + 0.5f * w) / w) * w; x < stop && run.glyphs.size() < kMaxLeaderGlyphs; x += w) {
        run.glyphs.push_back({glyph, x, frame.baseline});
      }
      if (!run.glyphs.empty()) out_.push_back(std::move(run));
    }
  }

  // Gives the first entry for the object on both ways, or null when there is none; the equation is
  // then not drawn.
  const InlineEquation* equation_of(std::uint64_t object) const {
    const auto& eqs = layout_.equations;
    if (equations_sorted_) {
      const auto it = std::lower_bound(eqs.begin(), eqs.end(), object,
                                       [](const InlineEquation& e, std::uint64_t o) { return e.object < o; });
      return it != eqs.end() && it->object == object ? &*it : nullptr;
    }
    const auto it = std::find_if(eqs.begin(), eqs.end(), [&](const InlineEquation& e) { return e.object == object; });
    return it != eqs.end() ? &*it : nullptr;
  }

  // The objects of the line's clusters, in cluster order; a cluster listed twice is drawn with
  // its first entry, as object_of finds it.
  void objects(const LineLayout& line, const LineFrame& frame) {
    const std::vector<ObjectCluster>& listed = layout_.object_clusters;
    // Relies on the entries being in ascending cluster order, both to find the first one of the
    // line and to stop after the last.
    auto it = std::lower_bound(listed.begin(), listed.end(), first_,
                               [](const ObjectCluster& o, std::uint64_t c) { return o.cluster < c; });
    for (; it != listed.end() && it->cluster < last_; ++it) {
      const ObjectCluster& oc = *it;
      if (it != listed.begin() && (it - 1)->cluster == oc.cluster) continue;
      const std::uint64_t c = oc.cluster;
      // An object without a positive ascent is not drawn; the negated test catches not-a-number as
      // well.
      if (layout_.clusters.kind(c) != ClusterKind::Object || !(oc.ascent > 0)) continue;
      if (oc.object_index >= paragraph_->objects.size()) continue;
      const Cluster cluster = layout_.clusters[c];
      const doc::InlineObject& obj = paragraph_->objects[oc.object_index];
      const float x = cluster_extent(line, xs_, c).x0 + frame.x_offset;
      // An equation is drawn from its laid-out box, with its origin on the line's baseline, and
      // needs no object rectangle.
      if (obj.is<doc::InlineObject::Equation>()) {
        if (const InlineEquation* laid = equation_of(oc.object_index)) {
          paint_math_items(laid->box.items, x, frame.baseline, alpha_, options_.interactive, out_);
        }
        continue;
      }
      const ItemRect rect = object_rect(&obj, x, frame.baseline, cluster.advance, oc.ascent);
      if (const auto* graphic = obj.get_if<doc::InlineObject::Graphic>()) {
        if (!graphic->graphic) continue;
        // Drawn into a list of its own first, so that the graphic's transform applies to all its
        // items and the group can carry the alternative text and the kind.
        DisplayList drawn;
        paint_graphic(document_.settings.minorFont, *graphic->graphic, rect, alpha_, drawn);
        Item::FigureGroup figure;
        push_transformed(own_transform(graphic->float_), rect, std::move(drawn), figure.items);
        figure.alt_text = graphic->alt;
        figure.graphic_kind = graphic->graphic->kind;
        out_.push_back(std::move(figure));
      } else {
        paint_object(obj, rect, std::nullopt, alpha_, options_.hide_ink, out_);
      }
    }
  }

  const doc::Document& document_;
  const doc::Paragraph* paragraph_;
  const ParagraphLayout& layout_;
  const PaintOptions& options_;
  float alpha_;
  RevisionColors& colors_;
  DisplayList& out_;
  std::vector<Range> comments_;
  // Points into the layout's proofing marks.
  std::vector<const ProofMark*> marks_;
  ParagraphEndMark end_mark_;
  bool equations_sorted_ = true;
  bool backgrounds_ = false;  // some run style has a highlight, shading or border
  std::uint64_t first_ = 0;  // the current line's clusters [first_, last_) that exist
  std::uint64_t last_ = 0;
  LinePositions xs_;  // the current line's positions
};

}  // namespace

void paint_lines(const doc::Document& document, const doc::StoryRef& story, doc::PathView path,
                 const ParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                 const PaintOptions& options, float alpha, RevisionColors& colors, DisplayList& out) {
  const std::size_t count = layout.lines.size();
  if (first >= count) return;
  // An end past the last line means up to the last line.
  end = std::min(end, count);
  LinePainter painter(document, story, path, layout, options, alpha, colors, out);
  const LineLayout& first_line = layout.lines[first];
  painter.select_marks(first_line.text_start, layout.lines[end - 1].text_end);
  // Every frame is measured from the first painted line, which stands at y itself: with tops at 40
  // and 55 and y 100, the two lines start at 100 and 115.
  for (std::size_t i = first; i < end; ++i) painter.paint(i, LineFrame::of(layout.lines[i], first_line, x, y));
}

void paint_lines(const doc::Document& document, const doc::StoryRef& story, doc::PathView path,
                 const ParagraphLayout& layout, std::size_t first, std::size_t end, float x, float y,
                 const PaintOptions& options, float alpha, DisplayList& out) {
  // These colours last for this call only; the overload above lets several calls share one set.
  RevisionColors colors(document, options.markup);
  paint_lines(document, story, path, layout, first, end, x, y, options, alpha, colors, out);
}

}  // namespace layout
