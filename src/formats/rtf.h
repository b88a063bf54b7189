// Rich Text Format: the reader (a byte-exact lexer feeding a group-state machine that builds
// the interchange model) and the writer (7-bit RTF of the interchange model, with fonts,
// colours, lists, tables, links, bookmarks and pictures). Pure functions; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/failure.h"
#include "doc/document.h"
#include "formats/model.h"

namespace formats::rtf {

// The one error the reader gives.
inline constexpr std::string_view kNotRtf = "not an RTF document (it doesn't start with {\\rtf)";

// The document's interchange model. Only a missing "{\rtf" signature fails; everything after
// it is read as far as it goes.
base::Result<model::ModelDoc> read_model(std::span<const std::uint8_t> bytes);
base::Result<doc::Document> read_rtf(std::span<const std::uint8_t> bytes);

// The link target of a HYPERLINK field instruction ("\l" makes it a "#" fragment).
std::optional<std::string> hyperlink_target(std::string_view instruction);

// "Unsigned decimal with an optional leading +": the whole text must be such a number that
// fits the range; none otherwise.
std::optional<std::uint32_t> parse_unsigned(std::string_view text, std::uint32_t max);

// ---- Writer ----

// Text as 7-bit RTF: control symbols and words for the special characters, "\uN?" (N the
// UTF-16 code unit as a signed 16-bit number) above U+007F, other controls dropped.
std::string escape_text(std::string_view text);

// Points to twips: x 20 rounded half away from zero, saturating, 0 for not-a-number.
std::int64_t twips(double points);

// The numbering state of one export: fonts ("\fN", entry 0 the default font), colours
// ("\cfN", counted from 1 after the automatic colour) and lists ("\lsN", from 1).
struct RtfWriter {
  std::vector<std::string> fonts;
  std::vector<doc::Rgb> colours;
  // Per list, each level's kind, the labels the model states and the number its first item
  // has where the document counts on from an earlier list (0: its own start).
  struct List {
    std::array<model::ModelListKind, 9> kinds{};
    std::array<std::optional<model::ModelListLevel>, 9> labels{};
    std::array<std::uint32_t, 9> starts{};
    std::array<bool, 9> seen{};  // an item has given the level its kind, labels and start

    // The first number of level `j`.
    std::uint32_t start(std::size_t j) const;
  };
  std::vector<List> lists;
  // The lists the model names by id: the list (index into `lists`) their items are written in
  // and what those items counted. A restart begins another list.
  struct NamedList {
    std::size_t list = 0;
    model::ListCount count;
  };
  std::unordered_map<std::uint32_t, NamedList> named_lists;
  // Whether a table inside a table cell was written as its cells' paragraphs.
  bool flattened_tables = false;

  // The number of the font, matched by length and ASCII case, appended when new.
  std::size_t font_index(std::string_view name);
  // The number of the colour, appended when new.
  std::size_t colour_index(doc::Rgb rgb);
};

// A list paragraph's list number and visible marker.
struct ListInfo {
  std::size_t number = 0;
  std::string marker;
};

// What a save notes (base::note_write_change) when it wrote tables inside table cells as their
// cells' paragraphs.
inline constexpr std::string_view kFlattenedTablesNote =
    "tables inside table cells were written as the paragraphs of their cells";

// Blocks as RTF body text: every block but the last ends with "\par", the last with `last`.
// Tables at the top level become rows; tables in cells (or flattened ones, depth > 0) become
// their cells' paragraphs.
void write_blocks(RtfWriter& writer, const std::vector<model::ModelBlock>& blocks, bool in_cell,
                  std::string_view last, std::size_t depth, std::string& out);
// One paragraph: its head of control words, its runs, its terminator and a line feed.
void write_paragraph(RtfWriter& writer, const model::ModelParagraph& paragraph, bool in_cell,
                     const std::optional<ListInfo>& list, std::string_view terminator, std::string& out);

// The whole document as RTF; never fails, the same bytes for the same document.
std::string write_rtf(const doc::Document& document);

}  // namespace formats::rtf
