/*
 * Turns bookmarks, comments, footnotes, endnotes and recorded changes into OpenDocument elements
 * appended to a string. scan_marks has to run first: it fills the sets in the context that tell a
 * range from a single point, and sorts the comments without marks into replies and leftovers. The
 * texts of comments and notes go back through write_blocks, each under nest_guard, which can
 * refuse a part. add_change hands out ids while text is written, so tracked_changes has to come
 * after the last of those calls to hold every region.
 */
#include "odt/write_marks.h"

#include "doc/walk.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

using O = doc::InlineObject;

std::string annotation_name(std::uint32_t id) { return "__Annotation__" + std::to_string(id); }

// Starts of bookmarks are not collected, because only a known end changes how a start is written.
// Null blocks are skipped.
void scan_blocks(WriteContext& ctx, const doc::Blocks& blocks) {
  for (const doc::BlockPtr& block : blocks) {
    if (!block) continue;
    doc::visit_paragraphs(*block, 0, [&](const doc::Paragraph& p) {
      for (const doc::InlineObject& object : p.objects) {
        if (const auto* start = object.get_if<O::CommentStart>()) {
          ctx.comment_starts.insert(start->id);
        } else if (const auto* end = object.get_if<O::CommentEnd>()) {
          ctx.comment_ends.insert(end->id);
        } else if (const auto* bookmark = object.get_if<O::BookmarkEnd>()) {
          ctx.bookmark_ends.insert(bookmark->name);
        }
      }
    });
  }
}

// The id goes into written_comments before the text is written, so a comment met again, even from
// inside its own text, adds nothing; an id the document has no comment for adds nothing either.
// `named` is for ranges, where the name is what joins the annotation to its annotation-end.
void write_annotation(WriteContext& ctx, std::string& out, std::uint32_t id, bool named) {
  const auto found = ctx.document.comments.find(id);
  if (found == ctx.document.comments.end() || !ctx.written_comments.insert(id).second) return;
  const doc::Comment& comment = found->second;
  out += "<office:annotation";
  if (named) attr(out, "office:name", annotation_name(id));
  if (comment.resolved) attr(out, "loext:resolved", "true");
  if (comment.parent && ctx.document.comments.contains(*comment.parent))
    attr(out, "loext:parent-name", annotation_name(*comment.parent));
  out += ">";
  if (!comment.author.empty()) out += "<dc:creator>" + escape(comment.author) + "</dc:creator>";
  if (!comment.date.empty()) out += "<dc:date>" + escape(package_date(comment.date)) + "</dc:date>";
  if (!comment.initials.empty()) out += "<meta:creator-initials>" + escape(comment.initials) + "</meta:creator-initials>";
  const auto part = ctx.document.parts.find(comment.part);
  // enter is tried only when the part exists, and leave follows only a successful enter, so the
  // two stay paired. Otherwise an empty paragraph stands for the text.
  if (part != ctx.document.parts.end() && ctx.nest_guard.enter(comment.part)) {
    write_blocks(ctx, out, part->second.blocks, Place{Story::comment});
    ctx.nest_guard.leave();
  } else {
    out += "<text:p/>";
  }
  out += "</office:annotation>";
}

void write_annotation_end(std::string& out, std::uint32_t id) {
  out += "<office:annotation-end";
  attr(out, "office:name", annotation_name(id));
  out += "/>";
}

// The comment's annotation, then those of the replies marked with it.
void write_comment_start(WriteContext& ctx, std::string& out, std::uint32_t id) {
  const bool ranged = ctx.comment_ends.contains(id);
  write_annotation(ctx, out, id, ranged);
  if (const auto replies = ctx.unmarked_replies.find(id); replies != ctx.unmarked_replies.end()) {
    for (const std::uint32_t reply : replies->second) write_annotation(ctx, out, reply, ranged);
  }
}

