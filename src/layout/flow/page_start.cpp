/*
 * Opens and finishes the pages that the flow fills, with its position held in the shared
 * FlowState. A page start first finishes the page before it: the content is aligned vertically,
 * then footnotes go to the bottom of the text area and what does not fit waits in pending_notes.
 * The new page draws its borders and column separators, resets the column and y, and takes the
 * waiting notes, lowering content_bottom by their room. Indexes such as first_content point into
 * the body of the last page.
 */
#include "layout/flow/page_start.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/flow/split.h"

namespace layout {

namespace {

constexpr float kTol = 0.01f;
constexpr std::uint32_t kMaxCounter = 4294967295u;
constexpr float kNoteGap = 12;

doc::Border thin_rule() {
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = 0.5f;
  b.space = 0;
  return b;
}

float sum_heights(const std::vector<PageNote>& notes) {
  float s = 0;
  for (const PageNote& n : notes) s += n.height;
  return s;
}

// Cuts a note's items at height L: the part above and the part below, moved up.
std::pair<std::vector<PageItem>, std::vector<PageItem>> divide_note(const std::vector<PageItem>& items, float L,
                                                                   float& shift) {
  std::vector<PageItem> above;
  std::vector<PageItem> below;
  for (const PageItem& item : items) {
    const auto [top, bottom] = item_extent(item);
    if (bottom <= L + kTol) {
      above.push_back(item);
      continue;
    }
    if (top >= L - kTol) {
      below.push_back(item);
      continue;
    }
    // What is left crosses the cut. Upright text is divided between lines; other text falls
    // through to the last branch and stays above whole.
    if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
        f != nullptr && f->orientation == 0 && f->paragraph && f->end_line <= f->paragraph->lines.size()) {
      const auto& lines = f->paragraph->lines;
      // Line tops count from the paragraph's start, so the first line's top is taken off. With
      // 14-point lines from y 0 and L = 28, j stops at 2 and the lower part starts at y = 28.
      const float first_top = lines[f->first_line].top;
      std::size_t j = f->first_line;
      while (j < f->end_line && lines[j].top - first_top + f->y + lines[j].height <= L + kTol) ++j;
      if (j > f->first_line) {
        PageItem::LineFragment a = *f;
        a.end_line = j;
        above.emplace_back(std::move(a));
      }
      if (j < f->end_line) {
        PageItem::LineFragment b = *f;
        b.first_line = j;
        b.y = lines[j].top - first_top + f->y;
        below.emplace_back(std::move(b));
      }
    } else if (const auto* fill = std::get_if<PageItem::Fill>(&item.value)) {
      PageItem::Fill a = *fill;
      a.rect.h = L - a.rect.y;
      above.emplace_back(std::move(a));
      PageItem::Fill b = *fill;
      b.rect.y = L;
      b.rect.h = bottom - L;
      below.emplace_back(std::move(b));
    } else if (const auto* rule = std::get_if<PageItem::Rule>(&item.value)) {
      PageItem::Rule a = *rule;
      a.y0 = std::min(a.y0, L);
      a.y1 = std::min(a.y1, L);
      above.emplace_back(std::move(a));
      PageItem::Rule b = *rule;
      b.y0 = std::max(b.y0, L);
      b.y1 = std::max(b.y1, L);
      below.emplace_back(std::move(b));
    } else {
      above.push_back(item);
    }
  }
  // Space between the cut and the first text below it is dropped: with L = 28 and that text at 34,
  // everything moves up by 34. Without text below, the shift is L.
  float w = std::numeric_limits<float>::infinity();
  for (const PageItem& item : below) {
    if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) w = std::min(w, f->y);
  }
  shift = std::isfinite(w) && w > L ? w : L;
  for (PageItem& item : below) {
    item.translate(0, -shift);
    // The larger shift can lift a fill cut at L over the top, so that part is trimmed: y = -6 and
    // h = 20 become 0 and 14.
    if (auto* fill = std::get_if<PageItem::Fill>(&item.value); fill != nullptr && fill->rect.y < 0) {
      fill->rect.h = std::max(fill->rect.h + fill->rect.y, 0.0f);
      fill->rect.y = 0;
    }
  }
  return {std::move(above), std::move(below)};
}

}  // namespace

float section_text_width(const doc::SectionProps& s) {
  const float w = s.pageW - s.marginLeft - s.marginRight - s.gutter;
  return std::isfinite(w) ? std::max(w, 18.0f) : 18.0f;
}

float PageBuilder::text_left() const { return section ? section->marginLeft + section->gutter : 0.0f; }

