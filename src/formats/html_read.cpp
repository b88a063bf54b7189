// The HTML reader: the element stack, paragraphs and white space, tables, inline formatting
// and CSS, pictures and metadata. Every per-token check is constant-time: the reader keeps,
// beside the stack of open elements, the stack positions of each element kind and of each
// element name, so hostile nesting costs no more than ordinary text.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/text_decode.h"
#include "base/utf8.h"
#include "doc/table_fit.h"
#include "formats/codepage.h"
#include "formats/html_read.h"
#include "formats/text.h"
#include "formats/xml_attr.h"

namespace formats::html {
namespace {

using namespace model;

// Once this many elements are open, start_element pushes no more: a deeper element loses its own
// formatting and block role, while its text still arrives and takes the style of the innermost
// element on the stack.
constexpr std::size_t kMaxOpenElements = 256;
// A ninth nested table is read as a plain block. Its rows and cells become blocks too, because
// in_real_table then finds a "table" name that is not the innermost Kind::table.
constexpr std::size_t kMaxOpenTables = 8;
// Counts calls to the tokenizer in HtmlReader::read, including those that give no token. When it
// runs out, reading stops and what was read so far is still closed and returned.
constexpr std::uint64_t kMaxSteps = 50'000'000;
// Bounds only the formatting pass over a style attribute. has_border and picture walk the whole
// attribute.
constexpr std::size_t kMaxStyleDeclarations = 64;

enum class Kind : std::uint8_t { inline_, block, heading, quote, preformatted, list, list_item, table, row, cell, head };
// Must equal the number of enumerators in Kind: kind_positions_ has this many entries and is
// indexed by the enumerator's value, so a new kind needs a larger count.
constexpr std::size_t kKindCount = 11;

struct KindRow {
  std::string_view name;
  Kind kind;
  // The level for a heading (1 to 6) and 1 for an ordered list; 0 for the rest.
  std::uint8_t parameter;
};

// The block role of every element that has one; all other names are inline.
constexpr std::array<KindRow, 49> kKinds{{
    {"p", Kind::block, 0},          {"div", Kind::block, 0},        {"nav", Kind::block, 0},
    {"main", Kind::block, 0},       {"form", Kind::block, 0},       {"body", Kind::block, 0},
    {"html", Kind::block, 0},       {"aside", Kind::block, 0},      {"thead", Kind::block, 0},
    {"tbody", Kind::block, 0},      {"tfoot", Kind::block, 0},      {"header", Kind::block, 0},
    {"footer", Kind::block, 0},     {"figure", Kind::block, 0},     {"center", Kind::block, 0},
    {"legend", Kind::block, 0},     {"hgroup", Kind::block, 0},     {"section", Kind::block, 0},
    {"article", Kind::block, 0},    {"address", Kind::block, 0},    {"caption", Kind::block, 0},
    {"details", Kind::block, 0},    {"summary", Kind::block, 0},    {"fieldset", Kind::block, 0},
    {"figcaption", Kind::block, 0}, {"dl", Kind::block, 0},         {"dt", Kind::block, 0},
    {"dd", Kind::block, 0},         {"h1", Kind::heading, 1},       {"h2", Kind::heading, 2},
    {"h3", Kind::heading, 3},       {"h4", Kind::heading, 4},       {"h5", Kind::heading, 5},
    {"h6", Kind::heading, 6},       {"blockquote", Kind::quote, 0}, {"pre", Kind::preformatted, 0},
    {"xmp", Kind::preformatted, 0}, {"listing", Kind::preformatted, 0}, {"plaintext", Kind::preformatted, 0},
    {"ul", Kind::list, 0},          {"ol", Kind::list, 1},          {"menu", Kind::list, 0},
    {"dir", Kind::list, 0},         {"li", Kind::list_item, 0},     {"table", Kind::table, 0},
    {"tr", Kind::row, 0},           {"td", Kind::cell, 0},          {"th", Kind::cell, 0},
    {"head", Kind::head, 0},
}};

// Names are compared exactly, so they must already be in lower case. An unknown name is no error:
// it comes back as inline and can still carry formatting.
std::pair<Kind, std::uint8_t> element_kind(std::string_view name) {
  for (const KindRow& row : kKinds) {
    if (row.name == name) return {row.kind, row.parameter};
  }
  return {Kind::inline_, 0};
}

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An unsigned decimal number with an optional leading "+".
std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // The cap at 2^40 is applied after every digit, so the next multiplication by 10 cannot
    // overflow 64 bits. A number of a hundred digits ends at 2^40, and the callers clamp it to
    // their own range.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 1ULL << 40);
  }
  return value;
}

// A decimal floating-point number filling the whole text ("+" allowed).
std::optional<double> parse_float(std::string_view text) {
  text = base::trim_ascii_space(text, base::kHtmlSpace);
  // std::from_chars takes no leading "+", so it is removed first.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use: "12abc" would give 12, and the end
  // check turns that into no value.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A Unicode White_Space character at byte `at`, and its length.
std::size_t unicode_space_length(std::string_view text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  // ASCII is answered without the decoder: tab to carriage return and the space count, with a
  // length of 1.
  if (c < 0x80) return (c >= 0x09 && c <= 0x0D) || c == 0x20 ? 1 : 0;
  const std::optional<base::utf8::Decoded> d = base::utf8::decode(text, at);
  // A malformed sequence has length 0, which the caller reads as "not a space".
  if (!d) return 0;
  const char32_t cp = d->scalar;
  const bool space = cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) ||
                     cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
  return space ? d->length : 0;
}

// Empty text counts as space only. No-break spaces count as well, so padding made of them between
// table tags is dropped by add_text.
bool is_unicode_space_only(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = unicode_space_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Calls `use(property, value)` for each "property: value" piece of a style attribute, in
// order, looking at no more than `limit` pieces; pieces without ":" are skipped. The property
// is trimmed and ASCII-lower-cased, the value is the raw rest. `use` returns false to stop.
template <class Use>
void for_each_declaration(std::string_view css, std::size_t limit, Use&& use) {
  // Pieces without a colon use up the limit too. "color: red; bold; width: 5px" is three pieces
  // and two calls.
  for (std::size_t piece = 0; piece < limit; ++piece) {
    const std::size_t semicolon = css.find(';');
    const std::string_view declaration = css.substr(0, semicolon);
    const std::size_t colon = declaration.find(':');
    if (colon != std::string_view::npos &&
        !use(base::ascii_lowered(base::trim_ascii_space(declaration.substr(0, colon), base::kHtmlSpace)),
             declaration.substr(colon + 1)))
      return;
    if (semicolon == std::string_view::npos) return;
    css.remove_prefix(semicolon + 1);
  }
}

// Calls `use(word)` for each white-space-separated word; `use` returns false to stop.
template <class Use>
void for_each_word(std::string_view text, Use&& use) {
  while (!text.empty()) {
    while (!text.empty() && base::is_html_space(text.front())) text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !base::is_html_space(text[end])) ++end;
    // An empty word means only trailing space was left, so `use` is not called with empty text.
    if (end == 0 || !use(text.substr(0, end))) return;
    text.remove_prefix(end);
  }
}

// One entry of the stack of open elements. `style` is the finished result of the inherited style
// plus the element's own formatting, so closing an element restores its parent's style simply by
// removing the entry.
struct OpenElement {
  std::string name;
  SpanStyle style;
  Kind kind = Kind::inline_;
  std::uint8_t parameter = 0;
  bool preserve_whitespace = false;
  bool page_break_before = false;
  // Has two uses. On a list item it says that a paragraph was already started in it, so a further
  // one continues the item. On a preformatted element it says that text was already written, so
  // blank lines are kept from there on.
  bool item_has_paragraph = false;
  // Only the element's own alignment. An enclosing one is found through aligned_positions_ when a
  // paragraph starts.
  std::optional<doc::Align> align;
  std::optional<model::ModelListLevel> labels;  // an ordered list's "type" and "start"
  bool notes = false;      // a section of notes
  bool skip_text = false;  // a note's reference or back link: its text is no text of the page
  std::string note;        // the label of the note whose text the element holds
};

