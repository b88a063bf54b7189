// The style sheet of a new document, built in the order of its style list.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "doc/styles.h"

namespace doc {
namespace {

// Unpacks 0xRRGGBB. Each cast keeps the low eight bits, so 0x0F4761 gives 0x0F from the shift by
// 16, 0x47 from 0x0F47 and 0x61 from the value itself; bits above the 24th are dropped.
constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
             static_cast<std::uint8_t>(hex)};
}

struct HeadingRow {
  float spaceBefore;
  float spaceAfter;
  const char* font;
  float size;
  std::uint32_t color;
  bool italic;
};
// Row i describes heading level i + 1. The order matters, because builtin() derives id, name,
// priority and outline level from the index alone; an added row becomes one more heading style.
constexpr std::array<HeadingRow, 9> kHeadings{{
    {18, 4, "Aptos Display", 20, 0x0F4761, false},
    {8, 4, "Aptos Display", 16, 0x0F4761, false},
    {8, 4, "Aptos", 14, 0x0F4761, false},
    {4, 2, "Aptos", 12, 0x0F4761, true},
    {4, 2, "Aptos", 12, 0x0F4761, false},
    {2, 0, "Aptos", 12, 0x595959, true},
    {2, 0, "Aptos", 12, 0x595959, false},
    {0, 0, "Aptos", 12, 0x272727, true},
    {0, 0, "Aptos", 12, 0x272727, false},
}};

// `word` ends the id and the name of two table styles. `dark` fills both header rows and colours
// the list table's borders; `light` fills the grid table's bands and colours its borders.
struct AccentRow {
  const char* word;
  std::uint32_t dark;
  std::uint32_t light;
};
constexpr std::array<AccentRow, 4> kAccents{{
    {"Blue", 0x156082, 0xC1E4F5},
    {"Orange", 0xE97132, 0xFBE2D5},
    {"Green", 0x196B24, 0xC1F0C8},
    {"Purple", 0x712E8D, 0xE5D2EE},
}};

// Sets a style's identity but leaves `para` and `chr` empty, so the caller states just what
// differs from the parent and the rest inherits. Without `based_on` the style is the root of its
// chain.
Style paragraph_style(std::string id, std::string name, std::optional<std::string> based_on,
                      std::optional<std::string> next, std::uint32_t priority, bool quick) {
  Style s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.kind = StyleKind::Paragraph;
  s.basedOn = std::move(based_on);
  s.next = std::move(next);
  s.priority = priority;
  s.quick = quick;
  s.builtin = true;
  return s;
}

// Colour is the one field set; the others stay unset and inherit.
CharProps colored(std::uint32_t hex) {
  CharProps c;
  c.color = TextColor::of(rgb(hex));
  return c;
}

Border thin(std::optional<Rgb> color) { return Border{BorderStyle::Single, 0.5f, color, 0}; }

Borders all_sides(std::optional<Rgb> color) {
  const Border b = thin(color);
  return Borders{b, b, b, b, b, b};
}

// The last two entries stay unset instead of being BorderStyle::None, so the style says nothing
// about them, whereas all_sides() fills all six.
Borders outer_sides(std::optional<Rgb> color) {
  const Border b = thin(color);
  return Borders{b, b, b, b, std::nullopt, std::nullopt};
}

CharProps bold_chr() {
  CharProps c;
  c.bold = true;
  return c;
}

// Space after 0 and single line spacing: the paragraph settings of the compact styles.
void set_compact(ParaProps& p) {
  // Both values are written out because the sheet's defaults are 8 after and 1.15 lines, which an
  // unset field would leave in force.
  p.spaceAfter = 0;
  p.lineSpacing = LineSpacing::multiple(1);
}

}  // namespace

// The parent is fixed by id, so a sheet that receives such a style needs "DefaultParagraphFont" as
// well; missing_builtin() brings it along. `quick` starts out true, and callers that want it off
// clear it afterwards.
Style Style::builtin_character(std::string id, std::string name, std::uint32_t priority,
                               CharProps chr) {
  Style s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.kind = StyleKind::Character;
  s.basedOn = "DefaultParagraphFont";
  s.chr = std::move(chr);
  s.priority = priority;
  s.quick = true;
  s.builtin = true;
  return s;
}

// Shared frame of the table styles based on "TableNormal": priority 60 and compact paragraphs.
// `quick` keeps its default, unlike in builtin_character().
Style Style::builtin_table(std::string id, std::string name, TableStyleParts parts) {
  Style s;
  s.id = std::move(id);
  s.name = std::move(name);
  s.kind = StyleKind::Table;
  s.basedOn = "TableNormal";
  set_compact(s.para);
  s.priority = 60;
  s.builtin = true;
  s.table = std::move(parts);
  return s;
}

