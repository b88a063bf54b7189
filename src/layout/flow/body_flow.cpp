#include "layout/flow/body_flow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/floats.h"
#include "layout/flow/objects.h"
#include "layout/flow/split.h"
#include "layout/inline/para_layout.h"

namespace layout {

namespace {

constexpr float kTol = 0.01f;
constexpr float kNoteGap = 12;
constexpr std::uint32_t kMaxCounter = 4294967295u;
constexpr std::uint32_t kLineNumberStory = 4294967295u;
// Every refill copies the paragraph's layout for the fragments that show it; past this many
// copied clusters a paragraph keeps its last layout, so that a huge paragraph running through
// many columns of changing width cannot exhaust memory.
constexpr std::size_t kRefillBudget = 4'000'000;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) { return b > kMaxCounter - a ? kMaxCounter : a + b; }

// A note collected for a line, waiting until the line is placed.
struct PendingNote {
  PageNote note;
  std::uint64_t cluster = 0;
};

struct NoteRef {
  std::uint64_t cluster = 0;
  std::uint32_t id = 0;
};

// The paragraph's note references: its own and those inside the text boxes of its objects,
// each at the cluster of the object that holds it; in cluster order.
std::vector<NoteRef> note_refs_of(LayoutContext& ctx, const doc::Paragraph& p, const ParagraphLayout& L) {
  std::vector<NoteRef> refs;
  for (const NoteRefMark& m : L.note_refs) refs.push_back(NoteRef{m.cluster, m.note});
  const bool has_text_boxes = std::any_of(p.objects.begin(), p.objects.end(),
                                          [](const doc::InlineObject& o) { return doc::has_textbox_ref(o); });
  if (!has_text_boxes) return refs;
  bool boxes = false;
  for (std::size_t ci = 0; ci < L.clusters.size(); ++ci) {
    const Cluster& c = L.clusters[ci];
    const std::uint32_t object = L.object_of(ci).object_index;
    if (c.kind != ClusterKind::Object || object >= p.objects.size()) continue;
    const doc::InlineObject& obj = p.objects[object];
    if (!obj.is<doc::obj::Shape>() && !obj.is<doc::obj::Group>()) continue;
    for (const std::uint32_t id : doc::textbox_ids(obj)) {
      const auto part = ctx.document.parts.find(id);
      if (part == ctx.document.parts.end() || part->second.kind != doc::PartKind::TextBox) continue;
      if (!ctx.nest.enter(id)) continue;
      for (const doc::BlockPtr& b : part->second.blocks) {
        if (!b) continue;
        doc::visit_paragraphs(*b, 0, [&](const doc::Paragraph& inner) {
          for (const doc::InlineObject& o : inner.objects) {
            if (const auto* r = o.get_if<doc::obj::NoteRef>()) refs.push_back(NoteRef{ci, r->id});
          }
        });
      }
      ctx.nest.leave();
      boxes = true;
    }
  }
  if (boxes) std::stable_sort(refs.begin(), refs.end(), [](const NoteRef& a, const NoteRef& b) { return a.cluster < b.cluster; });
  return refs;
}

bool has_floats(const doc::Paragraph& p) {
  return std::any_of(p.objects.begin(), p.objects.end(), [](const doc::InlineObject& o) {
    const doc::Float* f = o.placement();
    return f != nullptr && f->wrap != doc::Wrap::Inline;
  });
}

float note_heights(const std::vector<PendingNote>& notes) {
  float s = 0;
  for (const PendingNote& n : notes) s += n.note.height;
  return s;
}

float page_note_heights(const std::vector<PageNote>& notes) {
  float s = 0;
  for (const PageNote& n : notes) s += n.height;
  return s;
}

class Placement {
 public:
  Placement(LayoutContext& ctx, PageBuilder& pb, const doc::Paragraph& p, const doc::Path& path, float top,
            std::size_t block, const doc::Block* next)
      : ctx_(ctx), pb_(pb), paragraph_(p), path_(path), top_(top), block_(block), next_(next) {}

