/*
 * Turns a MathML part into the model's equation tree in two passes. read_tree first builds a tree
 * of Node values from the XML events, and Converter then walks that tree and appends model nodes
 * to lists. Within Converter, list reads siblings in order and calls one for each; one picks the
 * model structure by element name and calls back into list through argument and child. scripts and
 * list share the pending_nary_ flag, which is how a large operator gets the sibling after it as
 * its operand. A depth count goes down through these calls, and content past kMaxDepth is dropped.
 */
#include "odt/mathml_read.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"
#include "odt/read_xml.h"

namespace odt {
namespace {

using doc::MList;
using doc::MNode;

// The elements of a formula, read whole first: a formula is small, and its structures need
// their children in hand (a script's base, a large operator's operand after it).
struct Node {
  std::string name;  // the local name
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Node> children;
  std::string text;  // a token's characters

  // The view points into this node's own strings, so it must not outlive the node. An absent
  // attribute and an empty one both give an empty view; code that must tell them apart searches
  // attributes itself, as the mfenced case does.
  std::string_view attr(std::string_view key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return {};
  }
};

// Counts start tags over the whole part. Passing the cap gives no formula at all, not a shortened
// one.
constexpr std::size_t kMaxNodes = 100'000;
constexpr int kMaxDepth = doc::kMathMaxDepth;

// Cuts at the last colon, so "math:mi" and "mi" both give "mi". The namespace itself is not
// checked.
std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The attributes a formula's reading looks at.
constexpr std::string_view kAttributes[] = {"mathvariant", "linethickness", "bevelled", "accent", "accentunder",
                                            "open",        "close",         "separators", "fence",  "stretchy",
                                            "notation",    "display",       "encoding"};

// Keeps the chain of open elements on a stack and moves each one into its parent when its end tag
// comes. The root is set only when the outermost element closes, so events that run out before
// that give nullopt.
std::optional<Node> read_tree(std::span<const std::uint8_t> part) {
  read::EventReader events(part);
  std::vector<Node> open;
  std::optional<Node> root;
  std::size_t count = 0;
  while (const read::Event* event = events.next()) {
    switch (event->kind) {
      case read::Event::Kind::start: {
        // A start tag after the root has closed ends the reading with that root. When the node cap
        // is hit, root is still unset, so the same return gives nullopt.
        if (root || ++count > kMaxNodes) return root;
        Node node;
        node.name = std::string(local_name(event->name));
        for (const std::string_view key : kAttributes)
          if (auto value = event->attributes().get(key)) node.attributes.emplace_back(std::string(key), std::string(*value));
        // With nothing open this is the outermost element, and it must be math.
        if (open.empty() && node.name != "math") return std::nullopt;
        open.push_back(std::move(node));
        break;
      }
      case read::Event::Kind::end: {
        if (open.empty()) return root;
        Node done = std::move(open.back());
        open.pop_back();
        if (open.empty()) {
          root = std::move(done);
        } else if (open.size() <= static_cast<std::size_t>(kMaxDepth) * 2) {
          // After the pop, open.size() is the number of ancestors. An element with more than twice
          // kMaxDepth of them is dropped with its whole subtree, which bounds the recursion over
          // the tree. The tree limit is looser than the converter's because a wrapping mrow in an
          // argument costs no depth step of its own.
          open.back().children.push_back(std::move(done));
        }
        break;
      }
      case read::Event::Kind::text:
        if (!open.empty()) open.back().text.append(event->text);
        break;
    }
  }
  return root;
}

bool is_token(std::string_view name) {
  return name == "mi" || name == "mn" || name == "mo" || name == "mtext" || name == "ms";
}

// Trimming removes the line breaks and indentation that may surround a token's characters in the
// XML.
std::string token_text(const Node& node) {
  return std::string(base::trim_ascii_space(node.text, base::kXmlSpace));
}

// Gives 0 for empty text, which scripts also uses to mean that there is no usable mark.
char32_t first_char(std::string_view text) {
  if (text.empty()) return 0;
  return base::utf8::decode_lossy(text, 0).scalar;
}

// A single character of a token.
bool single_char(std::string_view text) {
  // True when the first decoded character covers every byte, so it counts characters and not
  // bytes: a two-byte Greek letter passes and "ab" does not.
  return !text.empty() && base::utf8::decode_lossy(text, 0).length == text.size();
}

// Only a direct mo with exactly one character counts. An operator wrapped in an mrow is treated as
// an ordinary base.
bool is_large_operator(const Node& node) {
  if (node.name != "mo") return false;
  const std::string text = token_text(node);
  if (!single_char(text)) return false;
  switch (first_char(text)) {
    case U'\u2211': case U'\u220F': case U'\u2210': case U'\u222B': case U'\u222C': case U'\u222D':
    case U'\u222E': case U'\u222F': case U'\u2230': case U'\u22C0': case U'\u22C1': case U'\u22C2':
    case U'\u22C3': case U'\u2A00': case U'\u2A01': case U'\u2A02': return true;
    default: return false;
  }
}

// Matches whole values only. Nullopt means that no style was given, which run() keeps distinct
// from plain.
std::optional<doc::MathSty> style_of(std::string_view variant) {
  if (variant == "normal") return doc::MathSty::plain;
  if (variant == "bold") return doc::MathSty::bold;
  if (variant == "italic") return doc::MathSty::italic;
  if (variant == "bold-italic") return doc::MathSty::boldItalic;
  return std::nullopt;
}

doc::MathScr alphabet_of(std::string_view variant) {
  if (variant == "double-struck") return doc::MathScr::doubleStruck;
  if (variant == "script" || variant == "bold-script") return doc::MathScr::script;
  if (variant == "fraktur" || variant == "bold-fraktur") return doc::MathScr::fraktur;
  // A substring test, since the name can stand at either end: "bold-sans-serif" and
  // "sans-serif-italic" both match.
  if (variant.find("sans-serif") != std::string_view::npos) return doc::MathScr::sansSerif;
  if (variant == "monospace") return doc::MathScr::monospace;
  return doc::MathScr::roman;
}

// The combining accent of an over mark.
std::optional<char32_t> accent_of(char32_t c) {
  // Combining characters are already in the wanted form and pass through. The switch maps spacing
  // look-alikes to them, so '^' gives U+0302.
  if ((c >= 0x300 && c <= 0x36F) || (c >= 0x20D0 && c <= 0x20FF)) return c;
  switch (c) {
    case U'^': case U'\u02C6': return U'\u0302';
    case U'~': case U'\u02DC': return U'\u0303';
    case U'\u00A8': return U'\u0308';
    case U'\u02D9': return U'\u0307';
    case U'\u2192': case U'\u20D7': return U'\u20D7';
    case U'\u2190': return U'\u20D6';
    case U'\u02C7': return U'\u030C';
    case U'\u00B4': return U'\u0301';
    case U'`': return U'\u0300';
    case U'\u02D8': return U'\u0306';
    default: return std::nullopt;
  }
}

bool is_bar_char(char32_t c) { return c == U'\u00AF' || c == U'\u203E' || c == U'_' || c == U'\u0332' || c == U'\u0305'; }

class Converter {
 public:
  // Reads siblings left to right and may use up two nodes in one turn. For a sum with limits
  // followed by x and y, x becomes the operand and y stays a sibling.
  MList list(const std::vector<Node>& nodes, int depth) {
    MList out;
    if (depth > kMaxDepth) return out;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const Node& node = nodes[i];
      // A node that gave nothing left out unchanged, so its last entry must not be looked at
      // again.
      if (!one(node, depth, out)) continue;
      // A large operator with its limits takes the element after it as its operand.
      if (!out.empty())
        if (auto* nary = std::get_if<doc::MNary>(&out.back()); nary && nary->e.empty() && pending_nary_ && i + 1 < nodes.size()) {
          pending_nary_ = false;
          MList operand;
          // The operand goes to a list of its own, because appending to out could reallocate it
          // and leave nary dangling.
          one(nodes[++i], depth + 1, operand);
          nary->e = std::move(operand);
        }
      // Cleared after every node that gave something, so a flag set deep inside a fraction or a
      // nested row cannot make a later sibling an operand.
      pending_nary_ = false;
    }
    return out;
  }

