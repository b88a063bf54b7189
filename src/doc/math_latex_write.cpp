// The LaTeX writer of equations: math commands for structures, escaped text for runs, named
// symbols as commands. What LaTeX has no word for here (sizes, colours, fonts, breaks,
// separators, growth and box flags) is not written.
#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>

#include "base/utf8.h"
#include "doc/math_alphabet.h"
#include "doc/math_latex.h"
#include "doc/math_linear.h"

namespace doc {

namespace {

// Counts nested nodes. Past the limit the children are left out, but the braces and environment
// marks around them are still written, so the output stays balanced.
constexpr unsigned kMaxDepth = 64;

// Character -> its first keyword, built once from the keyword table.
const std::unordered_map<char32_t, std::string_view>& symbol_names() {
  // The map is never freed, so references to it hold until the program ends. emplace keeps the
  // entry already there, which makes the first keyword of a character win. The values are views,
  // so the names in the keyword table must live as long as the map.
  static const auto* names = [] {
    auto* m = new std::unordered_map<char32_t, std::string_view>();
    for (const math::KeywordSymbol& k : math::keyword_symbols()) m->emplace(k.chr, k.name);
    return m;
  }();
  return *names;
}

std::optional<std::string_view> symbol_name(char32_t c) {
  const auto& names = symbol_names();
  const auto it = names.find(c);
  if (it == names.end()) return std::nullopt;
  return it->second;
}

// These names must not be written as commands for their character. "\sqrt ", for example, would be
// read as a root and take the next item as its argument. The character itself is written instead.
bool written_as_itself(std::string_view name) {
  static constexpr std::string_view kKept[] = {"of", "box", "sqrt", "rect", "above", "below", "matrix"};
  return std::find(std::begin(kKept), std::end(kKept), name) != std::end(kKept);
}

// The space after a named symbol ends the command: alpha followed by x must give "\alpha x", since
// "\alphax" would be another command.
void escape_into(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const char32_t c = d.scalar;
    switch (c) {
      case U'#': case U'$': case U'%': case U'&': case U'_': case U'{': case U'}':
        out += '\\';
        out += static_cast<char>(c);
        break;
      case U'\\': out += "\\backslash "; break;
      case U'\u2212': out += '-'; break;
      default:
        // ASCII is settled before the symbol lookup, so a plain "+" or "=" is not turned into a
        // command even if the keyword table has a name for it.
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (auto name = symbol_name(c); name && !written_as_itself(*name)) {
          out += '\\';
          out += *name;
          out += ' ';
        } else {
          // Copies the bytes of the source instead of encoding the decoded character again.
          out.append(text.substr(i, d.length));
        }
    }
    i += d.length;
  }
}

// One wrapper at most is written, chosen in this order: ordinary text, then alphabet, then style.
// A bold script run is therefore written as "\mathcal" without the bold.
void write_run(const MRun& r, std::string& out) {
  if (r.nor) {
    out += "\\text{";
    out += r.text;
    out += '}';
    return;
  }
  auto wrapped = [&](std::string_view command) {
    out += command;
    out += '{';
    escape_into(r.text, out);
    out += '}';
  };
  switch (r.scr) {
    case MathScr::script: return wrapped("\\mathcal");
    case MathScr::fraktur: return wrapped("\\mathfrak");
    case MathScr::doubleStruck: return wrapped("\\mathbb");
    case MathScr::sansSerif: return wrapped("\\mathsf");
    case MathScr::monospace: return wrapped("\\mathtt");
    case MathScr::roman: break;
  }
  // Upright digits and signs need no command, as LaTeX sets them upright anyway, so just runs with
  // a letter are wrapped. Upright "sin" becomes "\sin ", and upright "m" becomes "\mathrm{m}".
  if (r.sty == MathSty::plain && math::has_letter(r.text)) {
    if (math::is_function_name(r.text)) {
      out += '\\';
      out += r.text;
      out += ' ';
      return;
    }
    return wrapped("\\mathrm");
  }
  if (r.sty == MathSty::bold) return wrapped("\\mathbf");
  if (r.sty == MathSty::boldItalic) return wrapped("\\boldsymbol");
  // Italic and unset styles end here without a wrapper, because letters in LaTeX mathematics are
  // italic by default.
  escape_into(r.text, out);
}

// Several commands share one mark in the reader, and one name is chosen here: "\widehat{x}" is
// read as U+0302 and comes back as "\hat{x}".
std::string_view accent_name(char32_t c) {
  switch (c) {
    case U'\u0300': return "grave";
    case U'\u0301': return "acute";
    case U'\u0302': return "hat";
    case U'\u0303': return "tilde";
    case U'\u0305': case U'\u00AF': return "bar";
    case U'\u0306': return "breve";
    case U'\u0307': return "dot";
    case U'\u0308': return "ddot";
    case U'\u030C': return "check";
    case U'\u20D6': return "overleftarrow";
    case U'\u20DB': return "dddot";
    case U'\u20E1': return "overleftrightarrow";
    default: return "vec";
  }
}

// Integrals carry their limits at the side by default in LaTeX, so write_nary leaves out
// "\nolimits" for them.
bool is_integral(char32_t c) { return (c >= U'\u222B' && c <= U'\u2233') || c == U'\u2A0C'; }

// The nodes of a list one after the other at `depth`, nothing past the depth limit.
void write_nodes(const MList& nodes, std::string& out, unsigned depth) {
  for (const MNode& n : nodes) MNode::write_latex(n, out, depth);
}

// The order is operator, placement of limits, subscript, superscript, operand, because "\limits"
// must directly follow the operator. A sum over i with limits below and above comes out as
// "\sum\limits_{i=1}^{n} {x}". The name needs no space of its own, since a backslash, a script
// mark or the later space follows it.
void write_nary(const MNary& k, std::string& out, unsigned depth) {
  if (auto name = symbol_name(k.chr)) {
    out += '\\';
    out += *name;
  } else {
    base::utf8::append(out, k.chr);
  }
  if (k.lim_loc == LimLoc::undOvr) {
    out += "\\limits";
  } else if (k.lim_loc == LimLoc::subSup && !is_integral(k.chr)) {
    out += "\\nolimits";
  }
  // A side that is hidden or empty is left out altogether, so no bare "_{}" is written.
  if (!k.sub_hide && !k.sub.empty()) {
    out += '_';
    MNode::write_latex_group(k.sub, out, depth);
  }
  if (!k.sup_hide && !k.sup.empty()) {
    out += '^';
    MNode::write_latex_group(k.sup, out, depth);
  }
  out += ' ';
  MNode::write_latex_group(k.e, out, depth);
}

void write_lim(const MLim& k, std::string& out, unsigned depth) {
  // A brace with its label has to stay one construct, "\overbrace{a}^{n}", which parse_fixed reads
  // back as a limit around the group. "\overset" would lose that link.
  if (k.e.size() == 1 && k.e[0].kind() == MKind::groupChr) {
    const auto& g = std::get<MGroupChr>(k.e[0]);
    out += g.top ? "\\overbrace" : "\\underbrace";
    MNode::write_latex_group(g.e, out, depth);
    out += k.upper ? '^' : '_';
    MNode::write_latex_group(k.lim, out, depth);
    return;
  }
  // An upright function name with something below it is written as "\lim _{...}". The space that
  // write_run leaves after the name does no harm, as the reader drops it before looking for the
  // script.
  if (!k.upper && k.e.size() == 1) {
    const MRun* r = k.e[0].run();
    if (r && r->sty == MathSty::plain && math::is_function_name(r->text)) {
      write_run(*r, out);
      out += '_';
      MNode::write_latex_group(k.lim, out, depth);
      return;
    }
  }
  out += k.upper ? "\\overset" : "\\underset";
  // The mark goes before the base, the order in which both LaTeX and parse_fixed take the two
  // arguments.
  MNode::write_latex_group(k.lim, out, depth);
  MNode::write_latex_group(k.e, out, depth);
}

// A row of an aligned array: "&" inside a run that is not literal is a column mark.
void write_array_row(const MList& row, std::string& out, unsigned depth) {
  for (const MNode& n : row) {
    const MRun* r = n.run();
    // Literal runs go the usual way, where escape_into turns "&" into "\&", so the sign is printed
    // and does not start a column.
    if (r == nullptr || r->lit || r->text.find('&') == std::string::npos) {
      MNode::write_latex(n, out, depth);
      continue;
    }
    std::string_view text = r->text;
    bool first = true;
    // Writes the pieces between the marks as separate runs with the same style, so that each "&"
    // stands outside any wrapper. A bold "a&b" gives "\mathbf{a}&\mathbf{b}", and "&=b" starts
    // with an empty piece. The last piece has no mark after it and ends the loop.
    for (;;) {
      const std::size_t amp = text.find('&');
      if (!first) out += '&';
      first = false;
      MRun piece = *r;
      piece.text = std::string(text.substr(0, amp));
      write_run(piece, out);
      if (amp == std::string_view::npos) break;
      text.remove_prefix(amp + 1);
    }
  }
}

void write_eq_arr(const MEqArr& k, std::string& out, unsigned depth) {
  const bool children = depth <= kMaxDepth;
  // A numbered equation, which parse_all stores as an array of one row, is written as the bare row
  // without "aligned".
  if (k.rows.size() == 1 && MNode::has_hash(k.rows[0])) {
    if (children) write_nodes(k.rows[0], out, depth + 1);
    return;
  }
  out += "\\begin{aligned}";
  for (std::size_t i = 0; i < k.rows.size(); ++i) {
    // The literal is two backslashes in the output. They go between rows, so there is no break
    // after the last one.
    if (i > 0) out += "\\\\";
    if (children) write_array_row(k.rows[i], out, depth + 1);
  }
  out += "\\end{aligned}";
}

void write_matrix(const MMatrix& k, std::string& out, unsigned depth) {
  const bool children = depth <= kMaxDepth;
  out += "\\begin{matrix}";
  for (std::size_t i = 0; i < k.rows.size(); ++i) {
    if (i > 0) out += "\\\\";
    for (std::size_t j = 0; j < k.rows[i].size(); ++j) {
      // The columns come from the cell lists, unlike in write_eq_arr, so an "&" within a cell is
      // text and is escaped by the run writer.
      if (j > 0) out += '&';
      if (children) write_nodes(k.rows[i][j], out, depth + 1);
    }
  }
  out += "\\end{matrix}";
}

}  // namespace

