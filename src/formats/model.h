// The interchange model: the small, format-neutral form through which every text format
// (plain text, Markdown, HTML, LaTeX, OpenDocument, RTF) passes. Readers build a ModelDoc and
// turn it into a Document with `to_document`; writers reduce a Document with
// `from_document` and render the model.
//
// Values only: the operations are pure functions on the caller's thread. Picture bytes are
// shared and immutable, so copying blocks or inline lists never copies a picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/read_budget.h"
#include "doc/blocks.h"
#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/document_fwd.h"
#include "doc/math.h"
#include "doc/numbering.h"
#include "doc/para.h"
#include "doc/para_props.h"

namespace formats::model {

using doc::Rgb;

// The character formatting the model keeps; equality compares every field in order (a NaN
// size equals nothing).
struct SpanStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool code = false;  // monospaced text
  bool superscript = false;
  bool subscript = false;
  std::optional<std::string> link;
  std::optional<Rgb> color;
  std::optional<float> size;  // points
  std::optional<float> size_complex;  // of complex-script text, where it differs from `size`
  std::optional<std::string> font;
  std::optional<Rgb> highlight;  // background behind the text

  friend bool operator==(const SpanStyle&, const SpanStyle&) = default;
};

// A picture of the model. `data` is shared with the document's media store or the reader
// that loaded it and is never copied.
struct ModelImage {
  std::string format;  // "png", "jpeg", ... (lower case)
  std::string alt;
  doc::SharedBytes data;
  float width = 0;   // points
  float height = 0;  // points

  friend bool operator==(const ModelImage&, const ModelImage&) = default;
};

struct ModelInline {
  struct Text {
    std::string text;
    SpanStyle style;
    friend bool operator==(const Text&, const Text&) = default;
  };
  using Image = ModelImage;
  // A named target in the text (from a bookmark).
  struct Anchor {
    std::string name;
    friend bool operator==(const Anchor&, const Anchor&) = default;
  };
  // A drawing the text formats cannot carry, kept as its alternative text.
  struct Drawing {
    std::string alt;
    friend bool operator==(const Drawing&, const Drawing&) = default;
  };
  struct Equation {
    Equation() = default;
    Equation(std::string linear_text, bool display_, doc::Shared<doc::Math> tree = {})
        : linear(std::move(linear_text)), display(display_), math(std::move(tree)) {}

    std::string linear;
    bool display = false;
    // The equation's tree, shared with the document, when the model comes from one.
    doc::Shared<doc::Math> math;
    friend bool operator==(const Equation&, const Equation&) = default;
  };

  // A reference to a footnote or an endnote: its number among the notes of its kind (1 for
  // the first), which finds its text among the model's `notes`.
  struct NoteRef {
    doc::NoteKind kind = doc::NoteKind::Footnote;
    std::uint32_t number = 0;
    friend bool operator==(const NoteRef&, const NoteRef&) = default;
  };

  std::variant<Text, Image, Anchor, Drawing, Equation, NoteRef> value;

  ModelInline() = default;
  template <class T>
    requires std::is_constructible_v<decltype(value), T&&>
  ModelInline(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit from a variant

  template <class T>
  const T* get_if() const { return std::get_if<T>(&value); }
  template <class T>
  T* get_if() { return std::get_if<T>(&value); }

  friend bool operator==(const ModelInline&, const ModelInline&) = default;
};

using Inlines = std::vector<ModelInline>;

// A page's size and margins, in points.
struct ModelPage {
  float width = 612;
  float height = 792;
  float margin_top = 72;
  float margin_bottom = 72;
  float margin_left = 72;
  float margin_right = 72;

  friend bool operator==(const ModelPage&, const ModelPage&) = default;
};

// A paragraph's spacing: points above and below, the line height, and whether the space
// between paragraphs of the same style is left out.
struct ModelSpacing {
  float before = 0;
  float after = 0;
  doc::LineSpacing line;
  bool contextual = false;

  friend bool operator==(const ModelSpacing&, const ModelSpacing&) = default;
};

enum class ModelParaKind : std::uint8_t { body, heading, title, quote, code, rule };
enum class ModelListKind : std::uint8_t { bullet, ordered };

// How one level of a list labels its items, where the format states it: the number format
// (bullet: `text` is the bullet), the label's template ("%1" to "%9" stand for the numbers of
// levels 0 to 8: "%1.%2." gives "1.1."), and the first number.
struct ModelListLevel {
  doc::NumFormat format = doc::NumFormat::Decimal;
  std::string text = "%1.";
  std::uint32_t start = 1;
  doc::LevelSuffix suffix = doc::LevelSuffix::Tab;  // what parts the label from the text