 private:
  // The node's children as one list (an element that holds one argument).
  MList argument(const Node& node, int depth) {
    // A wrapper's children are read directly at depth + 1, the same step a bare element takes, so
    // wrapping an argument in mrow costs no extra depth.
    if (node.name == "mrow" || node.name == "mstyle" || node.name == "mpadded") return list(node.children, depth + 1);
    MList out;
    one(node, depth + 1, out);
    return out;
  }
  MList child(const Node& node, std::size_t k, int depth) {
    // A missing child gives an empty list, so a fraction with only a numerator still becomes a
    // fraction.
    return k < node.children.size() ? argument(node.children[k], depth) : MList{};
  }

  doc::MRun run(const Node& node) {
    doc::MRun r = doc::MRun::from_text(token_text(node));
    const std::string_view variant = node.attr("mathvariant");
    r.sty = style_of(variant);
    r.scr = alphabet_of(variant);
    // The upright rule below applies only to mi without a style: "sin" becomes plain, while "x"
    // keeps no style.
    if (node.name == "mtext" || node.name == "ms") r.nor = true;
    // A name of several letters reads upright, as a function's does.
    if (node.name == "mi" && !r.sty && !single_char(r.text)) r.sty = doc::MathSty::plain;
    return r;
  }

  // Appends what the node gives; false when it gives nothing.
  bool one(const Node& node, int depth, MList& out) {
    if (depth > kMaxDepth) return false;
    const std::string_view name = node.name;
    if (is_token(name)) {
      doc::MRun r = run(node);
      // A token of nothing but white space is trimmed to empty and gives no run.
      if (r.text.empty()) return false;
      out.push_back(std::move(r));
      return true;
    }
    if (name == "mspace") {
      // The run is built directly because token_text would trim the space away. The element's
      // width is not read.
      out.push_back(doc::MRun::from_text(" "));
      return true;
    }
    if (name == "semantics") {
      if (node.children.empty()) return false;
      // Only the first child is the formula; annotations that follow it are skipped.
      return one(node.children.front(), depth + 1, out);
    }
    if (name == "annotation" || name == "annotation-xml" || name == "none" || name == "mprescripts" ||
        name == "maligngroup" || name == "malignmark")
      return false;
    if (name == "mfrac") {
      doc::MFrac f;
      // Only the exact values "0" and "0pt" remove the bar. If bevelled is also "true", the next
      // test overrides this one.
      if (node.attr("linethickness") == "0" || node.attr("linethickness") == "0pt") f.kind = doc::FracKind::noBar;
      if (node.attr("bevelled") == "true") f.kind = doc::FracKind::skewed;
      f.num = child(node, 0, depth);
      f.den = child(node, 1, depth);
      out.push_back(std::move(f));
      return true;
    }
    if (name == "msqrt") {
      doc::MRad r;
      r.deg_hide = true;
      // msqrt takes all its children as one radicand, unlike mroot, whose first child is the
      // radicand and second the degree.
      r.e = list(node.children, depth + 1);
      out.push_back(std::move(r));
      return true;
    }
    if (name == "mroot") {
      doc::MRad r;
      r.e = child(node, 0, depth);
      r.deg = child(node, 1, depth);
      out.push_back(std::move(r));
      return true;
    }
    if (name == "msub" || name == "msup" || name == "msubsup" || name == "munder" || name == "mover" ||
        name == "munderover")
      return scripts(node, depth, out);
    if (name == "mmultiscripts") {
      doc::MScript s;
      s.kind = doc::ScriptKind::subSup;
      s.base = child(node, 0, depth);
      s.sub = child(node, 1, depth);
      s.sup = child(node, 2, depth);
      out.push_back(std::move(s));
      return true;
    }
    if (name == "mfenced") {
      doc::MDelim d;
      // Searches the attributes directly, so the fallback applies only when the attribute is
      // absent and an empty value is returned as it stands.
      const auto get = [&](std::string_view key, std::string_view fallback) -> std::string {
        for (const auto& [k, v] : node.attributes)
          if (k == key) return v;
        return std::string(fallback);
      };
      const std::string beg = get("open", "(");
      const std::string end = get("close", ")");
      const std::string sep = get("separators", ",");
      d.beg = beg.empty() ? std::optional<char32_t>() : first_char(beg);
      d.end = end.empty() ? std::optional<char32_t>() : first_char(end);
      if (!sep.empty()) d.sep = first_char(base::trim_ascii_space(sep, base::kXmlSpace));
      for (const Node& c : node.children) d.elems.push_back(argument(c, depth));
      // A fence without content still gets one empty element, so elems is never empty.
      if (d.elems.empty()) d.elems.emplace_back();
      out.push_back(std::move(d));
      return true;
    }
    if (name == "mtable") {
      std::vector<std::vector<MList>> rows;
      // Stays true only while every row has exactly one cell. Three rows of one cell become an
      // equation array of three lines; a row with two cells or none makes the whole table a
      // matrix.
      bool one_column = true;
      for (const Node& row : node.children) {
        if (row.name != "mtr" && row.name != "mlabeledtr") continue;
        std::vector<MList> cells;
        for (const Node& cell : row.children)
          if (cell.name == "mtd") cells.push_back(list(cell.children, depth + 1));
        one_column = one_column && cells.size() == 1;
        rows.push_back(std::move(cells));
      }
      if (rows.empty()) return false;
      if (one_column) {
        doc::MEqArr e;
        // front() is valid here because one_column proves that each row holds one cell.
        for (auto& cells : rows) e.rows.push_back(std::move(cells.front()));
        out.push_back(std::move(e));
      } else {
        doc::MMatrix m;
        m.rows = std::move(rows);
        out.push_back(std::move(m));
      }
      return true;
    }
    if (name == "menclose") {
      const std::string_view notation = node.attr("notation");
      if (notation == "radical") {
        doc::MRad r;
        r.deg_hide = true;
        r.e = list(node.children, depth + 1);
        out.push_back(std::move(r));
      } else {
        doc::MBorderBox b;
        b.e = list(node.children, depth + 1);
        out.push_back(std::move(b));
      }
      return true;
    }
    if (name == "mphantom") {
      doc::MPhant p;
      p.show = false;
      p.e = list(node.children, depth + 1);
      out.push_back(std::move(p));
      return true;
    }
    // Must come before the general case, which would unwrap the row and leave its fences as
    // ordinary runs.
    if (name == "mrow" && fenced(node, depth, out)) return true;
    // mrow, mstyle, mpadded, merror, math and what is not known: their content.
    const std::size_t before = out.size();
    for (MNode& n : list(node.children, depth + 1)) out.push_back(std::move(n));
    // An element whose content gave nothing counts as nothing itself, so list passes over it.
    return out.size() > before;
  }

