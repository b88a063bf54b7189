#include "layout/inline/para_layout.h"

#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "layout/inline/linebreak.h"
#include "layout/inline/para_content.h"
#include "layout/inline/proof_services.h"
#include "layout/inline/proofing_marks.h"
#include "layout/inline/shape.h"
#include "layout/inline/unicode.h"

namespace layout {

ListLabel ListLabel::from_level(std::string text, const doc::Level& level) {
  ListLabel l;
  l.text = std::move(text);
  l.chr = level.chr;
  l.tab = level.tab;
  l.indent = level.indent;
  l.hanging = level.hanging;
  l.suffix = level.suffix;
  l.align = level.align;
  return l;
}

namespace {

LineSettings line_settings(const doc::Document& d, const doc::EffectiveParaFormat& format) {
  LineSettings settings;
  settings.default_tab = d.settings.defaultTab;
  settings.compress = format.align == doc::Align::Justify && d.settings.compatMode > 14;
  return settings;
}

}  // namespace

doc::EffectiveParaFormat ParagraphContext::resolve_para(const doc::ParaProps& direct,
                                                        const doc::ParaProps* table_layer) const {
  return styles != nullptr ? styles->resolve_para(direct, table_layer) : document.styles.resolve_para(direct, table_layer);
}

doc::EffectiveCharFormat ParagraphContext::resolve_char(std::optional<std::string_view> para_style,
                                                        const doc::CharProps* table_layer,
                                                        const doc::CharProps& direct) const {
  return styles != nullptr ? styles->resolve_char(para_style, table_layer, direct)
                           : document.styles.resolve_char(para_style, table_layer, direct);
}

ParagraphLayout layout_paragraph(const doc::Paragraph& p, const ParagraphContext& ctx) {
  const doc::Document& d = ctx.document;
  ParagraphBuilder b;
  ParagraphLayout& L = b.layout;
  L.text_length = p.text.size();

  // Formatting, with the list label's indents where the paragraph sets none.
  doc::EffectiveParaFormat format = ctx.resolve_para(p.props, ctx.cell_text ? &ctx.cell_text->para : nullptr);
  if (ctx.label) {
    const auto indent = [](float v) { return std::isfinite(v) ? std::clamp(v, -1584.0f, 1584.0f) : 0.0f; };
    if (!p.props.indentLeft) format.indentLeft = indent(ctx.label->indent);
    if (!p.props.indentFirst) format.indentFirst = -indent(ctx.label->hanging);
  }
  // The label comes from the numbering, not from the record: leaving the list out of it lets
  // the paragraphs of many lists share one.
  format.numbering.reset();
  L.format = ctx.formats != nullptr ? ctx.formats->intern(std::move(format))
                                    : SharedParaFormat(std::make_shared<const doc::EffectiveParaFormat>(std::move(format)));

  // Cluster offsets are 32-bit: a longer text lays out as an empty paragraph.
  static const doc::Paragraph kEmpty = [] {
    doc::Paragraph e;
    e.stamp = 0;
    return e;
  }();
  const bool too_long = p.text.size() > 0xFFFFFFFFu;
  const doc::Paragraph& src = too_long ? kEmpty : p;

  L.bidi_levels = bidi_levels(src.text, L.format->bidi);

  const auto para_style = p.props.style ? std::optional<std::string_view>(*p.props.style) : std::nullopt;
  const auto mark_format = std::make_shared<const doc::EffectiveCharFormat>(
      ctx.resolve_char(para_style, ctx.cell_text ? &ctx.cell_text->chr : nullptr, p.mark));
  const std::uint16_t mark_style = b.intern_style(mark_format, nullptr, false);

  // About one cluster and one glyph per character.
  std::size_t chars = 0;
  for (const char c : src.text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  L.clusters.reserve(chars);
  L.glyphs.reserve(chars);
  const VisibleText visible = build_content(b, src, ctx);
  set_line_flags(L, visible, src.text);
  shape_label(b, src, ctx, mark_style);
  L.proof_marks = paragraph_proof_marks(src, ctx.proofing);
  set_hyphen_clusters(L, visible, src.text, d.settings.autoHyphenation && !L.format->suppressHyphens,
                      proof_services::hyphen_break_opportunities);

  // The clusters and glyphs are complete: the room they grew into goes before the lines are
  // made, not while they are held too.
  L.glyphs.seal();
  L.clusters.seal();
  L.mark_style = mark_style;
  fill_lines(b, ctx, line_settings(d, *L.format), mark_style);
  place_drop_cap(L);
  // Laid-out paragraphs live as long as the document's layout: no spare room in the lists that
  // grew line by line or run by run.
  if (L.lines.capacity() - L.lines.size() > L.lines.size() / 8) L.lines.shrink_to_fit();
  L.run_styles.shrink_to_fit();
  return std::move(b.layout);
}

ParagraphLayout continue_paragraph(const ParagraphLayout& laid, std::size_t from, const ParagraphContext& ctx) {
  ParagraphBuilder b;
  b.layout = laid;
  if (from == 0 || from >= laid.lines.size()) return std::move(b.layout);
  refill_lines(b, ctx, line_settings(ctx.document, *laid.format), laid.mark_style, from);
  b.layout.lines.shrink_to_fit();
  return std::move(b.layout);
}

}  // namespace layout