namespace math {

// The counterpart of read_delimiter: a missing delimiter is a dot. Braces must be handled before
// the ASCII branch, which would write them bare and open or close a group. The space after a name
// keeps "\langle " apart from a letter that follows.
std::string latex_delimiter(std::optional<char32_t> c) {
  if (!c) return ".";
  switch (*c) {
    case U'{': return "\\{";
    case U'}': return "\\}";
    case U'\u2016': return "\\|";
    default: break;
  }
  std::string out;
  if (*c < 0x80) {
    out += static_cast<char>(*c);
  } else if (auto name = symbol_name(*c)) {
    out += '\\';
    out += *name;
    out += ' ';
  } else {
    base::utf8::append(out, *c);
  }
  return out;
}

// Lets write_run tell names from digits and signs: "3+" has no letter, a Greek alpha has one.
// ASCII letters are tested directly, other characters through the Unicode alphabetic property.
bool has_letter(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const char32_t c = d.scalar;
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    if (c >= 0x80 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)) return true;
    i += d.length;
  }
  return false;
}

}  // namespace math

// Named symbols leave a space behind them, so a single alpha is first written as "\alpha " and
// trimmed here.
std::string MNode::to_latex(const MList& nodes) {
  std::string out;
  for (const MNode& n : nodes) write_latex(n, out, 1);
  // Trim white space (the Unicode property) at both ends.
  auto is_space = [](char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
  };
  std::size_t begin = 0;
  while (begin < out.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(out, begin);
    if (!is_space(d.scalar)) break;
    begin += d.length;
  }
  std::size_t end = out.size();
  // Steps back by whole characters, because white space outside ASCII takes several bytes.
  // Stopping at begin makes a string of nothing but white space come out empty.
  while (end > begin) {
    const std::size_t start = base::utf8::prev_boundary(out, end);
    const base::utf8::Decoded d = base::utf8::decode_lossy(out, start);
    if (!is_space(d.scalar)) break;
    end = start;
  }
  return out.substr(begin, end - begin);
}