// Without a start mark the comment becomes a point: once its id is out of comment_ends,
// write_comment_start sees it as unranged, and neither it nor its replies get a name that needs an
// annotation-end.
void write_comment_end(WriteContext& ctx, std::string& out, std::uint32_t id) {
  if (!ctx.comment_starts.contains(id)) {
    // Only its end is marked: the comment stands there.
    ctx.comment_ends.erase(id);
    write_comment_start(ctx, out, id);
    return;
  }
  // An end is written only after its annotation, so a mark for a comment the document lacks leaves
  // no trace.
  if (!ctx.written_comments.contains(id)) return;
  write_annotation_end(out, id);
  if (const auto replies = ctx.unmarked_replies.find(id); replies != ctx.unmarked_replies.end()) {
    for (const std::uint32_t reply : replies->second) write_annotation_end(out, reply);
  }
}

// Numbers follow the order in which notes are first written, footnotes and endnotes apart. The
// size is read before the insertion, so the first id gets 1 and the next 2, while an id met again
// keeps its number.
std::string note_number(WriteContext& ctx, const doc::obj::NoteRef& note) {
  const bool footnote = note.kind == doc::NoteKind::Footnote;
  auto& numbers = footnote ? ctx.footnote_numbers : ctx.endnote_numbers;
  const auto [it, added] = numbers.try_emplace(note.id, static_cast<std::uint32_t>(numbers.size() + 1));
  const doc::NumFormat format = footnote ? ctx.document.settings.footnoteFormat : ctx.document.settings.endnoteFormat;
  return doc::format_number(format, it->second);
}

}  // namespace

void scan_marks(WriteContext& ctx) {
  scan_blocks(ctx, ctx.document.body);
  for (const auto& [id, part] : ctx.document.parts) scan_blocks(ctx, part.blocks);
  // A reply without marks stands with the nearest comment it answers that has them.
  for (const auto& [id, comment] : ctx.document.comments) {
    if (ctx.comment_starts.contains(id) || ctx.comment_ends.contains(id)) continue;
    std::optional<std::uint32_t> parent = comment.parent;
    // Climbs to the nearest marked ancestor. If 1 is marked, 2 answers 1 and 3 answers 2, then 3
    // climbs from 2 to 1 and both are listed under 1, so the writers need no recursion through
    // replies. The step limit ends the climb when parents form a loop.
    for (std::size_t steps = 0; parent && steps < ctx.document.comments.size(); ++steps) {
      if (ctx.comment_starts.contains(*parent) || ctx.comment_ends.contains(*parent)) break;
      const auto up = ctx.document.comments.find(*parent);
      parent = up == ctx.document.comments.end() ? std::nullopt : up->second.parent;
    }
    // Tested again because the loop can also stop at its limit with an unmarked parent.
    if (parent && (ctx.comment_starts.contains(*parent) || ctx.comment_ends.contains(*parent))) {
      ctx.unmarked_replies[*parent].push_back(id);
    } else {
      ctx.unmarked_comments.push_back(id);
    }
  }
}

bool is_mark(const doc::InlineObject& object) {
  return object.is<O::BookmarkStart>() || object.is<O::BookmarkEnd>() || object.is<O::CommentStart>() ||
         object.is<O::CommentEnd>();
}

// The bookmark branches stand before the test for a comment's story, so bookmarks inside a
// comment's text are still written.
void write_mark(WriteContext& ctx, std::string& out, const doc::InlineObject& object, const Place& place) {
  if (const auto* start = object.get_if<O::BookmarkStart>()) {
    // Only the first start of a name is written, which keeps bookmark names unique.
    if (!ctx.started_bookmarks.insert(start->name).second) return;
    const bool ranged = ctx.bookmark_ends.contains(start->name);
    out += ranged ? "<text:bookmark-start" : "<text:bookmark";
    attr(out, "text:name", start->name);
    out += "/>";
  } else if (const auto* end = object.get_if<O::BookmarkEnd>()) {
    if (!ctx.started_bookmarks.contains(end->name) || !ctx.ended_bookmarks.insert(end->name).second) return;
    out += "<text:bookmark-end";
    attr(out, "text:name", end->name);
    out += "/>";
  } else if (place.story == Story::comment) {
    return;  // a comment's text holds no comments
  } else if (const auto* comment = object.get_if<O::CommentStart>()) {
    write_comment_start(ctx, out, comment->id);
  } else if (const auto* comment_end = object.get_if<O::CommentEnd>()) {
    write_comment_end(ctx, out, comment_end->id);
  }
}

