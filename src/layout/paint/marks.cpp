/*
 * Appends the formatting marks of one laid-out line to a display list: first a walk over the
 * line's clusters, then, on the line that ends the paragraph, a section label or a pilcrow.
 * Horizontal positions come from the layout and are shifted into page x by the frame's x_offset;
 * vertical ones hang from the frame's baseline. The section helpers draw nothing: one finds how
 * the next section starts, the other turns a start into label text that fits ParagraphEndMark. No
 * state is kept between calls.
 */
#include "layout/paint/marks.h"

#include <algorithm>

#include "base/utf8.h"
#include "doc/block.h"
#include "doc/document.h"
#include "doc/para.h"
#include "fonts/fontdb.h"

namespace layout {
namespace {

using Item = DisplayItem;

constexpr doc::Rgb kBreakLineColor{96, 96, 96};
constexpr float kDefaultMarkSize = 11;

constexpr char32_t kMiddleDot = 0x00B7;
constexpr char32_t kRightArrow = 0x2192;
constexpr char32_t kLeftArrow = 0x2190;
constexpr char32_t kReturnArrow = 0x21B5;
constexpr char32_t kArrowToBarDown = 0x2913;
constexpr char32_t kArrowToBarRight = 0x21E5;
constexpr char32_t kPilcrow = 0x00B6;

Item::Line dotted(float x0, float y0, float x1, float y1, float alpha) {
  return Item::Line{x0, y0, x1, y1, 0.5f, alpha, kBreakLineColor, LineDash::Dotted};
}

Item::MarkGlyph mark(char32_t c, float x, float y, float size, std::optional<doc::Rgb> color = std::nullopt) {
  return Item::MarkGlyph{static_cast<std::uint32_t>(c), color, x, y, size};
}

// Where the line's content ends, in page x: after the last placement (and its hyphen) and
// the farthest placement on the reading side, or the last position.
float content_edge(const LineLayout& line, std::span<const float> positions, float x_offset) {
  float edge;
  if (!line.placements.empty()) {
    // An odd level runs right to left, so the hyphen lies to the left of the last cluster. With x
    // = 100, width 8 and a hyphen of 4 the edge is 96 there and 112 otherwise.
    const float h = line.hyphen ? line.hyphen->width : 0.0f;
    const ClusterPlacement& last = line.placements.back();
    edge = (last.level & 1) ? last.x - h : last.x + last.width + h;
    // In a line of mixed directions the last placement need not be the outermost, so the edge is
    // pushed out to the farthest one.
    for (const ClusterPlacement& p : line.placements) {
      edge = line.rtl ? std::min(edge, p.x) : std::max(edge, p.x + p.width);
    }
  } else {
    edge = positions.empty() ? line.left : positions.back();
  }
  return edge + x_offset;
}

void paint_section_label(std::string_view label, const LineLayout& line, const LineFrame& frame, float edge,
                         float mark_size, float alpha, DisplayList& out) {
  const float ls = std::clamp(0.8f * mark_size, 6.0f, 11.0f);
  const float tw = label_width(label, ls);
  const float g = 0.4f * ls;
  const float a = line.rtl ? line.left + frame.x_offset : edge + 2;
  const float b = line.rtl ? edge - 2 : line.right + frame.x_offset;
  // The label needs a gap g on both sides and rules longer than g beyond them. At size 8.8, g is
  // 3.52, so a label 100 wide needs more than 114.08. With less room, or a negative one, it stands
  // alone at a and may run past b.
  if (tw + 4 * g >= b - a) {
    out.push_back(Item::MarkLabel{std::string(label), a, frame.baseline, ls});
    return;
  }
  const float y = frame.baseline - 0.3f * mark_size;
  const float tx = (a + b - tw) * 0.5f;
  out.push_back(dotted(a, y - 1.2f, tx - g, y - 1.2f, alpha));
  out.push_back(dotted(a, y + 1.2f, tx - g, y + 1.2f, alpha));
  out.push_back(dotted(tx + tw + g, y - 1.2f, b, y - 1.2f, alpha));
  out.push_back(dotted(tx + tw + g, y + 1.2f, b, y + 1.2f, alpha));
  out.push_back(Item::MarkLabel{std::string(label), tx, y + 0.33f * ls, ls});
}

}  // namespace

float label_width(std::string_view text, float size) {
  if (text.empty()) return 0;
  const fonts::fontdb::Face* face = fonts::fontdb::resolve_family("Source Sans 3", false, false).face;
  if (!face) return 0;
  double units = 0;
  // Sums plain glyph advances in font units, without kerning; the loop relies on a decoded length
  // of at least 1 to move on.
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    units += face->advance(face->glyph_id(d.scalar));
    i += d.length;
  }
  return static_cast<float>(units * size / std::max(face->units_per_em, 1.0));
}

