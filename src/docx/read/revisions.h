// Tracked changes: one revision record per distinct (kind, author, date), and the records of
// formatting changes that keep the properties as they were before.
#pragma once

#include <cstdint>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/document_fwd.h"
#include "doc/para_props.h"
#include "docx/read/context.h"
#include "docx/xml.h"

namespace docx::read {

// Longest author (characters) and date (characters) a revision keeps.
inline constexpr std::size_t kMaxRevisionAuthor = 256;
inline constexpr std::size_t kMaxRevisionDate = 64;
// Longest original list label of a numbering change, in characters.
inline constexpr std::size_t kMaxNumChangeOriginal = 256;

// The id of the revision of that kind with the element's w:author and w:date; the first
// element with a given triple adds it to the document's list.
std::uint32_t register_revision(ReadContext& ctx, doc::RevisionKind kind, const XmlElement& e);

// The first w:rPrChange of a w:rPr: the old run properties (without links and tracking) and
// its format revision; empty without one.
doc::Box<doc::PropChange<doc::CharProps>> read_rpr_change(ReadContext& ctx,
                                                          const XmlElement& rpr);
// A w:pPrChange: the old paragraph properties (without tracking) and its format revision.
doc::PropChange<doc::ParaProps> read_ppr_change(ReadContext& ctx, const XmlElement& change);
// A w:numberingChange: the original label and its format revision.
doc::NumChange read_numbering_change(ReadContext& ctx, const XmlElement& change);

}  // namespace docx::read
