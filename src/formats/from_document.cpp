// Document to interchange model: what each paragraph is, its runs as styled text, its
// objects as pictures, anchors, drawings, equations or text, and tables with their spans.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>

#include "base/ascii.h"
#include "base/symbol_fonts.h"
#include "base/utf8.h"
#include "doc/block.h"
#include "doc/document.h"
#include "doc/math.h"
#include "formats/model.h"
#include "formats/parallel.h"

namespace formats::model {
namespace {

constexpr std::size_t kFlattenDepth = 8;

bool is_blank(std::string_view s) { return base::trim_ascii_space(s).empty(); }

std::optional<Rgb> highlight_rgb(doc::Highlight h) {
  using H = doc::Highlight;
  switch (h) {
    case H::None: return std::nullopt;
    case H::Yellow: return Rgb{0xFF, 0xFF, 0x00};
    case H::BrightGreen: return Rgb{0x00, 0xFF, 0x00};
    case H::Turquoise: return Rgb{0x00, 0xFF, 0xFF};
    case H::Pink: return Rgb{0xFF, 0x00, 0xFF};
    case H::Blue: return Rgb{0x00, 0x00, 0xFF};
    case H::Red: return Rgb{0xFF, 0x00, 0x00};
    case H::DarkBlue: return Rgb{0x00, 0x00, 0x80};
    case H::Teal: return Rgb{0x00, 0x80, 0x80};
    case H::Green: return Rgb{0x00, 0x80, 0x00};
    case H::Violet: return Rgb{0x80, 0x00, 0x80};
    case H::DarkRed: return Rgb{0x80, 0x00, 0x00};
    case H::DarkYellow: return Rgb{0x80, 0x80, 0x00};
    case H::Gray50: return Rgb{0x80, 0x80, 0x80};
    case H::Gray25: return Rgb{0xC0, 0xC0, 0xC0};
    case H::Black: return Rgb{0x00, 0x00, 0x00};
    case H::White: return Rgb{0xFF, 0xFF, 0xFF};
  }
  return std::nullopt;
}

// Character styles of the run's style chain, root first, then the run's own properties.
doc::CharProps effective_run_props(const doc::StyleSheet& styles, const doc::CharProps& own) {
  doc::CharProps acc;
  for (const doc::Style* s : styles.style_chain(*own.style)) {
    if (s->kind == doc::StyleKind::Character) acc.overlay(s->chr);
  }
  acc.overlay(own);
  return acc;
}

SpanStyle span_style_of(const doc::CharProps& p, bool code_paragraph) {
  SpanStyle s;
  s.bold = p.bold.value_or(false);
  s.italic = p.italic.value_or(false);
  s.underline = p.underline && *p.underline != doc::Underline::None && !p.link;
  s.strike = p.strike.value_or(false) || p.doubleStrike.value_or(false);
  s.code = p.font && !code_paragraph && is_monospace_family(*p.font);
  s.superscript = p.vertAlign == doc::VertAlign::Superscript;
  s.subscript = p.vertAlign == doc::VertAlign::Subscript;
  s.link = p.link;
  if (p.color && p.color->rgb) s.color = p.color->rgb;
  s.size = p.size;
  if (p.sizeCs != p.size) s.size_complex = p.sizeCs;
  if (p.font && !s.code && !code_paragraph) s.font = p.font;
  if (p.highlight) s.highlight = highlight_rgb(*p.highlight);
  if (!s.highlight && p.shading) s.highlight = p.shading;
  return s;
}

bool is_mark_object(const doc::InlineObject& o) {
  return o.is<doc::InlineObject::FieldStart>() || o.is<doc::InlineObject::FieldEnd>() ||
         o.is<doc::InlineObject::BookmarkStart>() || o.is<doc::InlineObject::BookmarkEnd>() ||
         o.is<doc::InlineObject::CommentStart>() || o.is<doc::InlineObject::CommentEnd>();
}

// The level a numbering reference names: the num's override, else its abstract numbering's.
const doc::Level* list_level_of(const doc::Numbering& numbering, const doc::NumRef& ref) {
  const doc::Num* num = numbering.num(ref.num);
  if (!num) return nullptr;
  const doc::Level* level = nullptr;
  for (const auto& [index, override_level] : num->levelOverrides) {
    if (index == ref.level) {
      level = &override_level;
      break;
    }
  }
  if (!level) {
    const doc::AbstractNum* abstract = numbering.abstract_num(num->abstractId);
    if (!abstract || ref.level >= abstract->levels.size()) return nullptr;
    level = &abstract->levels[ref.level];
  }
  return level;
}

// A level's labels as the model carries them: a bullet of a symbol font as the character it
// shows.
ModelListLevel list_format_of(const doc::Level& level) {
  ModelListLevel out{level.format, level.text, level.start, level.suffix};
  if (level.format == doc::NumFormat::Bullet && level.chr.font) {
    std::string text;
    for (std::size_t i = 0; i < level.text.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(level.text, i);
      const auto shown = base::map_symbol_char(*level.chr.font, d.scalar);
      base::utf8::append(text, shown ? *shown : d.scalar);
      i += d.length;
    }
    out.text = std::move(text);
  }
  return out;
}

// The first `c` in text[from, end), or `end`.
std::size_t find_byte(const std::string& text, char c, std::size_t from, std::size_t end) {
  if (from >= end) return end;
  const void* at = std::memchr(text.data() + from, c, end - from);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : end;
}

// What a paragraph's properties and styles say it is; an empty paragraph with a visible
// bottom border may still be a rule.
struct StyleClass {
  Classification c;
  bool rule_candidate = false;
  ModelSpacing spacing;
};

StyleClass classify_props(const doc::Document& document, const doc::ParaProps& props) {
  StyleClass out;
  Classification& c = out.c;
  const doc::EffectiveParaFormat eff = document.styles.resolve_para(props);
  out.spacing = ModelSpacing{eff.spaceBefore, eff.spaceAfter, eff.lineSpacing, eff.contextualSpacing};
  if (eff.numbering) {
    if (const doc::Level* level = list_level_of(document.numbering, *eff.numbering)) {
      c.list_kind = level->format < doc::NumFormat::Bullet ? ModelListKind::ordered : ModelListKind::bullet;
      c.list_level = std::min<std::uint8_t>(eff.numbering->level, 8);
      c.list_format = list_format_of(*level);
      // Instances of one definition count on together.
      c.list_id = document.numbering.num(eff.numbering->num)->abstractId + 1;
    }
  }
  // Outline levels 9 and above mean body text.
  if (eff.outlineLevel && *eff.outlineLevel <= 8) {
    c.kind = ModelParaKind::heading;
    c.heading_level = static_cast<std::uint8_t>(std::min(*eff.outlineLevel + 1, 6));
    return out;
  }
  const std::string_view own = props.style ? std::string_view(*props.style) : "Normal";
  const std::vector<const doc::Style*> chain = document.styles.style_chain(own);
  const auto has_id = [&](std::initializer_list<std::string_view> ids) {
    return std::ranges::any_of(chain, [&](const doc::Style* s) {
      return std::ranges::find(ids, std::string_view(s->id)) != ids.end();
    });
  };
  if (has_id({"Title"})) {
    c.kind = ModelParaKind::title;
    return out;
  }
  if (has_id({"Quote", "IntenseQuote"})) {
    c.kind = ModelParaKind::quote;
    return out;
  }
  if (is_code_style_name(own) || std::ranges::any_of(chain, [](const doc::Style* s) {
        return is_code_style_name(s->id) || is_code_style_name(s->name);
      })) {
    c.kind = ModelParaKind::code;
    return out;
  }
  out.rule_candidate = eff.borders && eff.borders->bottom && eff.borders->bottom->is_visible();
  return out;
}

Classification classify_with(const doc::Paragraph& paragraph, const StyleClass& style) {
  Classification c = style.c;
  if (style.rule_candidate) {
    const bool has_content =
        !is_blank(paragraph.plain_text()) ||
        std::ranges::any_of(paragraph.objects, [](const doc::InlineObject& o) { return !is_mark_object(o); });
    if (!has_content) c.kind = ModelParaKind::rule;
  }
  return c;
}

// The character formatting a body paragraph's or heading's own style chain gives, leaving out the
// default paragraph style and its ancestors (whose formatting is the writer's default):
// bold, italic, underline, strike, sizes, colour and vertical position.
std::optional<doc::CharProps> paragraph_style_layer(const doc::Document& document, const doc::ParaProps& props) {
  if (!props.style || *props.style == "Normal") return std::nullopt;
  const std::vector<const doc::Style*> chain = document.styles.style_chain(*props.style);
  const std::vector<const doc::Style*> base = document.styles.style_chain("Normal");
  doc::CharProps layer;
  bool any = false;
  for (const doc::Style* s : chain) {
    if (s->kind != doc::StyleKind::Paragraph || std::ranges::find(base, s) != base.end()) continue;
    const doc::CharProps& c = s->chr;
    doc::CharProps picked;
    picked.bold = c.bold;
    picked.italic = c.italic;
    picked.underline = c.underline;
    picked.strike = c.strike;
    picked.size = c.size;
    picked.sizeCs = c.sizeCs;
    picked.color = c.color;
    picked.vertAlign = c.vertAlign;
    layer.overlay(picked);
    any = true;
  }
  if (!any) return std::nullopt;
  return layer;
}

// Paragraphs in a row mostly share their properties: the last answer is kept.
class ClassifyCache {
 public:
  explicit ClassifyCache(FromDocumentOptions options) : options_(options) {}

