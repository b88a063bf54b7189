/*
 * Moves a caret through an equation tree and edits the tree at the caret. A position is a path of
 * node and slot steps from the root list plus an offset in units, where each character of a run
 * and each other node counts as one unit. The operations normalize the position, follow its path
 * to a list and locate the offset in it; they then compute a new position or change the list. Most
 * changes end with finish, which tidies the whole tree, and the new position is normalized again
 * because nodes may have shifted. Typed text goes through insert_text, while replace_keyword and
 * build_up turn it into symbols and structures.
 */
#include "doc/math_edit.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "doc/math_linear.h"

namespace doc::math_edit {

// Counts lead bytes until character n is reached. In "aβc", where β takes bytes 1 and 2, character
// 2 starts at byte 3. An n at or past the character count gives the text's length, which lets
// callers ask for the end of the last character.
std::size_t char_to_byte(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (base::utf8::is_continuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == n) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace doc::math_edit

namespace doc {

namespace {

using Path = std::vector<MathStep>;

// Defines the unit that all offsets are measured in. An empty run has length 0, and a structure
// counts 1 whatever it contains.
std::size_t unit_len(const MNode& n) {
  const MRun* r = n.run();
  return r ? base::utf8::scalar_count(r->text) : 1;
}

// Unit length of the first `count` nodes of a list.
std::size_t len_before(const MList& list, std::size_t count) {
  // A count beyond the list's size gives the length of the whole list.
  std::size_t u = 0;
  for (std::size_t i = 0; i < count && i < list.size(); ++i) u += unit_len(list[i]);
  return u;
}

// The list that the first `count` steps of `path` lead to; null when a step does not fit.
template <class List>
List* follow(List& root, std::span<const MathStep> path, std::size_t count) {
  // Serves const and mutable trees alike. The result points into the tree, so it has to be taken
  // anew once a list above it has been changed or tidied.
  List* list = &root;
  for (std::size_t i = 0; i < count && i < path.size(); ++i) {
    const MathStep& st = path[i];
    // A stale path can name a node that no longer exists; callers treat the null as nothing to do.
    if (st.node >= list->size()) return nullptr;
    auto& node = (*list)[st.node];
    List* next;
    if constexpr (std::is_const_v<List>) {
      next = node.arg(st.slot);
    } else {
      next = node.arg_mut(st.slot);
    }
    if (next == nullptr) return nullptr;
    list = next;
  }
  return list;
}

// Where an offset falls in a list: before node `index` (inner 0), strictly inside the run
// `index` (inner > 0), or at the end (index = size).
struct Spot {
  std::size_t index = 0;
  std::size_t inner = 0;
  std::size_t start = 0;  // unit offset where node `index` begins
};

// For a run "ab", a fraction and a run "c", offset 1 gives node 0 with inner 1, offset 2 gives the
// fraction with inner 0, and offset 4 gives index 3, the end. An offset past the end gives the end
// too.
Spot locate(const MList& list, std::size_t k) {
  std::size_t u = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::size_t len = unit_len(list[i]);
    // On a boundary the node that begins there is chosen, never the one that ends there. Code that
    // needs the unit left of the caret therefore locates the offset minus one.
    if (k == u) return {i, 0, u};
    if (k < u + len) return {i, k - u, u};
    u += len;
  }
  return {list.size(), 0, u};
}

Path prefix(const Path& path, std::size_t count) {
  return Path(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(std::min(count, path.size())));
}

MathPos at(Path path, std::size_t off) { return MathPos{std::move(path), off}; }

MathPos extended(const Path& path, std::size_t node, std::size_t slot, std::size_t off) {
  Path p = path;
  p.push_back({node, slot});
  return at(std::move(p), off);
}

bool is_structure(const MNode& n) { return !n.is_run(); }

// The structure around a caret whose path is not empty: the path and list it stands in, the
// step into it and where that step's slot comes in its visible slots (none when hidden).
template <class List>
struct Enclosing {
  // The path without its last step, which is where the caret goes when it leaves the structure.
  Path parent;
  List* list = nullptr;
  MathStep step;
  std::vector<std::size_t> order;
  // Empty when the caret's slot is not among the visible ones; has_next and has_prev are then both
  // false and the caret leaves the structure.
  std::optional<std::size_t> index;

  // Looks the node up at each call, so it must not be used after the node has been erased or
  // dissolved.
  auto& node() const { return (*list)[step.node]; }
  bool has_next() const { return index && *index + 1 < order.size(); }
  bool has_prev() const { return index && *index > 0; }
};

// The path must not be empty and must fit the tree: its last step is read and the node is reached
// without checks. Callers normalize the position and test for an empty path first.
template <class List>
Enclosing<List> enclosing(List& root, const Path& path) {
  Enclosing<List> e;
  e.parent = prefix(path, path.size() - 1);
  e.list = follow(root, e.parent, e.parent.size());
  e.step = path.back();
  e.order = e.node().slot_order();
  const auto it = std::find(e.order.begin(), e.order.end(), e.step.slot);
  if (it != e.order.end()) e.index = static_cast<std::size_t>(it - e.order.begin());
  return e;
}

// ---- Matrix cells ----

struct Cell {
  std::size_t row = 0;
  std::size_t col = 0;
  bool found = false;
};

// Slots number the cells row by row, and rows may differ in length. With rows of 2 and 3 cells,
// slot 3 leaves 1 after the first row and so means row 1, column 1. A slot past the last cell
// gives row 0, column 0 with found false.
Cell cell_of(const MMatrix& m, std::size_t slot) {
  std::size_t i = slot;
  for (std::size_t r = 0; r < m.rows.size(); ++r) {
    if (i < m.rows[r].size()) return {r, i, true};
    i -= m.rows[r].size();
  }
  return {};
}

std::size_t cells_before(const MMatrix& m, std::size_t row) {
  std::size_t n = 0;
  for (std::size_t r = 0; r < row && r < m.rows.size(); ++r) n += m.rows[r].size();
  return n;
}

// The slot of column `col` of `row`, the row's last cell when it is shorter.
std::size_t slot_at(const MMatrix& m, std::size_t row, std::size_t col) {
  // With rows of 3 and 1 cells, column 2 of row 1 becomes 3 + min(2, 0) = 3, the only cell of that
  // row. The length is tested for 0 first because subtracting 1 from it would wrap around.
  const std::size_t len = row < m.rows.size() ? m.rows[row].size() : 0;
  return cells_before(m, row) + (len == 0 ? 0 : std::min(col, len - 1));
}

// ---- Vertical moves ----

std::optional<std::size_t> vertical_target(const MNode& n, std::size_t slot, bool up) {
  // Answers the slot above or below within this one structure. None does not end the move:
  // step_vertical then asks the structure further out.
  switch (n.kind()) {
    case MKind::frac:
      if (slot == 0 && !up) return 1;
      if (slot == 1 && up) return 0;
      return std::nullopt;
    case MKind::script: {
      // Slot 0 is the base, 1 the subscript and 2 the superscript. The numbers stay the same when
      // one of the two is absent, so the kind decides which targets exist.
      const ScriptKind k = std::get<MScript>(n).kind;
      if (k == ScriptKind::sup) {
        if (slot == 0 && up) return 2;
        return std::nullopt;
      }
      if (k == ScriptKind::sub) {
        if (slot == 0 && !up) return 1;
        return std::nullopt;
      }
      if (slot == 0) return up ? 2 : 1;
      // With both scripts present, up and down go straight from one to the other without passing
      // the base.
      if (slot == 1 && up) return 2;
      if (slot == 2 && !up) return 1;
      return std::nullopt;
    }
    case MKind::nary: {
      const auto& k = std::get<MNary>(n);
      // Slots 0 and 1 are the lower and upper limit, and a hidden limit is never a target. From
      // the operand, slot 2, no vertical move exists inside the operator.
      if (slot == 0 && up && !k.sup_hide) return 1;
      if (slot == 1 && !up && !k.sub_hide) return 0;
      return std::nullopt;
    }
    case MKind::lim: {
      // The same two slots swap places with this flag, so both tests compare the direction with
      // it: going up from the base reaches an upper limit, going down a lower one.
      const bool upper = std::get<MLim>(n).upper;
      // The limit lies above the base when `upper`, below it otherwise.
      if (slot == 0 && up == upper) return 1;
      if (slot == 1 && up != upper) return 0;
      return std::nullopt;
    }
    case MKind::eqArr: {
      const auto& k = std::get<MEqArr>(n);
      // Besides stopping at the first row, this makes sure that the target row exists when the
      // slot is out of range.
      if (up && slot > 0 && slot - 1 < k.rows.size()) return slot - 1;
      if (!up && slot + 1 < k.rows.size()) return slot + 1;
      return std::nullopt;
    }
    case MKind::matrix: {
      const auto& m = std::get<MMatrix>(n);
      const Cell c = cell_of(m, slot);
      if (!c.found) return std::nullopt;
      if (up && c.row == 0) return std::nullopt;
      // Cannot wrap below zero, since row 0 was turned away on the line above. Going down from the
      // last row is caught by the size test that follows.
      const std::size_t row = up ? c.row - 1 : c.row + 1;
      if (row >= m.rows.size() || m.rows[row].empty()) return std::nullopt;
      return slot_at(m, row, c.col);
    }
    default: return std::nullopt;
  }
}

// ---- Listing argument lists ----

constexpr std::size_t kMaxListed = 10000;

struct Listed {
  Path path;
  bool empty = false;
};

// Walks depth first and notes a slot before the slots nested in it. Hidden slots are skipped, so
// the result has the order in which the caret meets the slots.
void collect(const MList& list, Path& path, std::vector<Listed>& out) {
  // Bounds the recursion, so a deeply nested tree cannot exhaust the stack.
  if (path.size() >= static_cast<std::size_t>(kMathMaxDepth)) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t s : list[i].slot_order()) {
      // Tested before each addition, so the listing stops at 10001 entries, the root among them.
      // Slots beyond that are not listed.
      if (out.size() > kMaxListed) return;
      const MList* child = list[i].arg(s);
      if (child == nullptr) continue;
      // One path is shared by the whole walk and copied into each entry; the matching pop_back
      // restores it for the next slot.
      path.push_back({i, s});
      out.push_back({path, child->empty()});
      collect(*child, path, out);
      path.pop_back();
    }
  }
}

std::vector<Listed> listing(const MList& root) {
  std::vector<Listed> out;
  // The root comes first with an empty path, so entry 0 stands for the top level. next_placeholder
  // relies on that.
  out.push_back({{}, root.empty()});
  Path path;
  collect(root, path, out);
  return out;
}

}  // namespace

