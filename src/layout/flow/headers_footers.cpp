#include "layout/flow/headers_footers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "doc/document.h"
#include "doc/header_kind.h"
#include "doc/walk.h"
#include "layout/flow/block_flow.h"
#include "layout/inline/fields.h"

namespace layout {

namespace {

constexpr std::uint32_t kMaxCounter = 4294967295u;

const doc::Part* part_of(const doc::Document& d, std::optional<std::uint32_t> id) {
  if (!id) return nullptr;
  const auto it = d.parts.find(*id);
  return it == d.parts.end() ? nullptr : &it->second;
}

std::uint32_t clamp_count(std::size_t n) { return n > kMaxCounter ? kMaxCounter : static_cast<std::uint32_t>(n); }

// Every section's headers and footers, the references a section lacks taken from the section
// before it (and so from the nearest earlier section that has them).
std::vector<std::array<doc::HeaderSet, 2>> effective_sets(const std::vector<const doc::SectionProps*>& sections) {
  std::vector<std::array<doc::HeaderSet, 2>> out(sections.size());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    for (const bool footers : {false, true}) {
      doc::HeaderSet set = footers ? sections[s]->footers : sections[s]->headers;
      if (s > 0) {
        const doc::HeaderSet& before = out[s - 1][footers ? 1 : 0];
        if (!set.default_) set.default_ = before.default_;
        if (!set.first) set.first = before.first;
        if (!set.even) set.even = before.even;
      }
      out[s][footers ? 1 : 0] = set;
    }
  }
  return out;
}

// With even and odd headers on, an even page shows the even header or, where no section so far
// has one, none: the default header is the odd pages' and never stands in for it.
std::optional<std::uint32_t> choose(const doc::HeaderSet& set, const doc::SectionProps& P, bool first_of_section,
                                    bool even_odd, std::uint32_t number) {
  return doc::header_slot(set, doc::page_header_kind(P, first_of_section, even_odd, number));
}

// Whether the story shows the same on every page: no page field in it, and nothing that holds
// a story of its own (shapes and groups may hold text boxes with fields).
bool page_independent(const doc::Blocks& blocks) {
  bool independent = true;
  for (const doc::BlockPtr& block : blocks) {
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& obj : p.objects) {
        std::string_view instruction;
        if (const auto* field = obj.get_if<doc::InlineObject::Field>()) {
          instruction = field->instr;
        } else if (const auto* start = obj.get_if<doc::InlineObject::FieldStart>()) {
          instruction = start->instr;
        } else if (obj.is<doc::InlineObject::Shape>() || obj.is<doc::InlineObject::Group>() ||
                   obj.is<doc::InlineObject::Graphic>()) {
          independent = false;
          continue;
        } else {
          continue;
        }
        const std::string key = field_keyword(instruction);
        if (key == "PAGE" || key == "SECTION" || key == "NUMPAGES" || key == "SECTIONPAGES") independent = false;
      }
    });
    if (!independent) break;
  }
  return independent;
}

// Keeps the lines of upright line fragments that meet the page's rows 0..height: a header or
// footer taller than the page paints only what the page shows, and a fragment none of whose
// lines meets the page (a footer pushed above the top edge, a header below the bottom) is
// dropped, so that every fragment left holds at least one line of its paragraph.
void keep_page_lines(std::vector<PageItem>& items, float height) {
  std::erase_if(items, [height](PageItem& item) {
    auto* fragment = std::get_if<PageItem::LineFragment>(&item.value);
    if (fragment == nullptr || fragment->orientation != 0 || !fragment->paragraph) return false;
    const std::vector<LineLayout>& lines = fragment->paragraph->lines;
    const std::size_t end = std::min(fragment->end_line, lines.size());
    if (fragment->first_line >= end) return true;
    const float origin = fragment->y - lines[fragment->first_line].top;
    std::size_t first = fragment->first_line;
    while (first < end && origin + lines[first].top + lines[first].height < 0) ++first;
    std::size_t last = first;
    while (last < end && origin + lines[last].top <= height) ++last;
    if (first == last) return true;
    if (first == fragment->first_line && last == fragment->end_line) return false;
    fragment->y = origin + lines[first].top;
    fragment->first_line = first;
    fragment->end_line = last;
    return false;
  });
}

