/*
 * Builds the shared styles as one string, in a fixed sequence of default style, named styles,
 * lists, outline, notes, line numbers and data styles. The default style fills the gaps in the
 * document's defaults, whereas a named style states only its own fields and leaves the rest to its
 * parent. References to other styles are looked up first and left out where the target is missing
 * or of the wrong kind. The property attributes themselves come from text_attributes and
 * paragraph_properties.
 */
#include "odt/write_styles.h"

#include <algorithm>
#include <vector>

#include "doc/document.h"
#include "odt/write_lists.h"
#include "odt/write_pages.h"
#include "odt/write_props.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

std::string default_style(const WriteContext& ctx) {
  const doc::StyleSheet& sheet = ctx.document.styles;
  const doc::Settings& settings = ctx.document.settings;
  // Every default the model takes for granted is stated: other programs have their own.
  const doc::EffectiveCharFormat effective = sheet.defaultChr.to_effective();
  doc::CharProps chr = sheet.defaultChr.without_link_and_tracking();
  chr.style.reset();
  // Only unset fields are filled in. The complex-script font and size need their own values here,
  // because text_attributes would otherwise repeat the Latin ones for them.
  if (!chr.font) chr.font = effective.font;
  if (!chr.size) chr.size = effective.size;
  if (!chr.fontCs) chr.fontCs = effective.fontCs;
  if (!chr.sizeCs) chr.sizeCs = effective.sizeCs;
  std::string text = text_attributes(chr);
  if (settings.autoHyphenation) attr(text, "fo:hyphenate", "true");
  doc::ParaProps para = sheet.defaultPara.without_tracking();
  para.style.reset();
  para.numbering.reset();
  para.outlineLevel.reset();
  // Widow control counts as on when the defaults are silent, which writes two lines for both
  // widows and orphans.
  if (!para.widowControl) para.widowControl = true;
  ParagraphProperties properties = paragraph_properties(para);
  // A default tab distance of zero or less falls back to 36pt, half an inch.
  attr(properties.attributes, "style:tab-stop-distance", pt(settings.defaultTab > 0 ? settings.defaultTab : 36));
  return R"(<style:default-style style:family="paragraph">)" + style_content(properties, text) + "</style:default-style>";
}

std::string named_style(const WriteContext& ctx, const doc::Style& style) {
  const bool paragraph = style.kind == doc::StyleKind::Paragraph;
  std::string out = "<style:style";
  attr(out, "style:name", style_name(style.id));
  // The display name is needed only where the name differs from the id that style:name is made
  // from.
  if (!style.name.empty() && style.name != style.id) attr(out, "style:display-name", style.name);
  attr(out, "style:family", paragraph ? "paragraph" : "text");
  if (style.basedOn) {
    const doc::Style* parent = ctx.styles.get(*style.basedOn);
    // A parent must exist, be of the same kind and not be the style itself. Otherwise the
    // attribute is left out and the style has no named parent.
    if (parent && parent->kind == style.kind && parent->id != style.id) attr(out, "style:parent-style-name", style_name(parent->id));
  }
  if (paragraph && style.next) {
    const doc::Style* next = ctx.styles.get(*style.next);
    if (next && next->kind == doc::StyleKind::Paragraph) attr(out, "style:next-style-name", style_name(next->id));
  }
  // The model counts outline levels from 0 and the attribute from 1, so level 0 is written as 1
  // and level 8 as 9. A value of 9 or more writes none.
  if (paragraph && style.para.outlineLevel && *style.para.outlineLevel < 9)
    attr(out, "style:default-outline-level", std::to_string(*style.para.outlineLevel + 1));
  out += ">";
  doc::CharProps chr = style.chr.without_link_and_tracking();
  chr.style.reset();
  std::string text = text_attributes(chr);
  ParagraphProperties properties;
  if (paragraph) {
    doc::ParaProps para = style.para.without_tracking();
    para.style.reset();
    para.numbering.reset();
    para.outlineLevel.reset();
    // Hyphenation is a paragraph field in the model but a text property in OpenDocument, so it
    // joins the text attributes, with its sense inverted.
    if (para.suppressHyphens) attr(text, "fo:hyphenate", *para.suppressHyphens ? "false" : "true");
    std::optional<std::vector<doc::TabStop>> tabs;
    // A written tab list replaces the parent's, so a style that changes its stops must state the
    // inherited ones too. An otherwise empty paragraph with this style is resolved to get them: a
    // parent's stop at 72pt and an own one at 144pt are both written. A style without its own
    // stops writes none and inherits.
    if (para.tabs) {
      doc::ParaProps probe;
      probe.style = style.id;
      tabs = ctx.styles.resolve_para(probe).tabs;
    }
    properties = paragraph_properties(para, tabs);
  }
  out += style_content(properties, text);
  out += "</style:style>";
  return out;
}