// ---- Caret movement ----

std::vector<std::vector<MathStep>> MNode::collect_slot_paths(const MList& root) {
  std::vector<std::vector<MathStep>> out;
  for (Listed& l : listing(root)) out.push_back(std::move(l.path));
  return out;
}

// Goes one character or structure onward, into the first visible slot of a structure that starts
// at the caret. At the end of a slot it goes to the next visible slot, then out behind the
// structure. None means that the caret is at the end of the root list.
std::optional<MathPos> MathPos::step_right(const MList& root, const MathPos& pos) {
  const MathPos p = normalize(root, pos);
  const MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return std::nullopt;
  const std::size_t len = MNode::caret_len(*list);
  if (p.off < len) {
    const Spot s = locate(*list, p.off);
    if (s.inner == 0) {
      const MNode& n = (*list)[s.index];
      const std::vector<std::size_t> order = n.slot_order();
      // A structure without visible slots cannot be entered; it falls through and is passed as one
      // unit.
      if (is_structure(n) && !order.empty()) return extended(p.path, s.index, order.front(), 0);
    }
    return at(p.path, p.off + 1);
  }
  if (p.path.empty()) return std::nullopt;
  const auto e = enclosing(root, p.path);
  if (e.has_next()) return extended(e.parent, e.step.node, e.order[*e.index + 1], 0);
  // The added 1 is the structure itself: after "x" and a fraction, leaving the fraction gives 1 +
  // 1 = 2.
  return at(e.parent, len_before(*e.list, e.step.node) + 1);
}

