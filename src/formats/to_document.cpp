// Interchange model to document: styles, list definitions, paragraphs, runs, objects and
// tables for what the model describes, fixed choices for everything it does not carry.
#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "doc/block.h"
#include "formats/model.h"

namespace formats::model {
namespace {

constexpr std::size_t kFlattenDepth = 8;
constexpr std::string_view kCodeFont = "Courier New";

doc::Style code_style() {
  doc::Style s;
  s.id = "Code";
  s.name = "Code";
  s.kind = doc::StyleKind::Paragraph;
  s.basedOn = "Normal";
  s.para.spaceBefore = 0;
  s.para.spaceAfter = 0;
  s.para.lineSpacing = doc::LineSpacing{doc::LineSpacingRule::Multiple, 1.0f};
  s.chr.font = std::string(kCodeFont);
  s.chr.size = 10;
  return s;
}

bool has_code_paragraph_at(const std::vector<ModelBlock>& blocks, std::size_t depth) {
  for (const ModelBlock& block : blocks) {
    if (const ModelParagraph* p = block.para()) {
      if (p->kind == ModelParaKind::code) return true;
    } else if (const ModelTable* t = block.table(); t && depth < kFlattenDepth) {
      for (const ModelRow& row : t->rows) {
        for (const ModelCell& cell : row) {
          if (has_code_paragraph_at(cell.blocks, depth + 1)) return true;
        }
      }
    }
  }
  return false;
}

std::uint8_t level_of(const ModelParagraph& p) { return std::min<std::uint8_t>(p.list_level, 8); }

// Adds a list definition for the run [first, last) of list paragraphs; answers the num id.
std::uint32_t add_list_for_run(doc::Document& document, const std::vector<ModelBlock>& blocks, std::size_t first,
                               std::size_t last) {
  std::array<std::optional<ModelListKind>, 9> kinds;
  for (std::size_t i = first; i < last; ++i) {
    const ModelParagraph& p = *blocks[i].para();
    auto& kind = kinds[level_of(p)];
    if (!kind) kind = p.list_kind;
  }
  const ModelListKind first_kind = *blocks[first].para()->list_kind;
  static const std::vector<doc::Level> numbered = doc::ListKind::of(doc::ListKind::Kind::Number).levels();
  static const std::vector<doc::Level> bullets = doc::ListKind::of(doc::ListKind::Kind::Bullet).levels();
  // The numbering starts empty and only gains lists here, each with ids above every earlier
  // one: the last list holds the largest ids.
  doc::Numbering& numbering = document.numbering;
  doc::AbstractNum abstract;
  abstract.id = numbering.abstracts.empty() ? 0 : numbering.abstracts.back().id + 1;
  abstract.levels = list_levels(kinds, first_kind, numbered, bullets);
  doc::Num num;
  num.id = numbering.nums.empty() ? 1 : numbering.nums.back().id + 1;
  num.abstractId = abstract.id;
  numbering.abstracts.push_back(std::move(abstract));
  numbering.nums.push_back(num);
  return num.id;
}

doc::SectionProps section_of(const ModelPage& page) {
  doc::SectionProps section;
  section.pageW = page.width;
  section.pageH = page.height;
  section.landscape = page.width > page.height;
  section.marginTop = page.margin_top;
  section.marginBottom = page.margin_bottom;
  section.marginLeft = page.margin_left;
  section.marginRight = page.margin_right;
  return section;
}

// At the top level, a paragraph that starts a new page layout ends the section before it:
// answers the section that the block at `i` ends (the layout so far) when the next block
// starts a new one, which then becomes the document's last section.
std::optional<doc::SectionProps> section_ended_after(doc::Document& document, const std::vector<ModelBlock>& blocks,
                                                     std::size_t i, std::size_t depth) {
  if (depth != 0 || i + 1 >= blocks.size()) return std::nullopt;
  const ModelParagraph* next = blocks[i + 1].para();
  if (!next || !next->new_page) return std::nullopt;
  doc::SectionProps ended = document.lastSection;
  document.lastSection = section_of(*next->new_page);
  return ended;
}

}  // namespace

bool has_code_paragraph(const std::vector<ModelBlock>& blocks) { return has_code_paragraph_at(blocks, 0); }

std::vector<doc::Level> list_levels(const std::array<std::optional<ModelListKind>, 9>& kinds, ModelListKind first,
                                    const std::vector<doc::Level>& numbered, const std::vector<doc::Level>& bullets) {
  std::vector<doc::Level> out;
  out.reserve(9);
  for (std::size_t k = 0; k < 9; ++k) {
    const bool ordered = kinds[k].value_or(first) == ModelListKind::ordered;
    const std::vector<doc::Level>& set = ordered ? numbered : bullets;
    out.push_back(k < set.size() ? set[k] : doc::Level{});
  }
  return out;
}

std::string clean_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Printable ASCII, tabs and line feeds are kept as they are, a stretch at a time.
    std::size_t plain = i;
    while (plain < text.size()) {
      const auto b = static_cast<unsigned char>(text[plain]);
      if (!((b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n')) break;
      ++plain;
    }
    if (plain > i) {
      out.append(text, i, plain - i);
      i = plain;
      continue;
    }
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    const char32_t c = d.scalar;
    const bool dropped = c == 0xFFFC || (c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != 0x0E) ||
                         (c >= 0x7F && c <= 0x9F);
    if (!dropped) {
      if (d.scalar == base::utf8::kReplacement) {
        base::utf8::append(out, c);
      } else {
        out.append(text, i, d.length);
      }
    }
    i += d.length;
  }
  return out;
}

void append_run(doc::Paragraph& paragraph, std::string_view text, const doc::CharProps& props,
                std::optional<doc::InlineObject> object) {
  std::string piece;
  if (object) {
    paragraph.objects.push_back(std::move(*object));
    piece = std::string(doc::kObjectPlaceholder);
  } else {
    piece = doc::strip_object_chars(text);
    if (piece.empty()) return;
  }
  paragraph.text += piece;
  if (!paragraph.runs.empty() && paragraph.runs.back().props == props) {
    paragraph.runs.back().len += piece.size();
  } else {
    paragraph.runs.push_back(doc::Run{piece.size(), props});
  }
}

doc::CharProps span_style_to_char_props(const SpanStyle& style) {
  doc::CharProps p;
  if (style.bold) p.bold = true;
  if (style.italic) p.italic = true;
  if (style.strike) p.strike = true;
  if (style.underline) p.underline = doc::Underline::Single;
  if (style.superscript) {
    p.vertAlign = doc::VertAlign::Superscript;
  } else if (style.subscript) {
    p.vertAlign = doc::VertAlign::Subscript;
  }
  if (style.code) {
    p.font = std::string(kCodeFont);
  } else if (style.font && !style.font->empty()) {
    p.font = style.font;
  }
  if (style.size && std::isfinite(*style.size) && *style.size >= 1 && *style.size <= 1638) p.size = style.size;
  if (style.color) p.color = doc::TextColor::of(*style.color);
  if (style.highlight) p.shading = style.highlight;
  if (style.link && !style.link->empty()) p.link = style.link;
  return p;
}

doc::Paragraph paragraph_to_document(doc::Document& document, const ModelParagraph& paragraph, bool in_list,
                                     std::uint32_t num_id) {
  doc::Paragraph out;
  switch (paragraph.kind) {
    case ModelParaKind::heading: {
      const int level = std::clamp<int>(paragraph.heading_level, 1, 6);
      out.props.style = "Heading" + std::to_string(level);
      break;
    }
    case ModelParaKind::title: out.props.style = "Title"; break;
    case ModelParaKind::quote: out.props.style = "Quote"; break;
    case ModelParaKind::code: out.props.style = "Code"; break;
    case ModelParaKind::body:
    case ModelParaKind::rule: break;
  }
  if (paragraph.kind == ModelParaKind::rule) {
    doc::Borders borders;
    borders.bottom = doc::Border{doc::BorderStyle::Single, 0.75f, Rgb{0xA0, 0xA0, 0xA0}, 1.0f};
    out.props.borders = borders;
  }
  if (paragraph.list_kind && in_list) {
    if (!out.props.style) out.props.style = "ListParagraph";
    out.props.numbering = doc::NumRef{num_id, level_of(paragraph)};
  }
  out.props.align = paragraph.align;
  if (paragraph.page_break_before) out.props.pageBreakBefore = true;
  const bool code = paragraph.kind == ModelParaKind::code;
  for (const ModelInline& item : paragraph.inlines) {
    if (const auto* t = item.get_if<ModelInline::Text>()) {
      doc::CharProps props = span_style_to_char_props(t->style);
      if (code && props.font == kCodeFont) props.font.reset();
      append_run(out, clean_text(t->text), props);
    } else if (const auto* image = item.get_if<ModelInline::Image>()) {
      doc::InlineObject::Image object;
      object.media = document.add_media(image->data, image->format);
      object.alt = image->alt;
      const auto side = [](float v) { return std::clamp(std::isfinite(v) ? v : 72.0f, 1.0f, 1584.0f); };
      object.w = side(image->width);
      object.h = side(image->height);
      append_run(out, {}, {}, doc::InlineObject(std::move(object)));
    } else if (const auto* anchor = item.get_if<ModelInline::Anchor>()) {
      append_run(out, {}, {}, doc::InlineObject(doc::InlineObject::BookmarkStart{anchor->name}));
      append_run(out, {}, {}, doc::InlineObject(doc::InlineObject::BookmarkEnd{anchor->name}));
    } else if (const auto* equation = item.get_if<ModelInline::Equation>()) {
      std::string linear = clean_text(equation->linear);
      if (linear.empty()) continue;
      doc::InlineObject::Equation object;
      object.linear = std::move(linear);
      object.display = equation->display;
      append_run(out, {}, {}, doc::InlineObject(std::move(object)));
    }
  }
  out.normalize_runs();
  out.touch();
  return out;
}

std::optional<doc::Table> table_to_document(doc::Document& document, const ModelTable& table, std::size_t depth) {
  const std::size_t row_count = std::min(table.rows.size(), doc::Table::kMaxRows);
  if (row_count == 0) return std::nullopt;
  std::uint64_t widest = 0;
  for (std::size_t r = 0; r < row_count; ++r) {
    std::uint64_t sum = 0;
    for (const ModelCell& cell : table.rows[r]) sum += cell.effective_colspan();
    widest = std::max(widest, sum);
  }
  const std::size_t columns = static_cast<std::size_t>(std::clamp<std::uint64_t>(widest, 1, doc::Table::kMaxColumns));
  const doc::SectionProps& section = document.lastSection;
  const float total = std::max(72.0f, section.pageW - section.marginLeft - section.marginRight - section.gutter);
  doc::Table out = doc::Table::create(row_count, columns, total);
  if (table.borderless) out.props.style.reset();
  if (table.widths.size() == columns &&
      std::ranges::all_of(table.widths, [](float w) { return std::isfinite(w) && w > 1; })) {
    for (std::size_t c = 0; c < columns; ++c) out.grid[c] = std::clamp(table.widths[c], 6.0f, 1584.0f);
  }
  out.rows.clear();
  out.rows.reserve(row_count);
  for (std::size_t r = 0; r < row_count; ++r) {
    const ModelRow& model_row = table.rows[r];
    doc::Row row;
    row.props.header = !model_row.empty() &&
                       std::ranges::all_of(model_row, [](const ModelCell& c) { return c.header; });
    std::size_t g = 0;
    const std::size_t used = std::min<std::size_t>(model_row.size(), doc::Table::kMaxColumns);
    for (std::size_t k = 0; k < used; ++k) {
      const ModelCell& model_cell = model_row[k];
      doc::Cell cell;
      const std::size_t room = columns > g ? columns - g : 1;
      const std::size_t span = std::min<std::size_t>(room, model_cell.effective_colspan());
      cell.props.span = static_cast<std::uint32_t>(span);
      float width = 0;
      for (std::size_t c = g; c < g + span && c < columns; ++c) width += out.grid[c];
      cell.props.width = width;
      cell.blocks = blocks_to_document(document, model_cell.blocks, depth + 1);
      if (cell.blocks.empty() || cell.blocks.back()->is_table()) cell.blocks.push_back(doc::share_block(doc::Paragraph()));
      if (model_cell.continuation) {
        cell.props.vmerge = doc::VMerge::Continue;
      } else if (model_cell.rowspan > 1) {
        cell.props.vmerge = doc::VMerge::Restart;
      }
      cell.props.shading = model_cell.shading;
      row.cells.push_back(std::move(cell));
      g += span;
    }
    if (row.cells.empty()) row.cells.push_back(doc::Cell::create());
    out.rows.push_back(std::move(row));
  }
  return out;
}

doc::Blocks blocks_to_document(doc::Document& document, const std::vector<ModelBlock>& blocks, std::size_t depth) {
  doc::Blocks out;
  out.reserve(blocks.size());
  std::size_t i = 0;
  while (i < blocks.size()) {
    const ModelBlock& block = blocks[i];
    // A paragraph that ends a section carries it.
    const auto push_paragraph = [&](doc::Paragraph paragraph) {
      if (auto ended = section_ended_after(document, blocks, i, depth)) paragraph.section = std::move(*ended);
      out.push_back(doc::share_block(std::move(paragraph)));
    };
    if (const ModelParagraph* p = block.para()) {
      if (!p->list_kind) {
        push_paragraph(paragraph_to_document(document, *p, false, 0));
        ++i;
        continue;
      }
      std::optional<ModelListKind> top_kind;
      std::size_t end = i;
      while (end < blocks.size()) {
        const ModelParagraph* q = blocks[end].para();
        if (!q || !q->list_kind) break;
        if (q->list_level == 0) {
          if (top_kind && *top_kind != *q->list_kind) break;
          if (!top_kind) top_kind = q->list_kind;
        }
        ++end;
      }
      const std::uint32_t num_id = add_list_for_run(document, blocks, i, end);
      for (; i < end; ++i) push_paragraph(paragraph_to_document(document, *blocks[i].para(), true, num_id));
      continue;
    }
    const ModelTable& table = *block.table();
    if (depth > 7) {
      for (const ModelRow& row : table.rows) {
        for (const ModelCell& cell : row) {
          for (doc::BlockPtr& b : blocks_to_document(document, cell.blocks, kFlattenDepth)) out.push_back(std::move(b));
        }
      }
    } else if (auto t = table_to_document(document, table, depth)) {
      out.push_back(doc::share_block(std::move(*t)));
    }
    // A section cannot end at a table: an empty paragraph after it ends the section.
    if (auto ended = section_ended_after(document, blocks, i, depth)) {
      doc::Paragraph end_of_section;
      end_of_section.section = std::move(*ended);
      out.push_back(doc::share_block(std::move(end_of_section)));
    }
    ++i;
  }
  return out;
}

doc::Document to_document(const ModelDoc& model) {
  doc::Document document = doc::Document::create();
  document.numbering.abstracts.clear();
  document.numbering.nums.clear();
  // A read past its budget is answered by the one who opened it: nothing is built for it.
  if (budget_spent()) return document;
  if (has_code_paragraph(model.blocks)) document.styles.set_style(code_style());
  if (model.page) document.lastSection = section_of(*model.page);
  if (model.default_font) document.styles.defaultChr.font = model.default_font;
  if (model.default_size) document.styles.defaultChr.size = model.default_size;
  document.body = blocks_to_document(document, model.blocks, 0);
  document.core.title = model.title;
  document.core.creator = model.author;
  document.core.subject = model.subject;
  document.core.keywords = model.keywords;
  document.core.description = model.description;
  document.core.created = model.created;
  doc::ensure_trailing_paragraphs(document);
  return document;
}

}  // namespace formats::model
