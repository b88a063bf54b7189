/*
 * Works out where floating objects and tables land and what room they keep free from text. For a
 * body paragraph, prepare_paragraph drives the work: hidden objects are skipped, the other floats
 * are placed and their wrap rectangles join the page's list. That list, turned into exclusions,
 * then goes into the paragraph's layout, so placing has to come first. A floating table is placed
 * in its frame and pushed down past earlier tables before its wrap rectangle is taken.
 */
#include "layout/flow/floats.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>

#include "doc/document.h"
#include "doc/para.h"
#include "doc/table.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

constexpr float kTol = 0.01f;

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
// Non-finite input is tested first because std::clamp hands NaN back unchanged. Infinity therefore
// gives 0 and not the upper limit, while 2000 gives 1584.
float clamp_dist(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1584.0f) : 0.0f; }
float clamp_offset(float v) { return std::isfinite(v) ? std::clamp(v, -31680.0f, 31680.0f) : 0.0f; }

// Position along one axis by alignment within the area [start, start + extent).
float align_in(const std::optional<doc::FloatAlign>& align, float start, float extent, float size, float offset) {
  // The offset counts only without an alignment. Centring a width of 100 in an area 468 wide that
  // starts at 72 gives 72 + 184 = 256.
  if (!align) return start + clamp_offset(offset);
  switch (*align) {
    case doc::FloatAlign::Start:
    case doc::FloatAlign::Inside:
      return start;
    case doc::FloatAlign::Center:
      return start + (extent - size) / 2;
    case doc::FloatAlign::End:
    case doc::FloatAlign::Outside:
      return start + extent - size;
  }
  return start;
}

// Relations to the page and its margins, which a float that lays out in its cell measures
// against the cell: the margin itself against the text area, the others against the box.
bool page_relation(doc::RelativeTo rel) {
  switch (rel) {
    case doc::RelativeTo::Margin:
    case doc::RelativeTo::Page:
    case doc::RelativeTo::LeftMargin:
    case doc::RelativeTo::RightMargin:
    case doc::RelativeTo::TopMargin:
    case doc::RelativeTo::BottomMargin:
    case doc::RelativeTo::InsideMargin:
    case doc::RelativeTo::OutsideMargin:
      return true;
    default:
      return false;
  }
}

// The cell's area along one axis for an aligned float, when it lays out in the cell.
std::optional<std::pair<float, float>> cell_span(const FloatFrame& frame, const doc::Float& f, doc::RelativeTo rel,
                                                 const std::optional<doc::FloatAlign>& align, bool horizontal) {
  // An offset float keeps the page or margin area even inside a cell. Start and extent are
  // returned as a pair because the caller has to replace both together.
  if (frame.cell == nullptr || !f.layoutInCell || !align || !page_relation(rel)) return std::nullopt;
  const ItemRect& r = rel == doc::RelativeTo::Margin ? frame.cell->text : frame.cell->box;
  return horizontal ? std::pair{r.x, r.w} : std::pair{r.y, r.h};
}

}  // namespace

bool aligned_in_cell_vertically(const doc::Float& f) {
  // These conditions have to stay in step with cell_span, or a float would be aligned to the
  // cell's height without being reported here.
  return f.wrap != doc::Wrap::Inline && f.layoutInCell && f.vAlign && page_relation(f.vRel);
}

// ---- Float map ----

void FloatMap::set(std::size_t object, const ItemRect& rect) {
  // Setting an object again replaces its rectangle. Appending a new one may move the storage,
  // which invalidates pointers handed out by find.
  for (auto& [k, r] : entries_) {
    if (k == object) {
      r = rect;
      return;
    }
  }
  entries_.emplace_back(object, rect);
}

const ItemRect* FloatMap::find(std::size_t object) const {
  for (const auto& [k, r] : entries_) {
    if (k == object) return &r;
  }
  return nullptr;
}

// ---- Placing ----

