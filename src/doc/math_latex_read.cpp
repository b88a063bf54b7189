// The LaTeX reader of equations: tokens, sequences with scripts and n-ary operands, the
// command table, delimiters and environments. Never fails; unknown input becomes text.
#include <algorithm>
#include <array>
#include <iterator>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "doc/math_latex.h"
#include "doc/math_linear.h"

namespace doc {

namespace {

using Kind = LatexToken::Kind;

// The cap counts decoded characters, not bytes, and tokenize applies it while decoding. Input past
// it is dropped without a sign, so a long equation is cut rather than refused.
constexpr std::size_t kMaxChars = 20000;
// depth_ is raised by both parse_sequence and parse_item, so a braced group read as an item costs
// two levels. About 32 such groups inside each other reach the limit, which bounds the recursion.
constexpr unsigned kMaxDepth = 64;

MNode run_of(std::string text) { return MRun::from_text(std::move(text)); }

MNode run_of(char32_t c) {
  std::string text;
  base::utf8::append(text, c);
  return MRun::from_text(std::move(text));
}

MList one(MNode n) {
  MList out;
  out.push_back(std::move(n));
  return out;
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// Decides whether parse_command builds an operator node with limits and an operand or a plain run.
// The ranges cover products and sums, the integrals, the large logic and set operators and the
// large circled ones. The small forms, such as U+2229 for intersection, stay ordinary symbols.
bool is_nary_char(char32_t c) {
  return (c >= U'\u220F' && c <= U'\u2211') || (c >= U'\u222B' && c <= U'\u2233') ||
         (c >= U'\u22C0' && c <= U'\u22C3') || (c >= U'\u2A00' && c <= U'\u2A02') ||
         c == U'\u2A04' || c == U'\u2A06' || c == U'\u2A0C';
}

// Both ends belong to the range, so a single character is written with lo equal to hi.
struct Range {
  char32_t lo, hi;
};

// Characters that end an n-ary operator's operand when a run begins with one.
constexpr Range kOperandStops[] = {
    {U'&', U'&'}, {U'*', U'+'}, {U',', U'-'}, {U':', U';'}, {U'<', U'>'},
    {U'\u00B1', U'\u00B1'}, {U'\u00B7', U'\u00B7'}, {U'\u00D7', U'\u00D7'}, {U'\u00F7', U'\u00F7'},
    {U'\u2190', U'\u2199'}, {U'\u219C', U'\u219E'}, {U'\u21A0', U'\u21A0'}, {U'\u21A2', U'\u21A3'},
    {U'\u21A6', U'\u21A6'}, {U'\u21A9', U'\u21AD'}, {U'\u21B0', U'\u21B1'}, {U'\u21B6', U'\u21B7'},
    {U'\u21BA', U'\u21C4'}, {U'\u21C6', U'\u21CC'}, {U'\u21D0', U'\u21D5'}, {U'\u21DA', U'\u21DB'},
    {U'\u21DD', U'\u21DD'},
    {U'\u2208', U'\u2209'}, {U'\u220B', U'\u220C'}, {U'\u2212', U'\u2214'}, {U'\u2216', U'\u2219'},
    {U'\u221D', U'\u221D'}, {U'\u2223', U'\u222A'}, {U'\u2234', U'\u2238'}, {U'\u223A', U'\u223C'},
    {U'\u2240', U'\u2241'}, {U'\u2243', U'\u2245'}, {U'\u2247', U'\u2249'}, {U'\u224D', U'\u2257'},
    {U'\u2259', U'\u225A'}, {U'\u225C', U'\u2262'}, {U'\u2264', U'\u226B'}, {U'\u226D', U'\u2273'},
    {U'\u2276', U'\u2277'}, {U'\u227A', U'\u227D'}, {U'\u2280', U'\u228B'}, {U'\u228E', U'\u229B'},
    {U'\u229E', U'\u22A3'}, {U'\u22A5', U'\u22A5'}, {U'\u22A8', U'\u22AA'}, {U'\u22AC', U'\u22AF'},
    {U'\u22B2', U'\u22B5'}, {U'\u22B8', U'\u22B8'}, {U'\u22BB', U'\u22BD'}, {U'\u22C4', U'\u22C6'},
    {U'\u22C8', U'\u22CC'}, {U'\u22CE', U'\u22D3'}, {U'\u22D8', U'\u22D9'}, {U'\u22E0', U'\u22E3'},
    {U'\u22E6', U'\u22ED'},
    {U'\u27F5', U'\u27FA'}, {U'\u27FC', U'\u27FC'}, {U'\u2A3F', U'\u2A3F'}, {U'\u2A7D', U'\u2A7E'},
};

// Looks at the first character of a run and no further, which is enough because
// gather_nary_operands works on the runs as read, before it merges them: "x+1" is still three runs
// there. A fraction, script or other structure has no run and so does not end an operand. An empty
// run does not end one either.
bool ends_operand(const MNode& n) {
  const MRun* r = n.run();
  if (r == nullptr || r->text.empty()) return false;
  const char32_t c = base::utf8::decode_lossy(r->text, 0).scalar;
  return std::any_of(std::begin(kOperandStops), std::end(kOperandStops),
                     [c](const Range& g) { return c >= g.lo && c <= g.hi; });
}

// ---- The fixed command table ----

enum class Fixed : std::uint8_t {
  thin, medium, thick, qquad, space, nothing, dbar, hash, escaped,
  sty_plain, sty_bold, sty_italic, sty_bold_italic,
  scr_script, scr_fraktur, scr_double, scr_sans, scr_mono,
  text, text_bold, text_italic,
  frac, binom, sqrt, accent,
  overline, underline, overbrace, underbrace, overparen, underparen, overset, underset,
  boxed, phantom, left, big, operatorname, begin
};

// The name is held without its backslash, as tokenize stores it. Rows for escaped characters,
// accents and the four brace and parenthesis commands must set chr, because parse_fixed puts it
// into the node unchecked.
struct FixedCommand {
  std::string_view name;
  Fixed what;
  char32_t chr = 0;  // the accent or the escaped character
};

// The names are case-sensitive and are looked up before function names and symbols, so a row here
// hides a symbol of the same name. "left" has a row, but "right", "middle" and "end" have none:
// parse_sequence stops at them and the construct that opened the group uses them up.
constexpr FixedCommand kFixed[] = {
    {",", Fixed::thin}, {"thinspace", Fixed::thin},
    {":", Fixed::medium}, {">", Fixed::medium}, {"medspace", Fixed::medium},
    {";", Fixed::thick}, {"thickspace", Fixed::thick},
    {"qquad", Fixed::qquad}, {" ", Fixed::space},
    {"!", Fixed::nothing}, {"negthinspace", Fixed::nothing},
    {"|", Fixed::dbar}, {"#", Fixed::hash},
    {"$", Fixed::escaped, U'$'}, {"%", Fixed::escaped, U'%'}, {"&", Fixed::escaped, U'&'},
    {"_", Fixed::escaped, U'_'}, {"{", Fixed::escaped, U'{'}, {"}", Fixed::escaped, U'}'},
    {"mathrm", Fixed::sty_plain}, {"rm", Fixed::sty_plain},
    {"mathbf", Fixed::sty_bold}, {"bf", Fixed::sty_bold},
    {"mathit", Fixed::sty_italic},
    {"boldsymbol", Fixed::sty_bold_italic}, {"bm", Fixed::sty_bold_italic},
    {"mathcal", Fixed::scr_script}, {"mathscr", Fixed::scr_script},
    {"mathfrak", Fixed::scr_fraktur}, {"mathbb", Fixed::scr_double},
    {"mathsf", Fixed::scr_sans}, {"mathtt", Fixed::scr_mono},
    {"text", Fixed::text}, {"mbox", Fixed::text}, {"textrm", Fixed::text},
    {"textnormal", Fixed::text}, {"textbf", Fixed::text_bold}, {"textit", Fixed::text_italic},
    {"frac", Fixed::frac}, {"dfrac", Fixed::frac}, {"tfrac", Fixed::frac}, {"cfrac", Fixed::frac},
    {"binom", Fixed::binom}, {"dbinom", Fixed::binom}, {"tbinom", Fixed::binom},
    {"sqrt", Fixed::sqrt},
    {"hat", Fixed::accent, U'\u0302'}, {"widehat", Fixed::accent, U'\u0302'},
    {"check", Fixed::accent, U'\u030C'},
    {"tilde", Fixed::accent, U'\u0303'}, {"widetilde", Fixed::accent, U'\u0303'},
    {"acute", Fixed::accent, U'\u0301'}, {"grave", Fixed::accent, U'\u0300'},
    {"dot", Fixed::accent, U'\u0307'}, {"ddot", Fixed::accent, U'\u0308'},
    {"dddot", Fixed::accent, U'\u20DB'}, {"breve", Fixed::accent, U'\u0306'},
    {"bar", Fixed::accent, U'\u0305'},
    {"vec", Fixed::accent, U'\u20D7'}, {"overrightarrow", Fixed::accent, U'\u20D7'},
    {"overleftarrow", Fixed::accent, U'\u20D6'},
    {"overleftrightarrow", Fixed::accent, U'\u20E1'},
    {"mathring", Fixed::accent, U'\u030A'},
    {"overline", Fixed::overline}, {"underline", Fixed::underline},
    {"overbrace", Fixed::overbrace, U'\u23DE'}, {"underbrace", Fixed::underbrace, U'\u23DF'},
    {"overparen", Fixed::overparen, U'\u23DC'}, {"underparen", Fixed::underparen, U'\u23DD'},
    {"overset", Fixed::overset}, {"stackrel", Fixed::overset}, {"underset", Fixed::underset},
    {"boxed", Fixed::boxed}, {"fbox", Fixed::boxed}, {"phantom", Fixed::phantom},
    {"left", Fixed::left},
    {"big", Fixed::big}, {"Big", Fixed::big}, {"bigl", Fixed::big}, {"Bigl", Fixed::big},
    {"bigr", Fixed::big}, {"Bigr", Fixed::big}, {"bigg", Fixed::big}, {"Bigg", Fixed::big},
    {"biggl", Fixed::big}, {"Biggl", Fixed::big}, {"biggr", Fixed::big}, {"Biggr", Fixed::big},
    {"operatorname", Fixed::operatorname}, {"begin", Fixed::begin},
};

const FixedCommand* find_fixed(std::string_view name) {
  const auto it = std::find_if(std::begin(kFixed), std::end(kFixed),
                               [&](const FixedCommand& f) { return f.name == name; });
  return it != std::end(kFixed) ? &*it : nullptr;
}

// nor marks the run as ordinary text, which makes the writer put it in "\text{...}" instead of
// treating it as mathematics.
MRun text_run(std::string text, MathSty sty) {
  MRun r = MRun::from_text(std::move(text));
  r.nor = true;
  r.sty = sty;
  return r;
}

MNode matrix_of(std::vector<std::vector<MList>> rows) {
  MMatrix m;
  m.rows = std::move(rows);
  return m;
}

// An empty optional means that this side has no visible delimiter. The inner node becomes the
// single element, so no separator comes into play.
MNode delim_around(std::optional<char32_t> beg, std::optional<char32_t> end, MNode inner) {
  MDelim d;
  d.beg = beg;
  d.end = end;
  d.elems.push_back(one(std::move(inner)));
  return d;
}

}  // namespace

// ---- Tokens ----

std::vector<LatexToken> LatexParser::tokenize(std::string_view text) {
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < text.size() && chars.size() < kMaxChars;) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    chars.push_back(d.scalar);
    i += d.length;
  }
  std::vector<LatexToken> out;
  auto simple = [&](Kind k) { out.push_back(LatexToken{k, 0, {}}); };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    switch (c) {
      // White space makes no token, but it still ends a command name: "\pi r" gives the command
      // "pi" and the character "r", while "\pir" is one command.
      case U' ': case U'\t': case U'\n': case U'\r': continue;
      case U'{': simple(Kind::Open); continue;
      case U'}': simple(Kind::Close); continue;
      case U'^': simple(Kind::Sup); continue;
      case U'_': simple(Kind::Sub); continue;
      case U'&': simple(Kind::Amp); continue;
      // The tie becomes a no-break space, an ordinary character token, so unlike a typed space it
      // stays in the equation.
      case U'~': out.push_back(LatexToken{Kind::Char, U'\u00A0', {}}); continue;
      case U'\\': break;
      default: out.push_back(LatexToken{Kind::Char, c, {}}); continue;
    }
    if (i + 1 >= chars.size()) break;  // a backslash at the very end is dropped
    const char32_t next = chars[i + 1];
    if (is_ascii_letter(next)) {
      std::string name;
      std::size_t j = i + 1;
      while (j < chars.size() && is_ascii_letter(chars[j])) name += static_cast<char>(chars[j++]);
      out.push_back(LatexToken{Kind::Command, 0, std::move(name)});
      // The loop adds one itself, so i must rest on the last letter of the name. For "\pi r" j
      // stops at 3, i becomes 2 and the next round starts at the space.
      i = j - 1;
    } else if (next == U'\\') {
      simple(Kind::RowBreak);
      ++i;
    } else {
      // A backslash before anything but a letter or another backslash takes exactly one character
      // as its name, so "\,x" is the command "," followed by "x".
      std::string name;
      base::utf8::append(name, next);
      out.push_back(LatexToken{Kind::Command, 0, std::move(name)});
      ++i;
    }
  }
  return out;
}