float PageBuilder::text_width() const { return section ? section_text_width(*section) : 18.0f; }

float PageBuilder::column_x() const {
  return text_left() + (column < columns.size() ? columns[column].first : 0.0f);
}

float PageBuilder::column_width() const {
  return column < columns.size() ? columns[column].second : text_width();
}

// Scans from first_content on, so borders and separators do not count but text in earlier columns
// does. Text of other stories does not lower the result.
float PageBuilder::content_extent() const {
  float a = column_top;
  if (pages.empty()) return a;
  const auto& body = pages.back().body;
  for (std::size_t i = first_content; i < body.size(); ++i) {
    const PageItem& item = body[i];
    if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
      if (f->story.is_body()) a = std::max(a, item_extent(item).second);
    } else if (const auto* c = std::get_if<PageItem::TableCellFrame>(&item.value)) {
      if (c->story.is_body()) a = std::max(a, c->rect.y + c->rect.h);
    }
  }
  return a;
}

bool PageBuilder::new_page(std::size_t block_index, float body_top) {
  // Alignment must run before the notes are placed: it moves every item from first_content on and
  // would push placed notes off the bottom.
  if (!pages.empty()) {
    align_vertically();
    place_notes();
  }
  wraps.clear();
  floating_tables.clear();
  prev_box_bottom.reset();
  static const doc::SectionProps kDefault;
  const doc::SectionProps& S = section ? *section : kDefault;
  if (S.lineNumbers && S.lineNumbers->restart == doc::LineNumberRestart::Page) line_number = 0;
  if (page_number < kMaxCounter) ++page_number;

  const float mL = S.marginLeft;
  const float g = S.gutter;
  const float H = web ? kWebPageHeight : S.pageH;
  columns = S.column_layout();

  // A footer taller than the bottom margin raises the text area's bottom to its top, leaving
  // the text area at least 36 points.
  const float margin_bottom = S.pageH - S.marginBottom;
  // With the margin at 720 and body_top 72, a footer top of 700 ends the text at 700, while one of
  // 90 ends it at 108.
  const float bottom = footer_top < margin_bottom ? std::max(footer_top, std::min(body_top + 36.0f, margin_bottom))
                                                  : margin_bottom;
  PageLayout page;
  if (!web) {
    if (S.pageBorders) {
      const doc::Borders& b = *S.pageBorders;
      // A side without a border still sets where the neighbouring rules end, 24 points from the
      // page edge.
      const auto dist = [](const std::optional<doc::Border>& side) { return side ? side->space : 24.0f; };
      const float dl = dist(b.left);
      const float dt = dist(b.top);
      const float dr = dist(b.right);
      const float db = dist(b.bottom);
      const auto rule = [&](const std::optional<doc::Border>& side, float x0, float y0, float x1, float y1) {
        if (side && side->is_visible()) page.body.emplace_back(PageItem::Rule{*side, x0, y0, x1, y1});
      };
      rule(b.top, dl, dt, S.pageW - dr, dt);
      rule(b.bottom, dl, S.pageH - db, S.pageW - dr, S.pageH - db);
      rule(b.left, dl, dt, dl, S.pageH - db);
      rule(b.right, S.pageW - dr, dt, S.pageW - dr, S.pageH - db);
    }
    if (S.columns.separator && columns.size() >= 2) {
      for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
        const float x = (columns[i].first + columns[i].second + columns[i + 1].first) / 2 + mL + g;
        page.body.emplace_back(PageItem::Rule{thin_rule(), x, body_top, x, bottom});
      }
    }
  }
  ItemRect area{mL + g, body_top, section_text_width(S), std::max(bottom - body_top, 36.0f)};
  if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.w) || !std::isfinite(area.h)) {
    area = ItemRect{};
  }
  page.text_area = area;
  page.section = section_index;
  page.last_section = section_index;
  page.first_block = block_index;
  page.width = S.pageW;
  page.height = H;
  page.number = page_number;
  // Taken after the borders and separators are in the body, so that alignment and the content
  // extent leave them out.
  first_content = section_from = page.body.size();
  column_broken = false;
  pages.push_back(std::move(page));

  column = 0;
  column_top = y = page_top = body_top;
  content_bottom = page_bottom = web ? kWebContentBottom : bottom;
  // Carried notes use up room before any text is placed: heights of 20 and 30 lower content_bottom
  // by 62, while page_bottom stays as the edge the notes are set against.
  if (!pending_notes.empty() && !web) {
    notes = std::move(pending_notes);
    pending_notes.clear();
    content_bottom -= sum_heights(notes) + kNoteGap;
  }
  return !web;
}

