// Interchange model to document: styles, list definitions, paragraphs, runs, objects and
// tables for what the model describes, fixed choices for everything it does not carry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>

#include "base/read_budget.h"
#include "base/utf8.h"
#include "doc/block.h"
#include "doc/document.h"
#include "doc/table_fit.h"
#include "formats/list_definitions.h"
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

bool has_code_paragraph_at(std::span<const ModelBlock> blocks, std::size_t depth) {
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

// A list level with the labels a format states: its number format, template and first number,
// or its bullet (the level's indents stay).
doc::Level with_labels(const doc::Level& level, std::size_t index, const ModelListLevel& format) {
  if (format.format == doc::NumFormat::Bullet) {
    const std::string text = clean_text(format.text);
    if (text.empty()) return level;
    doc::Level bullet = doc::Level::bullet(index, base::utf8::decode_lossy(text, 0).scalar);
    bullet.indent = level.indent;
    bullet.hanging = level.hanging;
    bullet.suffix = format.suffix;
    return bullet;
  }
  doc::Level out = level;
  out.chr = doc::CharProps{};
  out.format = format.format;
  out.text = clean_text(format.text);
  out.start = format.start;
  out.suffix = format.suffix;
  return out;
}

// The nine levels of a list for the run [first, last) of list paragraphs: each takes the kind
// and labels of the run's first item at that level (`defined` marks those levels), and with
// `numbered_starts` that item's number as its first.
std::vector<doc::Level> run_levels(const std::vector<ModelBlock>& blocks, std::size_t first, std::size_t last,
                                   bool numbered_starts, std::array<bool, 9>& defined) {
  std::array<std::optional<ModelListKind>, 9> kinds;
  std::array<const ModelParagraph*, 9> firsts{};  // the first paragraph at each level
  for (std::size_t i = first; i < last; ++i) {
    const ModelParagraph& p = *blocks[i].para();
    auto& kind = kinds[level_of(p)];
    if (!kind) {
      kind = p.list_kind;
      firsts[level_of(p)] = &p;
    }
  }
  const ModelListKind first_kind = *blocks[first].para()->list_kind;
  static const std::vector<doc::Level> numbered = doc::ListKind::of(doc::ListKind::Kind::Number).levels();
  static const std::vector<doc::Level> bullets = doc::ListKind::of(doc::ListKind::Kind::Bullet).levels();
  std::vector<doc::Level> levels = list_levels(kinds, first_kind, numbered, bullets);
  // The labels the format states, and the number a list that goes on from an earlier one
  // starts at.
  for (std::size_t k = 0; k < 9; ++k) {
    const ModelParagraph* p = firsts[k];
    defined[k] = p != nullptr;
    if (!p) continue;
    if (const auto& format = p->list_format) levels[k] = with_labels(levels[k], k, *format);
    if (numbered_starts && p->list_kind == ModelListKind::ordered && p->list_number > 0) levels[k].start = p->list_number;
  }
  return levels;
}

// A list the model names by id, made at its first item: its list in the conversion's
// definitions and the levels an item has defined.
struct NamedList {
  ListDefinitions::List list = 0;
  std::array<bool, 9> defined{};
};

// Whether a run defines a level the runs before it did not.
bool defines_more(const std::array<bool, 9>& run, const std::array<bool, 9>& before) {
  for (std::size_t k = 0; k < run.size(); ++k) {
    if (run[k] && !before[k]) return true;
  }
  return false;
}

// The number an item states, where it states one.
std::optional<std::uint32_t> stated_number(const ModelParagraph& p) {
  if (p.list_kind == ModelListKind::ordered && p.list_number > 0) return p.list_number;
  return std::nullopt;
}

// An item labelled otherwise than its level of the list (a list style of its own) refers to an
// instance of the list's definition with its labels, so that it counts on in the list; items in
// a row with the same labels share one. Other items keep the list's instance. `made_now` says
// that the list's instance was made for this item: the number it starts the item at then goes
// with the item's own instance, so the list's later items count on from it.
std::uint32_t labelled_item_num(doc::Numbering& numbering, std::uint32_t num_id, bool made_now,
                                const ModelParagraph& p) {
  if (!p.list_format) return num_id;
  // The conversion makes ids in ascending order.
  const auto by_id = [](const auto& record, std::uint32_t id) { return record.id < id; };
  const auto num = std::lower_bound(numbering.nums.begin(), numbering.nums.end(), num_id, by_id);
  if (num == numbering.nums.end() || num->id != num_id) return num_id;
  const std::uint32_t abstract_id = num->abstractId;
  const auto abstract = std::lower_bound(numbering.abstracts.begin(), numbering.abstracts.end(), abstract_id, by_id);
  if (abstract == numbering.abstracts.end() || abstract->id != abstract_id) return num_id;
  const std::uint8_t level = level_of(p);
  if (level >= abstract->levels.size()) return num_id;
  doc::Level own = with_labels(abstract->levels[level], level, *p.list_format);
  if (own == abstract->levels[level]) return num_id;
  doc::Num labelled;
  labelled.abstractId = abstract_id;
  labelled.levelOverrides = {{level, std::move(own)}};
  if (made_now) labelled.startOverrides = std::exchange(num->startOverrides, {});
  const doc::Num& last = numbering.nums.back();
  if (labelled.startOverrides.empty() && last.abstractId == abstract_id && last.startOverrides.empty() &&
      last.levelOverrides == labelled.levelOverrides) {
    return last.id;
  }
  labelled.id = last.id + 1;
  numbering.nums.push_back(std::move(labelled));
  return numbering.nums.back().id;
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

// At the top level, a paragraph or table that starts a new page (`new_page`) ends the section
// before it: answers the section that the block at `i` ends (the layout so far) when the next
// block starts a new one, which then becomes the document's last section.
std::optional<doc::SectionProps> section_ended_after(doc::Document& document, const std::vector<ModelBlock>& blocks,
                                                     std::size_t i, std::size_t depth) {
  if (depth != 0 || i + 1 >= blocks.size()) return std::nullopt;
  const ModelBlock& next = blocks[i + 1];
  const std::optional<ModelPage>& page = next.para() ? next.para()->new_page : next.table()->new_page;
  if (!page) return std::nullopt;
  doc::SectionProps ended = document.lastSection;
  document.lastSection = section_of(*page);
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

void append_clean_text(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Printable ASCII, tabs and line feeds are kept as they are, a stretch at a time: eight
    // bytes at once while none is below 0x20 or above 0x7E (a test that may also stop at a
    // good byte, never pass a bad one), else the eight byte by byte.
    std::size_t plain = i;
    for (;;) {
      for (; plain + 8 <= text.size(); plain += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + plain, 8);
        if (((word - 0x2020202020202020ull) | (word + 0x0101010101010101ull) | word) & 0x8080808080808080ull) break;
      }
      const std::size_t stop = std::min(plain + 8, text.size());
      while (plain < stop) {
        const auto b = static_cast<unsigned char>(text[plain]);
        if (!((b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n')) break;
        ++plain;
      }
      if (plain < stop || plain == text.size()) break;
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
}

std::string clean_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_clean_text(out, text);
  return out;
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
  const auto in_range = [](const std::optional<float>& v) { return v && std::isfinite(*v) && *v >= 1 && *v <= 1638; };
  if (in_range(style.size)) p.size = style.size;
  if (in_range(style.size_complex) && style.size_complex != p.size) p.sizeCs = style.size_complex;
  if (style.color) p.color = doc::TextColor::of(*style.color);
  if (style.highlight) p.shading = style.highlight;
  if (style.link && !style.link->empty()) p.link = style.link;
  return p;
}

namespace {

float clamped_space(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1584.0f) : 0.0f; }

doc::LineSpacing clamped_line(doc::LineSpacing line) {
  line.value = line.rule == doc::LineSpacingRule::Multiple
                   ? (std::isfinite(line.value) ? std::clamp(line.value, 0.25f, 132.0f) : 1.0f)
                   : (std::isfinite(line.value) ? std::clamp(line.value, 1.0f, 1584.0f) : 12.0f);
  return line;
}

// One conversion's state: the document being built, the character properties of the span
// styles met last (a document uses a few styles many times, and making the properties looks
// up their texts), and the runs of the paragraph being built.
class Conversion {
 public:
  explicit Conversion(doc::Document& document) : document_(document), lists_(document.numbering) {
    props_.reserve(kRemembered);
  }

  doc::Document& document() { return document_; }
  ListDefinitions& lists() { return lists_; }

  // span_style_to_char_props of the style.
  const doc::CharProps& props_of(const SpanStyle& style) {
    if (last_ < props_.size() && props_[last_].first == style) return props_[last_].second;
    for (std::size_t i = 0; i < props_.size(); ++i) {
      if (props_[i].first == style) {
        last_ = i;
        return props_[i].second;
      }
    }
    if (props_.size() < kRemembered) {
      last_ = props_.size();
      props_.emplace_back(style, span_style_to_char_props(style));
    } else {
      last_ = oldest_;
      oldest_ = (oldest_ + 1) % kRemembered;
      props_[last_] = {style, span_style_to_char_props(style)};
    }
    return props_[last_].second;
  }

  // Appends `length` bytes of text with `props` to the paragraph's runs, merged into the last
  // run when its properties are equal; nothing for no bytes.
  void add_run(std::size_t length, const doc::CharProps& props) {
    if (length == 0) return;
    if (!runs_.empty() && runs_.back().props == props) {
      runs_.back().len += length;
    } else {
      runs_.push_back(doc::Run{length, props});
    }
  }
  // The runs added since the last call, in a list of their own size.
  std::vector<doc::Run> take_runs() {
    std::vector<doc::Run> runs(std::make_move_iterator(runs_.begin()), std::make_move_iterator(runs_.end()));
    runs_.clear();
    return runs;
  }

  // The default paragraph spacing the model states, which paragraphs spaced so leave to it.
  void set_default_spacing(const ModelSpacing& spacing) { default_spacing_ = spacing; }
  bool is_default_spacing(const ModelSpacing& spacing) const { return default_spacing_ == spacing; }

  // The list made for the model's list id, none before its first item.
  NamedList* named_list(std::uint32_t id) {
    const auto found = named_lists_.find(id);
    return found == named_lists_.end() ? nullptr : &found->second;
  }
  NamedList& add_named_list(std::uint32_t id, NamedList list) { return named_lists_[id] = list; }

  // A note that a reference made, whose text fill_notes gives it once the model's notes are known.
  struct PendingNote {
    doc::NoteKind kind;
    std::uint32_t number;
    std::uint32_t part;
  };
  // The part of a new note for the reference; none inside a note (notes do not nest) or past
  // the parts a document holds.
  std::optional<std::uint32_t> add_note(const ModelInline::NoteRef& ref) {
    if (in_note_) return std::nullopt;
    const auto kind = ref.kind == doc::NoteKind::Footnote ? doc::PartKind::Footnote : doc::PartKind::Endnote;
    const doc::EditResult<std::uint32_t> part = document_.add_part(kind, {});
    if (!part) return std::nullopt;
    pending_notes_.push_back({ref.kind, ref.number, *part});
    return *part;
  }
  std::vector<PendingNote> take_pending_notes() {
    in_note_ = true;
    return std::exchange(pending_notes_, {});
  }

 private:
  static constexpr std::size_t kRemembered = 8;
  doc::Document& document_;
  ListDefinitions lists_;
  std::vector<std::pair<SpanStyle, doc::CharProps>> props_;
  std::size_t last_ = 0;    // the entry found last
  std::size_t oldest_ = 0;  // the entry replaced next once all are taken
  std::vector<doc::Run> runs_;
  std::unordered_map<std::uint32_t, NamedList> named_lists_;
  std::optional<ModelSpacing> default_spacing_;
  std::vector<PendingNote> pending_notes_;
  bool in_note_ = false;
};

// A note's reference mark, in its character style.
doc::CharProps note_mark(doc::NoteKind kind) {
  doc::CharProps mark;
  mark.style = kind == doc::NoteKind::Footnote ? "FootnoteReference" : "EndnoteReference";
  return mark;
}

// An object with its placeholder, which has no character properties.
void append_object(Conversion& conversion, doc::Paragraph& paragraph, doc::InlineObject object,
                   const doc::CharProps& props = {}) {
  paragraph.objects.push_back(std::move(object));
  paragraph.text += doc::kObjectPlaceholder;
  conversion.add_run(doc::kObjectPlaceholder.size(), props);
}

doc::Blocks convert_blocks(Conversion& conversion, const std::vector<ModelBlock>& blocks, std::size_t depth);

doc::Paragraph convert_paragraph(Conversion& conversion, const ModelParagraph& paragraph, bool in_list,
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
  if (paragraph.list_kind && in_list) {
    if (!out.props.style) out.props.style = "ListParagraph";
    out.props.numbering = doc::NumRef{num_id, level_of(paragraph)};
  }
  out.props.align = paragraph.align;
  if (paragraph.page_break_before) out.props.pageBreakBefore = true;
  // A body paragraph spaced as every paragraph is by default leaves its spacing to the
  // default; the styles of the other kinds have spacing of their own.
  const bool plain = (paragraph.kind == ModelParaKind::body || paragraph.kind == ModelParaKind::rule) && !out.props.numbering;
  if (const auto& spacing = paragraph.spacing; spacing && !(plain && conversion.is_default_spacing(*spacing))) {
    out.props.spaceBefore = clamped_space(spacing->before);
    out.props.spaceAfter = clamped_space(spacing->after);
    out.props.lineSpacing = clamped_line(spacing->line);
    // Stated either way: a list item's style would leave out the space between items.
    out.props.contextualSpacing = spacing->contextual;
  }
  const bool code = paragraph.kind == ModelParaKind::code;
  std::size_t bytes = 0;  // the text's size, unless characters are dropped
  for (const ModelInline& item : paragraph.inlines) {
    const auto* t = item.get_if<ModelInline::Text>();
    bytes += t ? t->text.size() : 2 * doc::kObjectPlaceholder.size();
  }
  out.text.reserve(bytes);
  for (const ModelInline& item : paragraph.inlines) {
    if (const auto* t = item.get_if<ModelInline::Text>()) {
      // The cleaned text holds no object placeholder.
      const std::size_t start = out.text.size();
      append_clean_text(out.text, t->text);
      const std::size_t length = out.text.size() - start;
      const doc::CharProps& props = conversion.props_of(t->style);
      if (code && props.font == kCodeFont) {
        doc::CharProps without_font = props;
        without_font.font.reset();
        conversion.add_run(length, without_font);
      } else {
        conversion.add_run(length, props);
      }
    } else if (const auto* image = item.get_if<ModelInline::Image>()) {
      doc::InlineObject::Image object;
      object.media = conversion.document().add_media(image->data, image->format);
      object.alt = image->alt;
      const auto side = [](float v) { return std::clamp(std::isfinite(v) ? v : 72.0f, 1.0f, 1584.0f); };
      object.w = side(image->width);
      object.h = side(image->height);
      append_object(conversion, out, doc::InlineObject(std::move(object)));
    } else if (const auto* anchor = item.get_if<ModelInline::Anchor>()) {
      append_object(conversion, out, doc::InlineObject(doc::InlineObject::BookmarkStart{anchor->name}));
      append_object(conversion, out, doc::InlineObject(doc::InlineObject::BookmarkEnd{anchor->name}));
    } else if (const auto* ref = item.get_if<ModelInline::NoteRef>()) {
      if (const auto part = conversion.add_note(*ref))
        append_object(conversion, out, doc::InlineObject::NoteRef{ref->kind, *part, {}}, note_mark(ref->kind));
    } else if (const auto* equation = item.get_if<ModelInline::Equation>()) {
      std::string linear = clean_text(equation->linear);
      if (linear.empty()) continue;
      doc::InlineObject::Equation object;
      object.linear = std::move(linear);
      object.display = equation->display;
      append_object(conversion, out, doc::InlineObject(std::move(object)));
    }
  }
  if (paragraph.kind == ModelParaKind::rule) append_object(conversion, out, doc::InlineObject(doc::InlineObject::Rule{}));
  // The runs are built whole: none empty, no equal neighbours, tiling the text.
  out.runs = conversion.take_runs();
  out.touch();
  return out;
}

// The widest a column of a table is made.
constexpr float kMaxColumnWidth = 1584;

std::optional<doc::Table> convert_table(Conversion& conversion, const ModelTable& table, std::size_t depth) {
  doc::Document& document = conversion.document();
  // Built whole: rows and cells past the model's limits are fitted with the document
  // (doc::fit_tables), which keeps what they hold.
  const std::size_t row_count = table.rows.size();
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
  // One row of the new table's shape gives its properties and grid; the rows are built below,
  // each holding only the cells the file gives it.
  doc::Table out = doc::Table::create(1, columns, total);
  if (table.borderless) out.props.style.reset();
  // The format's widths as they are, narrow columns too (a file's grid may hold columns of a
  // point or less that only line up cells of other rows).
  if (model::usable_widths(table.widths, columns)) {
    for (std::size_t c = 0; c < columns; ++c) out.grid[c] = std::min(table.widths[c], kMaxColumnWidth);
  }
  out.rows.clear();
  out.rows.reserve(row_count);
  for (std::size_t r = 0; r < row_count; ++r) {
    const ModelRow& model_row = table.rows[r];
    doc::Row row;
    row.props.header = r < table.repeated_rows;
    std::size_t g = 0;
    for (std::size_t k = 0; k < model_row.size(); ++k) {
      const ModelCell& model_cell = model_row[k];
      doc::Cell cell;
      const std::size_t room = columns > g ? columns - g : 1;
      const std::size_t span = std::min<std::size_t>(room, model_cell.effective_colspan());
      cell.props.span = static_cast<std::uint32_t>(span);
      float width = 0;
      for (std::size_t c = g; c < g + span && c < columns; ++c) width += out.grid[c];
      cell.props.width = width;
      cell.blocks = convert_blocks(conversion, model_cell.blocks, depth + 1);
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

// Converts blocks[0, count) onto `out`; a block's conversion may look at the one after it
// (a new page ends the section before it), and a list run at those after it, which must
// then be among the `count`.
void convert_blocks(Conversion& conversion, const std::vector<ModelBlock>& blocks, std::size_t count, std::size_t depth,
                    doc::Blocks& out) {
  doc::Document& document = conversion.document();
  std::size_t i = 0;
  while (i < count) {
    const ModelBlock& block = blocks[i];
    // A paragraph that ends a section carries it.
    const auto push_paragraph = [&](doc::Paragraph&& paragraph) {
      if (auto ended = section_ended_after(document, blocks, i, depth)) paragraph.section = std::move(*ended);
      out.push_back(doc::share_block(std::move(paragraph)));
    };
    if (const ModelParagraph* p = block.para()) {
      if (!p->list_kind) {
        push_paragraph(convert_paragraph(conversion, *p, false, 0));
        ++i;
        continue;
      }
      std::optional<ModelListKind> top_kind;
      std::size_t end = i;
      while (end < count) {
        const ModelParagraph* q = blocks[end].para();
        if (!q || !q->list_kind || q->list_id != p->list_id) break;
        if (q->list_level == 0) {
          if (top_kind && *top_kind != *q->list_kind) break;
          if (!top_kind) top_kind = q->list_kind;
        }
        ++end;
      }
      ListDefinitions& lists = conversion.lists();
      if (p->list_id == 0) {
        std::array<bool, 9> defined{};
        const ListDefinitions::List list = lists.add(run_levels(blocks, i, end, true, defined));
        for (; i < end; ++i) {
          const ModelParagraph& item = *blocks[i].para();
          push_paragraph(convert_paragraph(conversion, item, true, lists.item(list, level_of(item), std::nullopt)));
        }
        lists.end(list);
        continue;
      }
      // A list the model names goes on from its earlier items; the levels its earlier runs
      // left undefined take this run's labels.
      NamedList* named = conversion.named_list(p->list_id);
      std::array<bool, 9> defined{};
      std::vector<doc::Level> levels = run_levels(blocks, i, end, false, defined);
      if (!named) {
        named = &conversion.add_named_list(p->list_id, NamedList{lists.add(std::move(levels)), defined});
      } else if (defines_more(defined, named->defined)) {
        std::vector<doc::Level> own = lists.levels(named->list);
        for (std::size_t k = 0; k < 9; ++k) {
          if (!defined[k] || named->defined[k]) continue;
          own[k] = std::move(levels[k]);
          named->defined[k] = true;
        }
        lists.redefine(named->list, std::move(own));
      }
      for (; i < end; ++i) {
        const ModelParagraph& item = *blocks[i].para();
        const std::size_t made_before = document.numbering.nums.size();
        const std::uint32_t listed = lists.item(named->list, level_of(item), stated_number(item));
        const std::uint32_t num_id =
            labelled_item_num(document.numbering, listed, document.numbering.nums.size() > made_before, item);
        push_paragraph(convert_paragraph(conversion, item, true, num_id));
      }
      continue;
    }
    const ModelTable& table = *block.table();
    if (depth >= kFlattenDepth) {
      base::note_read_change(doc::flattened_tables_note(kFlattenDepth));
      for (const ModelRow& row : table.rows) {
        for (const ModelCell& cell : row) convert_blocks(conversion, cell.blocks, cell.blocks.size(), kFlattenDepth, out);
      }
    } else if (auto t = convert_table(conversion, table, depth)) {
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
}

doc::Blocks convert_blocks(Conversion& conversion, const std::vector<ModelBlock>& blocks, std::size_t depth) {
  doc::Blocks out;
  out.reserve(blocks.size());
  convert_blocks(conversion, blocks, blocks.size(), depth, out);
  return out;
}

// Gives each note the references made its text: the model's note of that kind and number, in
// the note's paragraph style, its first paragraph opening with the note's own mark as notes do.
void fill_notes(Conversion& conversion, const std::vector<ModelNote>& notes) {
  const std::vector<Conversion::PendingNote> pending = conversion.take_pending_notes();
  if (pending.empty()) return;
  doc::Document& document = conversion.document();
  std::map<std::pair<doc::NoteKind, std::uint32_t>, const ModelNote*> by_number;
  std::array<bool, 2> used{};  // footnotes, endnotes
  for (const ModelNote& note : notes) by_number.try_emplace({note.kind, note.number}, &note);
  for (const Conversion::PendingNote& p : pending) {
    const auto found = by_number.find({p.kind, p.number});
    doc::Blocks blocks;
    if (found != by_number.end()) blocks = convert_blocks(conversion, found->second->blocks, 1);
    const bool footnote = p.kind == doc::NoteKind::Footnote;
    const std::string_view style = footnote ? "FootnoteText" : "EndnoteText";
    // The blocks are new: nothing else shares them yet.
    for (const doc::BlockPtr& block : blocks)
      if (doc::Paragraph* para = block ? block->para() : nullptr; para && !para->props.style)
        para->props.style = std::string(style);
    if (blocks.empty() || !blocks.front()->para()) {
      doc::Paragraph first;
      first.props.style = std::string(style);
      blocks.insert(blocks.begin(), doc::share_block(std::move(first)));
    }
    doc::Paragraph& first = *blocks.front()->para();
    if (first.insert_text(0, " ", doc::CharProps{}))
      (void)first.insert_object(0, doc::InlineObject::NoteRef{p.kind, p.part, {}}, note_mark(p.kind));
    document.parts[p.part].blocks = std::move(blocks);
    used[footnote ? 0 : 1] = true;
  }
  for (const auto& [kind, text, mark] : {std::tuple{0, "FootnoteText", "FootnoteReference"},
                                         std::tuple{1, "EndnoteText", "EndnoteReference"}}) {
    if (!used[kind]) continue;
    document.styles.ensure_builtin(text);
    document.styles.ensure_builtin(mark);
  }
}

doc::Document empty_document() {
  doc::Document document = doc::Document::create();
  document.numbering.abstracts.clear();
  document.numbering.nums.clear();
  return document;
}

}  // namespace

struct DocumentBuilder::State {
  State() { document.body.clear(); }

  doc::Document document = empty_document();
  Conversion conversion{document};
  bool started = false;
  bool code = false;  // a code paragraph was met: the document needs the code style

  // Converts the first `count` top-level blocks.
  void convert(const std::vector<ModelBlock>& blocks, std::size_t count) {
    code = code || has_code_paragraph_at(std::span(blocks).first(count), 0);
    convert_blocks(conversion, blocks, count, 0, document.body);
  }
};

DocumentBuilder::DocumentBuilder() : state_(std::make_unique<State>()) {}
DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::start(const ModelDoc& defaults) {
  doc::Document& document = state_->document;
  if (defaults.page) document.lastSection = section_of(*defaults.page);
  if (defaults.default_font) document.styles.defaultChr.font = defaults.default_font;
  const auto size = [](std::optional<float> v) {
    return v && std::isfinite(*v) ? std::optional<float>(std::clamp(*v, 1.0f, 1638.0f)) : std::nullopt;
  };
  if (auto v = size(defaults.default_size)) document.styles.defaultChr.size = v;
  if (auto v = size(defaults.default_size_complex)) document.styles.defaultChr.sizeCs = v;
  if (const auto& spacing = defaults.default_spacing) {
    doc::ParaProps& para = document.styles.defaultPara;
    para.spaceBefore = clamped_space(spacing->before);
    para.spaceAfter = clamped_space(spacing->after);
    para.lineSpacing = clamped_line(spacing->line);
    para.contextualSpacing = spacing->contextual;
    state_->conversion.set_default_spacing(*spacing);
  }
  state_->started = true;
}

bool DocumentBuilder::started() const { return state_->started; }

void DocumentBuilder::add(std::vector<ModelBlock>& blocks, bool all) {
  // A run of list paragraphs is converted whole, and a block looks at the next one.
  std::size_t count = blocks.size();
  if (!all) {
    count = 0;
    for (std::size_t i = blocks.size(); i-- > 1;) {
      const ModelParagraph* p = blocks[i - 1].para();
      if (!p || !p->list_kind) {
        count = i;
        break;
      }
    }
  }
  // A read past its budget is answered by the one who opened it: nothing is built for it.
  if (!budget_spent()) state_->convert(blocks, count);
  blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(count));
}

doc::Document DocumentBuilder::finish(const ModelDoc& metadata) {
  if (budget_spent()) return empty_document();
  fill_notes(state_->conversion, metadata.notes);
  doc::Document document = std::move(state_->document);
  if (state_->code) document.styles.set_style(code_style());
  document.core.title = metadata.title;
  document.core.creator = metadata.author;
  document.core.subject = metadata.subject;
  document.core.keywords = metadata.keywords;
  document.core.description = metadata.description;
  document.core.created = metadata.created;
  doc::fit_tables(document);
  doc::ensure_trailing_paragraphs(document);
  return document;
}

doc::Document to_document(const ModelDoc& model) {
  // A read past its budget is answered by the one who opened it: nothing is built for it.
  if (budget_spent()) return empty_document();
  DocumentBuilder builder;
  builder.start(model);
  builder.state_->convert(model.blocks, model.blocks.size());
  return builder.finish(model);
}

}  // namespace formats::model