  void run() {
    // Start: space before, a first preparation at the expected top. Without floats on the
    // page or in the paragraph the layout does not depend on where it is prepared, and the
    // space before is read from it.
    label_ = list_label(ctx_, paragraph_);
    checkpoint_ = pb_.wraps.size();
    checkpoint_page_ = pb_.pages.size();
    const bool anchored = !pb_.wraps.empty() || has_floats(paragraph_);
    float y0 = pb_.y;
    if (anchored) y0 += finite_or_zero(ctx_.styles.resolve_para(paragraph_.props).spaceBefore);
    prepare(y0);
    if (!anchored) {
      y0 += finite_or_zero(L().format->spaceBefore);
      anchor_ = y0;
    }
    const std::size_t page0 = pb_.pages.size();
    const std::size_t column0 = pb_.column;

    if (L().format->pageBreakBefore && !pb_.at_column_top() && !pb_.web) pb_.new_page(block_, top_);

    float S = finite_or_zero(L().format->spaceBefore);
    float previous_after = pb_.prev_space_after;
    if (pb_.prev_style && *pb_.prev_style == L().format->style && !pb_.at_column_top()) {
      if (pb_.prev_contextual) {
        pb_.y -= pb_.prev_space_after;
        previous_after = 0;
      }
      if (L().format->contextualSpacing) S = 0;
    }
    if (pb_.prev_style && !pb_.at_column_top()) S = space_before_below(ctx_.document, S, previous_after);
    if (L().format->borders) {
      join_.after_previous = pb_.prev_box_open;
      join_.before_next = joins_next_border_box(ctx_.document, paragraph_, next_, nullptr);
    }
    room_above_ = border_room_above(*L().format, join_);
    room_below_ = border_room_below(*L().format, join_);
    space_before_ = finite_or_zero(L().format->spaceBefore);
    pb_.y += S + room_above_;

    if (L().format->keepLines || L().format->keepNext) {
      const float K = L().height + room_below_;
      const float N = L().format->keepNext ? next_start_height() : 0.0f;
      if (pb_.y + K + N > pb_.content_bottom && !pb_.at_column_top() &&
          K + N <= pb_.content_bottom - pb_.column_top) {
        pb_.move_on(block_, top_);
        pb_.y = pb_.column_top + std::min(S, 0.0f) + room_above_;
      }
    }
    if (pb_.pages.size() != page0 || pb_.column != column0 ||
        (std::fabs(pb_.y - y0) > kTol && !pb_.wraps.empty())) {
      prepare(pb_.y);
    }

    place_lines();

    pb_.prev_box_open = join_.before_next;
    if (join_.before_next) {
      pb_.prev_box_bottom = pb_.y;
    } else {
      pb_.prev_box_bottom.reset();
    }
    // A paragraph whose mark stayed on the page of its break leaves its space after there.
    const float after = mark_left_behind_ ? 0.0f : finite_or_zero(L().format->spaceAfter);
    pb_.y += after;
    pb_.prev_style = L().format->style;
    pb_.prev_contextual = L().format->contextualSpacing;
    pb_.prev_space_after = after;
  }

 private:
  const ParagraphLayout& L() const { return *prep_.layout; }

  void prepare(float at) {
    if (pb_.pages.size() != checkpoint_page_) {
      // A new page started with an empty wrap list.
      checkpoint_ = 0;
      checkpoint_page_ = pb_.pages.size();
    }
    prep_ = prepare_paragraph(ctx_, pb_, paragraph_, at, checkpoint_, label_ ? &*label_ : nullptr);
    anchor_ = at;
    refs_.reset();
    filled_width_ = pb_.column_width();
    filled_exclusions_ = exclusions_below(pb_.wraps, at, pb_.column_x());
    refilled_from_ = 0;
    refilled_gap_ = 0;
  }

  // After moving on to another column or page: when the lines from `from` on were filled for
  // another width, or their place or the new one has wrap areas beside it, they are filled
  // again as the continuation of the lines already placed.
  void refit(std::size_t from) {
    const auto& lines = L().lines;
    if (from == 0 || from >= lines.size()) return;
    const float top = lines[from - 1].top + lines[from - 1].height;
    const float width = pb_.column_width();
    std::vector<Exclusion> here = exclusions_below(pb_.wraps, pb_.y - top, pb_.column_x());
    std::erase_if(here, [&](const Exclusion& e) { return !(e.bottom > top); });
    const bool wrapped_before = std::any_of(filled_exclusions_.begin(), filled_exclusions_.end(),
                                            [&](const Exclusion& e) { return e.bottom > lines[from].top; });
    if (width == filled_width_ && here.empty() && !wrapped_before) return;
    if (L().clusters.size() > kRefillBudget - refilled_clusters_) return;
    refilled_clusters_ += L().clusters.size();
    const ParagraphContext pc{.label = nullptr,
                              .document = ctx_.document,
                              .fields = ctx_.fields,
                              .exclusions = here,
                              .cell_text = nullptr,
                              .width = width,
                              .equation_number_start = 0,
                              .show_hidden = ctx_.options.marks,
                              .hide_deleted = ctx_.options.no_markup,
                              .proofing = false,
                              .formats = nullptr,
                              .styles = &ctx_.styles};
    prep_.layout = std::make_shared<const ParagraphLayout>(continue_paragraph(L(), from, pc));
    filled_width_ = width;
    filled_exclusions_ = std::move(here);
    refilled_from_ = from;
    refilled_gap_ = std::max(L().lines[from].top - top, 0.0f);
  }