// Mirrors step_right: a structure is entered at the end of its last visible slot, and leaving one
// puts the caret in front of it, so no unit is added for the structure.
std::optional<MathPos> MathPos::step_left(const MList& root, const MathPos& pos) {
  const MathPos p = normalize(root, pos);
  const MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return std::nullopt;
  if (p.off > 0) {
    // The unit to cross lies left of the caret, hence the offset minus one; at a boundary this
    // finds the node that ends there.
    const Spot s = locate(*list, p.off - 1);
    const MNode& n = (*list)[s.index];
    if (is_structure(n)) {
      const std::vector<std::size_t> order = n.slot_order();
      if (!order.empty()) {
        const MList* child = n.arg(order.back());
        return extended(p.path, s.index, order.back(), child ? MNode::caret_len(*child) : 0);
      }
    }
    return at(p.path, p.off - 1);
  }
  if (p.path.empty()) return std::nullopt;
  const auto e = enclosing(root, p.path);
  if (e.has_prev()) {
    const std::size_t prev = e.order[*e.index - 1];
    const MList* child = e.node().arg(prev);
    return extended(e.parent, e.step.node, prev, child ? MNode::caret_len(*child) : 0);
  }
  return at(e.parent, len_before(*e.list, e.step.node));
}

std::optional<MathPos> MathPos::step_vertical(const MList& root, const MathPos& pos, bool up) {
  const MathPos p = normalize(root, pos);
  // Tries the innermost structure first and works outwards. The decrement inside the condition
  // lets the unsigned counter reach 0 without wrapping.
  for (std::size_t level = p.path.size(); level-- > 0;) {
    const MList* list = follow(root, p.path, level);
    if (list == nullptr) continue;
    const MathStep st = p.path[level];
    const MNode& n = (*list)[st.node];
    const std::optional<std::size_t> target = vertical_target(n, st.slot, up);
    if (!target) continue;
    const MList* dest = n.arg(*target);
    if (dest == nullptr) continue;
    const std::size_t dest_len = MNode::caret_len(*dest);
    // The offset is a column only within the caret's own list, where it is kept and clamped:
    // offset 5 in a target of length 3 becomes 3. When a structure further out takes the move, the
    // offset belongs to a nested list, so the caret goes to the target's end.
    const bool innermost = level + 1 == p.path.size();
    return extended(prefix(p.path, level), st.node, *target,
                    innermost ? std::min(p.off, dest_len) : dest_len);
  }
  return std::nullopt;
}

// Works in two stages: the first call goes to the edge of the caret's own list, and a call made
// when already there goes to the edge of the root list.
MathPos MathPos::to_edge(const MList& root, const MathPos& pos, bool end) {
  const MathPos p = normalize(root, pos);
  const MList* list = follow(root, p.path, p.path.size());
  const std::size_t len = list ? MNode::caret_len(*list) : 0;
  if (!end) {
    if (p.off == 0 && !p.path.empty()) return MathPos{};
    return at(p.path, 0);
  }
  if (p.off == len && !p.path.empty()) return at({}, MNode::caret_len(root));
  return at(p.path, len);
}

std::optional<MathPos> MathPos::next_placeholder(const MList& root, const MathPos& pos,
                                                 bool backwards) {
  const MathPos p = normalize(root, pos);
  const std::vector<Listed> all = listing(root);
  std::vector<std::size_t> holes;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The root is left out, so an entirely empty equation has no placeholder to go to. The indices
    // are added in ascending order, which the binary searches below need.
    if (!all[i].path.empty() && all[i].empty) holes.push_back(i);
  }
  if (holes.empty()) return std::nullopt;
  // Stays 0, the root's entry, when the caret's list is not in the listing. A forward search then
  // starts from the beginning.
  std::size_t caret = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].path == p.path) {
      caret = i;
      break;
    }
  }
  std::size_t pick;
  if (!backwards) {
    // Finds the first placeholder strictly after the caret's slot and wraps at the end. With
    // placeholders 2 and 5, a caret in 2 goes to 5 and a caret in 5 goes to 2.
    const auto it = std::upper_bound(holes.begin(), holes.end(), caret);
    pick = it != holes.end() ? *it : holes.front();
  } else {
    // Here the search is for the last placeholder strictly before the caret's slot, so a caret in
    // 2 wraps to 5.
    const auto it = std::lower_bound(holes.begin(), holes.end(), caret);
    pick = it != holes.begin() ? *(it - 1) : holes.back();
  }
  return at(all[pick].path, 0);
}

