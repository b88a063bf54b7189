/*
 * Reads equation trees and maps between structure slots, caret units and positions. Slot numbers
 * tie the code together: arg_of turns one into an argument list, slot_count bounds it, and
 * slot_order picks the visible ones in caret order, so the three must agree for each kind. The
 * recursive searches and MathPos::normalize reach nested lists through these numbers and stop at
 * kMathMaxDepth. Nothing here changes a tree, though arg_mut hands out a list that its caller may
 * change.
 */
#include "doc/math.h"

#include <algorithm>

#include "base/utf8.h"

namespace doc {

// std::vector copies its elements when it grows if their move may throw, and copying a node copies
// its whole subtree.
static_assert(std::is_nothrow_move_constructible_v<MNodeVariant> &&
              std::is_nothrow_move_assignable_v<MNodeVariant>);
DOC_DEFAULT_MEMBERS(MNode);
// The casts select the variant's own comparison; without them this operator would call itself
// forever.
bool operator==(const MNode& a, const MNode& b) {
  return static_cast<const MNodeVariant&>(a) == static_cast<const MNodeVariant&>(b);
}

MRun MRun::from_text(std::string text) {
  MRun r;
  r.text = std::move(text);
  return r;
}

// Optional fields compare with their presence, so an absent style differs from an explicit plain
// one.
bool MRun::same_props(const MRun& o) const {
  return sty == o.sty && scr == o.scr && nor == o.nor && lit == o.lit && size == o.size &&
         color == o.color && font == o.font;
}

LimLoc MNary::effective_lim_loc() const {
  if (lim_loc) return *lim_loc;
  // Integral signs put their limits beside the operator, others above and below: U+222B gives
  // subSup, the default U+2211 gives undOvr.
  const bool integral = (chr >= U'\u222B' && chr <= U'\u2233') || chr == U'\u2A0C';
  return integral ? LimLoc::subSup : LimLoc::undOvr;
}

namespace {

// The cell of a matrix at slot `i`, counted row by row.
template <class Rows>
auto matrix_cell(Rows& rows, std::size_t i) -> decltype(&rows[0][0]) {
  // With rows of 2 and 3 cells, slot 3 passes the first row, becomes 1 and lands on the second
  // cell of the second row.
  for (auto& row : rows) {
    if (i < row.size()) return &row[i];
    i -= row.size();
  }
  return nullptr;
}

// Serves both arg and arg_mut: the return type follows the constness of `node`. The order given to
// pick is the slot numbering, and must match `lists` of each structure.
template <class Node>
auto arg_of(Node& node, std::size_t slot) -> decltype(&std::get<MFrac>(node).num) {
  auto pick = [slot](auto&... lists) -> decltype(&std::get<MFrac>(node).num) {
    decltype(&std::get<MFrac>(node).num) all[] = {&lists...};
    return slot < sizeof...(lists) ? all[slot] : nullptr;
  };
  switch (node.kind()) {
    case MKind::run: return nullptr;
    case MKind::frac: { auto& k = std::get<MFrac>(node); return pick(k.num, k.den); }
    case MKind::script: { auto& k = std::get<MScript>(node); return pick(k.base, k.sub, k.sup); }
    case MKind::rad: { auto& k = std::get<MRad>(node); return pick(k.deg, k.e); }
    case MKind::nary: { auto& k = std::get<MNary>(node); return pick(k.sub, k.sup, k.e); }
    case MKind::delim: {
      auto& k = std::get<MDelim>(node);
      return slot < k.elems.size() ? &k.elems[slot] : nullptr;
    }
    case MKind::func: { auto& k = std::get<MFunc>(node); return pick(k.name, k.e); }
    case MKind::lim: { auto& k = std::get<MLim>(node); return pick(k.e, k.lim); }
    case MKind::acc: return pick(std::get<MAcc>(node).e);
    case MKind::bar: return pick(std::get<MBar>(node).e);
    case MKind::borderBox: return pick(std::get<MBorderBox>(node).e);
    case MKind::boxed: return pick(std::get<MBoxed>(node).e);
    case MKind::groupChr: return pick(std::get<MGroupChr>(node).e);
    case MKind::eqArr: {
      auto& k = std::get<MEqArr>(node);
      return slot < k.rows.size() ? &k.rows[slot] : nullptr;
    }
    case MKind::matrix: return matrix_cell(std::get<MMatrix>(node).rows, slot);
    case MKind::phant: return pick(std::get<MPhant>(node).e);
  }
  return nullptr;
}

// Caret offsets count these units, not bytes, so they cannot index the text directly.
std::size_t run_len(const MRun& r) { return base::utf8::scalar_count(r.text); }

}  // namespace

const MList* MNode::arg(std::size_t slot) const { return arg_of(*this, slot); }

MList* MNode::arg_mut(std::size_t slot) { return arg_of(*this, slot); }

std::size_t MNode::slot_count() const {
  switch (kind()) {
    case MKind::run: return 0;
    case MKind::frac:
    case MKind::rad:
    case MKind::func:
    case MKind::lim: return 2;
    case MKind::script:
    case MKind::nary: return 3;
    case MKind::delim: return std::get<MDelim>(*this).elems.size();
    case MKind::eqArr: return std::get<MEqArr>(*this).rows.size();
    case MKind::matrix: {
      std::size_t n = 0;
      for (const auto& row : std::get<MMatrix>(*this).rows) n += row.size();
      return n;
    }
    default: return 1;
  }
}

std::vector<std::size_t> MNode::slot_order() const {
  switch (kind()) {
    case MKind::run: return {};
    case MKind::script:
      switch (std::get<MScript>(*this).kind) {
        case ScriptKind::sup: return {0, 2};
        case ScriptKind::sub: return {0, 1};
        case ScriptKind::subSup: return {0, 1, 2};
        // Scripts placed before the base are visited first, then the base, whose slot number stays
        // 0.
        case ScriptKind::pre: return {1, 2, 0};
      }
      return {};
    case MKind::rad:
      if (std::get<MRad>(*this).deg_hide) return {1};
      return {0, 1};
    // Hidden limits leave gaps instead of renumbering: with only `sup` hidden the result is 0, 2.
    case MKind::nary: {
      const auto& k = std::get<MNary>(*this);
      std::vector<std::size_t> out;
      if (!k.sub_hide) out.push_back(0);
      if (!k.sup_hide) out.push_back(1);
      out.push_back(2);
      return out;
    }
    default: {
      // Every slot in order: two-slot kinds, single-slot kinds, and the elements, rows or
      // cells of delimiters, arrays and matrices.
      std::vector<std::size_t> out(slot_count());
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
      return out;
    }
  }
}

std::size_t MNode::caret_len(const MList& list) {
  std::size_t n = 0;
  for (const auto& node : list) n += node.is_run() ? run_len(*node.run()) : 1;
  return n;
}

bool MNode::contains_backslash(const MList& list, int depth) {
  for (const auto& node : list) {
    if (const MRun* r = node.run()) {
      if (r->text.find('\\') != std::string::npos) return true;
      continue;
    }
    // An opening delimiter without a closing one counts as unfinished even when no backslash
    // occurs.
    if (const auto* d = std::get_if<MDelim>(&node); d && d->beg && !d->end) return true;
    if (depth + 1 > kMathMaxDepth) continue;
    bool found = false;
    node.for_each_arg([&](const MList& l) {
      // for_each_arg cannot stop early, so the flag skips the search of the remaining lists after
      // a hit.
      if (!found) found = contains_backslash(l, depth + 1);
    });
    if (found) return true;
  }
  return false;
}

// Depth-first in caret order. A run has no slots and so yields none.
std::optional<std::vector<MathStep>> MNode::first_empty_slot(int depth) const {
  if (depth > kMathMaxDepth) return std::nullopt;
  for (std::size_t s : slot_order()) {
    const MList* list = arg(s);
    if (!list) return std::nullopt;
    if (list->empty()) return std::vector<MathStep>{{0, s}};
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto below = (*list)[i].first_empty_slot(depth + 1);
      if (!below) continue;
      std::vector<MathStep> out;
      out.reserve(below->size() + 1);
      // The result from below begins with node 0 as a placeholder, replaced by the child's index.
      // If slot 0 holds a run and then a fraction with an empty numerator, the steps are (0,0),
      // (1,0).
      out.push_back({0, s});
      (*below)[0].node = i;
      out.insert(out.end(), below->begin(), below->end());
      return out;
    }
  }
  return std::nullopt;
}

