/*
 * Turns layout inputs into the texts whose digests tell the paragraph cache whether a stored
 * layout still fits. Each public text function fills a Writer of its own, whose put overloads call
 * one another down to numbers, flags and strings, then moves the string out, so no state outlasts
 * a call. Property sets carry no field names: position identifies a value, so order and separators
 * are part of the result.
 */
#include "layout/cache/debug_text.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/float_text.h"
#include "doc/enum_names.h"
#include "layout/length.h"

namespace layout {

namespace {

// Appends field values; every form is self-delimiting, so distinct records never collide.
class Writer {
 public:
  std::string out;

  // A string literal given to put would land here, since pointer to bool beats the conversion to
  // std::string; fixed pieces are therefore appended to `out` directly.
  void put(bool v) { out += v ? "true" : "false"; }
  void put(float v) { base::append_f32(out, v); }
  void put(std::uint8_t v) { base::append_u64(out, v); }
  void put(std::uint32_t v) { base::append_u64(out, v); }
  void put(const std::string& s) {
    // The length in front keeps commas and braces inside the string from passing for structure:
    // "a,b" becomes its length 3, a colon and the three bytes.
    base::append_u64(out, s.size());
    out += ':';
    out += s;
  }
  template <class E>
    requires std::is_enum_v<E>
  void put(E e) {
    base::append_u64(out, static_cast<std::uint64_t>(e));
  }
  void put(const doc::Rgb& c) {
    // The commas are needed because the numbers vary in width: (1, 23, 4) and (12, 3, 4) would
    // otherwise both read 1234.
    out += '#';
    put(c.r);
    out += ',';
    put(c.g);
    out += ',';
    put(c.b);
  }
  void put(const doc::TextColor& c) { put(c.rgb); }
  void put(const doc::Border& b) { record("Border", b.style, b.width, b.color, b.space); }
  void put(const doc::Borders& b) {
    out += "Borders{";
    for (const auto* side : {&b.top, &b.left, &b.bottom, &b.right, &b.between, &b.inside_v}) {
      put(*side);
      out += ',';
    }
    out += '}';
  }
  void put(const doc::LineSpacing& s) { record("LineSpacing", s.rule, s.value); }
  void put(const doc::TabStop& t) { record("TabStop", t.pos, t.align, t.leader); }
  void put(const doc::NumRef& n) { record("NumRef", n.num, n.level); }
  void put(const doc::NumChange& n) { record("NumChange", n.rev, n.original); }
  template <class T>
  void put(const std::vector<T>& v) {
    out += '[';
    for (const auto& e : v) {
      put(e);
      out += ',';
    }
    out += ']';
  }
  template <class T>
  void put(const std::optional<T>& v) {
    // Unset stays distinct from a set default: an optional flag reads None, Some(false) or
    // Some(true).
    put_some(v ? &*v : nullptr);
  }
  void put(const doc::InternedText& v) { put_some(v ? &*v : nullptr); }
  template <class T>
  void put(const doc::Box<T>& b) {
    put_some(b ? &*b : nullptr);
  }
  template <class P>
  void put(const doc::PropChange<P>& c) {
    record("PropChange", c.rev, c.old);
  }

  // Name{a,b,...}: the values with a comma between them.
  template <class... T>
  void record(std::string_view name, const T&... v) {
    out += name;
    out += '{';
    // The fold runs left to right, so `first` holds back the comma before the first value only;
    // `fields` ends each value with one instead.
    bool first = true;
    ((first ? void() : void(out += ','), first = false, put(v)), ...);
    out += '}';
  }

  void put(const doc::CharProps& p) {
    out += "CharProps{";
    // A property added to CharProps must be added here too, or two values differing only in it get
    // the same text, and a cell can be given the layout made for the other.
    fields(p.style, p.font, p.size, p.bold, p.italic, p.underline, p.underlineColor, p.strike, p.doubleStrike,
           p.color, p.highlight, p.shading, p.border, p.vertAlign, p.caps, p.smallCaps, p.hidden, p.spacing,
           p.scale, p.position, p.kern, p.outline, p.shadow, p.emboss, p.engrave, p.lang, p.noProof, p.rtl, p.cs,
           p.fontCs, p.sizeCs, p.boldCs, p.italicCs, p.langBidi, p.link, p.ins, p.del, p.fmtChange);
    out += '}';
  }
  void put(const doc::ParaProps& p) {
    out += "ParaProps{";
    fields(p.style, p.align, p.indentLeft, p.indentRight, p.indentFirst, p.spaceBefore, p.spaceAfter,
           p.lineSpacing, p.contextualSpacing, p.keepNext, p.keepLines, p.pageBreakBefore, p.widowControl,
           p.outlineLevel, p.numbering, p.tabs, p.shading, p.borders, p.suppressHyphens, p.suppressLineNumbers,
           p.bidi, p.dropCap, p.kinsoku, p.wordWrap, p.overflowPunct, p.topLinePunct, p.autoSpaceDE,
           p.autoSpaceDN, p.numChange, p.fmtChange);
    out += '}';
  }

 private:
  template <class... T>
  void fields(const T&... v) {
    ((put(v), out += ','), ...);
  }
  // "None", or "Some(value)".
  template <class T>
  void put_some(const T* v) {
    if (v == nullptr) {
      out += "None";
      return;
    }
    out += "Some(";
    put(*v);
    out += ')';
  }
};

}  // namespace

std::string debug_text(const doc::CharProps& props) {
  Writer w;
  w.put(props);
  // `out` is a member, not a local variable, so a plain return would copy it.
  return std::move(w.out);
}

std::string debug_text(const doc::ParaProps& props) {
  Writer w;
  w.put(props);
  return std::move(w.out);
}

std::string debug_text(const CellText& cell) {
  Writer w;
  w.out += "CellText { para: ";
  w.put(cell.para);
  w.out += ", chr: ";
  w.put(cell.chr);
  w.out += " }";
  return std::move(w.out);
}

// make_key calls this only when the CellText carries digest 0; a digest filled in beforehand must
// equal this result.
std::uint64_t cell_text_digest(const CellText& cell) { return text_digest(debug_text(cell)); }

std::string debug_text(std::span<const Exclusion> exclusions) {
  Writer w;
  w.out += '[';
  for (const auto& e : exclusions) {
    w.record("Exclusion", e.top, e.bottom, e.left, e.right, e.top_bottom);
    w.out += ',';
  }
  w.out += ']';
  return std::move(w.out);
}

std::string debug_text(const ListLabel& label) {
  Writer w;
  // Written with put, so that a '|' inside the label text is not taken for a separator.
  w.put(label.text);
  w.out += '|';
  w.put(label.indent);
  w.out += '|';
  w.put(label.hanging);
  w.out += '|';
  w.out += doc::enum_name(label.suffix);
  w.out += '|';
  w.out += doc::enum_name(label.align);
  w.out += '|';
  w.put(label.tab);
  w.out += '|';
  w.put(label.chr);
  return std::move(w.out);
}

}  // namespace layout