namespace math_edit {

namespace {

// Looks at these two flags alone. Text added to such a run takes on the rest of its formatting,
// for example its color.
bool compatible(const MNode& n, bool normal) {
  const MRun* r = n.run();
  return r != nullptr && r->nor == normal && !r->lit;
}

MRun new_run(std::string_view text, bool normal) {
  MRun r = MRun::from_text(std::string(text));
  r.nor = normal;
  if (normal) r.sty = MathSty::plain;
  return r;
}

// Can change node indices, so paths and list pointers taken earlier must not be relied on
// afterwards.
void finish(MList& root) { MNode::tidy(root, 0); }

// Decides where build_up stops reading to the left. Runs with normal or literal text, another
// alphabet, or their own color, size or font stay as they are instead of being written out and
// parsed again.
bool is_barrier(const MNode& n, bool latex) {
  if (const MRun* r = n.run()) {
    return r->nor || r->lit || r->scr != MathScr::roman || r->color || r->size || r->font;
  }
  // In LaTeX input, structures already built are never read back: the linear text they
  // would be written as is not LaTeX.
  return latex || n.kind() == MKind::eqArr || n.kind() == MKind::matrix;
}

// A quick filter in front of the linear parser. A character that starts a structure but is missing
// here, in a text without other triggers, would never be built up.
bool is_structure_char(char32_t c) {
  switch (c) {
    case U'(': case U'/': case U'[': case U'^': case U'_': case U'{': case U'|':
    case U'\u00A6': case U'\u00AF': case U'\u2016': case U'\u2044': case U'\u2061':
    case U'\u2215': case U'\u221A': case U'\u221B': case U'\u221C':
    case U'\u220F': case U'\u2210': case U'\u2211':
    case U'\u2308': case U'\u230A': case U'\u23DE': case U'\u23DF':
    case U'\u251C': case U'\u252C': case U'\u2534':
    case U'\u2581': case U'\u2588': case U'\u2592': case U'\u25A0': case U'\u25A1': case U'\u25AD':
    case U'\u27E1': case U'\u27E8':
    case U'\u2A00': case U'\u2A01': case U'\u2A02': case U'\u2A04': case U'\u2A06': case U'\u2A0C':
    case U'\u3016':
      return true;
    default:
      return (c >= U'\u0300' && c <= U'\u036F') || (c >= U'\u20D0' && c <= U'\u20FF') ||
             (c >= U'\u222B' && c <= U'\u2233') || (c >= U'\u22C0' && c <= U'\u22C3');
  }
}

bool worth_parsing(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (is_structure_char(d.scalar)) return true;
    i += d.length;
  }
  // Matches a function name anywhere, even inside a longer word. A needless match costs one parse,
  // since build_up refuses a result that equals its input.
  return std::any_of(math::kFunctionNames.begin(), math::kFunctionNames.end(),
                     [&](std::string_view name) { return text.find(name) != std::string_view::npos; });
}

bool lists_equal(const MList& a, const MList& b) {
  // The sizes must be compared first, as this form of std::equal reads as many elements of b as a
  // has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Also true for a structure without visible slots, which backspace and delete_forward therefore
// remove at once. Contents of hidden slots do not count.
bool all_visible_empty(const MNode& n) {
  for (std::size_t s : n.slot_order()) {
    const MList* l = n.arg(s);
    if (l && !l->empty()) return false;
  }
  return true;
}

// Removes the character at unit `index` of a run.
void erase_char(MRun& r, std::size_t index) {
  // Offsets count characters and the string counts bytes, so both ends are converted. For index 1
  // of "aβ" this removes bytes 1 and 2; for the last character the end is the text's length.
  const std::size_t from = char_to_byte(r.text, index);
  const std::size_t to = char_to_byte(r.text, index + 1);
  r.text.erase(from, to - from);
}

// Replaces node `index` of `list` by the contents of its visible slots.
void dissolve(MList& list, std::size_t index) {
  // The contents have to be taken out before the node that holds them is erased. The insert
  // position is worked out again afterwards because the erase invalidates iterators.
  MList contents = MNode::take_contents(std::move(list[index]));
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index),
              std::make_move_iterator(contents.begin()), std::make_move_iterator(contents.end()));
}

}  // namespace

// Works on bytes, so any character outside ASCII counts as neither letter nor digit. Empty text
// gives false.
bool has_non_alnum(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return !((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'));
  });
}

// Prefers to extend an existing run: the one around the caret, then the one that ends there, then
// the one that begins there. Otherwise a new run is inserted. At a boundary between two matching
// runs, the text thus joins the left one. The tree is not tidied here.
MathPos insert_text(MList& root, const MathPos& pos, std::string_view text, bool normal) {
  const MathPos p = MathPos::normalize(root, pos);
  const std::size_t count = base::utf8::scalar_count(text);
  if (count == 0) return p;
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return p;
  const Spot s = locate(*list, p.off);
  if (s.inner > 0) {
    MNode& n = (*list)[s.index];
    if (compatible(n, normal)) {
      MRun& r = *n.run();
      r.text.insert(char_to_byte(r.text, s.inner), text);
    } else {
      // The caret is inside a run of another kind, which has to be cut in two so that the new run
      // can stand between the halves.
      const std::size_t i = MNode::split_at(*list, p.off);
      list->insert(list->begin() + static_cast<std::ptrdiff_t>(i), MNode(new_run(text, normal)));
    }
  } else if (s.index > 0 && compatible((*list)[s.index - 1], normal)) {
    (*list)[s.index - 1].run()->text.append(text);
  } else if (s.index < list->size() && compatible((*list)[s.index], normal)) {
    (*list)[s.index].run()->text.insert(0, text);
  } else {
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(s.index), MNode(new_run(text, normal)));
  }
  // Holds for all the branches: whichever run took the text, the units before the caret grew by
  // its character count.
  return at(p.path, p.off + count);
}

// Replaces keywords in the run that ends at or contains the caret. None means that nothing was
// replaced, and the tree is then unchanged.
std::optional<MathPos> replace_keyword(MList& root, const MathPos& pos) {
  const MathPos p = MathPos::normalize(root, pos);
  if (p.off == 0) return std::nullopt;
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return std::nullopt;
  // The offset is not 0, so the unit to the left exists and its node can be read without a further
  // check.
  const Spot s = locate(*list, p.off - 1);
  MRun* r = (*list)[s.index].run();
  if (r == nullptr || r->nor || r->lit) return std::nullopt;
  const std::size_t caret_chars = p.off - s.start;  // characters of the run before the caret
  std::size_t end = char_to_byte(r->text, caret_chars);
  // Every "\name" of the run before the caret whose name is whole: it runs up to the caret or
  // up to a character that is no letter or digit ("\sum_(i=1)^n" names "sum"). A name with
  // more letters or digits after it ("\alpha2x") is looked up whole.
  std::size_t removed = 0;
  // Works from right to left, so a replacement does not move the text that is still to be
  // searched.
  while (end > 0) {
    // Searching from end - 1 skips the backslash handled last, and the loop condition keeps the
    // subtraction from wrapping.
    const std::size_t slash = r->text.rfind('\\', end - 1);
    if (slash == std::string::npos) break;
    std::size_t name_end = slash + 1;
    while (name_end < end && !has_non_alnum(std::string_view(r->text).substr(name_end, 1))) ++name_end;
    const std::string_view keyword = std::string_view(r->text).substr(slash + 1, name_end - slash - 1);
    const std::optional<char32_t> symbol = keyword.empty() ? std::nullopt : math::symbol_for_name(keyword);
    if (symbol) {
      std::string replacement;
      base::utf8::append(replacement, *symbol);
      // This ends the use of the keyword's characters, which were a view into the text being
      // changed; the line below reads its length alone.
      r->text.replace(slash, name_end - slash, replacement);
      removed += keyword.size();  // ASCII: the backslash and the name become one character
    }
    // An unknown name is passed over, and the backslashes to the left of it still get their turn.
    end = slash;
  }
  if (removed == 0) return std::nullopt;
  // In "x\le" with the caret at 4, two characters disappear and the caret goes to 2, right behind
  // the new sign.
  return at(p.path, p.off - removed);
}