  Classification classify(const doc::Document& document, const doc::Paragraph& paragraph) {
    refresh(document, paragraph);
    return classify_with(paragraph, last_->style);
  }

  // The style layer of the paragraph last classified, when the options ask for one.
  const doc::CharProps* style_layer() const { return last_ && last_->layer ? &*last_->layer : nullptr; }
  // The spacing of the paragraph last classified.
  const ModelSpacing& spacing() const { return last_->style.spacing; }

 private:
  struct Entry {
    doc::ParaProps props;
    StyleClass style;
    std::optional<doc::CharProps> layer;
  };

  void refresh(const doc::Document& document, const doc::Paragraph& paragraph) {
    if (last_ && last_->props == paragraph.props) return;
    Entry e{paragraph.props, classify_props(document, paragraph.props), std::nullopt};
    if (options_.paragraph_style_formatting &&
        (e.style.c.kind == ModelParaKind::body || e.style.c.kind == ModelParaKind::heading)) {
      e.layer = paragraph_style_layer(document, paragraph.props);
    }
    last_ = std::move(e);
  }

  FromDocumentOptions options_;
  std::optional<Entry> last_;
};

// Builds the model paragraphs of one document paragraph.
class ParagraphBuilder {
 public:
  ParagraphBuilder(const doc::Document& document, const doc::Paragraph& paragraph, const Classification& c,
                   const doc::CharProps* style_layer = nullptr, bool notes = false)
      : document_(document), paragraph_(paragraph), style_layer_(style_layer), notes_(notes) {
    current_.kind = c.kind;
    current_.heading_level = c.heading_level;
    current_.list_kind = c.list_kind;
    current_.list_level = c.list_level;
    current_.list_number = c.list_number;
    current_.outer_numbers = c.outer_numbers;
    current_.list_id = c.list_id;
    current_.list_format = c.list_format;
    current_.list_label = c.list_label;
    current_.page_break_before = paragraph.props.pageBreakBefore.value_or(false);
    current_.align = paragraph.props.align;
    code_ = c.kind == ModelParaKind::code;
    current_.inlines.reserve(paragraph.runs.size() + paragraph.objects.size());
  }