// The order of the push_back calls is the order of the finished style list, so moving a block
// moves the style. Parents are named by id, and these ids are also what missing_builtin() follows
// from child to parent.
StyleSheet StyleSheet::builtin() {
  StyleSheet sheet;
  sheet.defaultChr.font = "Aptos";
  sheet.defaultChr.lang = "en-US";
  // New documents thus start at size 12. The 11 in CharProps::to_effective() applies where a
  // record reaches it with no size at all.
  sheet.defaultChr.size = 12;
  sheet.defaultChr.kern = 0;
  sheet.defaultPara.spaceBefore = 0;
  sheet.defaultPara.spaceAfter = 8;
  sheet.defaultPara.lineSpacing = LineSpacing::multiple(1.15f);
  sheet.defaultPara.widowControl = true;

  auto& list = sheet.styles;
  // Exactly the number of styles added below, so the vector never reallocates while it is filled.
  // A wrong number would cost speed, not correctness.
  list.reserve(54);
  const std::string normal = "Normal";

  list.push_back(paragraph_style(normal, normal, std::nullopt, std::nullopt, 0, true));
  {
    Style s;
    s.id = "DefaultParagraphFont";
    s.name = "Default Paragraph Font";
    s.kind = StyleKind::Character;
    s.priority = 1;
    s.hidden = true;
    s.builtin = true;
    list.push_back(std::move(s));
  }
  {
    Style s = paragraph_style("NoSpacing", "No Spacing", normal, std::nullopt, 1, true);
    set_compact(s.para);
    list.push_back(std::move(s));
  }
  for (std::size_t i = 0; i < kHeadings.size(); ++i) {
    const HeadingRow& row = kHeadings[i];
    const std::string n = std::to_string(i + 1);
    // For i = 2 this makes "Heading3" with priority 12, outline level 2 and `quick` set; from i =
    // 3 on `quick` is false.
    Style s = paragraph_style("Heading" + n, "Heading " + n, normal, normal,
                              static_cast<std::uint32_t>(10 + i), i < 3);
    s.linked = "Heading" + n + "Char";
    s.para.spaceBefore = row.spaceBefore;
    s.para.spaceAfter = row.spaceAfter;
    s.para.keepNext = true;
    s.para.keepLines = true;
    s.para.outlineLevel = static_cast<std::uint8_t>(i);
    s.chr.font = row.font;
    s.chr.size = row.size;
    s.chr.color = TextColor::of(rgb(row.color));
    // Left unset for upright headings, not set to false: an explicit false would override an
    // italic setting inherited from the parent.
    if (row.italic) s.chr.italic = true;
    list.push_back(std::move(s));
  }
  {
    Style s = paragraph_style("Title", "Title", normal, normal, 10, true);
    s.para.spaceAfter = 4;
    s.para.lineSpacing = LineSpacing::multiple(1);
    s.para.contextualSpacing = true;
    s.chr.font = "Aptos Display";
    s.chr.size = 28;
    s.chr.spacing = -0.5f;
    s.chr.kern = 14;
    list.push_back(std::move(s));
  }
  {
    Style s = paragraph_style("Subtitle", "Subtitle", normal, normal, 11, true);
    s.chr.size = 14;
    s.chr.spacing = 0.75f;
    s.chr.color = TextColor::of(rgb(0x595959));
    list.push_back(std::move(s));
  }
  {
    CharProps c = colored(0x404040);
    c.italic = true;
    list.push_back(Style::builtin_character("SubtleEmphasis", "Subtle Emphasis", 19, std::move(c)));
  }
  {
    CharProps c;
    c.italic = true;
    list.push_back(Style::builtin_character("Emphasis", "Emphasis", 20, std::move(c)));
  }
  {
    CharProps c = colored(0x0F4761);
    c.italic = true;
    list.push_back(
        Style::builtin_character("IntenseEmphasis", "Intense Emphasis", 21, std::move(c)));
  }
  list.push_back(Style::builtin_character("Strong", "Strong", 22, bold_chr()));
  {
    Style s = paragraph_style("Quote", "Quote", normal, normal, 29, true);
    s.para.spaceBefore = 8;
    s.para.align = Align::Center;
    // This assignment replaces the whole character record, so italic has to be set after it. The
    // same order is needed in "IntenseQuote" and "Caption".
    s.chr = colored(0x404040);
    s.chr.italic = true;
    list.push_back(std::move(s));
  }
  {
    Style s = paragraph_style("IntenseQuote", "Intense Quote", normal, normal, 30, true);
    s.para.indentLeft = 43.2f;
    s.para.indentRight = 43.2f;
    s.para.spaceBefore = 18;
    s.para.spaceAfter = 18;
    Border b{BorderStyle::Single, 0.5f, rgb(0x0F4761), 10};
    // Left, right and the other entries stay unset; the quote is ruled above and below.
    Borders borders;
    borders.top = b;
    borders.bottom = b;
    s.para.borders = borders;
    s.para.align = Align::Center;
    s.chr = colored(0x0F4761);
    s.chr.italic = true;
    list.push_back(std::move(s));
  }
  {
    CharProps c = colored(0x5A5A5A);
    c.smallCaps = true;
    list.push_back(
        Style::builtin_character("SubtleReference", "Subtle Reference", 31, std::move(c)));
  }
  {
    CharProps c = colored(0x0F4761);
    c.spacing = 0.25f;
    c.bold = true;
    c.smallCaps = true;
    list.push_back(
        Style::builtin_character("IntenseReference", "Intense Reference", 32, std::move(c)));
  }
  {
    CharProps c;
    c.spacing = 0.25f;
    c.bold = true;
    c.italic = true;
    list.push_back(Style::builtin_character("BookTitle", "Book Title", 33, std::move(c)));
  }
  {
    Style s = paragraph_style("ListParagraph", "List Paragraph", normal, std::nullopt, 34, true);
    s.para.indentLeft = 36;
    s.para.contextualSpacing = true;
    list.push_back(std::move(s));
  }
  {
    CharProps c = colored(0x467886);
    c.underline = Underline::Single;
    // CharProps::continuation() compares a run's style with this id to drop it from text following
    // a link, so the two spellings must stay the same.
    Style s = Style::builtin_character("Hyperlink", "Hyperlink", 99, std::move(c));
    s.quick = false;
    list.push_back(std::move(s));
  }
  {
    Style s = paragraph_style("Caption", "Caption", normal, normal, 35, false);
    s.para.spaceAfter = 10;
    s.para.lineSpacing = LineSpacing::multiple(1);
    s.chr = colored(0x0E2841);
    s.chr.size = 9;
    s.chr.italic = true;
    list.push_back(std::move(s));
  }
  // One string serves as id and name. The centre stop lies at half the right stop, so one tab
  // leads to the middle and a second to the right edge of the 468 wide line.
  for (const char* id : {"Header", "Footer"}) {
    Style s = paragraph_style(id, id, normal, std::nullopt, 99, false);
    s.para.tabs = std::vector<TabStop>{{234, TabAlign::Center, TabLeader::None},
                                       {468, TabAlign::Right, TabLeader::None}};
    set_compact(s.para);
    list.push_back(std::move(s));
  }
  // Each row holds text id, text name, reference id and reference name, in the order of the
  // bindings. The list receives a paragraph style and then its superscript character style,
  // footnotes before endnotes.
  for (const auto& [text_id, text_name, ref_id, ref_name] :
       {std::array<const char*, 4>{"FootnoteText", "Footnote Text", "FootnoteReference",
                                   "Footnote Reference"},
        std::array<const char*, 4>{"EndnoteText", "Endnote Text", "EndnoteReference",
                                   "Endnote Reference"}}) {
    Style text = paragraph_style(text_id, text_name, normal, std::nullopt, 99, false);
    set_compact(text.para);
    text.chr.size = 10;
    list.push_back(std::move(text));
    CharProps c;
    c.vertAlign = VertAlign::Superscript;
    Style ref = Style::builtin_character(ref_id, ref_name, 99, std::move(c));
    ref.quick = false;
    list.push_back(std::move(ref));
  }
  {
    // Based on "Heading1" to inherit its font, colour and keep settings.
    Style s = paragraph_style("TOCHeading", "TOC Heading", "Heading1", normal, 39, false);
    s.para.spaceBefore = 12;
    // Replaces the level 0 inherited from "Heading1". The heading loop hands out 0 to 8, so 9
    // keeps the contents title out of the heading levels.
    s.para.outlineLevel = 9;
    s.para.numbering = NumRef{0, 0};  // the contents title takes no number from Heading 1's list
    list.push_back(std::move(s));
  }
  for (int n = 1; n <= 9; ++n) {
    const std::string num = std::to_string(n);
    Style s = paragraph_style("TOC" + num, "TOC " + num, normal, normal, 39, false);
    // TOC1 gets 0, TOC2 gets 12 and TOC9 gets 96.
    s.para.indentLeft = 12.0f * static_cast<float>(n - 1);
    s.para.spaceAfter = 5;
    list.push_back(std::move(s));
  }
  {
    // Filled by hand because it differs from what builtin_table() produces: priority 59 and no
    // parent. Its borders have no colour, which means automatic.
    Style s;
    s.id = "TableGrid";
    s.name = "Table Grid";
    s.kind = StyleKind::Table;
    set_compact(s.para);
    s.priority = 59;
    s.builtin = true;
    TableStyleParts parts;
    parts.borders = all_sides(std::nullopt);
    s.table = std::move(parts);
    list.push_back(std::move(s));
  }
  {
    // Carries no formatting of its own; it is the common parent that builtin_table() names.
    Style s;
    s.id = "TableNormal";
    s.name = "Normal Table";
    s.kind = StyleKind::Table;
    s.hidden = true;
    s.builtin = true;
    list.push_back(std::move(s));
  }
  {
    TableStyleParts parts;
    parts.headerChr = bold_chr();
    parts.firstColChr = bold_chr();
    parts.borders = all_sides(rgb(0xBFBFBF));
    parts.bandFill = rgb(0xF2F2F2);
    list.push_back(Style::builtin_table("PlainTable1", "Plain Table 1", std::move(parts)));
  }
  {
    TableStyleParts parts;
    parts.headerChr = bold_chr();
    parts.firstColChr = bold_chr();
    parts.borders = all_sides(rgb(0x999999));
    list.push_back(Style::builtin_table("GridTable1Light", "Grid Table 1 Light", std::move(parts)));
  }
  // Each accent adds a grid table and then a list table, so the two families alternate in the
  // style list.
  for (const AccentRow& accent : kAccents) {
    const Rgb dark = rgb(accent.dark);
    const Rgb light = rgb(accent.light);
    CharProps white_bold = colored(0xFFFFFF);
    white_bold.bold = true;
    {
      TableStyleParts parts;
      // Copied, not moved, because the list table below uses the same record again.
      parts.headerChr = white_bold;
      parts.firstColChr = bold_chr();
      parts.borders = all_sides(light);
      parts.headerFill = dark;
      parts.bandFill = light;
      list.push_back(Style::builtin_table(std::string("GridTable4Accent") + accent.word,
                                          std::string("Grid Table 4 \u2013 ") + accent.word,
                                          std::move(parts)));
    }
    {
      TableStyleParts parts;
      parts.headerChr = white_bold;
      parts.totalBorderTop = thin(dark);
      // Only the outer frame is drawn, so the line above the total row is given separately in
      // `totalBorderTop`.
      parts.borders = outer_sides(dark);
      parts.headerFill = dark;
      list.push_back(Style::builtin_table(std::string("ListTable3Accent") + accent.word,
                                          std::string("List Table 3 \u2013 ") + accent.word,
                                          std::move(parts)));
    }
  }
  return sheet;
}

