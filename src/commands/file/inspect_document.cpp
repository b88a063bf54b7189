// "file.inspect": reports the hidden and personal content of a document, then removes the
// kinds asked for.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/paths.h"
#include "commands/file/info.h"
#include "engine/json/doc_values.h"

namespace engine::cmd::file {

namespace {

// Reports comments, tracked changes, personal properties, hidden text and header or footer parts,
// then removes the requested kinds. The report is taken before any removal, so it describes the
// document as it was. Headers, comments and revisions are removed through other commands run on
// the same session, while properties and hidden text are edited here directly. The helpers walk
// the body by paragraph path, reading each paragraph as const and asking for mutable access only
// when there is something to change.
bool is_hidden(const doc::Run& run) { return run.props.hidden.value_or(false); }

bool is_header_or_footer(doc::PartKind kind) {
  return kind == doc::PartKind::Header || kind == doc::PartKind::Footer;
}

template <class Change>
void for_each_section(doc::Document& d, Change&& change) {
  // A section's properties sit on a paragraph, except those of the last one, which the document
  // holds itself. With two such paragraphs, change runs three times: once for each, then for
  // lastSection.
  for (const doc::Path& path : body_para_paths(d)) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr || !p->section) continue;
    doc::EditResult<doc::Paragraph*> mut = d.para_mut(doc::StoryRef::body(), path);
    if (mut && (*mut)->section) change(*(*mut)->section);
  }
  change(d.lastSection);
}

void add_ids(const doc::HeaderSet& set, std::set<std::uint32_t>& out) {
  // A section can name up to three parts; unset slots add nothing.
  for (const std::optional<std::uint32_t>& id : {set.default_, set.first, set.even}) {
    if (id) out.insert(*id);
  }
}

// Removing the footers of the last section leaves those of the earlier sections showing, and
// both leave the unlinked parts behind: every section loses its footers, and the header and
// footer parts that no section names any more go.
void drop_unlinked_header_parts(doc::Document& d) {
  std::set<std::uint32_t> linked;
  // Every section must be visited before any part is erased, since a part dropped by one section
  // may still be named by another.
  for_each_section(d, [&](doc::SectionProps& section) {
    section.footers = doc::HeaderSet{};
    add_ids(section.headers, linked);
    add_ids(section.footers, linked);
  });
  // Other kinds of part are never touched, and a header part that some section still names stays.
  erase_if(d.parts, [&](const auto& entry) {
    return is_header_or_footer(entry.second.kind) && !linked.contains(entry.first);
  });
}

CommandResult<void> remove_hidden_text(doc::Document& d) {
  for (const doc::Path& path : body_para_paths(d)) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr || std::none_of(p->runs.begin(), p->runs.end(), is_hidden)) continue;
    // Offsets run through the paragraph's text. Runs of length 5, 3 (hidden), 4 and 2 (hidden)
    // give the ranges 5 to 8 and 12 to 14, ends excluded.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::size_t at = 0;
    for (const doc::Run& run : p->runs) {
      if (is_hidden(run)) ranges.emplace_back(at, at + run.len);
      at += run.len;
    }
    doc::EditResult<doc::Paragraph*> mut = d.para_mut(doc::StoryRef::body(), path);
    if (!mut) return edit_failed(mut.error());
    // Back to front, so that a removal does not shift the ranges still to come. In the example
    // above, removing 5 to 8 first would move the second range to 9 to 11. The paragraph itself
    // stays even when all its text goes, so the collected paths remain usable.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
      doc::EditStatus removed = (*mut)->remove_range(range->first, range->second);
      if (!removed) return edit_failed(removed.error());
    }
  }
  return {};
}

Reply run_nested(Session& s, std::string_view id, base::Json params) { return s.execute(id, params); }

}  // namespace

base::Json inspection_report(const doc::Document& d) {
  std::size_t revised = 0;
  bool hidden = false;
  for (const doc::Path& path : body_para_paths(d)) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr) continue;
    // Counts paragraphs, not changes: one with three inserted runs adds 1.
    if (std::any_of(p->runs.begin(), p->runs.end(),
                    [](const doc::Run& run) { return run.props.ins || run.props.del; })) {
      ++revised;
    }
    hidden = hidden || std::any_of(p->runs.begin(), p->runs.end(), is_hidden);
  }
  std::size_t headers = 0;
  // Footer parts count under "headers" too.
  for (const auto& [id, part] : d.parts) headers += is_header_or_footer(part.kind) ? 1 : 0;
  base::Json found = base::Json::object();
  found["comments"] = d.comments.size();
  found["revisions"] = revised;
  // Only the two names of people decide this flag; a title or keywords alone leave it false.
  found["properties"] = !d.core.creator.empty() || !d.core.lastModifiedBy.empty();
  found["hiddenText"] = hidden;
  found["headers"] = headers;
  return found;
}

Reply inspect_document(Session& s, const base::Json& params) {
  std::vector<std::string> requests;
  if (const base::Json* remove = param(params, "remove"); remove != nullptr && remove->is_array()) {
    // Entries that are not strings are skipped.
    for (const base::Json& name : *remove) {
      if (name.is_string()) requests.push_back(name.get<std::string>());
    }
  }
  base::Json reply = base::Json::object();
  reply["found"] = inspection_report(s.doc);
  for (const std::string& request : requests) {
    if (request == "headers") {
      // The commands must run before the cleanup, which judges parts by the links that are left.
      if (Reply done = run_nested(s, "insert.removeHeader", base::Json::object()); !done) return done;
      if (Reply done = run_nested(s, "insert.removeFooter", base::Json::object()); !done) return done;
      drop_unlinked_header_parts(s.doc);
    } else if (request == "comments") {
      if (Reply done = run_nested(s, "review.deleteComment", base::Json{{"all", true}}); !done) return done;
    } else if (request == "revisions") {
      if (Reply done = run_nested(s, "review.acceptAll", base::Json::object()); !done) return done;
    } else if (request == "properties") {
      doc::CoreProps cleared;
      // The title is the one core property kept, so it is moved out before the whole set is
      // replaced.
      cleared.title = std::move(s.doc.core.title);
      s.doc.core = std::move(cleared);
    } else if (request == "hidden") {
      // The request is called "hidden", while the report's key is "hiddenText".
      if (CommandResult<void> done = remove_hidden_text(s.doc); !done) return fail(std::move(done.error()));
    }
  }
  // Removed text can leave the selection pointing past what remains.
  s.normalize_selection();
  reply["removed"] = json::to_value_vec_string(requests);
  return reply;
}

}  // namespace engine::cmd::file