// Whether a class attribute holds the word.
bool has_class(const Attributes& attributes, std::string_view word) {
  bool found = false;
  for_each_word(xml_attr(attributes, "class").value_or(""), [&](std::string_view w) {
    // Each word is compared without regard to case, and the walk stops at the first match: "Wide
    // Footnotes" holds "footnotes".
    found = found || base::ascii_iequals(w, word);
    return !found;
  });
  return found;
}

// A section that holds the notes of a page, as the notes' markup of the web marks it.
bool is_notes_section(const Attributes& attributes) {
  const std::string_view role = xml_attr(attributes, "role").value_or("");
  // The role must be exactly one of these values, while a class may hold other words beside the
  // one looked for.
  return role == "doc-endnotes" || role == "doc-footnotes" || has_class(attributes, "footnotes") ||
         has_class(attributes, "endnotes");
}

// The labels an ordered list's "type" ("1", "a", "A", "i", "I") and "start" give its items;
// none when it states neither.
std::optional<model::ModelListLevel> ordered_list_labels(const Attributes& attributes) {
  const auto type = xml_attr(attributes, "type");
  const auto start = xml_attr(attributes, "start");
  if (!type && !start) return std::nullopt;
  model::ModelListLevel out;
  // Case matters here, since "a" and "A" ask for different letters. "1" and unknown types leave
  // the format that ModelListLevel starts with.
  if (type == std::optional<std::string_view>("a")) out.format = doc::NumFormat::LowerLetter;
  else if (type == std::optional<std::string_view>("A")) out.format = doc::NumFormat::UpperLetter;
  else if (type == std::optional<std::string_view>("i")) out.format = doc::NumFormat::LowerRoman;
  else if (type == std::optional<std::string_view>("I")) out.format = doc::NumFormat::UpperRoman;
  if (start)
    if (auto n = parse_unsigned(base::trim_ascii_space(*start)); n && *n > 0) out.start = static_cast<std::uint32_t>(std::min<std::uint64_t>(*n, 32767));
  return out;
}

// A table under construction. Its cells are collected row by row, and the finished table is added
// to the surrounding blocks only when the element closes.
struct OpenTable {
  std::vector<ModelRow> rows;
  // The row being filled. The start of a row element leaves it unset and the first cell to finish
  // creates it, so a row without cells adds nothing.
  std::optional<ModelRow> current_row;
  bool bordered = false;
  std::uint32_t head_rows = 0;  // the leading rows inside thead, which repeat on every page
};

// The marks of an element's own formatting that are not character formatting.
struct ElementMarks {
  std::optional<doc::Align> align;
  bool preserve_whitespace = false;
  bool page_break_before = false;
};

// Expects lower-cased text. An unknown word gives no alignment, so the element then sets none of
// its own.
std::optional<doc::Align> align_keyword(std::string_view lowered) {
  if (lowered == "left") return doc::Align::Left;
  if (lowered == "right") return doc::Align::Right;
  if (lowered == "center" || lowered == "middle") return doc::Align::Center;
  if (lowered == "justify") return doc::Align::Justify;
  return std::nullopt;
}

// Points for the font element's sizes 1 to 7, indexed by size minus 1: size 3 is 12 points.
constexpr std::array<float, 7> kFontSizes{7.5f, 10.f, 12.f, 13.5f, 18.f, 24.f, 36.f};

// The presentational attributes and inline CSS of one element, applied to the style it
// inherits.
void apply_element_formatting(std::string_view name, const Attributes& attributes, SpanStyle& style,
                              ElementMarks& marks) {
  // What the element's name means is applied first, its presentational attributes next and its
  // style attribute last, so that CSS wins: a "b" element with "font-weight: normal" ends up not
  // bold.
  if (name == "b" || name == "strong") style.bold = true;
  else if (is_one_of(name, {"i", "em", "var", "dfn", "cite", "address"})) style.italic = true;
  else if (name == "u" || name == "ins") style.underline = true;
  else if (name == "s" || name == "strike" || name == "del") style.strike = true;
  else if (is_one_of(name, {"tt", "kbd", "code", "samp"})) style.code = true;
  else if (name == "sup") style.superscript = true;
  else if (name == "sub") style.subscript = true;
  else if (name == "mark") style.highlight = doc::Rgb{0xFF, 0xFF, 0x00};
  else if (name == "a") {
    // Without a usable target the style keeps whatever link it inherited.
    if (const auto href = xml_attr(attributes, "href")) {
      if (std::optional<std::string> target = link_target(*href))
        style.link = std::string(base::trim_ascii_space(*target, base::kHtmlSpace));
    }
  } else if (name == "font") {
    if (const auto color = xml_attr(attributes, "color")) {
      if (const auto rgb = model::parse_color(*color)) style.color = rgb;
    }
    if (const auto face = xml_attr(attributes, "face")) {
      // Only the first family of a comma-separated list is looked at. A monospace one sets the
      // code flag instead of a font name.
      const std::string_view family = base::trim_ascii_space(face->substr(0, face->find(',')), base::kHtmlSpace);
      if (model::is_monospace_family(family)) style.code = true;
      else if (!family.empty()) style.font = std::string(family);
    }
    if (const auto size = xml_attr(attributes, "size")) {
      // Signed values are absolute sizes too: "+1" and "-2" both give the smallest.
      std::string_view digits = base::trim_ascii_space(*size, base::kHtmlSpace);
      const bool negative = digits.starts_with('-');
      if (negative) digits.remove_prefix(1);
      // A "-" followed by "+" is no number and sets nothing. Otherwise "9" is clamped to 7 (36
      // points) and "0" to 1 (7.5 points).
      if (const auto value = negative && digits.starts_with('+') ? std::nullopt : parse_unsigned(digits)) {
        const std::uint64_t clamped = negative ? 1 : std::clamp<std::uint64_t>(*value, 1, 7);
        style.size = kFontSizes[clamped - 1];
      }
    }
  }

  // Read before the style attribute, so text-align can replace it.
  if (const auto align = xml_attr(attributes, "align")) marks.align = align_keyword(base::ascii_lowered(*align));
  // Follows the align attribute, so a center element centres even when that attribute says
  // otherwise.
  if (name == "center") marks.align = doc::Align::Center;

  const auto css = xml_attr(attributes, "style");
  if (!css) return;
  for_each_declaration(*css, kMaxStyleDeclarations, [&](const std::string& property, std::string_view raw) {
    std::string_view value = base::trim_ascii_space(raw, base::kHtmlSpace);
    // Ten is the length of "!important", and the size test keeps the subtraction from going below
    // zero. "red !important" becomes "red", and repeated marks are removed one by one.
    while (value.size() >= 10 && base::ascii_istarts_with(value.substr(value.size() - 10), "!important")) {
      value = base::trim_ascii_space(value.substr(0, value.size() - 10), base::kHtmlSpace);
    }
    const std::string keyword = base::ascii_lowered(value);
    if (property == "color") {
      // A colour that cannot be parsed leaves the inherited one in place.
      if (const auto rgb = model::parse_color(value)) style.color = rgb;
    } else if (property == "font-size") {
      // A size outside 1 to 1638 points is ignored and the inherited size stays.
      if (const auto pt = css_length_pt(value); pt && *pt >= 1 && *pt <= 1638) style.size = *pt;
    } else if (property == "font-style") {
      // Any other value clears the flag, which is how "normal" undoes an enclosing "em".
      style.italic = keyword == "italic" || keyword == "oblique";
    } else if (property == "font-weight") {
      const auto weight = parse_unsigned(keyword);
      // The prefix test takes both "bold" and "bolder", and numbers count from 600 up. "normal"
      // and "400" switch bold off again.
      style.bold = keyword.starts_with("bold") || (weight && *weight >= 600);
    } else if (property == "font-family") {
      // The first family, without its quotes: "'Courier New', monospace" gives Courier New.
      std::string_view family = base::trim_ascii_space(value.substr(0, value.find(',')), base::kHtmlSpace);
      while (!family.empty() && (family.front() == '"' || family.front() == '\'')) family.remove_prefix(1);
      while (!family.empty() && (family.back() == '"' || family.back() == '\'')) family.remove_suffix(1);
      const std::string lowered = base::ascii_lowered(family);
      if (model::is_monospace_family(family) || lowered == "monospace")
        style.code = true;
      else if (!family.empty() && !is_one_of(lowered, {"serif", "sans-serif", "inherit", "initial"}))
        style.font = std::string(family);
    } else if (property == "text-align") {
      if (keyword == "left" || keyword == "start")
        marks.align = doc::Align::Left;
      else if (keyword == "right" || keyword == "end")
        marks.align = doc::Align::Right;
      else if (keyword == "center")
        marks.align = doc::Align::Center;
      else if (keyword == "justify")
        marks.align = doc::Align::Justify;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
      // "none" is handled before the line names, so a value that holds both ends with the line on.
      // Searching inside the value also lets "underline dotted red" work. A value with none of
      // these words changes nothing.
      if (keyword.find("none") != std::string::npos) style.underline = style.strike = false;
      if (keyword.find("underline") != std::string::npos) style.underline = true;
      if (keyword.find("line-through") != std::string::npos) style.strike = true;
    } else if (property == "vertical-align") {
      // Both flags are set from this one value, so "baseline" undoes what an enclosing "sup" or
      // "sub" set.
      style.superscript = keyword == "super";
      style.subscript = keyword == "sub";
    } else if (property == "white-space") {
      // Covers "pre", "pre-wrap" and "pre-line". "normal" and "nowrap" switch off what the parent
      // passed down.
      marks.preserve_whitespace = keyword.starts_with("pre");
    } else if (property == "background" || property == "background-color") {
      // The shorthand may hold an image, a position and more; the first word that parses as a
      // colour is used and the walk stops there.
      for_each_word(value, [&](std::string_view word) {
        const auto rgb = model::parse_color(word);
        if (rgb) style.highlight = rgb;
        return !rgb;
      });
    } else if (property == "page-break-before" || property == "break-before") {
      // Other values clear the mark, so the last such declaration in the attribute decides.
      marks.page_break_before = keyword == "page" || keyword == "always";
    }
    return true;
  });
}

