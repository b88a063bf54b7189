// The RTF reader's state: the group stack with each group's destination and formatting, the
// tables of the file's header (fonts, colours, styles, lists, revision authors), and the
// stories being built (the body, and a note, header, footer or comment while its group is
// open), fed by the lexer (rtf/lexer.h) and finished into a `doc::Document`. One reader per
// read, on one thread. Its members are defined in reader.cpp (groups, destinations, text,
// stories), read_props.cpp (formatting words), read_sheets.cpp (the header's tables),
// read_tables.cpp (rows and cells) and read_marks.cpp (fields, bookmarks, comments, pictures).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/header_kind.h"
#include "formats/codepage.h"
#include "rtf/lexer.h"

namespace rtf::read {

enum class Dest : std::uint8_t {
  Body,
  Skip,
  FontTable,
  ColorTable,
  StyleSheet,
  ListTable,
  ListLevel,
  LevelText,
  LevelNumbers,
  ListOverrideTable,
  RevisionTable,
  DefaultChar,  // {\*\defchp}: the document's default character formatting
  DefaultPara,  // {\*\defpap}
  InfoField,
  FieldInstruction,
  Picture,
  BookmarkStart,
  BookmarkEnd,
  CommentStart,      // {\*\atrfstart name}
  CommentEnd,        // {\*\atrfend name}
  AnnotationAuthor,  // {\*\atnauthor}
  AnnotationId,      // {\*\atnid}: the author's initials
  AnnotationDate,    // {\*\atndate}
  AnnotationRef,     // {\*\atnref}
  AnnotationParent,  // {\*\atnparent}
};

enum class InfoKind : std::uint8_t { title, author, subject, keywords, comment, operator_, category };

// Which border the border words (\brdrs, \brdrw ...) describe.
enum class BorderSide : std::uint8_t {
  none, para_top, para_left, para_bottom, para_right, para_between, para_box,
  cell_top, cell_left, cell_bottom, cell_right, page_top, page_left, page_bottom, page_right, character,
};

// The revision words in force for the text (\revised, \deleted, \crauth and their authors
// and dates); turned into the runs' revision marks.
struct Tracking {
  bool inserted = false;
  bool deleted = false;
  bool formatted = false;
  std::int32_t ins_author = 0, ins_date = 0;
  std::int32_t del_author = 0, del_date = 0;
  std::int32_t fmt_author = 0, fmt_date = 0;
};

struct GroupState {
  Dest dest = Dest::Body;
  doc::CharProps chr;
  doc::ParaProps para;
  Tracking tracking;
  std::optional<std::int32_t> list_override;  // \ls
  std::uint8_t list_level = 0;                // \ilvl
  std::uint32_t fallback = 1;                 // \uc
  std::optional<std::size_t> field;           // the open field whose group this is
  // The code page of the chosen font's character set: none while no font is chosen (the
  // default font's counts), 0 for the document's.
  std::optional<std::uint32_t> font_codepage;
  bool symbol_font = false;  // the chosen font has the symbol character set
  bool in_table = false;
  std::uint32_t nesting = 1;  // \itap
  InfoKind info = InfoKind::title;
  BorderSide border = BorderSide::none;
  bool tracked = false;  // revision words are in force
};

enum class Merge : std::uint8_t { none, first, next };

// A cell of the row layout (\cellx and the words before it).
struct CellDef {
  std::int32_t right = 0;
  doc::CellProps props;
  Merge horizontal = Merge::none;
};

// A finished cell waiting for its row: its blocks and the definition it matched.
struct RowCell {
  doc::Cell cell;
  std::int32_t left = 0;
  std::int32_t right = 0;
  Merge horizontal = Merge::none;
  bool width_given = false;
};

struct RowBuild {
  doc::RowProps props;
  std::vector<RowCell> cells;
};

// The table a story is building: the row layout, the cell and row in progress, the rows.
struct TableBuild {
  std::vector<CellDef> defs;
  CellDef pending;
  doc::RowProps row;
  doc::TableProps table;
  std::int32_t left = 0;  // \trleft
  doc::Blocks cell_blocks;
  std::vector<RowCell> cells;
  std::vector<RowBuild> rows;
  doc::TableProps first_props;  // the first row's table properties
};

enum class StoryKind : std::uint8_t { body, footnote, endnote, header, footer, comment };

struct Story {
  StoryKind kind = StoryKind::body;
  doc::HeaderKind slot = doc::HeaderKind::Default;
  std::size_t depth = 0;  // the group depth that holds the story's group
  std::uint32_t part = 0;  // the note's part, taken when its group opens
  doc::Blocks blocks;
  doc::Paragraph para;
  bool has_content = false;
  std::uint64_t paragraphs = 0;  // paragraphs finished so far
  TableBuild table;
  // A comment's own words.
  std::string author, initials, date, ref, parent;
};

// A field from its "\field" to the end of its group.
struct OpenField {
  std::string instruction;
  std::size_t depth = 0;
  bool result = false;  // its result has begun
  bool link = false;    // a hyperlink: its result carries the link
  bool spanning = false;
  std::size_t story = 0;
  std::uint64_t paragraph = 0;
  std::size_t offset = 0;  // where the result begins in that paragraph
  doc::CharProps props;
};

struct StyleEntry {
  doc::Style style;
  std::optional<std::int32_t> based_on, next, link;
  std::optional<std::int32_t> list_override;
  std::uint8_t list_level = 0;
};

struct ListLevelBuild {
  doc::Level level;
  std::string text;     // \leveltext bytes: the length, then the text with level numbers as 0..8
  bool has_text = false;
};

struct ListBuild {
  std::vector<ListLevelBuild> levels;
  std::int32_t id = 0;
  std::string name;
};

struct OverrideBuild {
  std::int32_t list_id = 0;
  std::int32_t number = 0;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> starts;
  std::optional<std::uint8_t> level;           // the \lfolevel being read
  bool level_start = false;                    // it has \listoverridestartat
};

class RtfReader final : public Tokens {
 public:
  RtfReader();