  // What keep-with-next reserves for the start of the next block.
  float next_start_height() {
    if (next_ == nullptr) return 0;
    if (next_->is_table()) return 24;
    const doc::Paragraph& n = *next_->para();
    const float before = space_before_below(ctx_.document, finite_or_zero(ctx_.styles.resolve_para(n.props).spaceBefore),
                                            finite_or_zero(L().format->spaceAfter));
    // Usually laid out already, ahead of pagination.
    if (const SharedParagraphLayout cached = cached_paragraph_layout(ctx_, n, pb_.column_width())) {
      return before + (cached->lines.empty() ? 0.0f : cached->lines.front().height);
    }
    const ParagraphContext pc{.label = nullptr,
                              .document = ctx_.document,
                              .fields = ctx_.fields,
                              .exclusions = {},
                              .cell_text = nullptr,
                              .width = pb_.column_width(),
                              .equation_number_start = ctx_.equation_number,
                              .show_hidden = ctx_.options.marks,
                              .hide_deleted = ctx_.options.no_markup,
                              .proofing = false,
                              .formats = nullptr,
                              .styles = &ctx_.styles};
    const ParagraphLayout measured = layout_paragraph(n, pc);
    return before + (measured.lines.empty() ? 0.0f : measured.lines.front().height);
  }

  const std::vector<NoteRef>& refs() {
    if (!refs_) refs_ = note_refs_of(ctx_, paragraph_, L());
    return *refs_;
  }

  bool noted(std::uint32_t id, const std::vector<PendingNote>& pending) const {
    for (const PageNote& n : pb_.notes) {
      if (n.id == id) return true;
    }
    for (const PendingNote& n : pending) {
      if (n.note.id == id) return true;
    }
    return false;
  }

  // The footnotes a line brings that are neither on the page nor pending.
  std::vector<PendingNote> new_notes(std::size_t line, const std::vector<PendingNote>& pending) {
    std::vector<PendingNote> out;
    if (pb_.web) return out;
    const LineLayout& l = L().lines[line];
    for (const NoteRef& r : refs()) {
      if (r.cluster < l.cluster_start || r.cluster >= l.cluster_end) continue;
      if (noted(r.id, pending) || noted(r.id, out)) continue;
      const auto part = ctx_.document.parts.find(r.id);
      if (part == ctx_.document.parts.end() || part->second.kind != doc::PartKind::Footnote) continue;
      const float width = pb_.text_width();
      const FloatFrame frame{nullptr, 0, 0, 0, width, nullptr, 0};
      BlockFlow flow = layout_blocks(ctx_, doc::StoryRef::of_part(r.id), part->second.blocks, doc::Path{}, width,
                                     nullptr, 0, frame);
      out.push_back(PendingNote{PageNote{std::move(flow.items), r.id, flow.content_height, false}, r.cluster});
    }
    return out;
  }