MathPos MathPos::normalize(const MList& root, const MathPos& pos) {
  MathPos out;
  const MList* cur = &root;
  std::size_t taken = 0;
  for (const MathStep& step : pos.path) {
    if (taken == static_cast<std::size_t>(kMathMaxDepth)) break;
    ++taken;
    // A step fails when its node is past the end, is a run, or lacks that slot.
    const MList* next = step.node < cur->size() ? (*cur)[step.node].arg(step.slot) : nullptr;
    if (!next) {
      // The requested offset belonged to a list that was not reached, so it is dropped. For a run
      // "ab" followed by a fraction, step (1,7) gives offset 2, and step (9,0) gives 3, the end of
      // the list.
      const std::size_t before = std::min(step.node, cur->size());
      std::size_t off = 0;
      for (std::size_t i = 0; i < before; ++i) {
        const MNode& n = (*cur)[i];
        off += n.is_run() ? run_len(*n.run()) : 1;
      }
      out.off = off;
      return out;
    }
    out.path.push_back(step);
    cur = next;
  }
  out.off = std::min(pos.off, MNode::caret_len(*cur));
  return out;
}

// The tree is not consulted, so the caller answers for the step being valid. A `count` beyond the
// path keeps the whole path.
MathPos MathPos::child(std::span<const MathStep> path, std::size_t count, std::size_t node,
                       std::size_t slot) {
  MathPos out;
  const std::size_t keep = std::min(count, path.size());
  out.path.reserve(keep + 1);
  out.path.assign(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(keep));
  out.path.push_back({node, slot});
  return out;
}

}  // namespace doc