  friend bool operator==(const ModelListLevel&, const ModelListLevel&) = default;
};

struct ModelParagraph {
  Inlines inlines;
  std::optional<ModelListKind> list_kind;  // absent: not a list item
  std::uint8_t list_level = 0;             // 0 to 8, with a list kind only
  // The item's number as the document counts it (an ordered list interrupted by other
  // paragraphs goes on counting); 0 when unknown.
  std::uint32_t list_number = 0;
  // The numbers the levels around the item stand at, as its label shows them: level k's at k,
  // for the levels above the item's own (0 where unknown).
  std::array<std::uint32_t, 8> outer_numbers{};
  // The list the item counts in, where the format tells lists apart: items of one id count on
  // together however far apart they stand (a list interrupted by other paragraphs, headings
  // numbered by an outline). 0: the list of the run of items the item stands in.
  std::uint32_t list_id = 0;
  // The labels of the item's level, where the format states them (absent: the usual bullets
  // and numbers of the list kind), and the item's label as the document shows it ("a.",
  // "1.1", "•"; empty when unknown).
  std::optional<ModelListLevel> list_format;
  std::string list_label;
  ModelParaKind kind = ModelParaKind::body;
  std::uint8_t heading_level = 0;  // 1 to 6, for headings
  bool page_break_before = false;
  std::optional<doc::Align> align;  // absent: inherited
  // A top-level paragraph that starts a new page with this layout (a new section).
  std::optional<ModelPage> new_page;
  // The space above and below and the line height, where the format states them (absent:
  // the document's default paragraph spacing).
  std::optional<ModelSpacing> spacing;

  friend bool operator==(const ModelParagraph&, const ModelParagraph&) = default;
};

// Whether a paragraph is written as an item of a list: a heading numbered through a list
// stays a heading, its label written with it.
inline bool written_as_list_item(const ModelParagraph& p) {
  return p.list_kind.has_value() && p.kind != ModelParaKind::heading;
}
// The number of an ordered item that begins a list as written: its counted number, or where
// that is 0 (unknown, or a list that counts from 0) the first number of its level (1 when the
// model states none).
inline std::uint32_t first_number(const ModelParagraph& p) {
  if (p.list_number > 0) return p.list_number;
  return p.list_format ? p.list_format->start : 1;
}
// What a heading numbered through a list shows before its text: its label and the space
// after it (none where its level puts nothing between them); empty for other paragraphs.
std::string heading_label(const ModelParagraph& p);

struct ModelBlock;

struct ModelCell {
  std::vector<ModelBlock> blocks;  // may be empty
  std::optional<Rgb> shading;
  std::uint32_t colspan = 1;  // 0 counts as 1; capped at 63 by consumers
  std::uint32_t rowspan = 1;  // 1: no vertical span
  bool continuation = false;  // a grid position covered by a row-spanning cell above
  bool header = false;

  // The colspan as consumers read it: 0 as 1, at most 63.
  std::uint32_t effective_colspan() const { return colspan == 0 ? 1 : (colspan > 63 ? 63 : colspan); }

  friend bool operator==(const ModelCell&, const ModelCell&);
};

using ModelRow = std::vector<ModelCell>;

struct ModelTable {
  std::vector<ModelRow> rows;
  std::vector<float> widths;  // points; ignored when it does not fit the columns
  bool borderless = false;    // no table style, so no grid lines
  // A top-level table that starts a new page with this layout (a new section).
  std::optional<ModelPage> new_page;
  // The leading rows that repeat at the top of every page the table runs onto. Header cells
  // elsewhere (a first row the table's look sets apart) do not repeat.
  std::uint32_t repeated_rows = 0;

  friend bool operator==(const ModelTable&, const ModelTable&) = default;
};

struct ModelBlock {
  std::variant<ModelParagraph, ModelTable> value;

  ModelBlock() = default;
  ModelBlock(ModelParagraph p) : value(std::move(p)) {}  // NOLINT: implicit
  ModelBlock(ModelTable t) : value(std::move(t)) {}      // NOLINT: implicit

  const ModelParagraph* para() const { return std::get_if<ModelParagraph>(&value); }
  ModelParagraph* para() { return std::get_if<ModelParagraph>(&value); }
  const ModelTable* table() const { return std::get_if<ModelTable>(&value); }
  ModelTable* table() { return std::get_if<ModelTable>(&value); }

