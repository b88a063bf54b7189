// The Markdown reader: a strict subset of the common Markdown grammar with pipe tables and
// strike-through. Lines and blocks, lists and tables build the interchange model; the
// inline parser turns one text into inline items. It never fails and keeps no state
// between calls; pictures come from "data:" URIs, and for a file read from a path from the
// picture source its caller gives (the files beside it, as our writer puts them there).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/white_space.h"
#include "doc/document_fwd.h"
#include "formats/model.h"

namespace formats::markdown {

// ---- Blocks ----

doc::Document read_markdown(std::string_view text);
model::ModelDoc parse_markdown(std::string_view text);
// Where pictures referred to by path come from: the bytes of an image's destination that is
// not a data URI, or null.
using PictureSource = std::function<doc::SharedBytes(std::string_view destination)>;
doc::Document read_markdown_file(std::string_view text, const PictureSource& source);
model::ModelDoc parse_markdown(std::string_view text, const PictureSource& source);

// The lines of a text: views of the text itself, or of `expanded` for the lines whose leading
// tabs became spaces (a deque keeps them in place as it grows).
using Lines = std::vector<std::string_view>;
struct PreparedLines {
  std::deque<std::string> expanded;
  Lines lines;
};
PreparedLines split_lines(std::string_view text);
// A lower bound of the blocks the text reads as, found without building any: every line after
// a blank line (or the first) that starts at the margin with what opens no code, fence or
// quote starts at least one block.
std::uint64_t least_blocks(std::string_view text);
// Whether the line starts with a space or a tab and holds a tab: `expand_tabs` changes it.
bool has_leading_tabs(std::string_view line);
std::string expand_tabs(std::string_view line);
std::vector<model::ModelBlock> parse_blocks(const Lines& lines, std::size_t depth, std::uint8_t list_level);
// Reads the list whose first marker line is `first`; returns the index after it.
std::size_t parse_list(const Lines& lines, std::size_t first, std::size_t depth, std::uint8_t list_level,
                       std::vector<model::ModelBlock>& out);
std::string join_paragraph_lines(std::span<const std::string_view> lines);
std::optional<std::pair<int, std::string>> atx_heading(std::string_view line);
std::optional<std::pair<char, std::size_t>> fence_opener(std::string_view line);

struct ListMarker {
  std::size_t length = 0;  // bytes
  char character = 0;      // "*", "+", "-", or the delimiter "." / ")"
  std::uint32_t start = 1;
  bool ordered = false;
};
std::optional<ListMarker> parse_list_marker(std::string_view line);
bool list_may_interrupt(std::string_view line, const ListMarker& marker);
bool starts_block(std::string_view line);

// ---- Tables ----

// The table whose header is line `index`, and the index after it; none when it is not one.
std::optional<std::pair<model::ModelBlock, std::size_t>> try_table(const Lines& lines, std::size_t index,
                                                                   std::size_t depth);
std::vector<std::string> split_table_row(std::string_view row);

// ---- Inlines ----

model::Inlines parse_inlines(std::string_view text, const model::SpanStyle& style, std::size_t depth);
// The picture source of the parse running on this thread (set by parse_markdown for its
// length); none: only data URIs give pictures.
class PictureScope {
 public:
  explicit PictureScope(const PictureSource* source);
  ~PictureScope();
  PictureScope(const PictureScope&) = delete;
  PictureScope& operator=(const PictureScope&) = delete;
  static const PictureSource* current();

 private:
  const PictureSource* previous_;
};
// The notes of the parse running on this thread (set by parse_markdown for its length): the
// labels the text defines, the number each label's first reference gave it (footnotes and
// endnotes, told apart by their labels, each counted from 1) and the definitions' blocks.
struct NoteDefinitions {
  std::unordered_set<std::string> defined;
  std::vector<std::pair<std::string, model::ModelInline::NoteRef>> numbered;  // in order
  std::unordered_map<std::string, model::ModelInline::NoteRef> numbers;
  std::array<std::uint32_t, 2> counts{};
  std::unordered_map<std::string, std::vector<model::ModelBlock>> blocks;

  // The reference for a defined label (numbered at its first reference); none for another.
  std::optional<model::ModelInline::NoteRef> reference(std::string_view label);
};
class NoteScope {
 public:
  explicit NoteScope(NoteDefinitions* notes);
  ~NoteScope();
  NoteScope(const NoteScope&) = delete;
  NoteScope& operator=(const NoteScope&) = delete;
  static NoteDefinitions* current();

 private:
  NoteDefinitions* previous_;
};
// The label of a note definition's line ("[^label]: text") and the length of its opening;
// none for another line.
std::optional<std::pair<std::string_view, std::size_t>> note_definition(std::string_view line);
std::string unescape_destination(std::string_view text);
std::optional<std::string> tag_attribute(std::string_view tag, std::string_view name);
std::string plain_text_of(const model::Inlines& inlines);

// ---- Character classes (Unicode properties) ----

using base::is_white_space;
using base::trim_white_space;
bool is_punctuation(char32_t cp);
// Nothing but Unicode white space?
bool is_blank(std::string_view text);

}  // namespace formats::markdown
