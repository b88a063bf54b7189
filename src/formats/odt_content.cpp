// The content pass over the text body of content.xml: paragraphs, lists, spans, links,
// bookmarks, pictures and tables into the blocks of the model; a text box's content (a
// captioned figure) as blocks where the box stands. Notes, comments and tracked changes are
// dropped whole; elements it does not know are read through.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "formats/odt.h"
#include "metafile/metafile.h"

namespace formats::odt {
namespace {

using namespace model;

// An unsigned number of at most 32 bits; none when missing or unreadable.
std::optional<std::uint32_t> parse_count(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// 1 when missing, unreadable or 0; at most `cap`.
std::uint32_t parse_span(std::optional<std::string_view> text, std::uint32_t cap) {
  const std::uint32_t value = parse_count(text).value_or(1);
  return value == 0 ? 1 : std::min(value, cap);
}

// The high bit of each byte of `x` that is zero, and of no other.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How far from `from` collapsing white space leaves the text as it is, eight bytes at a time:
// up to the first eight that hold a byte below 0x20 (tab, CR, LF, other controls) or a space
// after a space (or first, after `after_space`), which is updated for the bytes passed.
std::size_t unchanged_by_collapsing(std::string_view text, std::size_t from, bool& after_space) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t controls = zero_bytes(word & 0xE0E0E0E0E0E0E0E0ull);
    const std::uint64_t spaces = zero_bytes(word ^ 0x2020202020202020ull);
    const std::uint64_t after_spaces = (spaces << 8) | (after_space ? 0x80u : 0u);
    if (controls != 0 || (spaces & after_spaces) != 0) break;
    after_space = (spaces >> 63) != 0;
  }
  return i;
}

// Maps by name that are looked up with views.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};
template <class T>
using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

struct ListEntry {
  std::optional<std::string> style;
  // The open item's own list style ("text:style-override"), which labels it and the lists
  // inside it that name none in place of the list's.
  std::optional<std::string> item_style;
  bool item_open = false;
  bool header = false;  // the open item is a list header, which has no label
};

// The lists open around the text: the model's id of the outermost one (which its nested
// lists count in), the open lists and their items.
struct ListContext {
  std::uint32_t id = 0;
  std::vector<ListEntry> lists;
  std::vector<bool> continuation;
  std::optional<std::uint32_t> item_start;  // the open item's "text:start-value"
};

// The model's list id of the headings the outline numbers.
constexpr std::uint32_t kOutlineList = 1;

struct OdtTable {
  std::vector<ModelRow> rows;
  ModelRow current;
  std::uint32_t covered = 0;
  std::uint64_t column = 0;  // the grid column of the current row's next cell
  // The cell of the row above at or after `column`, by index and grid column.
  std::size_t above = 0;
  std::uint64_t above_column = 0;
  std::uint32_t header_rows = 0;  // the rows of table:table-header-rows, which repeat on each page
  std::vector<float> widths;      // the columns' widths, points; empty once a column has none
  bool widths_known = true;
  std::optional<ModelPage> new_page;  // a top-level table's new section

  void start_row() {
    current.clear();
    covered = 0;
    column = 0;
    above = 0;
    above_column = 0;
  }
  void add(ModelCell cell) {
    column += cell.effective_colspan();
    current.push_back(std::move(cell));
  }
  // The cell of the row above that starts at the current row's next grid column, if any;
  // the columns only go forward, so a row costs one walk of the row above.
  const ModelCell* cell_above() {
    if (rows.empty()) return nullptr;
    const ModelRow& row = rows.back();
    while (above < row.size() && above_column + row[above].effective_colspan() <= column)
      above_column += row[above++].effective_colspan();
    return above < row.size() && above_column == column ? &row[above] : nullptr;
  }
};

struct Frame {
  std::optional<std::vector<std::uint8_t>> picture;
  std::optional<float> width;
  std::optional<float> height;
  std::string alt;
};

// What a text box sets aside while its content is read: the paragraph the box stands in, as
// far as it has come, with its spans, and the lists around it.
struct BoxAside {
  std::optional<ModelParagraph> paragraph;
  const ParagraphClass* paragraph_class = nullptr;
  std::vector<SpanStyle> spans;
  ListContext lists;
  std::optional<float> style_size;
  bool outline = false;
  bool space_at_end = false;
  bool after_element_space = false;
  bool continuation = false;
  bool rest_after_box = false;
};

// The elements read past kMaxContentDepth: paragraphs with their text and the subtrees that
// are dropped, which keep no state that grows with the depth; while tables are read as their
// cells' paragraphs, their elements too.
bool read_past_depth(Element element, bool flat_tables) {
  switch (element) {
    case Element::p:
    case Element::h:
    case Element::s:
    case Element::tab:
    case Element::line_break:
    case Element::dropped: return true;
    case Element::table:
    case Element::table_row:
    case Element::table_cell:
    case Element::covered_table_cell:
    case Element::table_header_rows: return flat_tables;
    default: return false;
  }
}

static_assert(kMaxContentDepth == 512, "the note names the limit");
constexpr std::string_view kDeepContentNote =
    "content nested more than 512 XML elements deep was read as plain paragraphs (its lists, tables, "
    "pictures, links and formatting were left out)";

class ContentReader {
 public:
  ContentReader(const OdtStyles& styles, const PictureLoader& pictures, model::DocumentBuilder* builder)
      : styles_(styles), pictures_(pictures), builder_(builder) {}