// Whether a table or cell asks for grid lines.
bool has_border(const Attributes& attributes, bool with_border_attribute) {
  // Only a table's border attribute is read; for cells the caller passes false and the style alone
  // decides.
  if (with_border_attribute) {
    if (const auto border = xml_attr(attributes, "border")) {
      const std::string_view value = base::trim_ascii_space(*border, base::kHtmlSpace);
      // A border attribute without a value asks for lines. "0" does not, but the style attribute
      // may still do so.
      if (value.empty()) return true;
      if (const auto number = parse_unsigned(value); number && *number > 0) return true;
    }
  }
  const auto css = xml_attr(attributes, "style");
  if (!css) return false;
  bool bordered = false;
  for_each_declaration(*css, SIZE_MAX, [&](const std::string& property, std::string_view raw) {
    const std::string value = base::ascii_lowered(base::trim_ascii_space(raw, base::kHtmlSpace));
    if (value.empty() ||
        !is_one_of(property, {"border", "border-top", "border-left", "border-right", "border-bottom"}))
      return true;
    bool off = false;
    for_each_word(value, [&](std::string_view word) {
      // One such word switches the whole declaration off: "0 solid black" draws nothing.
      off = off || is_one_of(word, {"0", "0px", "0pt", "none", "hidden"});
      return true;
    });
    // The walk ends at the first side that has a line, so "border: none; border-top: 1px solid"
    // counts as bordered.
    bordered = !off;
    return !bordered;
  });
  return bordered;
}

// A span attribute: 1 when missing, unreadable or 0; at most `cap`.
std::uint32_t span_value(const Attributes& attributes, std::string_view name, std::uint32_t cap) {
  const auto text = xml_attr(attributes, name);
  if (!text) return 1;
  const auto value = parse_unsigned(base::trim_ascii_space(*text, base::kHtmlSpace));
  if (!value || *value == 0) return 1;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(*value, cap));
}

// A picture's requested side from its attribute: "120", "120px" (pixels), in points.
std::optional<float> picture_side(std::string_view text) {
  text = base::trim_ascii_space(text, base::kHtmlSpace);
  while (text.ends_with("px")) text = base::trim_ascii_space(text.substr(0, text.size() - 2), base::kHtmlSpace);
  // A percentage or another unit does not parse and leaves the side unset. "120px" gives 120 *
  // 0.75 = 90 points.
  const auto value = parse_float(text);
  if (!value) return std::nullopt;
  return static_cast<float>(*value * 0.75);
}

// Builds one ModelDoc from the tokens of a page. Text collects in paragraph_, which
// flush_paragraph moves to the innermost entry of block_lists_: the body's list at the bottom, and
// above it one for each open cell or labelled note. Closing a cell or note takes its list off
// again. The structure comes from open_, whose position indexes change only in push_element and
// pop_element. An instance serves a single read(), which moves the result out.
class HtmlReader {
 public:
  // The body's block list is there from the start, and the finishing methods leave it in place.
  // The source is held by reference and must outlive the reader.
  explicit HtmlReader(const PictureSource& source) : source_(source) { block_lists_.emplace_back(); }

  ModelDoc read(std::string_view text);

 private:
  // ---- The stack of open elements and its indexes ----
  std::size_t depth() const { return open_.size(); }
  // The stack position + 1 of the innermost element of a kind (0: none).
  std::size_t innermost(Kind kind) const {
    // Because of the + 1, "none" is the smallest value and a plain comparison tells nesting: a
    // larger result was opened further inside. To close the element found at `at`, callers use
    // close_to(at - 1).
    const auto& positions = kind_positions_[static_cast<std::size_t>(kind)];
    return positions.empty() ? 0 : positions.back() + 1;
  }
  std::size_t innermost_named(const std::string& name) const {
    // Looks up without inserting, so asking for a name that is not open adds nothing to the map.
    const auto found = name_positions_.find(name);
    return found == name_positions_.end() || found->second.empty() ? 0 : found->second.back() + 1;
  }
  bool any_open(Kind kind) const { return innermost(kind) != 0; }
  // A table is open and the innermost "table" element is one: rows and cells of a table
  // too deep to build belong to it, not to the table around it.
  bool in_real_table() const { return !open_tables_.empty() && innermost_named("table") == innermost(Kind::table); }
  void push_element(OpenElement element);
  OpenElement pop_element();
  void close_to(std::size_t depth);

  // ---- Paragraphs ----
  std::vector<ModelBlock>& blocks() {
    if (block_lists_.empty()) block_lists_.emplace_back();
    // New blocks go to the innermost list, which belongs to the open cell or note if there is one.
    return block_lists_.back();
  }
  Inlines& current_paragraph();
  void flush_paragraph();
  const SpanStyle& inherited_style() const {
    // Static because the method returns a reference, which must stay valid when no element is
    // open.
    static const SpanStyle kDefault;
    return open_.empty() ? kDefault : open_.back().style;
  }

  // ---- Tokens ----
  void add_text(std::string_view text);
  void start_element(const std::string& name, const Attributes& attributes, bool self_closing);
  void end_element(const std::string& name);
  void start_table_part(Kind kind, const Attributes& attributes, SpanStyle& style, bool header);
  void finish_table_part(Kind kind);
  void picture(const Attributes& attributes);
  void meta(const Attributes& attributes);
  // ---- Notes ----
  std::optional<model::ModelInline::NoteRef> note_reference(std::string_view label, bool endnote);
  void finish_note(const std::string& label);

