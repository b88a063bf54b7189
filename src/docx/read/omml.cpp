/*
 * Turns an Office Math element tree into the document's tree of math nodes and wraps the result as
 * inline equation objects. read_math_node chooses by element name and calls itself through
 * read_math_arg and read_math_list, which carry a nesting level and return empty content past the
 * limit. Runs are the leaves, and wrapper elements hand their children to the surrounding list.
 * read_omath starts at level 0, merges runs and keeps the source markup beside the nodes;
 * read_equation_objects adds the linear text.
 */
#include "docx/read/omml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/char_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// The reader stops at the depth the document model sets for math, so the two change together.
constexpr int kMaxLevel = doc::kMathMaxDepth;
constexpr std::size_t kMaxMatrixRows = 1'000;
constexpr std::size_t kMaxMatrixCells = 64;
constexpr std::size_t kMaxColumnJc = 64;

using doc::MList;
using doc::MNode;

// ---- values ----

// No m:val is on; "0", "off", "false", "False", "FALSE" (trimmed) are off; anything else on.
bool math_on_off(const XmlElement& e) {
  const auto val = e.attr("m:val");
  if (!val) return true;
  const std::string_view v = base::trim_white_space(*val);
  return !(v == "0" || v == "off" || v == "false" || v == "False" || v == "FALSE");
}

// math_on_off of the property's element; off when it is absent.
bool math_flag(const XmlElement* props, std::string_view name) {
  const XmlElement* e = props ? props->child(name) : nullptr;
  return e && math_on_off(*e);
}

// The m:val of the property's element, when both exist.
std::optional<std::string_view> math_child_val(const XmlElement* props, std::string_view name) {
  const XmlElement* e = props ? props->child(name) : nullptr;
  return e ? e->attr("m:val") : std::nullopt;
}

// The first character of a character property: `absent` without its element, `empty` when
// the element has no value or an empty one.
std::optional<char32_t> math_chr(const XmlElement* props, std::string_view name,
                                 std::optional<char32_t> absent, std::optional<char32_t> empty) {
  const XmlElement* e = props ? props->child(name) : nullptr;
  if (!e) return absent;
  const auto val = e->attr("m:val");
  if (!val || val->empty()) return empty;
  // Further characters of the value are ignored.
  return base::utf8::decode_lossy(*val, 0).scalar;
}