// Reads the nodes between the nearest barrier and the caret as linear text, parses that text and
// puts the result in their place. None means that the input was kept.
std::optional<MathPos> build_up(MList& root, const MathPos& pos, bool latex) {
  const MathPos p = MathPos::normalize(root, pos);
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return std::nullopt;
  // Cutting the run at the caret makes the range end exactly between two nodes; b is the index of
  // the first node after the caret.
  const std::size_t b = MNode::split_at(*list, p.off);
  std::size_t start = b;
  while (start > 0 && !is_barrier((*list)[start - 1], latex)) --start;
  if (start == b) {
    // The split may have cut a run, so the tree is tidied even though nothing was built.
    finish(root);
    return std::nullopt;
  }
  // The range leaves the list while it is read; a refusal puts it back as it was.
  const auto first = list->begin() + static_cast<std::ptrdiff_t>(start);
  MList range(std::make_move_iterator(first), std::make_move_iterator(first + static_cast<std::ptrdiff_t>(b - start)));
  list->erase(first, first + static_cast<std::ptrdiff_t>(b - start));
  // Usable until the result is inserted: the list has not changed since the range was taken out,
  // so start is still the right place to put it back.
  auto refuse = [&]() -> std::optional<MathPos> {
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(start), std::make_move_iterator(range.begin()),
                 std::make_move_iterator(range.end()));
    finish(root);
    return std::nullopt;
  };
  std::string text;
  // For LaTeX input the barriers have kept structures out, so the range holds runs alone.
  MNode::write_linear(range, text, 0);

  MList result;
  if (latex) {
    result = MNode::parse_latex(text);
  } else if (worth_parsing(text)) {
    result = MNode::parse_linear(text);
  } else {
    return refuse();
  }
  if (result.size() == 1 && result[0].kind() == MKind::eqArr) {
    auto& rows = std::get<MEqArr>(result[0]).rows;
    if (rows.size() == 1 && MNode::has_hash(rows[0])) {
      // The row goes through a local variable because it lives inside result; assigning it
      // directly would overwrite the list it is being moved from.
      MList row = std::move(rows[0]);
      result = std::move(row);
    }
  }
  MList merged = MNode::merge_runs(std::move(result));
  // Both sides are merged so that a different division into runs does not count as a change. The
  // range is passed without a move, because refuse may still have to put it back.
  if (lists_equal(merged, MNode::merge_runs(range))) return refuse();
  // Tells whether the input looks complete. LaTeX needs as many opening as closing braces; linear
  // input must leave no backslash in the result.
  const bool accepted =
      latex ? std::count(text.begin(), text.end(), '{') == std::count(text.begin(), text.end(), '}')
            : !MNode::contains_backslash(merged, 0);
  if (!accepted) return refuse();
  // An n-ary operator given nothing yet, no limit and no operand, stays a character: the
  // limits or the operand typed next still belong to it.
  const MNary* last = merged.empty() ? nullptr : std::get_if<MNary>(&merged.back());
  if (last != nullptr && last->sub.empty() && last->sup.empty() && last->e.empty()) return refuse();
  // Read now because the pointer refers to merged, whose nodes are moved into the tree below. The
  // unit count is taken before that move for the same reason.
  const bool into_operand = last != nullptr && last->e.empty();
  const std::size_t before = len_before(*list, start);
  const std::size_t built = MNode::caret_len(merged);
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(start),
               std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end()));
  finish(root);
  // An n-ary operator built with its limits and no operand yet takes the caret into its
  // operand, where what is typed next goes.
  if (into_operand) {
    if (const MList* now = follow(std::as_const(root), p.path, p.path.size()); now != nullptr) {
      // The last unit built is the operator itself: with 2 units before and 1 built, it is the
      // unit at 2 + 1 - 1 = 2. The list is looked up again and the kind checked, since tidying may
      // have rearranged the nodes.
      const Spot spot = locate(*now, before + built - 1);
      if (spot.index < now->size() && (*now)[spot.index].kind() == MKind::nary) {
        return MathPos::normalize(root, extended(p.path, spot.index, 2, 0));
      }
    }
  }
  return MathPos::normalize(root, at(p.path, before + built));
}

// Removes the character to the left, but does not delete a filled structure at once. The caret
// first enters such a structure at the end of its last slot. A structure whose visible slots are
// all empty is erased.
MathPos backspace(MList& root, const MathPos& pos) {
  const MathPos p = MathPos::normalize(root, pos);
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return p;
  MathPos next = p;
  if (p.off > 0) {
    const Spot s = locate(*list, p.off - 1);
    MNode& n = (*list)[s.index];
    if (MRun* r = n.run()) {
      erase_char(*r, s.inner);
      next.off = p.off - 1;
    } else if (!all_visible_empty(n)) {
      // A visible slot with content was just found, so the list of visible slots is not empty. The
      // early return skips finish because the tree is unchanged.
      const std::size_t last = n.slot_order().back();
      return extended(p.path, s.index, last, MNode::caret_len(*n.arg(last)));
    } else {
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(s.index));
      next.off = p.off - 1;
    }
  } else if (!p.path.empty()) {
    const auto e = enclosing(root, p.path);
    const std::size_t began = len_before(*e.list, e.step.node);
    // A hidden slot has no index and so is not the first one; from there the caret goes in front
    // of the structure.
    const bool first = e.index == std::size_t{0};
    if (!all_visible_empty(e.node()) && !first) {
      if (e.has_prev()) {
        const std::size_t prev = e.order[*e.index - 1];
        return extended(e.parent, e.step.node, prev, MNode::caret_len(*e.node().arg(prev)));
      }
      return at(e.parent, began);
    }
    // At the start of the first visible slot, or when all visible slots are empty, the structure
    // goes and its visible contents take its place. began was measured before this and still marks
    // where they start.
    dissolve(*e.list, e.step.node);
    next = at(e.parent, began);
  } else {
    return p;
  }
  finish(root);
  return MathPos::normalize(root, next);
}