  friend bool operator==(const ModelBlock&, const ModelBlock&) = default;
};

// The text of a footnote or an endnote, under the number its references give it.
struct ModelNote {
  doc::NoteKind kind = doc::NoteKind::Footnote;
  std::uint32_t number = 0;
  std::vector<ModelBlock> blocks;

  friend bool operator==(const ModelNote&, const ModelNote&) = default;
};

inline bool operator==(const ModelCell& a, const ModelCell& b) {
  return a.blocks == b.blocks && a.shading == b.shading && a.colspan == b.colspan &&
         a.rowspan == b.rowspan && a.continuation == b.continuation && a.header == b.header;
}

struct ModelDoc {
  std::vector<ModelBlock> blocks;
  // The notes the blocks refer to, footnotes and endnotes each numbered from 1 in the order of
  // their first references.
  std::vector<ModelNote> notes;
  // The core properties title, creator, subject, keywords, description and created.
  std::string title;
  std::string author;
  std::string subject;
  std::string keywords;
  std::string description;
  std::string created;
  // The first page's layout, the default paragraph font and its sizes (the complex-script
  // one where it differs) and the default paragraph spacing, where the format states them.
  std::optional<ModelPage> page;
  std::optional<std::string> default_font;
  std::optional<float> default_size;  // points
  std::optional<float> default_size_complex;
  std::optional<ModelSpacing> default_spacing;

  friend bool operator==(const ModelDoc&, const ModelDoc&) = default;
};

// The numbers an ordered list gives as documents count them: each level on from its last
// item, deeper levels starting again after an item of a level above them.
struct ListCount {
  std::array<std::uint32_t, 9> last{};
  std::array<bool, 9> counted{};  // the level has given a number since it last started again

  // The number the next item at `level` gets unless it states its own; `start` is the level's
  // first number.
  std::uint32_t next(std::uint8_t level, std::uint32_t start) const;
  // Counts an item with that number at `level`.
  void count(std::uint8_t level, std::uint32_t number);
};

// ---- The budget of one read ----
//
// The readers build within the one budget of a read (base/read_budget.h): blocks, runs and
// text of every part and nesting together.
using base::budget_spent;
using base::exceed_budget;
using base::spend_blocks;
using base::spend_run;
using base::spend_runs;
using base::spend_text;

// ---- Shared operations ----

// Appends text with a style: nothing for empty text or once the read's budget is spent;
// merged into the last item when that is text of an equal style, else a new run.
void push_text(Inlines& inlines, std::string_view text, const SpanStyle& style);
// The same, taking over the text's storage when it becomes a new run.
void push_owned_text(Inlines& inlines, std::string&& text, const SpanStyle& style);

// Appends an item other than text (a picture, an anchor, an equation) as a run of its own;
// nothing once the read's budget is spent.
void push_inline(Inlines& inlines, ModelInline item);

// Appends a block, nothing once the read's budget is spent; the readers build their block
// lists with it.
void push_block(std::vector<ModelBlock>& blocks, ModelBlock block);

// The writers' view of an inline list with equations turned into unstyled text: the list
// itself when it holds no equation, otherwise a new list (pictures still shared).
class CoalescedInlines {
 public:
  static CoalescedInlines borrow(const Inlines& list) {
    CoalescedInlines c;
    c.borrowed_ = &list;
    return c;
  }
  static CoalescedInlines own(Inlines list) {
    CoalescedInlines c;
    c.owned_ = std::move(list);
    return c;
  }
  CoalescedInlines(CoalescedInlines&&) = default;
  CoalescedInlines(const CoalescedInlines&) = delete;
  CoalescedInlines& operator=(const CoalescedInlines&) = delete;

  const Inlines& get() const { return borrowed_ ? *borrowed_ : owned_; }
  const Inlines* operator->() const { return &get(); }
  // True when the list was rebuilt rather than borrowed.
  bool rebuilt() const { return borrowed_ == nullptr; }

