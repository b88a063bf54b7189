/*
 * Turns style chains into what the document model needs: stable ids, direct formatting and a
 * complete style sheet. A chain runs from the named style itself up to its ancestors, and its
 * leading automatic styles are folded together while the first style that is not automatic is kept
 * as a reference by id. The same id table serves the uses and the sheet, so a paragraph points at
 * the right sheet entry whichever is built first. Sizes in percent and tab stops counted from an
 * indent depend on ancestors, so both are settled against the chain before properties leave here.
 */
#include "odt/read_sheet.h"

#include <algorithm>

#include "base/utf8.h"

namespace odt::read {
namespace {

// The styles the model knows by ids of its own: their file names, ids and names.
struct KnownStyle {
  std::string_view file;
  std::string_view id;
  std::string_view name;
};
constexpr KnownStyle kParagraphStyles[] = {
    {"Standard", "Normal", "Normal"},
    {"Title", "Title", "Title"},
    {"Subtitle", "Subtitle", "Subtitle"},
    {"Quotations", "Quote", "Quote"},
    {"Text_20_body", "BodyText", "Body Text"},
    {"List_20_Paragraph", "ListParagraph", "List Paragraph"},
    {"Caption", "Caption", "Caption"},
    {"Header", "Header", "Header"},
    {"Footer", "Footer", "Footer"},
    {"Footnote", "FootnoteText", "Footnote Text"},
    {"Endnote", "EndnoteText", "Endnote Text"},
    {"Contents_20_Heading", "TOCHeading", "TOC Heading"},
};
constexpr KnownStyle kTextStyles[] = {
    {"Internet_20_link", "Hyperlink", "Hyperlink"},
    {"Footnote_20_anchor", "FootnoteReference", "Footnote Reference"},
    {"Endnote_20_anchor", "EndnoteReference", "Endnote Reference"},
    {"Strong_20_Emphasis", "Strong", "Strong"},
    {"Emphasis", "Emphasis", "Emphasis"},
};
// Families numbered by one digit: the file's prefix, the model's id and name before it.
struct NumberedStyle {
  std::string_view file;
  std::string_view id;
  std::string_view name;
};
constexpr NumberedStyle kNumberedStyles[] = {
    {"Heading_20_", "Heading", "Heading "},
    {"Contents_20_", "TOC", "TOC "},
};

std::optional<KnownStyle> known_style(Family family, std::string_view name) {
  if (family == Family::paragraph) {
    for (const KnownStyle& known : kParagraphStyles)
      if (known.file == name) return known;
  } else {
    for (const KnownStyle& known : kTextStyles)
      if (known.file == name) return known;
  }
  return std::nullopt;
}

// "Heading_20_3": "Heading3" and "Heading 3"; none for other names.
std::optional<std::pair<std::string, std::string>> numbered_style(Family family, std::string_view name) {
  if (family != Family::paragraph) return std::nullopt;
  for (const NumberedStyle& numbered : kNumberedStyles) {
    // The name must be exactly one character longer than the prefix, so "Heading_20_10" does not
    // match and gets its id from its letters, "Heading10".
    if (name.size() != numbered.file.size() + 1 || !name.starts_with(numbered.file)) continue;
    const char digit = name.back();
    if (digit < '1' || digit > '9') continue;
    return std::pair{std::string(numbered.id) + digit, std::string(numbered.name) + digit};
  }
  return std::nullopt;
}

// The letters and digits of a name, "Style" when it has none.
std::string id_letters(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(name, i);
    const char32_t c = d.scalar;
    // Characters beyond ASCII are kept, except the no-break space and the decoder's replacement
    // character. "My Style" gives "MyStyle", and "---" gives "Style".
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0x80 && c != base::utf8::kReplacement && c != 0xA0))
      out.append(name.substr(i, d.length));
    i += d.length;
  }
  return out.empty() ? std::string("Style") : out;
}

float default_size(const Styles& styles) { return styles.default_text.chr.size.value_or(12); }

