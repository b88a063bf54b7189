/*
 * Writes tracked changes as WordprocessingML: wrappers around runs, empty marks for paragraph
 * marks and rows, and the old properties of a format change. Model records refer to a revision by
 * its index in the document's list, from which the author and date are taken. Each element written
 * draws a fresh id from the counter in the context, so one revision can appear under several ids.
 * Runs are wrapped by a pair of calls that must get the same properties, with the run written in
 * between.
 */
#include "docx/write/revisions.h"

#include "doc/document.h"
#include "docx/write/props.h"

namespace docx::write {
namespace {

// An index past the end of the list gives null, and the callers decide what that means.
const doc::Revision* revision(const doc::Document& doc, std::uint32_t rev) {
  return rev < doc.revisions.size() ? &doc.revisions[rev] : nullptr;
}

bool written(const doc::Document& doc, const std::optional<std::uint32_t>& rev) {
  if (!rev) return false;
  const doc::Revision* r = revision(doc, *rev);
  // An index without a revision still counts as written for a run, and author_and_date then
  // supplies "Unknown" and no date. insertion_and_deletion is stricter and drops such an index.
  return !r || r->kind != doc::RevisionKind::Format;
}

std::pair<std::string, std::string> author_and_date(const doc::Document& doc, std::uint32_t rev) {
  const doc::Revision* r = revision(doc, rev);
  return {r && !r->author.empty() ? r->author : std::string("Unknown"),
          r ? r->date : std::string()};
}

// w:ins and w:del, each when set and naming an existing revision that is not a formatting one.
std::vector<MarkRevision> insertion_and_deletion(const doc::Document& doc, const std::optional<std::uint32_t>& ins,
                                                 const std::optional<std::uint32_t>& del) {
  std::vector<MarkRevision> list;
  // Collects without drawing ids, so a caller can test for an empty list before it opens the
  // enclosing element.
  const auto add = [&](std::string_view element, const std::optional<std::uint32_t>& rev) {
    if (!rev) return;
    const doc::Revision* r = revision(doc, *rev);
    if (r && r->kind != doc::RevisionKind::Format) list.push_back({element, *rev});
  };
  add("w:ins", ins);
  add("w:del", del);
  return list;
}

}  // namespace

ChangeAttrs::ChangeAttrs(std::string id, std::string author, std::string date,
                         std::optional<std::string> original)
    : id_(std::move(id)), author_(std::move(author)), date_(std::move(date)) {
  // Built from the members, because the parameters have been moved from. Id and author are always
  // present. An empty date is left out, while an original is written even when empty: no date plus
  // an original makes three attributes.
  attrs_[count_++] = {"w:id", id_};
  attrs_[count_++] = {"w:author", author_};
  if (!date_.empty()) attrs_[count_++] = {"w:date", date_};
  if (original) {
    original_ = std::move(*original);
    attrs_[count_++] = {"w:original", original_};
  }
}

ChangeAttrs change_attrs(WriteContext& ctx, std::uint32_t rev) {
  auto [author, date] = author_and_date(ctx.document, rev);
  // The counter is raised before use, so a counter at 4 gives the id "5".
  return ChangeAttrs(std::to_string(++ctx.revision_id), std::move(author), std::move(date));
}

ChangeAttrs numbering_change_attrs(WriteContext& ctx, const doc::NumChange& change) {
  auto [author, date] = author_and_date(ctx.document, change.rev);
  return ChangeAttrs(std::to_string(++ctx.revision_id), std::move(author), std::move(date),
                     change.original);
}

bool numbering_inserted(const doc::Document& doc, const doc::NumChange& change) {
  const doc::Revision* r = revision(doc, change.rev);
  // Unlike the test for runs, an unknown revision does not count as an insertion here.
  return r && r->kind == doc::RevisionKind::Insert;
}

bool insertion_written(const doc::Document& doc, const doc::CharProps& props) {
  return written(doc, props.ins);
}

bool deletion_written(const doc::Document& doc, const doc::CharProps& props) {
  return written(doc, props.del);
}

void open_run_revisions(WriteContext& ctx, std::string& out, const doc::CharProps& props) {
  // The insertion is opened first and so encloses the deletion when a run has both.
  if (insertion_written(ctx.document, props)) {
    const ChangeAttrs a = change_attrs(ctx, *props.ins);
    xml::open_tag(out, "w:ins", a.attrs());
  }
  if (deletion_written(ctx.document, props)) {
    const ChangeAttrs a = change_attrs(ctx, *props.del);
    xml::open_tag(out, "w:del", a.attrs());
  }
}

void close_run_revisions(WriteContext& ctx, std::string& out, const doc::CharProps& props) {
  // Closes in reverse order of opening. The same tests are repeated instead of remembering what
  // was opened, so the properties and the revision list must not change in between.
  if (deletion_written(ctx.document, props)) xml::close_tag(out, "w:del");
  if (insertion_written(ctx.document, props)) xml::close_tag(out, "w:ins");
}

void write_rpr_change(WriteContext& ctx, std::string& out,
                      const doc::PropChange<doc::CharProps>& change) {
  const ChangeAttrs a = change_attrs(ctx, change.rev);
  xml::open_tag(out, "w:rPrChange", a.attrs());
  xml::open_tag(out, "w:rPr");
  // The old properties need a "w:rPr" of their own inside the change; run_props writes only the
  // children.
  run_props(out, change.old);
  xml::close_tag(out, "w:rPr");
  xml::close_tag(out, "w:rPrChange");
}

std::vector<MarkRevision> mark_revisions(const doc::Document& doc, const doc::CharProps& mark) {
  return insertion_and_deletion(doc, mark.ins, mark.del);
}

std::vector<MarkRevision> row_revisions(const doc::Document& doc, const doc::RowProps& row) {
  return insertion_and_deletion(doc, row.ins, row.del);
}

void write_mark_revisions(WriteContext& ctx, std::string& out,
                          const std::vector<MarkRevision>& list) {
  for (const MarkRevision& m : list) {
    const ChangeAttrs a = change_attrs(ctx, m.rev);
    xml::empty_tag(out, m.element, a.attrs());
  }
}

void write_ppr_change(WriteContext& ctx, std::string& out,
                      const doc::PropChange<doc::ParaProps>& change) {
  const ChangeAttrs a = change_attrs(ctx, change.rev);
  xml::open_tag(out, "w:pPrChange", a.attrs());
  xml::open_tag(out, "w:pPr");
  // The old properties are written without the drop-cap frame and without a numbering change.
  para_props(out, change.old, false);
  xml::close_tag(out, "w:pPr");
  xml::close_tag(out, "w:pPrChange");
}

}  // namespace docx::write
