// The linear format writer: one line of text per equation node list.
#include <unicode/uchar.h>

#include <algorithm>

#include "base/utf8.h"
#include "doc/math.h"
#include "doc/math_linear.h"

namespace doc {

namespace {

using base::utf8::append;

// ICU's N mask covers decimal digits, letter-like numbers and other numbers alike, so a
// superscript two or a Roman numeral character also counts as alphanumeric.
bool is_alphanumeric(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
         (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

// A one-node operand that needs no parentheses: a delimiter, an empty run, a single character
// other than a sign, slash, script mark or space, or a word of letters, digits and full stops.
bool stands_bare(const MList& list) {
  // An empty list fails here just as a long one does, so an operand without nodes is written as
  // "()" and keeps its place in the text.
  if (list.size() != 1) return false;
  const MNode& node = list[0];
  if (node.kind() == MKind::delim) return true;
  const MRun* r = node.run();
  if (!r) return false;
  const std::string_view text = r->text;
  if (text.empty()) return true;
  std::size_t count = 0;
  // Stays true while each character is a letter, digit or full stop: "12.5" keeps it, "x+1" loses
  // it at the plus sign and ends up in parentheses.
  bool word = true;
  char32_t first = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto d = base::utf8::decode_lossy(text, i);
    if (count == 0) first = d.scalar;
    ++count;
    if (d.scalar != U'.' && !is_alphanumeric(d.scalar)) word = false;
    i += d.length;
  }
  // A lone character is judged by its own exceptions and not by `word`, so "*" stands bare
  // although it is no letter. The excepted ones would read as part of the surrounding syntax.
  if (count == 1) {
    switch (first) {
      case U'+': case U'-': case U'\u2212': case U'=': case U'/': case U'^': case U'_': case U' ':
        return false;
      default:
        return true;
    }
  }
  return word;
}

bool is_known_pair(char32_t open, char32_t close) {
  return std::any_of(math::kBracketPairs.begin(), math::kBracketPairs.end(),
                     [&](const math::BracketPair& p) { return p.open == open && p.close == close; });
}

char32_t frac_char(FracKind k) {
  switch (k) {
    case FracKind::bar: return U'/';
    case FracKind::skewed: return U'\u2044';
    case FracKind::linear: return U'\u2215';
    case FracKind::noBar: return U'\u00A6';
  }
  return U'/';
}

// Visitor with one overload per node kind, appending to a string the caller owns. Operands go
// through arg(), which adds parentheses where the list needs them; raw() adds none and serves
// parts that the structure's own marks set off, such as matrix cells.
struct Writer {
  std::string& out;
  int d;  // depth of the argument lists of the node being written

  void arg(const MList& l) { MNode::write_linear_arg(l, out, d); }
  void raw(const MList& l) { MNode::write_linear(l, out, d); }
  void ch(char32_t c) { append(out, c); }

  void operator()(const MRun& r) { out += r.text; }
  void operator()(const MFrac& f) {
    arg(f.num);
    ch(frac_char(f.kind));
    arg(f.den);
  }
  void operator()(const MScript& s) {
    switch (s.kind) {
      case ScriptKind::sup:
        arg(s.base);
        ch(U'^');
        arg(s.sup);
        break;
      case ScriptKind::sub:
        arg(s.base);
        ch(U'_');
        arg(s.sub);
        break;
      case ScriptKind::subSup:
        arg(s.base);
        ch(U'_');
        arg(s.sub);
        ch(U'^');
        arg(s.sup);
        break;
      case ScriptKind::pre:
        // Both scripts are always written, an empty one as "()".
        ch(U'_');
        arg(s.sub);
        ch(U'^');
        arg(s.sup);
        ch(U'\u2592');
        // The base comes last, and the U+2592 before it keeps it apart from the superscript
        // operand.
        arg(s.base);
        break;
    }
  }
  // Without a visible degree the radicand is an ordinary operand: the sign, then "x" or "(x+1)".
  // With a degree both parts share one pair of parentheses, as in "(3&x+1)" after the sign, so
  // neither needs its own.
  void operator()(const MRad& r) {
    ch(U'\u221A');
    if (r.deg_hide || r.deg.empty()) {
      arg(r.e);
      return;
    }
    ch(U'(');
    raw(r.deg);
    ch(U'&');
    raw(r.e);
    ch(U')');
  }
  // A limit is left out when it is hidden or empty, so a sum may show both, one or neither. The
  // U+2592 is written in each case and marks where the operand starts.
  void operator()(const MNary& n) {
    ch(n.chr);
    if (!n.sub_hide && !n.sub.empty()) {
      ch(U'_');
      arg(n.sub);
    }
    if (!n.sup_hide && !n.sup.empty()) {
      ch(U'^');
      arg(n.sup);
    }
    ch(U'\u2592');
    arg(n.e);
  }
  void operator()(const MDelim& dl) {
    // Three forms: a known pair is written as its own brackets; two absent brackets become the
    // invisible pair U+3016 and U+3017; anything else, such as one missing side, is framed by
    // U+251C and U+2524 with the brackets that exist inside the frame.
    const bool pair = dl.beg && dl.end && is_known_pair(*dl.beg, *dl.end);
    const bool none = !dl.beg && !dl.end;
    if (pair) {
      ch(*dl.beg);
    } else if (none) {
      ch(U'\u3016');
    } else {
      ch(U'\u251C');
      if (dl.beg) ch(*dl.beg);
    }
    for (std::size_t i = 0; i < dl.elems.size(); ++i) {
      if (i > 0) ch(U'\u2502');
      raw(dl.elems[i]);
    }
    if (pair) {
      ch(*dl.end);
    } else if (none) {
      ch(U'\u3017');
    } else {
      if (dl.end) ch(*dl.end);
      ch(U'\u2524');
    }
  }
  // The invisible function application character U+2061 separates the name from its operand, so
  // the name goes without parentheses.
  void operator()(const MFunc& f) {
    raw(f.name);
    ch(U'\u2061');
    arg(f.e);
  }
  void operator()(const MLim& l) {
    arg(l.e);
    ch(l.upper ? U'\u2534' : U'\u252C');
    arg(l.lim);
  }
  void operator()(const MAcc& a) {
    arg(a.e);
    ch(a.chr);
  }
  void operator()(const MBar& b) {
    ch(b.top ? U'\u00AF' : U'\u2581');
    arg(b.e);
  }
  void operator()(const MBorderBox& b) {
    ch(U'\u25AD');
    arg(b.e);
  }
  void operator()(const MBoxed& b) {
    ch(U'\u25A1');
    arg(b.e);
  }
  void operator()(const MGroupChr& g) {
    ch(g.chr);
    arg(g.e);
  }
  void operator()(const MPhant& p) {
    ch(U'\u27E1');
    arg(p.e);
  }
  void operator()(const MEqArr& a) {
    // An equation with its number is kept as the bare row, ending in "#" and the number.
    if (a.rows.size() == 1 && MNode::has_hash(a.rows[0])) {
      raw(a.rows[0]);
      return;
    }
    ch(U'\u2588');
    ch(U'(');
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
      if (i > 0) ch(U'@');
      raw(a.rows[i]);
    }
    ch(U')');
  }
  // Cells are joined by "&" and rows by "@": a two by two matrix gives "(a&b@c&d)" after its sign.
  void operator()(const MMatrix& m) {
    ch(U'\u25A0');
    ch(U'(');
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      if (i > 0) ch(U'@');
      for (std::size_t j = 0; j < m.rows[i].size(); ++j) {
        if (j > 0) ch(U'&');
        raw(m.rows[i][j]);
      }
    }
    ch(U')');
  }
};

}  // namespace

// Depth counts nested argument lists, with 0 for the outermost. A list beyond kMathMaxDepth adds
// no text, which bounds the recursion; the parentheses of such an operand are still written by
// write_linear_arg.
void MNode::write_linear(const MList& list, std::string& out, int depth) {
  if (depth > kMathMaxDepth) return;
  // The arguments of these nodes lie one level deeper than the list itself. The depth must grow
  // here, since arg() and raw() pass it on unchanged.
  Writer w{out, depth + 1};
  for (const MNode& node : list) std::visit(w, static_cast<const MNodeVariant&>(node));
}

std::string MNode::to_linear(const MList& list) {
  std::string out;
  write_linear(list, out, 0);
  return out;
}

// A fraction of "a+b" over "2" passes here twice and comes out as "(a+b)/2".
void MNode::write_linear_arg(const MList& list, std::string& out, int depth) {
  // Whether the operand can stand bare depends on the list alone, so the text is written
  // straight into `out`.
  const bool bare = stands_bare(list);
  if (!bare) out += '(';
  write_linear(list, out, depth);
  if (!bare) out += ')';
}

}  // namespace doc