// The header and footer stories laid out once per state and reused on every page that
// shares it. A story whose layout changes the running list or equation counters is laid out
// afresh on every page, as those counters go on from page to page.
class StoryReuse {
 public:
  // section, story, footer or header, and the page field values (zero for a story
  // without page fields)
  using Key = std::tuple<std::size_t, std::uint32_t, bool, std::array<std::uint32_t, 5>>;

  const std::vector<PageItem>* find(const Key& key) const {
    const auto it = laid_.find(key);
    return it == laid_.end() ? nullptr : &it->second;
  }
  void keep(Key key, const std::vector<PageItem>& items) { laid_.emplace(std::move(key), items); }

  bool independent(std::uint32_t story, const doc::Blocks& blocks) {
    const auto it = independent_.find(story);
    if (it != independent_.end()) return it->second;
    return independent_.emplace(story, page_independent(blocks)).first->second;
  }

 private:
  std::map<Key, std::vector<PageItem>> laid_;
  std::map<std::uint32_t, bool> independent_;
};

}  // namespace

float header_top(LayoutContext& ctx, const doc::SectionProps& S, std::optional<std::uint32_t> header) {
  const doc::Part* part = part_of(ctx.document, header);
  if (part == nullptr) return S.marginTop;
  const float width = section_text_width(S);
  const FloatFrame frame{&S, S.marginLeft + S.gutter, S.header, 0, width, nullptr, 0};
  const BlockFlow flow =
      layout_blocks(ctx, doc::StoryRef::of_part(*header), part->blocks, doc::Path{}, width, nullptr, 0, frame);
  const float bottom = S.header + flow.content_height;
  if (!std::isfinite(bottom) || std::isnan(S.marginTop)) return S.marginTop;
  return std::max(S.marginTop, bottom);
}