// ---- Top level, sequences, items ----

MList MNode::parse_latex(std::string_view text) {
  return LatexParser(LatexParser::tokenize(text)).parse_all();
}

// parse_sequence returns at a stop it does not own, and at the top there is nobody else to take
// it. Each round therefore uses up one stop and goes on, so the loop ends and what follows is
// still read: "a}b" gives a and b. Operands are gathered per part, so an n-ary operator does not
// reach across a top-level "&".
MList LatexParser::parse_all() {
  MList result;
  while (pos_ < tokens_.size()) {
    MList part = parse_sequence();
    result.insert(result.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    if (const LatexToken* t = peek()) {
      if (t->kind == Kind::Amp) result.push_back(run_of("&"));
      ++pos_;  // a stray stop: "&", "}", a row break, "\end", "\right" or "\middle"
    }
  }
  // Merging waits until all the parts are joined, so that runs on both sides of a dropped stop can
  // be joined too.
  result = MNode::merge_runs(std::move(result));
  // The rest of the row after "#" is an equation number, and such an equation is kept as an array
  // with a single row. Just the runs of the top list count, not a "#" inside a fraction.
  // write_eq_arr undoes this by writing the row without an environment.
  const bool numbered = std::any_of(result.begin(), result.end(), [](const MNode& n) {
    const MRun* r = n.run();
    return r != nullptr && r->text.find('#') != std::string::npos;
  });
  if (numbered) {
    MEqArr arr;
    arr.rows.push_back(std::move(result));
    result = one(std::move(arr));
  }
  return result;
}

// Reads up to a closing brace, "&", a row break, "\end", "\right" or "\middle" and leaves that
// token in place, so the caller can tell how the sequence ended. The caller must use it up or
// stop; calling again at once would return an empty list for ever.
MList LatexParser::parse_sequence() {
  // This comes before depth_ is raised, so the early return needs no matching decrement. drop_rest
  // has to move past the remaining tokens, because the loops of the callers go on as long as there
  // is one.
  if (depth_ + 1 > kMaxDepth) {
    drop_rest();
    return {};
  }
  ++depth_;
  MList nodes;
  while (const LatexToken* t = peek()) {
    if (t->kind == Kind::Close || t->kind == Kind::Amp || t->kind == Kind::RowBreak) break;
    if (t->kind == Kind::Command) {
      const std::string& name = t->name;
      if (name == "end" || name == "right" || name == "middle") break;
      if (name == "limits" || name == "nolimits") {
        const LimLoc loc = name == "limits" ? LimLoc::undOvr : LimLoc::subSup;
        ++pos_;
        // Works on the operator just read, also when its limits came first, as in "\sum_a\limits",
        // because the limits are stored inside the same node. After anything else the command is
        // used up without effect.
        if (!nodes.empty() && nodes.back().kind() == MKind::nary) {
          std::get<MNary>(nodes.back()).lim_loc = loc;
        }
        continue;
      }
      if (name == "textstyle" || name == "displaystyle") {
        ++pos_;
        continue;
      }
    }
    if (t->kind == Kind::Sup || t->kind == Kind::Sub) {
      const bool sup = t->kind == Kind::Sup;
      ++pos_;
      MList arg = parse_argument();
      std::optional<MNode> base;
      // The last node is taken off the list, changed or wrapped, and put back. In "x_1^2" the
      // first round replaces x by a subscript node and the second takes that node off again and
      // adds the superscript to it. With nothing before the mark, base stays empty.
      if (!nodes.empty()) {
        base = std::move(nodes.back());
        nodes.pop_back();
      }
      nodes.push_back(attach_script(std::move(base), std::move(arg), sup));
      continue;
    }
    MList item = parse_item();
    nodes.insert(nodes.end(), std::make_move_iterator(item.begin()), std::make_move_iterator(item.end()));
  }
  // This must wait until the sequence is complete. attach_script reads an empty operand as the
  // sign that a script is a limit, so filling operands earlier would turn "\sum_a^b" into a script
  // on a finished operator.
  MList out = gather_nary_operands(std::move(nodes));
  --depth_;
  return out;
}

// Returns a list because a braced group gives all its nodes without a node for the braces, and
// they join the surrounding list. At least one token is used up unless the input has ended, which
// parse_sequence relies on to make progress.
MList LatexParser::parse_item() {
  // One level looser than the test in parse_sequence: a sequence running at depth 64 can still
  // read its plain characters, but anything nested in them is dropped.
  if (depth_ > kMaxDepth) {
    drop_rest();
    return {};
  }
  const LatexToken* t = peek();
  if (t == nullptr) return {};
  ++depth_;
  ++pos_;
  MList out;
  switch (t->kind) {
    case Kind::Open:
      out = parse_sequence();
      // The group may also have ended at "&", a row break or the end of input. Then there is no
      // brace to take, and the token is left for the enclosing level.
      if (next_is(Kind::Close)) ++pos_;
      break;
    case Kind::Char: out = one(run_of(t->chr)); break;
    case Kind::Command: {
      const std::string name = t->name;
      out = parse_command(name);
      break;
    }
    default: break;  // a closing brace, a script mark, "&" or a row break is used up
  }
  --depth_;
  return out;
}

// Without braces one item is the argument, so "x^23" raises just the 2, while "x^\frac12" raises
// the whole fraction, since parse_item reads a command with its arguments. A braced argument goes
// straight to parse_sequence and costs one level of depth instead of two.
MList LatexParser::parse_argument() {
  if (pos_ >= tokens_.size()) return {};
  if (next_is(Kind::Open)) {
    ++pos_;
    MList out = parse_sequence();
    if (next_is(Kind::Close)) ++pos_;
    return out;
  }
  return parse_item();
}

// Chooses between three results: completing an existing script, setting a limit of an operator, or
// wrapping the base in a new script node. The order of the marks does not matter, so "x_1^2" and
// "x^2_1" end as the same subSup node.
MNode LatexParser::attach_script(std::optional<MNode> base, MList argument, bool superscript) {
  if (base) {
    if (base->kind() == MKind::script) {
      auto& s = std::get<MScript>(*base);
      if (s.kind == ScriptKind::sup && !superscript) {
        s.kind = ScriptKind::subSup;
        s.sub = std::move(argument);
        return std::move(*base);
      }
      if (s.kind == ScriptKind::sub && superscript) {
        s.kind = ScriptKind::subSup;
        s.sup = std::move(argument);
        return std::move(*base);
      }
    } else if (base->kind() == MKind::nary && std::get<MNary>(*base).e.empty()) {
      auto& n = std::get<MNary>(*base);
      if (superscript) {
        n.sup = std::move(argument);
        n.sup_hide = false;
      } else {
        n.sub = std::move(argument);
        n.sub_hide = false;
      }
      return std::move(*base);
    }
  }
  // Reached without a base, or when the base already has a script on that side: "x^2^3" puts x^2
  // as the base of a new superscript. Without a base, the base list stays empty.
  MScript s;
  s.kind = superscript ? ScriptKind::sup : ScriptKind::sub;
  if (base) s.base = one(std::move(*base));
  (superscript ? s.sup : s.sub) = std::move(argument);
  return s;
}

// Each n-ary operator without an operand takes the nodes after it up to the first run that
// begins with a stop character. Read from the right, an operator's operand is already built
// when the operator is met, and operators inside it have taken theirs.
MList LatexParser::gather_nary_operands(MList nodes) {
  MList reversed;
  reversed.reserve(nodes.size());
  for (std::size_t i = nodes.size(); i-- > 0;) {
    MNode& n = nodes[i];
    if (n.kind() == MKind::nary && std::get<MNary>(n).e.empty()) {
      MList operand;
      // The back of reversed is the node right after the operator, so popping yields the operand
      // in reading order. For "\sum a + b" reversed holds b, +, a; the sum takes a and stops at
      // "+". In "\sum\sum x" the inner sum takes x, then the outer one takes the inner sum.
      while (!reversed.empty() && !ends_operand(reversed.back())) {
        operand.push_back(std::move(reversed.back()));
        reversed.pop_back();
      }
      std::get<MNary>(n).e = MNode::merge_runs(std::move(operand));
    }
    reversed.push_back(std::move(n));
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

// ---- Commands ----

MList LatexParser::parse_command(std::string_view name) {
  if (std::optional<MList> fixed = parse_fixed(name)) return std::move(*fixed);
  if (math::is_function_name(name)) {
    MRun fn = MRun::from_text(std::string(name));
    fn.sty = MathSty::plain;
    MNode head = fn;
    // A subscript on a limit name goes below it, so "\lim_{x\to 0}" becomes a lower-limit node. In
    // the next branch a script belongs to the name itself: in "\sin^2 x" the 2 is attached to sin
    // before x is read as the argument.
    if (math::is_limit_name(name) && next_is(Kind::Sub)) {
      ++pos_;
      MLim lim;
      lim.upper = false;
      lim.e = one(std::move(head));
      lim.lim = parse_argument();
      head = std::move(lim);
    } else if (next_is(Kind::Sup) || next_is(Kind::Sub)) {
      const bool sup = next_is(Kind::Sup);
      ++pos_;
      MList arg = parse_argument();
      head = attach_script(std::move(head), std::move(arg), sup);
    }
    return parse_function_argument(std::move(head));
  }
  if (std::optional<char32_t> c = math::symbol_for_name(name)) {
    // Starts with both limits hidden and no operand. parse_sequence attaches the scripts that
    // follow, and gather_nary_operands fills the operand later.
    if (is_nary_char(*c)) {
      MNary n;
      n.chr = *c;
      n.sub_hide = true;
      n.sup_hide = true;
      return one(std::move(n));
    }
    return one(run_of(*c));
  }
  return one(run_of("\\" + std::string(name)));
}

// An empty optional means that the name is not in the table and the caller should look further. An
// empty list means that the command was understood and gives no nodes.
std::optional<MList> LatexParser::parse_fixed(std::string_view name) {
  const FixedCommand* f = find_fixed(name);
  if (f == nullptr) return std::nullopt;
  switch (f->what) {
    // Spacing has no node of its own here, so it is kept as a run holding a Unicode space.
    case Fixed::thin: return one(run_of(U'\u2009'));
    case Fixed::medium: return one(run_of(U'\u205F'));
    case Fixed::thick: return one(run_of(U'\u2005'));
    case Fixed::qquad: return one(run_of("\u2003\u2003"));
    case Fixed::space: return one(run_of(" "));
    case Fixed::nothing: return MList{};
    case Fixed::dbar: return one(run_of(U'\u2016'));
    // The literal flag sets this sign apart from a bare "#", which arrives as an ordinary
    // character and gets no flag here.
    case Fixed::hash: {
      MRun r = MRun::from_text("#");
      r.lit = true;
      return one(std::move(r));
    }
    case Fixed::escaped: return one(run_of(f->chr));
    case Fixed::sty_plain: return apply_style(parse_argument(), MathSty::plain, MathScr::roman);
    case Fixed::sty_bold: return apply_style(parse_argument(), MathSty::bold, MathScr::roman);
    case Fixed::sty_italic: return apply_style(parse_argument(), MathSty::italic, MathScr::roman);
    case Fixed::sty_bold_italic:
      return apply_style(parse_argument(), MathSty::boldItalic, MathScr::roman);
    // The alphabet commands pass no style, unlike the style commands above, which ask for the
    // roman alphabet together with a style.
    case Fixed::scr_script: return apply_style(parse_argument(), std::nullopt, MathScr::script);
    case Fixed::scr_fraktur: return apply_style(parse_argument(), std::nullopt, MathScr::fraktur);
    case Fixed::scr_double: return apply_style(parse_argument(), std::nullopt, MathScr::doubleStruck);
    case Fixed::scr_sans: return apply_style(parse_argument(), std::nullopt, MathScr::sansSerif);
    case Fixed::scr_mono: return apply_style(parse_argument(), std::nullopt, MathScr::monospace);
    case Fixed::text: return one(text_run(read_text_argument(), MathSty::plain));
    case Fixed::text_bold: return one(text_run(read_text_argument(), MathSty::bold));
    case Fixed::text_italic: return one(text_run(read_text_argument(), MathSty::italic));
    case Fixed::frac: {
      MFrac fr;
      // Arguments are taken from the token stream in the order of the calls, so numerator and
      // denominator must stay separate statements in this order.
      fr.num = parse_argument();
      fr.den = parse_argument();
      return one(std::move(fr));
    }
    case Fixed::binom: {
      MFrac fr;
      fr.kind = FracKind::noBar;
      fr.num = parse_argument();
      fr.den = parse_argument();
      return one(delim_around(U'(', U')', std::move(fr)));
    }
    case Fixed::sqrt: {
      MRad r;
      // "\sqrt[3]{x}" gets the degree 3. Both "\sqrt{x}" and "\sqrt[]{x}" end with an empty,
      // hidden degree.
      std::optional<MList> deg = parse_optional_argument();
      r.deg = deg ? std::move(*deg) : MList{};
      r.deg_hide = r.deg.empty();
      r.e = parse_argument();
      return one(std::move(r));
    }
    case Fixed::accent: return one(MAcc{f->chr, parse_argument()});
    case Fixed::overline: return one(MBar{true, parse_argument()});
    case Fixed::underline: return one(MBar{false, parse_argument()});
    case Fixed::overbrace:
    case Fixed::underbrace:
    case Fixed::overparen:
    case Fixed::underparen: {
      const bool top = f->what == Fixed::overbrace || f->what == Fixed::overparen;
      MGroupChr g{f->chr, top, parse_argument()};
      // A script on the side of the brace is its label, so "\overbrace{a+b}^{n}" becomes an upper
      // limit around the group. A script on the other side is left for parse_sequence, which
      // attaches it as an ordinary one.
      if (next_is(top ? Kind::Sup : Kind::Sub)) {
        ++pos_;
        MLim lim;
        lim.upper = top;
        lim.e = one(std::move(g));
        lim.lim = parse_argument();
        return one(std::move(lim));
      }
      return one(std::move(g));
    }
    case Fixed::overset:
    case Fixed::underset: {
      MLim lim;
      lim.upper = f->what == Fixed::overset;
      // The mark comes first in the source and the base second, so "\overset{a}{b}" stores a as
      // the limit and b as the expression.
      lim.lim = parse_argument();
      lim.e = parse_argument();
      return one(std::move(lim));
    }
    case Fixed::boxed: {
      MBorderBox b;
      b.e = parse_argument();
      return one(std::move(b));
    }
    case Fixed::phantom: {
      MPhant p;
      p.show = false;
      p.e = parse_argument();
      return one(std::move(p));
    }
    case Fixed::left: {
      MDelim d;
      d.beg = read_delimiter();
      d.elems.push_back(parse_sequence());
      // parse_sequence has stopped at a token that belongs to this construct or to an outer one.
      // "\middle" starts another element, "\right" closes, and a token that is not a command is
      // left to the caller. "\left(a\middle|b\right)" gives two elements, a and b.
      while (const LatexToken* t = peek()) {
        if (t->kind != Kind::Command) break;
        const std::string command = t->name;
        ++pos_;
        if (command == "middle") {
          // The node has one separator for all its elements, so the last "\middle" decides. An
          // invisible one falls back to a bar.
          const std::optional<char32_t> sep = read_delimiter();
          d.sep = sep ? *sep : U'|';
          d.elems.push_back(parse_sequence());
          continue;
        }
        if (command == "right") d.end = read_delimiter();
        break;
      }
      return one(std::move(d));
    }
    // The size is dropped and the delimiter becomes a plain run, not paired with any other.
    // "\big." gives nothing.
    case Fixed::big: {
      if (std::optional<char32_t> c = read_delimiter()) return one(run_of(*c));
      return MList{};
    }
    case Fixed::operatorname: {
      MRun fn = MRun::from_text(read_text_argument());
      fn.sty = MathSty::plain;
      return parse_function_argument(std::move(fn));
    }
    case Fixed::begin: return parse_environment();
  }
  // Each value of Fixed returns inside the switch. A new value without a case would end here, and
  // parse_command would then try its name as a function or symbol.
  return std::nullopt;
}

MList LatexParser::apply_style(MList nodes, std::optional<MathSty> sty, MathScr scr) {
  return MNode::restyle_runs(std::move(nodes), sty, scr, false);
}

// Turns tokens back into characters instead of parsing them, so "\text{a_b}" gives "a_b". It also
// reads environment and operator names. Without a brace one character is taken. Any other token is
// left in place and the result is empty. An unclosed brace takes the rest of the input.
std::string LatexParser::read_text_argument() {
  const LatexToken* t = peek();
  if (t == nullptr) return {};
  if (t->kind == Kind::Char) {
    std::string out;
    base::utf8::append(out, t->chr);
    ++pos_;
    return out;
  }
  if (t->kind != Kind::Open) return {};
  ++pos_;
  std::string out;
  // Counts inner braces, which are kept in the text. "\text{a{b}c}" gives "a{b}c", and just the
  // brace met at zero ends the argument.
  std::size_t open = 0;
  while (const LatexToken* u = peek()) {
    ++pos_;
    switch (u->kind) {
      case Kind::Open:
        ++open;
        out += '{';
        break;
      case Kind::Close:
        if (open == 0) return out;
        --open;
        out += '}';
        break;
      case Kind::Sup: out += '^'; break;
      case Kind::Sub: out += '_'; break;
      case Kind::Amp: out += '&'; break;
      case Kind::RowBreak: out += '\n'; break;
      case Kind::Char: base::utf8::append(out, u->chr); break;
      case Kind::Command: {
        // tokenize makes a name either all letters or one other character, so this tells words
        // from escapes. "\alpha" becomes its symbol, an unknown "\foo" becomes "foo", and "\%"
        // becomes "%".
        const bool letters = !u->name.empty() &&
                             std::all_of(u->name.begin(), u->name.end(), [](char c) {
                               return is_ascii_letter(static_cast<unsigned char>(c));
                             });
        if (letters) {
          if (std::optional<char32_t> c = math::symbol_for_name(u->name)) {
            base::utf8::append(out, *c);
          } else {
            out += u->name;
          }
        } else {
          out += u->name;
          if (u->name == " ") out += ' ';
        }
        break;
      }
    }
  }
  return out;
}

// Uses up one token whatever its kind, so the callers move on. A dot, a brace without a backslash
// and an unknown command all give an empty optional, which the callers take as no visible
// delimiter.
std::optional<char32_t> LatexParser::read_delimiter() {
  const LatexToken* t = peek();
  if (t == nullptr) return std::nullopt;
  ++pos_;
  if (t->kind == Kind::Char) {
    if (t->chr == U'.') return std::nullopt;
    return t->chr;
  }
  if (t->kind != Kind::Command) return std::nullopt;
  if (t->name == "{") return U'{';
  if (t->name == "}") return U'}';
  if (t->name == "|") return U'\u2016';
  return math::symbol_for_name(t->name);
}

// Square brackets are ordinary characters to parse_sequence, which would read past the closing
// one. The tokens up to it are therefore copied out and parsed on their own. If the first token is
// not "[", nothing is used up.
std::optional<MList> LatexParser::parse_optional_argument() {
  const LatexToken* t = peek();
  if (t == nullptr || t->kind != Kind::Char || t->chr != U'[') return std::nullopt;
  ++pos_;
  std::vector<LatexToken> collected;
  long balance = 0;
  while (const LatexToken* u = peek()) {
    ++pos_;
    // A closing bracket inside braces does not end the argument: in "[{a]}b]" the first one is met
    // with balance 1 and is collected. The bracket that does end it is used up but not collected.
    if (u->kind == Kind::Char && u->chr == U']' && balance == 0) break;
    if (u->kind == Kind::Open) ++balance;
    if (u->kind == Kind::Close) --balance;
    collected.push_back(*u);
  }
  // The inner parser starts at the current depth, so roots nested in degrees cannot start the
  // limit afresh.
  LatexParser inner(std::move(collected), depth_);
  return inner.parse_sequence();
}

// The caller has already read the scripts of the name. Scripts found after the argument belong to
// the argument, so "\sin x^2" is the sine of x^2.
MList LatexParser::parse_function_argument(MNode name) {
  MList arg = parse_item();
  while (next_is(Kind::Sup) || next_is(Kind::Sub)) {
    const bool sup = next_is(Kind::Sup);
    ++pos_;
    MList script = parse_argument();
    // A script needs a single base node. An argument of several nodes, as in "\sin{ab}^2", is
    // wrapped in a delimiter node so that the script applies to all of it.
    MNode base = [&]() -> MNode {
      if (arg.size() == 1) return std::move(arg[0]);
      MDelim d;
      d.elems.push_back(std::move(arg));
      return d;
    }();
    arg = one(attach_script(std::move(base), std::move(script), sup));
  }
  // With nothing after it, the name stands alone instead of in a function node with an empty
  // argument.
  if (arg.empty()) return one(std::move(name));
  MFunc f;
  f.name = one(std::move(name));
  f.e = std::move(arg);
  return one(std::move(f));
}

// Reads cells into rows first and picks the node by name afterwards. Stars are stripped, so
// "align*" and "align" are the same. The list starts with one row and keeps at least one.
MList LatexParser::parse_environment() {
  std::string name = read_text_argument();
  const auto first = name.find_first_not_of(" \t\n\r\f\v");
  const auto last = name.find_last_not_of(" \t\n\r\f\v");
  name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
  while (!name.empty() && name.back() == '*') name.pop_back();

  std::vector<std::vector<MList>> rows(1);
  while (pos_ < tokens_.size()) {
    // Each round reads one cell and then uses up the token that ended it. "a&b\\c&d" gives two
    // rows of two cells. The name after "\end" is read but not compared with the opening one.
    rows.back().push_back(parse_sequence());
    const LatexToken* t = peek();
    if (t == nullptr) break;
    ++pos_;
    if (t->kind == Kind::Amp) continue;
    if (t->kind == Kind::RowBreak) {
      rows.emplace_back();
      continue;
    }
    if (t->kind == Kind::Command && t->name == "end") {
      (void)read_text_argument();
      break;
    }
  }
  // A row break just before "\end" opens a row holding one empty cell, which is removed here. One
  // such row goes at most, and a single row stays even when it is empty.
  if (rows.size() > 1) {
    const auto& tail = rows.back();
    if (std::all_of(tail.begin(), tail.end(), [](const MList& c) { return c.empty(); })) rows.pop_back();
  }

  // An equation array has no cells, so the columns are kept as "&" runs inside each row;
  // write_array_row splits them again. The cells are moved out of rows, so this may run just once.
  auto eq_arr = [&]() {
    MEqArr arr;
    for (auto& row : rows) {
      MList joined;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) joined.push_back(run_of("&"));
        joined.insert(joined.end(), std::make_move_iterator(row[i].begin()), std::make_move_iterator(row[i].end()));
      }
      arr.rows.push_back(MNode::merge_runs(std::move(joined)));
    }
    return MNode(std::move(arr));
  };

  if (name == "matrix" || name == "smallmatrix" || name == "array") return one(matrix_of(std::move(rows)));
  if (name == "pmatrix") return one(delim_around(U'(', U')', matrix_of(std::move(rows))));
  if (name == "bmatrix") return one(delim_around(U'[', U']', matrix_of(std::move(rows))));
  if (name == "Bmatrix") return one(delim_around(U'{', U'}', matrix_of(std::move(rows))));
  if (name == "vmatrix") return one(delim_around(U'|', U'|', matrix_of(std::move(rows))));
  if (name == "Vmatrix") return one(delim_around(U'\u2016', U'\u2016', matrix_of(std::move(rows))));
  // The array forms of cases have a brace on one side and nothing on the other.
  if (name == "cases" || name == "dcases") return one(delim_around(U'{', std::nullopt, eq_arr()));
  if (name == "rcases") return one(delim_around(std::nullopt, U'}', eq_arr()));
  // Every other name, known or not, becomes an equation array, so the content of an unfamiliar
  // environment is kept.
  return one(eq_arr());
}

}  // namespace doc
