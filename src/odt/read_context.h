// What every pass of one read shares: the document being built, the styles read, the lists of
// its stories, the package's entries, and the indexes that join what one place of the file
// names to what another defines (tracked changes by their ids, comments by their names). Owned
// by one read on its thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "doc/document.h"
#include "odt/read_lists.h"
#include "odt/read_sheet.h"
#include "odt/read_styles.h"

namespace odt::read {

// The most parts a document keeps (notes, comments, headers, footers, text boxes), as a .docx.
inline constexpr std::size_t kMaxParts = 200'000;

// The bytes of a package entry by its path; none for a missing one or past the pictures'
// budget.
using EntryLoader = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view path)>;

struct Context {
  Context(doc::Document& document, Styles& file_styles)
      : doc(document), styles(file_styles), sheet(file_styles), body_lists(document.numbering),
        side_lists(document.numbering) {}

  doc::Document& doc;
  Styles& styles;
  SheetBuilder sheet;
  // The body's lists and the outline's numbers; the lists of every other story, which the
  // labelling pass counts apart.
  ListNumbering body_lists;
  ListNumbering side_lists;
  std::optional<ListNumbering::List> outline;
  EntryLoader pictures;  // counted against the pictures' budget
  EntryLoader entries;   // embedded objects' parts

  // Tracked changes: each region's revision by the region's id, and what a deletion removed.
  std::map<std::string, std::uint32_t, std::less<>> revisions;
  std::map<std::string, doc::Blocks, std::less<>> deleted;
  // Comments by their names, for the ends of their ranges and their replies.
  std::map<std::string, std::uint32_t, std::less<>> comments_by_name;
  std::set<std::uint32_t> open_ranges;  // comments whose range has not ended yet
  std::uint32_t next_comment = 0;
  // Parts left out past kMaxParts, by what they were.
  std::size_t parts_left_out = 0;
  // The text boxes that grow with their text, by their parts, with their least heights.
  std::map<std::uint32_t, float> growing_boxes;

  // What the file holds that the document has no place for, each said once.
  std::uint32_t not_kept = 0;  // bits of doc::NotKept
  std::vector<std::string> left_out;
  void note_not_kept(doc::NotKept kind) { not_kept |= 1u << static_cast<unsigned>(kind); }
  void note_left_out(std::string_view what);
  // The model's id of a text style the file names, none for a name it does not define.
  std::optional<std::string> text_style_id(const std::optional<std::string>& name);

  // A new part, none past kMaxParts or the model's ids.
  std::optional<std::uint32_t> add_part(doc::PartKind kind, doc::Blocks blocks);
};

}  // namespace odt::read