  // Appends the model paragraphs to `out` (ModelParagraph or ModelBlock elements).
  template <class Out>
  void build(std::vector<Out>& out) {
    out_ = [&out](ModelParagraph p) { out.emplace_back(std::move(p)); };
    const std::string& text = paragraph_.text;
    std::size_t offset = 0;
    std::size_t object_index = 0;
    auto walk = [&](std::size_t end, const doc::CharProps* props) {
      const bool skipped = props && (props->hidden.value_or(false) || props->del.has_value());
      SpanStyle style;
      if (!skipped && props) {
        if (style_layer_) {
          doc::CharProps layered = *style_layer_;
          layered.overlay(props->style ? effective_run_props(document_.styles, *props) : *props);
          style = span_style_of(layered, code_);
        } else {
          style = props->style ? span_style_of(effective_run_props(document_.styles, *props), code_)
                               : span_style_of(*props, code_);
        }
      }
      std::size_t next_break = find_byte(text, '\f', offset, end);
      while (offset < end) {
        // The next page break or object placeholder.
        if (next_break < offset) next_break = find_byte(text, '\f', offset, end);
        std::size_t placeholder = find_byte(text, '\xEF', offset, std::min(next_break, end));
        while (placeholder < next_break && text.compare(placeholder, 3, doc::kObjectPlaceholder) != 0) {
          placeholder = find_byte(text, '\xEF', placeholder + 1, next_break);
        }
        const std::size_t i = std::min(next_break, placeholder);
        if (!skipped) buffer_.append(text, offset, i - offset);
        if (i >= end) {
          offset = end;
          break;
        }
        if (text[i] == '\f') {
          if (!skipped) {
            flush(style);
            page_break();
          }
          offset = i + 1;
        } else {
          const doc::InlineObject* object =
              object_index < paragraph_.objects.size() ? &paragraph_.objects[object_index] : nullptr;
          ++object_index;
          if (!skipped && object) add_object(*object, style);
          offset = i + doc::kObjectPlaceholder.size();
        }
      }
      if (!skipped) flush(style);
    };
    std::size_t run_start = 0;
    for (const doc::Run& run : paragraph_.runs) {
      const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), run_start + run.len));
      walk(end, &run.props);
      run_start = end;
    }
    // Text the runs do not cover takes the paragraph mark's formatting.
    if (offset < text.size()) walk(text.size(), &paragraph_.mark);
    if (!(after_rule_ && is_blank_inlines(current_.inlines))) out_(std::move(current_));
  }

 private:
  void flush(const SpanStyle& style) {
    push_text(current_.inlines, buffer_, style);
    buffer_.clear();
  }

  void page_break() {
    ModelParagraph next;
    next.kind = current_.kind;
    next.heading_level = current_.heading_level;
    next.align = current_.align;
    next.page_break_before = true;
    if (current_.inlines.empty()) {
      carry_list(next);
    } else {
      out_(std::move(current_));
    }
    current_ = std::move(next);
  }

  // Moves the list membership of the paragraph being built, which has no text yet, to `next`.
  void carry_list(ModelParagraph& next) {
    next.list_kind = current_.list_kind;
    next.list_level = current_.list_level;
    next.list_number = current_.list_number;
    next.outer_numbers = current_.outer_numbers;
    next.list_id = current_.list_id;
    next.list_format = std::move(current_.list_format);
    next.list_label = std::move(current_.list_label);
  }

  // A horizontal rule stands as a paragraph of its own between what comes before and after it;
  // a paragraph that held only the rule leaves nothing after it.
  void rule() {
    ModelParagraph rule;
    rule.kind = ModelParaKind::rule;
    rule.align = current_.align;
    ModelParagraph next;
    next.kind = current_.kind;
    next.heading_level = current_.heading_level;
    next.align = current_.align;
    if (is_blank_inlines(current_.inlines)) {
      // Nothing came before the rule: what follows it is still the list item.
      rule.page_break_before = current_.page_break_before;
      carry_list(next);
    } else {
      out_(std::move(current_));
    }
    out_(std::move(rule));
    current_ = std::move(next);
    after_rule_ = true;
  }

  static bool is_blank_inlines(const Inlines& inlines) {
    return std::ranges::all_of(inlines, [](const ModelInline& item) {
      const auto* t = item.get_if<ModelInline::Text>();
      return t && is_blank(t->text);
    });
  }

  void add_object(const doc::InlineObject& object, const SpanStyle& style) {
    using IO = doc::InlineObject;
    if (object.is<IO::Rule>()) {
      flush(style);
      rule();
    } else if (const auto* note = object.get_if<IO::NoteRef>()) {
      if (!notes_) return;
      flush(style);
      // Until number_notes numbers the references in reading order, each holds its note's part.
      current_.inlines.emplace_back(ModelInline::NoteRef{note->kind, note->id});
    } else if (const auto* image = object.get_if<IO::Image>()) {
      const auto found = document_.media.find(image->media);
      if (found == document_.media.end() || !found->second) {
        buffer_.append(image->alt);
        return;
      }
      flush(style);
      ModelImage m;
      m.format = stored_picture_format(image->media, *found->second);
      m.alt = image->alt;
      m.data = found->second;
      m.width = image->w;
      m.height = image->h;
      current_.inlines.emplace_back(std::move(m));
    } else if (const auto* graphic = object.get_if<IO::Graphic>()) {
      if (is_blank(graphic->alt)) return;
      flush(style);
      current_.inlines.emplace_back(ModelInline::Drawing{graphic->alt});
    } else if (const auto* field = object.get_if<IO::Field>()) {
      buffer_.append(field->result);
    } else if (const auto* bookmark = object.get_if<IO::BookmarkStart>()) {
      if (bookmark->name == "_GoBack") return;
      flush(style);
      current_.inlines.emplace_back(ModelInline::Anchor{bookmark->name});
    } else if (const auto* equation = object.get_if<IO::Equation>()) {
      flush(style);
      std::string linear = equation->linear;
      if (linear.empty() && equation->math) doc::MNode::write_linear((*equation->math).nodes, linear, 0);
      // The tree for the writers that build an equation's structure: the document's own, else
      // the one its linear text describes (an equation kept in linear form holds only that).
      doc::Shared<doc::Math> math = equation->math;
      if (!math || math->linear) {
        doc::Math parsed;
        parsed.nodes = doc::MNode::parse_linear(linear);
        math = std::move(parsed);
      }
      current_.inlines.emplace_back(ModelInline::Equation{std::move(linear), equation->display, std::move(math)});
    } else if (const auto* opaque = object.get_if<IO::Opaque>()) {
      buffer_.append(opaque->text);
    }
  }

  const doc::Document& document_;
  const doc::Paragraph& paragraph_;
  const doc::CharProps* style_layer_ = nullptr;
  bool notes_ = false;
  bool code_ = false;
  bool after_rule_ = false;
  ModelParagraph current_;
  std::string buffer_;
  std::function<void(ModelParagraph)> out_;
};