// The size in points the chain gives from `from` on, for text (or complex-script text).
float chain_size(const Styles& styles, const std::vector<const Style*>& chain, std::size_t from, bool complex) {
  float scale = 1;
  for (std::size_t i = from; i < chain.size(); ++i) {
    const TextLook& look = chain[i]->text;
    const std::optional<float>& points = complex ? look.chr.sizeCs : look.chr.size;
    const std::optional<float>& percent = complex ? look.size_cs_percent : look.size_percent;
    if (points) return std::clamp(*points * scale, 1.0f, 1638.0f);
    if (percent) scale *= *percent / 100;
  }
  const float base = complex ? styles.default_text.chr.sizeCs.value_or(default_size(styles)) : default_size(styles);
  return std::clamp(base * scale, 1.0f, 1638.0f);
}

}  // namespace

// The first style to ask for an id gets it plain and later ones get a number, so the order of
// calls can decide which is numbered. The returned reference stays good as more ids are added,
// since the map does not move its entries.
const std::string& SheetBuilder::id_of(Family family, std::string_view name) {
  auto& ids = ids_[family == Family::text ? 1 : 0];
  if (const auto it = ids.find(std::string(name)); it != ids.end()) return it->second;
  std::string id;
  if (auto known = known_style(family, name)) {
    id = std::string(known->id);
  } else if (auto numbered = numbered_style(family, name)) {
    id = std::move(numbered->first);
  } else {
    id = id_letters(readable_style_name(name));
  }
  // Ids are unique across both families, because one set holds them all: a paragraph style "Code"
  // asked first is "Code", and a text style "Code" is then "Code1".
  if (taken_.contains(id)) {
    const std::string base = id;
    for (std::size_t n = 1;; ++n) {
      id = base + std::to_string(n);
      if (!taken_.contains(id)) break;
    }
  }
  // This must copy the id before the next line moves it into the map.
  taken_.insert(id);
  return ids.emplace(std::string(name), std::move(id)).first->second;
}

// Needs `from` to be a valid index into the chain. Only the style at `from` gives its properties;
// its ancestors are consulted just for the size.
doc::CharProps SheetBuilder::resolved_text(const std::vector<const Style*>& chain, std::size_t from) {
  const TextLook& look = chain[from]->text;
  doc::CharProps chr = look.chr;
  if (look.size_percent) chr.size = chain_size(styles_, chain, from, false);
  if (look.size_cs_percent) chr.sizeCs = chain_size(styles_, chain, from, true);
  return chr;
}

// Shifts the stops in place, so it must run once on a given record. With an indent of 36 points a
// stop at 72 becomes 108. The nearest stated indent from `from` upwards counts, even a stated
// zero, and the default paragraph's indent serves when none is stated.
void SheetBuilder::place_tabs(doc::ParaProps& para, const std::vector<const Style*>& chain, std::size_t from) {
  if (!para.tabs || !styles_.tabs_from_indent) return;
  float indent = styles_.default_paragraph.para.indentLeft.value_or(0);
  for (std::size_t i = from; i < chain.size(); ++i) {
    if (const auto& left = chain[i]->paragraph.para.indentLeft) {
      indent = *left;
      break;
    }
  }
  if (indent == 0) return;
  for (doc::TabStop& stop : *para.tabs) stop.pos += indent;
}

float SheetBuilder::size_of(std::string_view paragraph_style) {
  const std::vector<const Style*> chain = styles_.chain(Family::paragraph, paragraph_style);
  return chain_size(styles_, chain, 0, false);
}

const ParagraphUse& SheetBuilder::paragraph(std::string_view name) {
  if (const auto it = paragraphs_.find(std::string(name)); it != paragraphs_.end()) return it->second;
  ParagraphUse use;
  const std::vector<const Style*> chain = styles_.chain(Family::paragraph, name);
  std::size_t named = 0;
  while (named < chain.size() && chain[named]->automatic) ++named;
  if (named < chain.size()) use.style = id_of(Family::paragraph, chain[named]->name);
  // The automatic styles, the root first, on top of the named one.
  for (std::size_t i = named; i-- > 0;) {
    const Style& style = *chain[i];
    use.para.overlay(style.paragraph.para);
    use.chr.overlay(resolved_text(chain, i));
    // The file counts outline levels from 1 and the model from 0: level 1 becomes 0, level 10
    // becomes 9, and higher ones stay at 9. Level 0 sets nothing here.
    if (style.outline_level && *style.outline_level >= 1)
      use.para.outlineLevel = static_cast<std::uint8_t>(std::min<int>(*style.outline_level - 1, 9));
    if (style.paragraph.page_number) use.page_number = style.paragraph.page_number;
    if (style.paragraph.break_after) use.break_after = true;
  }
  if (use.para.tabs) {
    // The nearest automatic style that states tab stops counts them from its chain's indent.
    std::size_t from = 0;
    while (from < named && !chain[from]->paragraph.para.tabs) ++from;
    place_tabs(use.para, chain, from);
  }
  // This walk goes nearest first and covers the named style and its ancestors too, so the first
  // value found wins. Any stated outline level sets `outline`, even 0.
  for (const Style* style : chain) {
    if (!use.master_page && style->master_page) use.master_page = style->master_page;
    if (!use.list_style && style->list_style) use.list_style = style->list_style;
    use.outline = use.outline || style->outline_level.has_value();
  }
  return paragraphs_.emplace(std::string(name), std::move(use)).first->second;
}

