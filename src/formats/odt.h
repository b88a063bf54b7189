// OpenDocument text packages read into the interchange model: the body of content.xml, the
// styles of styles.xml and content.xml, the metadata of meta.xml and the pictures stored in
// the package. (The package is written from the document model itself, odt/write.h.) Pure
// functions on the caller's thread; every state below lives for one call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "container/zip.h"
#include "doc/document_fwd.h"
#include "formats/model.h"
#include "formats/xml_pull.h"

namespace formats::odt {

using model::ModelBlock;
using model::ModelDoc;
using model::SpanStyle;

// ---- Limits of the reader ----

inline constexpr std::uint64_t kMaxEntryBytes = 268'435'456;    // one package entry
inline constexpr std::uint64_t kPictureBudget = 268'435'456;    // all pictures of a document
inline constexpr std::size_t kMaxAttributes = 128;              // per element
inline constexpr std::size_t kMaxStyles = 100'000;
inline constexpr std::size_t kMaxStyleChain = 16;
inline constexpr std::size_t kMaxContentDepth = 512;  // deeper: paragraphs and their text only
inline constexpr std::size_t kMaxListDepth = 64;
inline constexpr std::size_t kMaxTableDepth = 8;      // deeper tables give their paragraphs
inline constexpr std::uint32_t kMaxCellRepeats = 63;  // copies of one repeated cell
inline constexpr std::size_t kMaxColumns = 63;        // column widths kept
inline constexpr std::uint32_t kMaxColumnSpan = 63;
inline constexpr std::uint32_t kMaxRowSpan = 1000;
inline constexpr std::uint32_t kMaxRepeatedSpaces = 1000;

// ---- Events of the three passes ----

// The elements the passes read. Most are known by their local name whatever their prefix;
// the four marked "qualified" only with the prefix given. Every other element is `other`.
enum class Element : std::uint8_t {
  other,
  office_text,  // qualified: office:text
  office_body,  // qualified: office:body
  table,        // qualified: table:table
  style,        // qualified: style:style
  // the body
  p, h, span, a, s, tab, line_break, list, list_item, list_header, bookmark, bookmark_start,
  frame, image, text_box, title, desc, table_column, table_row, table_cell, covered_table_cell, table_header_rows,
  dropped,  // a subtree the model cannot hold: notes, annotations, declarations ...
  // the styles
  automatic_styles, text_properties, paragraph_properties, table_cell_properties, table_column_properties, list_style,
  list_level_style_number, list_level_style_bullet, list_level_style_image, list_level_label_alignment,
  outline_style, outline_level_style, page_layout, page_layout_properties, master_page, default_style,
};

// The element of a qualified name as written.
Element element_of(std::string_view qualified);

// The attributes of one start tag, read from the tag's text on first use (a pass that ignores
// an element pays nothing for them): the first 128, malformed ones skipped, references
// resolved (the raw text when they cannot be), invalid UTF-8 replaced. Names are compared
// byte for byte, prefix and case included; the first of equal names counts. The views it
// gives last until the next tag.
class Attributes {
 public:
  Attributes() = default;
  explicit Attributes(std::string_view raw) : raw_(raw) {}
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;

  // Starts over with another tag's text.
  void reset(std::string_view raw);
  std::optional<std::string_view> get(std::string_view name) const;
  std::size_t size() const;

 private:
  struct Entry {
    std::string_view name;
    std::string_view value;  // the tag's own bytes, unless `stored` says otherwise
    std::uint32_t stored = kInTag;
  };
  static constexpr std::uint32_t kInTag = UINT32_MAX;
  void read() const;

  std::string_view raw_;
  mutable bool read_ = false;
  mutable std::vector<Entry> entries_;
  mutable std::vector<std::string> stored_;  // resolved or repaired values, reused
};

// One item of an XML part as the passes see it.
struct OdtEvent {
  enum class Kind : std::uint8_t { start, end, text };
  Kind kind = Kind::text;
  Element element = Element::other;  // start and end
  std::string_view name;             // start and end: the qualified name as written
  std::string_view text;             // text: references resolved, valid UTF-8
  const Attributes* tag = nullptr;   // start: the tag's attributes