ItemRect place_float(const FloatFrame& frame, float column_x, float column_width, float anchor_y, float width,
                     float height, const doc::Float& f) {
  const float w = std::clamp(finite_or(width, 1.0f), 1.0f, 4000.0f);
  const float h = std::clamp(finite_or(height, 1.0f), 1.0f, 4000.0f);
  const float ox = frame.origin_x;
  const float oy = frame.origin_y;

  // x0 and A are the start and length of the area across, y0 and B the same down. Relations not
  // named in the switches below keep these starting values, as does a frame without a section.
  float x0 = column_x;
  float A = column_width;
  float y0 = anchor_y;
  float B = 0;
  if (const doc::SectionProps* s = frame.section) {
    const float pageW = s->pageW, pageH = s->pageH;
    const float mL = s->marginLeft, mR = s->marginRight, mT = s->marginTop, mB = s->marginBottom, g = s->gutter;
    switch (f.hRel) {
      case doc::RelativeTo::Margin:
        // Section measures are page coordinates, so the frame's origin is taken off: with an
        // origin_x of 72, the page's left edge lies at -72.
        x0 = mL + g - ox;
        A = std::max(pageW - mL - mR - g, 18.0f);
        break;
      case doc::RelativeTo::Page:
        x0 = -ox;
        A = pageW;
        break;
      case doc::RelativeTo::LeftMargin:
      case doc::RelativeTo::InsideMargin:
        x0 = -ox;
        A = mL + g;
        break;
      case doc::RelativeTo::RightMargin:
      case doc::RelativeTo::OutsideMargin:
        x0 = pageW - mR - ox;
        A = mR;
        break;
      default:
        break;
    }
    switch (f.vRel) {
      case doc::RelativeTo::Margin:
        y0 = mT - oy;
        B = pageH - mT - mB;
        break;
      case doc::RelativeTo::Page:
        y0 = -oy;
        B = pageH;
        break;
      case doc::RelativeTo::TopMargin:
      case doc::RelativeTo::InsideMargin:
        y0 = -oy;
        B = mT;
        break;
      case doc::RelativeTo::BottomMargin:
      case doc::RelativeTo::OutsideMargin:
        y0 = pageH - mB - oy;
        B = mB;
        break;
      default:
        break;
    }
  }
  // Comes after the section's areas so that the cell wins over them, on each axis separately.
  if (const auto across = cell_span(frame, f, f.hRel, f.hAlign, true)) std::tie(x0, A) = *across;
  if (const auto down = cell_span(frame, f, f.vRel, f.vAlign, false)) std::tie(y0, B) = *down;
  const ItemRect r{align_in(f.hAlign, x0, A, w, f.x), align_in(f.vAlign, y0, B, h, f.y), w, h};
  // Non-finite section measures or anchors can still get this far; the whole rectangle is then
  // replaced, not just the bad coordinate.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return ItemRect{};
  return r;
}

std::optional<WrapRect> float_wrap_rect(const doc::Float& f, const ItemRect& rect) {
  switch (f.wrap) {
    case doc::Wrap::Square:
    case doc::Wrap::Tight:
    case doc::Wrap::Through:
    case doc::Wrap::TopAndBottom:
      break;
    default:
      return std::nullopt;
  }
  const float dist = clamp_dist(f.dist);
  const float top = clamp_dist(f.distTop);
  const float bottom = clamp_dist(f.distBottom);
  float r = std::isfinite(f.rot) ? std::fmod(f.rot, 360.0f) : 0.0f;
  if (r < 0) r += 360.0f;
  const double angle = static_cast<double>(r) * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::fabs(std::cos(angle)));
  const float s = static_cast<float>(std::fabs(std::sin(angle)));
  const float w = std::fabs(finite_or(rect.w, 0));
  const float h = std::fabs(finite_or(rect.h, 0));
  // Upright box around the rectangle turned about its centre. A 200 by 100 object turned 90
  // degrees has c = 0 and s = 1, so W = 100 and H = 200; x then moves by +50 and y by -50 to keep
  // the centre.
  const float W = w * c + h * s;
  const float H = w * s + h * c;
  const float x = finite_or(rect.x + (rect.w - W) / 2, 0);
  const float y = finite_or(rect.y + (rect.h - H) / 2, 0);
  WrapRect out{x - dist, y - top, std::max(W + 2 * dist, 0.0f), std::max(H + top + bottom, 0.0f),
               f.wrap == doc::Wrap::TopAndBottom};
  if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.width) || !std::isfinite(out.height)) {
    return WrapRect{0, 0, 0, 0, out.top_bottom};
  }
  return out;
}

std::vector<Exclusion> exclusions_below(std::span<const WrapRect> wraps, float y0, float x0) {
  std::vector<Exclusion> out;
  for (const WrapRect& r : wraps) {
    // The negated test drops NaN too, along with a rectangle that ends exactly at y0. A rectangle
    // from 100 to 150 seen from y0 = 120 spans -20 to 30, the negative top meaning that it begins
    // above the paragraph.
    if (!(r.y + r.height - y0 > 0)) continue;
    out.push_back(Exclusion{r.y - y0, r.y + r.height - y0, r.x - x0, r.x + r.width - x0, r.top_bottom});
  }
  return out;
}

