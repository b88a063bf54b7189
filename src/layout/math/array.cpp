// Equation arrays: rows aligned on the "&" marks of their runs.
#include <algorithm>

#include "layout/math/layout.h"

namespace layout {

namespace {

// Atoms of higher groups are not dropped: they join the last kept group, so a row has at most 64
// columns.
constexpr std::uint64_t kMaxGroups = 64;

}  // namespace

// Works in two passes, because a column's width is known only once each row has been laid out.
std::pair<MathBox, std::vector<float>> layout_eq_array(MathCtx& ctx, std::span<const doc::MList> rows, MathStyle style,
                                                       int depth) {
  const float em = math_em(ctx, style);
  const std::size_t count = std::min(rows.size(), kMaxMathRows);
  const std::size_t node = ctx.index_stack.empty() ? 0 : ctx.index_stack.back();

  struct Row {
    std::vector<MathBox> groups;
    std::vector<doc::MathStep> path;
  };
  std::vector<Row> laid(count);
  std::size_t columns = 1;
  std::vector<float> widths;
  for (std::size_t r = 0; r < count; ++r) {
    // The step must be on the path while the row is laid out. A copy stays with the row, since the
    // second pass needs it after the pop.
    ctx.path.push_back({node, r});
    laid[r].path = ctx.path;
    std::vector<MathAtom> atoms = layout_equation(ctx, rows[r], style, depth, 0);
    if (rows[r].empty()) atoms.push_back({placeholder_box(ctx, style), 0});
    ctx.path.pop_back();

    std::uint64_t g = 1;
    for (const auto& a : atoms) g = std::max(g, a.group + 1);
    g = std::min(g, kMaxGroups);
    std::vector<MathBox> boxes;
    boxes.reserve(atoms.size());
    for (auto& a : atoms) boxes.push_back(std::move(a.box));
    // Spacing is worked out over the whole row before it is split, so atoms on either side of an
    // alignment mark still space against each other.
    const std::vector<float> spaces = math_spacing(boxes, style, em);
    std::vector<std::vector<MathBox>> members(g);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      MathBox box = std::move(boxes[i]);
      // concat adds no space, so the space is built into the box as left padding and counts
      // towards its group's width.
      if (spaces[i] > 0) {
        MathBox spaced;
        spaced.width = spaces[i] + box.width;
        spaced.left_class = box.left_class;
        spaced.right_class = box.right_class;
        spaced.place(std::move(box), spaces[i], 0);
        box = std::move(spaced);
      }
      members[std::min(atoms[i].group, g - 1)].push_back(std::move(box));
    }
    for (auto& m : members) laid[r].groups.push_back(MathBox::concat(std::move(m)));
    columns = std::max(columns, laid[r].groups.size());
    if (widths.size() < laid[r].groups.size()) widths.resize(laid[r].groups.size(), 0.0f);
    for (std::size_t k = 0; k < laid[r].groups.size(); ++k) widths[k] = std::max(widths[k], laid[r].groups[k].width);
  }
  float total = 0;
  for (float w : widths) total += w;

  std::vector<std::pair<MathBox, float>> stacked;
  stacked.reserve(count);
  for (auto& row : laid) {
    MathBox line;
    float x = 0;
    for (std::size_t k = 0; k < row.groups.size(); ++k) {
      // Groups 0, 2, 4 are right-aligned and groups 1, 3, 5 left-aligned, so each pair meets at
      // one x. With column widths 30 and 20, groups 10 and 15 wide start at 20 and 30.
      const float a = columns >= 2 && k % 2 == 0 ? widths[k] - row.groups[k].width : 0.0f;
      // A lone column is measured by its own content, so that the row can be centred.
      const float advance = columns == 1 ? row.groups[k].width : widths[k];
      line.place(std::move(row.groups[k]), x + a, 0);
      x += advance;
    }
    line.width = x;
    // With one column, total is the widest row: a row 10 wide under a total of 40 is shifted by
    // 15.
    const float offset = columns == 1 ? std::max((total - x) / 2, 0.0f) : 0.0f;
    give_caret_height(line, row.path, em);
    stacked.emplace_back(std::move(line), offset);
  }
  auto result = MathBox::stack(ctx, std::move(stacked), style, 0.1f * em, 1.1f * em);
  result.first.width = std::max(result.first.width, total);
  return result;
}

}  // namespace layout