// A trimmed unsigned decimal with an optional '+'.
std::optional<std::uint64_t> unsigned_val(std::string_view text) {
  text = base::trim_white_space(text);
  // std::from_chars takes no leading plus, so one is removed here: "+12" reads as 12, while "++12"
  // gives none.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up, so "12pt" gives none, as does a number too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// The same rules as unsigned_val for a floating-point number. std::from_chars also accepts "inf"
// and "nan", so callers have to test for a finite value.
std::optional<double> number_val(std::string_view text) {
  text = base::trim_white_space(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// ---- runs ----

std::string math_run_text(const XmlElement& run) {
  // Text is gathered from direct children in their order; a w:tab counts as a tab character and
  // other elements add nothing.
  std::string text;
  for (const XmlNode& n : run.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "m:t" || c->name == "w:t") text += c->text();
    else if (c->name == "w:tab") text += '\t';
  }
  return text;
}

// Applies the word-processing properties of a run. It reads r.nor, so the caller must have settled
// that first.
void read_math_wrpr(const XmlElement& run, doc::MRun& r) {
  const XmlElement* rpr = run.child("w:rPr");
  if (!rpr) return;
  if (const auto sz = rpr->child_val("w:sz")) {
    if (const auto half_points = number_val(*sz)) {
      // w:sz counts half points: 24 gives 12 pt. A value of 1 would be 0.5 pt, which is out of
      // range and leaves the size unset by this run.
      const double pt = *half_points / 2;
      if (std::isfinite(pt) && pt >= 1 && pt <= 1'638) r.size = static_cast<float>(pt);
    }
  }
  if (const auto color = rpr->child_val("w:color")) r.color = doc::parse_hex_color(*color);
  // Font, bold and italic from w:rPr count for normal text only; a math run keeps the style its
  // m:sty gave it.
  if (!r.nor) return;
  if (const XmlElement* fonts = rpr->child("w:rFonts")) {
    auto font = fonts->attr("w:ascii");
    if (!font) font = fonts->attr("w:hAnsi");
    if (font) r.font = std::string(*font);
  }
  const XmlElement* b = rpr->child("w:b");
  const XmlElement* i = rpr->child("w:i");
  const bool bold = b && on_off(*b);
  const bool italic = i && on_off(*i);
  // With neither bold nor italic on, the style chosen by the caller stays.
  if (bold && italic) r.sty = doc::MathSty::boldItalic;
  else if (bold) r.sty = doc::MathSty::bold;
  else if (italic) r.sty = doc::MathSty::italic;
}

std::uint8_t alignment_point(const XmlElement& brk) {
  const auto val = brk.attr("m:alnAt");
  const auto v = val ? unsigned_val(*val) : std::nullopt;
  if (!v) return 0;
  // Clamped to fit a byte: 300 becomes 255. A missing or unreadable m:alnAt gives 0.
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(*v, 255));
}

// A run from m:r or, with `word_run`, from a w:r standing inside math. None when it has no text,
// whatever its formatting.
std::optional<MNode> read_math_run(const XmlElement& run, bool word_run) {
  doc::MRun r;
  if (word_run) {
    // A w:r is normal text from the start, so read_math_wrpr may still give it a font and make it
    // bold or italic.
    r.nor = true;
    r.sty = doc::MathSty::plain;
  } else if (const XmlElement* rpr = run.child("m:rPr")) {
    // An unknown or absent m:sty or m:scr matches no branch and leaves the default of MRun.
    const auto sty = math_child_val(rpr, "m:sty");
    if (sty == "p") r.sty = doc::MathSty::plain;
    else if (sty == "b") r.sty = doc::MathSty::bold;
    else if (sty == "i") r.sty = doc::MathSty::italic;
    else if (sty == "bi") r.sty = doc::MathSty::boldItalic;
    const auto scr = math_child_val(rpr, "m:scr");
    if (scr == "script") r.scr = doc::MathScr::script;
    else if (scr == "fraktur") r.scr = doc::MathScr::fraktur;
    else if (scr == "double-struck") r.scr = doc::MathScr::doubleStruck;
    else if (scr == "sans-serif") r.scr = doc::MathScr::sansSerif;
    else if (scr == "monospace") r.scr = doc::MathScr::monospace;
    r.nor = math_flag(rpr, "m:nor");
    r.lit = math_flag(rpr, "m:lit");
    if (const XmlElement* brk = rpr->child("m:brk")) r.brk = alignment_point(*brk);
  }
  // Must follow the m:rPr branch, which decides r.nor.
  read_math_wrpr(run, r);
  r.text = math_run_text(run);
  if (r.text.empty()) return std::nullopt;
  return MNode(std::move(r));
}

// ---- structures ----

void read_math_node(const XmlElement& e, int level, MList& out);

// Reads at the level given; callers add the depth themselves.
MList read_math_children(const XmlElement& e, int level) {
  MList out;
  for (const XmlNode& n : e.children)
    if (const XmlElement* c = n.element()) read_math_node(*c, level, out);
  return out;
}

// The first child named `name`, its content read two levels deeper.
MList read_math_arg(const XmlElement& e, std::string_view name, int level) {
  const XmlElement* arg = e.child(name);
  // Past the limit the argument is empty but its structure stays. A fraction at level 0 reads its
  // numerator at level 2, and a fraction inside that reads its own at level 4.
  if (!arg || level + 2 > kMaxLevel) return {};
  return read_math_children(*arg, level + 2);
}

// Every child named `name`, each read one level deeper (empty past the level limit).
std::vector<MList> read_math_list(const XmlElement& e, std::string_view name, int level,
                                  std::size_t limit) {
  std::vector<MList> out;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c || c->name != name) continue;
    // Tested before adding, so exactly `limit` entries are kept and the next match ends the loop.
    if (out.size() == limit) break;
    // An entry that is too deep still takes its place as an empty list, which keeps the count of
    // matrix cells or equation rows.
    out.push_back(level + 1 <= kMaxLevel ? read_math_children(*c, level + 1) : MList{});
  }
  return out;
}

