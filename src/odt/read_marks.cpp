// What stands in the text besides the text: notes, comments and their ranges, bookmarks,
// fields, the indexes' fields, and tracked changes.
#include <algorithm>

#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/table_fit.h"
#include "odt/read_story.h"

namespace odt::read {
namespace {

constexpr std::size_t kMaxMarkName = 1024;       // bytes of a bookmark's name
constexpr std::size_t kMaxRevisionAuthor = 255;  // characters
constexpr std::size_t kMaxRevisionDate = 64;

// A name as a field's instruction names it: in quotes when it holds a space.
std::string quoted(std::string_view name) {
  // An empty name fails this test and comes out as a bare pair of quotes.
  if (name.find_first_of(" \t\"") == std::string_view::npos && !name.empty()) return std::string(name);
  std::string out = "\"";
  // Quotes inside the name are dropped, not escaped, so that the name does not end its own quoting
  // early: a "b" comes out as "a b".
  for (const char c : name)
    if (c != '"') out.push_back(c);
  out.push_back('"');
  return out;
}

// The format switch of a number format ("i" is " \* roman"); none for decimal.
std::string format_switch(std::optional<std::string_view> format) {
  if (!format) return {};
  if (*format == "i") return " \\* roman";
  if (*format == "I") return " \\* ROMAN";
  if (*format == "a") return " \\* alphabetic";
  if (*format == "A") return " \\* ALPHABETIC";
  return {};
}

// The instruction of a field element; empty for a field the model has no kind for.
std::string instruction_of(const Event& event) {
  const Attributes& a = event.attributes();
  const std::string name(a.get("text:ref-name").value_or(""));
  switch (event.element) {
    case Element::page_number: return "PAGE" + format_switch(a.get("style:num-format"));
    case Element::page_count: return "NUMPAGES" + format_switch(a.get("style:num-format"));
    case Element::date: return "DATE";
    case Element::time: return "TIME";
    case Element::document_date:
      // One element value covers several date fields, so the tag's own name tells them apart; a
      // name with neither word counts as the date of saving.
      if (event.name.find("creation") != std::string_view::npos) return "CREATEDATE";
      if (event.name.find("print") != std::string_view::npos) return "PRINTDATE";
      return "SAVEDATE";
    case Element::field_title: return "TITLE";
    case Element::field_subject: return "SUBJECT";
    case Element::author_name:
    case Element::creator:
    case Element::initial_creator: return "AUTHOR";
    case Element::author_initials: return "USERINITIALS";
    case Element::file_name: return a.is("text:display", "full") ? "FILENAME \\p" : "FILENAME";
    case Element::word_count: return "NUMWORDS";
    case Element::character_count: return "NUMCHARS";
    case Element::keywords: return "KEYWORDS";
    case Element::description: return "COMMENTS";
    case Element::chapter: {
      // A missing level counts as 1 and a large one is held at 9: level 12 shown as "number" gives
      // STYLEREF "Heading 9" \n.
      const std::uint32_t level = std::clamp<std::uint32_t>(parse_count(a.get("text:outline-level")).value_or(1), 1, 9);
      const std::string_view display = a.get("text:display").value_or("number-and-name");
      return "STYLEREF \"Heading " + std::to_string(level) + "\"" +
             (display == "number" || display == "plain-number" ? " \\n" : "");
    }
    case Element::bookmark_ref:
    case Element::reference_ref:
    case Element::sequence_ref: {
      // Without a name there is nothing to refer to; the empty result makes start_field() keep the
      // field as plain text.
      if (name.empty()) return {};
      const std::string_view format = a.get("text:reference-format").value_or("text");
      if (format == "page") return "PAGEREF " + quoted(name) + " \\h";
      if (format == "direction") return "REF " + quoted(name) + " \\p \\h";
      if (format == "chapter" || format == "number" || format == "number-all-superior" ||
          format == "number-no-superior")
        return "REF " + quoted(name) + " \\r \\h";
      return "REF " + quoted(name) + " \\h";
    }
    case Element::note_ref:
      if (name.empty()) return {};
      if (a.is("text:reference-format", "page")) return "PAGEREF " + quoted(name) + " \\h";
      return "NOTEREF " + quoted(name) + " \\h";
    case Element::sequence: {
      const std::string_view sequence = a.get("text:name").value_or("");
      if (sequence.empty()) return {};
      // format_switch() gives nothing for decimal, so the switch is spelled out here: a decimal
      // sequence named Figure gives SEQ Figure \* ARABIC.
      return "SEQ " + quoted(sequence) + (format_switch(a.get("style:num-format")).empty()
                                              ? std::string(" \\* ARABIC")
                                              : format_switch(a.get("style:num-format")));
    }
    default: return {};
  }
}

// The paragraphs of blocks, a table giving its cells' paragraphs.
std::vector<doc::Paragraph> paragraphs_of(const doc::Blocks& blocks) {
  std::vector<doc::Paragraph> out;
  for (const doc::BlockPtr& block : blocks) {
    if (!block) continue;
    if (const doc::Paragraph* p = block->para()) {
      out.push_back(*p);
    } else if (const doc::Table* t = block->table()) {
      // The call to itself reaches tables nested in cells. Paragraphs of the document's own blocks
      // are copied, which leaves those blocks unchanged.
      doc::Blocks inner;
      doc::append_table_content(*t, inner);
      for (doc::Paragraph& p : paragraphs_of(inner)) out.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> Context::text_style_id(const std::optional<std::string>& name) {
  // An absent name and a name with no text style both give nothing, and the callers then leave the
  // style they have.
  if (!name || !styles.get(Family::text, *name)) return std::nullopt;
  return sheet.id_of(Family::text, *name);
}

// ---- Notes ----

void ContentReader::start_note(const Attributes& a) {
  // The depth is tested before anything is pushed, so notes nested in notes cannot take the stack
  // past its limit.
  if (stories_.size() >= kMaxStoryDepth) {
    skip_ = 1;
    return;
  }
  // The paragraph is opened while the outer story is still on top, because end_note() puts the
  // reference there once the note's story is popped.
  ensure_paragraph();
  push_story(StoryKind::note);
  story().note = a.is("text:note-class", "endnote") ? doc::NoteKind::Endnote : doc::NoteKind::Footnote;
}

void ContentReader::end_note() {
  if (stories_.size() < 2 || story().kind != StoryKind::note) return;
  // Kind and mark are taken out before pop_story(), since the story that holds them is gone
  // afterwards.
  const doc::NoteKind kind = story().note;
  std::string mark = std::move(story().note_mark);
  doc::Blocks blocks = pop_story();
  const bool endnote = kind == doc::NoteKind::Endnote;
  // The part is added empty because the text has to contain a reference with the part's number,
  // which is not known until now. The blocks are filled in further down. When no part can be had,
  // the note is dropped with its text.
  const std::optional<std::uint32_t> part =
      ctx_.add_part(endnote ? doc::PartKind::Endnote : doc::PartKind::Footnote, doc::Blocks{});
  if (!part) return;
  // The note's text opens with its mark, as the model's notes do.
  const doc::InlineObject reference = doc::InlineObject::NoteRef{kind, *part, mark};
  doc::CharProps mark_props;
  // The flag doubles as the index: 0 is the footnote's style, 1 the endnote's.
  if (auto id = ctx_.text_style_id(ctx_.styles.notes.note_mark[endnote])) mark_props.style = std::move(*id);
  // A note that is empty or begins with a table has no paragraph to carry the mark, so an empty
  // one is put in front.
  if (blocks.empty() || !blocks.front() || !blocks.front()->is_para()) {
    blocks.insert(blocks.begin(), doc::share_block(doc::Paragraph()));
  }
  doc::Paragraph& first = *blocks.make_mut(0).para();
  // This has to be looked at before the mark goes in, as the text then starts with the mark's
  // placeholder.
  const bool spaced = first.text.starts_with(' ') || first.text.starts_with('\t');
  // The space goes right behind the placeholder, so "See above" becomes the mark, a space and "See
  // above". Text that already began with a space or tab gets no second one.
  if (first.insert_object(0, reference, mark_props) && !spaced)
    (void)first.insert_text(doc::kObjectPlaceholder.size(), " ", first.mark);
  ctx_.doc.parts[*part].blocks = std::move(blocks);
  doc::CharProps props = text_props();
  if (auto id = ctx_.text_style_id(ctx_.styles.notes.body_mark[endnote])) props.style = std::move(*id);
  push_object(reference, props);
}

// ---- Comments ----

void ContentReader::start_comment(const Attributes& a) {
  if (stories_.size() >= kMaxStoryDepth) {
    skip_ = 1;
    return;
  }
  ensure_paragraph();
  push_story(StoryKind::comment);
  Story& s = story();
  // An empty name counts as none, which makes end_comment() close the comment at the point where
  // it stands.
  if (auto name = a.get("office:name"); name && !name->empty()) s.comment_name = std::string(*name);
  if (auto parent = a.get("loext:parent-name"); parent && !parent->empty()) s.comment_parent = std::string(*parent);
  s.comment.resolved = a.is("loext:resolved", "true");
}

void ContentReader::end_comment() {
  if (stories_.size() < 2 || story().kind != StoryKind::comment) return;
  doc::Comment comment = std::move(story().comment);
  const std::optional<std::string> name = std::move(story().comment_name);
  const std::optional<std::string> parent = std::move(story().comment_parent);
  doc::Blocks blocks = pop_story();
  const std::optional<std::uint32_t> part = ctx_.add_part(doc::PartKind::Comment, std::move(blocks));
  if (!part) return;
  // The id is taken after the part has been made, so a comment that got no part uses up no number.
  const std::uint32_t id = ctx_.next_comment++;
  comment.part = *part;
  // Author, initials and date are cut by characters and not by bytes, so a cut cannot split a
  // multi-byte character.
  comment.author = std::string(base::utf8::take_chars(comment.author, kMaxRevisionAuthor));
  comment.initials = std::string(base::utf8::take_chars(comment.initials, kMaxRevisionAuthor));
  comment.date = normalised_date(std::string(base::utf8::take_chars(comment.date, kMaxRevisionDate)));
  // The map holds comments that have already ended, so a reply has to follow its parent; one whose
  // parent is not found stands as a comment of its own.
  if (parent)
    if (const auto found = ctx_.comments_by_name.find(*parent); found != ctx_.comments_by_name.end())
      comment.parent = found->second;
  // Read here because the next statement moves the comment away.
  const bool reply = comment.parent.has_value();
  ctx_.doc.comments.insert_or_assign(id, std::move(comment));
  // When a name comes twice the later comment takes it, and a range end with that name then closes
  // the later one.
  if (name) ctx_.comments_by_name.insert_or_assign(*name, id);
  // A reply stands with the comment it answers; a comment marks where it stands, to its
  // range's end when it names one.
  if (reply) return;
  push_object(doc::InlineObject::CommentStart{id}, doc::CharProps{});
  if (name) {
    ctx_.open_ranges.insert(id);
  } else {
    push_object(doc::InlineObject::CommentEnd{id}, doc::CharProps{});
  }
}

void ContentReader::end_comment_range(const Attributes& a) {
  const auto name = a.get("office:name");
  if (!name) return;
  const auto found = ctx_.comments_by_name.find(*name);
  // erase() returns how many ids it removed, so a second end for the same range does nothing, and
  // neither does an end naming a reply, whose id was not put among the open ranges.
  if (found == ctx_.comments_by_name.end() || !ctx_.open_ranges.erase(found->second)) return;
  push_object(doc::InlineObject::CommentEnd{found->second}, doc::CharProps{});
}

// ---- Bookmarks ----

void ContentReader::bookmark(const Event& event) {
  const auto name = event.attributes().get("text:name");
  // Starts and ends pass the same test, so a name that is too long loses both of its marks and
  // leaves no half pair.
  if (!name || name->empty() || name->size() > kMaxMarkName) return;
  const std::string text(*name);
  switch (event.element) {
    case Element::bookmark:
    case Element::reference_mark:
      // A mark at a point becomes a range with nothing in it.
      push_object(doc::InlineObject::BookmarkStart{text}, doc::CharProps{});
      push_object(doc::InlineObject::BookmarkEnd{text}, doc::CharProps{});
      return;
    case Element::bookmark_start:
    case Element::reference_mark_start: push_object(doc::InlineObject::BookmarkStart{text}, doc::CharProps{}); return;
    default: push_object(doc::InlineObject::BookmarkEnd{text}, doc::CharProps{}); return;
  }
}

// ---- Fields ----

void ContentReader::start_field(const Event& event) {
  Story& s = story();
  // The depth pairs inner ends with inner starts: an inner start raises it to 1, its end brings it
  // back to 0, and the next end closes the outer field.
  if (s.field) {
    // A field inside a field is its text.
    ++s.field_depth;
    return;
  }
  std::string instr = instruction_of(event);
  // No field is opened here, so the matching end_field() finds none and returns.
  if (instr.empty()) {
    ctx_.note_left_out("fields of kinds this program does not have were kept as their text");
    return;
  }
  ensure_paragraph();
  OpenField field;
  field.instr = std::move(instr);
  field.props = text_props();
  field.locked = event.attributes().is("text:fixed", "true");
  // The name becomes a bookmark around the number, which is the target of the REF or PAGEREF that
  // instruction_of() makes for a reference to a sequence.
  if (event.element == Element::sequence)
    if (auto ref = event.attributes().get("text:ref-name"); ref && !ref->empty() && ref->size() <= kMaxMarkName)
      field.bookmark = std::string(*ref);
  story().field = std::move(field);
  story().field_depth = 0;
}

void ContentReader::end_field() {
  Story& s = story();
  if (!s.field) return;
  if (s.field_depth > 0) {
    --s.field_depth;
    return;
  }
  // The field is taken out of the story first, so that the pushes below happen with no field open.
  OpenField field = std::move(*s.field);
  s.field.reset();
  if (field.bookmark) push_object(doc::InlineObject::BookmarkStart{*field.bookmark}, doc::CharProps{});
  std::string result = formats::model::clean_text(field.result);
  push_object(doc::InlineObject::Field{std::move(field.instr), std::move(result), field.locked}, field.props);
  if (field.bookmark) push_object(doc::InlineObject::BookmarkEnd{*field.bookmark}, doc::CharProps{});
}

// A field mark's code ("ADDIN …", a citation's) comes in a parameter of its start: the start
// is given at the element's end, the field's text following it up to the mark's end.
void ContentReader::fieldmark(const Event& event) {
  const Attributes& a = event.attributes();
  if (event.kind == Event::Kind::start) {
    switch (event.element) {
      case Element::fieldmark:
      // An empty string, as opposed to no value, says that a start is being read; parameters met
      // without it are ignored.
      case Element::fieldmark_start: fieldmark_code_ = std::string(); return;
      case Element::field_param:
        if (fieldmark_code_ && a.is("field:name", "vnd.oasis.opendocument.field.code"))
          *fieldmark_code_ = std::string(a.get("field:value").value_or(""));
        return;
      default:
        // This is the end of a mark. The flag on top tells whether its start gave a field, so an
        // end is not written for a start that was left out.
        if (fieldmarks_.empty()) return;
        if (fieldmarks_.back()) push_object(doc::InlineObject::FieldEnd{});
        fieldmarks_.pop_back();
        return;
    }
  }
  std::string code = std::move(fieldmark_code_).value_or("");
  // Moving from an optional leaves it holding a value, so the reset is what closes the start to
  // later parameters.
  fieldmark_code_.reset();
  code = std::string(base::trim_white_space(code));
  // The limit is 1024 * 64, or 65536 bytes; a blank or longer code gives no field, and the text
  // between the marks is left to stand by itself.
  const bool field = !code.empty() && code.size() <= kMaxMarkName * 64;
  if (field) push_object(doc::InlineObject::FieldStart{code, false});
  if (event.element == Element::fieldmark) {
    if (field) push_object(doc::InlineObject::FieldEnd{});
  } else {
    // The flag is pushed even when false, because the mark's end pops one either way and nested
    // marks would otherwise be paired wrongly.
    fieldmarks_.push_back(field);
  }
}

// ---- Indexes ----

void ContentReader::start_index(const Event& event) {
  finish_paragraph();
  OpenIndex index;
  if (event.element == Element::table_of_content) index.instr = "TOC \\o \"1-3\" \\h \\z \\u";
  if (event.element == Element::illustration_index) index.instr = "TOC \\h \\z \\c \"Figure\"";
  // An index of another kind has no instruction. Counting it as placed keeps index_source() and
  // end_index() from giving it a field.
  index.placed = index.instr.empty();
  indexes_.push_back(std::move(index));
}

void ContentReader::index_source(const Attributes& a) {
  if (indexes_.empty() || indexes_.back().placed) return;
  OpenIndex& index = indexes_.back();
  // The default instruction tells the two kinds apart. For contents, a level of 12 gives "1-9" and
  // a missing one "1-3"; a caption index keeps "Figure" unless a sequence is named.
  if (index.instr.starts_with("TOC \\o")) {
    const std::uint32_t levels = std::clamp<std::uint32_t>(parse_count(a.get("text:outline-level")).value_or(3), 1, 9);
    index.instr = "TOC \\o \"1-" + std::to_string(levels) + "\" \\h \\z \\u";
  } else if (auto name = a.get("text:caption-sequence-name"); name && !name->empty()) {
    index.instr = "TOC \\h \\z \\c " + quoted(*name);
  }
}

void ContentReader::place_index_field(bool in_title) {
  // An index must be open when this is called, since the last one is taken without a test.
  OpenIndex& index = indexes_.back();
  index.placed = true;
  // The title ends with the field; an index without a title has it before its first entry.
  if (in_title) {
    story().append_index_field = true;
  } else {
    push_object(doc::InlineObject::Field{index.instr, "", false}, doc::CharProps{});
  }
}

void ContentReader::end_index() {
  finish_paragraph();
  if (indexes_.empty()) return;
  // An index that ends with its field still unplaced gets a paragraph opened and closed for it,
  // with in_title off so that it is not taken for the title.
  if (!indexes_.back().placed) {
    indexes_.back().in_title = false;
    ensure_paragraph();
    finish_paragraph();
  }
  indexes_.pop_back();
}

// ---- Tracked changes ----

void ContentReader::start_change_region(const Attributes& a) {
  ChangeRegion region;
  // A region without either id keeps an empty one, and end_change_info() then makes no revision of
  // it.
  region.id = std::string(a.get("text:id").value_or(a.get("xml:id").value_or("")));
  change_ = std::move(region);
}

void ContentReader::start_change_kind(Element kind) {
  if (!change_) return;
  change_->kind_seen = true;
  change_->kind = kind == Element::insertion  ? doc::RevisionKind::Insert
                  : kind == Element::deletion ? doc::RevisionKind::Delete
                                              : doc::RevisionKind::Format;
  // The removed content is gathered in a story of its own, apart from the body. The id goes along
  // with it because end_change_kind() files the blocks under the story's id.
  if (kind == Element::deletion && stories_.size() < kMaxStoryDepth) {
    push_story(StoryKind::deleted);
    story().deleted_id = change_->id;
  }
}

void ContentReader::end_change_info() {
  if (!change_) return;
  change_->in_info = false;
  // The first region with an id keeps it; a later one with the same id adds no revision.
  if (!change_->kind_seen || change_->id.empty() || ctx_.revisions.contains(change_->id)) return;
  doc::Revision revision;
  revision.kind = change_->kind;
  revision.author = std::string(base::utf8::take_chars(change_->author, kMaxRevisionAuthor));
  revision.date = normalised_date(std::string(base::utf8::take_chars(change_->date, kMaxRevisionDate)));
  // The size before the push is the index of the new record: with two revisions present, the third
  // is filed as 2.
  ctx_.revisions.emplace(change_->id, static_cast<std::uint32_t>(ctx_.doc.revisions.size()));
  ctx_.doc.revisions.push_back(std::move(revision));
}

void ContentReader::end_change_kind(Element kind) {
  if (kind != Element::deletion || stories_.size() < 2 || story().kind != StoryKind::deleted) return;
  // The id is read before pop_story() takes the story away. Blocks without an id are dropped, as
  // no mark could call for them.
  std::string id = story().deleted_id;
  doc::Blocks blocks = pop_story();
  if (!id.empty()) ctx_.deleted.insert_or_assign(std::move(id), std::move(blocks));
}

void ContentReader::change_mark(const Event& event) {
  const auto id = event.attributes().get("text:change-id");
  if (!id) return;
  const auto found = ctx_.revisions.find(*id);
  // Marks are matched against revisions already made, so the change regions have to be read before
  // the text that refers to them.
  if (found == ctx_.revisions.end()) return;
  const std::uint32_t revision = found->second;
  const doc::RevisionKind kind = ctx_.doc.revisions[revision].kind;
  switch (event.element) {
    case Element::change: insert_deleted(*id); return;
    case Element::change_start:
      // A deletion's text comes in at a single point through insert_deleted(), so a start that
      // names one opens nothing.
      if (kind == doc::RevisionKind::Insert) insertions_.push_back(revision);
      else if (kind == doc::RevisionKind::Format) format_changes_.push_back(revision);
      else return;
      open_changes_.emplace_back(std::string(*id), revision);
      return;
    default: {
      // Changes are closed by id and not from the top, so they may overlap: after starts A and B,
      // the end of A leaves B open.
      const auto open = std::ranges::find(open_changes_, *id, &std::pair<std::string, std::uint32_t>::first);
      if (open == open_changes_.end()) return;
      open_changes_.erase(open);
      for (auto* list : {&insertions_, &format_changes_})
        if (const auto at = std::ranges::find(*list, revision); at != list->end()) list->erase(at);
      return;
    }
  }
}

// What a deletion removed goes where it stood: its first paragraph's text into the open
// paragraph, each later paragraph after a deleted paragraph mark.
void ContentReader::insert_deleted(std::string_view id) {
  const auto found = ctx_.deleted.find(id);
  if (found == ctx_.deleted.end()) return;
  std::vector<doc::Paragraph> removed = paragraphs_of(found->second);
  // The entry is used up, so a second mark with the same id puts nothing in.
  ctx_.deleted.erase(found);
  const auto revision = ctx_.revisions.find(id);
  if (revision == ctx_.revisions.end()) return;
  Story& s = story();
  // With no paragraph open there is none to split, and the removed paragraphs go in whole.
  if (!s.paragraph) {
    for (doc::Paragraph& p : removed) add_block(std::move(p));
    return;
  }
  for (std::size_t k = 0; k < removed.size(); ++k) {
    // With "ab" open and "X" and "Y" removed, the first round makes "abX". The second ends that
    // paragraph with the deleted mark and leaves "Y" open, so a following "cd" gives "Ycd".
    if (k > 0) {
      // The open paragraph ends with a deleted mark; the rest of it follows the removed text.
      doc::Paragraph ended = std::move(*s.paragraph);
      ended.mark.del = revision->second;
      s.paragraph = std::move(removed[k]);
      // The paragraph now open ends where the surviving text ends, so its mark must not count as
      // deleted.
      s.paragraph->mark.del.reset();
      add_block(std::move(ended));
      continue;
    }
    s.paragraph->append(std::move(removed[k]));
  }
  // The flag told of the text before the insertion, which is no longer what the paragraph ends
  // with.
  s.space_at_end = false;
}

}  // namespace odt::read