std::vector<bool> hidden_objects(const doc::StyleLookup& styles, const doc::Paragraph& p, const CellText* cell_text,
                                 bool marks, bool no_markup) {
  // With marks shown and markup not suppressed, neither half of hides can be true, so no styles
  // need resolving.
  if ((marks && !no_markup) || p.objects.empty()) return {};
  std::vector<bool> mask(p.objects.size(), false);
  const auto para_style = p.props.style ? std::optional<std::string_view>(*p.props.style) : std::nullopt;
  const doc::CharProps* table_chr = cell_text ? &cell_text->chr : nullptr;
  const auto hides = [&](const doc::EffectiveCharFormat& f) { return (f.hidden && !marks) || (no_markup && f.del); };

  std::size_t run = 0;
  std::uint64_t run_start = 0;
  std::optional<bool> run_hides;  // of the current run, resolved once
  std::optional<bool> mark_hides;
  std::size_t k = 0;
  const std::string_view text = p.text;
  // The k-th placeholder in the text stands for the k-th object; objects left without a
  // placeholder keep false.
  for (std::size_t at = text.find(doc::kObjectPlaceholder); at != std::string_view::npos && k < mask.size();
       at = text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++k) {
    // Placeholder positions only grow, so the runs are walked once. With runs of 5 and 4 bytes, a
    // placeholder at 5 belongs to the second, since the first covers 0 to 4.
    while (run < p.runs.size() && run_start + p.runs[run].len <= at) {
      run_start += p.runs[run].len;
      ++run;
      run_hides.reset();
    }
    if (run < p.runs.size()) {
      if (!run_hides) run_hides = hides(styles.resolve_char(para_style, table_chr, p.runs[run].props));
      mask[k] = *run_hides;
    } else {
      // A placeholder past the last run takes the formatting of the paragraph mark.
      if (!mark_hides) mark_hides = hides(styles.resolve_char(para_style, table_chr, p.mark));
      mask[k] = *mark_hides;
    }
  }
  return mask;
}

doc::Sides table_distances(const doc::TableFloat& f) {
  return {clamp_dist(f.dist[0]), clamp_dist(f.dist[1]), clamp_dist(f.dist[2]), clamp_dist(f.dist[3])};
}

ClearedTable clear_floating_tables(const ItemRect& rect, const doc::TableFloat& f, float outdent, float area_left,
                                   std::span<const ItemRect> earlier) {
  const doc::Sides d = table_distances(f);
  const float left = d[0], top = d[1], right = d[2], bottom = d[3];
  ClearedTable out{rect, false};
  // Set for a table placed by a non-negative offset from the column or margin without an outdent.
  // A negative x or an outdent reaches left of the area, and the clamp below would undo it.
  out.clamped = outdent == 0 && !f.hAlign && !(f.x < 0) &&
                (f.hRel == doc::RelativeTo::Column || f.hRel == doc::RelativeTo::Margin);
  if (earlier.empty() || f.overlap) return out;
  float gw = rect.w + left + right;
  float gh = rect.h + top + bottom;
  if (!std::isfinite(gw) || gw < 0) gw = 0;
  if (!std::isfinite(gh) || gh < 0) gh = 0;
  ItemRect& r = out.rect;
  for (int step = 0; step < 64; ++step) {
    // Only the moving table is grown by its distances; the earlier rectangles are compared as
    // passed in. The comparisons are strict, so boxes that merely touch do not overlap.
    const float bl = r.x - left, bt = r.y - top, br = bl + gw, bb = bt + gh;
    std::size_t first = earlier.size();
    for (std::size_t i = 0; i < earlier.size(); ++i) {
      const ItemRect& e = earlier[i];
      if (e.x < br && bl < e.x + e.w && e.y < bb && bt < e.y + e.h) {
        first = i;
        break;
      }
    }
    if (first == earlier.size()) break;
    // One step passes all the tables that overlap the box where it stands now. With top = 5 and an
    // overlapped table from 120 to 180, r.y becomes 185 and the grown box starts at 180. The new
    // place may meet other tables, hence the loop.
    float lowest = earlier[first].y + earlier[first].h;
    for (std::size_t i = first + 1; i < earlier.size(); ++i) {
      const ItemRect& e = earlier[i];
      if (e.x < br && bl < e.x + e.w && e.y < bb && e.y + e.h > bt) lowest = std::max(lowest, e.y + e.h);
    }
    r.y = lowest + top;
    if (out.clamped) r.x = std::max(r.x, area_left + left);
  }
  return out;
}

// ---- Body paragraph preparation ----

