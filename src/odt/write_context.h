// The state one write of a package shares between its part writers: the automatic styles of
// content.xml and of styles.xml, the lists and their counting, notes, comments, tracked
// changes, pictures, formula objects and the names handed out. Made once per write_odt call
// and dropped when it returns, so every name and counter starts afresh for each package and
// equal documents give equal bytes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "doc/document.h"
#include "doc/numbering.h"
#include "doc/styles.h"

namespace odt::write {

enum class Family : std::uint8_t { paragraph, text, graphic, table, table_column, table_row, table_cell, section };

// The automatic styles of one XML part, each family named in order of first use ("P1", "T1",
// "fr1"; with a prefix, as styles.xml's are, "MP1"). Equal styles share one name.
class AutomaticStyles {
 public:
  explicit AutomaticStyles(std::string prefix) : prefix_(std::move(prefix)) {}

  // The name of the style of the family with these attributes of style:style (each after a
  // blank) and this content (its properties elements).
  const std::string& name(Family family, std::string_view attributes, std::string_view content);
  // Every style in order of first use.
  void write(std::string& out) const;

 private:
  struct Entry {
    Family family;
    std::string name;
    std::string attributes;
    std::string content;
  };
  std::string prefix_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // family, attributes and content
  std::array<std::uint32_t, 8> counts_{};
};

// A tracked change as the package's change list states it.
struct ChangedRegion {
  doc::RevisionKind kind = doc::RevisionKind::Insert;
  std::uint32_t rev = 0;
  std::string deleted;  // a deletion's content: the paragraphs it took out
};

// A list the package continues: the xml:id of its first text:list and what ODF has counted
// in it so far, per level one more than the number given last (0: none yet).
struct ListChain {
  std::string xml_id;
  std::array<std::uint64_t, 10> counted{};
};

// A master page: the section whose page it is (its page layout) and the headers and footers
// its pages show, each slot inherited from the sections before.
struct MasterPage {
  std::string name;
  doc::SectionProps page;
  doc::HeaderSet headers;
  doc::HeaderSet footers;
  // A section that starts on an odd or even page begins with a master page of right ("right")
  // or left ("left") pages only, followed by its own (`next`).
  std::string usage;
  std::string next;
};

// A formula object of the package: its folder name ("Object 1") and its MathML.
struct FormulaObject {
  std::string name;
  std::string mathml;
};

// A picture stored in the package.
struct StoredPicture {
  std::string path;  // "Pictures/image1.png"
  doc::SharedBytes bytes;
  std::string media_type;
};

struct WriteContext {
  explicit WriteContext(const doc::Document& doc) : document(doc), styles(doc.styles) {}

  const doc::Document& document;
  doc::StyleLookup styles;
  AutomaticStyles content_styles{""};
  AutomaticStyles master_styles{"M"};
  // Where the part being written puts its automatic styles: content.xml's, or styles.xml's
  // while headers and footers are written.
  AutomaticStyles* automatic = &content_styles;
  bool in_master = false;  // headers and footers: no change marks (styles.xml has no change list)
  bool in_toc = false;     // the entries of a table of contents: its field is the index itself

  std::vector<MasterPage> masters;

  // Lists: the model's own count (the labels it shows), each list instance's chain in the
  // package, and the list styles written (by num id).
  doc::NumberingCounters numbering;
  std::map<std::uint32_t, ListChain> chains;
  std::map<std::uint32_t, std::array<const doc::Level*, 9>> list_levels;  // by num id
  std::set<std::uint32_t> list_styles;
  std::uint32_t list_ids = 0;

  // Notes by part id in order of first reference, each kind numbered apart.
  std::unordered_map<std::uint32_t, std::uint32_t> footnote_numbers;
  std::unordered_map<std::uint32_t, std::uint32_t> endnote_numbers;
  std::uint32_t note_ids = 0;
  std::optional<std::uint32_t> note_in_progress;  // its own reference mark is not written again
  // Comments: the ids whose start and whose end stand in a story, and the replies without
  // marks of their own, by the marked comment they answer.
  std::set<std::uint32_t> comment_starts;
  std::set<std::uint32_t> comment_ends;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> unmarked_replies;
  std::vector<std::uint32_t> unmarked_comments;  // nothing marks them or what they answer
  std::set<std::uint32_t> written_comments;
  // Bookmarks whose end stands in a story (one without is written as a point), and those
  // started and ended so far: a name is written once.
  std::set<std::string> bookmark_ends;
  std::set<std::string> started_bookmarks;
  std::set<std::string> ended_bookmarks;

  // The change list; a deletion's content is gathered into its entry while the text around it
  // is written (a deque: entries stay where they are while others are added).
  std::deque<ChangedRegion> changes;
  // An inserted paragraph mark's change, which ends at the start of the next paragraph.
  std::optional<std::string> pending_mark_insertion;

  std::map<std::string, std::string> picture_paths;  // media name -> package path
  std::vector<StoredPicture> pictures;
  std::vector<FormulaObject> formulas;
  std::uint32_t frames = 0;
  std::set<std::string> sequences;  // the names of caption sequences used
  // The data styles of date and time fields, for styles.xml, by their content.
  std::string data_styles;
  std::map<std::string, std::string> data_style_names;
  std::uint32_t tables = 0;
  std::uint32_t sections = 0;
  std::uint32_t fieldmarks = 0;
  std::uint32_t indexes = 0;
  doc::NestGuard nest_guard;
  std::uint32_t depth = 0;  // tables, frames and notes around what is written
};

}  // namespace odt::write
