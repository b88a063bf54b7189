// The objects that mark places and ranges of the text and the stories that hang there:
// bookmarks, comments with their replies, notes, and the entries of the change list.
#pragma once

#include <cstdint>
#include <string>

#include "doc/document.h"
#include "odt/write_body.h"
#include "odt/write_context.h"

namespace odt::write {

// What the stories hold that decides how marks are written: which comments and bookmarks
// have both ends, and the replies that have no marks of their own. Called once before the
// body is written.
void scan_marks(WriteContext& ctx);

// A bookmark's start or end, or a comment's start or end.
bool is_mark(const doc::InlineObject& object);
void write_mark(WriteContext& ctx, std::string& out, const doc::InlineObject& object, const Place& place);

// The comments that nothing marks, written where the body's text begins.
void write_unmarked_comments(WriteContext& ctx, std::string& out);

// A footnote or endnote with its citation and text; nothing in a story that holds no notes.
void write_note(WriteContext& ctx, std::string& out, const doc::obj::NoteRef& note, const doc::CharProps& props,
                const Place& place);

// Adds a region to the change list and answers its id.
std::string add_change(WriteContext& ctx, doc::RevisionKind kind, std::uint32_t rev);
// The change list: text:tracked-changes with every region, or nothing when there is none.
std::string tracked_changes(const WriteContext& ctx);

}  // namespace odt::write