  const PictureSource& source_;
  // Note labels in the order of their first references, with the numbers those gave them, and
  // the text of each note the page holds.
  std::vector<std::pair<std::string, model::ModelInline::NoteRef>> numbered_notes_;
  // Finds the number of a label seen before, so that repeated references to a note share it.
  std::unordered_map<std::string, model::ModelInline::NoteRef> note_numbers_;
  // Footnotes are counted at index 0 and endnotes at index 1.
  std::array<std::uint32_t, 2> note_counts_{};
  std::unordered_map<std::string, std::vector<ModelBlock>> note_blocks_;
  std::size_t notes_open_ = 0;  // open sections of notes
  std::size_t skips_open_ = 0;  // open elements whose text is skipped
  // A stack of lists. Each one above the bottom is pushed for a cell or a labelled note.
  std::vector<std::vector<ModelBlock>> block_lists_;
  // The cells opened but not yet finished, innermost last. start_table_part pushes each together
  // with its block list, and finish_table_part takes both off.
  std::vector<ModelCell> pending_cells_;
  // Holds only tables that are really built; one that is read as a plain block has no entry.
  std::vector<OpenTable> open_tables_;
  std::vector<OpenElement> open_;
  // Elements are indexed in the order they are pushed, so each list is ascending.
  // current_paragraph needs that for its binary search.
  std::array<std::vector<std::size_t>, kKindCount> kind_positions_;
  std::unordered_map<std::string, std::vector<std::size_t>> name_positions_;
  // Positions of the elements that carry an alignment (not inline) and a page break.
  std::vector<std::size_t> aligned_positions_;
  std::vector<std::size_t> page_break_positions_;
  ModelDoc doc_;
  std::optional<ModelParagraph> paragraph_;
  // Set from a title's start tag to its end tag; meanwhile text in the head is added to it.
  std::optional<std::string> title_buffer_;
  // Set by current_paragraph and used up by flush_paragraph: the open paragraph is not the first
  // of its list item and may be joined to the one before.
  bool continuation_ = false;
};

// Enters the element in every index that applies to it. pop_element undoes exactly these steps, so
// a new index or counter must be changed in both.
void HtmlReader::push_element(OpenElement element) {
  const std::size_t position = open_.size();
  kind_positions_[static_cast<std::size_t>(element.kind)].push_back(position);
  name_positions_[element.name].push_back(position);
  if (element.kind != Kind::inline_ && element.align) aligned_positions_.push_back(position);
  if (element.page_break_before) page_break_positions_.push_back(position);
  if (element.notes) ++notes_open_;
  if (element.skip_text) ++skips_open_;
  open_.push_back(std::move(element));
}

// The stack must not be empty.
OpenElement HtmlReader::pop_element() {
  OpenElement element = std::move(open_.back());
  open_.pop_back();
  // After the pop, the size is the position the element had.
  const std::size_t position = open_.size();
  kind_positions_[static_cast<std::size_t>(element.kind)].pop_back();
  auto& names = name_positions_[element.name];
  names.pop_back();
  // Names that are no longer open are removed, so the map holds no more entries than there are
  // open elements.
  if (names.empty()) name_positions_.erase(element.name);
  // Not every element is in this index, so the entry goes only if it is this element's.
  if (!aligned_positions_.empty() && aligned_positions_.back() == position) aligned_positions_.pop_back();
  if (!page_break_positions_.empty() && page_break_positions_.back() == position) page_break_positions_.pop_back();
  if (element.notes) --notes_open_;
  if (element.skip_text) --skips_open_;
  return element;
}

// Closes elements from the innermost outward until `target` of them are left.
void HtmlReader::close_to(std::size_t target) {
  while (open_.size() > target) {
    const OpenElement element = pop_element();
    // The end of an inline element does not end the paragraph, so the text after it goes on in the
    // same one.
    if (element.kind == Kind::inline_) continue;
    // Has to come before the cell or note is finished: the last paragraph belongs in the list that
    // is taken off there. Its kind and alignment were fixed when it started, so removing the
    // element first does not change them.
    flush_paragraph();
    if (element.kind == Kind::cell || element.kind == Kind::row || element.kind == Kind::table)
      finish_table_part(element.kind);
    if (!element.note.empty()) finish_note(element.note);
  }
}

std::optional<model::ModelInline::NoteRef> HtmlReader::note_reference(std::string_view label, bool endnote) {
  if (label.empty()) return std::nullopt;
  const std::string key(label);
  // The first reference decides both kind and number: the labels "fn1", "fn2", "fn1" give 1, 2 and
  // 1 again.
  if (const auto found = note_numbers_.find(key); found != note_numbers_.end()) return found->second;
  const std::size_t k = endnote ? 1 : 0;
  const model::ModelInline::NoteRef ref{endnote ? doc::NoteKind::Endnote : doc::NoteKind::Footnote, ++note_counts_[k]};
  note_numbers_.emplace(key, ref);
  numbered_notes_.emplace_back(key, ref);
  return ref;
}

void HtmlReader::finish_note(const std::string& label) {
  // The bottom list is the body's and must not be taken for a note.
  if (block_lists_.size() < 2) return;
  std::vector<ModelBlock> content = std::move(block_lists_.back());
  block_lists_.pop_back();
  // try_emplace keeps the text already stored when two items carry the same label.
  note_blocks_.try_emplace(label, std::move(content));
}

// Returns the inlines of the open paragraph, or starts one whose kind, list level and alignment
// come from the elements open now. Elements opened later do not change it. The reference is good
// only until the paragraph is flushed.
Inlines& HtmlReader::current_paragraph() {
  if (paragraph_) return paragraph_->inlines;
  ModelParagraph paragraph;
  // The walk from the top stops at the innermost table or cell; rows are walked through.
  const std::size_t stop = std::max(innermost(Kind::table), innermost(Kind::cell));
  // An element that is not open has the value 0 and so never passes this test.
  const auto above = [stop](std::size_t position) { return position > stop; };  // position + 1 form

  std::size_t kind_at = 0;
  // The innermost of the three decides, so a "pre" inside a quotation gives code.
  for (Kind k : {Kind::heading, Kind::quote, Kind::preformatted}) kind_at = std::max(kind_at, innermost(k));
  if (above(kind_at)) {
    const OpenElement& element = open_[kind_at - 1];
    if (element.kind == Kind::heading) {
      paragraph.kind = ModelParaKind::heading;
      paragraph.heading_level = std::clamp<std::uint8_t>(element.parameter, 1, 6);
    } else {
      paragraph.kind = element.kind == Kind::quote ? ModelParaKind::quote : ModelParaKind::code;
    }
  }
  const auto& lists = kind_positions_[static_cast<std::size_t>(Kind::list)];
  const std::size_t list_at = innermost(Kind::list);
  const std::size_t item_at = innermost(Kind::list_item);
  // Both must lie inside the current cell: a cell in a table that stands in a list item does not
  // start with a bullet.
  if (above(list_at) && above(item_at)) {
    // Lists at 0-based positions from `stop` up are above the stop.
    const auto walked = static_cast<std::size_t>(lists.end() - std::lower_bound(lists.begin(), lists.end(), stop));
    paragraph.list_kind = open_[list_at - 1].parameter == 1 ? ModelListKind::ordered : ModelListKind::bullet;
    // Counts from 0 for the outermost list in this cell, up to 8. With a cell at position 5, stop
    // is 6, and of lists at positions 2, 7 and 9 two are counted, which gives level 1.
    paragraph.list_level = static_cast<std::uint8_t>(std::min<std::size_t>(walked - 1, 8));
    if (const auto& labels = open_[list_at - 1].labels) {
      paragraph.list_format = labels;
      // The placeholder counts levels from 1, so level 0 gets "%1.".
      paragraph.list_format->text = "%" + std::to_string(paragraph.list_level + 1) + ".";
    }
    OpenElement& item = open_[item_at - 1];
    // Read before it is set: the first paragraph of an item is no continuation, later ones are.
    continuation_ = item.item_has_paragraph;
    item.item_has_paragraph = true;
  } else {
    continuation_ = false;
  }
  if (!aligned_positions_.empty() && above(aligned_positions_.back() + 1))
    paragraph.align = open_[aligned_positions_.back()].align;
  // A break set outside the innermost cell does not reach the paragraphs in that cell.
  if (!page_break_positions_.empty() && page_break_positions_.back() + 1 > innermost(Kind::cell))
    paragraph.page_break_before = true;
  paragraph_ = std::move(paragraph);
  return paragraph_->inlines;
}

