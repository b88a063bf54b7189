// The style pass over styles.xml and over the head of content.xml: the styles of every family,
// the default styles, the list styles and the outline, the font declarations, the page layouts
// and master pages, and the notes' and line numbers' configurations, as the file states them.
// What becomes of them in the document (its style sheet, its lists, its sections) is the
// business of read_sheet.h, read_lists.h and read_pages.h. Owned by one read on its thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/blocks.h"
#include "doc/box.h"
#include "doc/numbering.h"
#include "doc/section.h"
#include "odt/read_props.h"
#include "odt/read_xml.h"

namespace odt::read {

inline constexpr std::size_t kMaxStyles = 100'000;   // of every family together
inline constexpr std::size_t kMaxStyleChain = 16;    // a style and its ancestors
inline constexpr std::size_t kListLevels = 10;       // the levels a list style defines

enum class Family : std::uint8_t { paragraph, text, table, table_column, table_row, table_cell, section, graphic, other };
inline constexpr std::size_t kFamilies = 9;

// The family of "style:family".
Family family_of(std::string_view name);

// One style of a family, as the file defines it: its own properties, not its ancestors'.
struct Style {
  std::string name;
  Family family = Family::other;
  std::optional<std::string> parent;
  std::optional<std::string> display_name;
  std::optional<std::string> next;
  std::optional<std::string> list_style;   // "style:list-style-name" of a paragraph style
  std::optional<std::string> master_page;  // a new page with that master page
  std::optional<std::uint8_t> outline_level;
  bool automatic = false;  // defined in automatic styles: formatting of the text, not a style of it
  TextLook text;
  ParagraphLook paragraph;
  // What styles of the other families state.
  struct Looks {
    TableLook table;
    RowLook row;
    ColumnLook column;
    CellLook cell;
    ColumnsLook columns;  // a section's
    std::optional<doc::Rgb> section_background;
    bool section_columns = false;  // the section's style states its columns
    GraphicLook graphic;
  };
  doc::Box<Looks> looks;

  const Looks& look() const;
};

// One list style (or the outline style): each of its ten levels as a level of the model's
// lists, where the file defines it.
struct ListStyle {
  std::string name;
  std::array<std::optional<doc::Level>, kListLevels> levels{};

  // Whether the level (0 to 9) gives numbers.
  bool numbered(std::size_t level) const;
};

// A master page: its page layout, the master page of the pages after its first, and the
// stories of its headers and footers, read from the file (none where it has none).
enum class HeaderSlot : std::uint8_t { header, header_left, header_first, footer, footer_left, footer_first };
inline constexpr std::size_t kHeaderSlots = 6;
struct MasterPage {
  std::string name;
  std::string layout;
  std::optional<std::string> next;
  std::array<std::optional<doc::Blocks>, kHeaderSlots> stories{};
  // The parts made of the stories, when a section first uses the master page.
  std::array<std::optional<std::uint32_t>, kHeaderSlots> parts{};
  bool parts_made = false;
};

struct NotesConfiguration {
  std::optional<doc::NumFormat> footnote;
  std::optional<doc::NumFormat> endnote;
  // The text styles of the marks: in the text ("text:citation-body-style-name") and before
  // the note's own text ("text:citation-style-name"), for footnotes and endnotes.
  std::array<std::optional<std::string>, 2> body_mark;
  std::array<std::optional<std::string>, 2> note_mark;
};

struct Styles {
  std::array<std::map<std::string, Style, std::less<>>, kFamilies> families;
  std::size_t count = 0;
  std::map<std::string, ListStyle, std::less<>> list_styles;
  std::optional<ListStyle> outline;
  FontFaces fonts;
  std::map<std::string, PageLayout, std::less<>> page_layouts;
  std::vector<MasterPage> master_pages;
  std::map<std::string, std::size_t, std::less<>> master_index;  // the first of each name
  NotesConfiguration notes;
  std::optional<doc::LineNumbering> line_numbers;
  // The default styles of paragraphs (its text properties: the document's default text).
  TextLook default_text;
  ParagraphLook default_paragraph;
  std::optional<float> default_tab;
  // Whether tab stops count from the paragraph's indent (the file's settings say otherwise).
  bool tabs_from_indent = true;

  const Style* get(Family family, std::string_view name) const;
  const ListStyle* list_style(std::string_view name) const;
  MasterPage* master_page(std::string_view name);
  // The chain of a style of the family: the style and its ancestors, the style first; at
  // most 16, a loop of parents ending it.
  std::vector<const Style*> chain(Family family, std::string_view name) const;
};

// The style pass fed one event at a time; `in_content` is on for content.xml. The events of
// a master page's headers and footers go to the story reader the driver gives them to, which
// `story_slot` names while one is open.
class StylePass {
 public:
  StylePass(Styles& styles, bool in_content) : styles_(styles), in_content_(in_content) {}
  void handle(const Event& event);
  // The master page and slot of the header or footer just started, once, after its start.
  std::optional<std::pair<std::size_t, HeaderSlot>> take_story_start();

 private:
  void start(const Event& event);
  void end(const Event& event);
  void start_list_level(const Event& event);
  void insert(Style&& style);

  Styles& styles_;
  bool in_content_ = false;
  bool in_automatic_ = false;
  bool in_default_paragraph_ = false;  // inside the default style of paragraphs
  std::optional<Style> style_;
  std::optional<ListStyle> list_style_;  // a list style, or the outline style, being read
  bool in_outline_ = false;              // the one being read is the outline style
  std::uint32_t list_level_ = 0;         // the level being read of it, 1 to 10; 0 outside one
  std::optional<std::pair<std::string, PageLayout>> page_layout_;
  int layout_area_ = 0;  // 1 inside the header style of the page layout, 2 inside its footer style
  std::optional<std::size_t> master_;  // the master page being read
  std::optional<std::pair<std::size_t, HeaderSlot>> story_start_;
  bool in_tab_stops_ = false;
  bool in_columns_ = false;
};

}  // namespace odt::read