// Where a vertical merge that a row's cell may continue began: the grid column of the cell in
// the row above, and the merged cell (the merge's first) by row and cell.
struct MergeTop {
  std::uint64_t column = 0;
  std::size_t row = 0;
  std::size_t cell = 0;
};

// The merge begun above the grid column; `tops` is in column order.
std::optional<MergeTop> merge_top_at(const std::vector<MergeTop>& tops, std::uint64_t column) {
  const auto at = std::ranges::lower_bound(tops, column, {}, &MergeTop::column);
  if (at == tops.end() || at->column != column) return std::nullopt;
  return *at;
}

std::optional<ModelTable> table_from_document(const doc::Document& document, const doc::Table& table,
                                              std::size_t depth, FromDocumentOptions options) {
  ModelTable out;
  out.widths = table.grid;
  out.rows.reserve(table.rows.size());
  const bool look_header = table.props.look.headerRow && table.rows.size() > 1;
  while (out.repeated_rows < table.rows.size() && table.rows[out.repeated_rows].props.header) ++out.repeated_rows;
  std::vector<MergeTop> tops;  // of the row above
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const doc::Row& row = table.rows[r];
    // Tracked changes are written as accepted: a deleted row is gone.
    if (row.props.del) continue;
    const bool header = row.props.header || (r == 0 && look_header);
    ModelRow model_row;
    model_row.reserve(row.cells.size());
    std::uint64_t column = 0;
    std::vector<MergeTop> next_tops;
    for (const doc::Cell& cell : row.cells) {
      ModelCell m;
      m.blocks = blocks_from_document(document, cell.blocks, depth + 1, options);
      m.shading = cell.props.shading;
      m.colspan = cell.props.effective_span();
      m.header = header;
      const std::optional<MergeTop> top = cell.props.vmerge == doc::VMerge::Continue ? merge_top_at(tops, column)
                                                                                     : std::nullopt;
      if (top) {
        // The cell continues the merge above: its content joins the merged cell's, as a
        // merge moves it; the first cell of a merge without one above stands on its own.
        m.continuation = true;
        ModelCell& merged = out.rows[top->row][top->cell];
        ++merged.rowspan;
        join_merged_content(merged.blocks, m.blocks);
        next_tops.push_back({column, top->row, top->cell});
      } else {
        next_tops.push_back({column, out.rows.size(), model_row.size()});
      }
      column += m.colspan;
      model_row.push_back(std::move(m));
    }
    tops = std::move(next_tops);
    out.rows.push_back(std::move(model_row));
  }
  if (out.rows.empty() && !table.rows.empty()) return std::nullopt;  // every row deleted
  return out;
}

