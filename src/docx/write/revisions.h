// Tracked-change markup: w:ins and w:del around runs and in paragraph marks, the property
// change elements, and the attribute lists of the other change elements. Every mark takes
// the next number of the package's revision counter, so numbers follow the writing order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/char_props.h"
#include "doc/para_props.h"
#include "doc/table_props.h"
#include "docx/write/context.h"
#include "docx/xml.h"

namespace docx::write {

// "w:id", "w:author", "w:date" when the revision has a date, and for a numbering change
// "w:original". The attribute list views the record's own texts, so the record never moves.
class ChangeAttrs {
 public:
  ChangeAttrs(std::string id, std::string author, std::string date,
              std::optional<std::string> original = std::nullopt);
  ChangeAttrs(const ChangeAttrs&) = delete;
  ChangeAttrs& operator=(const ChangeAttrs&) = delete;

  xml::WriteAttrs attrs() const { return {attrs_.data(), count_}; }

 private:
  std::string id_, author_, date_, original_;
  std::array<xml::WriteAttr, 4> attrs_;
  std::size_t count_ = 0;
};

// Takes the next mark number; the author is "Unknown" for a missing revision or an empty
// author, the date empty for a missing revision.
ChangeAttrs change_attrs(WriteContext& ctx, std::uint32_t rev);
// change_attrs of the numbering change's revision followed by "w:original".
ChangeAttrs numbering_change_attrs(WriteContext& ctx, const doc::NumChange& change);
// Whether the numbering change is an insertion of numbering properties: its revision exists
// and inserts.
bool numbering_inserted(const doc::Document& doc, const doc::NumChange& change);

// Whether a run's insertion or deletion is written: set, and its revision missing or not a
// formatting revision.
bool insertion_written(const doc::Document& doc, const doc::CharProps& props);
bool deletion_written(const doc::Document& doc, const doc::CharProps& props);

// The wrappers around every run: w:ins, then w:del, and their closing in reverse order.
void open_run_revisions(WriteContext& ctx, std::string& out, const doc::CharProps& props);
void close_run_revisions(WriteContext& ctx, std::string& out, const doc::CharProps& props);

// w:rPrChange holding the old run properties (its w:rPr is written even when empty).
void write_rpr_change(WriteContext& ctx, std::string& out, const doc::PropChange<doc::CharProps>& change);

// The paragraph mark's empty w:ins and w:del elements: each when set and naming an existing
// revision that is not a formatting one.
struct MarkRevision {
  std::string_view element;
  std::uint32_t rev = 0;
};
std::vector<MarkRevision> mark_revisions(const doc::Document& doc, const doc::CharProps& mark);
// The same for a table row's own insertion and deletion.
std::vector<MarkRevision> row_revisions(const doc::Document& doc, const doc::RowProps& row);
void write_mark_revisions(WriteContext& ctx, std::string& out, const std::vector<MarkRevision>& list);

// w:pPrChange holding the old paragraph properties, without drop-cap frame or numbering change.
void write_ppr_change(WriteContext& ctx, std::string& out, const doc::PropChange<doc::ParaProps>& change);

}  // namespace docx::write
