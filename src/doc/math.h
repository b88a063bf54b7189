// The equation tree: an equation (`Math`) holds a list of nodes; a node is either a run of
// text (`MRun`) or one of fifteen structures whose argument lists hold further nodes.
// Positions inside a tree (`MathPos`) count caret units: one per character of a run, one per
// structure node.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "doc/color.h"
#include "doc/enum_names.h"
#include "doc/out_of_line.h"

namespace doc {

// Nesting bound of every recursive walk over a tree, and the most steps a position keeps.
inline constexpr int kMathMaxDepth = 64;

// ---- Enumerations, each with its table of names as the JSON forms write them
// (enum_name / enum_from_name of doc/enum_names.h read them) ----

enum class MathJc : std::uint8_t { centerGroup, center, left, right };
enum class FracKind : std::uint8_t { bar, skewed, linear, noBar };
enum class ScriptKind : std::uint8_t { sup, sub, subSup, pre };
enum class LimLoc : std::uint8_t { undOvr, subSup };
enum class MathSty : std::uint8_t { plain, bold, italic, boldItalic };
enum class MathScr : std::uint8_t { roman, script, fraktur, doubleStruck, sansSerif, monospace };
enum class ColJc : std::uint8_t { center, left, right };
enum class BrkBin : std::uint8_t { before, after, repeat };
enum class BrkBinSub : std::uint8_t { minusMinus, minusPlus, plusMinus };
// The kind of a node; its number is the node's variant index.
enum class MKind : std::uint8_t {
  run, frac, script, rad, nary, delim, func, lim, acc, bar, borderBox, boxed, groupChr, eqArr,
  matrix, phant
};

template <>
struct EnumNames<MathJc> {
  static constexpr std::array<std::string_view, 4> names{"centerGroup", "center", "left", "right"};
};
template <>
struct EnumNames<FracKind> {
  static constexpr std::array<std::string_view, 4> names{"bar", "skewed", "linear", "noBar"};
};
template <>
struct EnumNames<ScriptKind> {
  static constexpr std::array<std::string_view, 4> names{"sup", "sub", "subSup", "pre"};
};
template <>
struct EnumNames<LimLoc> {
  static constexpr std::array<std::string_view, 2> names{"undOvr", "subSup"};
};
template <>
struct EnumNames<MathSty> {
  static constexpr std::array<std::string_view, 4> names{"plain", "bold", "italic", "boldItalic"};
};
template <>
struct EnumNames<MathScr> {
  static constexpr std::array<std::string_view, 6> names{
      "roman", "script", "fraktur", "doubleStruck", "sansSerif", "monospace"};
};
template <>
struct EnumNames<ColJc> {
  static constexpr std::array<std::string_view, 3> names{"center", "left", "right"};
};
template <>
struct EnumNames<BrkBin> {
  static constexpr std::array<std::string_view, 3> names{"before", "after", "repeat"};
};
template <>
struct EnumNames<BrkBinSub> {
  static constexpr std::array<std::string_view, 3> names{"minusMinus", "minusPlus", "plusMinus"};
};
template <>
struct EnumNames<MKind> {
  static constexpr std::array<std::string_view, 16> names{
      "run", "frac", "script", "rad", "nary", "delim", "func", "lim",
      "acc", "bar", "borderBox", "boxed", "groupChr", "eqArr", "matrix", "phant"};
};

// ---- Nodes ----

struct MNode;
// An argument list: the root list of an equation or one slot of a structure.
using MList = std::vector<MNode>;

struct MRun {
  std::string text;
  std::optional<MathSty> sty;  // absent: the layout's automatic style
  MathScr scr = MathScr::roman;
  bool nor = false;  // normal text inside the equation
  bool lit = false;  // literal: no keyword replacement, no build-up
  std::optional<float> size;
  std::optional<Rgb> color;
  std::optional<std::string> font;
  std::optional<std::uint8_t> brk;  // manual line break before the run, with its alignment

  // A plain run holding `text`.
  static MRun from_text(std::string text);
  // Equal properties: every field but `text` and `brk`; a NaN size equals nothing.
  bool same_props(const MRun& other) const;

  friend bool operator==(const MRun&, const MRun&) = default;
  template <class S, class F>
  static void lists(S&, F&) {}
};

// Each structure lists its argument lists in slot order through `lists`, hidden slots included.
struct MFrac {
  FracKind kind = FracKind::bar;
  MList num;
  MList den;
  friend bool operator==(const MFrac&, const MFrac&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.num); f(s.den); }
};

struct MScript {
  ScriptKind kind = ScriptKind::sup;
  MList base;
  MList sub;
  MList sup;
  friend bool operator==(const MScript&, const MScript&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.base); f(s.sub); f(s.sup); }
};

struct MRad {
  MList deg;
  bool deg_hide = false;
  MList e;
  friend bool operator==(const MRad&, const MRad&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.deg); f(s.e); }
};

