/*
 * Turns equations into Office Math elements appended to a string. write_equation first lets
 * number_equation_rows take numbers from the shared counter in ctx, then copies the kept markup if
 * it passes the strict check, or else writes the node tree. The tree is walked by mutual
 * recursion: write_math_nodes visits a list with NodeWriter, whose overloads hand their argument
 * lists to arg, which calls write_math_nodes again one level deeper. A structure is written as
 * open_structure, its properties, close_props, its arguments and the closing tag, and the markup
 * only nests correctly if that order is kept.
 */
#include "docx/write/equations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "base/utf8.h"
#include "docx/write/values.h"
#include "docx/xml_strict.h"

namespace docx::write {
namespace {

// Bounds the recursion between write_math_nodes and NodeWriter, so a very deeply nested tree
// cannot exhaust the stack.
constexpr int kMaxMathDepth = 64;

// Writes only the "on" state and leaves the element out otherwise. It therefore suits properties
// that are off when absent; m:grow of a delimiter is on when absent, so that overload writes its
// "0" itself.
void flag(std::string& out, std::string_view name, bool set) {
  if (set) xml::empty_tag(out, name, {{"m:val", "1"}});
}

void val(std::string& out, std::string_view name, std::string_view value) {
  xml::empty_tag(out, name, {{"m:val", value}});
}

// The argument element: its nodes, or the empty element for an empty list.
void arg(std::string& out, std::string_view name, const doc::MList& list, int depth) {
  // An empty argument still gets its element, because the structure expects it in that place: a
  // fraction without a denominator needs an m:den all the same.
  if (list.empty()) {
    xml::empty_tag(out, name);
    return;
  }
  xml::open_tag(out, name);
  write_math_nodes(out, list, depth);
  xml::close_tag(out, name);
}

// Opens the structure and its property element; the caller writes the properties.
void open_structure(std::string& out, std::string_view name, std::string_view props) {
  xml::open_tag(out, name);
  xml::open_tag(out, props);
}

// Callers write their properties between open_structure and this call, with the same props name in
// both. A property written later would land outside the property element.
void close_props(std::string& out, std::string_view props) {
  write_ctrl_pr(out);
  xml::close_tag(out, props);
}

std::string_view script_name(doc::MathScr scr) {
  switch (scr) {
    case doc::MathScr::roman: return "roman";
    case doc::MathScr::script: return "script";
    case doc::MathScr::fraktur: return "fraktur";
    case doc::MathScr::doubleStruck: return "double-struck";
    case doc::MathScr::sansSerif: return "sans-serif";
    case doc::MathScr::monospace: return "monospace";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new enumerator is not handled.
  return "roman";
}

std::string_view style_name(doc::MathSty sty) {
  switch (sty) {
    case doc::MathSty::plain: return "p";
    case doc::MathSty::bold: return "b";
    case doc::MathSty::italic: return "i";
    case doc::MathSty::boldItalic: return "bi";
  }
  return "p";
}

std::string_view col_jc_name(doc::ColJc jc) {
  switch (jc) {
    case doc::ColJc::center: return "center";
    case doc::ColJc::left: return "left";
    case doc::ColJc::right: return "right";
  }
  return "center";
}

void write_run(std::string& out, const doc::MRun& run) {
  xml::open_tag(out, "m:r");
  // The condition must name each property written inside the block: one added below but not here
  // would be lost on a run that has nothing else set.
  if (run.sty || run.scr != doc::MathScr::roman || run.nor || run.lit || run.brk) {
    xml::open_tag(out, "m:rPr");
    if (run.lit) xml::empty_tag(out, "m:lit");
    if (run.nor) xml::empty_tag(out, "m:nor");
    if (run.scr != doc::MathScr::roman) val(out, "m:scr", script_name(run.scr));
    if (run.sty) val(out, "m:sty", style_name(*run.sty));
    if (run.brk) {
      // A break without an alignment position is stored as 0 and written without m:alnAt; any
      // other value goes into the attribute.
      if (*run.brk != 0)
        xml::empty_tag(out, "m:brk", {{"m:alnAt", std::to_string(*run.brk)}});
      else
        xml::empty_tag(out, "m:brk");
    }
    xml::close_tag(out, "m:rPr");
  }
  xml::open_tag(out, "w:rPr");
  // A run's own font counts only when the run is marked nor; other runs are set in Cambria Math
  // whatever font they carry.
  const std::string_view font = run.nor && run.font ? std::string_view(*run.font) : "Cambria Math";
  xml::empty_tag(out, "w:rFonts", {{"w:ascii", font}, {"w:hAnsi", font}});
  if (run.color) xml::val_tag(out, "w:color", hex_color(*run.color));
  if (run.size) {
    const float half_points = std::round(2.0f * *run.size);
    // w:sz counts half points, so 10.5 gives 21 and 0.2 rounds to 0 and is raised to 2. NaN is
    // tested first because clamp would pass it through, and the clamp comes before the cast
    // because converting an out-of-range float to an integer is undefined.
    const auto sz = std::isnan(half_points) ? 2 : static_cast<std::int64_t>(std::clamp(half_points, 2.0f, 3276.0f));
    const std::string text = std::to_string(sz);
    xml::val_tag(out, "w:sz", text);
    xml::val_tag(out, "w:szCs", text);
  }
  xml::close_tag(out, "w:rPr");
  xml::text_element(out, "m:t", {{"xml:space", "preserve"}}, run.text);
  xml::close_tag(out, "m:r");
}

// The visitor for one node, with an overload for each node kind. std::visit needs a match for
// every alternative of the variant, so a new kind of node needs an overload here. It holds a
// reference to the output and must not outlive it.
struct NodeWriter {
  std::string& out;
  int depth;  // of the lists inside the node

  void operator()(const doc::MRun& run) const { write_run(out, run); }

  void operator()(const doc::MFrac& f) const {
    open_structure(out, "m:f", "m:fPr");
    // A plain bar is the format's default, so a fraction of any other kind than these three gets
    // no m:type.
    if (f.kind == doc::FracKind::skewed) val(out, "m:type", "skw");
    if (f.kind == doc::FracKind::linear) val(out, "m:type", "lin");
    if (f.kind == doc::FracKind::noBar) val(out, "m:type", "noBar");
    close_props(out, "m:fPr");
    arg(out, "m:num", f.num, depth);
    arg(out, "m:den", f.den, depth);
    xml::close_tag(out, "m:f");
  }

  void operator()(const doc::MScript& s) const {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kNames{
        {{"m:sSup", "m:sSupPr"}, {"m:sSub", "m:sSubPr"}, {"m:sSubSup", "m:sSubSupPr"}, {"m:sPre", "m:sPrePr"}}};
    // The kind's numeric value is the index, so the table must stay in the order of the ScriptKind
    // enumerators.
    const auto [name, props] = kNames[static_cast<std::size_t>(s.kind)];
    open_structure(out, name, props);
    close_props(out, props);
    switch (s.kind) {
      case doc::ScriptKind::sup:
        arg(out, "m:e", s.base, depth);
        arg(out, "m:sup", s.sup, depth);
        break;
      case doc::ScriptKind::sub:
        arg(out, "m:e", s.base, depth);
        arg(out, "m:sub", s.sub, depth);
        break;
      case doc::ScriptKind::subSup:
        arg(out, "m:e", s.base, depth);
        arg(out, "m:sub", s.sub, depth);
        arg(out, "m:sup", s.sup, depth);
        break;
      // Scripts placed before the base also come before it in the markup, so m:e is last here
      // while it is first in the other three cases.
      case doc::ScriptKind::pre:
        arg(out, "m:sub", s.sub, depth);
        arg(out, "m:sup", s.sup, depth);
        arg(out, "m:e", s.base, depth);
        break;
    }
    xml::close_tag(out, name);
  }

  void operator()(const doc::MRad& r) const {
    open_structure(out, "m:rad", "m:radPr");
    flag(out, "m:degHide", r.deg_hide);
    close_props(out, "m:radPr");
    arg(out, "m:deg", r.deg, depth);
    arg(out, "m:e", r.e, depth);
    xml::close_tag(out, "m:rad");
  }

  void operator()(const doc::MNary& n) const {
    open_structure(out, "m:nary", "m:naryPr");
    // The integral sign is the default operator in the format, so it is left out. Any other
    // operator must be written or it would be read as an integral.
    if (n.chr != U'\u222B') write_math_chr(out, "m:chr", n.chr);
    if (n.lim_loc) val(out, "m:limLoc", *n.lim_loc == doc::LimLoc::undOvr ? "undOvr" : "subSup");
    flag(out, "m:grow", n.grow);
    flag(out, "m:subHide", n.sub_hide);
    flag(out, "m:supHide", n.sup_hide);
    close_props(out, "m:naryPr");
    arg(out, "m:sub", n.sub, depth);
    arg(out, "m:sup", n.sup, depth);
    arg(out, "m:e", n.e, depth);
    xml::close_tag(out, "m:nary");
  }

  void operator()(const doc::MDelim& d) const {
    open_structure(out, "m:d", "m:dPr");
    // Parentheses and the vertical bar are the defaults and are left out. For square brackets,
    // m:begChr and m:endChr are both written.
    if (d.beg != U'(') write_math_chr(out, "m:begChr", d.beg);
    if (d.sep != U'|') write_math_chr(out, "m:sepChr", d.sep);
    if (d.end != U')') write_math_chr(out, "m:endChr", d.end);
    if (!d.grow) val(out, "m:grow", "0");
    if (d.shp_match) val(out, "m:shp", "match");
    close_props(out, "m:dPr");
    // Each element gets its own m:e, and the separators are not written between them: the reader
    // draws m:sepChr there.
    for (const doc::MList& e : d.elems) arg(out, "m:e", e, depth);
    xml::close_tag(out, "m:d");
  }

  void operator()(const doc::MFunc& f) const {
    open_structure(out, "m:func", "m:funcPr");
    close_props(out, "m:funcPr");
    arg(out, "m:fName", f.name, depth);
    arg(out, "m:e", f.e, depth);
    xml::close_tag(out, "m:func");
  }

  void operator()(const doc::MLim& l) const {
    // The element and its property element must come from the same choice, since both names are
    // used again for the closing tags.
    const std::string_view name = l.upper ? "m:limUpp" : "m:limLow";
    const std::string_view props = l.upper ? "m:limUppPr" : "m:limLowPr";
    open_structure(out, name, props);
    close_props(out, props);
    arg(out, "m:e", l.e, depth);
    arg(out, "m:lim", l.lim, depth);
    xml::close_tag(out, name);
  }

  void operator()(const doc::MAcc& a) const {
    open_structure(out, "m:acc", "m:accPr");
    write_math_chr(out, "m:chr", a.chr);
    close_props(out, "m:accPr");
    arg(out, "m:e", a.e, depth);
    xml::close_tag(out, "m:acc");
  }

  void operator()(const doc::MBar& b) const {
    open_structure(out, "m:bar", "m:barPr");
    val(out, "m:pos", b.top ? "top" : "bot");
    close_props(out, "m:barPr");
    arg(out, "m:e", b.e, depth);
    xml::close_tag(out, "m:bar");
  }

  void operator()(const doc::MBorderBox& b) const {
    open_structure(out, "m:borderBox", "m:borderBoxPr");
    static constexpr std::array<std::string_view, 4> kHide{"m:hideTop", "m:hideBot", "m:hideLeft", "m:hideRight"};
    static constexpr std::array<std::string_view, 4> kStrike{"m:strikeH", "m:strikeV", "m:strikeBLTR", "m:strikeTLBR"};
    // The entries of hide and strike are matched to the names by index: top, bottom, left, right,
    // then horizontal, vertical and the two diagonals.
    for (std::size_t i = 0; i < 4; ++i) flag(out, kHide[i], b.hide[i]);
    for (std::size_t i = 0; i < 4; ++i) flag(out, kStrike[i], b.strike[i]);
    close_props(out, "m:borderBoxPr");
    arg(out, "m:e", b.e, depth);
    xml::close_tag(out, "m:borderBox");
  }

  void operator()(const doc::MBoxed& b) const {
    open_structure(out, "m:box", "m:boxPr");
    close_props(out, "m:boxPr");
    arg(out, "m:e", b.e, depth);
    xml::close_tag(out, "m:box");
  }

  void operator()(const doc::MGroupChr& g) const {
    open_structure(out, "m:groupChr", "m:groupChrPr");
    write_math_chr(out, "m:chr", g.chr);
    val(out, "m:pos", g.top ? "top" : "bot");
    // The vertical alignment is derived from the position, as the opposite side: a character on
    // top gives m:pos "top" and m:vertJc "bot".
    val(out, "m:vertJc", g.top ? "bot" : "top");
    close_props(out, "m:groupChrPr");
    arg(out, "m:e", g.e, depth);
    xml::close_tag(out, "m:groupChr");
  }

  void operator()(const doc::MEqArr& a) const {
    open_structure(out, "m:eqArr", "m:eqArrPr");
    // One row holding a number sign is enough to set the property for the whole array.
    if (std::any_of(a.rows.begin(), a.rows.end(), [](const doc::MList& row) { return doc::MNode::has_hash(row); }))
      val(out, "m:maxDist", "1");
    close_props(out, "m:eqArrPr");
    for (const doc::MList& row : a.rows) arg(out, "m:e", row, depth);
    xml::close_tag(out, "m:eqArr");
  }

  void operator()(const doc::MMatrix& m) const {
    // The widest row sets the column count, with at least one column even for a matrix without
    // rows. Rows of 2 and 3 cells give 3 columns, and the first row is filled up with one empty
    // m:e.
    std::size_t columns = 1;
    for (const auto& row : m.rows) columns = std::max(columns, row.size());
    open_structure(out, "m:m", "m:mPr");
    xml::open_tag(out, "m:mcs");
    for (std::size_t c = 0; c < columns; ++c) {
      out.append("<m:mc><m:mcPr>");
      val(out, "m:count", "1");
      // Columns beyond the end of the alignment list are centered.
      val(out, "m:mcJc", col_jc_name(c < m.col_jc.size() ? m.col_jc[c] : doc::ColJc::center));
      out.append("</m:mcPr></m:mc>");
    }
    xml::close_tag(out, "m:mcs");
    close_props(out, "m:mPr");
    // A shared empty list lets the choice below bind to a reference, so no cell is copied.
    static const doc::MList kEmpty;
    for (const auto& row : m.rows) {
      xml::open_tag(out, "m:mr");
      for (std::size_t c = 0; c < columns; ++c) arg(out, "m:e", c < row.size() ? row[c] : kEmpty, depth);
      xml::close_tag(out, "m:mr");
    }
    xml::close_tag(out, "m:m");
  }

  void operator()(const doc::MPhant& p) const {
    open_structure(out, "m:phant", "m:phantPr");
    val(out, "m:show", p.show ? "1" : "0");
    flag(out, "m:zeroWid", p.zero_wid);
    flag(out, "m:zeroAsc", p.zero_asc);
    flag(out, "m:zeroDesc", p.zero_desc);
    close_props(out, "m:phantPr");
    arg(out, "m:e", p.e, depth);
    xml::close_tag(out, "m:phant");
  }
};

// The row ends in its number sign: the first '#' of the first run holding one is that run's
// last byte, and the run is the row's last node.
bool ends_in_number_sign(const doc::MList& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const doc::MRun* run = row[i].run();
    if (!run) continue;
    const std::size_t hash = run->text.find('#');
    if (hash == std::string::npos) continue;
    // Only the first run with a sign decides. "x=1#" as the last node gives true; "a#b", or a sign
    // followed by another node, gives false.
    return hash + 1 == run->text.size() && i + 1 == row.size();
  }
  return false;
}

bool kept_markup_usable(std::string_view omml) {
  // Empty or foreign text fails the prefix test, and the equation is then written from its nodes.
  // The strict check matters because the text is copied into the part unescaped, where one
  // unclosed tag would break the whole part.
  return omml.size() > 7 && omml.starts_with("<m:oMath") &&
         xml::is_strict_well_formed(omml, xml::document_bindings());
}

}  // namespace

void write_math_chr(std::string& out, std::string_view name, std::optional<char32_t> chr) {
  std::string text;
  // Without a character the element is still written, with an empty m:val. Leaving it out would
  // mean the default character instead of none.
  if (chr) base::utf8::append(text, *chr);
  xml::empty_tag(out, name, {{"m:val", text}});
}

void write_ctrl_pr(std::string& out) {
  out.append(
      "<m:ctrlPr><w:rPr><w:rFonts w:ascii=\"Cambria Math\" w:hAnsi=\"Cambria Math\"/><w:i/></w:rPr>"
      "</m:ctrlPr>");
}

void write_math_nodes(std::string& out, const doc::MList& nodes, int depth) {
  // Levels 0 to 64 are written. Below that the content is dropped, but arg has already opened the
  // argument element and closes it, so the markup stays well-formed.
  if (depth > kMaxMathDepth || nodes.empty()) return;
  const NodeWriter writer{out, depth + 1};
  for (const doc::MNode& node : nodes) std::visit(writer, static_cast<const doc::MNodeVariant&>(node));
}

std::optional<doc::Math> number_equation_rows(const doc::Math& math, bool display, WriteContext& ctx) {
  if (!display || math.nodes.size() != 1) return std::nullopt;
  const auto* array = std::get_if<doc::MEqArr>(&math.nodes.front());
  if (!array) return std::nullopt;
  doc::MEqArr changed = *array;
  bool numbered = false;
  for (doc::MList& row : changed.rows) {
    if (!doc::MNode::has_hash(row)) continue;
    // The counter stops at its maximum instead of wrapping to 0. It advances before the next test,
    // so a row with a sign in the middle uses up a number without showing it: with the counter at
    // 4, rows "a#", "b#c" and "d#" show (5), nothing and (7).
    if (ctx.equation_number < std::numeric_limits<std::uint32_t>::max()) ++ctx.equation_number;
    if (!ends_in_number_sign(row)) continue;
    doc::MDelim number;
    number.beg = U'(';
    number.end = U')';
    number.grow = true;
    number.shp_match = false;
    number.elems.push_back({doc::MNode(doc::MRun::from_text(std::to_string(ctx.equation_number)))});
    // The sign stays in its run and the number follows it as a delimiter node. The row then no
    // longer ends in its sign, so it would not be given a second number.
    row.emplace_back(std::move(number));
    numbered = true;
  }
  // The counter may have advanced even when no copy is returned.
  if (!numbered) return std::nullopt;
  doc::Math copy;
  copy.omml = math.omml;
  copy.jc = math.jc;
  copy.linear = math.linear;
  copy.nodes.emplace_back(std::move(changed));
  return copy;
}

void write_equation(WriteContext& ctx, std::string& out, const doc::InlineObject::Equation& equation) {
  // Stands in for a missing tree, so the code below needs no null test: its node list is empty and
  // the linear text is used.
  static const doc::Math kNoMath;
  const doc::Math& stored = equation.math ? *equation.math : kNoMath;
  // This runs before the choice of kept markup, so the counter advances whichever form is written.
  // The result must stay in a local, as math may refer to it until the end.
  const std::optional<doc::Math> numbered = number_equation_rows(stored, equation.display, ctx);
  const doc::Math& math = numbered ? *numbered : stored;

  if (equation.display) {
    xml::open_tag(out, "m:oMathPara");
    // centerGroup is the format's default justification, so it needs no property element.
    if (math.jc != doc::MathJc::centerGroup) {
      const std::string_view jc = math.jc == doc::MathJc::center ? "center"
                                  : math.jc == doc::MathJc::left ? "left"
                                                                 : "right";
      out.append("<m:oMathParaPr>");
      val(out, "m:jc", jc);
      out.append("</m:oMathParaPr>");
    }
  }
  if (kept_markup_usable(math.omml)) {
    out.append(math.omml);
  } else {
    // The linear text is parsed only when there are no nodes, and the list is held here so that it
    // lives through the call below.
    const doc::MList parsed = math.nodes.empty() ? doc::MNode::parse_linear(equation.linear) : doc::MList{};
    xml::open_tag(out, "m:oMath");
    write_math_nodes(out, math.nodes.empty() ? parsed : math.nodes, 0);
    xml::close_tag(out, "m:oMath");
  }
  if (equation.display) xml::close_tag(out, "m:oMathPara");
}

}  // namespace docx::write