// Like backspace it enters a filled structure instead of deleting it, here at the start of the
// first visible slot. Unlike backspace it never dissolves one: at the end of a slot the caret
// moves on, and the structure goes only when its visible slots are empty.
MathPos delete_forward(MList& root, const MathPos& pos) {
  const MathPos p = MathPos::normalize(root, pos);
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return p;
  const std::size_t len = MNode::caret_len(*list);
  MathPos next = p;
  if (p.off < len) {
    const Spot s = locate(*list, p.off);
    MNode& n = (*list)[s.index];
    if (MRun* r = n.run()) {
      // The caret keeps its offset, because the character removed lay to its right.
      erase_char(*r, s.inner);
    } else if (!all_visible_empty(n)) {
      return extended(p.path, s.index, n.slot_order().front(), 0);
    } else {
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(s.index));
    }
  } else if (!p.path.empty()) {
    const auto e = enclosing(root, p.path);
    const std::size_t began = len_before(*e.list, e.step.node);
    if (!all_visible_empty(e.node())) {
      if (e.has_next()) return extended(e.parent, e.step.node, e.order[*e.index + 1], 0);
      return at(e.parent, began + 1);
    }
    e.list->erase(e.list->begin() + static_cast<std::ptrdiff_t>(e.step.node));
    next = at(e.parent, began);
  } else {
    return p;
  }
  finish(root);
  return MathPos::normalize(root, next);
}

// ---- Structures ----

MathPos insert_nodes(MList& root, const MathPos& pos, MList nodes) {
  const MathPos p = MathPos::normalize(root, pos);
  // Measured now because the nodes are moved away further down.
  const std::size_t count_units = MNode::caret_len(nodes);
  MList* list = follow(root, p.path, p.path.size());
  if (list == nullptr) return p;
  const std::size_t i = std::min(MNode::split_at(*list, p.off), list->size());
  const std::size_t n = nodes.size();
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(i),
               std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
  for (std::size_t j = i; j < i + n; ++j) {
    // The steps found are relative to the new node, so the first gets the node's real index j and
    // the rest follow unchanged. This path returns without tidying, which keeps j valid.
    if (std::optional<std::vector<MathStep>> steps = (*list)[j].first_empty_slot(0)) {
      Path path = p.path;
      path.push_back({j, steps->front().slot});
      path.insert(path.end(), steps->begin() + 1, steps->end());
      return at(std::move(path), 0);
    }
  }
  // With nothing to fill in, the caret goes behind the inserted nodes.
  const std::size_t off = len_before(*list, i) + count_units;
  finish(root);
  return MathPos::normalize(root, at(p.path, off));
}