  // ---- Tokens ----
  void open_group() override;
  void close_group() override;
  void control_word(const Word& word, bool star, bool group_start) override;
  void text(std::string_view text) override;
  void text_byte(std::uint8_t byte) override;
  void hex_byte(std::uint8_t byte) override;
  void binary(std::span<const std::uint8_t> bytes) override;
  std::uint32_t& fallback_skip() override { return skip_; }
  bool in_body_text() const override { return state_.dest == Dest::Body; }
  bool byte_pending() const override { return decoder_.pending(); }
  bool stopped() const override;

  // The document read so far, with every open story, table and paragraph finished.
  doc::Document finish();

 private:
  // ---- reader.cpp: groups, destinations, text, stories ----
  std::size_t depth() const { return stack_.size() + overflow_; }
  bool destination_word(const Word& w, bool star);
  void skip_word(const Word& w);
  void route(std::string_view text);
  void emit_char(char32_t c);
  void unicode(std::int32_t n);
  std::uint32_t codepage() const;
  Story& story() { return stories_.back(); }
  void open_story(StoryKind kind, doc::HeaderKind slot);
  void close_story();
  void append_text(std::string_view text);
  void append_object(doc::InlineObject object, const doc::CharProps& props);
  void finish_paragraph(bool in_cell);
  // Unsets the formatting of the paragraph's text that its styles give it anyway.
  void drop_style_formatting(doc::Paragraph& p);
  struct StyleFormat {
    doc::ParaProps para;
    doc::CharProps chr;
  };
  const StyleFormat& style_format(std::string_view id, bool paragraph_style);
  void end_section();
  const doc::CharProps& text_props();
  void note_left_out(std::string_view what);

  // ---- read_props.cpp: formatting words of text, paragraphs, sections and tables ----
  bool format_word(const Word& w, GroupState& state);
  bool char_word(const Word& w, GroupState& state);
  bool para_word(const Word& w, GroupState& state);
  bool border_word(const Word& w, GroupState& state);
  bool section_word(const Word& w);
  bool document_word(const Word& w);
  bool table_word(const Word& w);
  bool body_word(const Word& w);
  std::uint32_t revision(doc::RevisionKind kind, std::int32_t author, std::int32_t date);
  void apply_tracking(GroupState& state);
  doc::Border* border_target(GroupState& state);

  // ---- read_sheets.cpp: fonts, colours, styles, lists, revision authors, information ----
  void sheet_word(const Word& w);
  void sheet_text(std::string_view text);
  void finish_font();
  void finish_colour();
  void finish_style();
  void finish_style_sheet();
  void list_word(const Word& w);
  void finish_level(const GroupState& level);
  void override_word(const Word& w);
  void finish_override();
  void store_info();
  std::optional<doc::Rgb> colour(std::int32_t index) const;
  std::optional<doc::NumRef> list_ref(std::optional<std::int32_t> ls, std::uint8_t level);
  void build_numbering();

  // ---- read_tables.cpp: rows and cells ----
  void finish_cell();
  void finish_row();
  void finish_table();

