// OpenDocument text packages: the reader, which takes the body of content.xml, the styles of
// styles.xml and content.xml, the metadata of meta.xml and the pictures stored in the
// package into the interchange model; and the writer, which makes an OpenDocument 1.3 text
// package of the model. Pure functions on the caller's thread; every state below lives for
// one call.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "doc/document.h"
#include "formats/model.h"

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
inline constexpr std::size_t kMaxContentDepth = 512;
inline constexpr std::size_t kMaxListDepth = 64;
inline constexpr std::size_t kMaxTableDepth = 8;
inline constexpr std::size_t kMaxCellsPerRow = 63;
inline constexpr std::size_t kMaxRowsPerTable = 32'767;
inline constexpr std::uint32_t kMaxColumnSpan = 63;
inline constexpr std::uint32_t kMaxRowSpan = 1000;
inline constexpr std::uint32_t kMaxRepeatedSpaces = 1000;

// ---- Events of the three passes ----

using Attributes = std::vector<std::pair<std::string, std::string>>;

// One item of an XML part as the passes see it. A start event's attribute list is read
// from the tag on first use, so that a pass that ignores an element pays nothing for it.
struct OdtEvent {
  enum class Kind : std::uint8_t { start, end, text };
  Kind kind = Kind::text;
  std::string_view name;  // start and end: the qualified name as written
  std::string_view text;

  // Start events: the attribute list (empty for other events).
  const Attributes& attributes() const;

  std::string_view raw_attributes;    // the tag's text after the name
  Attributes* storage = nullptr;      // filled by attributes()
  mutable bool parsed = false;
};

// Feeds every event of one XML part to `handler`; ends at the end of the part or silently
// at the first fault.
void for_each_event(std::span<const std::uint8_t> part, const std::function<void(const OdtEvent&)>& handler);

// The attributes of a start tag's raw attribute text: the first 128, references resolved (the
// raw text when they cannot be), malformed ones skipped.
void start_attributes(std::string_view raw, Attributes& out);

// The part after the last ":", or the whole name.
std::string_view local_name(std::string_view qualified);

// ---- Styles ----

enum class Tri : std::uint8_t { unset, off, on };

struct OdtStyle {
  std::string name;
  std::optional<std::string> parent;
  std::optional<std::string> display_name;
  std::optional<std::string> font_family;
  std::optional<float> size;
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

  // Copies the set text properties onto a span.
  void apply_text(SpanStyle& span) const;
  // Lays the set text properties of `other` on this style's.
  void overlay_text(const OdtStyle& other);
};

struct OdtListStyle {
  std::string name;
  std::array<bool, 10> numbered{};  // per level 1..10; false: bullet
};

OdtListStyle new_list_style(std::string name);

struct OdtStyles {
  std::map<std::string, OdtStyle, std::less<>> styles;
  std::map<std::string, OdtListStyle, std::less<>> list_styles;
  // Page layouts by name, and the master pages (each naming its page layout) in the order
  // they are defined.
  std::map<std::string, model::ModelPage, std::less<>> page_layouts;
  std::vector<std::pair<std::string, std::string>> master_pages;
  // The default paragraph style's font.
  std::optional<std::string> default_font;
  std::optional<float> default_size;

  const OdtStyle* get(std::string_view name) const;
  const OdtListStyle* list_style(std::string_view name) const;
  // The page layout of a master page; none when either is unknown.
  std::optional<model::ModelPage> master_layout(std::string_view master) const;
  // The layout of the first page: the master page "Standard", else the first one defined.
  std::optional<model::ModelPage> initial_layout() const;
};

// One style pass over one XML part; `in_content` is on for content.xml.
void read_styles(OdtStyles& styles, std::span<const std::uint8_t> part, bool in_content);
// The same pass fed one event at a time.
std::function<void(const OdtEvent&)> style_pass(OdtStyles& styles, bool in_content);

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
};
ParagraphClass classify_paragraph(const OdtStyles& styles, std::string_view name);

// A length ("12pt", "0.5in", "1cm", "3mm", "2pc", "16px", or a bare number of points) in points.
std::optional<float> parse_length(std::string_view text);

// Every "_20_" as one space.
std::string readable_style_name(std::string_view name);

// ---- Reading ----

// The bytes of a package entry, or none for a missing one; the reader's picture loader.
using PictureLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view path)>;

// The content pass over content.xml: the document's blocks and its first page's layout. The
// same pass first adds the part's own styles, which come before its body, to `styles`.
struct OdtContent {
  std::vector<ModelBlock> blocks;
  std::optional<model::ModelPage> first_page;
};
OdtContent read_content(std::span<const std::uint8_t> part, OdtStyles& styles, const PictureLoader& pictures);

// The six metadata texts of meta.xml, in the model.
void read_meta(std::span<const std::uint8_t> part, ModelDoc& model);

base::Result<ModelDoc> read_model(std::span<const std::uint8_t> bytes);
base::Result<doc::Document> read_odt(std::span<const std::uint8_t> bytes);

// ---- Writing ----

// The look of the named styles Heading_20_1 to Heading_20_6: their sizes in points and the
// colour of their parent "Heading".
inline constexpr float kHeadingSizes[6] = {20, 16, 14, 12, 12, 11};
inline constexpr doc::Rgb kHeadingColour{0x0F, 0x47, 0x61};

// The state of one write: the automatic styles and pictures the body needs, in the order it
// first needs them. Entry n of a list is named from n (T1, P1, L1, Table1, Cell1,
// Pictures/image1.png); lists only grow.
struct OdtWriter {
  struct TextStyle {
    std::string properties;  // attributes of the properties element, each after a blank
    std::string name;
  };
  struct ParagraphStyle {
    std::string parent;
    std::string properties;
    std::string name;
    std::string master_page;  // a new page with this master page; empty: none
  };
  struct Picture {
    std::string path;
    doc::SharedBytes bytes;  // shared with the model
    std::string media_type;
  };
  std::vector<TextStyle> text_styles;
  std::vector<ParagraphStyle> paragraph_styles;
  // The page layouts in order of first use, the document's first; each has its master page.
  std::vector<model::ModelPage> pages;
  std::vector<std::array<model::ModelListKind, 9>> list_styles;
  std::vector<std::vector<float>> tables;  // column widths in points
  std::vector<std::optional<doc::Rgb>> cell_styles;
  std::vector<Picture> pictures;
};

// Document text for XML text and attribute values: the five markup characters as entities,
// control characters other than tab and line feed dropped.
std::string escape_xml(std::string_view text);
// A colour as "#rrggbb", lower-case hexadecimal digits, red first.
std::string fo_color(const doc::Rgb& rgb);
// A length as "36pt", "10.5pt", "66.86pt": two decimals, ties to even, trailing zeros removed.
std::string format_pt(float points);
// The master page that starts pages of `page`, added to the writer's pages when new.
std::string master_page_name(OdtWriter& writer, const model::ModelPage& page);

void write_blocks(OdtWriter& writer, const std::vector<ModelBlock>& blocks, std::size_t depth, std::string& out);
void write_paragraph(OdtWriter& writer, const model::ModelParagraph& paragraph, std::string& out);
void write_table(OdtWriter& writer, const model::ModelTable& table, std::size_t depth, std::string& out);
void write_inlines(OdtWriter& writer, const model::Inlines& inlines, std::string& out);

std::string styles_xml(const doc::Document& document, const OdtWriter& writer);
std::string meta_xml(const ModelDoc& model);
std::string manifest_xml(const OdtWriter& writer);

base::Result<std::vector<std::uint8_t>> write_odt(const doc::Document& document);

}  // namespace formats::odt