const doc::CharProps& SheetBuilder::text(std::string_view name) {
  if (const auto it = texts_.find(std::string(name)); it != texts_.end()) return it->second;
  doc::CharProps chr;
  const std::vector<const Style*> chain = styles_.chain(Family::text, name);
  std::size_t named = 0;
  while (named < chain.size() && chain[named]->automatic) ++named;
  // Root first, so that a nearer style overrides those above it. When the name is itself a named
  // style the loop does not run, and the result holds only the style's id.
  for (std::size_t i = named; i-- > 0;) chr.overlay(resolved_text(chain, i));
  if (named < chain.size()) chr.style = id_of(Family::text, chain[named]->name);
  return texts_.emplace(std::string(name), std::move(chr)).first->second;
}

doc::Style SheetBuilder::style_of(const Style& style, doc::StyleKind kind) {
  doc::Style out;
  out.id = id_of(style.family, style.name);
  out.kind = kind;
  // The model's own names for the styles it knows, which other programs know them by too.
  if (auto known = known_style(style.family, style.name)) {
    out.name = std::string(known->name);
  } else if (auto numbered = numbered_style(style.family, style.name)) {
    out.name = std::move(numbered->second);
  } else {
    out.name = style.display_name ? *style.display_name : readable_style_name(style.name);
  }
  // A parent that is missing or automatic leaves `basedOn` unset, since automatic styles have no
  // entry in the sheet. The parent's id may be made here before its own entry is, and that entry
  // later finds the same id.
  if (style.parent)
    if (const Style* parent = styles_.get(style.family, *style.parent); parent && !parent->automatic)
      out.basedOn = id_of(style.family, parent->name);
  if (style.next)
    if (const Style* next = styles_.get(style.family, *style.next); next && !next->automatic)
      out.next = id_of(style.family, next->name);
  const std::vector<const Style*> chain = styles_.chain(style.family, style.name);
  // Only the style's own properties are written, as inherited ones come through `basedOn`. A size
  // in percent is the exception: it becomes points here.
  out.chr = resolved_text(chain, 0);
  if (kind == doc::StyleKind::Paragraph) {
    out.para = style.paragraph.para;
    if (style.outline_level && *style.outline_level >= 1)
      out.para.outlineLevel = static_cast<std::uint8_t>(std::min<int>(*style.outline_level - 1, 9));
    place_tabs(out.para, chain, 0);
  }
  return out;
}

doc::StyleSheet SheetBuilder::sheet() {
  doc::StyleSheet sheet = doc::StyleSheet::empty();
  sheet.defaultChr = styles_.default_text.chr;
  // Uses the same fallback as the percentage sizes, so sizes worked out from the default agree
  // with the sheet.
  if (!sheet.defaultChr.size) sheet.defaultChr.size = default_size(styles_);
  if (!sheet.defaultChr.font) sheet.defaultChr.font = std::string("Liberation Serif");
  sheet.defaultPara = styles_.default_paragraph.para;
  for (const auto& [name, style] : styles_.families[static_cast<std::size_t>(Family::paragraph)])
    if (!style.automatic) sheet.styles.push_back(style_of(style, doc::StyleKind::Paragraph));
  for (const auto& [name, style] : styles_.families[static_cast<std::size_t>(Family::text)])
    if (!style.automatic) sheet.styles.push_back(style_of(style, doc::StyleKind::Character));
  return sheet;
}

}  // namespace odt::read