namespace {

// The built-in styles of a new document, made once.
const StyleSheet& builtin_table() {
  // A function-local static is built on the first call, and concurrent first calls wait for it. As
  // the sheet is const, pointers into it stay valid while others are being changed.
  static const StyleSheet table = StyleSheet::builtin();
  return table;
}

}  // namespace

// Walks from the wanted style up through its built-in parents and collects those this sheet lacks;
// the sheet itself is not changed. With "Normal" present but no headings, "TOCHeading" yields
// "Heading1", "TOCHeading". The result is empty both when the id is already present and when it is
// no built-in id.
std::vector<Style> StyleSheet::missing_builtin(std::string_view id) const {
  std::vector<Style> missing;
  if (get(id) != nullptr) return missing;
  const StyleSheet& table = builtin_table();
  // `kMaxChain` bounds the walk, so even a circular parent chain would end. A parent unknown to
  // the table gives null and ends it too.
  for (const Style* s = table.get(id); s != nullptr && missing.size() < kMaxChain;) {
    missing.push_back(*s);
    // An ancestor already in the sheet is kept as it is, even if its formatting differs from the
    // built-in one, and nothing above it is examined.
    if (!s->basedOn || get(*s->basedOn) != nullptr) break;
    s = table.get(*s->basedOn);
  }
  // Ancestors first, so every added style's parent is already in the sheet.
  std::reverse(missing.begin(), missing.end());
  return missing;
}

// True when at least one style was added. False does not tell an id already present from an
// unknown one.
bool StyleSheet::ensure_builtin(std::string_view id) {
  std::vector<Style> missing = missing_builtin(id);
  // Moving the elements out leaves the vector's size unchanged, so the test below still counts
  // what was added.
  for (Style& s : missing) set_style(std::move(s));
  return !missing.empty();
}

// Returns null when neither this sheet nor the built-in table knows the key. The sheet's own match
// comes first, so a document's version of a style wins over the built-in one.
const Style* StyleSheet::find_or_add_builtin(std::string_view key) {
  if (const Style* present = find(key)) return present;
  const Style* wanted = builtin_table().find(key);
  if (wanted == nullptr) return nullptr;
  // The sheet may hold the same style under the built-in id or the built-in name.
  if (const Style* present = get(wanted->id)) return present;
  // Catches a style stored under a foreign id: with id "h1" and name "Heading 1" in the sheet, the
  // key "Heading1" ends here instead of adding a second heading.
  if (const Style* present = find(wanted->name)) return present;
  // `wanted` points into the static table, so changing this sheet does not invalidate it.
  ensure_builtin(wanted->id);
  return get(wanted->id);
}

}  // namespace doc