namespace {

struct ActionRow {
  MKind kind;
  std::string_view id;
};

std::string_view remove_label(MKind k) {
  switch (k) {
    case MKind::frac: return "Remove Fraction";
    case MKind::script: return "Remove Scripts";
    case MKind::rad: return "Remove Radical";
    case MKind::nary: return "Remove Operator";
    case MKind::delim: return "Remove Brackets";
    case MKind::acc: return "Remove Accent";
    case MKind::matrix: return "Remove Matrix";
    default: return "Remove Structure";
  }
}

// Lists changes that differ from the present state, so a fraction with a bar is not offered one.
// The identifiers must match those that apply_structure_action compares, and level tells it which
// structure of the path is meant.
void actions_of(const MNode& n, std::size_t level, std::vector<StructureAction>& out) {
  auto add = [&](std::string_view id, std::string_view label) {
    out.push_back(StructureAction{std::string(id), level, std::string(label)});
  };
  switch (n.kind()) {
    case MKind::frac: {
      const FracKind k = std::get<MFrac>(n).kind;
      if (k != FracKind::bar) add("frac.bar", "Change to Stacked Fraction");
      if (k != FracKind::skewed) add("frac.skewed", "Change to Skewed Fraction");
      if (k != FracKind::linear) add("frac.linear", "Change to Linear Fraction");
      if (k != FracKind::noBar) add("frac.noBar", "Remove Fraction Bar");
      break;
    }
    case MKind::script: {
      const ScriptKind k = std::get<MScript>(n).kind;
      if (k == ScriptKind::sup) add("script.addSub", "Add Subscript");
      if (k == ScriptKind::sub) add("script.addSup", "Add Superscript");
      if (k == ScriptKind::subSup) {
        add("script.removeSub", "Remove Subscript");
        add("script.removeSup", "Remove Superscript");
      }
      break;
    }
    case MKind::rad:
      add("rad.toggleDegree", std::get<MRad>(n).deg_hide ? "Show Degree" : "Hide Degree");
      break;
    case MKind::nary: {
      const auto& k = std::get<MNary>(n);
      // Asks for the location in effect, so the offer fits what applies to the operator.
      if (k.effective_lim_loc() == LimLoc::subSup) {
        add("nary.limitsUnder", "Change Limit Location to Under-Over");
      } else {
        add("nary.limitsSide", "Change Limit Location to Subscript-Superscript");
      }
      add("nary.toggleLower", k.sub_hide ? "Show Lower Limit" : "Hide Lower Limit");
      add("nary.toggleUpper", k.sup_hide ? "Show Upper Limit" : "Hide Upper Limit");
      add("nary.toggleGrow", k.grow ? "Don't Grow with Argument" : "Grow with Argument");
      break;
    }
    case MKind::delim: {
      const auto& k = std::get<MDelim>(n);
      add("delim.addSeparator", "Insert Argument After");
      // Matches apply_structure_action, which refuses to delete the only argument.
      if (k.elems.size() > 1) add("delim.deleteArgument", "Delete Argument");
      add("delim.toggleGrow", k.grow ? "Don't Stretch Brackets" : "Stretch Brackets");
      break;
    }
    case MKind::bar:
      add("bar.flip", std::get<MBar>(n).top ? "Change to Underbar" : "Change to Overbar");
      break;
    case MKind::groupChr:
      add("group.flip", std::get<MGroupChr>(n).top ? "Move Character Below" : "Move Character Above");
      break;
    case MKind::eqArr:
      add("eqarr.rowAbove", "Insert Equation Before");
      add("eqarr.rowBelow", "Insert Equation After");
      add("eqarr.deleteRow", "Delete Equation");
      break;
    case MKind::matrix:
      add("matrix.rowAbove", "Insert Row Above");
      add("matrix.rowBelow", "Insert Row Below");
      add("matrix.colBefore", "Insert Column Before");
      add("matrix.colAfter", "Insert Column After");
      add("matrix.deleteRow", "Delete Row");
      add("matrix.deleteCol", "Delete Column");
      break;
    default: break;
  }
  add("remove", remove_label(n.kind()));
}

// Shared by equation arrays and matrices.
constexpr std::size_t kMaxArrayRows = 1000;
constexpr std::size_t kMaxMatrixCols = 64;

// Works in both directions, so flipping twice restores the character. Characters outside the three
// pairs have no counterpart and stay as they are.
char32_t flipped_group_char(char32_t c) {
  constexpr std::array<std::pair<char32_t, char32_t>, 3> kPairs{
      {{U'\u23B4', U'\u23B5'}, {U'\u23DC', U'\u23DD'}, {U'\u23DE', U'\u23DF'}}};
  for (const auto& [a, b] : kPairs) {
    if (c == a) return b;
    if (c == b) return a;
  }
  return c;
}

// A matrix action; answers the caret's new slot, none when the action changed nothing (an
// unknown identifier or a size limit).
std::optional<std::size_t> apply_matrix(MMatrix& m, std::size_t slot, std::string_view id) {
  const Cell here = cell_of(m, slot);
  const std::size_t r = here.row;
  const std::size_t c = here.col;
  const std::size_t n = m.rows.size();
  // Rows may differ in length, so the widest one sets the size of a new row. At least 1 is used,
  // so that a new row has a cell for the caret.
  std::size_t w = 0;
  for (const auto& row : m.rows) w = std::max(w, row.size());
  if (w == 0) w = 1;
  if (id == "matrix.rowAbove" || id == "matrix.rowBelow") {
    if (n >= kMaxArrayRows) return std::nullopt;
    const std::size_t at_row = std::min(n, id == "matrix.rowAbove" ? r : r + 1);
    m.rows.insert(m.rows.begin() + static_cast<std::ptrdiff_t>(at_row), std::vector<MList>(w));
    // Counted after the insertion, so the caret lands in the new row. In a 2 by 2 matrix with the
    // caret in slot 3, a row above goes in at index 1 and the new slot is 2 + 1 = 3.
    return slot_at(m, at_row, c);
  }
  if (id == "matrix.colBefore" || id == "matrix.colAfter") {
    if (w >= kMaxMatrixCols) return std::nullopt;
    const std::size_t col = id == "matrix.colBefore" ? c : c + 1;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      auto& row = m.rows[i];
      // A row too short for this column gets its new cell at its end, so the place can differ
      // between rows; the caret's row is the one remembered.
      const std::size_t at_col = std::min(row.size(), col);
      row.insert(row.begin() + static_cast<std::ptrdiff_t>(at_col), MList{});
      if (i == r) placed = at_col;
    }
    // The rows above have already grown by a cell each. For a 2 by 2 matrix, a column after slot 3
    // gives 3 + 2 = 5.
    return cells_before(m, r) + placed;
  }
  if (id == "matrix.deleteRow") {
    if (n <= 1) return std::nullopt;
    const std::size_t d = std::min(n - 1, r);
    m.rows.erase(m.rows.begin() + static_cast<std::ptrdiff_t>(d));
    // n still holds the old count, so n - 2 is the last row left; deleting the bottom row moves
    // the caret up by one.
    return slot_at(m, std::min(n - 2, d), c);
  }
  if (id == "matrix.deleteCol") {
    if (w <= 1) return std::nullopt;
    for (auto& row : m.rows) {
      if (c < row.size()) row.erase(row.begin() + static_cast<std::ptrdiff_t>(c));
    }
    return slot_at(m, r, std::min(w - 2, c));
  }
  return std::nullopt;
}

}  // namespace

std::vector<StructureAction> structure_actions(const MList& root, const MathPos& pos) {
  const MathPos p = MathPos::normalize(root, pos);
  std::vector<StructureAction> out;
  // Goes from the innermost structure outwards, so the actions nearest the caret come first.
  for (std::size_t level = p.path.size(); level-- > 0;) {
    const MList* list = follow(root, p.path, level);
    if (list == nullptr || p.path[level].node >= list->size()) continue;
    actions_of((*list)[p.path[level].node], level, out);
  }
  return out;
}