void count_blocks(const doc::Document& document, const doc::Blocks& blocks, doc::NumberingCounters& counters,
                  std::optional<doc::ParaProps>& last_props, std::optional<doc::NumRef>& last_ref, ListNumbers& out) {
  for (const doc::BlockPtr& ptr : blocks) {
    if (!ptr) continue;
    if (const doc::Table* t = ptr->table()) {
      for (const doc::Row& row : t->rows) {
        for (const doc::Cell& cell : row.cells) count_blocks(document, cell.blocks, counters, last_props, last_ref, out);
      }
      continue;
    }
    const doc::Paragraph* p = ptr->para();
    if (!p) continue;
    // Paragraphs in a row mostly share their properties: the last resolution is kept.
    if (!last_props || *last_props != p->props) {
      last_props = p->props;
      last_ref = p->props.numbering ? p->props.numbering : document.styles.resolve_para(p->props).numbering;
    }
    if (!last_ref || last_ref->num == 0) continue;
    auto label = document.numbering.level_label(counters, last_ref->num, last_ref->level);
    if (!label) continue;
    ListItem item;
    // A bullet as the character it shows, a number as its label.
    item.label = label->second.format == doc::NumFormat::Bullet ? list_format_of(label->second).text
                                                                : std::move(label->first);
    if (label->second.format < doc::NumFormat::Bullet) {
      const doc::Num* num = document.numbering.num(last_ref->num, counters);
      const auto* count = counters.counters.find(num->abstractId);
      const std::size_t own = std::min<std::size_t>(last_ref->level, 8);
      item.number = static_cast<std::uint32_t>((*count)[own] - 1);
      // A level above that has given no number yet shows its first.
      for (std::size_t k = 0; k < own; ++k) {
        if ((*count)[k] != 0) {
          item.outer_numbers[k] = static_cast<std::uint32_t>(std::min<std::uint64_t>((*count)[k] - 1, UINT32_MAX));
        } else if (const doc::Level* level =
                       list_level_of(document.numbering, doc::NumRef{last_ref->num, static_cast<std::uint8_t>(k)})) {
          item.outer_numbers[k] = level->start;
        }
      }
    }
    out.emplace(p, std::move(item));
  }
}

