// Captions and the field update: SEQ numbering, dates, document properties, word count,
// REF and PAGEREF results, then citations, generated lists and the table of contents.
#include <algorithm>
#include <map>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "doc/fragment.h"
#include "commands/command_kit_lookup.h"
#include "commands/references/citations.h"
#include "commands/references/field_results.h"
#include "commands/references/references.h"
#include "commands/references/references_handlers.h"
#include "commands/references/references_pages.h"

namespace commands::references {

namespace {

// What the refresh knows before it walks the fields.
class FieldValues {
 public:
  // One instance serves one walk over the body: the caption counters, the bookmark list and the
  // page layout carry over from field to field, so reusing it for a second walk would go on
  // counting where the first ended.
  explicit FieldValues(Session& s) : session_(s), pages_(s) {}

  // The new result of an unlocked field; none leaves it unchanged.
  std::optional<std::string> result(std::string_view instr) {
    const std::string key = doc::field_keyword(instr);
    const std::vector<std::string_view> words = doc::field_words(instr);
    // The word after the keyword is the argument: "Figure" in a SEQ instruction, the bookmark name
    // in REF and PAGEREF. An instruction of one word gives an empty argument.
    const std::string argument = words.size() > 1 ? std::string(words[1]) : std::string();
    if (key == "DATE" || key == "CREATEDATE" || key == "SAVEDATE" || key == "PRINTDATE") {
      // A missing or empty `\@` switch falls back to the default pattern.
      return format_date(date_format_switch(instr).value_or("M/d/yyyy"));
    }
    if (key == "TIME") return format_date(date_format_switch(instr).value_or("h:mm am/pm"));
    if (key == "TITLE") return session_.doc.core.title;
    if (key == "AUTHOR") return session_.doc.core.creator;
    if (key == "NUMWORDS") return std::to_string(session_.doc.word_count());
    // Each argument has its own counter, which starts at zero and is raised before it is read, so
    // the first "SEQ Figure" gives 1 and the next 2, whatever other labels stand between them. The
    // result therefore depends on calling this once per field, in document order.
    if (key == "SEQ") return std::to_string(++sequences_[argument]);
    if (key == "REF") return bookmark_text(session_.doc, argument);
    if (key == "PAGEREF") {
      // The bookmarks are read at the first PAGEREF and kept. That holds because nothing edits the
      // document during the walk; `mark` points into this list.
      if (!bookmarks_) bookmarks_ = session_.doc.bookmarks();
      const BookmarkEntry* mark = find_bookmark(*bookmarks_, argument);
      if (mark == nullptr) return std::nullopt;
      return std::to_string(pages_.page_of(mark->second));
    }
    // Other keywords stay as they are here; citations, generated lists and the table of contents
    // are rebuilt by the later steps of update_fields.
    return std::nullopt;
  }

 private:
  Session& session_;
  // Lays the document out only when a page is first asked for, so a body without PAGEREF fields
  // costs no layout here.
  PageFinder pages_;
  std::optional<std::vector<BookmarkEntry>> bookmarks_;
  std::map<std::string, std::uint64_t> sequences_;
};

// Works in two phases: it computes every new result from the document as it stands, then writes
// them together. Writing during the walk would make the kept bookmarks and layout out of date for
// the fields that follow.
CommandResult<void> refresh_simple_fields(Session& s) {
  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(s.doc.body, prefix, paths, 0);
  FieldValues values(s);
  std::vector<FieldResults> changes;
  for (doc::Path& path : paths) {
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), path);
    if (p == nullptr) continue;
    std::vector<std::pair<std::size_t, std::string>> results;
    for (std::size_t k = 0; k < p->objects.size(); ++k) {
      const auto* field = p->objects[k].get_if<doc::InlineObject::Field>();
      if (field == nullptr || field->locked) continue;
      // `k` is the field's index among the paragraph's objects, which lets the write find the
      // field again.
      if (std::optional<std::string> text = values.result(field->instr)) results.emplace_back(k, std::move(*text));
    }
    // The path is moved out only here, after its last use in this round; paragraphs without a new
    // result are left out of the write.
    if (!results.empty()) changes.push_back({std::move(path), std::move(results)});
  }
  return write_field_results(s, std::move(changes));
}

}  // namespace

// For `DATE \@ "d MMM"` the switch is found at 5, the scan starts at 7, skips the space and meets
// the quote at 8, and the text up to the closing quote, `d MMM`, is the pattern.
std::optional<std::string> date_format_switch(std::string_view instr) {
  const std::size_t at = instr.find("\\@");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + 2;
  while (i < instr.size() && base::is_ascii_space(instr[i])) ++i;
  std::string pattern;
  if (i < instr.size() && instr[i] == '"') {
    const std::size_t close = instr.find('"', i + 1);
    // Without a closing quote, the rest of the instruction is the pattern.
    pattern = std::string(instr.substr(i + 1, close == std::string_view::npos ? close : close - i - 1));
  } else {
    std::size_t end = i;
    while (end < instr.size() && !base::is_ascii_space(instr[end])) ++end;
    pattern = std::string(instr.substr(i, end - i));
  }
  // An empty pattern counts as no switch, so that callers' value_or picks their default.
  if (pattern.empty()) return std::nullopt;
  return pattern;
}