  // ---- read_marks.cpp: fields, bookmarks, comments, notes, pictures ----
  void start_field();
  void field_result();
  void finish_field(OpenField field);
  void fields_at_paragraph_end();
  void start_picture();
  void picture_word(const Word& w);
  void picture_digit(std::uint8_t c);
  void finish_picture();
  void finish_mark(Dest dest, std::string text);
  void finish_annotation(Story& comment);
  std::string comment_key(std::string_view name);
  std::uint32_t comment_id(std::string_view ref);

  // ---- State ----
  GroupState state_;
  std::vector<GroupState> stack_;
  std::size_t overflow_ = 0;
  std::uint32_t skip_ = 0;
  std::optional<char32_t> high_surrogate_;
  doc::CharProps tracked_chr_;  // the text's formatting with its revision marks
  std::string mark_text_;  // the text of a bookmark, comment mark or annotation word group
  std::size_t mark_depth_ = 0;

  doc::Document doc_;
  std::vector<Story> stories_;
  std::vector<OpenField> fields_;
  std::size_t fields_made_ = 0;
  std::vector<std::string> left_out_;

  // Code pages.
  std::map<std::int32_t, std::uint32_t> font_codepages_;
  std::map<std::int32_t, bool> symbol_fonts_;
  std::uint32_t document_codepage_ = 1252;
  std::optional<std::int32_t> default_font_;
  formats::codepage::ByteDecoder decoder_;
  std::string decoded_;

  // The header's tables.
  std::map<std::int32_t, std::string> fonts_;
  std::int32_t font_number_ = 0;
  std::string font_name_;
  std::optional<std::uint32_t> pending_font_codepage_;
  bool pending_symbol_ = false;
  std::vector<std::optional<doc::Rgb>> colours_;
  doc::Rgb pending_rgb_{};
  bool colour_given_ = false;
  std::map<std::int32_t, StyleEntry> styles_;
  std::map<std::int32_t, std::string> style_ids_;
  std::int32_t style_number_ = 0;
  bool style_open_ = false;
  std::string style_name_;
  StyleEntry pending_style_;
  std::vector<ListBuild> lists_;
  std::vector<OverrideBuild> overrides_;
  std::map<std::int32_t, std::uint32_t> list_nums_;  // \ls number to Num id
  bool numbering_built_ = false;
  std::vector<std::tuple<std::string, std::int32_t, std::uint8_t>> style_lists_;  // (style id, \ls, \ilvl)
  std::vector<std::string> revision_authors_;
  std::string table_text_;  // a revision author or list name being gathered
  std::map<std::tuple<doc::RevisionKind, std::int32_t, std::int32_t>, std::uint32_t> revisions_;

  // Words that describe what a later word completes.
  doc::TabStop pending_tab_;
  std::uint32_t pending_page_start_ = 1;
  doc::LineNumbering pending_lines_;  // \linex, \linestarts and the restart, numbered or not
  bool lines_numbered_ = false;       // \linemod 1 or more
  std::int32_t cell_width_unit_ = 0;   // \clftsWidth
  std::int32_t table_width_unit_ = 0;  // \trftsWidth
  std::size_t column_ = 0;             // \colno, counted from 1

  // The page: the document's and the section being read.
  doc::SectionProps document_section_;
  doc::SectionProps section_;
  bool section_started_ = false;
  bool document_landscape_ = false;

  // The information group.
  bool info_open_ = false;
  std::size_t info_depth_ = 0;
  std::string info_text_;
  struct Time {
    bool open = false;
    std::size_t depth = 0;
    bool present = false;
    std::uint32_t year = 0, month = 1, day = 1, hour = 0, minute = 0;
  };
  Time created_, revised_;
  Time* time_ = nullptr;  // the date group being read

  // Pictures.
  bool picture_open_ = false;
  std::size_t picture_depth_ = 0;
  std::vector<std::uint8_t> picture_data_;
  std::optional<std::uint8_t> picture_half_;
  std::string picture_format_;
  std::optional<float> goal_w_, goal_h_;
  std::int32_t scale_x_ = 0, scale_y_ = 0;

  // Comments: the pending author and initials (before the annotation group), names to ids.
  std::string annotation_author_, annotation_initials_;
  std::map<std::string, std::uint32_t, std::less<>> comment_ids_;
  // The character formatting of each paragraph style's and character style's chain.
  std::map<std::pair<std::string, bool>, StyleFormat, std::less<>> style_formats_;
  std::uint32_t next_comment_ = 0;
  std::vector<std::uint32_t> ended_comments_;
  std::vector<std::pair<std::string, std::uint32_t>> comment_parents_;  // (parent ref, comment)
};

}  // namespace rtf::read
