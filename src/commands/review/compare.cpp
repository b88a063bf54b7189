// Compare and combine: the current body rebuilt from a diff of paragraphs against a revised
// version, changed paragraphs merged word by word, every difference a tracked insertion or
// deletion by "Compare".
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "commands/review/review.h"
#include "engine/io.h"

namespace engine::cmd::review {

namespace {

constexpr std::size_t kMaxTokens = 4000;
// Text-box copies allowed for one compare, as for one paste.
constexpr std::size_t kTextBoxBudget = 4096;

// A paragraph standing directly in the body, with the tables just before it.
struct BodyParagraph {
  const doc::Paragraph* para = nullptr;
  std::vector<const doc::Block*> tables_before;
};

std::vector<BodyParagraph> body_paragraphs(const doc::Document& d, std::vector<const doc::Block*>& trailing_tables) {
  std::vector<BodyParagraph> out;
  std::vector<const doc::Block*> tables;
  for (const doc::BlockPtr& block : d.body) {
    if (!block) continue;
    if (const doc::Paragraph* p = block->para()) {
      out.push_back(BodyParagraph{p, std::move(tables)});
      tables.clear();
    } else {
      tables.push_back(block.get());
    }
  }
  trailing_tables = std::move(tables);
  return out;
}

// Objects a merged paragraph built from plain text would lose.
bool holds_objects_text_cannot_carry(const doc::Paragraph& p) {
  using O = doc::InlineObject;
  return std::any_of(p.objects.begin(), p.objects.end(), [](const O& o) {
    return o.is<O::Image>() || o.is<O::Graphic>() || o.is<O::Shape>() || o.is<O::Group>() ||
           o.is<O::BookmarkStart>() || o.is<O::BookmarkEnd>() || o.is<O::CommentStart>() ||
           o.is<O::CommentEnd>() || o.is<O::NoteRef>();
  });
}

void mark_whole(doc::Paragraph& p, bool inserted, std::uint32_t id) {
  if (p.text.empty()) return;
  (void)p.format_range(0, p.text.size(), [&](doc::CharProps& c) {
    if (inserted) {
      c.ins = id;
    } else {
      c.del = id;
    }
  });
}

// A paragraph of the revised document made to live in the current one: its text boxes and
// notes get parts of their own here, its comment anchors and section break go, and its own
// tracking marks are cleared.
doc::Paragraph brought_in(doc::Document& target, const doc::Document& revised, const doc::Paragraph& source,
                          std::size_t& budget) {
  doc::Paragraph p = source;
  p.section.reset();
  p.props.numChange.reset();
  p.props.fmtChange.reset();
  for (doc::Run& run : p.runs) {
    run.props.ins.reset();
    run.props.del.reset();
    run.props.fmtChange.reset();
  }
  p.normalize_runs();
  // Objects from the last to the first, so that earlier offsets stay valid.
  std::vector<std::size_t> offsets;
  for (std::size_t at = p.text.find(doc::kObjectPlaceholder); at != std::string::npos;
       at = p.text.find(doc::kObjectPlaceholder, at + doc::kObjectPlaceholder.size())) {
    offsets.push_back(at);
  }
  for (auto at = offsets.rbegin(); at != offsets.rend(); ++at) {
    doc::InlineObject* object = p.object_at_mut(*at);
    if (object == nullptr) continue;
    bool drop = object->is<doc::InlineObject::CommentStart>() || object->is<doc::InlineObject::CommentEnd>();
    if (auto* note = object->get_if<doc::InlineObject::NoteRef>()) {
      const auto part = revised.parts.find(note->id);
      doc::EditResult<std::uint32_t> id =
          part == revised.parts.end() ? doc::EditResult<std::uint32_t>(std::unexpected(doc::EditError::message("")))
                                      : target.add_part(part->second.kind, part->second.blocks);
      if (id) {
        note->id = *id;
      } else {
        drop = true;
      }
    }
    if (drop) (void)p.remove_range(*at, *at + doc::kObjectPlaceholder.size());
  }
  (void)target.adopt_textbox_parts(p, revised.parts, 0, budget);
  return p;
}

doc::CharProps base_props(const doc::Paragraph& current) {
  if (current.runs.empty()) return doc::CharProps{};
  doc::CharProps base = current.runs.front().props;
  base.ins.reset();
  base.del.reset();
  base.fmtChange.reset();
  return base;
}

void append_word(doc::Paragraph& p, std::string_view word, const doc::CharProps& props) {
  (void)p.insert_text(p.text.size(), word, props);
}

doc::Paragraph merged(const doc::Paragraph& current, const doc::Paragraph& revised, std::uint32_t ins,
                      std::uint32_t del) {
  doc::Paragraph p;
  p.props = revised.props;
  p.props.numChange.reset();
  p.props.fmtChange.reset();
  p.section = current.section;
  const doc::CharProps base = base_props(current);
  doc::CharProps removed = base;
  removed.del = del;
  doc::CharProps added = base;
  added.ins = ins;
  const std::vector<std::string> a = split_words(current.plain_text());
  const std::vector<std::string> b = split_words(revised.plain_text());
  std::size_t i = 0;
  std::size_t j = 0;
  for (const DiffMark mark : lcs_diff(a, b)) {
    switch (mark) {
      case DiffMark::Common:
        append_word(p, a[i++], base);
        ++j;
        break;
      case DiffMark::Removed:
        append_word(p, a[i++], removed);
        break;
      case DiffMark::Added:
        append_word(p, b[j++], added);
        break;
    }
  }
  // Words beyond the diff's cap follow unchanged.
  for (; i < a.size(); ++i) append_word(p, a[i], base);
  return p;
}

}  // namespace

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ') {
      out.emplace_back(text.substr(start, at + 1 - start));
      start = at + 1;
    }
  }
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