// The headings' outline without numbers: a heading's number comes from the list it is in.
std::string outline_style() {
  std::string out = R"(<text:outline-style style:name="Outline">)";
  // All ten levels get an empty number format and nothing after the label, so a heading shows
  // neither a number nor a gap from the outline.
  for (int level = 1; level <= 10; ++level) {
    out += R"(<text:outline-level-style text:level=")" + std::to_string(level) +
           R"(" style:num-format=""><style:list-level-properties text:list-level-position-and-space-mode="label-alignment">)"
           R"(<style:list-level-label-alignment text:label-followed-by="nothing"/></style:list-level-properties></text:outline-level-style>)";
  }
  out += "</text:outline-style>";
  return out;
}

std::string notes_configuration(const WriteContext& ctx, std::string_view note_class, doc::NumFormat format,
                                std::string_view text_style, std::string_view reference_style) {
  std::string out = "<text:notes-configuration";
  attr(out, "text:note-class", note_class);
  if (ctx.styles.get(text_style)) attr(out, "text:default-style-name", style_name(text_style));
  // Citation styles are text styles, so a style of another kind under this id is passed over.
  if (const doc::Style* reference = ctx.styles.get(reference_style);
      reference && reference->kind == doc::StyleKind::Character) {
    attr(out, "text:citation-body-style-name", style_name(reference_style));
    attr(out, "text:citation-style-name", style_name(reference_style));
  }
  attr(out, "style:num-format", num_format(format));
  attr(out, "text:start-value", "0");
  // Page position and the restart rule apply to footnotes only, so endnotes go without them.
  if (note_class == "footnote") {
    attr(out, "text:footnotes-position", "page");
    attr(out, "text:start-numbering-at", "document");
  }
  out += "/>";
  return out;
}

}  // namespace

std::string common_styles(const WriteContext& ctx) {
  std::string out = default_style(ctx);
  // The paragraph styles, then the character styles (the labels' among them), each family
  // in the order of their names: a package read back lists them so, and is written the same.
  std::vector<NamedStyle> paragraph;
  std::vector<NamedStyle> text;
  for (const doc::Style& style : ctx.document.styles.styles) {
    if (style.kind != doc::StyleKind::Paragraph && style.kind != doc::StyleKind::Character) continue;
    if (ctx.styles.get(style.id) != &style) continue;  // a later style of a taken id
    (style.kind == doc::StyleKind::Paragraph ? paragraph : text).emplace_back(style_name(style.id), named_style(ctx, style));
  }
  // This must run before the sort, as it is handed the character styles that the labels' styles
  // join. Its own XML is kept back until both families are written.
  const std::string lists = list_styles_xml(ctx, text);
  for (std::vector<NamedStyle>* family : {&paragraph, &text}) {
    // The key is the written style name, not the display name. Equal names keep their order of
    // arrival, so the output stays the same from run to run.
    std::stable_sort(family->begin(), family->end(), [](const NamedStyle& a, const NamedStyle& b) { return a.first < b.first; });
    for (const NamedStyle& style : *family) out += style.second;
  }
  out += lists;
  out += outline_style();
  const doc::Settings& settings = ctx.document.settings;
  out += notes_configuration(ctx, "footnote", settings.footnoteFormat, "FootnoteText", "FootnoteReference");
  out += notes_configuration(ctx, "endnote", settings.endnoteFormat, "EndnoteText", "EndnoteReference");
  out += line_numbering(ctx);
  out += ctx.data_styles;
  return out;
}

}  // namespace odt::write