// Each return of none happens before anything is changed, so the tree is then as it was. The level
// must come from structure_actions for the same position.
std::optional<MathPos> apply_structure_action(MList& root, const MathPos& pos, std::size_t level,
                                              std::string_view id) {
  const MathPos p = MathPos::normalize(root, pos);
  if (level >= p.path.size()) return std::nullopt;
  MList* list = follow(root, p.path, level);
  if (list == nullptr) return std::nullopt;
  const std::size_t j = p.path[level].node;
  const std::size_t s = p.path[level].slot;
  if (j >= list->size()) return std::nullopt;
  const Path outer = prefix(p.path, level);
  auto to_slot = [&](std::size_t t) { return MathPos::child(p.path, level, j, t); };

  MathPos next = p;
  MNode& node = (*list)[j];
  if (id == "remove") {
    const std::size_t began = len_before(*list, j);
    // Destroys the node, so the reference to it must not be used after this point.
    dissolve(*list, j);
    next = at(outer, began);
  } else {
    switch (node.kind()) {
      case MKind::frac: {
        if (!id.starts_with("frac.")) return std::nullopt;
        auto& k = std::get<MFrac>(node);
        k.kind = id == "frac.noBar"    ? FracKind::noBar
                 : id == "frac.skewed" ? FracKind::skewed
                 : id == "frac.linear" ? FracKind::linear
                                       : FracKind::bar;
        break;
      }
      case MKind::script: {
        auto& k = std::get<MScript>(node);
        if (id == "script.addSup") {
          // The caret moves into the script that has just become visible. Slot numbers do not
          // depend on the kind, so slot 2 is right here.
          k.kind = ScriptKind::subSup;
          next = to_slot(2);
        } else if (id == "script.addSub") {
          k.kind = ScriptKind::subSup;
          next = to_slot(1);
        } else if (id == "script.removeSub") {
          k.kind = ScriptKind::sup;
          // The text of the removed script is dropped, so adding a script again starts with an
          // empty slot. The caret moves to the one that remains.
          k.sub.clear();
          next = to_slot(2);
        } else if (id == "script.removeSup") {
          k.kind = ScriptKind::sub;
          k.sup.clear();
          next = to_slot(1);
        } else {
          return std::nullopt;
        }
        break;
      }
      case MKind::rad: {
        if (id != "rad.toggleDegree") return std::nullopt;
        auto& k = std::get<MRad>(node);
        k.deg_hide = !k.deg_hide;
        // Hiding discards the degree and sends the caret to slot 1, since slot 0 is no longer
        // visible.
        if (k.deg_hide) {
          k.deg.clear();
          next = to_slot(1);
        } else {
          next = to_slot(0);
        }
        break;
      }
      case MKind::nary: {
        auto& k = std::get<MNary>(node);
        if (id == "nary.limitsSide") {
          k.lim_loc = LimLoc::subSup;
        } else if (id == "nary.limitsUnder") {
          k.lim_loc = LimLoc::undOvr;
        } else if (id == "nary.toggleGrow") {
          k.grow = !k.grow;
        } else if (id == "nary.toggleLower") {
          k.sub_hide = !k.sub_hide;
          if (k.sub_hide) k.sub.clear();
          // A shown limit receives the caret; after hiding one, the caret goes to the operand in
          // slot 2.
          next = to_slot(k.sub_hide ? 2 : 0);
        } else if (id == "nary.toggleUpper") {
          k.sup_hide = !k.sup_hide;
          if (k.sup_hide) k.sup.clear();
          next = to_slot(k.sup_hide ? 2 : 1);
        } else {
          return std::nullopt;
        }
        break;
      }
      case MKind::delim: {
        auto& k = std::get<MDelim>(node);
        const std::size_t n = k.elems.size();
        if (id == "delim.toggleGrow") {
          k.grow = !k.grow;
        } else if (id == "delim.addSeparator") {
          const std::size_t at_elem = std::min(n, s + 1);
          k.elems.insert(k.elems.begin() + static_cast<std::ptrdiff_t>(at_elem), MList{});
          // Several arguments need a character between them; one that is already set is kept.
          if (!k.sep) k.sep = U'|';
          next = to_slot(at_elem);
        } else if (id == "delim.deleteArgument") {
          if (n <= 1) return std::nullopt;
          const std::size_t d = std::min(n - 1, s);
          k.elems.erase(k.elems.begin() + static_cast<std::ptrdiff_t>(d));
          // With 3 arguments and the last deleted, the caret goes to min(3 - 2, 2) = 1, the new
          // last one.
          next = to_slot(std::min(n - 2, d));
        } else {
          return std::nullopt;
        }
        break;
      }
      case MKind::bar:
        if (id != "bar.flip") return std::nullopt;
        std::get<MBar>(node).top = !std::get<MBar>(node).top;
        break;
      case MKind::groupChr: {
        if (id != "group.flip") return std::nullopt;
        auto& k = std::get<MGroupChr>(node);
        k.top = !k.top;
        // The side and the character change together, so a brace above the content becomes the
        // matching brace below it.
        k.chr = flipped_group_char(k.chr);
        break;
      }
      case MKind::eqArr: {
        if (!id.starts_with("eqarr.")) return std::nullopt;
        auto& k = std::get<MEqArr>(node);
        const std::size_t n = k.rows.size();
        // At the size limit, or when the only row would be deleted, the array stays the same and
        // the caret's position is still returned. The matrix case below behaves alike.
        if ((id == "eqarr.rowAbove" || id == "eqarr.rowBelow") && n < kMaxArrayRows) {
          const std::size_t at_row = std::min(n, id == "eqarr.rowAbove" ? s : s + 1);
          k.rows.insert(k.rows.begin() + static_cast<std::ptrdiff_t>(at_row), MList{});
          next = to_slot(at_row);
        } else if (id == "eqarr.deleteRow" && n > 1) {
          const std::size_t d = std::min(n - 1, s);
          k.rows.erase(k.rows.begin() + static_cast<std::ptrdiff_t>(d));
          next = to_slot(std::min(n - 2, d));
        }
        break;
      }
      case MKind::matrix: {
        if (!id.starts_with("matrix.")) return std::nullopt;
        if (std::optional<std::size_t> moved = apply_matrix(std::get<MMatrix>(node), s, id)) {
          next = to_slot(*moved);
        }
        break;
      }
      default: return std::nullopt;
    }
  }
  finish(root);
  return MathPos::normalize(root, next);
}

// Puts a list with a hash into an equation array of one row, the form that build_up takes apart
// again. An equation that already is a single array is left alone, so a second call changes
// nothing. The result tells whether the list was wrapped.
bool wrap_numbered(MList& list) {
  if (!MNode::has_hash(list)) return false;
  if (list.size() == 1 && list[0].kind() == MKind::eqArr) return false;
  MEqArr arr;
  arr.rows.push_back(std::move(list));
  // A list that was moved from has unspecified contents, so it is emptied before the array goes
  // in.
  list.clear();
  list.push_back(std::move(arr));
  return true;
}

}  // namespace math_edit

// Switches the whole equation between built-up structures and one run of source text. When it
// already has the requested form, nothing happens.
void Math::set_linear_form(bool professional, bool latex) {
  if (professional && linear) {
    std::string text;
    for (const MNode& n : nodes) {
      // Only runs contribute text; the linear form made below consists of a single one.
      if (const MRun* r = n.run()) text += r->text;
    }
    nodes = latex ? MNode::parse_latex(text) : MNode::parse_linear(text);
    linear = false;
  } else if (!professional && !linear) {
    MRun r = MRun::from_text(latex ? MNode::to_latex(nodes) : MNode::to_linear(nodes));
    // Marks the text as literal, which keeps replace_keyword from changing it and build_up from
    // reading it while it is edited as source.
    r.lit = true;
    nodes.clear();
    nodes.push_back(std::move(r));
    linear = true;
  }
}

}  // namespace doc