float footer_top(LayoutContext& ctx, const doc::SectionProps& S, std::optional<std::uint32_t> footer) {
  constexpr float kNone = std::numeric_limits<float>::infinity();
  const doc::Part* part = part_of(ctx.document, footer);
  if (part == nullptr) return kNone;
  // Measured as the footer pass measures it, leaving the running counters as they were.
  const doc::NumberingCounters counters = ctx.numbering;
  const std::uint32_t equations = ctx.equation_number;
  const float width = section_text_width(S);
  const FloatFrame measure{nullptr, 0, 0, 0, width, nullptr, 0};
  const float H = layout_blocks(ctx, doc::StoryRef::of_part(*footer), part->blocks, doc::Path{}, width, nullptr, 0,
                                measure)
                      .content_height;
  ctx.numbering = counters;
  ctx.equation_number = equations;
  const float top = S.pageH - S.footer - H;
  return std::isfinite(top) ? top : kNone;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> note_pairs(const NoteNumbers& numbers) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(numbers.begin(), numbers.end());
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

std::vector<std::uint32_t> endnote_order(const doc::Document& d, const NoteNumbers& numbers) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
  for (const auto& [id, number] : numbers) {
    const auto it = d.parts.find(id);
    if (it != d.parts.end() && it->second.kind == doc::PartKind::Endnote) entries.emplace_back(number, id);
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::uint32_t> out;
  out.reserve(entries.size());
  for (const auto& e : entries) out.push_back(e.second);
  return out;
}

void place_endnotes(LayoutContext& ctx, PageBuilder& pb, std::size_t block) {
  if (!ctx.fields.note_numbers) return;
  const std::vector<std::uint32_t> order = endnote_order(ctx.document, *ctx.fields.note_numbers);
  if (order.empty()) return;
  pb.y += 12;
  if (!pb.pages.empty()) {
    const float x = pb.column_x();
    doc::Border rule;
    rule.style = doc::BorderStyle::Single;
    rule.width = 0.5f;
    pb.page().body.emplace_back(PageItem::Rule{rule, x, pb.y, x + 144, pb.y});
  }
  pb.y += 8;
  for (const std::uint32_t id : order) {
    const doc::Part& part = ctx.document.parts.at(id);
    const float width = pb.column_width();
    const FloatFrame frame{nullptr, 0, 0, 0, width, nullptr, 0};
    BlockFlow flow = layout_blocks(ctx, doc::StoryRef::of_part(id), part.blocks, doc::Path{}, width, nullptr, 0, frame);
    if (pb.y + flow.content_height > pb.content_bottom && !pb.at_column_top()) pb.move_on(block, pb.column_top);
    const float x = pb.column_x();
    auto& body = pb.page().body;
    for (PageItem& item : flow.items) {
      item.translate(x, pb.y);
      body.push_back(std::move(item));
    }
    pb.y += flow.content_height;
  }
}

void lay_out_headers_footers(LayoutContext& ctx, std::vector<PageLayout>& pages,
                             const std::vector<const doc::SectionProps*>& sections) {
  if (sections.empty()) return;
  const doc::Document& d = ctx.document;
  const std::size_t n = sections.size();
  std::vector<std::size_t> counts(n, 0);
  for (std::size_t i = 0; i < pages.size(); ++i) ++counts[std::min(pages[i].section, n - 1)];
  const std::vector<std::array<doc::HeaderSet, 2>> sets = effective_sets(sections);
  StoryReuse reuse;

  for (std::size_t i = 0; i < pages.size(); ++i) {
    PageLayout& page = pages[i];
    const std::size_t s = std::min(page.section, n - 1);
    const doc::SectionProps& P = *sections[s];
    const bool first = first_page_of_section(pages, i);
    const auto header = choose(sets[s][0], P, first, d.settings.evenOddHeaders, page.number);
    const auto footer = choose(sets[s][1], P, first, d.settings.evenOddHeaders, page.number);

    FieldContext& f = ctx.fields;
    f.page_number = page.number;
    f.page_count = clamp_count(pages.size());
    f.section_page_count = counts[s] > 0 ? clamp_count(counts[s]) : 1;
    f.section_number = clamp_count(s + 1);
    f.page_format = P.pageNumFormat;

    const float left = P.marginLeft + P.gutter;
    const float width = section_text_width(P);
    // The items of one story on this page: reused, or laid out by `lay_out` and kept when
    // laying out left the running counters as they were.
    const auto story_items = [&](std::uint32_t story, const doc::Part& part, bool footer, auto&& lay_out) {
      std::array<std::uint32_t, 5> fields{};
      if (!reuse.independent(story, part.blocks)) {
        fields = {f.page_number, f.page_count, f.section_page_count, f.section_number,
                  static_cast<std::uint32_t>(f.page_format)};
      }
      StoryReuse::Key key{s, story, footer, fields};
      if (const std::vector<PageItem>* kept = reuse.find(key)) return *kept;
      const doc::NumberingCounters counters = ctx.numbering;
      const std::uint32_t equations = ctx.equation_number;
      std::vector<PageItem> items = lay_out();
      keep_page_lines(items, page.height);
      if (ctx.equation_number == equations && ctx.numbering.counters == counters.counters &&
          ctx.numbering.seen_nums == counters.seen_nums) {
        reuse.keep(std::move(key), items);
      }
      return items;
    };
    if (const doc::Part* part = part_of(d, header)) {
      page.header = story_items(*header, *part, false, [&] {
        const FloatFrame frame{&P, left, P.header, 0, width, nullptr, 0};
        BlockFlow flow =
            layout_blocks(ctx, doc::StoryRef::of_part(*header), part->blocks, doc::Path{}, width, nullptr, 0, frame);
        for (PageItem& item : flow.items) item.translate(left, P.header);
        return std::move(flow.items);
      });
      page.header_story = header;
    }
    if (const doc::Part* part = part_of(d, footer)) {
      page.footer = story_items(*footer, *part, true, [&] {
        const doc::StoryRef story = doc::StoryRef::of_part(*footer);
        const FloatFrame measure{nullptr, 0, 0, 0, width, nullptr, 0};
        // The measuring pass leaves the list counters and equation numbers as it found them.
        const doc::NumberingCounters counters = ctx.numbering;
        const std::uint32_t equations = ctx.equation_number;
        const float H =
            layout_blocks(ctx, story, part->blocks, doc::Path{}, width, nullptr, 0, measure).content_height;
        ctx.numbering = counters;
        ctx.equation_number = equations;
        const float top = P.pageH - P.footer - H;
        const FloatFrame frame{&P, left, top, 0, width, nullptr, 0};
        BlockFlow flow = layout_blocks(ctx, story, part->blocks, doc::Path{}, width, nullptr, 0, frame);
        for (PageItem& item : flow.items) item.translate(left, top);
        return std::move(flow.items);
      });
      page.footer_story = footer;
    }
  }
}

}  // namespace layout
