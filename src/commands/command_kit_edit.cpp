// Editing steps shared by typing, Enter, Backspace, Delete, cut and paste that know about
// tracked changes. They change the session's document in place and rely on the dispatcher's
// snapshot to undo partial work when they fail.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "doc/styles.h"
#include "doc/walk.h"
#include "commands/command_kit.h"

namespace commands {

namespace {

constexpr std::string_view kListParagraph = "ListParagraph";

// True when the revision record exists and was made by the author.
bool by_author(const doc::Document& d, const std::optional<std::uint32_t>& rev,
               std::string_view author) {
  // A revision id is an index into `d.revisions`. An id past its end counts as somebody else's, so
  // the text is marked deleted rather than removed.
  return rev && *rev < d.revisions.size() && d.revisions[*rev].author == author;
}

// A piece of a paragraph's text to delete, and whether it is the author's own insertion.
struct Piece {
  // Offsets into the paragraph's text, with `to` excluded.
  std::size_t from = 0;
  std::size_t to = 0;
  bool own_insertion = false;
};

// The pieces of the runs in [from, to) that are not already deleted, in text order.
std::vector<Piece> pieces_in(const doc::Document& d, const doc::Paragraph& p, std::size_t from,
                             std::size_t to, std::string_view author) {
  // Runs store lengths, not positions, so `start` adds them up. With runs of 5, 4 and 6 and the
  // range [3, 11), the pieces are 3..5, 5..9 and 9..11.
  std::vector<Piece> out;
  std::size_t start = 0;
  for (const doc::Run& r : p.runs) {
    const std::size_t end = start + r.len;
    const std::size_t a = std::max(start, from);
    const std::size_t b = std::min(end, to);
    // A run already marked deleted is left out and so keeps its earlier revision; `a < b` drops
    // runs that don't overlap the range.
    if (a < b && !r.props.del) out.push_back(Piece{a, b, by_author(d, r.props.ins, author)});
    start = end;
    if (start >= to) break;
  }
  return out;
}

const doc::InlineObject::CommentStart* comment_start(const doc::InlineObject* o) {
  return o != nullptr ? o->get_if<doc::InlineObject::CommentStart>() : nullptr;
}
const doc::InlineObject::CommentEnd* comment_end(const doc::InlineObject* o) {
  return o != nullptr ? o->get_if<doc::InlineObject::CommentEnd>() : nullptr;
}
// Accepts null and objects of other kinds and answers none for them, so callers can pass the
// result of object_at unchecked.
std::optional<std::uint32_t> comment_marker_id(const doc::InlineObject* o) {
  if (const auto* m = comment_start(o)) return m->id;
  if (const auto* m = comment_end(o)) return m->id;
  return std::nullopt;
}

// The comments with a marker between two positions of one story, or right beside them.
std::vector<std::uint32_t> comments_marked_near(const doc::Document& d, const doc::Pos& start, const doc::Pos& end) {
  constexpr std::uint64_t kWidth = doc::kObjectPlaceholder.size();
  std::vector<std::uint32_t> out;
  const doc::Path first = start.normalized().path;
  const doc::Path last = end.normalized().path;
  for (const doc::Path& path : d.para_paths_in_range(start, end)) {
    const doc::Paragraph* p = d.para_at(start.story, path);
    if (p == nullptr || p->objects.empty()) continue;
    // The first and last paragraphs are cut at the range's ends, those between count whole. The
    // two loops below then widen the range over markers that touch it, because a comment around
    // exactly the deleted text has its markers just outside.
    std::uint64_t from = path == first ? start.off : 0;
    std::uint64_t to = path == last ? end.off : p->text.size();
    while (from >= kWidth && comment_marker_id(p->object_at(from - kWidth))) from -= kWidth;
    while (to < p->text.size() && comment_marker_id(p->object_at(to))) to += kWidth;
    doc::for_each_placeholder(*p, [&](std::size_t at, const doc::InlineObject* o) {
      // Tests the widened range. An id without a comment record is ignored below.
      const std::optional<std::uint32_t> id = at >= from && at < to ? comment_marker_id(o) : std::nullopt;
      if (id && d.comments.contains(*id)) out.push_back(*id);
    });
  }
  // A comment with both markers in the range was pushed twice. settle_comments also needs the ids
  // sorted, as it looks them up by binary search.
  std::ranges::sort(out);
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The stories a comment marker may stand in: the body and every part.
std::vector<doc::StoryRef> all_stories(const doc::Document& d) {
  std::vector<doc::StoryRef> out{doc::StoryRef::body()};
  for (const auto& [id, part] : d.parts) out.push_back(doc::StoryRef::of_part(id));
  return out;
}

// True when something other than comment markers lies between the two markers.
bool holds_text(const doc::Document& d, const CommentSpan& span) {
  // A comment with a single marker counts as holding text, since its extent can't be measured; one
  // with no marker does not.
  if (!span.start || !span.end) return span.start || span.end;
  const doc::Pos& a = *span.start;
  const doc::Pos& b = *span.end;
  // Markers in different paragraphs, or an end before its start, count as holding text, so a
  // comment is dropped only when its emptiness is certain.
  if (a.story != b.story || a.path != b.path || b.off < a.off) return true;
  const doc::Paragraph* p = d.para_at(a.story, a.path);
  if (p == nullptr) return true;
  // Steps one placeholder at a time, beginning with the start marker itself. If the end follows
  // directly, that is the one step and the answer is false; the first offset without a comment
  // marker answers true.
  for (std::uint64_t at = a.off; at < b.off; at += doc::kObjectPlaceholder.size()) {
    if (!comment_marker_id(p->object_at(at))) return true;
  }
  return false;
}

// The comment and every reply under it, in the order found.
void collect_thread(const doc::Document& d, std::uint32_t root, std::vector<std::uint32_t>& out) {
  out.push_back(root);
  // `out` grows while the loop walks it, which finds replies to replies. With 3 already in `out`,
  // root 7, its reply 9 and 12 under 9, it becomes 3, 7, 9, 12. The search of `out` also ends the
  // walk if parents form a ring.
  for (std::size_t i = out.size() - 1; i < out.size(); ++i) {
    for (const auto& [id, comment] : d.comments) {
      if (comment.parent == out[i] && std::ranges::find(out, id) == out.end()) out.push_back(id);
    }
  }
}

// Removes the comments, every reply under them and all their markers; the ids removed,
// ascending. A position given in `follow` moves back over the markers removed before it in
// its paragraph, so that it stays at the same text.
CommandResult<std::vector<std::uint32_t>> remove_comments(doc::Document& d, std::span<const std::uint32_t> ids,
                                                          doc::Pos* follow = nullptr) {
  std::vector<std::uint32_t> thread;
  // Ids without a record are skipped, and so are ids already collected as a reply of an earlier
  // one.
  for (const std::uint32_t id : ids) {
    if (d.comments.contains(id) && std::ranges::find(thread, id) == thread.end()) collect_thread(d, id, thread);
  }
  if (thread.empty()) return thread;
  // The binary search for markers below needs this order, and so does the ascending result.
  std::ranges::sort(thread);
  for (const doc::StoryRef story : all_stories(d)) {
    for (const doc::Path& path : d.para_paths(story)) {
      const doc::Paragraph* seen = d.para_at(story, path);
      if (seen == nullptr || seen->objects.empty()) continue;
      // Offsets are collected through the read-only paragraph first, so that para_mut is called
      // just for paragraphs that lose a marker.
      std::vector<std::size_t> marks;
      doc::for_each_placeholder(*seen, [&](std::size_t at, const doc::InlineObject* o) {
        const std::optional<std::uint32_t> id = comment_marker_id(o);
        if (id && std::ranges::binary_search(thread, *id)) marks.push_back(at);
      });
      if (marks.empty()) continue;
      if (follow != nullptr && follow->story == story && follow->path == path) {
        // Counted with the offsets from before the removal. A marker exactly at `follow->off` lies
        // after the position and doesn't move it; two markers before it move it back two
        // placeholder widths.
        const auto before = std::ranges::count_if(marks, [&](std::size_t at) { return at < follow->off; });
        follow->off -= static_cast<std::size_t>(before) * doc::kObjectPlaceholder.size();
      }
      doc::EditResult<doc::Paragraph*> p = d.para_mut(story, path);
      if (!p) return std::unexpected(CommandError::from_edit_error(p.error()));
      // Goes from the last marker to the first, so that the offsets still to be removed stay
      // valid.
      for (auto at = marks.rbegin(); at != marks.rend(); ++at) {
        if (doc::EditStatus done = (*p)->remove_range(*at, *at + doc::kObjectPlaceholder.size()); !done) {
          return std::unexpected(CommandError::from_edit_error(done.error()));
        }
      }
    }
  }
  // The lookup can't fail, because collect_thread adds just ids found in `d.comments`. The part is
  // erased first, since its id is read from the record.
  for (const std::uint32_t id : thread) {
    const auto it = d.comments.find(id);
    d.parts.erase(it->second.part);
    d.comments.erase(it);
  }
  return thread;
}

// After the text between two positions went, where `at` now stands: of the comments marked
// there (`near`, holding text before), one that kept a marker outside gets the lost one back
// at `at`, where the caret stays (ends before starts); one left without text goes, and `at`
// moves back over the markers it loses.
CommandResult<void> settle_comments(Session& s, std::span<const std::uint32_t> near, doc::Pos& at) {
  if (near.empty()) return {};
  // Taken once, before any marker is put back. The loops read from it which markers are left, not
  // where they stand, so the inserts don't make it stale for them.
  const std::map<std::uint32_t, CommentSpan> spans = comment_spans(s.doc);
  // Every insert goes to the same `at` and pushes the earlier ones to the right. The ends come in
  // the second pass and so land before the starts, and a comment on the text before `at` closes
  // before one on the text after it opens.
  for (const bool starts : {true, false}) {
    for (const std::uint32_t id : near) {
      const auto it = spans.find(id);
      // A comment that lost both markers isn't in `spans` and is dealt with below. One whose end
      // alone was deleted gets it back at `at` and goes on covering its remaining text.
      if (it == spans.end() || (starts ? it->second.start : it->second.end)) continue;
      doc::EditResult<doc::Pos> done =
          starts ? s.doc.insert_object(at, doc::InlineObject::CommentStart{id}, doc::CharProps{})
                 : s.doc.insert_object(at, doc::InlineObject::CommentEnd{id}, doc::CharProps{});
      if (!done) return edit_failed(done.error());
    }
  }
  // The spans are read afresh here because the inserts above moved markers and completed pairs.
  CommandResult<std::vector<std::uint32_t>> removed = remove_comments(s.doc, [&] {
    std::vector<std::uint32_t> gone;
    for (const auto& [id, span] : comment_spans(s.doc)) {
      if (std::ranges::binary_search(near, id) && !holds_text(s.doc, span)) gone.push_back(id);
    }
    // Comments with both markers gone are missing from every span map, so the old one is used to
    // find them.
    for (const std::uint32_t id : near) {
      if (!spans.contains(id)) gone.push_back(id);
    }
    return gone;
  }(), &at);
  if (!removed) return fail(std::move(removed.error()));
  if (!removed->empty()) s.status = removed_comments_status(removed->size());
  return {};
}

// Runs the handler; comments that were there before and are gone after are named in its reply.
Reply noting_removed_comments(Session& s, const base::Json& params, const session::CommandHandler& handler) {
  // A document without comments can't lose one, so the handler runs without the comparison.
  if (s.doc.comments.empty()) return handler(s, params);
  std::vector<std::uint32_t> before;
  before.reserve(s.doc.comments.size());
  for (const auto& [id, comment] : s.doc.comments) before.push_back(id);
  Reply reply = handler(s, params);
  // A failed reply, or one that isn't an object, has no place for the extra member and is passed
  // on as it is.
  if (!reply || !reply->is_object()) return reply;
  base::Json gone = base::Json::array();
  for (const std::uint32_t id : before) {
    if (!s.doc.comments.contains(id)) gone.push_back(id);
  }
  if (!gone.empty()) (*reply)["commentsRemoved"] = std::move(gone);
  return reply;
}

}  // namespace

std::map<std::uint32_t, CommentSpan> comment_spans(const doc::Document& d) {
  std::map<std::uint32_t, CommentSpan> out;
  for (const doc::StoryRef story : all_stories(d)) {
    for (const doc::Path& path : d.para_paths(story)) {
      const doc::Paragraph* p = d.para_at(story, path);
      if (p == nullptr || p->objects.empty()) continue;
      doc::for_each_placeholder(*p, [&](std::size_t at, const doc::InlineObject* o) {
        // The first marker found is kept, in the order body, then parts. An entry may hold just
        // one of the two positions, and an edit to the text can make the positions stale.
        if (const auto* m = comment_start(o); m != nullptr && !out[m->id].start) out[m->id].start = doc::Pos{story, path, at};
        if (const auto* m = comment_end(o); m != nullptr && !out[m->id].end) out[m->id].end = doc::Pos{story, path, at};
      });
    }
  }
  return out;
}

std::vector<std::uint32_t> comments_holding_text(const doc::Document& d, std::span<const std::uint32_t> ids) {
  std::vector<std::uint32_t> out;
  if (ids.empty()) return out;
  const std::map<std::uint32_t, CommentSpan> spans = comment_spans(d);
  for (const std::uint32_t id : ids) {
    const auto it = spans.find(id);
    if (it != spans.end() && holds_text(d, it->second)) out.push_back(id);
  }
  return out;
}

CommandResult<std::vector<std::uint32_t>> remove_emptied_comments(doc::Document& d,
                                                                  std::span<const std::uint32_t> before) {
  if (before.empty()) return std::vector<std::uint32_t>{};
  const std::map<std::uint32_t, CommentSpan> spans = comment_spans(d);
  std::vector<std::uint32_t> gone;
  for (const std::uint32_t id : before) {
    const auto it = spans.find(id);
    // An id with no marker left counts as emptied too. If its record is already gone as well,
    // remove_comments skips it.
    if (it == spans.end() || !holds_text(d, it->second)) gone.push_back(id);
  }
  return remove_comments(d, gone);
}

std::string removed_comments_status(std::size_t count) {
  if (count == 0) return {};
  if (count == 1) return "The comment on the removed text was removed with it.";
  return "The " + std::to_string(count) + " comments on the removed text were removed with it.";
}

std::vector<CommandSpec> noting_removed_comments(std::vector<CommandSpec> specs) {
  for (CommandSpec& spec : specs) {
    if (!spec.edits || !spec.handler) continue;
    // The old handler moves into the closure that replaces it. The call inside picks the
    // three-argument overload above, not this function.
    spec.handler = [handler = std::move(spec.handler)](Session& s, const base::Json& params) {
      return noting_removed_comments(s, params, handler);
    };
  }
  return specs;
}

CommandResult<doc::Pos> delete_selection(Session& s) {
  auto [start, end] = s.selection.ordered();
  if (start == end) return start;
  // Must be read before the deletion: afterwards it can't be told which comments held text and
  // which were empty already.
  const std::vector<std::uint32_t> near =
      s.doc.comments.empty() ? std::vector<std::uint32_t>{}
                             : comments_holding_text(s.doc, comments_marked_near(s.doc, start, end));
  doc::Pos at;
  if (s.doc.settings.trackChanges) {
    CommandResult<doc::Pos> r = delete_range_tracked(s, start, end);
    if (!r) return fail(std::move(r.error()));
    at = std::move(*r);
  } else {
    doc::EditResult<doc::Pos> r = s.doc.delete_range(start, end);
    if (!r) return edit_failed(r.error());
    at = std::move(*r);
  }
  // Runs before the caret is set, because removing markers can move `at` back.
  if (CommandResult<void> settled = settle_comments(s, near, at); !settled) return fail(std::move(settled.error()));
  s.selection = Selection::caret(at);
  return at;
}

CommandResult<doc::Pos> delete_selection_for_replacement(Session& s) {
  auto [start, end] = s.selection.ordered();
  const doc::Pos first = start.normalized();
  const doc::Pos last = end.normalized();
  if (doc::Pos::reaches_only_start(first, last) && first.path.size() == last.path.size() &&
      std::equal(first.path.begin(), first.path.end() - 1, last.path.begin())) {
    // For a selection from the start of paragraph 3 to the start of paragraph 5, the end moves to
    // the end of paragraph 4's text, so 4's mark survives. If the block before the end is no
    // paragraph, the selection stays as it is. From an empty paragraph 3 to the start of 4 it
    // collapses, and nothing is deleted.
    const doc::Path before = doc::path_with_last(last.path, last.path.back() - 1);
    if (const doc::Paragraph* p = s.doc.para_at(last.story, before)) {
      s.selection = Selection{first, doc::Pos{last.story, before, p->text.size()}};
    }
  }
  return delete_selection(s);
}

CommandResult<doc::Pos> delete_range_tracked(Session& s, const doc::Pos& start_at,
                                             const doc::Pos& end_at) {
  const doc::Pos start = start_at.normalized();
  const doc::Pos end = end_at.normalized();
  // One revision covers all text and paragraph marks of this deletion.
  const std::uint32_t rev = s.revision_for(doc::RevisionKind::Delete);
  const std::string author = s.author;
  const std::vector<doc::Path> paths = s.doc.para_paths_in_range(start, end);
  const doc::StoryRef story = start.story;

  // Works from the last paragraph to the first. A merge removes the following block and shifts the
  // indexes after it, and by then those paragraphs are done.
  for (std::size_t i = paths.size(); i-- > 0;) {
    const doc::Path& path = paths[i];
    const doc::Paragraph* seen = s.doc.para_at(story, path);
    if (seen == nullptr) continue;
    const bool is_start = path == start.path;
    const bool is_end = path == end.path;
    const std::size_t from = is_start ? start.off : 0;
    const std::size_t to = is_end ? end.off : seen->text.size();
    const std::vector<Piece> pieces = pieces_in(s.doc, *seen, from, to, author);

    if (!pieces.empty()) {
      doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(story, path);
      if (!p) return edit_failed(p.error());
      // Backwards again, since remove_range shifts the text behind it. If "DEF" in "abcDEF" is the
      // author's own tracked insertion, deleting all of it leaves "abc" marked deleted.
      for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        doc::EditStatus done =
            it->own_insertion
                ? (*p)->remove_range(it->from, it->to)
                : (*p)->format_range(it->from, it->to, [rev](doc::CharProps& c) { c.del = rev; });
        if (!done) return edit_failed(done.error());
      }
    }

    // The paragraph mark lies inside the range unless this is the end's paragraph.
    if (is_end || !s.has_next_block(story, path)) continue;
    // The paragraph is looked up again because the edits above may have changed it. A mark that is
    // already deleted keeps its first revision.
    const doc::CharProps& mark = s.doc.para_at(story, path)->mark;
    if (mark.del) continue;
    // The author's own tracked break is taken back by joining the paragraphs, just as own inserted
    // text is removed rather than marked.
    if (by_author(s.doc, mark.ins, author)) {
      CommandResult<bool> merged = merge_with_next_paragraph(s, story, path);
      if (!merged) return fail(std::move(merged.error()));
      continue;
    }
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(story, path);
    if (!p) return edit_failed(p.error());
    (*p)->mark.del = rev;
    (*p)->touch();
  }
  // Still valid, because everything removed lay at or after it.
  return start;
}

CommandResult<bool> merge_with_next_paragraph(Session& s, doc::StoryRef story,
                                              doc::PathView path) {
  if (!s.has_next_block(story, path)) return false;
  const doc::Path here(path.begin(), path.end());
  const doc::Path next = doc::path_with_last(path, path.back() + 1);
  const doc::Paragraph* first = s.doc.para_at(story, here);
  const doc::Paragraph* second = s.doc.para_at(story, next);
  // The next block may be something other than a paragraph, such as a table; then nothing is
  // joined and the answer is false.
  if (first == nullptr || second == nullptr) return false;
  // The joined paragraph ends with the second one's mark, so that mark's tracking must carry over.
  // It is copied now because the second paragraph is gone after the deletion. If the first mark
  // was inserted and the second is plain, the result is plain.
  const std::uint64_t len = first->text.size();
  const std::optional<std::uint32_t> ins = second->mark.ins;
  const std::optional<std::uint32_t> del = second->mark.del;

  // The range from the end of one text to the start of the next holds just the paragraph mark. It
  // is deleted outright, even while tracking is on.
  doc::EditResult<doc::Pos> joined =
      s.doc.delete_range(doc::Pos{story, here, len}, doc::Pos{story, next, 0});
  if (!joined) return edit_failed(joined.error());
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(story, here);
  if (!p) return edit_failed(p.error());
  (*p)->mark.ins = ins;
  (*p)->mark.del = del;
  (*p)->touch();
  return true;
}

CommandResult<doc::Pos> split_paragraph(Session& s, const doc::Pos& at) {
  const doc::Paragraph* seen = s.doc.para_at(at.story, at.path);
  if (seen == nullptr) return fail(CommandError::failed("no paragraph at caret"));
  // These values are copied because `seen` points into the document, which the split changes.
  const std::size_t len = seen->text.size();
  const std::optional<std::string> style = seen->props.style;
  const std::optional<std::uint32_t> ins = seen->mark.ins;
  const std::optional<std::uint32_t> del = seen->mark.del;

  // Enter on an empty list item moves it up a level or out of the list.
  if (seen->props.numbering && seen->props.numbering->num != 0 && seen->text.empty()) {
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(at.story, at.path);
    if (!p) return edit_failed(p.error());
    doc::NumRef& num = *(*p)->props.numbering;
    // An item at level 2 goes to level 1 and stays in the list; at level 0 it leaves the list. In
    // both cases no paragraph is added and the caret stays.
    if (num.level > 0) {
      --num.level;
      (*p)->touch();
    } else {
      text::end_list_item(**p);
    }
    return at;
  }

  doc::EditResult<doc::Pos> split = s.doc.split_paragraph(at);
  if (!split) return edit_failed(split.error());
  const doc::Pos next = *split;

  // At the end of a paragraph whose style names a different next style, the new paragraph
  // takes it.
  if (at.off >= len && style) {
    // An unknown style, one without a next style or one that names itself leaves the new paragraph
    // as the split made it.
    const doc::Style* known = s.doc.styles.get(*style);
    if (known != nullptr && known->next && *known->next != *style) {
      doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(next.story, next.path);
      if (!p) return edit_failed(p.error());
      (*p)->props.style = *known->next;
      (*p)->props.numbering.reset();
      (*p)->mark = doc::CharProps{};
      (*p)->touch();
    }
  }

  if (s.doc.settings.trackChanges) {
    // The first paragraph now ends in the new break, and the old break belongs to the second. If
    // the old mark was inserted under revision 2 and this Enter is revision 5, the first gets 5
    // and the second 2. This must follow the style step above, which clears the second paragraph's
    // mark.
    const std::uint32_t rev = s.revision_for(doc::RevisionKind::Insert);
    doc::EditResult<doc::Paragraph*> first = s.doc.para_mut(at.story, at.path);
    if (!first) return edit_failed(first.error());
    (*first)->mark.ins = rev;
    (*first)->mark.del.reset();  // the new break is not a deleted one
    (*first)->touch();
    doc::EditResult<doc::Paragraph*> second = s.doc.para_mut(next.story, next.path);
    if (!second) return edit_failed(second.error());
    (*second)->mark.ins = ins;
    (*second)->mark.del = del;
    (*second)->touch();
  }
  return next;
}

namespace text {

void end_list_item(doc::Paragraph& p) {
  // This style is dropped together with the numbering. With any other style the paragraph keeps it
  // and gets number 0, which split_paragraph and step_indent read as not in a list.
  if (p.props.style == kListParagraph) {
    p.props.style.reset();
    p.props.numbering.reset();
  } else {
    p.props.numbering = doc::NumRef{0, 0};
  }
  // Direct indents go too, so the text doesn't stay at the list's position.
  p.props.indentLeft.reset();
  p.props.indentFirst.reset();
  p.touch();
}

}  // namespace text

namespace para {

Reply apply_to_paragraphs(Session& s, const std::function<void(doc::ParaProps&)>& edit) {
  auto [start, end] = s.selection.ordered();
  // With ends in different stories nothing is edited, yet the call succeeds with the selection
  // reply.
  if (start.story == end.story) {
    if (doc::EditStatus done = s.doc.for_each_para_in_range(start, end, edit); !done) {
      return edit_failed(done.error());
    }
  }
  return selection_reply(s);
}

namespace {

constexpr std::uint8_t kDeepestLevel = 8;

}  // namespace

Reply step_indent(Session& s, int direction) {
  // At least 1, so the divisions below can't meet a zero or negative grid.
  const float tab = std::max(s.doc.settings.defaultTab, 1.0f);
  auto [start, end] = s.selection.ordered();
  const std::vector<doc::Path> paths =
      start.story == end.story ? s.doc.para_paths_covered(start, end) : std::vector<doc::Path>{};
  for (const doc::Path& path : paths) {
    const doc::Paragraph* seen = s.doc.para_at(start.story, path);
    if (seen == nullptr) continue;
    // The resolved indent includes what the styles give, so the step starts from where the
    // paragraph really stands even without a direct indent.
    const float left = s.doc.styles.resolve_para(seen->props).indentLeft;
    doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(start.story, path);
    if (!p) return edit_failed(p.error());
    doc::ParaProps& props = (*p)->props;
    if (props.numbering && props.numbering->num != 0) {
      // List items change level and keep their indent properties. Level 8 stays 8 going in, and
      // level 0 stays 0 going out.
      std::uint8_t& level = props.numbering->level;
      if (direction > 0) {
        level = std::min<std::uint8_t>(level + 1, kDeepestLevel);
      } else if (level > 0) {
        --level;
      }
    } else if (direction > 0) {
      // With a grid of 36, an indent of 40 goes to 72, and so does one of exactly 36.
      props.indentLeft = (std::floor(left / tab) + 1) * tab;
    } else {
      // With the same grid, 40 goes back to 36 and 36 to 0. An indent of 0 would give -36 and is
      // held at 0.
      props.indentLeft = std::max((std::ceil(left / tab) - 1) * tab, 0.0f);
    }
    (*p)->touch();
  }
  return selection_reply(s);
}

}  // namespace para

}  // namespace commands
