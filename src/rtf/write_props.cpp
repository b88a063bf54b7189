// Formatting as RTF control words: of characters (with their revision marks), paragraphs,
// borders and sections. Each property is written only when it is set, so that a run or a
// paragraph states what its style does not.
#include <fmt/format.h>

#include <array>
#include <cmath>

#include "rtf/rtf_dates.h"
#include "rtf/writer.h"

namespace rtf::write {
namespace {

std::string_view underline_word(doc::Underline u) {
  switch (u) {
    case doc::Underline::None: return "\\ulnone";
    case doc::Underline::Single: return "\\ul";
    case doc::Underline::Words: return "\\ulw";
    case doc::Underline::Double: return "\\uldb";
    case doc::Underline::Thick: return "\\ulth";
    case doc::Underline::Dotted: return "\\uld";
    case doc::Underline::Dash: return "\\uldash";
    case doc::Underline::DotDash: return "\\uldashd";
    case doc::Underline::DotDotDash: return "\\uldashdd";
    case doc::Underline::Wave: return "\\ulwave";
    case doc::Underline::DoubleWave: return "\\ululdbwave";
  }
  return "\\ul";
}

std::string_view border_style_word(doc::BorderStyle s) {
  switch (s) {
    case doc::BorderStyle::None: return "\\brdrnone";
    case doc::BorderStyle::Single: return "\\brdrs";
    case doc::BorderStyle::Double: return "\\brdrdb";
    case doc::BorderStyle::Dotted: return "\\brdrdot";
    case doc::BorderStyle::Dashed: return "\\brdrdash";
    case doc::BorderStyle::Thick: return "\\brdrth";
    case doc::BorderStyle::Triple: return "\\brdrtriple";
    case doc::BorderStyle::DotDash: return "\\brdrdashd";
    case doc::BorderStyle::Wave: return "\\brdrwavy";
  }
  return "\\brdrs";
}

// Unset writes nothing and leaves the inherited state alone. False writes the word with a zero, as
// "\b0", because an explicit "off" has to override a style that turns the property on.
void flag(std::string& out, const std::optional<bool>& value, std::string_view word) {
  if (!value) return;
  out += word;
  if (!*value) out += '0';
}

std::string_view page_format_word(doc::NumFormat f) {
  switch (f) {
    case doc::NumFormat::UpperRoman: return "\\pgnucrm";
    case doc::NumFormat::LowerRoman: return "\\pgnlcrm";
    case doc::NumFormat::UpperLetter: return "\\pgnucltr";
    case doc::NumFormat::LowerLetter: return "\\pgnlcltr";
    default: return "\\pgndec";
  }
}

}  // namespace

// Gives the line's look only, so the caller has to write the word for the side or the kind of
// border directly before it.
std::string Writer::border_words(const doc::Border& b) {
  std::string out(border_style_word(b.style));
  // The width is held between 0 and 255 twips, so a border of 20 points (400 twips) is written as
  // 255.
  out += fmt::format("\\brdrw{}", std::clamp<std::int64_t>(twips(b.width), 0, 255));
  if (b.color) out += fmt::format("\\brdrcf{}", colour_index(*b.color));
  if (b.space > 0) out += fmt::format("\\brsp{}", twips(b.space));
  return out;
}

// Layers the formatting from the weakest to the strongest: the paragraph style's, the character
// style's, then the run's own. It is written out in full because "\plain" at the paragraph's start
// clears what the styles would have given.
std::string Writer::text_words(const doc::CharProps& c) {
  doc::CharProps all = style_chr_;
  if (c.style) {
    auto found = char_style_chr_.find(std::string_view(*c.style));
    // Each character style is resolved once and kept by name. A later change to the styles would
    // not show here.
    if (found == char_style_chr_.end()) {
      doc::CharProps chr;
      for (const doc::Style* s : doc_.styles.style_chain(*c.style)) {
        // Only the character styles of the chain count, each laid over the one before it.
        if (s->kind == doc::StyleKind::Character) chr.overlay(s->chr);
      }
      // Leaves the name to the run itself: the last overlay supplies c.style, so "\cs" names the
      // style the run asked for and not one from its chain.
      chr.style = {};
      found = char_style_chr_.emplace(std::string(*c.style), chr).first;
    }
    all.overlay(found->second);
  }
  all.overlay(c);
  return char_words(all);
}

std::string Writer::char_words(const doc::CharProps& c) {
  std::string out;
  if (c.style) {
    // A style without a number writes no "\cs"; the formatting words after it are written all the
    // same.
    if (const auto found = style_numbers_.find(*c.style); found != style_numbers_.end()) {
      out += fmt::format("\\cs{}", found->second);
    }
  }
  if (c.font) out += fmt::format("\\f{}", font_index(*c.font));
  // RTF counts font sizes in half points: 10.5 points give "\fs21". The bounds of 2 and 3276 stand
  // for 1 and 1638 points.
  if (c.size) out += fmt::format("\\fs{}", std::clamp<std::int64_t>(std::llround(*c.size * 2), 2, 3276));
  flag(out, c.bold, "\\b");
  flag(out, c.italic, "\\i");
  // Underline None has a word of its own, so a run can take off an underline that its style sets.
  if (c.underline) out += underline_word(*c.underline);
  if (c.underlineColor) out += fmt::format("\\ulc{}", colour_index(*c.underlineColor));
  flag(out, c.strike, "\\strike");
  flag(out, c.doubleStrike, "\\striked1");
  if (c.vertAlign) {
    out += *c.vertAlign == doc::VertAlign::Superscript ? "\\super"
           : *c.vertAlign == doc::VertAlign::Subscript ? "\\sub"
                                                       : "\\nosupersub";
  }
  // The sign picks the word and the size goes out without it, in half points: -3 gives "\dn6".
  // Zero writes nothing.
  if (c.position && *c.position != 0) {
    const std::int64_t half = std::clamp<std::int64_t>(std::llround(std::abs(*c.position) * 2), 0, 3200);
    out += (*c.position > 0 ? "\\up" : "\\dn") + std::to_string(half);
  }
  flag(out, c.hidden, "\\v");
  flag(out, c.caps, "\\caps");
  flag(out, c.smallCaps, "\\scaps");
  flag(out, c.outline, "\\outl");
  flag(out, c.shadow, "\\shad");
  flag(out, c.emboss, "\\embo");
  flag(out, c.engrave, "\\impr");
  flag(out, c.noProof, "\\noproof");
  // A colour without an RGB value is the automatic one, which RTF calls "\cf0".
  if (c.color) out += c.color->rgb ? fmt::format("\\cf{}", colour_index(*c.color->rgb)) : std::string("\\cf0");
  if (c.shading) out += fmt::format("\\chcbpat{}", colour_index(*c.shading));
  if (c.highlight) {
    // A highlight that has no colour is written as "\highlight0", which switches highlighting off
    // instead of leaving the style's in place.
    const std::optional<doc::Rgb> rgb = doc::highlight_color(*c.highlight);
    out += rgb ? fmt::format("\\highlight{}", colour_index(*rgb)) : std::string("\\highlight0");
  }
  if (c.spacing) out += fmt::format("\\expndtw{}", twips(*c.spacing));
  // The scale is a percentage, rounded and held between 1 and 600.
  if (c.scale) out += fmt::format("\\charscalex{}", std::clamp<std::int64_t>(std::llround(*c.scale), 1, 600));
  if (c.border) out += "\\chbrdr" + border_words(*c.border);
  // The complex-script words in a right-to-left context: readers take "\afs" after "\ltrch"
  // for the size of left-to-right text. A left-to-right run leaves the context again first.
  std::string cs;
  if (c.fontCs) cs += fmt::format("\\af{}", font_index(*c.fontCs));
  if (c.sizeCs) cs += fmt::format("\\afs{}", std::clamp<std::int64_t>(std::llround(*c.sizeCs * 2), 2, 3276));
  flag(cs, c.boldCs, "\\ab");
  flag(cs, c.italicCs, "\\ai");
  if (c.rtl && *c.rtl) {
    out += "\\rtlch" + cs;
  } else if (!cs.empty()) {
    // Goes in front of all the words collected so far, so that they follow "\ltrch" and apply to
    // left-to-right text. Bold text with a complex-script size of 12 gives "\rtlch\afs24\ltrch\b".
    out.insert(0, "\\rtlch" + cs + "\\ltrch");
  }
  // Revision marks.
  const auto revision = [&](std::uint32_t index) -> const doc::Revision* {
    return index < doc_.revisions.size() ? &doc_.revisions[index] : nullptr;
  };
  if (c.ins) {
    if (const doc::Revision* r = revision(*c.ins)) {
      out += fmt::format("\\revised\\revauth{}", author_index(r->author));
      // A date that converts to zero is left out, while the author still marks the change.
      if (const std::int32_t d = dttm_from_date(r->date)) out += fmt::format("\\revdttm{}", d);
    }
  }
  // Tested apart from the insertion, as text can be inserted by one revision and deleted by
  // another; the two have separate author and date words.
  if (c.del) {
    if (const doc::Revision* r = revision(*c.del)) {
      out += fmt::format("\\deleted\\revauthdel{}", author_index(r->author));
      if (const std::int32_t d = dttm_from_date(r->date)) out += fmt::format("\\revdttmdel{}", d);
    }
  }
  if (c.fmtChange) {
    if (const doc::Revision* r = revision(c.fmtChange->rev)) {
      out += fmt::format("\\crauth{}", author_index(r->author));
      if (const std::int32_t d = dttm_from_date(r->date)) out += fmt::format("\\crdate{}", d);
    }
  }
  return out;
}

// Writes what is set in the properties it is given and adds no style formatting itself:
// write_paragraph merges the style in beforehand. It writes no "\pard" and no list words either,
// which are the caller's to place.
std::string Writer::para_words(const doc::ParaProps& p) {
  std::string out;
  if (p.style) {
    if (const auto found = style_numbers_.find(*p.style); found != style_numbers_.end()) {
      out += fmt::format("\\s{}", found->second);
    }
  }
  if (p.align) {
    switch (*p.align) {
      case doc::Align::Left: out += "\\ql"; break;
      case doc::Align::Center: out += "\\qc"; break;
      case doc::Align::Right: out += "\\qr"; break;
      case doc::Align::Justify: out += "\\qj"; break;
      case doc::Align::Distribute: out += "\\qd"; break;
    }
  }
  // Each indent goes out twice, as "\li" and "\lin" (or "\ri" and "\rin"), with the same value for
  // readers that know only one of the pair.
  if (p.indentLeft) out += fmt::format("\\li{0}\\lin{0}", twips(*p.indentLeft));
  if (p.indentRight) out += fmt::format("\\ri{0}\\rin{0}", twips(*p.indentRight));
  if (p.indentFirst) out += fmt::format("\\fi{}", twips(*p.indentFirst));
  if (p.spaceBefore) out += fmt::format("\\sb{}", twips(*p.spaceBefore));
  if (p.spaceAfter) out += fmt::format("\\sa{}", twips(*p.spaceAfter));
  if (p.lineSpacing) {
    const doc::LineSpacing& l = *p.lineSpacing;
    switch (l.rule) {
      // A multiple is counted in 240ths of a line and marked with "\slmult1": 1.5 lines give
      // "\sl360\slmult1".
      case doc::LineSpacingRule::Multiple: out += fmt::format("\\sl{}\\slmult1", std::llround(l.value * 240)); break;
      case doc::LineSpacingRule::AtLeast: out += fmt::format("\\sl{}\\slmult0", twips(l.value)); break;
      // The minus sign is what makes the height exact: 12 points give "\sl-240", where "\sl240"
      // would be a minimum.
      case doc::LineSpacingRule::Exactly: out += fmt::format("\\sl-{}\\slmult0", twips(l.value)); break;
    }
  }
  flag(out, p.keepLines, "\\keep");
  flag(out, p.keepNext, "\\keepn");
  flag(out, p.pageBreakBefore, "\\pagebb");
  // Switching this off takes a different word, not a zero, so flag() does not fit.
  if (p.widowControl) out += *p.widowControl ? "\\widctlpar" : "\\nowidctlpar";
  flag(out, p.contextualSpacing, "\\contextualspace");
  if (p.bidi && *p.bidi) out += "\\rtlpar";
  if (p.suppressHyphens && *p.suppressHyphens) out += "\\hyphpar0";
  if (p.suppressLineNumbers && *p.suppressLineNumbers) out += "\\noline";
  // Levels 0 to 8 are headings in the outline; from 9 up nothing is written.
  if (p.outlineLevel && *p.outlineLevel < 9) out += fmt::format("\\outlinelevel{}", *p.outlineLevel);
  if (p.shading) out += fmt::format("\\cbpat{}", colour_index(*p.shading));
  if (p.borders) {
    const doc::Borders& b = *p.borders;
    // Holds pointers into p.borders, which outlives the loop. The fifth side is the line between
    // neighbouring paragraphs with the same borders.
    const std::array<std::pair<std::string_view, const std::optional<doc::Border>*>, 5> sides{{
        {"\\brdrt", &b.top}, {"\\brdrl", &b.left}, {"\\brdrb", &b.bottom}, {"\\brdrr", &b.right}, {"\\brdrbtw", &b.between},
    }};
    for (const auto& [word, side] : sides) {
      if (*side && (*side)->is_visible()) out += std::string(word) + border_words(**side);
    }
  }
  if (p.tabs) {
    for (const doc::TabStop& t : *p.tabs) {
      // The alignment and leader words describe the stop whose position comes after them, so the
      // order matters: a right-aligned stop at 100 points with dots gives "\tqr\tldot\tx2000". A
      // left-aligned stop has no alignment word.
      switch (t.align) {
        case doc::TabAlign::Right: out += "\\tqr"; break;
        case doc::TabAlign::Center: out += "\\tqc"; break;
        case doc::TabAlign::Decimal: out += "\\tqdec"; break;
        default: break;
      }
      switch (t.leader) {
        case doc::TabLeader::Dot: out += "\\tldot"; break;
        case doc::TabLeader::Hyphen: out += "\\tlhyph"; break;
        case doc::TabLeader::Underscore: out += "\\tlul"; break;
        case doc::TabLeader::MiddleDot: out += "\\tlmdot"; break;
        case doc::TabLeader::None: break;
      }
      if (t.align == doc::TabAlign::Clear) continue;
      // A bar stop has its own position word, "\tb", in place of "\tx".
      out += (t.align == doc::TabAlign::Bar ? "\\tb" : "\\tx") + std::to_string(twips(t.pos));
    }
  }
  return out;
}

std::string Writer::section_words(const doc::SectionProps& s) {
  // "\sectd" puts the section back to the defaults, so nothing carries over from the one before.
  // That is why a next-page start, decimal page numbers and top alignment need no word below.
  std::string out = "\\sectd";
  switch (s.start) {
    case doc::SectionStart::Continuous: out += "\\sbknone"; break;
    case doc::SectionStart::NextColumn: out += "\\sbkcol"; break;
    case doc::SectionStart::EvenPage: out += "\\sbkeven"; break;
    case doc::SectionStart::OddPage: out += "\\sbkodd"; break;
    case doc::SectionStart::NextPage: break;
  }
  out += fmt::format("\\pgwsxn{}\\pghsxn{}\\marglsxn{}\\margrsxn{}\\margtsxn{}\\margbsxn{}\\headery{}\\footery{}",
                     twips(s.pageW), twips(s.pageH), twips(s.marginLeft), twips(s.marginRight), twips(s.marginTop),
                     twips(s.marginBottom), twips(s.header), twips(s.footer));
  if (s.gutter > 0) out += fmt::format("\\guttersxn{}", twips(s.gutter));
  // A page wider than it is high counts as landscape even when the flag is not set.
  if (s.landscape || s.pageW > s.pageH) out += "\\lndscpsxn";
  if (s.titlePage) out += "\\titlepg";
  // One column is the default. With more, the common spacing comes first and then, if there are
  // separate widths, each column's width and the space to its right; RTF numbers these columns
  // from 1.
  if (s.columns.count > 1) {
    out += fmt::format("\\cols{}\\colsx{}", s.columns.count, twips(s.columns.space));
    if (s.columns.separator) out += "\\linebetcol";
    for (std::size_t i = 0; i < s.columns.widths.size(); ++i) {
      out += fmt::format("\\colno{}\\colw{}\\colsr{}", i + 1, twips(s.columns.widths[i].first),
                         twips(s.columns.widths[i].second));
    }
  }
  // Numbering restarts only when a start is given; otherwise the count runs on from the section
  // before.
  if (s.pageNumStart) out += fmt::format("\\pgnrestart\\pgnstarts{}", *s.pageNumStart);
  if (s.pageNumFormat != doc::NumFormat::Decimal) out += page_format_word(s.pageNumFormat);
  switch (s.valign) {
    case doc::VAlign::Center: out += "\\vertalc"; break;
    case doc::VAlign::Bottom: out += "\\vertalb"; break;
    case doc::VAlign::Top: break;
  }
  if (s.lineNumbers) {
    const doc::LineNumbering& l = *s.lineNumbers;
    out += fmt::format("\\linemod{}\\linex{}\\linestarts{}", l.countBy, twips(l.distance), l.start);
    // Exactly one of the three words is written: numbering begins again with the section, begins
    // again on each page, or continues.
    out += l.restart == doc::LineNumberRestart::Section ? "\\linerestart"
           : l.restart == doc::LineNumberRestart::Page  ? "\\lineppage"
                                                        : "\\linecont";
  }
  if (s.pageBorders) {
    const doc::Borders& b = *s.pageBorders;
    // A page has four sides and no "between" line. As with paragraphs, a side that is unset or
    // invisible writes nothing.
    const std::array<std::pair<std::string_view, const std::optional<doc::Border>*>, 4> sides{{
        {"\\pgbrdrt", &b.top}, {"\\pgbrdrl", &b.left}, {"\\pgbrdrb", &b.bottom}, {"\\pgbrdrr", &b.right},
    }};
    for (const auto& [word, side] : sides) {
      if (*side && (*side)->is_visible()) out += std::string(word) + border_words(**side);
    }
  }
  if (s.rtl) out += "\\rtlsect";
  return out;
}

}  // namespace rtf::write
