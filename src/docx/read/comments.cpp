/*
 * Reads w:comment elements into document parts and doc::Comment records, then adds reply links and
 * resolved states. The loop in read_comments gives a comment its numeric key and records two ways
 * back to that key: ctx.comment_ids by the file's id text, and para_ids by the id of the comment's
 * last paragraph. read_extended finds comments through para_ids, so it must run after the loop.
 * The finished map replaces ctx.doc.comments only at the end, so a parse error leaves the
 * document's comments untouched.
 */
#include "docx/read/comments.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/read_budget.h"
#include "doc/document.h"
#include "doc/part.h"
#include "docx/read/body.h"
#include "docx/read/notes.h"

namespace docx::read {
namespace {

// Digits only, optionally after one "+", 0 to 4,294,967,295.
std::optional<std::uint32_t> numeric_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // This check turns away "-1", "++5" and text with spaces before from_chars sees them.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Parsing into 64 bits lets 4294967296 be read and then refused by range instead of wrapping to
  // 0; longer digit runs fail through ec.
  if (ec != std::errc() || end != text.data() + text.size() || v > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

using ParaIds = std::map<std::string, std::uint32_t, std::less<>>;

void read_extended(ReadContext& ctx, std::string_view part_name, const ParaIds& para_ids,
                   std::map<std::uint32_t, doc::Comment>& comments) {
  const auto parsed = xml_part(ctx, part_name);
  if (!parsed || !*parsed) return;
  auto lookup = [&](std::optional<std::string_view> para_id) -> std::optional<std::uint32_t> {
    if (!para_id) return std::nullopt;
    const auto it = para_ids.find(*para_id);
    if (it == para_ids.end()) return std::nullopt;
    return it->second;
  };
  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* e = n.element();
    if (!e || e->local_name() != "commentEx") continue;
    const auto key = lookup(e->attr("w15:paraId"));
    if (!key) continue;
    // The key comes from para_ids, whose keys were all stored in comments by the loop, so
    // operator[] never creates an empty record here.
    doc::Comment& comment = comments[*key];
    const auto parent = lookup(e->attr("w15:paraIdParent"));
    // A comment naming itself as parent, or a parent that is not known, becomes a top-level
    // comment.
    comment.parent = parent && *parent != *key ? parent : std::nullopt;
    const auto done = e->attr("w15:done");
    comment.resolved = done == "true" || done == "1";
  }
}

}  // namespace

DocxResult<void> read_comments(ReadContext& ctx, std::string_view part_name,
                               std::optional<std::string_view> extended_part) {
  if (!ctx.package) return {};
  auto parsed = xml_part(ctx, part_name);
  if (!parsed) return {};
  if (!*parsed) return docx_fail(std::move(parsed->error()));
  const std::vector<Relationship> rels = relationships(ctx, part_name);

  std::map<std::uint32_t, doc::Comment> comments;
  ParaIds para_ids;
  // Keys are only ever added, so the smallest free key never goes down.
  std::uint32_t free_key = 0;
  std::size_t left_out = 0;
  for (const XmlNode& n : (*parsed)->root().children) {
    const XmlElement* e = n.element();
    if (!e || e->name != "w:comment") continue;
    const std::string_view id_text = e->attr("w:id").value_or("");
    // The first comment with an id wins. A missing id counts as the empty text, so a second
    // comment without one is skipped too, and neither is counted in left_out.
    if (ctx.comment_ids.contains(id_text)) continue;
    if (ctx.doc.parts.size() >= kMaxStoryParts) {
      ++left_out;
      continue;
    }

    std::uint32_t key;
    // Different id texts can claim one number: with ids "abc" and "0", "abc" takes free key 0 and
    // "0" then falls through to key 1.
    if (const auto number = numeric_id(id_text); number && !comments.contains(*number)) {
      key = *number;
    } else {
      while (comments.contains(free_key)) ++free_key;
      key = free_key;
    }

    StoryState state;
    doc::Blocks blocks;
    read_blocks(ctx, state, *e, rels, blocks, 0);
    // Marks still pending in state must reach blocks before blocks is moved into the new part.
    flush_pending_marks(state, blocks);
    const auto part = ctx.doc.add_part(doc::PartKind::Comment, std::move(blocks));
    if (!part) {
      ++left_out;
      continue;
    }

    const XmlElement* last_para = nullptr;
    // Only direct w:p children count, and the last one is the paragraph whose id the extended part
    // is matched against.
    for (const XmlNode& c : e->children)
      if (const XmlElement* p = c.element(); p && p->name == "w:p") last_para = p;
    if (last_para)
      if (const auto para_id = last_para->attr("w14:paraId"))
        para_ids.insert_or_assign(std::string(*para_id), key);

    doc::Comment comment;
    comment.author = std::string(e->attr("w:author").value_or(""));
    comment.initials = std::string(e->attr("w:initials").value_or(""));
    comment.date = std::string(e->attr("w:date").value_or(""));
    comment.part = *part;
    comments.emplace(key, std::move(comment));
    ctx.comment_ids.emplace(std::string(id_text), key);
  }
  if (left_out > 0) base::note_read_change(left_out_note(left_out, "comment", "comments"));
  if (extended_part) read_extended(ctx, *extended_part, para_ids, comments);
  ctx.doc.comments = std::move(comments);
  return {};
}

}  // namespace docx::read
