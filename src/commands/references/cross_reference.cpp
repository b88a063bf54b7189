// Cross-references: the targets a REF or PAGEREF field can point to (headings, captions and
// bookmarks of the body) and the command that lists them or inserts such a field, marking the
// target paragraph with a "_Ref" bookmark when it has none.
#include <algorithm>
#include <charconv>
#include <limits>

#include "doc/paths.h"
#include "commands/references/citations.h"
#include "commands/references/references.h"
#include "commands/references/references_handlers.h"
#include "commands/references/references_pages.h"

namespace commands::references {

namespace {

constexpr std::string_view kRefPrefix = "_Ref";
constexpr std::size_t kPlaceholderBytes = doc::kObjectPlaceholder.size();

// The hidden bookmarks that cross-references, contents entries, links and the last-edit mark
// leave in documents: they can be pointed at by name but are not listed among the user's.
constexpr std::string_view kHiddenBookmarks[] = {kRefPrefix, "_Toc", "_Hlk", "_GoBack"};

bool is_hidden_bookmark(std::string_view name) {
  return std::ranges::any_of(kHiddenBookmarks, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

// The caption label a target kind looks for; empty for the heading and bookmark kinds.
std::string_view caption_label(std::string_view kind) {
  if (kind == "figure") return "Figure";
  if (kind == "table") return "Table";
  if (kind == "equation") return "Equation";
  return {};
}

std::vector<TargetEntry> paragraph_targets(const doc::Document& d, std::string_view label) {
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(d.body, prefix, paths, 0);
  std::vector<TargetEntry> out;
  for (doc::Path& path : paths) {
    const doc::Paragraph* p = d.para_at(doc::StoryRef::body(), path);
    if (p == nullptr) continue;
    std::string text;
    if (!label.empty()) {
      if (p->props.style != "Caption") continue;
      text = p->plain_text();
      if (!text.starts_with(label)) continue;
    } else {
      // The style alone decides, not the paragraph's own properties.
      doc::ParaProps style_only;
      style_only.style = p->props.style;
      if (!d.styles.resolve_para(style_only).outlineLevel) continue;
      text = std::string(doc::trim_white_space(p->plain_text()));
      if (text.empty()) continue;
    }
    out.push_back({std::move(text), doc::Pos{doc::StoryRef::body(), std::move(path), 0}});
  }
  return out;
}

// The number of a "_Ref" bookmark name: digits after the prefix, one leading "+" allowed.
std::optional<std::uint64_t> ref_number(std::string_view name) {
  if (!name.starts_with(kRefPrefix)) return std::nullopt;
  std::string_view digits = name.substr(kRefPrefix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// What the field shows for the target in the display.
std::string result_text(Session& s, const TargetEntry& target, std::string_view kind, std::string_view show) {
  if (show == "page") {
    references::PageFinder pages(s, true);
    return std::to_string(pages.page_of(target.pos));
  }
  if (show == "number") {
    const std::size_t colon = target.text.find(':');
    return std::string(doc::trim_white_space(std::string_view(target.text).substr(0, colon)));
  }
  if (show == "aboveBelow") return target.pos < s.selection.focus ? "above" : "below";
  if (kind == "bookmark") return references::bookmark_text(s.doc, target.text).value_or(std::string());
  return target.text;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The target the text names: a caption's number alone ("2" for "Figure 2"), else the first
// target whose text is the given text or goes on after it with no digit ("Figure 2" is not
// "Figure 20"), else the first that starts with it.
const TargetEntry* find_target(std::span<const TargetEntry> targets, std::string_view kind, std::string_view wanted) {
  const auto whole = [](std::string_view text, std::string_view start) {
    return text.starts_with(start) && (text.size() == start.size() || !is_digit(text[start.size()]));
  };
  const std::string_view label = caption_label(kind);
  const bool number = !label.empty() && !wanted.empty() && std::ranges::all_of(wanted, is_digit);
  const std::string named = number ? std::string(label) + " " + std::string(wanted) : std::string(wanted);
  const auto it = std::ranges::find_if(targets, [&](const TargetEntry& t) { return whole(t.text, named); });
  if (it != targets.end()) return &*it;
  return number ? nullptr : references::find_heading_by_prefix(targets, wanted);
}

CommandError no_target(std::string_view kind, std::string_view wanted) {
  return CommandError::bad_params("no " + std::string(kind) + " `" + std::string(wanted) + "`");
}

// The bookmark over the target paragraph that the field points at: a "_Ref" bookmark already
// marking the same span, else a new one. Keeps the caret where it was relative to the text.
CommandResult<std::string> mark_target(Session& s, std::string_view kind, std::string_view wanted, bool number,
                                       doc::Pos& caret) {
  const std::vector<TargetEntry> targets = reference_targets(s.doc, kind);
  const TargetEntry* target = find_target(targets, kind, wanted);
  if (target == nullptr) return std::unexpected(no_target(kind, wanted));
  const doc::Pos at = target->pos;
  const doc::Paragraph* p = s.doc.para_at(at.story, at.path);
  if (p == nullptr) return std::unexpected(CommandError::bad_params("cross-reference target is gone"));
  const std::size_t colon = number ? p->text.find(':') : std::string::npos;
  const std::size_t span_end = colon == std::string::npos ? p->text.size() : colon;

  if (p->text.starts_with(doc::kObjectPlaceholder)) {
    const doc::InlineObject* first = p->object_at(0);
    const auto* start = first != nullptr ? first->get_if<doc::InlineObject::BookmarkStart>() : nullptr;
    if (start != nullptr && start->name.starts_with(kRefPrefix)) {
      std::vector<std::size_t> offsets;
      for (std::size_t o = p->text.find(doc::kObjectPlaceholder); o != std::string::npos;
           o = p->text.find(doc::kObjectPlaceholder, o + kPlaceholderBytes)) {
        offsets.push_back(o);
      }
      if (references::has_ref_bookmark_end(*p, offsets, start->name, number)) return start->name;
    }
  }

  std::uint64_t largest = 0;
  for (const auto& [name, pos] : s.doc.bookmarks()) largest = std::max(largest, ref_number(name).value_or(0));
  const std::uint64_t next = largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1;
  std::string digits = std::to_string(next);
  if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
  std::string name = std::string(kRefPrefix) + digits;

  if (doc::EditResult<doc::Pos> done =
          s.doc.insert_object(doc::Pos{at.story, at.path, span_end}, doc::obj::BookmarkEnd{name}, doc::CharProps{});
      !done) {
    return edit_failed(done.error());
  }
  if (doc::EditResult<doc::Pos> done =
          s.doc.insert_object(doc::Pos{at.story, at.path, 0}, doc::obj::BookmarkStart{name}, doc::CharProps{});
      !done) {
    return edit_failed(done.error());
  }
  if (caret.story == at.story && caret.path == at.path && caret.off > 0) {
    caret.off += caret.off < span_end ? kPlaceholderBytes : 2 * kPlaceholderBytes;
  }
  return name;
}

}  // namespace

std::vector<TargetEntry> reference_targets(const doc::Document& d, std::string_view kind) {
  if (kind == "bookmark") {
    std::vector<TargetEntry> out;
    for (auto& [name, pos] : d.bookmarks()) out.push_back({std::move(name), std::move(pos)});
    return out;
  }
  return paragraph_targets(d, caption_label(kind));
}

Reply cross_reference(Session& s, const base::Json& params) {
  const std::optional<std::string> to = optional_str(params, "to");
  const std::string kind = to.value_or("heading");
  const std::optional<std::string> wanted = optional_str(params, "target");
  const auto texts = [&](std::string_view of) {
    base::Json list = base::Json::array();
    for (const TargetEntry& t : reference_targets(s.doc, of)) {
      if (of != "bookmark" || !is_hidden_bookmark(t.text)) list.push_back(t.text);
    }
    return list;
  };
  if (!wanted && !to) {
    // Nothing asked for: every kind of target, by the name "to" gives it.
    base::Json all = base::Json::object();
    for (std::string_view of : {"heading", "figure", "table", "equation", "bookmark"}) all[std::string(of)] = texts(of);
    return all;
  }
  if (!wanted) return texts(kind);
  const std::vector<TargetEntry> targets = reference_targets(s.doc, kind);
  const TargetEntry* target = find_target(targets, kind, *wanted);
  if (target == nullptr) return fail(no_target(kind, *wanted));
  const std::string show = optional_str(params, "show").value_or("text");
  const std::string result = result_text(s, *target, kind, show);

  const doc::CharProps props = s.caret_char_props();
  base::Json replaced = selection_contents(s);
  CommandResult<doc::Pos> deleted = delete_selection(s);
  if (!deleted) return fail(std::move(deleted.error()));
  doc::Pos caret = *deleted;
  std::string name = target->text;
  if (kind != "bookmark") {
    CommandResult<std::string> marked = mark_target(s, kind, *wanted, show == "number", caret);
    if (!marked) return fail(std::move(marked.error()));
    name = std::move(*marked);
  }

  const std::string instr = (show == "page" ? "PAGEREF " : "REF ") + name + " \\h";
  if (doc::EditResult<doc::Pos> done = s.doc.insert_object(caret, doc::obj::Field{instr, result, false}, props);
      !done) {
    return edit_failed(done.error());
  }
  caret.off += kPlaceholderBytes;
  s.selection = Selection::caret(std::move(caret));
  return noting_replaced(base::Json{{"inserted", result}}, std::move(replaced));
}

}  // namespace commands::references