// Ends the open paragraph, if any, and adds it to the innermost block list, joins it to the
// previous list paragraph or drops it when it holds nothing.
void HtmlReader::flush_paragraph() {
  if (!paragraph_) return;
  // With the block budget used up, the paragraph is dropped.
  if (!model::spend_blocks()) {
    paragraph_.reset();
    return;
  }
  ModelParagraph paragraph = std::move(*paragraph_);
  // Moving out of an optional leaves it engaged, so it has to be reset before the next paragraph
  // can start.
  paragraph_.reset();
  // Spaces at the ends of a line of code are part of it.
  if (paragraph.kind != ModelParaKind::code) model::trim_inlines(paragraph.inlines);
  // Taken and cleared before the returns below, so the mark cannot reach a later paragraph.
  const bool continuation = continuation_;
  continuation_ = false;
  if (paragraph.inlines.size() == 1) {
    const auto* text = paragraph.inlines.front().get_if<model::ModelInline::Text>();
    // A lone no-break space is how pages write an intended blank line. It becomes an empty
    // paragraph, whereas one with no content at all is dropped further down.
    if (text && text->text == "\u00A0") {
      paragraph.inlines.clear();
      blocks().emplace_back(std::move(paragraph));
      return;
    }
  }
  // Only empty text counts as nothing; a picture, an anchor or a note reference keeps the
  // paragraph. With no inlines the result is true.
  const bool empty = std::all_of(paragraph.inlines.begin(), paragraph.inlines.end(), [](const model::ModelInline& i) {
    const auto* text = i.get_if<model::ModelInline::Text>();
    return text && text->text.empty();
  });
  // Empty lines of code and empty list paragraphs are kept.
  if (empty && paragraph.kind != ModelParaKind::code && !paragraph.list_kind) return;
  std::vector<ModelBlock>& list = blocks();
  // A list item that holds two paragraphs, "a" and "b", becomes one paragraph "a", line break,
  // "b", so the second gets no bullet of its own.
  if (continuation && paragraph.list_kind && !list.empty()) {
    ModelParagraph* last = list.back().para();
    // After a nested list the last block has another level. Text of the outer item then stays a
    // paragraph of its own and is not joined to the inner item.
    if (last && last->list_kind && last->list_level == paragraph.list_level) {
      model::push_text(last->inlines, "\n", SpanStyle{});
      for (model::ModelInline& item : paragraph.inlines) last->inlines.push_back(std::move(item));
      return;
    }
  }
  list.emplace_back(std::move(paragraph));
}