  // Start events: the tag's attributes (none for other events).
  const Attributes& attributes() const;
};

// The events of one XML part in order, an empty element as a start and an end; ends at the
// end of the part, silently at its first fault, or once the read's budget is spent. Events
// and their views last until the next call.
class EventReader {
 public:
  explicit EventReader(std::span<const std::uint8_t> part);
  // The next event; null at the end.
  const OdtEvent* next();

 private:
  xml::PullReader reader_;
  OdtEvent event_;
  Attributes attributes_;
  std::vector<Element> open_;  // the element of each open start tag
  std::string name_;           // a non-ASCII name's repaired copy
  std::string text_;           // a reference's or a CDATA section's text
  bool end_pending_ = false;   // the start of an empty element was given; its end comes next
};

// ---- Styles ----

enum class Tri : std::uint8_t { unset, off, on };

struct OdtStyle {
  std::string name;
  std::optional<std::string> parent;
  std::optional<std::string> display_name;
  std::optional<std::string> font_family;
  std::optional<float> size;
  std::optional<float> size_complex;  // "style:font-size-complex"
  std::optional<doc::Rgb> color;
  std::optional<doc::Rgb> background;
  Tri bold = Tri::unset;
  Tri italic = Tri::unset;
  Tri underline = Tri::unset;
  Tri strike = Tri::unset;
  Tri superscript = Tri::unset;
  Tri subscript = Tri::unset;
  Tri code = Tri::unset;
  std::optional<std::uint8_t> outline_level;
  bool automatic = false;
  bool page_break_before = false;
  bool bottom_border = false;
  std::optional<doc::Align> align;
  std::optional<std::string> master_page;  // "style:master-page-name": a new page with that master
  // Paragraph spacing: "fo:margin-top", "fo:margin-bottom" (points), the line height
  // ("fo:line-height", "style:line-height-at-least") and "style:contextual-spacing".
  std::optional<float> space_before;
  std::optional<float> space_after;
  std::optional<doc::LineSpacing> line_spacing;
  std::optional<bool> contextual_spacing;
  std::optional<float> column_width;  // a table column's "style:column-width", points

  // Copies the set text properties onto a span.
  void apply_text(SpanStyle& span) const;
  // Lays the set text properties of `other` on this style's.
  void overlay_text(const OdtStyle& other);
};

struct OdtListStyle {
  std::string name;
  std::array<bool, 10> numbered{};  // per level 1..10; false: bullet
  // Per level 1..10, its labels: number format, prefix, suffix, the levels shown, the first
  // number; a bullet's character.
  std::array<std::optional<model::ModelListLevel>, 10> labels{};
};

OdtListStyle new_list_style(std::string name);

struct OdtStyles {
  std::map<std::string, OdtStyle, std::less<>> styles;
  std::map<std::string, OdtListStyle, std::less<>> list_styles;
  // The numbering of headings (text:outline-style), when the document has one.
  std::optional<OdtListStyle> outline;
  // Page layouts by name, and the master pages (each naming its page layout) in the order
  // they are defined.
  std::map<std::string, model::ModelPage, std::less<>> page_layouts;
  std::vector<std::pair<std::string, std::string>> master_pages;
  // Each master page name's first place in `master_pages`.
  std::map<std::string, std::size_t, std::less<>> master_index;
  // The default paragraph style's font, its sizes and spacing.
  std::optional<std::string> default_font;
  std::optional<float> default_size;
  std::optional<float> default_size_complex;
  OdtStyle default_paragraph;

  const OdtStyle* get(std::string_view name) const;
  const OdtListStyle* list_style(std::string_view name) const;
  // The page layout of a master page; none when either is unknown.
  std::optional<model::ModelPage> master_layout(std::string_view master) const;
  // The layout of the first page: the master page "Standard", else the first one defined.
  std::optional<model::ModelPage> initial_layout() const;
};

// One style pass over one XML part; `in_content` is on for content.xml.
void read_styles(OdtStyles& styles, std::span<const std::uint8_t> part, bool in_content);

// The style pass fed one event at a time (content.xml's head feeds it within the content
// pass).
class StylePass {
 public:
  StylePass(OdtStyles& styles, bool in_content) : styles_(styles), in_content_(in_content) {}
  void handle(const OdtEvent& event);