// A bracketed group. Without m:dPr it has round brackets and a vertical bar as separator.
MNode read_delim(const XmlElement& e, int level) {
  doc::MDelim d;
  d.beg = U'(';
  d.end = U')';
  d.sep = U'|';
  if (const XmlElement* pr = e.child("m:dPr")) {
    // An absent element means the usual character, but one with an empty value means no character
    // at all: m:begChr with m:val "" leaves the opening side bare.
    d.beg = math_chr(pr, "m:begChr", U'(', std::nullopt);
    d.end = math_chr(pr, "m:endChr", U')', std::nullopt);
    d.sep = math_chr(pr, "m:sepChr", U'|', std::nullopt);
    const XmlElement* grow = pr->child("m:grow");
    // Growing is on when m:grow is absent, the reverse of math_flag, hence the separate test.
    d.grow = !grow || math_on_off(*grow);
    d.shp_match = math_child_val(pr, "m:shp") == "match";
  }
  d.elems = read_math_list(e, "m:e", level, SIZE_MAX);
  // Keeps at least one element, so a group without m:e holds one empty list.
  if (d.elems.empty()) d.elems.emplace_back();
  return d;
}

// Column alignments come from m:mcs and cells from m:mr. The two are read apart, so the number of
// alignments need not match the number of cells in a row.
MNode read_matrix(const XmlElement& e, int level) {
  doc::MMatrix m;
  const XmlElement* pr = e.child("m:mPr");
  const XmlElement* mcs = pr ? pr->child("m:mcs") : nullptr;
  if (mcs) {
    for (const XmlNode& n : mcs->children) {
      const XmlElement* mc = n.element();
      if (!mc || mc->name != "m:mc") continue;
      const XmlElement* mc_pr = mc->child("m:mcPr");
      const auto jc = math_child_val(mc_pr, "m:mcJc");
      const doc::ColJc col = jc == "left"    ? doc::ColJc::left
                             : jc == "right" ? doc::ColJc::right
                                             : doc::ColJc::center;
      const auto count_text = math_child_val(mc_pr, "m:count");
      // Missing, unreadable and zero counts all mean one column.
      std::uint64_t count = count_text ? unsigned_val(*count_text).value_or(1) : 1;
      if (count == 0) count = 1;
      count = std::min<std::uint64_t>(count, kMaxColumnJc);
      // The cap is on the sum as well: two m:mc of 40 columns give 40 and then 24, 64 together.
      for (std::uint64_t i = 0; i < count && m.col_jc.size() < kMaxColumnJc; ++i) m.col_jc.push_back(col);
    }
  }
  for (const XmlNode& n : e.children) {
    const XmlElement* row = n.element();
    if (!row || row->name != "m:mr") continue;
    if (m.rows.size() == kMaxMatrixRows) break;
    m.rows.push_back(read_math_list(*row, "m:e", level, kMaxMatrixCells));
  }
  return m;
}

// The four script structures differ in which arguments they read: sup has no subscript, sub no
// superscript, while subSup and pre read both.
MNode read_script(const XmlElement& e, doc::ScriptKind kind, int level) {
  doc::MScript s;
  s.kind = kind;
  s.base = read_math_arg(e, "m:e", level);
  if (kind != doc::ScriptKind::sup) s.sub = read_math_arg(e, "m:sub", level);
  if (kind != doc::ScriptKind::sub) s.sup = read_math_arg(e, "m:sup", level);
  return s;
}

