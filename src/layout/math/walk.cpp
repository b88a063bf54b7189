// The node walk of equation layout: node lists to atoms, argument lists to rows, and the
// placeholder of an empty argument.
#include <algorithm>

#include "base/utf8.h"
#include "layout/math/layout.h"

namespace layout {

namespace {

constexpr int kMaxDepth = doc::kMathMaxDepth;
constexpr doc::Rgb kPlaceholderGrey{0x60, 0x60, 0x60};

// Passing both ends makes paths of different length unequal, even when one begins the other.
bool same_path(std::span<const doc::MathStep> a, std::span<const doc::MathStep> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void add_stop(MathBox& box, const MathCtx& ctx, std::size_t off, float x) {
  CaretStop stop;
  stop.pos.path = ctx.path;
  stop.pos.off = off;
  stop.x = x;
  box.caret_stops.push_back(std::move(stop));
}

}  // namespace

// Fills only stops that have no height yet and stand exactly on this path, so stops that already
// have a height keep it. Heights count from the stop's own y: with em 10, ascent 5 and descent 1,
// a stop at y 2 gets ascent 7.2 - 2 = 5.2 and descent 2 + 2.2 = 4.2.
void give_caret_height(MathBox& row, std::span<const doc::MathStep> path, float em) {
  const float top = std::max(row.ascent, 0.72f * em);
  const float bottom = std::max(row.descent, 0.22f * em);
  for (auto& stop : row.caret_stops) {
    if (stop.ascent > 0 || stop.descent > 0 || !same_path(stop.pos.path, path)) continue;
    stop.ascent = top - stop.y;
    stop.descent = stop.y + bottom;
  }
}

// Offsets count caret places within this list: a run takes one for each Unicode scalar, another
// node takes one. With `first` 0, the run "ab" and then a fraction put the fraction's stops at 2
// and 3.
std::vector<MathAtom> layout_equation(MathCtx& ctx, const doc::MList& nodes, MathStyle style, int depth,
                                      std::size_t first) {
  std::vector<MathAtom> atoms;
  if (depth > kMaxDepth) return atoms;
  std::size_t offset = first;
  std::uint64_t group = 0;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const doc::MNode& node = nodes[index];
    // The counter lives in the context and so covers nested lists too; past the limit the atoms
    // made so far are kept.
    if (++ctx.node_counter > kMaxMathNodes) break;
    if (const doc::MRun* run = node.run()) {
      auto pieces = layout_math_run(ctx, *run, style, offset, ctx.path);
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        // Counted before the atom is added, so the marked piece already belongs to the new group.
        if (pieces[k].alignment_mark) ++group;
        if (k == 0 && run->brk) {
          pieces[k].box.manual_break = true;
          pieces[k].box.align_index = *run->brk;
        }
        atoms.push_back({std::move(pieces[k].box), group});
      }
      offset += base::utf8::scalar_count(run->text);
      continue;
    }
    if (node.kind() == doc::MKind::nary || node.kind() == doc::MKind::func) {
      ctx.index_stack.push_back(index);
      auto boxes = layout_nary_or_func(ctx, node, style, depth + 1);
      ctx.index_stack.pop_back();
      if (!boxes.empty()) {
        // The stops go on the outer ends of the whole node; a single box gets both. They must be
        // added before the boxes are moved into atoms.
        add_stop(boxes.front(), ctx, offset, 0);
        add_stop(boxes.back(), ctx, offset + 1, boxes.back().width);
      }
      for (auto& b : boxes) atoms.push_back({std::move(b), group});
      ++offset;
      continue;
    }
    ctx.index_stack.push_back(index);
    // At the depth limit the structure becomes an empty box, yet it keeps its stops and its offset
    // so that later nodes are numbered as usual.
    MathBox box = depth == kMaxDepth ? MathBox{} : layout_structure(ctx, node, style, depth);
    ctx.index_stack.pop_back();
    add_stop(box, ctx, offset, 0);
    add_stop(box, ctx, offset + 1, box.width);
    atoms.push_back({std::move(box), group});
    ++offset;
  }
  return atoms;
}

MathBox layout_math_list(MathCtx& ctx, const doc::MList& nodes, MathStyle style, int depth) {
  auto atoms = layout_equation(ctx, nodes, style, depth, 0);
  std::vector<MathBox> boxes;
  boxes.reserve(atoms.size());
  for (auto& a : atoms) boxes.push_back(std::move(a.box));
  const float em = math_em(ctx, style);
  MathBox row = MathBox::join_row(std::move(boxes), style, em);
  give_caret_height(row, ctx.path, em);
  return row;
}

MathBox placeholder_box(MathCtx& ctx, MathStyle style) {
  const float e = math_em(ctx, style);
  MathBox box;
  box.width = 0.66f * e;
  box.ascent = 0.7f * e;
  box.descent = 0.06f * e;
  const float x0 = 0.05f * e, x1 = 0.61f * e, y0 = -0.06f * e, y1 = 0.7f * e;
  const float stroke = std::max(0.035f * e, kMinRuleThickness);
  const float edges[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
  for (const auto& l : edges) {
    MathItem::EditingOnly screen;
    screen.item.push_back({MathItem::Rule{l[0], l[1], l[2], l[3], stroke, kPlaceholderGrey, 1}});
    box.items.push_back({std::move(screen)});
  }
  add_stop(box, ctx, 0, x0);
  give_caret_height(box, ctx.path, e);
  return box;
}

MathBox layout_arg(MathCtx& ctx, const doc::MList& list, std::size_t slot, MathStyle style, int depth) {
  const std::size_t node = ctx.index_stack.empty() ? 0 : ctx.index_stack.back();
  // Each stop copies the context's path, so this step must be on it during the layout and off
  // again before the next argument.
  ctx.path.push_back({node, slot});
  MathBox box = list.empty() ? placeholder_box(ctx, style) : layout_math_list(ctx, list, style, depth);
  ctx.path.pop_back();
  return box;
}

std::vector<MathBox> layout_arg_lists(MathCtx& ctx, std::span<const doc::MList> lists, MathStyle style, int depth,
                                      std::size_t first_slot) {
  std::vector<MathBox> out;
  out.reserve(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) out.push_back(layout_arg(ctx, lists[i], first_slot + i, style, depth));
  return out;
}

}  // namespace layout