void flatten_table(const doc::Document& document, const doc::Table& table, FromDocumentOptions options,
                   std::vector<ModelBlock>& out) {
  for (const doc::Row& row : table.rows) {
    if (row.props.del) continue;  // accepted: the row is gone
    for (const doc::Cell& cell : row.cells) {
      std::vector<ModelBlock> inner = blocks_from_document(document, cell.blocks, kFlattenDepth, options);
      for (ModelBlock& b : inner) out.push_back(std::move(b));
    }
  }
}

}  // namespace

bool is_code_style_name(std::string_view name) {
  std::string s;
  for (const char c : base::ascii_lowered(name)) {
    if (c != ' ' && c != '-' && c != '_') s.push_back(c);
  }
  return s == "code" || s == "sourcecode" || s == "plaintext" || s == "codeblock" ||
         s.find("preformatted") != std::string::npos;
}

Classification classify_paragraph(const doc::Document& document, const doc::Paragraph& paragraph) {
  return classify_with(paragraph, classify_props(document, paragraph.props));
}

std::vector<ModelParagraph> paragraph_from_document(const doc::Document& document, const doc::Paragraph& paragraph) {
  std::vector<ModelParagraph> out;
  ParagraphBuilder(document, paragraph, classify_paragraph(document, paragraph)).build(out);
  return out;
}