void PageBuilder::move_on(std::size_t block_index, float body_top) {
  prev_box_bottom.reset();
  if (column + 1 < columns.size()) {
    ++column;
    y = column_top;
    return;
  }
  new_page(block_index, body_top);
}

void PageBuilder::align_vertically() {
  if (web || pages.empty() || section == nullptr || section->valign == doc::VAlign::Top) return;
  const float a = section->valign == doc::VAlign::Center ? 0.5f : 1.0f;
  // The free space is what remains under y above the note area. With page_bottom 720, y 500 and
  // one note of 40, c is 52 and centring moves the content by 84, bottom alignment by 168.
  const float c = notes.empty() ? 0.0f : sum_heights(notes) + kNoteGap;
  const float shift = a * std::max(page_bottom - c - y, 0.0f);
  if (!(shift > 0) || !std::isfinite(shift)) return;
  auto& body = pages.back().body;
  for (std::size_t i = first_content; i < body.size(); ++i) body[i].translate(0, shift);
  mark_reshaped();
}

void PageBuilder::mark_reshaped() {
  if (pages.empty()) return;
  const std::size_t index = pages.size() - 1;
  if (reshaped.empty() || reshaped.back() != index) reshaped.push_back(index);
}

void PageBuilder::place_notes() {
  if (notes.empty() || pages.empty()) return;
  std::vector<PageNote> taken = std::move(notes);
  notes.clear();

  // f is the top of the note area. If everything fits, the notes end at page_bottom; otherwise
  // they start under the text at e. With page_bottom 720, e = 680 and notes of 20 and 30, c is 62
  // against a Z of 40.01: the first note lands at 692 and the second has 8.01 left.
  const float a = content_extent();
  const float e = std::max(content_bottom, a);
  const float Z = page_bottom - e + kTol;
  const float c = sum_heights(taken) + kNoteGap;
  const float f = c <= Z ? page_bottom - c : e;
  float v = f + kNoteGap;

  // (note, its y), in order.
  std::vector<std::pair<PageNote, float>> placed;
  if (c <= Z) {
    for (PageNote& n : taken) {
      const float at = v;
      v += n.height;
      placed.emplace_back(std::move(n), at);
    }
  } else {
    for (std::size_t k = 0; k < taken.size(); ++k) {
      PageNote& n = taken[k];
      const float room = page_bottom - v + kTol;
      if (n.height <= room) {
        const float at = v;
        v += n.height;
        placed.emplace_back(std::move(n), at);
        continue;
      }
      const std::vector<float> candidates = break_positions(n.items, n.id);
      std::optional<float> split;
      for (const float cand : candidates) {
        if (cand <= room) split = cand;
      }
      // With nothing placed yet, cutting at the first position, even past the bottom, puts some of
      // the note here, so the part carried on shrinks from page to page.
      if (!split && placed.empty() && !candidates.empty()) split = candidates.front();
      if (split) {
        float shift = 0;
        auto [above, below] = divide_note(n.items, *split, shift);
        PageNote top{std::move(above), n.id, *split, n.continued};
        // The rest is shorter by the shift and not by the split, since space dropped below the cut
        // no longer counts.
        PageNote rest{std::move(below), n.id, std::max(n.height - shift, 0.0f), true};
        placed.emplace_back(std::move(top), v);
        v += *split;
        pending_notes.push_back(std::move(rest));
      } else if (placed.empty()) {
        // A first note with no place to cut goes here whole and may run past the bottom; carried
        // on, it could meet the same case on page after page.
        const float at = v;
        v += n.height;
        placed.emplace_back(std::move(n), at);
      } else {
        pending_notes.push_back(std::move(n));
      }
      // Later notes wait even if they would fit, so that they stay in order behind the carried
      // rest.
      for (std::size_t j = k + 1; j < taken.size(); ++j) pending_notes.push_back(std::move(taken[j]));
      break;
    }
  }

  const doc::SectionProps* S = section;
  const float left = S ? S->marginLeft + S->gutter : 0.0f;
  auto& body = pages.back().body;
  if (!placed.empty()) {
    // A rest from an earlier page gets a rule across the text width, a fresh note one of 144
    // points, in the middle of the gap.
    const float length = placed.front().first.continued ? text_width() : 144.0f;
    body.emplace_back(PageItem::Rule{thin_rule(), left, f + 6, left + length, f + 6});
  }
  for (auto& [n, at] : placed) {
    for (PageItem& item : n.items) {
      item.translate(left, at);
      body.push_back(std::move(item));
    }
  }
}

}  // namespace layout