void write_unmarked_comments(WriteContext& ctx, std::string& out) {
  // Nothing marks an end for these, so they are written without a name. Clearing the list makes a
  // second call write nothing.
  for (const std::uint32_t id : ctx.unmarked_comments) write_annotation(ctx, out, id, false);
  ctx.unmarked_comments.clear();
}

void write_note(WriteContext& ctx, std::string& out, const doc::obj::NoteRef& note, const doc::CharProps& props,
                const Place& place) {
  if (!holds_notes(place.story) || ctx.note_in_progress == note.id) return;
  const auto part = ctx.document.parts.find(note.id);
  if (part == ctx.document.parts.end() || !ctx.nest_guard.enter(note.id)) return;
  // Drawn only after the checks above, so a note that is not written uses up no number.
  const std::string number = note_number(ctx, note);
  out += "<text:note";
  // One counter serves both kinds: the first footnote and the first endnote may both show 1, but
  // their ids differ.
  attr(out, "text:id", "ftn" + std::to_string(++ctx.note_ids));
  attr(out, "text:note-class", note.kind == doc::NoteKind::Footnote ? "footnote" : "endnote");
  out += "><text:note-citation";
  if (!note.custom.empty()) attr(out, "text:label", note.custom);
  out += ">";
  escape_into(out, note.custom.empty() ? number : note.custom);
  out += "</text:note-citation><text:note-body>";
  // The previous value is kept and put back, so that a reference to the outer note is still
  // recognised afterwards.
  const std::optional<std::uint32_t> outer = ctx.note_in_progress;
  ctx.note_in_progress = note.id;
  write_blocks(ctx, out, part->second.blocks, Place{Story::note});
  ctx.note_in_progress = outer;
  ctx.nest_guard.leave();
  out += "</text:note-body></text:note>";
  (void)props;
}

std::string add_change(WriteContext& ctx, doc::RevisionKind kind, std::uint32_t rev) {
  // The id is the region's place in the list counted from 1, and tracked_changes works it out
  // again from the index. Regions may only be added at the end, or ids already in the text would
  // mean other regions.
  ctx.changes.push_back(ChangedRegion{kind, rev, {}});
  return "ct" + std::to_string(ctx.changes.size());
}

std::string tracked_changes(const WriteContext& ctx) {
  if (ctx.changes.empty()) return {};
  std::string out = "<text:tracked-changes";
  if (ctx.document.settings.trackChanges) attr(out, "text:track-changes", "true");
  out += ">";
  for (std::size_t n = 0; n < ctx.changes.size(); ++n) {
    const ChangedRegion& region = ctx.changes[n];
    const std::string id = "ct" + std::to_string(n + 1);
    out += "<text:changed-region";
    attr(out, "xml:id", id);
    attr(out, "text:id", id);
    out += ">";
    const std::string_view element = region.kind == doc::RevisionKind::Insert   ? "text:insertion"
                                     : region.kind == doc::RevisionKind::Delete ? "text:deletion"
                                                                                : "text:format-change";
    out += "<";
    out += element;
    out += "><office:change-info>";
    // An index past the end of the revisions is accepted: the region is still written, with the
    // author Unknown and no date, because the text may refer to its id.
    const doc::Revision* revision =
        region.rev < ctx.document.revisions.size() ? &ctx.document.revisions[region.rev] : nullptr;
    const std::string_view author = revision && !revision->author.empty() ? std::string_view(revision->author) : "Unknown";
    out += "<dc:creator>" + escape(author) + "</dc:creator>";
    if (revision && !revision->date.empty()) out += "<dc:date>" + escape(package_date(revision->date)) + "</dc:date>";
    out += "</office:change-info>";
    // add_change leaves this empty. Whatever is put there later goes in unescaped, so it must
    // already be XML.
    out += region.deleted;
    out += "</";
    out += element;
    out += "></text:changed-region>";
  }
  out += "</text:tracked-changes>";
  return out;
}

}  // namespace odt::write