  void handle(const OdtEvent& event) {
    switch (event.kind) {
      case OdtEvent::Kind::start:
        if (depth_++ >= kMaxContentDepth && !read_past_depth(event.element, flat_tables_ > 0)) {
          if (in_body_ && skip_ == 0 && event.element != Element::other) base::note_read_change(kDeepContentNote);
          return;
        }
        start(event);
        return;
      case OdtEvent::Kind::end:
        if (depth_ > 0) --depth_;
        if (depth_ >= kMaxContentDepth && !read_past_depth(event.element, flat_tables_ > 0)) return;
        end(event.element);
        return;
      case OdtEvent::Kind::text: text(event.text); return;
    }
  }

  // Closes whatever is still open and gives the document's blocks, at least one, with the
  // first page's layout: the first block's master page, else the styles' first page.
  OdtContent finish() {
    while (!boxes_.empty()) end_text_box();
    finish_paragraph();
    while (blocks_.size() > 1) {
      std::vector<ModelBlock> top = std::move(blocks_.back());
      blocks_.pop_back();
      for (ModelBlock& block : top) model::push_block(blocks_.back(), std::move(block));
    }
    std::vector<ModelBlock>& root = current_blocks();
    for (OdtTable& table : tables_) {
      if (table.rows.empty()) continue;
      ModelTable block;
      block.rows = std::move(table.rows);
      model::push_block(root, std::move(block));
    }
    tables_.clear();
    if (root.empty()) model::push_block(root, ModelParagraph{});
    if (builder_) {
      start_builder();
      builder_->add(root, true);
    }
    return OdtContent{std::move(root), first_page()};
  }

 private:
  void start(const OdtEvent& event) {
    if (event.element == Element::office_text) {
      in_body_ = true;
      return;
    }
    if (skip_ > 0) {
      ++skip_;
      return;
    }
    if (!in_body_) return;
    const Attributes& attributes = event.attributes();
    switch (event.element) {
      case Element::p:
      case Element::h: {
        if (alt_mode_) return;
        const bool heading = event.element == Element::h;
        std::uint8_t level = 1;
        if (heading)
          if (auto parsed = parse_count(attributes.get("text:outline-level")); parsed && *parsed <= 255)
            level = static_cast<std::uint8_t>(*parsed);
        start_paragraph(attributes.get("text:style-name"), heading, level);
        if (heading) number_heading(attributes, level);
        return;
      }
      case Element::span: {
        SpanStyle span = current_span();
        if (auto style = attributes.get("text:style-name")) text_style(*style).apply_text(span);
        spans_.push_back(std::move(span));
        return;
      }
      case Element::a: {
        SpanStyle span = current_span();
        if (auto href = attributes.get("xlink:href"); href && !href->empty()) span.link = std::string(*href);
        if (auto style = attributes.get("text:style-name")) text_style(*style).apply_text(span);
        spans_.push_back(std::move(span));
        return;
      }
      case Element::s: {
        std::uint32_t count = parse_count(attributes.get("text:c")).value_or(1);
        count = count == 0 ? 1 : std::min(count, kMaxRepeatedSpaces);
        push_text(std::string(count, ' '));
        after_element_space_ = true;
        space_at_end_ = false;
        return;
      }
      case Element::tab:
        push_text("\t");
        after_element_space_ = true;
        space_at_end_ = false;
        return;
      case Element::line_break:
        push_text("\n");
        after_element_space_ = true;
        space_at_end_ = false;
        return;
      case Element::list:
        finish_paragraph();
        if (lists_.lists.size() < kMaxListDepth) {
          ListEntry entry;
          if (auto style = attributes.get("text:style-name")) entry.style = std::string(*style);
          if (lists_.lists.empty()) {
            lists_.id = list_id(attributes);
          } else if (lists_.lists.back().item_open) {
            // An item that opens with a list has its label there: what follows is more of it.
            lists_.continuation.back() = true;
          }
          lists_.lists.push_back(std::move(entry));
          lists_.continuation.push_back(false);
        } else {
          // The deeper list's content could not be kept: the read fails with the limit rather
          // than lose it unsaid.
          static_assert(kMaxListDepth == 64, "the message names the limit");
          exceed_budget("lists nested more than 64 deep");
          skip_ = 1;
        }
        return;
      case Element::list_item:
      case Element::list_header:
        if (!lists_.lists.empty()) {
          lists_.lists.back().item_open = true;
          lists_.lists.back().header = event.element == Element::list_header;
          lists_.lists.back().item_style.reset();
          if (auto style = attributes.get("text:style-override")) lists_.lists.back().item_style = std::string(*style);
          lists_.continuation.back() = false;
          lists_.item_start = parse_count(attributes.get("text:start-value"));
        }
        return;
      case Element::bookmark:
      case Element::bookmark_start:
        if (auto bookmark = attributes.get("text:name")) {
          if (!paragraph_) start_paragraph(std::nullopt, false, 0);
          push_inline(paragraph_->inlines, ModelInline::Anchor{std::string(*bookmark)});
        }
        return;
      case Element::frame: {
        Frame frame;
        if (auto width = attributes.get("svg:width")) frame.width = parse_length(*width);
        if (auto height = attributes.get("svg:height")) frame.height = parse_length(*height);
        frames_.push_back(std::move(frame));
        return;
      }
      case Element::image: {
        auto href = attributes.get("xlink:href");
        if (!href || frames_.empty() || frames_.back().picture) return;
        std::string_view path = *href;
        while (path.starts_with("./")) path.remove_prefix(2);
        frames_.back().picture = pictures_(path);
        return;
      }
      case Element::text_box: start_text_box(); return;
      case Element::title:
      case Element::desc:
        if (!frames_.empty()) alt_mode_ = true;
        return;
      case Element::table: {
        finish_paragraph();
        if (flat_tables_ > 0) {
          ++flat_tables_;
          return;
        }
        // A top-level table may name a master page as a paragraph does: the first page's, or
        // a new page that starts a section.
        std::optional<ModelPage> new_page;
        if (auto style = attributes.get("table:style-name"))
          if (const OdtStyle* table_style = styles_.get(*style)) new_page = page_change(table_style->master_page);
        start_table();
        if (!tables_.empty()) tables_.back().new_page = std::move(new_page);
        return;
      }
      case Element::table_column:
        if (!tables_.empty()) add_columns(tables_.back(), attributes);
        return;
      case Element::table_row:
        if (!tables_.empty() && flat_tables_ == 0) {
          tables_.back().start_row();
        }
        return;
      case Element::table_cell:
        if (flat_tables_ > 0) {
          finish_paragraph();
          return;
        }
        start_cell(attributes);
        return;
      case Element::covered_table_cell:
        if (flat_tables_ > 0) return;
        for (std::uint32_t k = repeat_count(attributes); k > 0; --k) covered_cell();
        return;
      case Element::dropped: skip_ = 1; return;
      default: return;
    }
  }