// Appends what the element stands for to `out`. An element with a name not listed adds nothing and
// its children are not visited, so property elements among the children do no harm.
void read_math_node(const XmlElement& e, int level, MList& out) {
  const std::string_view name = e.name;
  auto arg = [&](std::string_view arg_name) { return read_math_arg(e, arg_name, level); };

  if (name == "m:r" || name == "w:r") {
    if (auto run = read_math_run(e, name == "w:r")) out.push_back(std::move(*run));
  } else if (name == "m:f") {
    doc::MFrac f;
    const auto type = math_child_val(e.child("m:fPr"), "m:type");
    f.kind = type == "skw"     ? doc::FracKind::skewed
             : type == "lin"   ? doc::FracKind::linear
             : type == "noBar" ? doc::FracKind::noBar
                               : doc::FracKind::bar;
    f.num = arg("m:num");
    f.den = arg("m:den");
    out.push_back(std::move(f));
  } else if (name == "m:sSup") {
    out.push_back(read_script(e, doc::ScriptKind::sup, level));
  } else if (name == "m:sSub") {
    out.push_back(read_script(e, doc::ScriptKind::sub, level));
  } else if (name == "m:sSubSup") {
    out.push_back(read_script(e, doc::ScriptKind::subSup, level));
  } else if (name == "m:sPre") {
    out.push_back(read_script(e, doc::ScriptKind::pre, level));
  } else if (name == "m:rad") {
    doc::MRad r;
    r.deg_hide = math_flag(e.child("m:radPr"), "m:degHide");
    r.deg = arg("m:deg");
    r.e = arg("m:e");
    out.push_back(std::move(r));
  } else if (name == "m:nary") {
    const XmlElement* pr = e.child("m:naryPr");
    doc::MNary n;
    // The dereference is valid because both fallbacks are characters; the integral sign stands in
    // for an absent or empty m:chr. The accent and group character below rely on the same rule.
    n.chr = *math_chr(pr, "m:chr", U'\u222B', U'\u222B');
    const auto loc = math_child_val(pr, "m:limLoc");
    // Any other m:limLoc, or none, leaves the default of MNary.
    if (loc == "undOvr") n.lim_loc = doc::LimLoc::undOvr;
    else if (loc == "subSup") n.lim_loc = doc::LimLoc::subSup;
    n.grow = math_flag(pr, "m:grow");
    n.sub_hide = math_flag(pr, "m:subHide");
    n.sup_hide = math_flag(pr, "m:supHide");
    n.sub = arg("m:sub");
    n.sup = arg("m:sup");
    n.e = arg("m:e");
    out.push_back(std::move(n));
  } else if (name == "m:d") {
    out.push_back(read_delim(e, level));
  } else if (name == "m:func") {
    out.push_back(doc::MFunc{arg("m:fName"), arg("m:e")});
  } else if (name == "m:limLow" || name == "m:limUpp") {
    // Both limits share one node type, whose first member is true for the upper one.
    out.push_back(doc::MLim{name == "m:limUpp", arg("m:e"), arg("m:lim")});
  } else if (name == "m:acc") {
    out.push_back(doc::MAcc{*math_chr(e.child("m:accPr"), "m:chr", U'\u0302', U'\u0302'), arg("m:e")});
  } else if (name == "m:bar") {
    out.push_back(doc::MBar{math_child_val(e.child("m:barPr"), "m:pos") == "top", arg("m:e")});
  } else if (name == "m:borderBox") {
    const XmlElement* pr = e.child("m:borderBoxPr");
    doc::MBorderBox b;
    b.hide = {math_flag(pr, "m:hideTop"), math_flag(pr, "m:hideBot"), math_flag(pr, "m:hideLeft"),
              math_flag(pr, "m:hideRight")};
    b.strike = {math_flag(pr, "m:strikeH"), math_flag(pr, "m:strikeV"),
                math_flag(pr, "m:strikeBLTR"), math_flag(pr, "m:strikeTLBR")};
    b.e = arg("m:e");
    out.push_back(std::move(b));
  } else if (name == "m:box") {
    out.push_back(doc::MBoxed{arg("m:e")});
  } else if (name == "m:groupChr") {
    const XmlElement* pr = e.child("m:groupChrPr");
    out.push_back(doc::MGroupChr{*math_chr(pr, "m:chr", U'\u23DF', U'\u23DF'),
                                 math_child_val(pr, "m:pos") == "top", arg("m:e")});
  } else if (name == "m:eqArr") {
    out.push_back(doc::MEqArr{read_math_list(e, "m:e", level, SIZE_MAX)});
  } else if (name == "m:m") {
    out.push_back(read_matrix(e, level));
  } else if (name == "m:phant") {
    const XmlElement* pr = e.child("m:phantPr");
    doc::MPhant p;
    const XmlElement* show = pr ? pr->child("m:show") : nullptr;
    // A phantom without m:show is shown, so math_flag, which treats absence as off, does not fit
    // here.
    p.show = !show || math_on_off(*show);
    p.zero_wid = math_flag(pr, "m:zeroWid");
    p.zero_asc = math_flag(pr, "m:zeroAsc");
    p.zero_desc = math_flag(pr, "m:zeroDesc");
    p.e = arg("m:e");
    out.push_back(std::move(p));
  } else if (name == "m:oMath" || name == "w:ins" || name == "w:moveTo" || name == "w:smartTag" ||
             name == "w:customXml") {
    // Wrappers make no node of their own: their children join the same list, one level deeper. The
    // check is needed because this recursion does not pass through the limits of read_math_arg and
    // read_math_list.
    if (level > kMaxLevel) return;
    for (const XmlNode& n : e.children)
      if (const XmlElement* c = n.element()) read_math_node(*c, level + 1, out);
  } else if (name == "w:sdt") {
    if (level > kMaxLevel) return;
    // Only the content element is read; the properties of the control are left aside.
    const XmlElement* content = e.child("w:sdtContent");
    if (!content) return;
    for (const XmlNode& n : content->children)
      if (const XmlElement* c = n.element()) read_math_node(*c, level + 1, out);
  }
}

}  // namespace