 private:
  void start(const OdtEvent& event);
  void end(Element element);
  // Page layouts, master pages and the default paragraph style's font.
  void read_page_element(Element element, const Attributes& attributes);
  void insert(OdtStyle&& style);

  OdtStyles& styles_;
  bool in_content_ = false;
  bool in_automatic_ = false;
  bool in_default_paragraph_ = false;  // inside the default style of paragraphs
  std::optional<OdtStyle> style_;
  std::optional<OdtListStyle> list_style_;  // a list style, or the outline style, being read
  bool in_outline_ = false;                 // the one being read is the outline style
  std::uint32_t list_level_ = 0;            // the level being read of it, 1 to 10; 0 outside one
  std::optional<std::pair<std::string, model::ModelPage>> page_layout_;
};

// The given "fo:font-family" value, else the first "style:font-name" of the attributes.
std::optional<std::string_view> font_family_value(std::optional<std::string_view> fo_font_family,
                                                  const Attributes& attributes);

std::vector<std::pair<std::string_view, const OdtStyle*>> style_chain(const OdtStyles& styles, std::string_view name);
// The text properties of the named style's chain folded into one style, the style's own last.
OdtStyle chain_text(const OdtStyles& styles, std::string_view name);
SpanStyle apply_text_style(const OdtStyles& styles, std::string_view name, SpanStyle span);

struct ParagraphClass {
  model::ModelParaKind kind = model::ModelParaKind::body;
  std::uint8_t heading_level = 0;
  std::optional<doc::Align> align;
  bool page_break_before = false;
  bool rule_candidate = false;
  SpanStyle base;
  std::optional<std::string_view> master_page;  // the nearest style's in the chain
  std::optional<float> size;                    // the nearest style's in the chain, named ones too
  bool outline = false;  // a style of the chain has an outline level: its headings follow the outline's numbers
  // Each of the spacing's values from the nearest style of the chain that sets it, else the
  // default paragraph style's, else ODF's own (no space, single lines).
  model::ModelSpacing spacing;
};
ParagraphClass classify_paragraph(const OdtStyles& styles, std::string_view name);

// What the styles state of every paragraph (the default font, its sizes, the spacing) with the
// first page's layout, as the model carries them: a model without blocks.
ModelDoc document_defaults(const OdtStyles& styles, std::optional<model::ModelPage> first_page);

// A length ("12pt", "0.5in", "1cm", "3mm", "2pc", "16px", or a bare number of points) in points.
std::optional<float> parse_length(std::string_view text);

// Every "_20_" as one space.
std::string readable_style_name(std::string_view name);

// ---- Reading ----

// The bytes of a package entry, or none for a missing one; the reader's picture loader.
using PictureLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view path)>;

// The content pass over content.xml: the document's blocks and its first page's layout. The
// same pass first adds the part's own styles, which come before its body, to `styles`. With
// a builder the blocks go to it as they settle (started with the first page and the styles'
// default font) and none are answered.
struct OdtContent {
  std::vector<ModelBlock> blocks;
  std::optional<model::ModelPage> first_page;
};
OdtContent read_content(std::span<const std::uint8_t> part, OdtStyles& styles, const PictureLoader& pictures,
                        model::DocumentBuilder* builder = nullptr);

// The six metadata texts of meta.xml, in the model.
void read_meta(std::span<const std::uint8_t> part, ModelDoc& model);

base::Result<ModelDoc> read_model(std::span<const std::uint8_t> bytes);
base::Result<doc::Document> read_odt(std::span<const std::uint8_t> bytes);
// The same for a package read in place, such as from its file.
base::Result<doc::Document> read_odt(const container::zip::Source& package);

}  // namespace formats::odt
