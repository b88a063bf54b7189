// The linear format parser. It never fails: characters without a meaning in the format become
// text, unclosed brackets become delimiters with a missing side, and whatever lies beyond the
// parser's bounds (characters, steps, nesting) is kept as one plain run.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>

#include "base/utf8.h"
#include "doc/math.h"
#include "doc/math_linear.h"

namespace doc {

namespace {

constexpr std::size_t kMaxChars = 20000;
// One budget for the whole parse: parse_left_right hands its count to the nested parser and takes
// it back, so nesting does not start it afresh.
constexpr std::size_t kMaxSteps = 400000;
// Sequences, operands and script arguments all raise the same depth, so a mix of roots, brackets
// and exponents is bounded as a whole. This is what limits the parser's recursion.
constexpr int kMaxDepth = 64;
// Most structure levels that postfix operators (fraction bars, scripts, limits, accents) may
// pile onto one base; they do not raise the parse depth, so they are bounded on their own.
constexpr int kMaxWrapNesting = 64;
// Text positions stay below kMaxChars, so this value cannot be a real index.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// ---- Character classes ----

struct Range {
  char32_t lo;
  char32_t hi;
};

// Operator characters, sorted and disjoint.
constexpr Range kOperatorRanges[] = {
    {0x20, 0x20},     {0x23, 0x23},     {0x26, 0x26},     {0x29, 0x2D},     {0x2F, 0x2F},
    {0x3A, 0x3E},     {0x40, 0x40},     {0x5D, 0x5D},     {0x7D, 0x7D},     {0xA6, 0xA6},
    {0xB1, 0xB1},     {0xB7, 0xB7},     {0xD7, 0xD7},     {0xF7, 0xF7},     {0x2044, 0x2044},
    {0x2061, 0x2061}, {0x2190, 0x2199}, {0x219C, 0x219E}, {0x21A0, 0x21A0}, {0x21A2, 0x21A3},
    {0x21A6, 0x21A6}, {0x21A9, 0x21AD}, {0x21B0, 0x21B1}, {0x21B6, 0x21B7}, {0x21BA, 0x21C4},
    {0x21C6, 0x21CC}, {0x21D0, 0x21D5}, {0x21DA, 0x21DB}, {0x21DD, 0x21DD}, {0x2208, 0x2209},
    {0x220B, 0x220C}, {0x2212, 0x2219}, {0x221D, 0x221D}, {0x2223, 0x222A}, {0x2234, 0x2238},
    {0x223A, 0x223C}, {0x2240, 0x2241}, {0x2243, 0x2245}, {0x2247, 0x2249}, {0x224D, 0x2257},
    {0x2259, 0x225A}, {0x225C, 0x2262}, {0x2264, 0x226B}, {0x226D, 0x2273}, {0x2276, 0x2277},
    {0x227A, 0x227D}, {0x2280, 0x228B}, {0x228E, 0x229B}, {0x229E, 0x22A3}, {0x22A5, 0x22A5},
    {0x22A8, 0x22AA}, {0x22AC, 0x22AF}, {0x22B2, 0x22B5}, {0x22B8, 0x22B8}, {0x22BB, 0x22BD},
    {0x22C4, 0x22C6}, {0x22C8, 0x22CC}, {0x22CE, 0x22D3}, {0x22D8, 0x22D9}, {0x22E0, 0x22E3},
    {0x22E6, 0x22ED}, {0x2309, 0x2309}, {0x230B, 0x230B}, {0x2502, 0x2502}, {0x2524, 0x2524},
    {0x2592, 0x2592}, {0x27E7, 0x27E7}, {0x27E9, 0x27E9}, {0x27F5, 0x27FA}, {0x27FC, 0x27FC},
    {0x2A3F, 0x2A3F}, {0x2A7D, 0x2A7E}, {0x3009, 0x3009}, {0x3017, 0x3017},
};

// The binary search in is_operator_char needs this order, so a misplaced range stops the build.
// Neighbours may touch but not overlap: 0x20-0x22 before 0x23 passes, 0x20-0x23 before 0x23 does
// not.
constexpr bool ranges_sorted() {
  for (std::size_t i = 0; i < std::size(kOperatorRanges); ++i) {
    if (kOperatorRanges[i].lo > kOperatorRanges[i].hi) return false;
    if (i > 0 && kOperatorRanges[i - 1].hi >= kOperatorRanges[i].lo) return false;
  }
  return true;
}
static_assert(ranges_sorted());

// The only range that can hold c is the last one starting at or before it. For a comma (0x2C) that
// is 0x29-0x2D, a hit; a full stop (0x2E) finds the same range and lies past its end, so 2.5 stays
// one operand.
bool is_operator_char(char32_t c) {
  const auto it = std::upper_bound(std::begin(kOperatorRanges), std::end(kOperatorRanges), c,
                                   [](char32_t v, const Range& r) { return v < r.lo; });
  return it != std::begin(kOperatorRanges) && c <= std::prev(it)->hi;
}

// These are all in kOperatorRanges as well, which is what ends an operand in front of a closing
// bracket. U+2524 has no entry in kBracketPairs but closes a group all the same.
bool is_closing(char32_t c) {
  switch (c) {
    case U')': case U']': case U'}': case U'\u2309': case U'\u230B': case U'\u2524':
    case U'\u27E7': case U'\u27E9': case U'\u3009': case U'\u3017':
      return true;
    default:
      return false;
  }
}

// A bar or U+2016 gets no partner here: it opens and closes with the same character, so parse_atom
// handles it apart.
std::optional<char32_t> closing_partner(char32_t open) {
  for (const auto& p : math::kBracketPairs) {
    if (p.open == open) return p.close;
  }
  return std::nullopt;
}

std::optional<char32_t> opening_partner(char32_t close) {
  for (const auto& p : math::kBracketPairs) {
    if (p.close == close) return p.open;
  }
  return std::nullopt;
}

// Characters that may stand as the brackets of a U+251C ... U+2524 group.
bool is_bracket_char(char32_t c) {
  switch (c) {
    case U'(': case U')': case U'[': case U']': case U'{': case U'}': case U'|': case U'\u2016':
    case U'\u2308': case U'\u2309': case U'\u230A': case U'\u230B': case U'\u27E6':
    case U'\u27E7': case U'\u27E8': case U'\u27E9':
      return true;
    default:
      return false;
  }
}

bool is_nary(char32_t c) {
  return c == U'\u220F' || c == U'\u2210' || c == U'\u2211' || (c >= U'\u222B' && c <= U'\u2233') ||
         (c >= U'\u22C0' && c <= U'\u22C3') || c == U'\u2A00' || c == U'\u2A01' ||
         c == U'\u2A02' || c == U'\u2A04' || c == U'\u2A06' || c == U'\u2A0C';
}

bool is_group_char(char32_t c) {
  return c == U'\u23B4' || c == U'\u23B5' || (c >= U'\u23DC' && c <= U'\u23DF');
}

bool group_char_on_top(char32_t c) { return c == U'\u23B4' || c == U'\u23DC' || c == U'\u23DE'; }

bool is_accent(char32_t c) {
  return (c >= U'\u0300' && c <= U'\u036F') || (c >= U'\u20D0' && c <= U'\u20FF');
}

bool is_sign(char32_t c) {
  return c == U'+' || c == U'-' || c == U'\u00B1' || c == U'\u2212' || c == U'\u2213';
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// All four are operator characters, so an operand ends in front of the next bar and parse_sequence
// picks that bar up: a/b/c is read as (a/b)/c.
std::optional<FracKind> frac_kind(char32_t c) {
  switch (c) {
    case U'/': return FracKind::bar;
    case U'\u00A6': return FracKind::noBar;
    case U'\u2044': return FracKind::skewed;
    case U'\u2215': return FracKind::linear;
    default: return std::nullopt;
  }
}

// Characters that may not stand alone as an operand.
bool never_operand(char32_t c) {
  // parse_operand may take a lone operator as the whole operand, but separators, fraction bars and
  // closing brackets have to stay unread for the construct around it.
  switch (c) {
    case U'#': case U'&': case U')': case U'/': case U'@': case U']': case U'}': case U'\u00A6':
    case U'\u2044': case U'\u2215': case U'\u2309': case U'\u230B': case U'\u2502':
    case U'\u2524': case U'\u2592': case U'\u27E7': case U'\u27E9': case U'\u3009':
    case U'\u3017':
      return true;
    default:
      return false;
  }
}

// Characters that start a structure read whole as a script argument.
bool starts_script_structure(char32_t c) {
  // Round brackets and U+3016 are absent because parse_script_arg deals with them first. Letters
  // are absent too, so x^sin takes just the s as its exponent, while x^(sin) takes the name.
  switch (c) {
    case U'[': case U'{': case U'\u2308': case U'\u230A': case U'\u27E6': case U'\u27E8':
    case U'\u3008': case U'\u00AF': case U'\u2581': case U'\u2588': case U'\u25A0':
    case U'\u25A1': case U'\u25AD': case U'\u27E1': case U'\u221A': case U'\u221B':
    case U'\u221C':
      return true;
    default:
      return is_nary(c) || is_group_char(c);
  }
}

// A run made only of operator characters (an empty run counts).
bool is_operator_run(const MNode& node) {
  const MRun* r = node.run();
  // A structure counts as an operand whatever it contains, so the numerator search in
  // parse_sequence passes over it.
  if (!r) return false;
  for (std::size_t i = 0; i < r->text.size();) {
    const auto d = base::utf8::decode_lossy(r->text, i);
    if (!is_operator_char(d.scalar)) return false;
    i += d.length;
  }
  return true;
}

// A delimiter that only groups: parentheses or no brackets, around one element.
bool is_paren_group(const MNode& node) {
  const auto* d = std::get_if<MDelim>(&node);
  if (!d || d->elems.size() != 1) return false;
  return (d->beg == U'(' && d->end == U')') || (!d->beg && !d->end);
}

MNode plain(std::string text) { return MRun::from_text(std::move(text)); }

MNode plain(char32_t c) {
  std::string s;
  base::utf8::append(s, c);
  return plain(std::move(s));
}

void append_nodes(MList& to, MList&& from) {
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// More than `levels` structures nested inside one another in `node` (itself included).
bool deeper_than(const MNode& node, int levels) {
  // Runs are level 0, so a fraction of plain runs is deeper than 0 levels but not deeper than 1.
  // Recursion ends once `levels` is used up, however deep the tree goes.
  if (node.is_run()) return false;
  if (levels <= 0) return true;
  bool deep = false;
  node.for_each_arg([&](const MList& l) {
    for (const MNode& n : l) {
      if (deep) return;
      deep = deeper_than(n, levels - 1);
    }
  });
  return deep;
}

// A small set of stop characters.
class Stops {
 public:
  Stops() = default;
  Stops(std::initializer_list<char32_t> cs) {
    for (char32_t c : cs) add(c);
  }
  void add(char32_t c) {
    // Characters past the capacity are ignored. The largest set built here has ten: the eight
    // closers for an unmatched U+251C and the two that parse_group adds.
    if (n_ < chars_.size()) chars_[n_++] = c;
  }
  bool has(char32_t c) const {
    return std::find(chars_.begin(), chars_.begin() + n_, c) != chars_.begin() + n_;
  }
  bool empty() const { return n_ == 0; }

 private:
  std::array<char32_t, 12> chars_{};
  std::size_t n_ = 0;
};

// The text being parsed, with the lookups that would otherwise rescan it.
struct Text {
  std::vector<char32_t> chars;
  std::vector<std::uint32_t> match;      // at each U+251C, the index of its U+2524, or kNone
  std::vector<std::uint32_t> next_same;  // at each | and U+2016, the next same one, or kNone

  explicit Text(std::string_view text) {
    chars.reserve(std::min(text.size(), kMaxChars));
    for (std::size_t i = 0; i < text.size() && chars.size() < kMaxChars;) {
      const auto d = base::utf8::decode_lossy(text, i);
      chars.push_back(d.scalar);
      i += d.length;
    }
    const auto n = static_cast<std::uint32_t>(chars.size());
    match.assign(n, kNone);
    next_same.assign(n, kNone);
    std::vector<std::uint32_t> open;
    std::uint32_t last_bar = kNone;
    std::uint32_t last_dbar = kNone;
    for (std::uint32_t i = 0; i < n; ++i) {
      const char32_t c = chars[i];
      // The stack pairs each U+2524 with the innermost open U+251C. An opener left on the stack
      // keeps kNone, and a closer that finds the stack empty is passed over.
      if (c == U'\u251C') {
        open.push_back(i);
      } else if (c == U'\u2524' && !open.empty()) {
        match[open.back()] = i;
        open.pop_back();
      } else if (c == U'|') {
        // The link is written at the earlier bar once the later one turns up, so the last bar in
        // the text keeps kNone.
        if (last_bar != kNone) next_same[last_bar] = i;
        last_bar = i;
      } else if (c == U'\u2016') {
        if (last_dbar != kNone) next_same[last_dbar] = i;
        last_dbar = i;
      }
    }
  }
};

// A recursive descent parser whose position only moves forward. parse_sequence reads mixed content
// up to a stop character and builds fractions, scripts and limits from the nodes already in its
// list; parse_atom reads one item. Structures fetch their contents through parse_operand, which
// ends at an operator, or parse_script_arg, which takes far less. During parsing, ordinary
// characters stay one-character runs, because later steps compare whole runs with "&", "@" and the
// operators; clean_list joins them at the end.
class LinearParser {
 public:
  // The text is held by reference and must outlive the parser. Depth and steps are passed in so
  // that a nested parser goes on with the bounds of the outer one.
  LinearParser(const Text& text, std::size_t begin, std::size_t end, int depth, std::size_t steps)
      : chars_(text.chars), text_(text), pos_(begin), end_(end), depth_(depth), steps_(steps) {}

  std::size_t pos() const { return pos_; }
  std::size_t end() const { return end_; }
  std::size_t steps() const { return steps_; }
  // There is no bounds check; callers test at_end() or already know a character is there.
  void skip() { ++pos_; }

  MList parse_sequence(const Stops& stops);
  MList parse_atom(const Stops& stops);
  MList parse_word(const Stops& stops);
  MList parse_operand(const Stops& stops);
  void parse_postfix(MList& list, bool whole, const Stops& stops);
  MList parse_script_arg(const Stops& stops);
  MDelim parse_group(std::optional<char32_t> open, const Stops& closers);
  std::optional<MDelim> parse_left_right();
  static MNode build_array(MList list, bool matrix);
  static MNode make_script(std::optional<MNode> base, bool superscript, MList arg);
  MList rest_as_run();

 private:
  bool at_end() const { return pos_ >= end_; }
  char32_t peek() const { return chars_[pos_]; }
  bool over() const { return steps_ > kMaxSteps; }
  // Passing a bound finishes the parse the way the step limit does.
  void give_up() { steps_ = std::max(steps_, kMaxSteps + 1); }
  // Whether `node` may become the base of one more postfix structure.
  bool may_wrap(const MNode& node) {
    // A base of up to 63 levels passes and becomes 64 with the new structure. On refusal the
    // operator is still unread, so give_up() is what makes the caller's loop end instead of
    // meeting the same character for ever.
    if (!deeper_than(node, kMaxWrapNesting - 1)) return true;
    give_up();
    return false;
  }
  bool may_wrap_postfix(const MList& list, bool whole);
  std::optional<MNode> take_postfix_base(MList& list, bool whole);
  // The last node of `list` taken off as a base list, a grouping delimiter unwrapped.
  static MList take_base_unwrapped(MList& list);
  MList group_as_arg(char32_t open);

  const std::vector<char32_t>& chars_;
  const Text& text_;
  std::size_t pos_;
  std::size_t end_;
  int depth_;
  // Above zero while the operand of a group character is read. parse_postfix then leaves U+252C
  // and U+2534 alone, so a limit after a brace over (a+b) attaches to the brace, not to a+b.
  int group_depth_ = 0;
  std::size_t steps_;
};

// Raises the depth for the time of one nested step.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Reads up to end_, past any stop character or closing bracket. With nothing left to read, the
// enclosing loops finish one after another.
MList LinearParser::rest_as_run() {
  if (at_end()) return {};
  std::string s;
  for (; pos_ < end_; ++pos_) base::utf8::append(s, chars_[pos_]);
  MList out;
  out.push_back(plain(std::move(s)));
  return out;
}

// With nothing before the operator the base is an empty list. For (a+b) followed by U+2534 the
// base is a+b, without the parentheses.
MList LinearParser::take_base_unwrapped(MList& list) {
  MList base;
  if (list.empty()) return base;
  MNode node = std::move(list.back());
  list.pop_back();
  if (is_paren_group(node)) return std::move(std::get<MDelim>(node).elems[0]);
  base.push_back(std::move(node));
  return base;
}

MList LinearParser::parse_sequence(const Stops& stops) {
  ++steps_;
  // Refusing here, before the guard raises the depth, turns all remaining text into the content of
  // this one sequence.
  if (over() || depth_ + 1 > kMaxDepth) return rest_as_run();
  DepthGuard guard(depth_);
  MList list;
  while (!at_end()) {
    const char32_t c = peek();
    if (stops.has(c)) break;
    // Inside a construct, a closing bracket of the wrong kind ends the sequence as well and is
    // left for an outer level. At the top level `stops` is empty, so the bracket goes on to
    // parse_atom and becomes text.
    if (is_closing(c) && !stops.empty()) break;
    if (over()) {
      append_nodes(list, rest_as_run());
      break;
    }
    ++steps_;

    if (const auto kind = frac_kind(c)) {
      // The numerator reaches back to the last operator run. In a+bc/d the list is a, +, b, c, so
      // cut is 2 and the numerator is bc. A space is an operator too: in "a b/c" only b is taken.
      std::size_t cut = list.size();
      while (cut > 0 && !is_operator_run(list[cut - 1])) --cut;
      // Checked before the bar is read and the list changed, so that on refusal the bar is still
      // there for the remaining run.
      const bool ok = std::all_of(list.begin() + static_cast<std::ptrdiff_t>(cut), list.end(),
                                  [&](const MNode& n) { return may_wrap(n); });
      if (!ok) continue;
      skip();
      MList num(std::make_move_iterator(list.begin() + static_cast<std::ptrdiff_t>(cut)),
                std::make_move_iterator(list.end()));
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(cut), list.end());
      if (num.size() == 1 && is_paren_group(num[0])) {
        // The inner list belongs to a node inside num, so it is moved out before num is
        // overwritten. Only a sole group loses its parentheses: (a+b)/c does, 2(a+b)/c does not.
        MList inner = std::move(std::get<MDelim>(num[0]).elems[0]);
        num = std::move(inner);
      }
      MList den = parse_operand(stops);
      list.push_back(MFrac{*kind, std::move(num), std::move(den)});
    } else if (c == U'^' || c == U'_') {
      // A script attaches to the node on its left unless that is an operator or there is none. A
      // run with # counts as a base although # is an operator character.
      bool ordinary = false;
      if (!list.empty()) {
        const MRun* r = list.back().run();
        ordinary = !r || r->text.find('#') != std::string::npos || !is_operator_run(list.back());
      }
      if (ordinary) {
        if (!may_wrap(list.back())) continue;
        skip();
        MList arg = parse_script_arg(stops);
        MNode base = std::move(list.back());
        list.pop_back();
        list.push_back(make_script(std::move(base), c == U'^', std::move(arg)));
      } else {
        // Without a base on the left, the scripts belong to the operand that follows: +_1^2X gives
        // X the pre-subscript 1 and the pre-superscript 2. They may come in either order, and a
        // repeated one replaces the earlier.
        MList sub;
        MList sup;
        while (!at_end() && (peek() == U'^' || peek() == U'_')) {
          const bool up = peek() == U'^';
          skip();
          (up ? sup : sub) = parse_script_arg(stops);
        }
        if (!at_end() && peek() == U'\u2592') skip();
        MList base = parse_operand(stops);
        list.push_back(MScript{ScriptKind::pre, std::move(base), std::move(sub), std::move(sup)});
      }
    } else if (c == U'\u252C' || c == U'\u2534' || is_accent(c)) {
      if (!list.empty() && !may_wrap(list.back())) continue;
      skip();
      if (is_accent(c)) {
        list.push_back(MAcc{c, take_base_unwrapped(list)});
      } else {
        MList lim = parse_script_arg(stops);
        MList base = take_base_unwrapped(list);
        list.push_back(MLim{c == U'\u2534', std::move(base), std::move(lim)});
      }
    } else if (c == U' ') {
      // Kept for now, since the space marks where a numerator begins; clean_list drops it later.
      skip();
      list.push_back(plain(U' '));
    } else if (c == U'\u2061' || c == U'\u2592') {
      skip();
    } else {
      append_nodes(list, parse_atom(stops));
    }
  }
  return list;
}

// Unless at the end of the text, this reads at least one character and returns at least one node.
// The loops in parse_sequence and parse_operand depend on that to make progress.
MList LinearParser::parse_atom(const Stops& stops) {
  MList out;
  if (at_end()) return out;
  const char32_t c = peek();

  if (const auto close = closing_partner(c)) {
    skip();
    // The outer stops are not passed on, so within the brackets only their own partner and the
    // characters added by parse_group count.
    out.push_back(parse_group(c, Stops{*close}));
  } else if (c == U'|' || c == U'\u2016') {
    // Looked up before skip(), as the table is indexed by the bar's own position. A bar opens a
    // group only if the same character follows within this parser's range; in a|b it is plain
    // text.
    const std::uint32_t later = text_.next_same[pos_];
    skip();
    if (later != kNone && later < end_) {
      out.push_back(parse_group(c, Stops{c}));
    } else {
      out.push_back(plain(c));
    }
  } else if (c == U'\u251C') {
    skip();
    if (auto d = parse_left_right()) {
      out.push_back(std::move(*d));
    } else {
      // Without a matching U+2524 in range, the group has no opening bracket and ends at the first
      // of these closers.
      out.push_back(parse_group(std::nullopt, Stops{U')', U']', U'}', U'\u27E9', U'\u2309',
                                                    U'\u230B', U'|', U'\u2016'}));
    }
  } else if (c == U'\u2581' || c == U'\u00AF') {
    skip();
    out.push_back(MBar{c == U'\u00AF', parse_operand(stops)});
  } else if (c == U'\u25A1') {
    skip();
    out.push_back(MBoxed{parse_operand(stops)});
  } else if (c == U'\u25AD') {
    skip();
    MBorderBox box;
    box.e = parse_operand(stops);
    out.push_back(std::move(box));
  } else if (c == U'\u27E1') {
    skip();
    out.push_back(MPhant{false, false, false, false, parse_operand(stops)});
  } else if (c == U'\u2588' || c == U'\u25A0') {
    skip();
    // The array form needs the parenthesis directly after the symbol; otherwise the symbol is
    // text. The sequence returns & and @ as runs of their own, which build_array then splits on.
    if (!at_end() && peek() == U'(') {
      skip();
      MList inner = parse_sequence(Stops{U')'});
      if (!at_end() && peek() == U')') skip();
      out.push_back(build_array(std::move(inner), c == U'\u25A0'));
    } else {
      out.push_back(plain(c));
    }
  } else if (is_group_char(c)) {
    skip();
    ++group_depth_;
    MList e = parse_operand(stops);
    --group_depth_;
    out.push_back(MGroupChr{c, group_char_on_top(c), std::move(e)});
  } else if (c == U'\u221A' || c == U'\u221B' || c == U'\u221C') {
    skip();
    MList deg;
    if (c == U'\u221B') deg.push_back(plain(U'3'));
    if (c == U'\u221C') deg.push_back(plain(U'4'));
    MList e = parse_operand(stops);
    // The first bare & separates degree from radicand: a root sign with (3&x) has its parentheses
    // stripped by parse_operand, leaving 3, &, x, so the degree is 3. A degree written this way
    // replaces the preset 3 or 4.
    const auto amp = std::find_if(e.begin(), e.end(), [](const MNode& n) {
      const MRun* r = n.run();
      return r && r->text == "&";
    });
    if (amp != e.end()) {
      deg.assign(std::make_move_iterator(e.begin()), std::make_move_iterator(amp));
      e.erase(e.begin(), amp + 1);
    }
    // Read before deg is moved from, since its contents cannot be relied on afterwards.
    const bool hide = deg.empty();
    out.push_back(MRad{std::move(deg), hide, std::move(e)});
  } else if (is_nary(c)) {
    skip();
    MNary n;
    n.chr = c;
    bool sub_given = false;
    bool sup_given = false;
    while (!at_end() && (peek() == U'^' || peek() == U'_')) {
      const bool up = peek() == U'^';
      skip();
      (up ? n.sup : n.sub) = parse_script_arg(stops);
      (up ? sup_given : sub_given) = true;
    }
    if (!at_end() && peek() == U'\u2592') skip();
    // A space straight after the operator or its scripts leaves the body empty and stays unread;
    // U+2592 is the mark that introduces a body.
    if (!at_end() && peek() != U' ') n.e = parse_operand(stops);
    // This depends on whether a script was written, not on its content: _() gives an empty
    // subscript that is not hidden.
    n.sub_hide = !sub_given;
    n.sup_hide = !sup_given;
    out.push_back(std::move(n));
  } else if (is_ascii_letter(c)) {
    return parse_word(stops);
  } else {
    skip();
    out.push_back(plain(c));
  }
  return out;
}

MList LinearParser::parse_word(const Stops& stops) {
  // No function name is longer than six letters, so longer words need not be measured.
  std::size_t len = 0;
  while (pos_ + len < end_ && len < 7 && is_ascii_letter(chars_[pos_ + len])) ++len;
  std::string w;
  for (std::size_t i = 0; i < len; ++i) w += static_cast<char>(chars_[pos_ + i]);
  MList out;
  // The whole run of letters has to be a name. Otherwise one letter is given out and the next call
  // tries again from the following one, so "asin" becomes a and then the function sin.
  if (!math::is_function_name(w)) {
    skip();
    out.push_back(plain(std::string(1, w[0])));
    return out;
  }
  pos_ += len;

  MList name;
  if (!at_end()) {
    const char32_t c = peek();
    // The subscript of a limit name goes below it, as in lim_x, while sin_x gets an ordinary
    // subscript. U+252C and U+2534 make a limit of any function name.
    if ((c == U'_' && math::is_limit_name(w)) || c == U'\u252C' || c == U'\u2534') {
      skip();
      MList lim = parse_script_arg(stops);
      MList e;
      e.push_back(plain(w));
      name.push_back(MLim{c == U'\u2534', std::move(e), std::move(lim)});
    } else if (c == U'^' || c == U'_') {
      skip();
      MList arg = parse_script_arg(stops);
      MNode script = make_script(plain(w), c == U'^', std::move(arg));
      // A second script in the other direction is merged by make_script, so sin^2_a and sin_a^2
      // both give one node with two scripts.
      if (!at_end() && (peek() == U'^' || peek() == U'_')) {
        const bool up = peek() == U'^';
        skip();
        MList arg2 = parse_script_arg(stops);
        script = make_script(std::move(script), up, std::move(arg2));
      }
      name.push_back(std::move(script));
    }
  }
  if (name.empty()) name.push_back(plain(w));

  if (!at_end() && (peek() == U' ' || peek() == U'\u2061' || peek() == U'\u2592')) skip();
  if (!at_end()) {
    const char32_t c = peek();
    const bool sign = c == U'+' || c == U'-' || c == U'\u2212';
    // An operator other than a sign means there is no argument: "sin = 1" gives the bare name,
    // while "sin -x" takes -x.
    if (!stops.has(c) && !is_closing(c) && (!is_operator_char(c) || sign)) {
      MList arg = parse_operand(stops);
      if (!arg.empty()) {
        out.push_back(MFunc{std::move(name), std::move(arg)});
        return out;
      }
    }
  }
  return name;
}

// Called with the opening bracket already read. The brackets are dropped for a single element; (a]
// keeps its parenthesis as a delimiter without an end, and (a, U+2502, b) stays a delimiter
// because it has two elements.
MList LinearParser::group_as_arg(char32_t open) {
  const bool paren = open == U'(';
  MDelim g = parse_group(open, Stops{paren ? U')' : U'\u3017'});
  const bool only_grouped = g.elems.size() == 1 && (!paren || g.end == U')');
  if (only_grouped) return std::move(g.elems[0]);
  MList out;
  out.push_back(std::move(g));
  return out;
}

// Reads either one bracketed group or a chain of atoms up to an operator or stop, with postfix
// operators applied on the way. After a slash, 2x^3+1 yields 2x^3, whereas (b)c yields just b and
// leaves c to the caller.
MList LinearParser::parse_operand(const Stops& stops) {
  ++steps_;
  if (over() || depth_ > kMaxDepth) return rest_as_run();
  DepthGuard guard(depth_);
  MList list;
  if (!at_end()) {
    const char32_t c = peek();
    if (c == U'(' || c == U'\u3016') {
      skip();
      list = group_as_arg(c);
      // The parentheses are already gone, so the whole list has to act as the base: in 1/(a+b)^2
      // the square belongs to a+b, not to b.
      parse_postfix(list, true, stops);
      return list;
    }
    // A sign is an operator and would end the operand at once, so a leading one is taken here, as
    // in a/-b. If another operator follows, it is left to the code below the loop.
    if (is_sign(c) && pos_ + 1 < end_ && !is_operator_char(chars_[pos_ + 1])) {
      skip();
      list.push_back(plain(c));
    }
  }
  while (!at_end()) {
    const char32_t c = peek();
    if (stops.has(c) || is_operator_char(c)) break;
    if (over()) break;
    ++steps_;
    MList atom = parse_atom(stops);
    if (atom.empty()) break;
    append_nodes(list, std::move(atom));
    parse_postfix(list, false, stops);
  }
  // A lone operator can be the operand: a/= has = as its denominator. Spaces, stops and the
  // never_operand characters stay unread, and the operand is empty.
  if (list.empty() && !at_end()) {
    const char32_t c = peek();
    if (c != U' ' && !stops.has(c) && !never_operand(c)) {
      skip();
      list.push_back(plain(c));
    }
  }
  return list;
}

bool LinearParser::may_wrap_postfix(const MList& list, bool whole) {
  if (list.empty()) return true;
  if (!whole || list.size() == 1) return may_wrap(list.back());
  // The nodes are first wrapped into a grouping delimiter, one level more.
  for (const MNode& n : list) {
    // A node of 62 levels becomes 63 in the grouping delimiter and 64 in the new structure.
    if (deeper_than(n, kMaxWrapNesting - 2)) {
      give_up();
      return false;
    }
  }
  return true;
}

std::optional<MNode> LinearParser::take_postfix_base(MList& list, bool whole) {
  if (list.empty()) return std::nullopt;
  // Once several nodes have been wrapped, the list holds one node, so further operators in the
  // same chain build on that node.
  if (!whole || list.size() == 1) {
    MNode base = std::move(list.back());
    list.pop_back();
    return base;
  }
  MDelim group;
  group.elems.push_back(std::move(list));
  list.clear();
  return MNode(std::move(group));
}

// Operators apply from left to right, each result being the base of the next: x^a^b is (x^a)^b,
// not x^(a^b).
void LinearParser::parse_postfix(MList& list, bool whole, const Stops& stops) {
  while (!at_end()) {
    if (over()) return;
    ++steps_;
    const char32_t c = peek();
    const bool script = c == U'^' || c == U'_';
    const bool limit = (c == U'\u252C' || c == U'\u2534') && group_depth_ == 0;
    if (!script && !limit && !is_accent(c)) return;
    if (!may_wrap_postfix(list, whole)) return;
    skip();
    if (script) {
      MList arg = parse_script_arg(stops);
      auto base = take_postfix_base(list, whole);
      list.push_back(make_script(std::move(base), c == U'^', std::move(arg)));
    } else if (limit) {
      MList lim = parse_script_arg(stops);
      MList e;
      if (auto base = take_postfix_base(list, whole)) e.push_back(std::move(*base));
      list.push_back(MLim{c == U'\u2534', std::move(e), std::move(lim)});
    } else {
      MList e;
      if (auto base = take_postfix_base(list, whole)) {
        // An accent takes the contents of a group, so the delimiter added only to gather several
        // nodes disappears again.
        if (is_paren_group(*base)) {
          e = std::move(std::get<MDelim>(*base).elems[0]);
        } else {
          e.push_back(std::move(*base));
        }
      }
      list.push_back(MAcc{c, std::move(e)});
    }
  }
}

// Takes much less than parse_operand: one group, one structure, one number or one character,
// perhaps with a sign. Thus x^2y raises x to 2, x^ab to a, and x^(ab) to ab.
MList LinearParser::parse_script_arg(const Stops& stops) {
  ++steps_;
  if (over() || depth_ > kMaxDepth) return rest_as_run();
  DepthGuard guard(depth_);
  MList out;
  if (at_end()) return out;
  const char32_t c = peek();
  if (c == U'(' || c == U'\u3016') {
    skip();
    return group_as_arg(c);
  }
  if (starts_script_structure(c)) return parse_atom(stops);
  if (is_sign(c) && pos_ + 1 < end_ && !is_operator_char(chars_[pos_ + 1])) {
    skip();
    out.push_back(plain(c));
    // The next character is no operator and so cannot be another sign; the recursion goes one
    // level only.
    append_nodes(out, parse_script_arg(stops));
    return out;
  }
  if (is_digit(c)) {
    std::string number;
    while (!at_end() && (is_digit(peek()) || peek() == U'.')) {
      number += static_cast<char>(peek());
      skip();
    }
    out.push_back(plain(std::move(number)));
    return out;
  }
  // The argument is empty here and the character stays unread: in (x^) the closing parenthesis
  // still closes the group. Another operator, such as *, is accepted as the script itself.
  if (c == U' ' || stops.has(c) || is_closing(c)) return out;
  skip();
  out.push_back(plain(c));
  return out;
}

// x_1 followed by ^2 becomes one node with both scripts, as does x^2 followed by _1. In the
// remaining cases, such as a second superscript or a pre-script, the old node becomes the base of
// a new one.
MNode LinearParser::make_script(std::optional<MNode> base, bool superscript, MList arg) {
  if (base) {
    if (auto* s = std::get_if<MScript>(&*base)) {
      if (s->kind == ScriptKind::sub && superscript) {
        s->kind = ScriptKind::subSup;
        s->sup = std::move(arg);
        return std::move(*base);
      }
      if (s->kind == ScriptKind::sup && !superscript) {
        s->kind = ScriptKind::subSup;
        s->sub = std::move(arg);
        return std::move(*base);
      }
    }
  }
  MScript s;
  s.kind = superscript ? ScriptKind::sup : ScriptKind::sub;
  if (base) s.base.push_back(std::move(*base));
  (superscript ? s.sup : s.sub) = std::move(arg);
  return s;
}

// Called after the opening bracket has been read. There is at least one element, possibly empty,
// and each U+2502 starts another. At the end of the text the closing side stays missing.
MDelim LinearParser::parse_group(std::optional<char32_t> open, const Stops& closers) {
  Stops stops = closers;
  stops.add(U'\u2524');
  stops.add(U'\u2502');
  MDelim g;
  while (true) {
    g.elems.push_back(parse_sequence(stops));
    if (at_end()) break;
    const char32_t c = peek();
    if (c == U'\u2502') {
      skip();
      ++steps_;
      if (over()) break;
      continue;
    }
    if (c == U'\u2524') {
      skip();
      break;
    }
    // Only the caller's closers are recorded as the end. U+2524 closes without a visible bracket,
    // and U+3017 is read but not shown, just like its partner U+3016.
    if (closers.has(c)) {
      skip();
      if (c != U'\u3017') g.end = c;
      break;
    }
    break;  // a closing bracket of another kind, left for the enclosing construct
  }
  if (open && *open != U'\u3016') g.beg = open;
  if (g.elems.size() >= 2) g.sep = U'|';
  return g;
}

// Expects the position just after a U+251C, whose entry in `match` is one back. If the partner is
// missing or outside this parser's range, nothing has been read and parse_atom can try its other
// form.
std::optional<MDelim> LinearParser::parse_left_right() {
  if (pos_ == 0) return std::nullopt;
  const std::uint32_t m = text_.match[pos_ - 1];
  if (m == kNone || m >= end_) return std::nullopt;
  std::size_t b = pos_;
  std::size_t e = m;
  // The outer parser moves past the U+2524 at once; the contents are read by a parser of their own
  // that cannot run beyond it.
  pos_ = m + 1;

  MDelim d;
  if (b < e && is_bracket_char(chars_[b])) d.beg = chars_[b++];
  if (b < e && is_bracket_char(chars_[e - 1])) {
    const char32_t last = chars_[e - 1];
    const auto partner = opening_partner(last);
    // The last bracket may belong to one inside. In |f(x) one ( and no ) come before the final ),
    // so it stays content; in (f(x)) the counts after the first bracket are 1 and 1, so it is the
    // end.
    bool closes_inner = false;
    if (partner) {
      std::size_t opens = 0;
      std::size_t closes = 0;
      for (std::size_t i = b; i + 1 < e; ++i) {
        if (chars_[i] == *partner) ++opens;
        if (chars_[i] == last) ++closes;
      }
      closes_inner = opens > closes;
    }
    if (!closes_inner) {
      d.end = last;
      --e;
    }
  }

  LinearParser inner(text_, b, e, depth_ + 1, steps_);
  d.elems.emplace_back();
  while (inner.pos() < inner.end()) {
    append_nodes(d.elems.back(), inner.parse_sequence(Stops{U'\u2502'}));
    if (inner.pos() >= inner.end()) break;
    // The sequence also stops at closing brackets, which mean nothing at this level: in a]b the ]
    // is added as text and reading goes on in the same element.
    const char32_t c = chars_[inner.pos()];
    inner.skip();
    if (c == U'\u2502') {
      d.elems.emplace_back();
    } else {
      d.elems.back().push_back(plain(c));
    }
    ++inner.steps_;
    if (inner.over()) {
      // Past the step limit the unread inner text stays as one run.
      append_nodes(d.elems.back(), inner.rest_as_run());
      break;
    }
  }
  // Takes over what the nested parser spent, so giving up in there also ends the outer parse.
  steps_ = inner.steps();
  if (d.elems.size() >= 2) d.sep = U'|';
  return d;
}

// Only runs that are exactly @ or & split, and only at the top level of the list. For a matrix
// a&b@c gives rows of two cells and one; short rows are not filled up.
MNode LinearParser::build_array(MList list, bool matrix) {
  std::vector<std::vector<MList>> rows(1);
  rows.back().emplace_back();
  for (MNode& node : list) {
    const MRun* r = node.run();
    if (r && r->text == "@") {
      rows.emplace_back().emplace_back();
    } else if (matrix && r && r->text == "&") {
      rows.back().emplace_back();
    } else {
      rows.back().back().push_back(std::move(node));
    }
  }
  if (matrix) return MMatrix{std::move(rows), {}};
  MEqArr arr;
  arr.rows.reserve(rows.size());
  // Without `matrix` no & opens a new cell, so each row has exactly one and & stays in it as text.
  for (auto& row : rows) arr.rows.push_back(std::move(row[0]));
  return arr;
}

// Tests the run as a whole, one placeholder (three bytes) at a time. A run that merely contains a
// space or a placeholder, as the leftover text of a stopped parse may, is kept unchanged.
bool droppable(const std::string& text) {
  if (text.empty() || text == " ") return true;
  static constexpr std::string_view kPlaceholder = "\u2B1A";
  for (std::size_t i = 0; i < text.size(); i += kPlaceholder.size()) {
    if (std::string_view(text).substr(i, kPlaceholder.size()) != kPlaceholder) return false;
  }
  return true;
}

// Drops empty runs, single spaces and placeholders at every level and merges the one-letter
// runs back into words.
MList clean_list(MList list) {
  MList kept;
  kept.reserve(list.size());
  for (MNode& node : list) {
    if (const MRun* r = node.run()) {
      if (!droppable(r->text)) kept.push_back(std::move(node));
    } else {
      kept.push_back(MNode::map_args(std::move(node), clean_list));
    }
  }
  // The nested lists were merged by their own clean-up, so one level is enough here.
  return MNode::merge_top_runs(std::move(kept));
}

}  // namespace

MList MNode::parse_linear(std::string_view text) {
  // Must live as long as the parser, which refers to it.
  const Text t(text);
  LinearParser p(t, 0, t.chars.size(), 0, 0);
  MList result;
  while (p.pos() < p.end()) {
    append_nodes(result, p.parse_sequence(Stops{}));
    if (p.pos() < p.end()) {
      result.push_back(plain(t.chars[p.pos()]));
      p.skip();
    }
  }
  result = clean_list(std::move(result));
  // A # in a top-level run turns the whole result into an equation array of one row, as in
  // a=b#(1). One inside a nested structure does not count.
  const bool numbered = std::any_of(result.begin(), result.end(), [](const MNode& n) {
    const MRun* r = n.run();
    return r && r->text.find('#') != std::string::npos;
  });
  if (!numbered) return result;
  MEqArr arr;
  arr.rows.push_back(std::move(result));
  MList out;
  out.push_back(std::move(arr));
  return out;
}

}  // namespace doc