std::string_view section_break_label(doc::SectionStart start) {
  switch (start) {
    case doc::SectionStart::NextPage:
      return "Section Break (Next Page)";
    case doc::SectionStart::Continuous:
      return "Section Break (Continuous)";
    case doc::SectionStart::EvenPage:
      return "Section Break (Even Page)";
    case doc::SectionStart::OddPage:
      return "Section Break (Odd Page)";
    case doc::SectionStart::NextColumn:
      return "Section Break (Next Column)";
  }
  return "Section Break (Next Page)";
}

std::optional<doc::SectionStart> next_section_start(const doc::Document& document, const doc::StoryRef& story,
                                                    doc::PathView path, const doc::Paragraph* paragraph) {
  if (!paragraph || !paragraph->section || !story.is_body() || path.size() != 1) return std::nullopt;
  // The section after this one ends at the next paragraph that carries section properties,
  // or at the end of the body.
  const doc::Blocks& body = document.body;
  // With section properties on blocks 3 and 7, block 3 gets the start stored on 7, and block 7
  // that of lastSection. Null blocks and blocks that are not paragraphs are stepped over.
  for (std::size_t i = std::size_t{path[0]} + 1; i < body.size(); ++i) {
    const doc::Paragraph* p = body[i] ? body[i]->para() : nullptr;
    if (p && p->section) return p->section->start;
  }
  return document.lastSection.start;
}

void paint_line_marks(const ParagraphLayout& layout, std::size_t index, const LineFrame& frame,
                      const ParagraphEndMark& end, float alpha, DisplayList& out) {
  if (index >= layout.lines.size()) return;
  const LineLayout& line = layout.lines[index];
  const LinePositions positions(layout.clusters, line);
  const float para_size = layout.run_styles.empty() ? kDefaultMarkSize : layout.run_styles.front().size;
  // The clamp keeps a line whose cluster_end exceeds the cluster list from reading past it.
  const std::uint64_t last = std::min<std::uint64_t>(line.cluster_end, layout.clusters.size());
  for (std::uint64_t c = line.cluster_start; c < last; ++c) {
    const Cluster& cluster = layout.clusters[c];
    const float s = cluster.style < layout.run_styles.size() ? layout.run_styles[cluster.style].size : para_size;
    const ClusterExtent e = cluster_extent(line, positions, c);
    const float x0 = e.x0 + frame.x_offset;
    const float x1 = e.x1 + frame.x_offset;
    const float baseline = frame.baseline;
    switch (cluster.kind) {
      case ClusterKind::Space:
        out.push_back(mark(kMiddleDot, (x0 + x1) * 0.5f - 0.12f * s, baseline - 0.08f * s, s));
        break;
      case ClusterKind::Tab:
        // The arrow is centred as if 0.6 of the size wide. At size 10 a tab 36 wide starts it 15
        // in; one 4 wide would give -1, so it stays at x0.
        out.push_back(mark(line.rtl ? kLeftArrow : kRightArrow, x0 + std::max((x1 - x0) * 0.5f - 0.3f * s, 0.0f),
                           baseline, s));
        break;
      case ClusterKind::LineBreak:
        out.push_back(mark(kReturnArrow, x0 + 1, baseline, s));
        break;
      case ClusterKind::PageBreak:
      case ClusterKind::ColumnBreak: {
        const float y = baseline - 0.3f * s;
        out.push_back(dotted(x0 + 2, y, line.right + frame.x_offset, y, alpha));
        out.push_back(
            mark(cluster.kind == ClusterKind::PageBreak ? kArrowToBarDown : kArrowToBarRight, x0 + 1, baseline, s));
        break;
      }
      default:
        break;
    }
  }

  // Earlier lines of a paragraph get no end mark.
  if (line.end != LineEnd::ParagraphEnd) return;
  const float edge = content_edge(line, positions, frame.x_offset);
  if (end.section_label) {
    paint_section_label(*end.section_label, line, frame, edge, para_size, alpha, out);
    return;
  }
  // Glyphs extend to the right from x, so a right-to-left line steps back by 0.6 of the size: at
  // size 10 and edge 50 the pilcrow starts at 43.
  const float x = line.rtl ? edge - 1 - 0.6f * para_size : edge + 1;
  out.push_back(mark(kPilcrow, x, frame.baseline, para_size, end.pilcrow_color));
}

}  // namespace layout