// Adds text by one of three rules: line by line inside a preformatted element, unchanged where CSS
// preserves white space, and with its runs of white space collapsed elsewhere.
void HtmlReader::add_text(std::string_view text) {
  if (skips_open_ > 0) return;
  const std::size_t structure = std::max({innermost(Kind::table), innermost(Kind::row), innermost(Kind::cell)});
  // White space between the tags of a table is layout of the source. Other text there is kept, and
  // it lands before the table, because the table is added only when it closes.
  if (structure != 0 && open_[structure - 1].kind != Kind::cell && is_unicode_space_only(text)) return;

  if (const std::size_t pre_at = innermost(Kind::preformatted); pre_at != 0) {
    SpanStyle style = inherited_style();
    // The paragraph itself is marked as code, so its text does not carry the flag as well.
    style.code = false;
    std::size_t start = 0;
    bool first = true;
    // Each line becomes a paragraph. "\nA\n\nB" gives A, an empty line and B: the leading line
    // feed is dropped because nothing was written yet, the second one ends A, and the third makes
    // the empty paragraph.
    while (true) {
      const std::size_t lf = text.find('\n', start);
      std::string_view piece = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
      while (piece.ends_with('\r')) piece.remove_suffix(1);
      if (!first) {
        const bool paragraph_empty = !paragraph_ || paragraph_->inlines.empty();
        // Skips the line break only while the element has produced no text. Otherwise
        // current_paragraph gives the open line, or starts an empty one, for the flush to add.
        if (!(paragraph_empty && !open_[pre_at - 1].item_has_paragraph)) {
          current_paragraph();
          flush_paragraph();
        }
      }
      first = false;
      if (!piece.empty()) {
        model::push_text(current_paragraph(), piece, style);
        open_[pre_at - 1].item_has_paragraph = true;
      }
      // The last piece has no line feed after it, so its paragraph stays open for text that
      // follows within the same element.
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    return;
  }
  if (!open_.empty() && open_.back().preserve_whitespace) {
    // Line feeds stay inside the paragraph here and do not split it.
    model::push_text(current_paragraph(), text, inherited_style());
    return;
  }
  // Starts as true so that white space at the beginning of a paragraph is dropped.
  bool after_space = true;
  if (paragraph_ && !paragraph_->inlines.empty()) {
    const auto* last = paragraph_->inlines.back().get_if<model::ModelInline::Text>();
    // Looks at what the paragraph ends with, so runs collapse across elements: "a " followed by "
    // b" in a "b" element gives a single space. After a picture or another inline that is not
    // text, one space is kept.
    after_space = last ? (last->text.ends_with(' ') || last->text.ends_with('\n')) : false;
  }
  std::string collapsed;
  collapsed.reserve(text.size());
  for (char c : text) {
    if (base::is_html_space(c)) {
      if (!after_space) {
        collapsed += ' ';
        after_space = true;
      }
    } else {
      collapsed += c;
      after_space = false;
    }
  }
  // White space between two blocks collapses to nothing and therefore starts no paragraph.
  if (!collapsed.empty()) model::push_text(current_paragraph(), collapsed, inherited_style());
}

// Closes what the new tag ends by implication, handles elements without content on the spot and
// pushes the rest. The order matters: the closings must come first, since style, block list and
// nesting are taken from what is still open.
void HtmlReader::start_element(const std::string& name, const Attributes& attributes, bool self_closing) {
  // 1. Implied closings.
  if (is_one_of(name, {"p", "div", "nav", "pre", "main", "form", "aside", "table", "header", "footer", "figure",
                       "center", "address", "article", "section", "fieldset", "blockquote", "dl", "h1", "h2", "h3",
                       "h4", "h5", "h6", "hr", "ol", "ul", "li", "dt", "dd"})) {
    const std::size_t p_at = innermost_named("p");
    const std::size_t stop = std::max(
        {innermost(Kind::quote), innermost(Kind::list_item), innermost(Kind::table), innermost(Kind::cell)});
    // Closes the open paragraph element with everything in it, unless a quotation, list item,
    // table or cell was opened inside it; then the new block belongs to that inner element.
    if (p_at != 0 && p_at > stop) close_to(p_at - 1);
  }
  const auto [own_kind, parameter] = element_kind(name);
  // A heading right inside an unclosed heading replaces it.
  if (own_kind == Kind::heading && !open_.empty() && open_.back().kind == Kind::heading) close_to(depth() - 1);
  if (name == "li") {
    const std::size_t item_at = innermost(Kind::list_item);
    const std::size_t stop = std::max({innermost(Kind::list), innermost(Kind::table), innermost(Kind::cell)});
    // Ends the previous item of the same list only. For a first "li" in a nested list, that list
    // is opened later than the outer item, so the outer item stays open.
    if (item_at != 0 && item_at > stop) close_to(item_at - 1);
  }
  if (name == "dt" || name == "dd") {
    const std::size_t at = std::max(innermost_named("dt"), innermost_named("dd"));
    const std::size_t stop = std::max({innermost(Kind::table), innermost(Kind::cell), innermost_named("dl")});
    // Each term or description ends the one before it within the same "dl".
    if (at != 0 && at > stop) close_to(at - 1);
  }
  if (in_real_table()) {
    const std::size_t table_at = innermost(Kind::table);
    if (name == "td" || name == "th") {
      const std::size_t cell_at = innermost(Kind::cell);
      // Only a cell opened inside the innermost row of this table is ended; a cell around a nested
      // table is left alone.
      if (cell_at != 0 && cell_at > std::max(table_at, innermost(Kind::row))) close_to(cell_at - 1);
    } else if (name == "tr") {
      // Goes outward from the innermost row or cell over rows and cells that directly enclose each
      // other. With table, tr and td open, `at` goes from 3 to 2, and close_to(1) ends both the
      // cell and its row.
      std::size_t at = std::max(innermost(Kind::row), innermost(Kind::cell));
      if (at != 0 && at > table_at) {
        while (at > 1 && (open_[at - 2].kind == Kind::row || open_[at - 2].kind == Kind::cell)) --at;
        close_to(at - 1);
      }
    }
  }

  // 2. Elements handled on the spot.
  if (name == "br") {
    if (any_open(Kind::preformatted)) {
      // Starts an empty line of code if none is open, so two breaks in a row give a blank line.
      current_paragraph();
      flush_paragraph();
    } else {
      model::push_text(current_paragraph(), "\n", inherited_style());
    }
    // Elements like this one have no end tag. Pushed on the stack, they would stay open around the
    // text that follows.
    return;
  }
  if (name == "hr") {
    if (notes_open_ > 0) return;  // the line that sets the notes apart from the text
    // The text before the line has to be added first to keep the order.
    flush_paragraph();
    ModelParagraph rule;
    rule.kind = ModelParaKind::rule;
    if (model::spend_blocks()) blocks().emplace_back(std::move(rule));
    return;
  }
  if (name == "img") {
    picture(attributes);
    return;
  }
  if (name == "meta") {
    meta(attributes);
    return;
  }
  if (is_one_of(name, {"col", "wbr", "area", "base", "link", "embed", "input", "param", "track", "frame", "source",
                       "basefont"})) {
    return;
  }
  // A note's reference links to the note's item; its back link returns to the reference.
  const std::string_view role = xml_attr(attributes, "role").value_or("");
  const bool note_link = name == "a" && (role == "doc-noteref" || has_class(attributes, "footnote-ref") ||
                                         has_class(attributes, "endnote-ref"));
  const bool back_link = name == "a" && (role == "doc-backlink" || has_class(attributes, "footnote-back"));
  if (note_link) {
    std::string_view target = xml_attr(attributes, "href").value_or("");
    if (target.starts_with('#')) target.remove_prefix(1);
    const bool endnote = has_class(attributes, "endnote-ref") ||
                         (target.starts_with("en") && target.size() > 2 &&
                          std::ranges::all_of(target.substr(2), [](char c) { return c >= '0' && c <= '9'; }));
    // The reference takes the number from note_reference. The link's own text, usually that
    // number, is left out through skip_text below.
    if (const auto ref = note_reference(target, endnote)) model::push_inline(current_paragraph(), *ref);
  } else if (name == "a" && !back_link && !attributes.empty() && !any_open(Kind::head)) {
    // An id is preferred to the older name attribute. The head is left out because an anchor
    // starts a paragraph.
    const auto id = xml_attr(attributes, "id");
    const auto anchor = id ? id : xml_attr(attributes, "name");
    if (anchor && !anchor->empty()) model::push_inline(current_paragraph(), model::ModelInline::Anchor{std::string(*anchor)});
  }
  if (name == "title") title_buffer_ = std::string();

  // 3. Self-closing inline elements end here, but for "span" and "a".
  if (self_closing && own_kind == Kind::inline_ && name != "span" && name != "a") return;
  // 4. The stack is full.
  if (open_.size() >= kMaxOpenElements) return;
  // 5. Table markup outside a table, or too deep, is read as plain blocks.
  Kind kind = own_kind;
  // A row or cell without a table to belong to would find no OpenTable in start_table_part.
  if ((kind == Kind::row || kind == Kind::cell) && !in_real_table()) kind = Kind::block;
  if (kind == Kind::table && open_tables_.size() >= kMaxOpenTables) {
    base::note_read_change(doc::flattened_tables_note(kMaxOpenTables));
    kind = Kind::block;
  }
  // Inside the notes, their list and items are no list: each item holds a note's text.
  std::string note;
  if (notes_open_ > 0 && (kind == Kind::list || kind == Kind::list_item)) {
    kind = Kind::block;
    // The id is what the references link to, so it serves as the note's label. An item without one
    // gets no list of its own, and its text stays among the surrounding blocks.
    if (name == "li") note = std::string(xml_attr(attributes, "id").value_or(""));
  }
  // 6.
  if (kind != Kind::inline_) flush_paragraph();
  // Past the last early return, so the element that finish_note answers for is sure to be pushed.
  if (!note.empty()) block_lists_.emplace_back();
  // 7.
  OpenElement element;
  element.notes = kind != Kind::inline_ && is_notes_section(attributes);
  element.skip_text = note_link || back_link;
  element.note = std::move(note);
  element.name = name;
  element.style = inherited_style();
  element.kind = kind;
  element.parameter = parameter;
  if (name == "ol") element.labels = ordered_list_labels(attributes);
  ElementMarks marks;
  // The parent's value goes in first so that the element's own CSS can override it.
  marks.preserve_whitespace = !open_.empty() && open_.back().preserve_whitespace;
  apply_element_formatting(name, attributes, element.style, marks);
  // 8.
  if (kind == Kind::table || kind == Kind::row || kind == Kind::cell) start_table_part(kind, attributes, element.style, name == "th");
  // 9.
  element.preserve_whitespace = marks.preserve_whitespace || kind == Kind::preformatted;
  element.page_break_before = marks.page_break_before;
  element.align = marks.align;
  // Pushed last: until here, the inherited style and the row and table lookups must see only the
  // enclosing elements.
  push_element(std::move(element));
}

// Expects that the element is not on the stack yet. For a row or cell a table must be open, which
// in_real_table has established for the caller.
void HtmlReader::start_table_part(Kind kind, const Attributes& attributes, SpanStyle& style, bool header) {
  if (kind == Kind::table) {
    open_tables_.push_back(OpenTable{{}, std::nullopt, has_border(attributes, true), 0});
    return;
  }
  OpenTable& table = open_tables_.back();
  if (kind == Kind::row) {
    // Saves a row still being filled, such as one made by cells that stood outside any row
    // element.
    if (table.current_row) table.rows.push_back(std::move(*table.current_row));
    table.current_row.reset();
    // The new row gets the index rows.size(), so equality means that every row before it was a
    // head row. A thead that comes after body rows is therefore not counted.
    if (table.head_rows == table.rows.size() && innermost_named("thead") > innermost(Kind::table)) ++table.head_rows;
    return;
  }
  const bool in_row = innermost(Kind::row) > innermost(Kind::table);
  // Lines are kept for the table as a whole: one bordered cell is enough.
  if (has_border(attributes, false)) table.bordered = true;
  if (!in_row) {
    if (table.current_row) table.rows.push_back(std::move(*table.current_row));
    // A cell outside a row element needs a row to go into when it ends.
    table.current_row.emplace();
  }
  ModelCell cell;
  if (const auto bgcolor = xml_attr(attributes, "bgcolor")) cell.shading = model::parse_color(*bgcolor);
  // The highlight may come from the cell's own CSS or be inherited from its row or table. It
  // becomes the cell's shading and is then cleared in the element's style, so the text inside is
  // not highlighted as well.
  if (!cell.shading) cell.shading = style.highlight;
  style.highlight.reset();
  // The caps bound what a page can ask for: a colspan of 5000 is read as 63.
  cell.colspan = span_value(attributes, "colspan", 63);
  cell.rowspan = span_value(attributes, "rowspan", 1000);
  cell.header = header;
  // The cell counts against the budget but is opened in any case; read() tests the budget at every
  // token.
  model::spend_blocks();
  pending_cells_.push_back(std::move(cell));
  block_lists_.emplace_back();
}

void HtmlReader::finish_table_part(Kind kind) {
  if (kind == Kind::cell) {
    std::vector<ModelBlock> content;
    // The size test protects the body's list at the bottom.
    if (block_lists_.size() >= 2) {
      content = std::move(block_lists_.back());
      block_lists_.pop_back();
    }
    ModelCell cell;
    if (!pending_cells_.empty()) {
      cell = std::move(pending_cells_.back());
      pending_cells_.pop_back();
    }
    cell.blocks = std::move(content);
    if (open_tables_.empty()) return;
    OpenTable& table = open_tables_.back();
    // The first finished cell of a row element creates the row.
    if (!table.current_row) table.current_row.emplace();
    table.current_row->push_back(std::move(cell));
    return;
  }
  if (open_tables_.empty()) return;
  if (kind == Kind::row) {
    OpenTable& table = open_tables_.back();
    if (table.current_row) table.rows.push_back(std::move(*table.current_row));
    table.current_row.reset();
    return;
  }
  // The cells have closed by now, so the innermost list is again the one around the table, and the
  // table goes there.
  OpenTable table = std::move(open_tables_.back());
  open_tables_.pop_back();
  if (table.current_row) table.rows.push_back(std::move(*table.current_row));
  std::erase_if(table.rows, [](const ModelRow& row) { return row.empty(); });
  // A table without any cell leaves no block behind.
  if (table.rows.empty()) return;
  model::expand_row_spans(table.rows);
  ModelTable out;
  out.rows = std::move(table.rows);
  out.borderless = !table.bordered;
  // A thead with one filled and one empty row counts 2 head rows but keeps only 1, so the count is
  // held to the rows that remain.
  out.repeated_rows = std::min<std::uint32_t>(table.head_rows, static_cast<std::uint32_t>(out.rows.size()));
  blocks().emplace_back(std::move(out));
}

// Closes the innermost matching element and everything opened inside it. An end tag that matches
// nothing in reach is ignored.
void HtmlReader::end_element(const std::string& name) {
  const std::size_t table_at = innermost(Kind::table);
  if (name == "td" || name == "th") {
    const std::size_t at = innermost(Kind::cell);
    // Either end tag ends a "td" or a "th". A cell outside the innermost table is not touched.
    if (at != 0 && at > table_at) close_to(at - 1);
    return;
  }
  if (name == "tr") {
    const std::size_t at = innermost(Kind::row);
    if (at != 0 && at > table_at) close_to(at - 1);
    return;
  }
  const std::size_t at = innermost_named(name);
  if (at == 0) return;
  // Unlike other end tags, this one may close across open cells, since those belong to the table.
  // The lookup is by name, so it also ends a table that is read as a plain block.
  if (name == "table") {
    close_to(at - 1);
    return;
  }
  // The search stops after the innermost table or cell (which is itself checked).
  if (at >= std::max(table_at, innermost(Kind::cell))) close_to(at - 1);
}

void HtmlReader::picture(const Attributes& attributes) {
  if (attributes.empty()) return;
  const std::string alt(xml_attr(attributes, "alt").value_or(""));
  std::optional<float> width;
  std::optional<float> height;
  // Attributes are read first, so a size in the style attribute replaces them. One that
  // css_length_pt cannot read leaves them as they are.
  if (const auto w = xml_attr(attributes, "width")) width = picture_side(*w);
  if (const auto h = xml_attr(attributes, "height")) height = picture_side(*h);
  if (const auto css = xml_attr(attributes, "style")) {
    // Here a trailing "!important" is kept, so such a declaration gives no size.
    for_each_declaration(*css, SIZE_MAX, [&](const std::string& property, std::string_view value) {
      if (property == "width" || property == "height") {
        if (const auto pt = css_length_pt(value)) (property == "width" ? width : height) = *pt;
      }
      return true;
    });
  }
  doc::SharedBytes bytes;
  if (const auto src = xml_attr(attributes, "src")) {
    std::string_view value = *src;
    while (!value.empty() && base::is_html_space(value.front())) value.remove_prefix(1);
    if (value.starts_with("data:")) {
      if (auto decoded = model::decode_data_uri(*src))
        bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*decoded));
    } else if (source_) {
      bytes = source_(base::trim_ascii_space(*src, base::kHtmlSpace));
    }
  }
  if (bytes) {
    // When the picture has no bytes or cannot be loaded, its alternative text takes its place
    // below, and without such text nothing is added.
    if (auto image = model::load_shared_picture(bytes, width, height, alt)) {
      model::push_inline(current_paragraph(), std::move(*image));
      return;
    }
  }
  if (!alt.empty()) model::push_text(current_paragraph(), alt, inherited_style());
}