  // A row between two fences (LibreOffice writes "left ( … right )" so) as a delimiter.
  bool fenced(const Node& row, int depth, MList& out) {
    const auto& c = row.children;
    // The size test also keeps the range of inner nodes below valid. With exactly two children
    // that range is empty and the delimiter holds one empty list.
    if (c.size() < 2 || c.front().name != "mo" || c.back().name != "mo") return false;
    // Both marks must say fence="true" outright; parentheses without the attribute stay runs.
    if (c.front().attr("fence") != "true" || c.back().attr("fence") != "true") return false;
    doc::MDelim d;
    const std::string beg = token_text(c.front());
    const std::string end = token_text(c.back());
    d.beg = beg.empty() ? std::optional<char32_t>() : first_char(beg);
    d.end = end.empty() ? std::optional<char32_t>() : first_char(end);
    d.elems.push_back(list(std::vector<Node>(c.begin() + 1, c.end() - 1), depth + 1));
    out.push_back(std::move(d));
    return true;
  }

  // Tries a large operator first, then sub and sup scripts, then over and under marks, and last
  // plain limits. Child 0 is the base. The upper part is child 2 when the element also has a lower
  // one, else child 1.
  bool scripts(const Node& node, int depth, MList& out) {
    const std::string_view name = node.name;
    if (node.children.empty()) return false;
    const Node& base = node.children.front();
    const bool under = name == "munder" || name == "munderover";
    const bool over = name == "mover" || name == "munderover";
    const bool sub = name == "msub" || name == "msubsup";
    const bool sup = name == "msup" || name == "msubsup";
    if (is_large_operator(base)) {
      doc::MNary n;
      // For an msubsup of an integral sign, 0 and 1, chr is the sign, sub holds 0, sup holds 1 and
      // the limits sit beside the operator.
      n.chr = first_char(token_text(base));
      n.lim_loc = (under || over) ? doc::LimLoc::undOvr : doc::LimLoc::subSup;
      if (sub || under) n.sub = child(node, 1, depth);
      if (sup) n.sup = child(node, name == "msubsup" ? 2 : 1, depth);
      if (over) n.sup = child(node, name == "munderover" ? 2 : 1, depth);
      n.sub_hide = n.sub.empty();
      n.sup_hide = n.sup.empty();
      out.push_back(std::move(n));
      // Set after the limits are read, since reading them can set or clear the flag. list checks
      // it right after this call returns.
      pending_nary_ = true;
      return true;
    }
    if (sub || sup) {
      doc::MScript s;
      s.kind = sub && sup ? doc::ScriptKind::subSup : sub ? doc::ScriptKind::sub : doc::ScriptKind::sup;
      s.base = argument(base, depth);
      if (sub) s.sub = child(node, 1, depth);
      if (sup) s.sup = child(node, sub ? 2 : 1, depth);
      out.push_back(std::move(s));
      return true;
    }
    // Over and under marks: an accent, a bar or a brace; else limits.
    const std::size_t mark_index = 1;
    // The mark must be a direct mo. Any other child, such as an mrow around the mark, is read as a
    // limit.
    if (mark_index < node.children.size() && name != "munderover" && node.children[mark_index].name == "mo") {
      const std::string mark = token_text(node.children[mark_index]);
      // A mark of several characters gives 0 and falls through to the limits.
      const char32_t c = single_char(mark) ? first_char(mark) : 0;
      // Bars are tested before accents because U+0305 and U+0332 also lie in the combining range
      // that accent_of accepts.
      if (c != 0 && is_bar_char(c)) {
        out.push_back(doc::MBar{over, argument(base, depth)});
        return true;
      }
      if (c == U'\u23DE' || c == U'\u23DF' || c == U'\u23DC' || c == U'\u23DD') {
        out.push_back(doc::MGroupChr{c, over, argument(base, depth)});
        return true;
      }
      // Accents exist only above the base; the same character below it becomes a lower limit.
      if (over && c != 0)
        if (auto accent = accent_of(c)) {
          out.push_back(doc::MAcc{*accent, argument(base, depth)});
          return true;
        }
    }
    if (name == "munderover") {
      // The model's limit node holds one limit, so two are nested: the upper one wraps the base,
      // and the lower one wraps that. Child 1 is the lower limit and child 2 the upper.
      doc::MLim upper{true, argument(base, depth), child(node, 2, depth)};
      MList inner;
      inner.push_back(std::move(upper));
      out.push_back(doc::MLim{false, std::move(inner), child(node, 1, depth)});
      return true;
    }
    out.push_back(doc::MLim{over, argument(base, depth), child(node, 1, depth)});
    return true;
  }

  // True from the moment scripts appends a large operator until list has offered it the next
  // sibling.
  bool pending_nary_ = false;
};

}  // namespace

std::optional<doc::Math> read_mathml(std::span<const std::uint8_t> part) {
  const std::optional<Node> root = read_tree(part);
  if (!root) return std::nullopt;
  doc::Math math;
  Converter converter;
  // Starts from the children because read_tree has already checked that the root is math.
  math.nodes = converter.list(root->children, 0);
  MNode::tidy(math.nodes, 0);
  math.linear = false;
  return math;
}

}  // namespace odt