  void place_lines() {
    std::size_t start = 0;
    std::vector<PendingNote> pending;
    while (start < L().lines.size()) {
      const auto& lines = L().lines;
      const std::size_t n = lines.size();
      // After the breaks that open a numbered paragraph, its labelled line starts the next page
      // as the paragraph would: below its space before.
      const bool labelled = start > 0 && L().label && start == L().label->line;
      const float h = start == 0                ? std::max(lines[0].top, 0.0f)
                      : start == refilled_from_ ? refilled_gap_
                      : labelled                ? space_before_
                                                : 0.0f;
      const float base = lines[start].top;
      // A dropped capital deeper than the paragraph's lines holds the paragraph open down to
      // the capital's last line.
      const bool held = start == 0 && L().drop_cap_present;
      // The last line's bottom takes in the room of the bottom border below it.
      const auto bottom = [&](std::size_t i) {
        const float line_bottom = pb_.y + h + (lines[i].top + lines[i].height - base);
        if (i + 1 != n) return line_bottom;
        return (held ? std::max(line_bottom, pb_.y + h + (L().height - base)) : line_bottom) + room_below_;
      };

      std::size_t end = start;
      bool by_break = false;
      for (std::size_t i = start; i < n; ++i) {
        std::vector<PendingNote> fresh = new_notes(i, pending);
        const float P = note_heights(pending);
        const float Q = note_heights(fresh);
        const float G = pb_.notes.empty() && (!pending.empty() || !fresh.empty()) ? kNoteGap : 0.0f;
        bool fits = bottom(i) <= pb_.content_bottom - P - G - Q + kTol;
        bool last_here = false;
        if (!fits && !fresh.empty()) {
          // The line may still stay when its last note can be cut.
          const PageNote& last = fresh.back().note;
          const float A = page_note_heights(pb_.notes) + P + Q - last.height;
          const float B = pb_.content_extent();
          const std::vector<float> cuts = break_positions(last.items, last.id);
          const float F = cuts.empty() ? last.height : cuts.front();
          if (pb_.page_bottom + kTol >= A + std::max(B, bottom(i)) + kNoteGap + std::min(F, last.height)) {
            fits = true;
            last_here = true;
          }
        }
        if (!fits && (i > start || !pb_.may_overflow())) break;
        for (PendingNote& f : fresh) pending.push_back(std::move(f));
        end = i + 1;
        if (last_here) break;
        if (!pb_.web && (lines[i].end == LineEnd::PageBreak || lines[i].end == LineEnd::ColumnBreak)) {
          by_break = true;
          break;
        }
      }

      // Widows and orphans.
      if (!by_break && end < n && L().format->widowControl && n >= 2) {
        if (start == 0 && end == 1 && !pb_.at_column_top()) {
          end = start;
        } else if (n - end == 1 && end - start >= 3) {
          --end;
        }
      }
      // Segments of one row stay together.
      const std::size_t before_rows = end;
      while (end > start && end < n && lines[end].continuation) --end;
      by_break = by_break && end == before_rows;

      if (end == start) {
        if (pb_.may_overflow()) {
          end = start + 1;
        } else {
          pending.clear();
          pb_.move_on(block_, top_);
          if (start == 0) {
            pb_.y += room_above_;
            prepare(pb_.y);
          } else {
            refit(start);
          }
          continue;
        }
      }

      take_notes(pending, lines[end - 1].cluster_end, bottom(end - 1));
      emit(start, end, h);

      const LineEnd last_end = lines[end - 1].end;
      if (by_break && last_end == LineEnd::PageBreak && mark_stays_with_break(end)) {
        // The paragraph's mark stands on the line of the break, on this page: the next page
        // starts with the next block.
        emit(end, n, h + lines[end - 1].top - base, false);
        pb_.y = bottom(end - 1) + room_below_;
        pb_.new_page(block_, top_);
        mark_left_behind_ = true;
        return;
      }
      pb_.y = bottom(end - 1);
      if (by_break && last_end == LineEnd::PageBreak) {
        pb_.new_page(block_, top_);
      } else if ((by_break && last_end == LineEnd::ColumnBreak) || end < n) {
        if (by_break && last_end == LineEnd::ColumnBreak) pb_.column_broken = true;
        pb_.move_on(block_, top_);
      }
      start = end;
      if (start < n) refit(start);
    }
  }

  // Whether the line after a page break that ends the chunk at `end` is the paragraph's last,
  // holding only its mark, and stays with the break: unless the file asks to split the two.
  bool mark_stays_with_break(std::size_t end) const {
    const auto& lines = L().lines;
    if (end + 1 != lines.size() || lines[end].cluster_start < lines[end].cluster_end) return false;
    return !ctx_.document.settings.compat_option_on("splitPgBreakAndParaMark");
  }

  // Moves the pending notes of the placed lines to the page and shrinks the text area.
  void take_notes(std::vector<PendingNote>& pending, std::uint64_t end_cluster, float last_bottom) {
    const bool first = pb_.notes.empty();
    float added = 0;
    bool any = false;
    for (PendingNote& n : pending) {
      if (n.cluster >= end_cluster) continue;
      added += n.note.height;
      pb_.notes.push_back(std::move(n.note));
      any = true;
    }
    pending.clear();
    if (!any) return;
    pb_.content_bottom -= added + (first ? kNoteGap : 0.0f);
    if (last_bottom > pb_.content_bottom + kTol) {
      pb_.content_bottom = std::min(std::max(pb_.content_extent(), last_bottom), pb_.page_bottom);
    }
  }