void HtmlReader::meta(const Attributes& attributes) {
  if (attributes.empty()) return;
  const auto name = xml_attr(attributes, "name");
  if (!name) return;
  // Names are matched in any case, and a repeated name replaces the earlier value. Elements that
  // only declare a charset have no name and end above.
  const std::string key = base::ascii_lowered(*name);
  const std::string content(xml_attr(attributes, "content").value_or(""));
  if (key == "author") doc_.author = content;
  else if (key == "subject") doc_.subject = content;
  else if (key == "keywords") doc_.keywords = content;
  else if (key == "description") doc_.description = content;
}

// White-space-separated words joined with single spaces.
std::string join_words(std::string_view text) {
  // "  A \n B " gives "A B".
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && base::is_html_space(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !base::is_html_space(text[end])) ++end;
    if (end > at) {
      if (!out.empty()) out += ' ';
      out.append(text, at, end - at);
    }
    at = end;
  }
  return out;
}

// Runs the tokens through the reader and then closes whatever the page left open, so a page that
// is cut off still gives its text.
ModelDoc HtmlReader::read(std::string_view text) {
  HtmlTokenizer tokenizer(text);
  std::uint64_t steps = 0;
  while (!tokenizer.at_end()) {
    std::optional<HtmlToken> token = tokenizer.next();
    if (++steps > kMaxSteps || model::budget_spent()) break;
    if (!token) continue;
    switch (token->kind) {
      case HtmlToken::Kind::text:
        if (any_open(Kind::head)) {
          // Of the text in the head, only the title's is kept.
          if (title_buffer_) *title_buffer_ += token->text;
        } else {
          add_text(token->text);
        }
        break;
      case HtmlToken::Kind::start_tag: {
        const std::string& name = token->text;
        if (!is_one_of(name, {"html", "head", "base", "link", "meta", "title", "style", "script", "bgsound",
                              "basefont", "noframes", "noscript", "template"})) {
          // A tag that does not belong in the head ends it. Without this, a missing end tag would
          // keep the whole body from being read as text.
          if (const std::size_t head_at = innermost(Kind::head); head_at != 0) close_to(head_at - 1);
        }
        if (!token->self_closing && is_one_of(name, {"style", "script", "noscript", "template", "textarea"})) {
          // The content is passed over by the tokenizer and the element is not pushed, so neither
          // scripts nor markup inside them reach the document.
          tokenizer.skip_raw_text(name);
          break;
        }
        start_element(name, token->attributes, token->self_closing);
        break;
      }
      case HtmlToken::Kind::end_tag:
        if (token->text == "title") {
          if (title_buffer_) doc_.title = join_words(*title_buffer_);
          title_buffer_.reset();
        } else {
          end_element(token->text);
        }
        break;
    }
  }
  close_to(0);
  // close_to flushes only when a block element closes, so text outside any block is still waiting
  // here.
  flush_paragraph();
  // Adds any list still on the stack to the one below it, in order, so no block is lost.
  while (block_lists_.size() > 1) {
    std::vector<ModelBlock> top = std::move(block_lists_.back());
    block_lists_.pop_back();
    for (ModelBlock& block : top) block_lists_.back().push_back(std::move(block));
  }
  // A title whose end tag never came.
  if (title_buffer_) doc_.title = *title_buffer_;
  doc_.blocks = std::move(block_lists_.back());
  // Notes come out in the order of their first references. A reference without a text gives an
  // empty note, and a text that nothing refers to is left out.
  for (const auto& [label, ref] : numbered_notes_) {
    auto found = note_blocks_.find(label);
    doc_.notes.push_back(
        ModelNote{ref.kind, ref.number, found == note_blocks_.end() ? std::vector<ModelBlock>{} : std::move(found->second)});
  }
  // A member is not moved on return by itself, and the reader is not used again.
  return std::move(doc_);
}

}  // namespace