namespace {

// Converts blocks [first, last) of a list; no state carries from one block to the next
// beyond the classification cache.
void convert_blocks(const doc::Document& document, const doc::Blocks& blocks, std::size_t first, std::size_t last,
                    std::size_t depth, FromDocumentOptions options, std::vector<ModelBlock>& out) {
  ClassifyCache cache(options);
  for (std::size_t i = first; i < last; ++i) {
    const doc::BlockPtr& ptr = blocks[i];
    if (!ptr) continue;
    if (const doc::Paragraph* p = ptr->para()) {
      Classification c = cache.classify(document, *p);
      if (!options.list_formats) c.list_format.reset();
      if (c.list_kind && options.list_numbers) {
        if (const auto found = options.list_numbers->find(p); found != options.list_numbers->end()) {
          if (c.list_kind == ModelListKind::ordered) {
            c.list_number = found->second.number;
            c.outer_numbers = found->second.outer_numbers;
          }
          c.list_label = found->second.label;
        }
      }
      const std::size_t first_built = out.size();
      ParagraphBuilder(document, *p, c, cache.style_layer(), options.notes).build(out);
      if (options.paragraph_spacing) {
        for (std::size_t k = first_built; k < out.size(); ++k)
          if (ModelParagraph* built = out[k].para()) built->spacing = cache.spacing();
      }
      if (depth == 0 && options.page_starts) {
        if (const auto found = options.page_starts->find(i); found != options.page_starts->end()) {
          for (std::size_t k = first_built; k < out.size(); ++k) {
            if (ModelParagraph* built = out[k].para()) {
              built->new_page = found->second;
              break;
            }
          }
        }
      }
    } else if (const doc::Table* t = ptr->table()) {
      if (depth > 7) {
        flatten_table(document, *t, options, out);
      } else if (auto m = table_from_document(document, *t, depth, options)) {
        if (depth == 0 && options.page_starts)
          if (const auto found = options.page_starts->find(i); found != options.page_starts->end())
            m->new_page = found->second;
        out.emplace_back(std::move(*m));
      }
    }
  }
}

}  // namespace

std::vector<ModelBlock> blocks_from_document(const doc::Document& document, const doc::Blocks& blocks,
                                             std::size_t depth, FromDocumentOptions options) {
  std::vector<ModelBlock> out;
  const std::size_t n = blocks.size();
  const std::size_t piece = parallel::piece_blocks();
  if (n < 2 * piece) {
    out.reserve(n);
    convert_blocks(document, blocks, 0, n, depth, options, out);
    return out;
  }
  const std::size_t count = (n + piece - 1) / piece;
  std::vector<std::vector<ModelBlock>> pieces(count);
  parallel::run(count, [&](std::size_t k) {
    const std::size_t first = k * piece;
    const std::size_t last = std::min(n, first + piece);
    pieces[k].reserve(last - first);
    convert_blocks(document, blocks, first, last, depth, options, pieces[k]);
  });
  std::size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  out.reserve(total);
  for (auto& piece : pieces) std::move(piece.begin(), piece.end(), std::back_inserter(out));
  return out;
}

ListNumbers count_list_numbers(const doc::Document& document) {
  ListNumbers out;
  if (document.numbering.nums.empty()) return out;
  doc::NumberingCounters counters;
  std::optional<doc::ParaProps> last_props;
  std::optional<doc::NumRef> last_ref;
  count_blocks(document, document.body, counters, last_props, last_ref, out);
  return out;
}

