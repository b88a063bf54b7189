/*
 * Turns tracked-change elements into revision ids and, for formatting and numbering changes, a
 * record of the earlier state. The three change readers take the old value from the element and
 * then call register_revision, which lets elements with the same kind, author and date share one
 * entry in the document's list. A missing author or date counts as an empty string, so such an
 * element still gets an id.
 */
#include "docx/read/revisions.h"

#include <string>
#include <tuple>
#include <utility>

#include "base/utf8.h"
#include "doc/document.h"
#include "docx/read/para_props.h"
#include "docx/read/run_props.h"

namespace docx::read {

std::uint32_t register_revision(ReadContext& ctx, doc::RevisionKind kind, const XmlElement& e) {
  const std::string_view author = base::utf8::take_chars(e.attr("w:author").value_or(""), kMaxRevisionAuthor);
  const std::string_view date = base::utf8::take_chars(e.attr("w:date").value_or(""), kMaxRevisionDate);
  // Built from the shortened strings: two authors that differ only after the 256th character share
  // one revision.
  auto key = std::make_tuple(kind, std::string(author), std::string(date));
  if (const auto it = ctx.revision_ids.find(key); it != ctx.revision_ids.end()) return it->second;
  // The id is the entry's index in ctx.doc.revisions, so with three entries present the new one
  // gets 3. Removing or reordering entries would make ids already handed out point at the wrong
  // revision.
  const auto id = static_cast<std::uint32_t>(ctx.doc.revisions.size());
  ctx.doc.revisions.push_back(doc::Revision{kind, std::get<1>(key), std::get<2>(key)});
  // The key is moved from here, so this has to follow the push_back that copies its strings.
  ctx.revision_ids.emplace(std::move(key), id);
  return id;
}

doc::Box<doc::PropChange<doc::CharProps>> read_rpr_change(ReadContext& ctx,
                                                          const XmlElement& rpr) {
  const XmlElement* change = rpr.child("w:rPrChange");
  if (!change) return {};
  doc::PropChange<doc::CharProps> out;
  // Without an inner w:rPr the old properties stay at their defaults, and the change is registered
  // all the same.
  if (const XmlElement* old = change->child("w:rPr"))
    out.old = read_rpr(ctx, *old).without_link_and_tracking();
  out.rev = register_revision(ctx, doc::RevisionKind::Format, *change);
  return out;
}

doc::PropChange<doc::ParaProps> read_ppr_change(ReadContext& ctx, const XmlElement& change) {
  doc::PropChange<doc::ParaProps> out;
  if (const XmlElement* old = change.child("w:pPr"))
    out.old = read_ppr(ctx, *old).props.without_tracking();
  out.rev = register_revision(ctx, doc::RevisionKind::Format, change);
  return out;
}

doc::NumChange read_numbering_change(ReadContext& ctx, const XmlElement& change) {
  doc::NumChange out;
  out.original = std::string(
      base::utf8::take_chars(change.attr("w:original").value_or(""), kMaxNumChangeOriginal));
  out.rev = register_revision(ctx, doc::RevisionKind::Format, change);
  return out;
}

}  // namespace docx::read