// The braces are written even for one node, for an empty list and past the depth limit, so a
// command before it gets its argument in each case.
void MNode::write_latex_group(const MList& nodes, std::string& out, unsigned depth) {
  out += '{';
  if (depth <= kMaxDepth) {
    for (const MNode& n : nodes) write_latex(n, out, depth + 1);
  }
  out += '}';
}

void MNode::write_latex(const MNode& node, std::string& out, unsigned depth) {
  const bool children = depth <= kMaxDepth;
  switch (node.kind()) {
    case MKind::run: return write_run(*node.run(), out);
    case MKind::frac: {
      const auto& k = std::get<MFrac>(node);
      switch (k.kind) {
        case FracKind::bar:
          out += "\\frac";
          write_latex_group(k.num, out, depth);
          write_latex_group(k.den, out, depth);
          break;
        case FracKind::skewed:
        case FracKind::linear:
          // These two forms have no command here and become two groups with a slash between them.
          write_latex_group(k.num, out, depth);
          out += '/';
          write_latex_group(k.den, out, depth);
          break;
        case FracKind::noBar:
          // A fraction with a rule of zero thickness and no delimiters. The parentheses of a
          // binomial come from the delimiter node around it.
          out += "\\genfrac{}{}{0pt}{}";
          write_latex_group(k.num, out, depth);
          write_latex_group(k.den, out, depth);
          break;
      }
      return;
    }
    case MKind::script: {
      const auto& k = std::get<MScript>(node);
      switch (k.kind) {
        case ScriptKind::sup:
          write_latex_group(k.base, out, depth);
          out += '^';
          write_latex_group(k.sup, out, depth);
          break;
        case ScriptKind::sub:
          write_latex_group(k.base, out, depth);
          out += '_';
          write_latex_group(k.sub, out, depth);
          break;
        case ScriptKind::subSup:
          write_latex_group(k.base, out, depth);
          out += '_';
          write_latex_group(k.sub, out, depth);
          out += '^';
          write_latex_group(k.sup, out, depth);
          break;
        case ScriptKind::pre:
          // The empty group gives the scripts something to hang on, so that they stand before the
          // base instead of after whatever was written last.
          out += "{}_";
          write_latex_group(k.sub, out, depth);
          out += '^';
          write_latex_group(k.sup, out, depth);
          write_latex_group(k.base, out, depth);
          break;
      }
      return;
    }
    case MKind::rad: {
      const auto& k = std::get<MRad>(node);
      out += "\\sqrt";
      if (!k.deg_hide && !k.deg.empty()) {
        out += '[';
        // The degree stands in square brackets, not braces, so write_latex_group cannot be used
        // and the depth is tested here.
        if (children) write_nodes(k.deg, out, depth + 1);
        out += ']';
      }
      write_latex_group(k.e, out, depth);
      return;
    }
    case MKind::nary: return write_nary(std::get<MNary>(node), out, depth);
    case MKind::delim: {
      const auto& k = std::get<MDelim>(node);
      out += "\\left";
      out += math::latex_delimiter(k.beg);
      for (std::size_t i = 0; i < k.elems.size(); ++i) {
        if (i > 0) out += "\\middle|";
        // The elements go without braces, because "\middle" has to stand at the same group level
        // as its "\left" and "\right".
        if (children) write_nodes(k.elems[i], out, depth + 1);
      }
      out += "\\right";
      out += math::latex_delimiter(k.end);
      return;
    }
    case MKind::func: {
      const auto& k = std::get<MFunc>(node);
      // The name is written without braces and the argument in them, so "\sin {x}" reads back as
      // one function with one argument, however many nodes it has.
      if (children) write_nodes(k.name, out, depth + 1);
      write_latex_group(k.e, out, depth);
      return;
    }
    case MKind::lim: return write_lim(std::get<MLim>(node), out, depth);
    case MKind::acc: {
      const auto& k = std::get<MAcc>(node);
      out += '\\';
      out += accent_name(k.chr);
      write_latex_group(k.e, out, depth);
      return;
    }
    case MKind::bar: {
      const auto& k = std::get<MBar>(node);
      out += k.top ? "\\overline" : "\\underline";
      write_latex_group(k.e, out, depth);
      return;
    }
    case MKind::borderBox:
      out += "\\boxed";
      write_latex_group(std::get<MBorderBox>(node).e, out, depth);
      return;
    // This box has no command here, so just its content is kept as a group.
    case MKind::boxed: return write_latex_group(std::get<MBoxed>(node).e, out, depth);
    // A brace without a label. One with a label sits inside a limit node, and write_lim writes
    // both together.
    case MKind::groupChr: {
      const auto& k = std::get<MGroupChr>(node);
      out += k.top ? "\\overbrace" : "\\underbrace";
      write_latex_group(k.e, out, depth);
      return;
    }
    case MKind::eqArr: return write_eq_arr(std::get<MEqArr>(node), out, depth);
    case MKind::matrix: return write_matrix(std::get<MMatrix>(node), out, depth);
    case MKind::phant:
      out += "\\phantom";
      write_latex_group(std::get<MPhant>(node).e, out, depth);
      return;
  }
}

}  // namespace doc