namespace {

ModelPage page_of(const doc::SectionProps& section) {
  return ModelPage{.width = section.pageW,
                   .height = section.pageH,
                   .margin_top = section.marginTop,
                   .margin_bottom = section.marginBottom,
                   .margin_left = section.marginLeft,
                   .margin_right = section.marginRight};
}

// The first section's page, and where each later section with another page starts: at its
// first paragraph; with `every_start` at its first block, and also where a section starts a
// new page with the same page.
std::pair<ModelPage, PageStarts> page_layouts(const doc::Document& document, bool every_start) {
  struct Section {
    std::optional<std::size_t> first;  // paragraph or block
    ModelPage page;
    bool new_page = true;  // it starts on a new page
  };
  std::vector<Section> sections;
  std::optional<std::size_t> first;
  const auto add = [&](const doc::SectionProps& section) {
    sections.push_back({first, page_of(section), section.start != doc::SectionStart::Continuous});
    first.reset();
  };
  for (std::size_t i = 0; i < document.body.size(); ++i) {
    if (!document.body[i]) continue;
    const doc::Paragraph* p = document.body[i]->para();
    if (!first && (p || every_start)) first = i;
    if (p && p->section) add(*p->section);
  }
  add(document.lastSection);
  PageStarts starts;
  for (std::size_t k = 1; k < sections.size(); ++k) {
    const Section& section = sections[k];
    if (section.first && (section.page != sections[k - 1].page || (every_start && section.new_page)))
      starts.emplace(*section.first, section.page);
  }
  return {sections.front().page, std::move(starts)};
}

// Calls `fn` with every inline list of the blocks, table cells included, in reading order.
template <class F>
void for_each_inlines(std::vector<ModelBlock>& blocks, F&& fn) {
  for (ModelBlock& block : blocks) {
    if (ModelParagraph* p = block.para()) {
      fn(p->inlines);
    } else if (ModelTable* t = block.table()) {
      for (ModelRow& row : t->rows)
        for (ModelCell& cell : row) for_each_inlines(cell.blocks, fn);
    }
  }
}

// Numbers the model's note references in reading order, footnotes and endnotes each from 1,
// and gives the model the text of each note they refer to; a reference to no note is dropped.
void number_notes(const doc::Document& document, ModelDoc& m, FromDocumentOptions options) {
  options.notes = false;  // a note's text refers to no other note
  options.page_layouts = false;
  options.page_starts = nullptr;
  std::unordered_map<std::uint32_t, std::uint32_t> numbers;  // by note part
  std::array<std::uint32_t, 2> counts{};
  for_each_inlines(m.blocks, [&](Inlines& inlines) {
    std::erase_if(inlines, [&](ModelInline& item) {
      auto* ref = item.get_if<ModelInline::NoteRef>();
      if (!ref) return false;
      const auto [at, fresh] = numbers.try_emplace(ref->number, 0);
      if (fresh) {
        const auto part = document.parts.find(ref->number);
        const doc::PartKind want = ref->kind == doc::NoteKind::Footnote ? doc::PartKind::Footnote
                                                                        : doc::PartKind::Endnote;
        if (part != document.parts.end() && part->second.kind == want) {
          at->second = ++counts[static_cast<std::size_t>(ref->kind)];
          ModelNote note{ref->kind, at->second, blocks_from_document(document, part->second.blocks, 0, options)};
          if (!note.blocks.empty())
            if (ModelParagraph* first = note.blocks.front().para()) trim_inlines(first->inlines);
          m.notes.push_back(std::move(note));
        }
      }
      ref->number = at->second;
      return at->second == 0;
    });
  });
}

}  // namespace

ModelDoc from_document(const doc::Document& document, FromDocumentOptions options) {
  ListNumbers numbers;
  if (options.number_lists && !options.list_numbers) {
    numbers = count_list_numbers(document);
    options.list_numbers = &numbers;
  }
  ModelDoc m;
  PageStarts starts;
  if (options.page_layouts) {
    auto [first, later] = page_layouts(document, options.every_section_start);
    m.page = first;
    starts = std::move(later);
    options.page_starts = &starts;
  }
  m.blocks = blocks_from_document(document, document.body, 0, options);
  if (options.notes) number_notes(document, m, options);
  m.title = document.core.title;
  m.author = document.core.creator;
  m.subject = document.core.subject;
  m.keywords = document.core.keywords;
  m.description = document.core.description;
  m.created = document.core.created;
  return m;
}

}  // namespace formats::model
