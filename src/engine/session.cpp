/*
 * Keeps the parts of a session consistent with its document: selection, caret formatting, save
 * properties, revision records and cached figures. Queries such as word_count and sections pass
 * the current body to tallies that persist between calls, while layouts are kept under a key that
 * includes the revision number. Replacing the document resets the tallies, the history and the
 * cached layout together, because they all describe the old content.
 */
#include "engine/session.h"

#include <limits>
#include <utility>

#include "base/dates.h"
#include "base/failure.h"
#include "doc/fragment.h"
#include "doc/math.h"

namespace engine::session {

// ---- Construction ----

Session::Session(doc::Document document, Services services)
    : doc(std::move(document)), services_(std::move(services)), layout_engine_(services_.layout_engine()) {
  // Members are initialised in declaration order, so services_ is filled before its factory makes
  // layout_engine_, and doc is in place before its start is read here.
  selection = Selection::caret(doc.story_start(doc::StoryRef::body()));
}

Session::~Session() = default;
Session::Session(Session&&) = default;
Session& Session::operator=(Session&&) = default;

// ---- Document and selection ----

void Session::replace_document(doc::Document document) {
  ++doc_generation;
  doc = std::move(document);
  doc::ensure_trailing_paragraphs(doc);
  // This list holds blocks of the old body, kept for putting back after a failed command, so it
  // must not outlive that document.
  body_before_ = {};
  // The figures kept from one count to the next hold the old document's blocks.
  word_tally_ = {};
  revision_tally_ = {};
  section_index_ = {};
  password.reset();  // the secret wipes its bytes
  selection = Selection::caret(doc.story_start(doc::StoryRef::body()));
  caret_props.reset();
  added_objects.clear();
  unedited_media.clear();
  column_selection.reset();
  header_edit.reset();
  column_mode = false;
  clear_history();
  // Counts on rather than restarting at 1, so a layout key made for the old document cannot match
  // the new one.
  ++revision;
  dirty = false;
  invalidate_layout();
}

void Session::normalize_selection() {
  selection.anchor = doc.clamp_pos(selection.anchor);
  selection.focus = doc.clamp_pos(selection.focus);
  if (!equation_edit) return;
  const doc::Pos& at = equation_edit->object;
  // A missing paragraph, no object at the offset and an object of another kind all end as a null
  // eq, which closes equation editing.
  const doc::Paragraph* p = doc.para_at(at.story, at.path);
  const doc::InlineObject* obj = p != nullptr ? p->object_at(at.off) : nullptr;
  const doc::obj::Equation* eq = obj != nullptr ? obj->get_if<doc::obj::Equation>() : nullptr;
  if (eq == nullptr) {
    equation_edit.reset();
    return;
  }
  static const doc::MList kEmpty;
  // An equation without math is treated as an empty node list, so its inner position is still
  // normalised.
  equation_edit->pos = doc::MathPos::normalize(eq->math ? eq->math->nodes : kEmpty, equation_edit->pos);
}

void Session::set_focus(const doc::Pos& position, bool extend) {
  if (!extend) selection.anchor = position;
  selection.focus = position;
  caret_props.reset();
}

// Pending caret formatting wins outright; otherwise the properties come from the text around the
// focus, and the anchor plays no part.
doc::CharProps Session::caret_char_props() const {
  if (caret_props) return *caret_props;
  const doc::Pos& at = selection.focus;
  const doc::Paragraph* p = doc.para_at(at.story, at.path);
  if (p == nullptr) return doc::CharProps{};
  const std::uint64_t off = at.off;

  // The run before the caret (or holding it); the first run at the start; past a note
  // reference, the text around it.
  const doc::CharProps chosen = p->typing_props(static_cast<std::size_t>(off));
  if (!chosen.link) return chosen;

  // Typing inside a hyperlink stays in it; at its edges it does not.
  if (off == 0 || off >= p->text.size()) return chosen.continuation();
  const doc::CharProps* holding = nullptr;
  std::uint64_t start = 0;
  for (const doc::Run& r : p->runs) {
    const std::uint64_t end = start + r.len;
    // With runs of 5 and 4 characters, offset 3 is held by the first run and offset 5 by the
    // second, since an end equal to the offset does not count.
    if (end > off) {
      holding = &r.props;
      break;
    }
    start = end;
  }
  // Compares links, not runs, so a hyperlink split into differently formatted runs still counts as
  // one. A caret between a link and plain text finds different links and leaves the hyperlink.
  if (holding == nullptr || holding->link != chosen.link) return chosen.continuation();
  return chosen;
}

std::string Session::selected_text() const {
  return doc::blocks_text(doc.copy_blocks(selection.anchor, selection.focus));
}

void Session::stamp_save_properties() {
  std::string now = base::now_iso8601();
  // One time text serves both fields, so a first save has equal created and modified values. The
  // copy must come before the move below.
  if (doc.core.created.empty()) doc.core.created = now;
  doc.core.modified = std::move(now);
  doc.core.lastModifiedBy = author;
  // Stops at the largest value instead of wrapping to 0.
  if (doc.core.revision < std::numeric_limits<std::uint32_t>::max()) ++doc.core.revision;
}

std::size_t Session::word_count() const {
  // The same as doc.total_word_count() or doc.word_count(): the words of a story are the sum of
  // its blocks' words.
  std::size_t n = word_tally_.sum(doc.body, doc::block_word_count);
  if (!count_all_stories || doc.parts.empty()) return n;
  const doc::StoryRef root = doc::StoryRef::body();
  for (const doc::StoryRef& story : doc.reachable_stories(std::span(&root, 1))) {
    // The body is already in n, so counting it again here would double its words.
    if (!story.is_body()) n += doc::word_count(doc.story_text(story));
  }
  return n;
}

bool Session::has_revisions() const { return doc.has_revisions(revision_tally_); }

const std::vector<doc::SectionEntry>& Session::sections() const {
  return section_index_.sections(doc.body, doc.lastSection);
}

const std::vector<RowRange>* Session::column_ranges() const {
  if (!column_selection) return nullptr;
  // Moving either end makes the stored column selection stale without anyone clearing it; it is
  // simply no longer reported.
  if (column_selection->anchor != selection.anchor || column_selection->focus != selection.focus) {
    return nullptr;
  }
  return &column_selection->rows.get();
}

// ---- Change tracking helpers ----

std::uint32_t Session::revision_for(doc::RevisionKind kind) {
  const std::string now = base::now_iso8601();
  // Walks from newest to oldest. Testing before the decrement makes three records visit 2, 1, 0,
  // and an empty list is skipped without the unsigned index wrapping.
  for (std::size_t i = doc.revisions.size(); i-- > 0;) {
    const doc::Revision& r = doc.revisions[i];
    if (r.kind == kind && r.author == author && r.date == now) {
      return static_cast<std::uint32_t>(i);
    }
  }
  doc.revisions.push_back(doc::Revision{kind, author, now});
  return static_cast<std::uint32_t>(doc.revisions.size() - 1);
}

bool Session::has_next_block(doc::StoryRef story, doc::PathView path) const {
  // An empty path has no last index to step; otherwise a path ending in 2 is looked up again
  // ending in 3.
  if (path.empty()) return false;
  const doc::Path next = doc::path_with_last(path, path.back() + 1);
  const doc::Block* b = doc.block_at(story, next);
  return b != nullptr && b->is_para();
}

// ---- Layout and find caches ----

LayoutSettings Session::layout_settings() const {
  LayoutSettings s;
  s.width = view.webWidth;
  s.mode = view.mode;
  s.marks = view.marks;
  // Deletions show only when the mark is not "hidden" and both markup switches are on; any one of
  // the three hides them.
  s.hide_deletions =
      markup.deleteMark == "hidden" || !(markup.insertionsDeletions && view.showMarkup);
  s.proofing = view.proofing;
  return s;
}

SharedLayout Session::layout() {
  if (SharedLayout kept = kept_layout()) return kept;
  const LayoutSettings settings = layout_settings();
  const LayoutKey wanted{revision, settings.width, settings.mode, settings.proofing};
  if (!layout_engine_) return nullptr;
  // Dropped first, so that the engine may take the earlier layout apart when no one else holds it.
  cached_layout_.reset();
  SharedLayout made = layout_engine_->lay_out(doc, settings);
  // A null result is stored too, but kept_layout then answers null, so the next call asks the
  // engine again.
  cached_layout_ = CachedLayout{wanted, made};
  return made;
}

SharedLayout Session::kept_layout() const {
  const LayoutSettings settings = layout_settings();
  const LayoutKey wanted{revision, settings.width, settings.mode, settings.proofing};
  // In the print view a layout made at width 500 still serves a request at 600; in other views it
  // does not.
  if (cached_layout_ && cached_layout_->key.serves(wanted)) return cached_layout_->layout;
  return nullptr;
}

void Session::invalidate_layout() {
  cached_layout_.reset();
  // The engine's own cache must go as well, since it would otherwise go on holding the last
  // layout.
  if (layout_engine_) layout_engine_->clear_cache();
}

}  // namespace engine::session