doc::Math read_omath(const XmlElement& omath, doc::MathJc jc) {
  doc::Math m;
  // Runs are merged at the end, over the finished list of nodes.
  m.nodes = MNode::merge_runs(read_math_children(omath, 0));
  // The element is written out as it was read, so the stored markup also holds what the nodes do
  // not represent.
  omath.write_xml(m.omml);
  m.jc = jc;
  m.linear = false;
  return m;
}

// An absent or unknown m:jc gives centerGroup, and so does the value "centerGroup" itself.
doc::MathJc read_math_para_jc(const XmlElement& para) {
  const auto jc = math_child_val(para.child("m:oMathParaPr"), "m:jc");
  if (jc == "left") return doc::MathJc::left;
  if (jc == "right") return doc::MathJc::right;
  if (jc == "center") return doc::MathJc::center;
  return doc::MathJc::centerGroup;
}

// One object for an m:oMath, one for each direct m:oMath child of an m:oMathPara, and an empty
// vector for any other element.
std::vector<doc::InlineObject> read_equation_objects(const XmlElement& e) {
  std::vector<doc::InlineObject> out;
  auto equation = [&](const XmlElement& omath, doc::MathJc jc, bool display) {
    doc::Math math = read_omath(omath, jc);
    // The linear text has to be made before `math` is moved into the shared value.
    std::string linear = MNode::to_linear(math.nodes);
    out.push_back(doc::InlineObject::Equation{std::move(linear), display,
                                              doc::Shared<doc::Math>(std::move(math))});
  };
  if (e.name == "m:oMath") {
    equation(e, doc::MathJc::centerGroup, false);
  } else if (e.name == "m:oMathPara") {
    // The justification belongs to the paragraph element, so all its equations receive the same
    // one.
    const doc::MathJc jc = read_math_para_jc(e);
    for (const XmlNode& n : e.children) {
      const XmlElement* c = n.element();
      if (c && c->name == "m:oMath") equation(*c, jc, true);
    }
  }
  return out;
}

}  // namespace docx::read