std::optional<float> css_length_pt(std::string_view value) {
  const std::string text = base::ascii_lowered(base::trim_ascii_space(value, base::kHtmlSpace));
  struct Unit {
    std::string_view suffix;
    double factor;
  };
  // "rem" has to stand before "em": "2rem" ends with both, and cutting off "em" would leave "2r",
  // which is no number.
  static constexpr std::array<Unit, 7> kUnits{{{"pt", 1.0},
                                               {"px", 0.75},
                                               {"rem", 12.0},
                                               {"em", 12.0},
                                               {"in", 72.0},
                                               {"cm", 72.0 / 2.54},
                                               {"mm", 72.0 / 25.4}}};
  std::optional<double> points;
  bool decided = false;
  if (text.size() != 1) {
    for (const Unit& unit : kUnits) {
      if (text.ends_with(unit.suffix)) {
        // Once a unit matches, the text is not tried as a keyword or bare number, so "xpx" gives
        // no value.
        decided = true;
        if (const auto n = parse_float(std::string_view(text).substr(0, text.size() - unit.suffix.size())))
          points = *n * unit.factor;
        break;
      }
    }
  }
  if (!decided) {
    static constexpr std::array<std::pair<std::string_view, double>, 7> kKeywords{{{"xx-small", 7.0},
                                                                                   {"x-small", 7.5},
                                                                                   {"small", 10.0},
                                                                                   {"medium", 12.0},
                                                                                   {"large", 13.5},
                                                                                   {"x-large", 18.0},
                                                                                   {"xx-large", 24.0}}};
    if (text.ends_with('%')) {
      // Relative sizes are taken from a fixed 12 points, not from the inherited size: "150%" is 18
      // points, the same as "1.5em".
      if (const auto n = parse_float(std::string_view(text).substr(0, text.size() - 1))) points = *n * 0.12;
    } else {
      for (const auto& [keyword, size] : kKeywords) {
        if (text == keyword) {
          points = size;
          decided = true;
        }
      }
      if (!decided) {
        // A number without a unit counts as pixels: "16" is 12 points.
        if (const auto n = parse_float(text)) points = *n * 0.75;
      }
    }
  }
  // from_chars also reads "inf" and "nan", which are no lengths.
  if (!points || !std::isfinite(*points)) return std::nullopt;
  return static_cast<float>(*points);
}

std::optional<std::string> link_target(std::string_view href) {
  std::string_view rest = href;
  while (!rest.empty() && base::is_html_space(rest.front())) rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  // Such a link runs a script and leads nowhere in a document, so it is treated as no link. Case
  // and leading white space make no difference.
  if (base::ascii_istarts_with(rest, "javascript:")) return std::nullopt;
  // The text is returned as given; apply_element_formatting trims it.
  return std::string(href);
}

namespace {

// The label after `key` and "=" at `at` (quotes and blanks skipped); empty when none.
std::string label_at(std::string_view head, std::size_t at, std::size_t key_size) {
  std::size_t i = at + key_size;
  while (i < head.size() && base::is_html_space(head[i])) ++i;
  // Without "=" the word is not a declaration, and the empty label lets declared_charset go on to
  // the next occurrence.
  if (i >= head.size() || head[i] != '=') return {};
  ++i;
  while (i < head.size() && (base::is_html_space(head[i]) || head[i] == '"' || head[i] == '\'')) ++i;
  std::size_t end = i;
  // The label ends at the first character that cannot be part of one, such as a quote, a semicolon
  // or ">". The cast is needed because isalnum is undefined for negative values.
  while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' ||
                               head[end] == '_' || head[end] == '.' || head[end] == ':')) {
    ++end;
  }
  return std::string(head.substr(i, end - i));
}

// The charset a lower-cased HTML head declares: `<meta charset=...>`, a `charset=` inside the
// content of `<meta http-equiv="Content-Type">`, or the encoding of an XML declaration that
// opens the page; empty when none.
std::string declared_charset(std::string_view head) {
  // Goes through all occurrences until one gives a label, moving on by 7, the length of "charset".
  for (std::size_t at = head.find("charset"); at != std::string_view::npos; at = head.find("charset", at + 7)) {
    if (std::string label = label_at(head, at, 7); !label.empty()) return label;
  }
  if (head.starts_with("<?xml")) {
    // Only the XML declaration itself is searched, so "encoding" further down the page does not
    // count.
    const std::string_view prolog = head.substr(0, head.find("?>"));
    if (const std::size_t at = prolog.find("encoding"); at != std::string_view::npos) return label_at(prolog, at, 8);
  }
  return {};
}

// The charset of the first `<meta>` element that declares one; empty when none does. Only meta elements count here: a "charset=" in the text is not a declaration.
std::string later_meta_charset(std::string_view text) {
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (!base::ascii_istarts_with(text.substr(at + 1), "meta")) continue;
    const std::size_t end = text.find('>', at);
    // Lower-cased one tag at a time, so the whole page is not copied. An unclosed last tag runs to
    // the end of the text.
    const std::string tag = base::ascii_lowered(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
    if (std::string label = declared_charset(tag); !label.empty()) return label;
    if (end == std::string_view::npos) break;
    // Goes on after this tag, so a "<" inside its attributes is not taken for a new element.
    at = end;
  }
  return {};
}

// The labels the encoding standard gives UTF-8, and those of UTF-16, which a page without a
// byte-order mark cannot be in (its declaration was read as ASCII): both read as UTF-8.
bool means_utf8(std::string_view label) {
  static constexpr std::string_view kLabels[] = {
      "utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
      "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "unicodefffe", "utf-16", "utf-16le",
      "utf-16be"};
  // An exact comparison; the labels come from lower-cased text.
  return std::ranges::find(kLabels, label) != std::end(kLabels);
}

}  // namespace

// Picks the encoding in a fixed order: a byte-order mark, a charset declared near the start, one
// in a later meta element, and finally what base::decode_text makes of the bytes.
std::string decode_html_bytes(std::span<const std::uint8_t> bytes) {
  // FF FE and FE FF mark UTF-16, EF BB BF marks UTF-8. The mark is looked at before any
  // declaration and overrides it.
  const bool bom = (bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) ||
                   (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
  if (bom) return base::decode_text(bytes);
  const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The prescan reads the first 1,024 bytes; a page whose long head puts its declaration
  // later is still read in the charset it declares.
  std::string charset = declared_charset(base::ascii_lowered(whole.substr(0, 1024)));
  if (charset.empty() && whole.size() > 1024) charset = later_meta_charset(whole);
  // A page that says UTF-8 (or UTF-16, or names no charset) and is valid UTF-8 is read as it
  // stands; a page that names another charset ICU knows is read with it.
  const bool utf8 = charset.empty() || means_utf8(charset);
  if (utf8) {
    // Bytes that are not valid UTF-8 despite the label go on to the last line, as does a page
    // whose charset cannot be decoded.
    if (base::utf8::is_valid(whole)) return std::string(whole);
  } else if (codepage::is_windows_1252_label(charset)) {
    // Valid UTF-8 still reads as UTF-8 then; anything else as Windows-1252.
    return base::decode_text(bytes);
  } else if (auto decoded = codepage::decode_labelled(bytes, charset)) {
    return std::move(*decoded);
  }
  return base::decode_text(bytes);
}

model::ModelDoc parse_html(std::string_view text, const PictureSource& source) {
  // A fresh reader for each call, because read() uses up its state.
  HtmlReader reader(source);
  return reader.read(text);
}

doc::Document read_html(std::string_view text) {
  // With this empty source a linked picture is not fetched, and its alternative text is used.
  const PictureSource none;
  return model::to_document(parse_html(text, none));
}

doc::Document read_html_file(std::string_view text, const PictureSource& source) {
  return model::to_document(parse_html(text, source));
}

}  // namespace formats::html