  void end(Element element) {
    if (element == Element::office_text) {
      finish_paragraph();
      in_body_ = false;
      return;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (!in_body_) return;
    switch (element) {
      case Element::p:
      case Element::h:
        if (!alt_mode_) finish_paragraph();
        return;
      case Element::span:
      case Element::a:
        if (spans_.empty() || (paragraph_ && spans_.size() == 1)) return;
        spans_.pop_back();
        return;
      case Element::list:
        finish_paragraph();
        if (!lists_.lists.empty()) {
          lists_.lists.pop_back();
          lists_.continuation.pop_back();
        }
        return;
      case Element::list_item:
      case Element::list_header:
        finish_paragraph();
        if (!lists_.lists.empty()) {
          lists_.lists.back().item_open = false;
          lists_.lists.back().item_style.reset();
        }
        return;
      case Element::title:
      case Element::desc: alt_mode_ = false; return;
      case Element::frame: close_frame(); return;
      case Element::text_box: end_text_box(); return;
      case Element::table:
        if (flat_tables_ > 0) {
          finish_paragraph();
          --flat_tables_;
          return;
        }
        end_table();
        return;
      case Element::table_row: {
        if (tables_.empty() || flat_tables_ > 0) return;
        OdtTable& table = tables_.back();
        ModelRow row = std::move(table.current);
        table.start_row();
        // However many: rows past the model's limit continue in a following table.
        if (!row.empty()) table.rows.push_back(std::move(row));
        return;
      }
      case Element::table_cell:
        if (flat_tables_ > 0) {
          finish_paragraph();
          return;
        }
        end_cell();
        return;
      case Element::table_header_rows:
        if (tables_.empty() || flat_tables_ > 0) return;
        for (ModelRow& row : tables_.back().rows)
          for (ModelCell& cell : row) cell.header = true;
        tables_.back().header_rows = static_cast<std::uint32_t>(tables_.back().rows.size());
        return;
      default: return;
    }
  }

  // Text as the model keeps it: each stretch of white space (space, tab, CR, LF) as one
  // space, none at the start of the paragraph's text or after other white space.
  void text(std::string_view text) {
    if (skip_ > 0 || !in_body_) return;
    if (alt_mode_ && !frames_.empty()) {
      frames_.back().alt.append(text);
      return;
    }
    if (!paragraph_) return;
    bool after_space = true;
    if (!paragraph_->inlines.empty()) {
      const auto* last = paragraph_->inlines.back().get_if<ModelInline::Text>();
      // The spaces of text:s, a tab and a line break are not collapsed into: white space
      // right after them counts once, as other programs read it.
      after_space = last && !last->text.empty() && !after_element_space_ &&
                    (last->text.back() == ' ' || last->text.back() == '\t' || last->text.back() == '\n');
    }
    after_element_space_ = false;
    collapsed_.clear();
    std::size_t kept = 0;  // text[kept, i) is to be copied as it is
    std::size_t i = 0;
    while (i < text.size()) {
      i = unchanged_by_collapsing(text, i, after_space);
      for (const std::size_t stop = std::min(i + 8, text.size()); i < stop; ++i) {
        const char c = text[i];
        if (!base::is_xml_space(c)) {
          after_space = false;
        } else if (c == ' ' && !after_space) {
          after_space = true;
        } else {
          // A space to drop, or other white space to write as one space.
          collapsed_.append(text, kept, i - kept);
          if (!after_space) collapsed_.push_back(' ');
          after_space = true;
          kept = i + 1;
        }
      }
    }
    if (kept == 0) {
      if (!text.empty()) {
        push_text(text);
        space_at_end_ = text.back() == ' ';
      }
      return;
    }
    collapsed_.append(text, kept, text.size() - kept);
    if (!collapsed_.empty()) {
      push_text(collapsed_);
      space_at_end_ = collapsed_.back() == ' ';
    }
  }

  // A style's resolution, made once per defined style (documents name a few styles many
  // times); a name no style has resolves to nothing and is not kept.
  const OdtStyle& text_style(std::string_view name) {
    static const OdtStyle kNone;
    if (const auto it = text_styles_.find(name); it != text_styles_.end()) return it->second;
    if (styles_.get(name) == nullptr) return kNone;
    return text_styles_.emplace(std::string(name), chain_text(styles_, name)).first->second;
  }
  const ParagraphClass& paragraph_class(std::string_view name) {
    if (const auto it = paragraph_classes_.find(name); it != paragraph_classes_.end()) return it->second;
    if (styles_.get(name) == nullptr) return unstyled();
    return paragraph_classes_.emplace(std::string(name), classify_paragraph(styles_, name)).first->second;
  }
  // What a paragraph without a style, or with a name no style has, is: a body paragraph with
  // the default paragraph style's spacing (made once the styles before the body are read).
  const ParagraphClass& unstyled() {
    if (!unstyled_) unstyled_ = classify_paragraph(styles_, {});
    return *unstyled_;
  }

  std::vector<ModelBlock>& current_blocks() {
    if (blocks_.empty()) blocks_.emplace_back();
    return blocks_.back();
  }

  const SpanStyle& current_span() const {
    static const SpanStyle kNone;
    return spans_.empty() ? kNone : spans_.back();
  }

  void push_text(std::string_view text) {
    if (!paragraph_) {
      if (base::trim_ascii_space(text, base::kXmlSpace).empty()) return;
      start_paragraph(std::nullopt, false, 0);
    }
    model::push_text(paragraph_->inlines, text, current_span());
  }

  void start_paragraph(std::optional<std::string_view> style, bool heading, std::uint8_t level) {
    finish_paragraph();
    open_paragraph(style ? paragraph_class(*style) : unstyled(), heading, level);
  }

  void open_paragraph(const ParagraphClass& cls, bool heading, std::uint8_t level) {
    ModelParagraph paragraph;
    if (heading) {
      paragraph.kind = ModelParaKind::heading;
      paragraph.heading_level = level == 0 ? 1 : std::min<std::uint8_t>(level, 6);
    } else {
      paragraph.kind = cls.kind;
      paragraph.heading_level = cls.heading_level;
      if (paragraph.kind == ModelParaKind::body && cls.rule_candidate) paragraph.kind = ModelParaKind::rule;
    }
    paragraph.align = cls.align;
    paragraph.page_break_before = cls.page_break_before;
    paragraph.spacing = cls.spacing;
    paragraph.new_page = page_change(cls.master_page);
    continuation_ = false;
    // A list header's paragraphs stand in the list without a label: here, outside it.
    if (!lists_.lists.empty() && lists_.lists.back().item_open && !lists_.lists.back().header) {
      const std::size_t n = lists_.lists.size();
      paragraph.list_level = static_cast<std::uint8_t>(std::min<std::size_t>(n - 1, 8));
      paragraph.list_kind = model::ModelListKind::bullet;
      for (auto it = lists_.lists.rbegin(); it != lists_.lists.rend(); ++it) {
        const std::optional<std::string>& name = it->item_style ? it->item_style : it->style;
        if (!name) continue;
        const OdtListStyle* list_style = styles_.list_style(*name);
        if (list_style && list_style->numbered[std::min<std::size_t>(n - 1, 9)])
          paragraph.list_kind = model::ModelListKind::ordered;
        if (list_style) paragraph.list_format = list_style->labels[std::min<std::size_t>(n - 1, 9)];
        break;
      }
      continuation_ = lists_.continuation.back();
      lists_.continuation.back() = true;
      if (!continuation_) count_item(paragraph);
    }
    spans_.push_back(cls.base);
    paragraph_class_ = &cls;
    rest_after_box_ = false;
    paragraph_style_size_ = cls.size;
    paragraph_outline_ = cls.outline;
    space_at_end_ = false;
    paragraph.inlines = std::move(spare_inlines_);
    paragraph_ = std::move(paragraph);
  }

  void finish_paragraph() {
    if (!paragraph_) return;
    ModelParagraph paragraph = std::move(*paragraph_);
    paragraph_.reset();
    if (!spans_.empty()) spans_.pop_back();
    // What follows a text box of a paragraph that has its content before the box stands only
    // when it has content of its own.
    if (std::exchange(rest_after_box_, false) && paragraph.inlines.empty()) {
      continuation_ = false;
      return;
    }
    if (paragraph.kind == ModelParaKind::code) {
      // The whole paragraph is code in the code style's face; a size the paragraph's own style
      // gives goes with it, while a span's other size stays.
      for (ModelInline& item : paragraph.inlines) {
        if (auto* text = item.get_if<ModelInline::Text>()) {
          if (paragraph_style_size_ && text->style.size == paragraph_style_size_) text->style.size.reset();
          text->style.code = false;
          text->style.font.reset();
        }
      }
    } else {
      // White space the text's own characters leave at the paragraph's end goes, as white
      // space at its start already has; tabs and the spaces of text:s are the text's own.
      if (space_at_end_ && !paragraph.inlines.empty()) {
        if (auto* last = paragraph.inlines.back().get_if<ModelInline::Text>(); last && last->text.ends_with(' ')) {
          last->text.pop_back();
          if (last->text.empty()) paragraph.inlines.pop_back();
        }
      }
      if (paragraph.kind == ModelParaKind::heading || paragraph.kind == ModelParaKind::title) {
        // The size the paragraph's style gives is the kind's own look; a run's other size
        // stays, as in a body paragraph.
        for (ModelInline& item : paragraph.inlines)
          if (auto* text = item.get_if<ModelInline::Text>(); text && text->style.size == paragraph_style_size_)
            text->style.size.reset();
      } else if (paragraph.kind == ModelParaKind::rule) {
        for (const ModelInline& item : paragraph.inlines) {
          const auto* text = item.get_if<ModelInline::Text>();
          if (!text || !text->text.empty()) paragraph.kind = ModelParaKind::body;
        }
      }
    }
    const bool continuation = continuation_;
    continuation_ = false;
    // The list the paragraph was built in serves the next one; the paragraph keeps one of
    // its own size.
    Inlines built = std::move(paragraph.inlines);
    std::vector<ModelBlock>& blocks = current_blocks();
    if (continuation && paragraph.list_kind && !blocks.empty()) {
      ModelParagraph* last = blocks.back().para();
      if (last && last->list_kind && last->list_level == paragraph.list_level) {
        model::push_text(last->inlines, "\n", SpanStyle{});
        for (ModelInline& item : built) last->inlines.push_back(std::move(item));
        spare_inlines_ = std::move(built);
        spare_inlines_.clear();
        return;
      }
    }
    // More of an item that cannot join its first paragraph stands without a label.
    if (continuation) {
      paragraph.list_kind.reset();
      paragraph.list_level = 0;
      paragraph.list_format.reset();
      paragraph.list_id = 0;
    }
    paragraph.inlines.assign(std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
    spare_inlines_ = std::move(built);
    spare_inlines_.clear();
    model::push_block(blocks, std::move(paragraph));
    flush_settled();
  }

  void close_frame() {
    if (frames_.empty()) return;
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (!frame.picture) return;
    const std::string_view alt = base::trim_ascii_space(frame.alt, base::kXmlSpace);
    // A frame that states its width is shown at it, however wide; a picture sized by its
    // pixels alone is kept to the text's width.
    const float max_width = frame.width ? model::kPictureMaxSide : model::kPictureMaxWidth;
    // A metafile picture (WMF, EMF) stays one.
    auto picture = metafile::is_metafile(*frame.picture)
                       ? model::load_metafile_picture(std::move(*frame.picture), frame.width, frame.height, alt, max_width)
                       : model::load_picture(std::move(*frame.picture), frame.width, frame.height, alt, max_width);
    if (!picture) return;
    if (!paragraph_) start_paragraph(std::nullopt, false, 0);
    push_inline(paragraph_->inlines, std::move(*picture));
  }

  // A text box's content is read as blocks of its own: the paragraph it stands in, with its
  // spans and lists, waits until the box ends.
  void start_text_box() {
    BoxAside aside;
    aside.paragraph = std::move(paragraph_);
    paragraph_.reset();
    aside.paragraph_class = paragraph_class_;
    aside.spans = std::move(spans_);
    spans_.clear();
    aside.lists = std::move(lists_);
    lists_ = ListContext{};
    aside.style_size = paragraph_style_size_;
    aside.outline = paragraph_outline_;
    aside.space_at_end = space_at_end_;
    aside.after_element_space = after_element_space_;
    aside.continuation = continuation_;
    aside.rest_after_box = rest_after_box_;
    continuation_ = false;
    rest_after_box_ = false;
    current_blocks();  // the root list stays at the bottom
    blocks_.emplace_back();
    boxes_.push_back(std::move(aside));
  }

  // The box's blocks go where it stands: before the paragraph it stands in when that has no
  // content yet, else after the content before the box, the rest of that paragraph following
  // them as a paragraph of its own.
  void end_text_box() {
    if (boxes_.empty()) return;
    finish_paragraph();
    std::vector<ModelBlock> box;
    if (blocks_.size() >= 2) {
      box = std::move(blocks_.back());
      blocks_.pop_back();
    }
    BoxAside aside = std::move(boxes_.back());
    boxes_.pop_back();
    const auto restore = [&] {
      paragraph_ = std::move(aside.paragraph);
      paragraph_class_ = aside.paragraph_class;
      spans_ = aside.spans;
      lists_ = std::move(aside.lists);
      paragraph_style_size_ = aside.style_size;
      paragraph_outline_ = aside.outline;
      space_at_end_ = aside.space_at_end;
      after_element_space_ = aside.after_element_space;
      continuation_ = aside.continuation;
      rest_after_box_ = aside.rest_after_box;
    };
    const bool split = !box.empty() && aside.paragraph && !aside.paragraph->inlines.empty() && aside.paragraph_class;
    const bool heading = split && aside.paragraph->kind == ModelParaKind::heading;
    const std::uint8_t level = split ? aside.paragraph->heading_level : 0;
    if (split) {
      restore();
      finish_paragraph();
    }
    for (ModelBlock& block : box) model::push_block(current_blocks(), std::move(block));
    if (!split) {
      restore();
      return;
    }
    open_paragraph(*aside.paragraph_class, heading, level);
    paragraph_->page_break_before = false;
    paragraph_->new_page.reset();
    spans_ = std::move(aside.spans);
    rest_after_box_ = true;
  }

  // The number of a list's next item at its level, as the document counts it (a list that goes
  // on from an earlier one, an item that states its number); deeper levels start again.
  void count_item(ModelParagraph& paragraph) {
    paragraph.list_id = lists_.id;
    count_in(list_counts_[lists_.id], paragraph, lists_.item_start);
    lists_.item_start.reset();
  }

  static void count_in(model::ListCount& count, ModelParagraph& paragraph, std::optional<std::uint32_t> stated) {
    const std::uint32_t start = paragraph.list_format ? paragraph.list_format->start : 1;
    std::uint32_t number = count.next(paragraph.list_level, start);
    if (stated && *stated > 0) number = *stated;
    count.count(paragraph.list_level, number);
    if (paragraph.list_kind == model::ModelListKind::ordered) paragraph.list_number = number;
  }

  // The model's id of a list that starts at the top: the list it continues (named by its
  // "xml:id", or with "text:continue-numbering" the last list of the same list style), else a
  // new one.
  std::uint32_t list_id(const Attributes& attributes) {
    const std::string style(attributes.get("text:style-name").value_or(""));
    std::uint32_t id = 0;
    if (auto continued = attributes.get("text:continue-list")) {
      if (const auto found = lists_by_xml_id_.find(*continued); found != lists_by_xml_id_.end()) id = found->second;
    } else if (attributes.get("text:continue-numbering") == std::optional<std::string_view>("true")) {
      if (const auto found = last_list_of_style_.find(style); found != last_list_of_style_.end()) id = found->second;
    }
    if (id == 0) id = next_list_id_ < UINT32_MAX ? ++next_list_id_ : next_list_id_;
    if (auto xml_id = attributes.get("xml:id")) lists_by_xml_id_.try_emplace(std::string(*xml_id), id);
    last_list_of_style_[style] = id;
    return id;
  }

  // A heading outside lists whose style the outline numbers takes the outline's label for its
  // level, unless it says it is a heading without one.
  void number_heading(const Attributes& attributes, std::uint8_t outline_level) {
    if (!paragraph_ || paragraph_->list_kind || !styles_.outline || !paragraph_outline_) return;
    const std::size_t index = std::clamp<std::size_t>(outline_level, 1, 10) - 1;
    if (!styles_.outline->numbered[index]) return;
    if (attributes.get("text:is-list-header") == std::optional<std::string_view>("true")) return;
    ModelParagraph& paragraph = *paragraph_;
    paragraph.list_kind = model::ModelListKind::ordered;
    paragraph.list_level = static_cast<std::uint8_t>(std::min<std::size_t>(index, 8));
    paragraph.list_format = styles_.outline->labels[index];
    paragraph.list_id = kOutlineList;
    std::optional<std::uint32_t> stated;
    if (attributes.get("text:restart-numbering") == std::optional<std::string_view>("true"))
      stated = parse_count(attributes.get("text:start-value")).value_or(paragraph.list_format ? paragraph.list_format->start : 1);
    count_in(list_counts_[kOutlineList], paragraph, stated);
  }

  // A master page named by a top-level block's style: the first block's gives the first
  // page's layout; a later one starts a new page with its layout, answered here.
  std::optional<ModelPage> page_change(std::optional<std::string_view> master) {
    if (!master || !tables_.empty() || blocks_.size() > 1) return std::nullopt;
    std::optional<ModelPage> layout = styles_.master_layout(*master);
    if (!layout) return std::nullopt;
    if (blocks_.empty() || blocks_.front().empty()) {
      if (!first_page_) first_page_ = layout;
      return std::nullopt;
    }
    return layout;
  }

  void start_table() {
    finish_paragraph();
    if (tables_.size() < kMaxTableDepth) {
      tables_.emplace_back();
    } else {
      // A table inside kMaxTableDepth others is read as its cells' paragraphs, which go to
      // the enclosing cell.
      base::note_read_change(doc::flattened_tables_note(kMaxTableDepth));
      flat_tables_ = 1;
    }
  }

  void end_table() {
    finish_paragraph();
    if (tables_.empty()) return;
    OdtTable table = std::move(tables_.back());
    tables_.pop_back();
    if (table.rows.empty()) return;
    ModelTable block;
    block.rows = std::move(table.rows);
    block.repeated_rows = table.header_rows;
    block.new_page = std::move(table.new_page);
    if (table.widths_known) block.widths = std::move(table.widths);
    model::push_block(current_blocks(), std::move(block));
    flush_settled();
  }

  void start_cell(const Attributes& attributes) {
    finish_paragraph();
    ModelCell cell;
    cell.colspan = parse_span(attributes.get("table:number-columns-spanned"), kMaxColumnSpan);
    cell.rowspan = parse_span(attributes.get("table:number-rows-spanned"), kMaxRowSpan);
    if (auto style_name = attributes.get("table:style-name"))
      if (const OdtStyle* style = styles_.get(*style_name)) cell.shading = style->background;
    if (!tables_.empty()) tables_.back().covered = cell.colspan - 1;
    model::spend_blocks();
    pending_.push_back(std::move(cell));
    pending_repeats_.push_back(repeat_count(attributes));
    current_blocks();  // the root list stays at the bottom
    blocks_.emplace_back();
    saved_lists_.push_back(std::move(lists_));
    lists_ = ListContext{};
  }

  void end_cell() {
    finish_paragraph();
    std::vector<ModelBlock> blocks;
    if (blocks_.size() >= 2) {
      blocks = std::move(blocks_.back());
      blocks_.pop_back();
    }
    if (!saved_lists_.empty()) {
      lists_ = std::move(saved_lists_.back());
      saved_lists_.pop_back();
    } else {
      lists_ = ListContext{};
    }
    ModelCell cell;
    if (!pending_.empty()) {
      cell = std::move(pending_.back());
      pending_.pop_back();
    }
    std::uint32_t repeats = 1;
    if (!pending_repeats_.empty()) {
      repeats = pending_repeats_.back();
      pending_repeats_.pop_back();
    }
    cell.blocks = std::move(blocks);
    if (tables_.empty()) return;
    OdtTable& table = tables_.back();
    // A cell written once with a repeat count stands for that many equal cells in a row. Only
    // cells without tables are copied, and the copied text has a budget, so that nested
    // repeats cannot multiply a small file into a large model.
    if (repeats > 1 && std::ranges::none_of(cell.blocks, [](const ModelBlock& b) { return b.table() != nullptr; })) {
      const std::uint64_t cost = model::cell_plain_text(cell).size() + cell.blocks.size() + 1;
      for (; repeats > 1 && repeat_budget_ >= cost; --repeats) {
        repeat_budget_ -= cost;
        table.add(cell);
      }
    }
    // However many: cells past the model's last column join the row's last cell.
    table.add(std::move(cell));
  }

  // A column definition's width, once per column it stands for (as many as the model's grid
  // has); a table with a column of no known width keeps none.
  void add_columns(OdtTable& table, const Attributes& attributes) {
    std::optional<float> width;
    if (auto style_name = attributes.get("table:style-name"))
      if (const OdtStyle* style = styles_.get(*style_name)) width = style->column_width;
    if (!width) {
      table.widths_known = false;
      return;
    }
    for (std::uint32_t k = repeat_count(attributes); k > 0 && table.widths.size() < kMaxColumns; --k)
      table.widths.push_back(*width);
  }

  // table:number-columns-repeated: 1 when absent or 0, at most kMaxCellRepeats.
  static std::uint32_t repeat_count(const Attributes& attributes) {
    return parse_span(attributes.get("table:number-columns-repeated"), kMaxCellRepeats);
  }

  void covered_cell() {
    if (tables_.empty()) return;
    OdtTable& table = tables_.back();
    if (table.covered > 0) {
      --table.covered;
    } else {
      // A cell covered by a merge from above takes the columns of the cell it continues: the
      // covered cells after it in those columns are part of it.
      ModelCell placeholder;
      placeholder.continuation = true;
      if (const ModelCell* above = table.cell_above(); above && (above->rowspan > 1 || above->continuation)) {
        placeholder.colspan = above->effective_colspan();
        table.covered = placeholder.colspan - 1;
      }
      table.add(std::move(placeholder));
    }
  }

  std::optional<ModelPage> first_page() const { return first_page_ ? first_page_ : styles_.initial_layout(); }

  void start_builder() {
    if (!builder_->started()) builder_->start(document_defaults(styles_, first_page()));
  }

  // With a builder, the settled top-level blocks go to it once enough have gathered; the
  // first page is known by then (the first block names it).
  void flush_settled() {
    if (!builder_ || blocks_.size() != 1 || blocks_[0].size() < next_flush_) return;
    start_builder();
    builder_->add(blocks_[0], false);  // keeps the last block: the root list is never empty again
    // A long run of list items waits for its end; looking again when the list has doubled
    // keeps the looking linear.
    next_flush_ = std::max(kFlushBlocks, 2 * blocks_[0].size());
  }

  static constexpr std::size_t kFlushBlocks = 64;

  const OdtStyles& styles_;
  const PictureLoader& pictures_;
  model::DocumentBuilder* builder_;  // none: the blocks stay in the model
  std::size_t next_flush_ = kFlushBlocks;
  ByName<OdtStyle> text_styles_;
  ByName<ParagraphClass> paragraph_classes_;
  std::optional<ParagraphClass> unstyled_;
  std::vector<std::vector<ModelBlock>> blocks_;
  std::vector<SpanStyle> spans_;
  ListContext lists_;
  std::vector<ListContext> saved_lists_;
  // What each list of the model has counted, by its id; the ids of lists by their "xml:id" and
  // of the last list of each list style; the last id given.
  std::unordered_map<std::uint32_t, model::ListCount> list_counts_;
  ByName<std::uint32_t> lists_by_xml_id_;
  ByName<std::uint32_t> last_list_of_style_;
  std::uint32_t next_list_id_ = kOutlineList;
  std::vector<OdtTable> tables_;
  std::vector<ModelCell> pending_;
  std::vector<std::uint32_t> pending_repeats_;  // the repeat count of each pending cell
  std::uint64_t repeat_budget_ = 16u << 20;       // what repeated cells may still copy
  std::optional<ModelParagraph> paragraph_;
  const ParagraphClass* paragraph_class_ = nullptr;  // the open paragraph's
  std::vector<Frame> frames_;                        // the open frames, innermost last
  std::vector<BoxAside> boxes_;                      // the open text boxes, innermost last
  std::optional<ModelPage> first_page_;
  std::optional<float> paragraph_style_size_;  // the open paragraph's style's size
  bool paragraph_outline_ = false;             // the open paragraph's style has an outline level
  std::size_t skip_ = 0;
  std::size_t flat_tables_ = 0;  // tables open past kMaxTableDepth, read as paragraphs
  std::size_t depth_ = 0;
  bool after_element_space_ = false;  // the last text came from text:s, a tab or a line break
  bool space_at_end_ = false;         // the open paragraph ends in a space of its character data
  bool continuation_ = false;
  bool rest_after_box_ = false;  // the open paragraph follows a text box inside its paragraph
  bool in_body_ = false;
  bool alt_mode_ = false;
  std::string collapsed_;  // the text being collapsed, reused
  Inlines spare_inlines_;  // an empty list with room, for the next paragraph to be built in
};

}  // namespace

OdtContent read_content(std::span<const std::uint8_t> part, OdtStyles& styles, const PictureLoader& pictures,
                        model::DocumentBuilder* builder) {
  // The part's styles precede its body: one pass reads both, the styles up to the body.
  StylePass part_styles(styles, true);
  bool in_head = true;
  ContentReader reader(styles, pictures, builder);
  EventReader events(part);
  while (const OdtEvent* event = events.next()) {
    if (in_head && event->kind == OdtEvent::Kind::start && event->element == Element::office_body) in_head = false;
    if (in_head) part_styles.handle(*event);
    reader.handle(*event);
  }
  return reader.finish();
}

}  // namespace formats::odt