  void emit(std::size_t start, std::size_t end, float h, bool numbered = true) {
    const float x = pb_.column_x();
    const float y = pb_.y + h;
    const float width = pb_.column_width();
    auto& body = pb_.page().body;
    const doc::StoryRef story = doc::StoryRef::body();
    BorderJoin join = join_;
    if (start == 0 && join.after_previous && pb_.prev_box_bottom) {
      join.reach_up = y - room_above_ - *pb_.prev_box_bottom;
    }
    paragraph_items(body.mut(), story, path_, prep_.layout, start, end, x, y, width, join);
    if (!paragraph_.objects.empty()) {
      const FloatFrame frame{pb_.section, 0, 0, x, width, nullptr, anchor_};
      ObjectItems objects = object_items(ctx_, story, path_, paragraph_, L(), start, end, x, y, frame, prep_.floats, 0);
      const std::size_t at = std::min(pb_.first_content, body.size());
      if (!objects.behind.empty() && at < body.size()) pb_.mark_reshaped();
      if (at < pb_.section_from) pb_.section_from += objects.behind.size();
      body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(objects.behind.begin()),
                  std::make_move_iterator(objects.behind.end()));
      for (PageItem& item : objects.front) body.push_back(std::move(item));
    }
    if (numbered) line_numbers(start, end, y);
  }

  void line_numbers(std::size_t start, std::size_t end, float y) {
    const doc::SectionProps* S = pb_.section;
    if (S == nullptr || !S->lineNumbers || pb_.web || L().format->style == "Header") return;
    if (paragraph_.props.suppressLineNumbers && *paragraph_.props.suppressLineNumbers) return;
    const doc::LineNumbering& ln = *S->lineNumbers;
    const auto& lines = L().lines;
    const float D = ln.distance > 0 ? ln.distance : 18.0f;
    for (std::size_t i = start; i < end; ++i) {
      if (lines[i].continuation) continue;
      pb_.line_number = saturating_add(pb_.line_number, 1);
      const std::uint32_t shown = ln.start == 0 ? pb_.line_number : saturating_add(pb_.line_number, ln.start - 1);
      if (ln.countBy >= 2 && shown % ln.countBy != 0) continue;
      const SharedParagraphLayout& label = line_label(shown);
      const bool has_line = !label->lines.empty();
      const float W = has_line ? label->line_positions(0).back() - label->lines[0].positions.front() : 10.0f;
      const float label_baseline = has_line ? label->lines[0].baseline : 10.0f;
      const float x = pb_.text_left() - D - W;
      const float line_y = y + lines[i].baseline - lines[start].top - label_baseline;
      pb_.page().body.emplace_back(PageItem::LineFragment{doc::Path{}, doc::StoryRef::of_part(kLineNumberStory),
                                                          label, 0, 1, x, line_y, 0});
    }
  }

  const SharedParagraphLayout& line_label(std::uint32_t n) {
    auto it = ctx_.line_number_labels.find(n);
    if (it != ctx_.line_number_labels.end()) return it->second;
    doc::CharProps props;
    props.size = 10;
    const doc::Paragraph text = doc::Paragraph::from_text(std::to_string(n), props);
    const ParagraphContext pc{.label = nullptr,
                              .document = ctx_.document,
                              .fields = ctx_.fields,
                              .exclusions = {},
                              .cell_text = nullptr,
                              .width = 60,
                              .equation_number_start = 0,
                              .show_hidden = false,
                              .hide_deleted = false,
                              .proofing = false,
                              .formats = nullptr,
                              .styles = &ctx_.styles};
    auto made = std::make_shared<const ParagraphLayout>(layout_paragraph(text, pc));
    return ctx_.line_number_labels.emplace(n, std::move(made)).first->second;
  }

  LayoutContext& ctx_;
  PageBuilder& pb_;
  const doc::Paragraph& paragraph_;
  const doc::Path& path_;
  float top_;
  std::size_t block_;
  const doc::Block* next_;
  std::optional<ListLabel> label_;
  PreparedParagraph prep_;
  // The border box the paragraph shares with its neighbours and the room its borders take.
  BorderJoin join_;
  float room_above_ = 0;
  float room_below_ = 0;
  float space_before_ = 0;  // the paragraph's own, as at the top of a page
  float anchor_ = 0;
  std::size_t checkpoint_ = 0;
  std::size_t checkpoint_page_ = 0;
  std::optional<std::vector<NoteRef>> refs_;
  // What the lines not yet placed were filled for.
  float filled_width_ = 0;
  std::vector<Exclusion> filled_exclusions_;
  // The first line of the last refill and how far wrap areas moved it down.
  std::size_t refilled_from_ = 0;
  float refilled_gap_ = 0;
  std::size_t refilled_clusters_ = 0;
  // The paragraph ended with a page break whose page kept its mark.
  bool mark_left_behind_ = false;
};

}  // namespace

void place_paragraph(LayoutContext& ctx, PageBuilder& pb, const doc::Paragraph& p, const doc::Path& path, float top,
                     std::size_t block, const doc::Block* next) {
  Placement(ctx, pb, p, path, top, block, next).run();
}

}  // namespace layout