 private:
  CoalescedInlines() = default;
  const Inlines* borrowed_ = nullptr;
  Inlines owned_;
};
CoalescedInlines coalesce_inlines(const Inlines& inlines);

// The inline list with the size and colour of text items cleared where they equal those a
// writer's fixed paragraph style gives anyway (the list itself when nothing changes).
CoalescedInlines without_style_look(const Inlines& inlines, std::optional<float> size, std::optional<Rgb> colour);

// Removes leading and trailing space, tab, CR and LF of a paragraph's inline list; any
// item other than text stops the trimming at its end.
void trim_inlines(Inlines& inlines);

// Text items and equations' linear text, in order.
std::string inline_plain_text(const Inlines& inlines);
// One piece per block joined with LF; a nested table gives its cells' texts joined by spaces.
std::string cell_plain_text(const ModelCell& cell);
// A copy of the cell's blocks whose own paragraphs' text is bold when the cell is a header.
std::vector<ModelBlock> header_cell_blocks(const ModelCell& cell);

// Moves the content of a cell merged into another (`away`) to the end of the merged cell's
// (`into`), as a merge does: nothing when `away` holds only empty paragraphs; an `into` that
// holds only empty paragraphs is replaced.
void join_merged_content(std::vector<ModelBlock>& into, std::vector<ModelBlock>& away);

// True when `widths` gives each of a table's `columns` columns a finite width above 0: the
// widths a writer writes and a reader keeps, however narrow (a width of 0 is unknown).
bool usable_widths(const std::vector<float>& widths, std::size_t columns);

// Inserts continuation placeholders under every row-spanning cell.
void expand_row_spans(std::vector<ModelRow>& rows);
// The leading rows whose cells are all header cells: what repeats on every page of a table
// read from a format that marks header cells only.
std::uint32_t leading_header_rows(const std::vector<ModelRow>& rows);

// CSS-like colour text: "#RGB", "#RRGGBB", "rgb(...)", "rgba(...)" or a basic colour name.
std::optional<Rgb> parse_color(std::string_view text);

bool is_monospace_family(std::string_view name);

// The %XX escapes of a URL path undone: "%" and two hexadecimal digits give that byte;
// every other byte, a "%" not so followed included, is copied. Bytes, not text: an escape
// may stand for any byte.
std::vector<std::uint8_t> percent_decode(std::string_view text);

// ---- Pictures ----

// The widest a picture is shown unless its reader says otherwise: the text width of a US
// Letter page with inch margins.
inline constexpr float kPictureMaxWidth = 468;
// The longest side of a picture.
inline constexpr float kPictureMaxSide = 1584;

// Picture bytes as a model picture: PNG, JPEG, GIF, WebP and BMP are accepted (anything
// else gives none). The size comes from the requested width and height (each counts when
// finite and above 0) and the header's pixel size (72 x 72 pt when unreadable), at most
// `max_width` wide and each side within 1..1584 pt.
std::optional<ModelImage> load_picture(std::vector<std::uint8_t> bytes, std::optional<float> width,
                                       std::optional<float> height, std::string_view alt,
                                       float max_width = kPictureMaxWidth);
std::optional<ModelImage> load_shared_picture(doc::SharedBytes bytes, std::optional<float> width,
                                              std::optional<float> height, std::string_view alt,
                                              float max_width = kPictureMaxWidth);
// A metafile picture (WMF, EMF; format names "wmf", "emf"), sized as load_picture sizes a
// picture from the drawing's own size; none for other data. For the formats that carry
// metafiles as they are (OpenDocument, RTF).
std::optional<ModelImage> load_metafile_picture(std::vector<std::uint8_t> bytes, std::optional<float> width,
                                                std::optional<float> height, std::string_view alt,
                                                float max_width = kPictureMaxWidth);

// The media type of a picture format name: "image/png", "image/jpeg" (also for "jpg"),
// "image/gif", "image/webp", "image/bmp", "image/x-wmf", "image/x-emf", else
// "application/octet-stream".
std::string_view picture_media_type(std::string_view format);

// The format name of a picture from the media store: its signature's format (a metafile's
// "wmf" or "emf" too), else the media name's extension in lower case (at most 5 characters),
// else "png".
std::string stored_picture_format(std::string_view media_name, std::span<const std::uint8_t> bytes);

// The bytes of a "data:" URI (Base64 when the header ends with ";base64", else
// percent-encoded); none when malformed.
std::optional<std::vector<std::uint8_t>> decode_data_uri(std::string_view text);

// ---- Document to model and back ----

// What a paragraph is, as the writers see it.
struct Classification {
  ModelParaKind kind = ModelParaKind::body;
  std::uint8_t heading_level = 0;
  std::optional<ModelListKind> list_kind;
  std::uint8_t list_level = 0;
  std::uint32_t list_number = 0;  // see ModelParagraph
  std::array<std::uint32_t, 8> outer_numbers{};  // see ModelParagraph
  std::uint32_t list_id = 0;      // see ModelParagraph
  std::optional<ModelListLevel> list_format;
  std::string list_label;
};

// The numbers of a document's ordered list items and the labels of all its list items, by
// paragraph, in the document's own count: one pass in reading order through the body and its
// tables.
struct ListItem {
  std::uint32_t number = 0;  // ordered items only
  std::array<std::uint32_t, 8> outer_numbers{};  // ordered items only; see ModelParagraph
  std::string label;
};
using ListNumbers = std::unordered_map<const doc::Paragraph*, ListItem>;
ListNumbers count_list_numbers(const doc::Document& document);
// The page layout each body section starts with, by the index of its first paragraph (when
// asked, of its first block), for the sections after the first whose page differs from the one
// before (when asked, also those that start a new page with the same one).
using PageStarts = std::unordered_map<std::size_t, ModelPage>;

// How a writer takes the document. A writer whose stylesheet is fixed cannot name the
// document's own paragraph styles, so it asks for the character formatting those styles
// give body paragraphs and headings (bold, italic, underline, strike, size, colour, raised or
// lowered) to be carried on the text as if it were direct.
struct FromDocumentOptions {
  bool paragraph_style_formatting = false;
  // List items get their `list_number` and `list_label` (a writer that can state where a
  // list starts or shows the labels asks for it; the count is one more pass over the document).
  bool number_lists = false;
  // List items get their level's `list_format` (a writer that can state number formats asks).
  bool list_formats = false;
  // The counted numbers; `from_document` fills it when `number_lists` is set.
  const ListNumbers* list_numbers = nullptr;
  // The document's first page layout goes into `page`, and the first paragraph of a later
  // section with another page layout carries it as `new_page` (a writer that can state page
  // layouts asks for them).
  bool page_layouts = false;
  // With `page_layouts`: every later section that starts a new page carries its page as
  // `new_page` on its first block, a table too, also where the page is the one before's (a
  // writer that can start a page at a table and without a new layout asks for it); a
  // continuous one with the same page still joins the section before.
  bool every_section_start = false;
  const PageStarts* page_starts = nullptr;
  // Every paragraph carries the spacing its format gives it (a writer that can state spacing
  // asks for it).
  bool paragraph_spacing = false;
  // Note references become NoteRef items and the notes' texts the model's `notes` (a writer
  // that can carry notes asks for them); otherwise a reference gives nothing.
  bool notes = false;
};

ModelDoc from_document(const doc::Document& document, FromDocumentOptions options = {});
std::vector<ModelBlock> blocks_from_document(const doc::Document& document, const doc::Blocks& blocks,
                                             std::size_t depth, FromDocumentOptions options = {});
// At least one model paragraph; a page break starts another.
std::vector<ModelParagraph> paragraph_from_document(const doc::Document& document, const doc::Paragraph& paragraph);
Classification classify_paragraph(const doc::Document& document, const doc::Paragraph& paragraph);
bool is_code_style_name(std::string_view name);

// Tables past the model's limits are fitted (doc::fit_tables, which notes each change for
// the read); a table inside more than 8 others gives its cells' blocks.
doc::Document to_document(const ModelDoc& model);

// to_document in steps, for a reader that hands over its top-level blocks as it settles them,
// so that the whole model never exists at once: the same document as to_document of the
// model those blocks make. Blocks go in after `start` and before `finish`.
class DocumentBuilder {
 public:
  DocumentBuilder();
  ~DocumentBuilder();
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  // The model's first page layout and defaults of every paragraph (its blocks are not read).
  void start(const ModelDoc& defaults);
  bool started() const;
  // Converts and removes the blocks at the front that the blocks after them cannot change:
  // with `all` every one, else all but the last block and a run of list items at the end.
  void add(std::vector<ModelBlock>& blocks, bool all);
  // The document, with the metadata texts of `metadata` (its blocks are not read).
  doc::Document finish(const ModelDoc& metadata);

 private:
  friend doc::Document to_document(const ModelDoc& model);
  struct State;
  std::unique_ptr<State> state_;
};
doc::CharProps span_style_to_char_props(const SpanStyle& style);
// The characters that may enter a paragraph: no U+FFFC, no C0 controls but tab, LF, form
// feed and U+000E, no DEL, no C1 controls; invalid UTF-8 replaced.
std::string clean_text(std::string_view text);
// The same appended to `out`.
void append_clean_text(std::string& out, std::string_view text);
// The nine levels of a new list: per level the numbered or the bullet set's level.
std::vector<doc::Level> list_levels(const std::array<std::optional<ModelListKind>, 9>& kinds, ModelListKind first,
                                    const std::vector<doc::Level>& numbered, const std::vector<doc::Level>& bullets);
bool has_code_paragraph(const std::vector<ModelBlock>& blocks);

}  // namespace formats::model