PreparedParagraph prepare_paragraph(LayoutContext& ctx, PageBuilder& pb, const doc::Paragraph& p, float anchor_y,
                                    std::size_t checkpoint, const ListLabel* label) {
  // Drops wraps added after the checkpoint, so preparing the paragraph again at another anchor
  // does not count its floats twice. The size test keeps resize from adding empty rectangles.
  if (pb.wraps.size() > checkpoint) pb.wraps.resize(checkpoint);
  ctx.fields.page_number = pb.page_number;
  const float col_x = pb.column_x();
  const float col_w = pb.column < pb.columns.size() ? pb.columns[pb.column].second : pb.text_width();

  PreparedParagraph out;
  if (!pb.web && !p.objects.empty()) {
    const std::vector<bool> mask = hidden_objects(ctx.styles, p, nullptr, ctx.options.marks, ctx.options.no_markup);
    const FloatFrame page_frame{pb.section, 0, 0, col_x, col_w, nullptr, anchor_y};
    for (std::size_t k = 0; k < p.objects.size(); ++k) {
      const doc::Float* f = p.objects[k].placement();
      if (f == nullptr || f->wrap == doc::Wrap::Inline || is_hidden(mask, k)) continue;
      const auto size = p.objects[k].size().value_or(std::pair<float, float>{0, 0});
      const ItemRect rect = place_float(page_frame, col_x, col_w, anchor_y, size.first, size.second, *f);
      out.floats.set(k, rect);
      if (const auto wrap = float_wrap_rect(*f, rect)) pb.wraps.push_back(*wrap);
    }
  }
  // Holds the wraps already on the page as well as those just added, so the lines also avoid
  // floats of other paragraphs.
  const std::vector<Exclusion> exclusions = exclusions_below(pb.wraps, anchor_y, col_x);
  out.layout = paragraph_layout(ctx, p, col_w, nullptr, exclusions, label);
  return out;
}

// ---- Floating tables in a frame ----

FramedTable place_table_in_frame(LayoutContext& ctx, const doc::Table& table, const FloatFrame& frame,
                                 float frame_width, float y, float width, float height,
                                 std::span<const ItemRect> earlier) {
  // The table must be a floating one, as float_ is read without a test.
  const doc::TableFloat& f = *table.props.float_;
  const float w = std::clamp(finite_or(width, 1.0f), 1.0f, 100000.0f);
  const float h = std::clamp(finite_or(height, 0.0f), 0.0f, 100000.0f);
  const float ox = frame.origin_x;
  const float oy = frame.origin_y;
  float x0 = 0, A = frame_width, y0 = y, B = 0;
  bool place_at_y = false;
  if (const doc::SectionProps* s = frame.section) {
    if (f.hRel == doc::RelativeTo::Page) {
      x0 = -ox;
      A = s->pageW;
    } else if (f.hRel == doc::RelativeTo::Margin) {
      x0 = s->marginLeft + s->gutter - ox;
      A = section_text_width(*s);
    }
    if (f.vRel == doc::RelativeTo::Margin) {
      y0 = s->marginTop - oy;
      B = std::max(s->pageH - s->marginTop - s->marginBottom, 18.0f);
    } else if (f.vRel == doc::RelativeTo::Page) {
      y0 = -oy;
      B = s->pageH;
    }
  } else {
    // Without a section there is no page or margin to measure from, so these relations put the
    // table at the flow's y and ignore its vertical offset and alignment.
    place_at_y = f.vRel == doc::RelativeTo::Margin || f.vRel == doc::RelativeTo::Page;
  }
  float x = align_in(f.hAlign, x0, A, w, f.x);
  const float ty = place_at_y ? y : align_in(f.vAlign, y0, B, h, f.y);
  float outdent = 0;
  // In these compatibility modes an offset table is shifted left by its own left margin: an offset
  // of 0 and a margin of 5 give x0 - 5. A non-zero outdent also turns off the clamp in
  // clear_floating_tables.
  if (!f.hAlign && ctx.document.settings.compatMode <= 14) {
    outdent = table_left_margin(ctx, table);
    x -= outdent;
  }
  const ClearedTable cleared = clear_floating_tables(ItemRect{x, ty, w, h}, f, outdent, x0, earlier);
  const doc::Sides d = table_distances(f);
  const ItemRect& r = cleared.rect;
  // Taken from the cleared rectangle, so the text avoids the table where it ended up. The table's
  // own rectangle leaves the distances out.
  WrapRect wrap{r.x - d[0], r.y - d[1], std::max(r.w + d[0] + d[2], 0.0f), std::max(r.h + d[1] + d[3], 0.0f), false};
  return FramedTable{r, wrap};
}

}  // namespace layout