std::optional<std::string> bookmark_text(const doc::Document& d, std::string_view name) {
  const std::vector<BookmarkEntry> marks = d.bookmarks();
  const BookmarkEntry* mark = find_bookmark(marks, name);
  if (mark == nullptr) return std::nullopt;
  // `start` refers into `marks`, which must stay alive until the range is copied.
  const doc::Pos& start = mark->second;
  const doc::Paragraph* p = d.para_at(start.story, start.path);
  if (p == nullptr) return std::nullopt;
  // The paragraph's end stands in when no matching end mark follows the start, as with a bookmark
  // that ends in a later paragraph.
  std::uint64_t end = p->text.size();
  std::size_t k = 0;
  const std::string_view text = p->text;
  // The k-th placeholder in the text belongs to objects[k], so the text search and the index must
  // advance together. The `continue` below keeps this, since the loop header still runs its step.
  for (std::size_t at = text.find(doc::kObjectPlaceholder); at != std::string_view::npos && k < p->objects.size();
       at = text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size()), ++k) {
    if (at <= start.off) continue;
    const auto* e = p->objects[k].get_if<doc::InlineObject::BookmarkEnd>();
    if (e != nullptr && e->name == name) {
      end = at;
      break;
    }
  }
  const doc::Fragment copied = d.copy_range(start, doc::Pos{start.story, start.path, end});
  return std::string(doc::trim_white_space(copied.plain_text()));
}

// The table of contents comes last because the steps before it can change the length of the text,
// and with it the pages that headings fall on. The first failure ends the run, and nothing here
// takes back the steps already done.
CommandResult<void> update_fields(Session& s) {
  if (CommandResult<void> done = refresh_simple_fields(s); !done) return done;
  if (CommandResult<void> done = references::refresh_citations(s); !done) return done;
  if (CommandResult<void> done = references::refresh_fields(s); !done) return done;
  return update_toc(s);
}

Reply update_fields_command(Session& s, const base::Json&) {
  if (CommandResult<void> done = update_fields(s); !done) return fail(std::move(done.error()));
  return selection_reply(s);
}

Reply caption(Session& s, const base::Json& params) {
  const std::string label = optional_str(params, "label").value_or("Figure");
  const std::string text = optional_str(params, "text").value_or(std::string());
  const doc::Pos focus = s.selection.focus;

  std::vector<doc::Path> paths;
  doc::Path prefix;
  doc::collect_para_paths(s.doc.body, prefix, paths, 0);
  // `here`, the paths and the count are all read before the split, which adds a paragraph and so
  // shifts the paths after it.
  const doc::Paragraph* here = s.doc.para_at(focus.story, focus.path);
  if (here == nullptr) return fail(CommandError::failed("no paragraph at caret"));
  // The new caption follows the caret's paragraph, which counts when it is such a caption.
  const bool after_caption = focus.story.is_body() && here->props.style == "Caption" &&
                             here->plain_text().starts_with(label);
  // The count covers only captions before the caret's paragraph. With two of them, a caret in
  // plain text gives 2 + 1 = 3; a caret in the third caption gives 2 + 2 = 4, as that caption is
  // not in the count.
  const std::size_t number =
      count_earlier_captions(s.doc, doc::StoryRef::body(), paths, focus.path, label) + (after_caption ? 2 : 1);

  // Splitting at the very end leaves the caret's paragraph whole and yields an empty one after it,
  // which becomes the caption.
  doc::EditResult<doc::Pos> split = s.doc.split_paragraph(doc::Pos{focus.story, focus.path, here->text.size()});
  if (!split) return edit_failed(split.error());
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(split->story, split->path);
  if (!p) return edit_failed(p.error());
  doc::Paragraph& cap = **p;
  // Starting from blank properties drops whatever formatting the split left on the new paragraph.
  cap.props = doc::ParaProps{};
  cap.props.style = "Caption";
  s.doc.styles.ensure_builtin("Caption");
  cap.mark = doc::CharProps{};
  cap.runs.clear();
  cap.normalize_runs();
  if (doc::EditResult<std::size_t> done = cap.insert_text(0, label + " ", doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  // The number is stored as the field's result, so the caption shows it at once; a later field
  // update counts it again through SEQ.
  const doc::obj::Field seq{"SEQ " + label + " \\* ARABIC", std::to_string(number), false};
  // The field goes right after the label and its space: for "Figure" that is offset 7.
  if (doc::EditStatus done = cap.insert_object(label.size() + 1, seq, doc::CharProps{}); !done) {
    return edit_failed(done.error());
  }
  if (!text.empty()) {
    if (doc::EditResult<std::size_t> done = cap.insert_text(cap.text.size(), ": " + text, doc::CharProps{}); !done) {
      return edit_failed(done.error());
    }
  }
  // The paragraph was edited through a direct reference, so its change stamp is renewed here,
  // after the last edit.
  cap.stamp = doc::next_change_stamp();
  s.selection = Selection::caret(doc::Pos{split->story, split->path, cap.text.size()});
  return selection_reply(s);
}

}  // namespace commands::references