struct MNary {
  char32_t chr = U'\u2211';
  std::optional<LimLoc> lim_loc;
  bool grow = false;
  bool sub_hide = false;
  bool sup_hide = false;
  MList sub;
  MList sup;
  MList e;
  // Where the limits go: `lim_loc`, or the operator's own default when it is absent.
  LimLoc effective_lim_loc() const;
  friend bool operator==(const MNary&, const MNary&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.sub); f(s.sup); f(s.e); }
};

struct MDelim {
  std::optional<char32_t> beg;
  std::optional<char32_t> end;
  std::optional<char32_t> sep;
  bool grow = true;
  bool shp_match = false;
  std::vector<MList> elems;
  friend bool operator==(const MDelim&, const MDelim&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) {
    for (auto& l : s.elems) f(l);
  }
};

struct MFunc {
  MList name;
  MList e;
  friend bool operator==(const MFunc&, const MFunc&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.name); f(s.e); }
};

struct MLim {
  bool upper = false;
  MList e;
  MList lim;
  friend bool operator==(const MLim&, const MLim&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); f(s.lim); }
};

struct MAcc {
  char32_t chr = U'\u0302';
  MList e;
  friend bool operator==(const MAcc&, const MAcc&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

struct MBar {
  bool top = false;
  MList e;
  friend bool operator==(const MBar&, const MBar&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

struct MBorderBox {
  std::array<bool, 4> hide{};    // top, bottom, left, right
  std::array<bool, 4> strike{};  // horizontal, vertical, bottom-left to top-right, top-left to bottom-right
  MList e;
  friend bool operator==(const MBorderBox&, const MBorderBox&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

struct MBoxed {
  MList e;
  friend bool operator==(const MBoxed&, const MBoxed&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

struct MGroupChr {
  char32_t chr = U'\u23DF';
  bool top = false;
  MList e;
  friend bool operator==(const MGroupChr&, const MGroupChr&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

struct MEqArr {
  std::vector<MList> rows;
  friend bool operator==(const MEqArr&, const MEqArr&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) {
    for (auto& l : s.rows) f(l);
  }
};

struct MMatrix {
  std::vector<std::vector<MList>> rows;  // rows of cells; rows may differ in length
  std::vector<ColJc> col_jc;
  friend bool operator==(const MMatrix&, const MMatrix&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) {
    for (auto& row : s.rows) {
      for (auto& cell : row) f(cell);
    }
  }
};

struct MPhant {
  bool show = true;
  bool zero_wid = false;
  bool zero_asc = false;
  bool zero_desc = false;
  MList e;
  friend bool operator==(const MPhant&, const MPhant&) = default;
  template <class S, class F>
  static void lists(S& s, F& f) { f(s.e); }
};

// One step of a position: a structure node of the current list and one of its slots.
struct MathStep {
  std::size_t node = 0;
  std::size_t slot = 0;
  friend bool operator==(const MathStep&, const MathStep&) = default;
};

using MNodeVariant = std::variant<MRun, MFrac, MScript, MRad, MNary, MDelim, MFunc, MLim, MAcc,
                                  MBar, MBorderBox, MBoxed, MGroupChr, MEqArr, MMatrix, MPhant>;

// A node of an equation: a value with structural equality (a NaN run size equals nothing).
struct MNode : MNodeVariant {
  using MNodeVariant::MNodeVariant;
  // Copies, moves and comparisons visit all sixteen kinds: compiled once, in the model.
  DOC_OUT_OF_LINE_MEMBERS(MNode);

  MKind kind() const { return static_cast<MKind>(index()); }
  bool is_run() const { return index() == 0; }
  const MRun* run() const { return std::get_if<MRun>(this); }
  MRun* run() { return std::get_if<MRun>(this); }

  // The argument list of `slot`, hidden slots included; none when the kind has no such slot.
  const MList* arg(std::size_t slot) const;
  MList* arg_mut(std::size_t slot);
  // The number of slots the node has, hidden ones included.
  std::size_t slot_count() const;
  // The visible slots in caret order.
  std::vector<std::size_t> slot_order() const;

  // Calls `f` on every argument list, slot by slot, hidden slots included.
  template <class F>
  void for_each_arg(F&& f) {
    std::visit([&](auto& k) { std::remove_cvref_t<decltype(k)>::lists(k, f); },
               static_cast<MNodeVariant&>(*this));
  }
  template <class F>
  void for_each_arg(F&& f) const {
    std::visit([&](const auto& k) { std::remove_cvref_t<decltype(k)>::lists(k, f); },
               static_cast<const MNodeVariant&>(*this));
  }

  // The node with each argument list replaced by `fn(list)`; a run comes back unchanged and
  // `fn` is not called for it. Lists of lists keep their shape (one call per element, row or
  // matrix cell).
  template <class F>
  static MNode map_args(MNode node, F&& fn) {
    node.for_each_arg([&](MList& l) { l = fn(std::move(l)); });
    return node;
  }

  // Unit length of a list: characters of its runs plus one per structure node.
  static std::size_t caret_len(const MList& list);
  // Unfinished input: a run holding a backslash or a delimiter opened but not closed.
  static bool contains_backslash(const MList& list, int depth);
  // Steps from this node down to its first empty visible argument list. The first step's
  // node index is 0, standing for this node; the caller puts in the node's own index.
  std::optional<std::vector<MathStep>> first_empty_slot(int depth) const;

  // Merges neighbouring runs of equal properties (a run with `brk` starts a run of its own),
  // descending into fractions, scripts, radicals, n-ary operators, functions and delimiters.
  static MList merge_runs(MList list);
  // The same merge on the list itself only; nested lists are left as they are.
  static MList merge_top_runs(MList list);
  // In place: removes empty runs, merges neighbouring runs of equal properties (`brk` of the
  // appended run is dropped), and descends into every slot; lists below 64 levels are left.
  static void tidy(MList& list, int depth);
  // The list itself (not its nested lists) holds a non-literal run with "#".
  static bool has_hash(const MList& list);
  // Splits the run that the caret offset falls inside and answers the node index there.
  static std::size_t split_at(MList& list, std::size_t offset);
  // The contents of the visible slots in caret order; hidden slots are dropped.
  static MList take_contents(MNode node);
  // Gives every run, at any depth, a style (none keeps it), an alphabet (roman keeps it) and
  // the normal-text flag (ored in).
  static MList restyle_runs(MList nodes, std::optional<MathSty> style, MathScr alphabet,
                            bool normal);

  // Linear format: appends the one-line text of `list`; callers pass depth 0.
  static void write_linear(const MList& list, std::string& out, int depth);
  static std::string to_linear(const MList& list);
  // Appends `list` as one operand, in parentheses unless it can stand bare.
  static void write_linear_arg(const MList& list, std::string& out, int depth);
  // Reads linear-format text; never fails.
  static MList parse_linear(std::string_view text);

  // LaTeX form: the body of a math formula (no "$" around it), trimmed of white space.
  static std::string to_latex(const MList& nodes);
  // Appends one node at `depth`; below depth 64 a node writes its own commands only.
  static void write_latex(const MNode& node, std::string& out, unsigned depth);
  // Appends "{", the nodes at depth + 1 (none past depth 64), "}".
  static void write_latex_group(const MList& nodes, std::string& out, unsigned depth);
  // Reads the LaTeX of a formula body; never fails: what it does not know becomes text.
  static MList parse_latex(std::string_view text);

  // The paths of every visible argument list in document order, the root (empty path)
  // first; at most 64 levels deep and 10000 lists.
  static std::vector<std::vector<MathStep>> collect_slot_paths(const MList& root);

  friend bool operator==(const MNode&, const MNode&);
};

// ---- Equations and settings ----

struct Math {
  MList nodes;
  std::string omml;  // the markup the equation was read from; emptied when the tree changes
  MathJc jc = MathJc::centerGroup;
  bool linear = false;  // kept in linear form

  // Switches between the built-up tree and the linear form (one literal run holding the
  // equation's text, LaTeX when `latex`); nothing when it already has the wanted form.
  void set_linear_form(bool professional, bool latex);

  friend bool operator==(const Math&, const Math&) = default;
};

// The document's math settings.
struct MathProps {
  std::optional<BrkBin> brkBin;
  std::optional<BrkBinSub> brkBinSub;
  std::optional<float> wrapIndent;
  std::optional<bool> wrapRight;
  friend bool operator==(const MathProps&, const MathProps&) = default;
};

// A caret position in a tree: steps from the root list down to an argument list, and an offset
// in caret units inside that list.
struct MathPos {
  std::vector<MathStep> path;
  std::size_t off = 0;

  // The nearest valid position: steps are kept while they lead to an argument list (at most
  // 64); an invalid step cuts the path back to just before the node it named.
  static MathPos normalize(const MList& root, const MathPos& pos);
  // The first `count` steps of `path` followed by (node, slot), at offset 0.
  static MathPos child(std::span<const MathStep> path, std::size_t count, std::size_t node,
                       std::size_t slot);

  // Caret movement; each normalises the position first and reads the tree only.
  // One unit right; none at the end of the root list.
  static std::optional<MathPos> step_right(const MList& root, const MathPos& pos);
  // One unit left; none at the start of the root list.
  static std::optional<MathPos> step_left(const MList& root, const MathPos& pos);
  // Into the part above or below in the nearest enclosing structure that has one.
  static std::optional<MathPos> step_vertical(const MList& root, const MathPos& pos, bool up);
  // Start or end of the current list; a second press goes to the start or end of the root.
  static MathPos to_edge(const MList& root, const MathPos& pos, bool end);
  // The next (or previous) empty argument, wrapping round; none without placeholders.
  static std::optional<MathPos> next_placeholder(const MList& root, const MathPos& pos,
                                                 bool backwards);

  friend bool operator==(const MathPos&, const MathPos&) = default;
};

}  // namespace doc
