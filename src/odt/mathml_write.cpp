/*
 * Writes the model's equation tree as a MathML document by appending to one string. mathml writes
 * the frame, write_list goes through a list, and write_node picks the markup for each node type
 * and calls back into write_list, mostly through row. Runs go to write_run, which splits their
 * text into number, name and operator tokens. Several shapes written here are ones read_mathml
 * looks for, such as bare mo marks and operands held in one mrow. Depth grows by one with each
 * nested list, and nodes past kMathMaxDepth are left out while the tags around them still close.
 */
#include "odt/mathml_write.h"

#include <cstdint>

#include "base/utf8.h"
#include "odt/write_xml.h"

namespace odt {
namespace {

using write::attr;
using write::escape;

void write_list(std::string& out, const doc::MList& list, int depth);

std::string utf8_of(char32_t c) {
  std::string out;
  base::utf8::append(out, c);
  return out;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
// The Latin range leaves out U+00D7 and U+00F7, the multiplication and division signs, so
// write_run gives them as operators.
bool is_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x391 && c <= 0x3C9) || (c >= 0x1D400 && c <= 0x1D7FF) ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// mathvariant holds a single value, so alphabet and style are merged into one name. An alphabet
// other than roman decides first, and double-struck and monospace take no style. A roman run
// without a style gives an empty string, which token_attributes reads as no attribute.
std::string variant(const doc::MRun& run) {
  std::string_view base;
  const bool bold = run.sty == doc::MathSty::bold || run.sty == doc::MathSty::boldItalic;
  const bool italic = run.sty == doc::MathSty::italic || run.sty == doc::MathSty::boldItalic;
  switch (run.scr) {
    case doc::MathScr::script: return bold ? "bold-script" : "script";
    case doc::MathScr::fraktur: return bold ? "bold-fraktur" : "fraktur";
    case doc::MathScr::doubleStruck: return "double-struck";
    case doc::MathScr::sansSerif: return bold ? (italic ? "sans-serif-bold-italic" : "bold-sans-serif") : (italic ? "sans-serif-italic" : "sans-serif");
    case doc::MathScr::monospace: return "monospace";
    case doc::MathScr::roman: break;
  }
  if (!run.sty) return std::string(base);
  switch (*run.sty) {
    case doc::MathSty::plain: return "normal";
    case doc::MathSty::bold: return "bold";
    case doc::MathSty::italic: return "italic";
    case doc::MathSty::boldItalic: return "bold-italic";
  }
  return {};
}

std::string token_attributes(const doc::MRun& run, std::string_view variant_value) {
  std::string out;
  if (!variant_value.empty()) attr(out, "mathvariant", variant_value);
  if (run.size) attr(out, "mathsize", write::pt(*run.size));
  if (run.color) attr(out, "mathcolor", write::color(*run.color));
  return out;
}

// Escapes only the text. The attributes go straight after the element name, so they must start
// with a space and be escaped already.
void token(std::string& out, std::string_view element, std::string_view attributes, std::string_view text) {
  out += "<";
  out += element;
  out += attributes;
  out += ">";
  out += escape(text);
  out += "</";
  out += element;
  out += ">";
}

// Splits "2x+3.14" into mn 2, mi x, mo + and mn 3.14. A run marked nor is not split and goes out
// whole as mtext, spaces included; in other runs spaces are dropped.
void write_run(std::string& out, const doc::MRun& run) {
  if (run.text.empty()) return;
  const std::string v = variant(run);
  if (run.nor) {
    token(out, "mtext", token_attributes(run, v), run.text);
    return;
  }
  const std::string_view t = run.text;
  std::size_t i = 0;
  while (i < t.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(t, i);
    const char32_t c = d.scalar;
    if (c == ' ') {
      i += d.length;
      continue;
    }
    if (is_digit(c)) {
      std::size_t end = i;
      while (end < t.size()) {
        const base::utf8::Decoded e = base::utf8::decode_lossy(t, end);
        // A point belongs to the number only when a digit follows: "3.14" is one token, while "3."
        // gives mn 3 and then mo for the point. Looking at a single byte is enough, because ASCII
        // digits take one byte in UTF-8.
        if (!is_digit(e.scalar) && !(e.scalar == '.' && end + 1 < t.size() && is_digit(static_cast<unsigned char>(t[end + 1]))))
          break;
        end += e.length;
      }
      token(out, "mn", token_attributes(run, v), t.substr(i, end - i));
      i = end;
      continue;
    }
    if (is_letter(c)) {
      // A plain run's letters are one name; otherwise each letter is a variable of its own.
      std::size_t end = i + d.length;
      if (run.sty == doc::MathSty::plain) {
        while (end < t.size() && is_letter(base::utf8::decode_lossy(t, end).scalar)) end += base::utf8::decode_lossy(t, end).length;
      }
      token(out, "mi", token_attributes(run, v), t.substr(i, end - i));
      i = end;
      continue;
    }
    // Anything else becomes an operator of one character, with size and colour but no variant.
    token(out, "mo", token_attributes(run, {}), t.substr(i, d.length));
    i += d.length;
  }
}

// Makes a list exactly one element. Fractions, scripts and roots tell their arguments apart by
// position, so an empty list must still write an empty mrow, or the next argument would move into
// its place.
void row(std::string& out, const doc::MList& list, int depth) {
  out += "<mrow>";
  write_list(out, list, depth + 1);
  out += "</mrow>";
}

void operator_token(std::string& out, char32_t c, std::string_view attributes = {}) {
  token(out, "mo", attributes, utf8_of(c));
}

// Tries the node types in turn, and each branch returns once its markup is written.
void write_node(std::string& out, const doc::MNode& node, int depth) {
  if (depth > doc::kMathMaxDepth) return;
  if (const auto* run = node.run()) return write_run(out, *run);
  if (const auto* f = std::get_if<doc::MFrac>(&node)) {
    // A linear fraction has no mfrac form here, so it is written as a row with a slash between its
    // two parts.
    if (f->kind == doc::FracKind::linear) {
      out += "<mrow>";
      row(out, f->num, depth);
      operator_token(out, '/');
      row(out, f->den, depth);
      out += "</mrow>";
      return;
    }
    out += "<mfrac";
    if (f->kind == doc::FracKind::noBar) attr(out, "linethickness", "0");
    if (f->kind == doc::FracKind::skewed) attr(out, "bevelled", "true");
    out += ">";
    row(out, f->num, depth);
    row(out, f->den, depth);
    out += "</mfrac>";
    return;
  }
  if (const auto* s = std::get_if<doc::MScript>(&node)) {
    switch (s->kind) {
      case doc::ScriptKind::sup:
        out += "<msup>";
        row(out, s->base, depth);
        row(out, s->sup, depth);
        out += "</msup>";
        return;
      case doc::ScriptKind::sub:
        out += "<msub>";
        row(out, s->base, depth);
        row(out, s->sub, depth);
        out += "</msub>";
        return;
      case doc::ScriptKind::subSup:
        out += "<msubsup>";
        row(out, s->base, depth);
        row(out, s->sub, depth);
        row(out, s->sup, depth);
        out += "</msubsup>";
        return;
      case doc::ScriptKind::pre:
        // Scripts after the mprescripts marker stand before the base, the lower one first.
        out += "<mmultiscripts>";
        row(out, s->base, depth);
        out += "<mprescripts/>";
        row(out, s->sub, depth);
        row(out, s->sup, depth);
        out += "</mmultiscripts>";
        return;
    }
  }
  if (const auto* r = std::get_if<doc::MRad>(&node)) {
    // A degree that is hidden or empty gives msqrt, which takes its content without a row. mroot
    // needs exactly two children, the radicand and then the degree.
    if (r->deg_hide || r->deg.empty()) {
      out += "<msqrt>";
      write_list(out, r->e, depth + 1);
      out += "</msqrt>";
    } else {
      out += "<mroot>";
      row(out, r->e, depth);
      row(out, r->deg, depth);
      out += "</mroot>";
    }
    return;
  }
  if (const auto* n = std::get_if<doc::MNary>(&node)) {
    const bool under_over = n->effective_lim_loc() == doc::LimLoc::undOvr;
    // A limit is written only if it is both shown and non-empty, so a hidden one is left out even
    // when it has content.
    const bool sub = !n->sub_hide && !n->sub.empty();
    const bool sup = !n->sup_hide && !n->sup.empty();
    out += "<mrow>";
    // Built apart from out because the operator goes inside the script element as its base, and
    // that element's opening tag depends on which limits exist.
    std::string op;
    operator_token(op, n->chr, n->grow ? R"( stretchy="true" largeop="true")" : R"( largeop="true")");
    if (sub && sup) {
      out += under_over ? "<munderover>" : "<msubsup>";
      out += op;
      row(out, n->sub, depth);
      row(out, n->sup, depth);
      out += under_over ? "</munderover>" : "</msubsup>";
    } else if (sub || sup) {
      const std::string_view element = under_over ? (sub ? "munder" : "mover") : (sub ? "msub" : "msup");
      out += "<" + std::string(element) + ">" + op;
      row(out, sub ? n->sub : n->sup, depth);
      out += "</" + std::string(element) + ">";
    } else {
      out += op;
    }
    // The operand must be one element, since the reader takes just the one sibling after the
    // operator. Without the row, x+1 would come back with only x as the operand.
    row(out, n->e, depth);
    out += "</mrow>";
    return;
  }
  if (const auto* d = std::get_if<doc::MDelim>(&node)) {
    out += "<mrow>";
    const std::string fence = d->grow ? R"( fence="true" stretchy="true")" : R"( fence="true" stretchy="false")";
    // An unset fence means a parenthesis, while a stored 0 means that no fence is written on that
    // side.
    const char32_t beg = d->beg.value_or('(');
    const char32_t end = d->end.value_or(')');
    if (beg != 0) operator_token(out, beg, fence);
    for (std::size_t k = 0; k < d->elems.size(); ++k) {
      if (k > 0) operator_token(out, d->sep.value_or('|'), R"( separator="true")");
      // Separators go only between elements, so three elements get two. One that is not set is
      // written as a vertical bar.
      row(out, d->elems[k], depth);
    }
    if (end != 0) operator_token(out, end, fence);
    out += "</mrow>";
    return;
  }
  if (const auto* f = std::get_if<doc::MFunc>(&node)) {
    out += "<mrow>";
    // Copied because the node is const and its runs need a style. Without plain, write_run would
    // split "sin" into three separate variables.
    doc::MList name = f->name;
    for (doc::MNode& part : name)
      if (doc::MRun* run = part.run(); run && !run->sty) run->sty = doc::MathSty::plain;
    row(out, name, depth);
    // U+2061 is the invisible function application operator, which ties the name to its argument.
    operator_token(out, 0x2061);
    row(out, f->e, depth);
    out += "</mrow>";
    return;
  }
  if (const auto* l = std::get_if<doc::MLim>(&node)) {
    out += l->upper ? "<mover>" : "<munder>";
    row(out, l->e, depth);
    row(out, l->lim, depth);
    out += l->upper ? "</mover>" : "</munder>";
    return;
  }
  if (const auto* a = std::get_if<doc::MAcc>(&node)) {
    out += R"(<mover accent="true">)";
    row(out, a->e, depth);
    // The mark is a bare mo, not a row, because the reader recognises accents, bars and braces
    // only in that form.
    operator_token(out, a->chr);
    out += "</mover>";
    return;
  }
  if (const auto* b = std::get_if<doc::MBar>(&node)) {
    out += b->top ? R"(<mover accent="true">)" : R"(<munder accentunder="true">)";
    row(out, b->e, depth);
    // Both characters are in the reader's is_bar_char, so a bar above or below comes back as a
    // bar.
    operator_token(out, b->top ? 0x00AF : 0x005F, R"( stretchy="true")");
    out += b->top ? "</mover>" : "</munder>";
    return;
  }
  if (const auto* b = std::get_if<doc::MBorderBox>(&node)) {
    std::string notation;
    if (!b->hide[0]) notation += " top";
    if (!b->hide[1]) notation += " bottom";
    if (!b->hide[2]) notation += " left";
    if (!b->hide[3]) notation += " right";
    if (b->strike[0]) notation += " horizontalstrike";
    if (b->strike[1]) notation += " verticalstrike";
    if (b->strike[2]) notation += " updiagonalstrike";
    if (b->strike[3]) notation += " downdiagonalstrike";
    out += "<menclose";
    // Each name was added with a space before it, and substr(1) drops the first one. With top and
    // bottom hidden and no strikes, " left right" becomes "left right".
    attr(out, "notation", notation.empty() ? std::string("box") : notation.substr(1));
    out += ">";
    write_list(out, b->e, depth + 1);
    out += "</menclose>";
    return;
  }
  if (const auto* b = std::get_if<doc::MBoxed>(&node)) {
    out += R"(<menclose notation="box">)";
    write_list(out, b->e, depth + 1);
    out += "</menclose>";
    return;
  }
  if (const auto* g = std::get_if<doc::MGroupChr>(&node)) {
    out += g->top ? "<mover>" : "<munder>";
    row(out, g->e, depth);
    operator_token(out, g->chr, R"( stretchy="true")");
    out += g->top ? "</mover>" : "</munder>";
    return;
  }
  if (const auto* e = std::get_if<doc::MEqArr>(&node)) {
    out += "<mtable>";
    // One cell in each row is the shape that the reader turns back into an equation array.
    for (const doc::MList& line : e->rows) {
      out += "<mtr><mtd>";
      write_list(out, line, depth + 1);
      out += "</mtd></mtr>";
    }
    out += "</mtable>";
    return;
  }
  if (const auto* m = std::get_if<doc::MMatrix>(&node)) {
    out += "<mtable>";
    for (const std::vector<doc::MList>& cells : m->rows) {
      out += "<mtr>";
      for (std::size_t c = 0; c < cells.size(); ++c) {
        out += "<mtd";
        // col_jc may be shorter than the row, so the index is checked first. Centre is MathML's
        // default alignment and is not written.
        if (c < m->col_jc.size() && m->col_jc[c] != doc::ColJc::center)
          attr(out, "columnalign", m->col_jc[c] == doc::ColJc::left ? "left" : "right");
        out += ">";
        write_list(out, cells[c], depth + 1);
        out += "</mtd>";
      }
      out += "</mtr>";
    }
    out += "</mtable>";
    return;
  }
  if (const auto* p = std::get_if<doc::MPhant>(&node)) {
    // A hidden phantom keeps the space of its content. A shown one is written as mpadded, with
    // zero for each dimension that should take no room.
    if (!p->show) {
      out += "<mphantom>";
      write_list(out, p->e, depth + 1);
      out += "</mphantom>";
      return;
    }
    out += "<mpadded";
    if (p->zero_wid) attr(out, "width", "0");
    if (p->zero_asc) attr(out, "height", "0");
    if (p->zero_desc) attr(out, "depth", "0");
    out += ">";
    write_list(out, p->e, depth + 1);
    out += "</mpadded>";
  }
}

void write_list(std::string& out, const doc::MList& list, int depth) {
  // Cuts off nesting that is too deep; since callers write their own closing tags, the output
  // stays well formed.
  if (depth > doc::kMathMaxDepth) return;
  for (const doc::MNode& node : list) write_node(out, node, depth);
}

}  // namespace

std::string mathml(const doc::Math& math, bool display) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += R"(<math xmlns="http://www.w3.org/1998/Math/MathML")";
  attr(out, "display", display ? "block" : "inline");
  // semantics treats its first child as the formula, so the whole list is wrapped in one mrow.
  // Without it, only the first node would count, also for the reader here.
  out += "><semantics><mrow>";
  write_list(out, math.nodes, 0);
  out += "</mrow></semantics></math>\n";
  return out;
}

}  // namespace odt
