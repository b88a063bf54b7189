// The comment commands: adding, answering, editing, resolving, deleting, visiting and listing
// comments.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/block.h"
#include "commands/review/review.h"
#include "commands/review/review_handlers.h"

namespace commands::review {

namespace {

using doc::InlineObject;
using doc::kObjectPlaceholder;

constexpr std::size_t kMaxCommentPieces = 10000;

// "id" read leniently: a non-negative finite number, truncated; anything else is missing.
std::optional<std::uint64_t> id_param(const base::Json& params) { return optional_count(params, "id"); }

// The comment of an id, or null.
const doc::Comment* find_comment(const doc::Document& d, std::uint64_t id) {
  if (id > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  const auto it = d.comments.find(static_cast<std::uint32_t>(id));
  return it != d.comments.end() ? &it->second : nullptr;
}

// The byte offsets of the paragraph's object placeholders, in text order.
std::vector<std::size_t> object_offsets(const doc::Paragraph& p) {
  std::vector<std::size_t> out;
  out.reserve(p.objects.size());
  for (std::size_t at = p.text.find(kObjectPlaceholder); at != std::string::npos;
       at = p.text.find(kObjectPlaceholder, at + kObjectPlaceholder.size())) {
    out.push_back(at);
  }
  return out;
}

// The first character of every white-space separated word of the name.
std::string initials_of(std::string_view name) {
  std::string out;
  bool in_word = false;
  std::size_t i = 0;
  while (i < name.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(name, i);
    if (is_white_space(d.scalar)) {
      in_word = false;
    } else if (!in_word) {
      in_word = true;
      out.append(name.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

// A text part of one paragraph holding the whole text.
CommandResult<std::uint32_t> add_text_part(doc::Document& d, std::string_view text) {
  doc::Blocks blocks;
  blocks.push_back(doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{})));
  auto part = d.add_part(doc::PartKind::Comment, std::move(blocks));
  if (!part) return edit_failed(part.error());
  return *part;
}

CommandResult<std::uint32_t> next_comment_id(const doc::Document& d) {
  if (d.comments.empty()) return 0U;
  const std::uint32_t largest = d.comments.rbegin()->first;
  if (largest == std::numeric_limits<std::uint32_t>::max()) return fail(CommandError::failed("too many comments"));
  return largest + 1;
}

// Stores a new comment record by the session's author; answers its id.
CommandResult<std::uint32_t> store_comment(Session& s, std::string_view text, std::optional<std::uint32_t> parent) {
  auto part = add_text_part(s.doc, text);
  if (!part) return fail(std::move(part.error()));
  auto id = next_comment_id(s.doc);
  if (!id) return fail(std::move(id.error()));
  s.doc.comments[*id] = doc::Comment{s.author, initials_of(s.author), now_iso8601(), parent, false, *part};
  return *id;
}

CommandResult<std::string> text_param(const base::Json& params) { return require_str(params, "text"); }

}  // namespace

std::vector<CommentAnchor> comment_anchors(const doc::Document& d) {
  std::vector<CommentAnchor> out;
  std::vector<std::uint32_t> seen;
  const doc::StoryRef body = doc::StoryRef::body();
  for (const doc::Path& path : d.para_paths(body)) {
    const doc::Paragraph* p = d.para_at(body, path);
    if (p == nullptr || p->objects.empty()) continue;
    for (const std::size_t off : object_offsets(*p)) {
      const InlineObject* o = p->object_at(off);
      const auto* start = o != nullptr ? o->get_if<InlineObject::CommentStart>() : nullptr;
      if (start == nullptr) continue;
      out.push_back(CommentAnchor{start->id, doc::Pos{body, path, off}});
      seen.push_back(start->id);
    }
  }
  std::ranges::sort(seen);
  for (const auto& [id, comment] : d.comments) {
    if (!std::ranges::binary_search(seen, id)) out.push_back(CommentAnchor{id, std::nullopt});
  }
  return out;
}

std::optional<std::uint32_t> comment_at_caret(const Session& s) {
  const doc::Pos& focus = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(focus.story, focus.path);
  if (p == nullptr) return std::nullopt;
  const std::vector<std::size_t> offsets = object_offsets(*p);
  std::vector<std::uint32_t> open;
  std::optional<std::uint32_t> first_marker;
  for (const std::size_t off : offsets) {
    const InlineObject* o = p->object_at(off);
    if (o == nullptr) continue;
    const auto* start = o->get_if<InlineObject::CommentStart>();
    const auto* end = o->get_if<InlineObject::CommentEnd>();
    if (start == nullptr && end == nullptr) continue;
    if (!first_marker) first_marker = start != nullptr ? start->id : end->id;
    if (off > focus.off) continue;
    if (start != nullptr) {
      open.push_back(start->id);
    } else {
      std::erase(open, end->id);
    }
  }
  if (!open.empty()) return open.back();
  return first_marker;
}

std::optional<base::Json> comment_json(const doc::Document& d, std::uint32_t id, const std::optional<doc::Pos>& pos) {
  const doc::Comment* c = find_comment(d, id);
  if (c == nullptr) return std::nullopt;
  base::Json out = base::Json::object();
  out["id"] = id;
  out["author"] = c->author;
  out["date"] = c->date;
  out["resolved"] = c->resolved;
  out["parent"] = c->parent ? base::Json(*c->parent) : base::Json();
  out["text"] = d.story_text(doc::StoryRef::of_part(c->part));
  out["anchor"] = pos ? pos_json(*pos) : base::Json();
  return out;
}

base::Json goto_comment(Session& s, int direction) {
  std::vector<doc::Pos> anchors;
  for (CommentAnchor& a : comment_anchors(s.doc)) {
    if (a.pos) anchors.push_back(std::move(*a.pos));
  }
  if (!anchors.empty()) {
    const doc::Pos& focus = s.selection.focus;
    const doc::Pos* chosen = nullptr;
    if (direction > 0) {
      const auto it = std::ranges::find_if(anchors, [&](const doc::Pos& p) { return p > focus; });
      chosen = it != anchors.end() ? &*it : &anchors.front();
    } else {
      const auto it = std::find_if(anchors.rbegin(), anchors.rend(), [&](const doc::Pos& p) { return p < focus; });
      chosen = it != anchors.rend() ? &*it : &anchors.back();
    }
    s.selection = Selection::caret(*chosen);
  }
  return selection_reply(s);
}

// ---- Handlers ----

Reply new_comment(Session& s, const base::Json& params) {
  const std::string text = optional_str(params, "text").value_or("");
  auto [start, end] = s.selection.ordered();
  if (s.selection.is_collapsed()) {
    const doc::Paragraph* p = s.doc.para_at(start.story, start.path);
    if (p != nullptr && !p->text.empty()) {
      auto [a, b] = doc::para::word_range_at(p->text, static_cast<std::size_t>(start.off));
      const std::string_view word = std::string_view(p->text).substr(a, b - a);
      b = a + base::trim_white_space_end(word).size();
      start.off = a;
      end = start;
      end.off = b;
    }
  }
  auto id = store_comment(s, text, std::nullopt);
  if (!id) return fail(std::move(id.error()));
  const std::uint32_t part = s.doc.comments[*id].part;
  if (auto done = s.doc.insert_object(end, InlineObject::CommentEnd{*id}, doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  if (auto done = s.doc.insert_object(start, InlineObject::CommentStart{*id}, doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  // The selection stays on the same text: the end marker goes after it, the start marker before.
  keep_selection_between_marks(s, start, end);
  s.view.commentsPane = true;
  return base::Json{{"id", *id}, {"story", part}};
}

Reply reply(Session& s, const base::Json& params) {
  const std::optional<std::uint64_t> id = id_param(params);
  if (!id) return fail(CommandError::bad_params("`id` required"));
  if (find_comment(s.doc, *id) == nullptr) return fail(CommandError::bad_params("no such comment"));
  auto text = text_param(params);
  if (!text) return fail(std::move(text.error()));
  auto made = store_comment(s, *text, static_cast<std::uint32_t>(*id));
  if (!made) return fail(std::move(made.error()));
  return base::Json{{"id", *made}};
}

Reply edit_comment(Session& s, const base::Json& params) {
  const std::optional<std::uint64_t> id = id_param(params);
  if (!id || *id > std::numeric_limits<std::uint32_t>::max()) {
    return fail(CommandError::bad_params("`id` required"));
  }
  auto text = text_param(params);
  if (!text) return fail(std::move(text.error()));
  const doc::Comment* c = find_comment(s.doc, *id);
  if (c == nullptr) return fail(CommandError::bad_params("no such comment"));
  doc::Blocks blocks;
  std::string_view rest = *text;
  while (blocks.size() < kMaxCommentPieces) {
    const std::size_t lf = rest.find('\n');
    std::string_view piece = rest.substr(0, lf);
    while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    blocks.push_back(doc::share_block(doc::Paragraph::from_text(piece, doc::CharProps{})));
    if (lf == std::string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  if (auto done = s.doc.set_story_blocks(doc::StoryRef::of_part(c->part), std::move(blocks)); !done) {
    return edit_failed(done.error());
  }
  return base::Json{{"id", *id}};
}

Reply delete_comment(Session& s, const base::Json& params) {
  std::vector<std::uint32_t> ids;
  if (optional_bool(params, "all") == true) {
    for (const auto& [id, comment] : s.doc.comments) ids.push_back(id);
  } else {
    std::optional<std::uint64_t> wanted = id_param(params);
    if (!wanted) {
      const std::optional<std::uint32_t> at_caret = comment_at_caret(s);
      if (!at_caret) return fail(CommandError::bad_params("no comment here"));
      wanted = *at_caret;
    }
    if (*wanted > std::numeric_limits<std::uint32_t>::max()) {
      // No comment can have this id: nothing to remove, and the answer still names it.
      return base::Json{{"deleted", base::Json::array({*wanted})}};
    }
    const auto root = static_cast<std::uint32_t>(*wanted);
    ids.push_back(root);
    for (const auto& [id, comment] : s.doc.comments) {
      if (comment.parent == root) ids.push_back(id);
    }
  }
  const doc::StoryRef body = doc::StoryRef::body();
  for (const doc::Path& path : s.doc.para_paths(body)) {
    const doc::Paragraph* p = s.doc.para_at(body, path);
    if (p == nullptr || p->objects.empty()) continue;
    const std::vector<std::size_t> offsets = object_offsets(*p);
    const std::vector<std::size_t> marks = comment_marker_offsets(*p, offsets, ids);
    if (marks.empty()) continue;
    auto para = s.doc.para_mut(body, path);
    if (!para) return edit_failed(para.error());
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
      if (auto done = (*para)->remove_range(*it, *it + kObjectPlaceholder.size()); !done) {
        return edit_failed(done.error());
      }
    }
  }
  for (const std::uint32_t id : ids) {
    const auto it = s.doc.comments.find(id);
    if (it == s.doc.comments.end()) continue;
    s.doc.parts.erase(it->second.part);
    s.doc.comments.erase(it);
  }
  s.normalize_selection();
  base::Json deleted = base::Json::array();
  for (const std::uint32_t id : ids) deleted.push_back(id);
  return base::Json{{"deleted", std::move(deleted)}};
}

Reply resolve_comment(Session& s, const base::Json& params) {
  std::optional<std::uint64_t> id = id_param(params);
  if (!id) {
    if (const std::optional<std::uint32_t> at_caret = comment_at_caret(s)) id = *at_caret;
  }
  if (!id) return fail(CommandError::bad_params("`id` required"));
  if (find_comment(s.doc, *id) == nullptr) return fail(CommandError::bad_params("no such comment"));
  doc::Comment& c = s.doc.comments[static_cast<std::uint32_t>(*id)];
  c.resolved = optional_bool(params, "value").value_or(!c.resolved);
  return selection_reply(s);
}

Reply next_comment(Session& s, const base::Json&) { return goto_comment(s, 1); }
Reply previous_comment(Session& s, const base::Json&) { return goto_comment(s, -1); }

Reply comments(Session& s, const base::Json&) {
  const std::vector<CommentAnchor> anchors = comment_anchors(s.doc);
  std::map<std::uint32_t, doc::Pos> placed;
  for (const CommentAnchor& a : anchors) {
    if (a.pos) placed.emplace(a.id, *a.pos);
  }
  // A reply without markers of its own is anchored where the comment it answers is (a reply
  // to a reply: where its thread starts; the walk is bounded by the number of comments).
  const auto anchor_of = [&](const CommentAnchor& a) -> std::optional<doc::Pos> {
    if (a.pos) return a.pos;
    const doc::Comment* c = find_comment(s.doc, a.id);
    for (std::size_t steps = 0; c != nullptr && c->parent && steps < s.doc.comments.size(); ++steps) {
      if (const auto found = placed.find(*c->parent); found != placed.end()) return found->second;
      c = find_comment(s.doc, *c->parent);
    }
    return std::nullopt;
  };
  base::Json out = base::Json::array();
  for (const CommentAnchor& a : anchors) {
    if (std::optional<base::Json> one = comment_json(s.doc, a.id, anchor_of(a))) out.push_back(std::move(*one));
  }
  return out;
}

}  // namespace commands::review
