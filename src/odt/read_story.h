// The state of the content pass that its files share: a story being read with its open
// paragraph, lists and tables, and the frames, fields and indexes open around the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "odt/read_content.h"

namespace odt::read {

struct ContentReader::ListEntry {
  std::optional<std::string> style;
  // The open item's own list style ("text:style-override"), which labels it and the lists
  // inside it that name none in place of the list's.
  std::optional<std::string> item_style;
  bool item_open = false;
  bool header = false;  // the open item is a list header, which has no label
};

// The lists open around the text: the list of the outermost one (which its nested lists count
// in), the open lists and their items.
struct ContentReader::ListContext {
  std::optional<ListNumbering::List> list;
  std::vector<ListEntry> lists;
  std::vector<bool> continuation;
  std::optional<std::uint32_t> item_start;  // the open item's "text:start-value"
};

// A field being read: its instruction and the text it shows.
struct ContentReader::OpenField {
  std::string instr;
  std::string result;
  doc::CharProps props;
  bool locked = false;
  std::optional<std::string> bookmark;  // a sequence number a reference names
};

// An index being read: the field its first paragraph takes, once.
struct ContentReader::OpenIndex {
  std::string instr;
  bool in_title = false;
  bool placed = false;
};

struct ContentReader::TableBuilder {
  doc::Table table;  // its properties and the rows finished so far
  doc::Row row;      // the row being read
  std::uint32_t row_repeats = 1;
  std::uint32_t covered = 0;  // covered cells still to come of the last cell's column span
  std::uint64_t column = 0;   // the grid column of the current row's next cell
  // The cell of the row above at or after `column`, by index and grid column.
  std::size_t above = 0;
  std::uint64_t above_column = 0;
  bool in_header_rows = false;
  std::vector<float> widths;      // the columns' widths, points
  std::vector<float> shares;      // their shares where only those are known
  bool widths_known = true;
  std::vector<std::string> cell_styles;  // each column's default cell style
  // The cells being read, innermost last (a cell's repeat count with it).
  struct PendingCell {
    doc::Cell cell;
    std::uint32_t repeats = 1;
    std::uint32_t rowspan = 1;
  };
  std::optional<PendingCell> cell;
  std::vector<std::uint32_t> rowspans;  // of the current row's cells, for the rows below

  void start_row();
  void add(doc::Cell cell);
  // The cell of the row above that starts at the current row's next grid column, if any;
  // the columns only go forward, so a row costs one walk of the row above.
  const doc::Cell* cell_above();
};

// A frame or drawing shape being read, and what it holds.
struct ContentReader::Frame {
  std::string anchor;  // "text:anchor-type"
  std::optional<float> x, y, width, height;
  std::string style;
  std::string alt;
  std::optional<doc::ShapeKind> shape;  // a drawing shape, not a frame
  bool in_paragraph = false;            // a paragraph was open where it stands
  std::optional<doc::InlineObject> content;  // its picture or equation
  bool tried_picture = false;
  bool unread_picture = false;
  std::optional<std::uint32_t> story;  // its text box's part
  std::optional<float> min_height;     // its text box's
};

struct ContentReader::Story {
  StoryKind kind = StoryKind::body;
  std::size_t depth = 0;  // the element depth its element started at
  // The block lists: the story's own, then one per open cell.
  std::vector<doc::Blocks> blocks;
  std::optional<doc::Paragraph> paragraph;
  // A list of runs with room, for the next paragraph to be built in: a paragraph keeps a list
  // of its own size.
  std::vector<doc::Run> spare_runs;
  std::vector<doc::CharProps> spans;  // the text's formatting, the open paragraph's first
  const ParagraphUse* use = nullptr;  // the open paragraph's style
  bool append_index_field = false;    // the open paragraph ends with its index's field
  ListContext lists;
  std::vector<ListContext> saved_lists;
  std::vector<TableBuilder> tables;
  std::size_t flat_tables = 0;              // tables open past kMaxTableDepth, read as paragraphs
  std::vector<doc::InlineObject> waiting;   // objects anchored before any paragraph
  std::optional<OpenField> field;
  std::size_t field_depth = 0;  // fields inside the open one, read as its text
  bool after_element_space = false;  // the last text came from text:s, a tab or a line break
  bool space_at_end = false;         // the open paragraph ends in a space of its character data
  bool continuation = false;         // the open paragraph is more of its list item
  bool first_block = true;           // no block has been read into the story yet
  // A note's kind and mark, a comment's record.
  doc::NoteKind note = doc::NoteKind::Footnote;
  std::string note_mark;
  doc::Comment comment;
  std::optional<std::string> comment_name;
  std::optional<std::string> comment_parent;
  std::string deleted_id;  // a deletion's region
};

}  // namespace odt::read
