/*
 * Turns bookmark and comment range marks into inline objects, joining starts to ends through ids
 * held in ReadContext. A bookmark start stores its name under its w:id and the end looks it up
 * there, so marks must be read in document order. Comment range ends and comment references share
 * anchored_comments, which lets a reference see that an end was already made.
 */
#include "docx/read/marks.h"

#include <string>
#include <string_view>

namespace docx::read {

std::optional<doc::InlineObject> read_range_mark(ReadContext& ctx, const XmlElement& e) {
  const std::string_view id = e.attr("w:id").value_or("");
  const std::string_view name = e.name;
  if (name == "w:bookmarkStart") {
    const std::string_view bookmark = e.attr("w:name").value_or("");
    if (bookmark.empty() || bookmark.size() > kMaxBookmarkName) return std::nullopt;
    // A second start with the same id replaces the name, so ends read after it take the newer one.
    ctx.open_bookmarks.insert_or_assign(std::string(id), std::string(bookmark));
    return doc::InlineObject::BookmarkStart{std::string(bookmark)};
  }
  if (name == "w:bookmarkEnd") {
    const auto it = ctx.open_bookmarks.find(id);
    if (it == ctx.open_bookmarks.end()) return std::nullopt;
    return doc::InlineObject::BookmarkEnd{it->second};
  }
  const auto comment = ctx.comment_ids.find(id);
  if (comment == ctx.comment_ids.end()) return std::nullopt;
  if (name == "w:commentRangeStart") return doc::InlineObject::CommentStart{comment->second};
  if (name == "w:commentRangeEnd") {
    ctx.anchored_comments.insert(comment->second);
    return doc::InlineObject::CommentEnd{comment->second};
  }
  return std::nullopt;
}

void read_comment_reference(ReadContext& ctx, ParagraphBuilder& b, const XmlElement& e,
                            const doc::CharProps& props) {
  const auto it = ctx.comment_ids.find(e.attr("w:id").value_or(""));
  if (it == ctx.comment_ids.end()) return;
  // The insert fails when a range end or an earlier reference already recorded this comment.
  if (!ctx.anchored_comments.insert(it->second).second) return;
  append_object(b, doc::InlineObject::CommentEnd{it->second}, props);
}

}  // namespace docx::read