std::vector<DiffMark> lcs_diff(std::span<const std::string> first, std::span<const std::string> second) {
  const std::size_t n = std::min(first.size(), kMaxTokens);
  const std::size_t m = std::min(second.size(), kMaxTokens);
  const std::size_t width = m + 1;
  // One zero-filled table per call, freed on return.
  std::unique_ptr<std::uint32_t[]> table(new std::uint32_t[(n + 1) * width]());
  auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return table[i * width + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = first[i] == second[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::vector<DiffMark> script;
  script.reserve(n + m);
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n && j < m) {
    if (first[i] == second[j]) {
      script.push_back(DiffMark::Common);
      ++i;
      ++j;
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      script.push_back(DiffMark::Removed);
      ++i;
    } else {
      script.push_back(DiffMark::Added);
      ++j;
    }
  }
  for (; i < n; ++i) script.push_back(DiffMark::Removed);
  for (; j < m; ++j) script.push_back(DiffMark::Added);
  return script;
}

Reply compare(Session& s, const base::Json& params) {
  doc::Document revised;
  if (const std::optional<std::string> text = optional_str(params, "text")) {
    revised = doc::Document::from_text(*text);
  } else if (const std::optional<std::string> path = optional_str(params, "path")) {
    base::Result<io::OpenedFile> opened = io::open_path(*s.services().codecs, std::filesystem::path(*path), std::nullopt);
    if (!opened) return fail(CommandError::failed(std::move(opened.error().text)));
    revised = std::move(opened->doc);
  } else {
    return fail(CommandError::bad_params("`path` or `text` of the revised document is required"));
  }

  const std::string date = now_iso8601();
  const auto ins = static_cast<std::uint32_t>(s.doc.revisions.size());
  const std::uint32_t del = ins + 1;
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Insert, "Compare", date});
  s.doc.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "Compare", date});

  std::vector<const doc::Block*> trailing;
  const std::vector<BodyParagraph> current = body_paragraphs(s.doc, trailing);
  std::vector<const doc::Block*> revised_trailing;
  const std::vector<BodyParagraph> theirs = body_paragraphs(revised, revised_trailing);
  std::vector<std::string> a;
  a.reserve(current.size());
  for (const BodyParagraph& p : current) a.push_back(p.para->plain_text());
  std::vector<std::string> b;
  b.reserve(theirs.size());
  for (const BodyParagraph& p : theirs) b.push_back(p.para->plain_text());
  const std::vector<DiffMark> script = lcs_diff(a, b);

  doc::Blocks result;
  std::size_t budget = kTextBoxBudget;
  std::size_t changes = 0;
  std::size_t i = 0;
  std::size_t j = 0;
  auto tables_of = [&](std::size_t index) {
    for (const doc::Block* table : current[index].tables_before) result.push_back(doc::share_block(*table));
  };
  auto deleted_copy = [&](std::size_t index) {
    doc::Paragraph p = *current[index].para;
    mark_whole(p, false, del);
    result.push_back(doc::share_block(std::move(p)));
  };
  auto inserted_copy = [&](std::size_t index) {
    doc::Paragraph p = brought_in(s.doc, revised, *theirs[index].para, budget);
    mark_whole(p, true, ins);
    result.push_back(doc::share_block(std::move(p)));
  };
  for (std::size_t k = 0; k < script.size(); ++k) {
    switch (script[k]) {
      case DiffMark::Common:
        tables_of(i);
        result.push_back(doc::share_block(*current[i].para));
        ++i;
        ++j;
        break;
      case DiffMark::Removed:
        tables_of(i);
        if (k + 1 < script.size() && script[k + 1] == DiffMark::Added) {
          if (holds_objects_text_cannot_carry(*current[i].para)) {
            deleted_copy(i);
            inserted_copy(j);
          } else {
            result.push_back(doc::share_block(merged(*current[i].para, *theirs[j].para, ins, del)));
          }
          ++i;
          ++j;
          ++k;
        } else {
          deleted_copy(i);
          ++i;
        }
        ++changes;
        break;
      case DiffMark::Added:
        inserted_copy(j);
        ++j;
        ++changes;
        break;
    }
  }
  // Paragraphs beyond the diff's cap, and tables at the very end, follow unchanged.
  for (; i < current.size(); ++i) {
    tables_of(i);
    result.push_back(doc::share_block(*current[i].para));
  }
  for (const doc::Block* table : trailing) result.push_back(doc::share_block(*table));

  s.doc.body = std::move(result);
  doc::ensure_trailing_paragraphs(s.doc);
  s.selection = Selection::caret(s.doc.story_start(doc::StoryRef::body()));
  base::Json reply = base::Json::object();
  reply["changes"] = changes;
  return reply;
}

}  // namespace engine::cmd::review
