// The content pass's dispatch, its stories, paragraphs, text, lists and sections.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "formats/model.h"
#include "odt/read_story.h"

namespace odt::read {
namespace {

// The high bit of each byte of `x` that is zero, and of no other.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  // Adding 0x7F to a byte's low seven bits sets its high bit unless they are all zero, and the sum
  // is at most 0xFE, so nothing carries into the next byte. Or-ing x in covers bytes with just the
  // high bit set. So 0x00 gives 0x7F and inverts to 0x80, while 0x01 and 0x80 both give 0xFF and
  // invert to 0.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// How far from `from` collapsing white space leaves the text as it is, eight bytes at a time:
// up to the first eight that hold a byte below 0x20 (tab, CR, LF, other controls) or a space
// after a space (or first, after `after_space`), which is updated for the bytes passed.
std::size_t unchanged_by_collapsing(std::string_view text, std::size_t from, bool& after_space) {
  std::size_t i = from;
  // Whole groups of eight only; a shorter tail is left for the caller to go through byte by byte.
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    // Copied rather than read through a cast pointer, as the text may start at any address.
    std::memcpy(&word, text.data() + i, 8);
    // A byte below 0x20 has its top three bits clear: tab, 0x09, masks to 0, while "A", 0x41,
    // leaves 0x40. Bytes of multi-byte UTF-8 characters have the high bit set and so never match.
    const std::uint64_t controls = zero_bytes(word & 0xE0E0E0E0E0E0E0E0ull);
    const std::uint64_t spaces = zero_bytes(word ^ 0x2020202020202020ull);
    // Moves each space's mark onto the byte after it, with the state from the previous group
    // entering at the lowest byte, which is the text's first in little-endian order. In "a  b"
    // bytes 1 and 2 are spaces and the moved marks fall on 2 and 3; both sets hold byte 2, so the
    // group is not skipped.
    const std::uint64_t after_spaces = (spaces << 8) | (after_space ? 0x80u : 0u);
    if (controls != 0 || (spaces & after_spaces) != 0) break;
    // The top bit belongs to the group's eighth byte, the one the next group follows.
    after_space = (spaces >> 63) != 0;
  }
  return i;
}

// The text with each stretch of white space (space, tab, CR, LF) as one space, none at the
// start when `after_space`; `after_space` tells whether the text ends in white space. The text
// itself when nothing changes.
std::string_view collapse(std::string_view text, bool& after_space, std::string& out) {
  out.clear();
  std::size_t kept = 0;  // text[kept, i) is to be copied as it is
  std::size_t i = 0;
  while (i < text.size()) {
    i = unchanged_by_collapsing(text, i, after_space);
    // Takes at most eight bytes one at a time and then tries the fast path again, so one tab does
    // not slow down the rest of a long text.
    for (const std::size_t stop = std::min(i + 8, text.size()); i < stop; ++i) {
      const char c = text[i];
      if (!base::is_xml_space(c)) {
        after_space = false;
      } else if (c == ' ' && !after_space) {
        after_space = true;
      } else {
        // A space to drop, or other white space to write as one space.
        out.append(text, kept, i - kept);
        // For "a \n b" the copy up to the line feed is "a ", which already ends in a space, so
        // none is added; the line feed and the second space are dropped, and the result is "a b".
        if (!after_space) out.push_back(' ');
        after_space = true;
        kept = i + 1;
      }
    }
  }
  // Each change sets kept to at least 1, so 0 means nothing was altered. The view returned here
  // points into the caller's text; the other one points into `out` and lasts until that buffer is
  // used again.
  if (kept == 0) return text;
  out.append(text, kept, text.size() - kept);
  return out;
}

// The elements read past kMaxContentDepth: paragraphs with their text and the subtrees that
// are dropped, which keep no state that grows with the depth; while tables are read as their
// cells' paragraphs, their elements too.
bool read_past_depth(Element element, bool flat_tables) {
  switch (element) {
    case Element::p:
    case Element::h:
    case Element::s:
    case Element::tab:
    case Element::line_break:
    case Element::section:  // a section keeps only its columns, one entry a level
    case Element::dropped: return true;
    case Element::table:
    case Element::table_row:
    case Element::table_cell:
    case Element::covered_table_cell:
    case Element::table_header_rows: return flat_tables;
    default: return false;
  }
}

static_assert(kMaxContentDepth == 512, "the note names the limit");
constexpr std::string_view kDeepContentNote =
    "content nested more than 512 XML elements deep was read as plain paragraphs (its lists, tables, "
    "pictures, links and formatting were left out)";

// Appends text with formatting to a paragraph: a run of its own unless the last run has the
// same formatting; nothing once the read's budget is spent.
void append_text(doc::Paragraph& p, std::string_view text, const doc::CharProps& props) {
  const std::size_t before = p.text.size();
  // The length is measured afterwards because cleaning may append something other than the bytes
  // handed in.
  formats::model::append_clean_text(p.text, text);
  const std::size_t length = p.text.size() - before;
  if (length == 0) return;
  const bool within = base::spend_text(length);
  // When the budget refuses, the text just added still goes to the last run, so the runs' lengths
  // keep adding up to the text's length. The tests run left to right: a run is charged for only
  // when the formatting differs and the text was within the budget.
  if (!p.runs.empty() && (p.runs.back().props == props || !within || !base::spend_run(p.runs.size()))) {
    p.runs.back().len += length;
    return;
  }
  p.runs.push_back(doc::Run{length, props});
}

// Bookmarks and comments' marks, which take no room in the text.
bool is_mark(const doc::InlineObject& object) {
  return object.is<doc::InlineObject::BookmarkStart>() || object.is<doc::InlineObject::BookmarkEnd>() ||
         object.is<doc::InlineObject::CommentStart>() || object.is<doc::InlineObject::CommentEnd>();
}

// A static object, since start_paragraph keeps a pointer to what it returns until the paragraph is
// finished.
const ParagraphUse& no_style() {
  static const ParagraphUse kNone;
  return kNone;
}

}  // namespace

ContentReader::ContentReader(Context& context, Pages& pages) : ctx_(context), pages_(pages) {}
ContentReader::~ContentReader() = default;

// The innermost open story. Callers must know that one is open: the stack is not tested here.
ContentReader::Story& ContentReader::story() { return *stories_.back(); }

// Opens a story inside the current one. Its first block list is the story's own; further lists on
// top of it hold content still being built inside it, such as cells.
void ContentReader::push_story(StoryKind kind) {
  auto s = std::make_unique<Story>();
  s->kind = kind;
  // The depth with the opening element already counted; end() compares against it to see that this
  // element has closed.
  s->depth = depth_;
  s->blocks.emplace_back();
  stories_.push_back(std::move(s));
}

// Closes the innermost story whatever is still open in it, and hands back its blocks. Nothing that
// refers to the story may be used afterwards.
doc::Blocks ContentReader::pop_story() {
  finish_paragraph();
  Story& s = story();
  // What is left open goes to the story: cells' blocks before their tables.
  while (s.blocks.size() > 1) {
    // Works from the innermost list outwards: each list's blocks join the end of the one below
    // until the story's own list is left.
    doc::Blocks top = std::move(s.blocks.back());
    s.blocks.pop_back();
    for (doc::BlockPtr& block : top) s.blocks.back().push_back(std::move(block));
  }
  for (TableBuilder& table : s.tables) {
    // A table cut off before its first row was complete has nothing to show and is dropped.
    if (!table.table.rows.empty()) s.blocks.back().push_back(doc::share_block(std::move(table.table)));
  }
  s.tables.clear();
  // Objects still waiting for a paragraph get an empty one of their own: start_paragraph takes
  // them in, and without it they would be lost with the story.
  if (!s.waiting.empty()) {
    ensure_paragraph();
    finish_paragraph();
  }
  // Moved out before the pop, which destroys the story that `s` refers to.
  doc::Blocks out = std::move(s.blocks.front());
  stories_.pop_back();
  return out;
}

void ContentReader::begin_story(StoryKind kind) {
  push_story(kind);
  // Tells finish() that the outermost story was asked for from outside, so its blocks are to be
  // kept for take_story().
  begun_ = true;
  begun_depth_ = depth_;
}

// Hands the finished story over once; a second call gets nothing until another story ends.
std::optional<doc::Blocks> ContentReader::take_story() { return std::exchange(finished_story_, {}); }

void ContentReader::finish() {
  while (stories_.size() > 1) {
    // A story left open ends where the part does: a note or comment with what it read.
    const StoryKind kind = story().kind;
    // Each kind is closed by the same method its end tag would call, so a part that is cut short
    // leaves its notes, comments and text boxes attached as usual.
    if (kind == StoryKind::note) end_note();
    else if (kind == StoryKind::comment) end_comment();
    else if (kind == StoryKind::text_box) end_text_box();
    else (void)pop_story();
  }
  // Makes a second call harmless, as when the end tag has already finished the story and the
  // caller then finishes the pass.
  if (stories_.empty()) return;
  const StoryKind kind = story().kind;
  doc::Blocks blocks = pop_story();
  if (kind == StoryKind::body) {
    // The pages get the blocks while they are still in hand; after the move the body belongs to
    // the document.
    pages_.finish(blocks);
    ctx_.doc.body = std::move(blocks);
  } else if (begun_) {
    finished_story_ = std::move(blocks);
  }
}

void ContentReader::handle(const Event& event) {
  switch (event.kind) {
    case Event::Kind::start: {
      const bool flat = !stories_.empty() && story().flat_tables > 0;
      // The depth is compared before it is raised: elements at depths 0 to 511 pass, and from the
      // 513th level on just those read_past_depth names. Content inside a passed-over element is
      // still offered, so its paragraphs survive.
      if (depth_++ >= kMaxContentDepth && !read_past_depth(event.element, flat)) {
        // Noted for a known element inside an open story; what lies in a skipped subtree is left
        // out anyway.
        if (!stories_.empty() && skip_ == 0 && event.element != Element::other) base::note_read_change(kDeepContentNote);
        return;
      }
      start(event);
      return;
    }
    case Event::Kind::end: {
      // Lowered before the test, so an end tag is judged at the same number as its start tag.
      // Judged differently, skip_ and the stacks of spans, lists and sections would fall out of
      // step.
      if (depth_ > 0) --depth_;
      const bool flat = !stories_.empty() && story().flat_tables > 0;
      if (depth_ >= kMaxContentDepth && !read_past_depth(event.element, flat)) return;
      end(event);
      return;
    }
    case Event::Kind::text: text(event.text); return;
  }
}

void ContentReader::start(const Event& event) {
  // Counts the open elements of a dropped subtree: the element that starts it sets 1, each one
  // inside adds 1 and each end takes 1 away, so 0 is reached at that element's own end.
  if (skip_ > 0) {
    ++skip_;
    return;
  }
  // Only the first office:text with no story open starts the body; until a story is open, the rest
  // is ignored.
  if (event.element == Element::office_text && stories_.empty()) {
    push_story(StoryKind::body);
    return;
  }
  if (stories_.empty()) return;
  const Attributes& a = event.attributes();
  // A change's own description is no content.
  if (change_ && change_->in_info) {
    if (event.element == Element::dc_creator) meta_text_ = &change_->author;
    else if (event.element == Element::dc_date) meta_text_ = &change_->date;
    else if (event.element == Element::p || event.element == Element::h) skip_ = 1;
    return;
  }
  switch (event.element) {
    case Element::p:
    case Element::h:
      if (alt_mode_) return;
      start_paragraph(&a, event.element == Element::h);
      return;
    case Element::span: {
      Story& s = story();
      doc::CharProps span = s.spans.empty() ? doc::CharProps{} : s.spans.back();
      if (auto style = a.get("text:style-name")) span.overlay(ctx_.sheet.text(*style));
      // Pushed even when the span names no style, because the end tag pops one entry either way.
      s.spans.push_back(std::move(span));
      return;
    }
    case Element::a: {
      Story& s = story();
      doc::CharProps span = s.spans.empty() ? doc::CharProps{} : s.spans.back();
      if (auto href = a.get("xlink:href"); href && !href->empty()) span.link = std::string(*href);
      // Laid over the enclosing formatting after the link is set, so the link's own text style has
      // the last word.
      if (auto style = a.get("text:style-name")) span.overlay(ctx_.sheet.text(*style));
      s.spans.push_back(std::move(span));
      return;
    }
    case Element::s: {
      // A missing or unreadable count means one space, and so does 0; a huge count is cut to
      // kMaxRepeatedSpaces, so a short element cannot ask for endless text.
      std::uint32_t count = parse_count(a.get("text:c")).value_or(1);
      count = count == 0 ? 1 : std::min(count, kMaxRepeatedSpaces);
      push_text(std::string(count, ' '));
      // Two flags for what follows: white space in the next text is not swallowed by these spaces,
      // and finish_paragraph does not trim them from the paragraph's end.
      story().after_element_space = true;
      story().space_at_end = false;
      return;
    }
    case Element::tab:
    case Element::line_break:
      push_text(event.element == Element::tab ? "\t" : "\n");
      story().after_element_space = true;
      story().space_at_end = false;
      return;
    case Element::list: start_list(a); return;
    case Element::list_item:
    case Element::list_header: start_item(a, event.element == Element::list_header); return;
    case Element::section: start_section(a); return;
    case Element::bookmark:
    case Element::bookmark_start:
    case Element::bookmark_end:
    case Element::reference_mark:
    case Element::reference_mark_start:
    case Element::reference_mark_end: bookmark(event); return;
    case Element::note: start_note(a); return;
    case Element::note_citation:
      if (story().kind == StoryKind::note) {
        if (auto label = a.get("text:label")) story().note_mark = std::string(*label);
      }
      skip_ = 1;  // the number the file shows is the layout's to make
      return;
    case Element::annotation: start_comment(a); return;
    case Element::annotation_end: end_comment_range(a); return;
    case Element::dc_creator:
      // Names the comment's author only before its first paragraph opens. The pointer stays set
      // until the next end tag, and text() appends to whatever it points to.
      if (story().kind == StoryKind::comment && !story().paragraph) meta_text_ = &story().comment.author;
      return;
    case Element::dc_date:
      if (story().kind == StoryKind::comment && !story().paragraph) meta_text_ = &story().comment.date;
      return;
    case Element::creator_initials:
      if (story().kind == StoryKind::comment && !story().paragraph) meta_text_ = &story().comment.initials;
      return;
    case Element::tracked_changes:
      // Only ever switches tracking on; an absent attribute leaves the setting as it is.
      if (a.is("text:track-changes", "true")) ctx_.doc.settings.trackChanges = true;
      return;
    case Element::changed_region: start_change_region(a); return;
    case Element::insertion:
    case Element::deletion:
    case Element::format_change: start_change_kind(event.element); return;
    case Element::change_info:
      if (change_) change_->in_info = true;
      return;
    case Element::change:
    case Element::change_start:
    case Element::change_end: change_mark(event); return;
    case Element::page_number:
    case Element::page_count:
    case Element::date:
    case Element::time:
    case Element::document_date:
    case Element::field_title:
    case Element::field_subject:
    case Element::author_name:
    case Element::author_initials:
    case Element::initial_creator:
    case Element::creator:
    case Element::chapter:
    case Element::file_name:
    case Element::bookmark_ref:
    case Element::reference_ref:
    case Element::note_ref:
    case Element::sequence:
    case Element::sequence_ref:
    case Element::word_count:
    case Element::character_count:
    case Element::paragraph_count:
    case Element::keywords:
    case Element::description:
    case Element::variable_field: start_field(event); return;
    case Element::fieldmark:
    case Element::fieldmark_start:
    case Element::fieldmark_end:
    case Element::field_param: fieldmark(event); return;
    case Element::table_of_content:
    case Element::illustration_index:
    case Element::other_index: start_index(event); return;
    case Element::index_source:
      // The attributes are read first, and then the element's children are skipped.
      index_source(a);
      skip_ = 1;
      return;
    case Element::index_title:
      if (!indexes_.empty()) indexes_.back().in_title = true;
      return;
    case Element::frame:
    case Element::custom_shape:
    case Element::rect:
    case Element::ellipse:
    case Element::line: start_frame(event); return;
    case Element::polygon:
    case Element::polyline:
    case Element::path:
    case Element::drawing_other:
      ctx_.note_not_kept(doc::NotKept::DrawingCanvases);
      skip_ = 1;
      return;
    case Element::control:
      ctx_.note_left_out("form controls were left out");
      skip_ = 1;
      return;
    case Element::enhanced_geometry: shape_geometry(a); return;
    case Element::image: frame_image(a); return;
    case Element::object: frame_object(a); return;
    case Element::text_box: start_text_box(a); return;
    case Element::svg_title:
    case Element::svg_desc:
      // Sends text to the frame's alternative text until the end tag, and keeps paragraphs from
      // being started meanwhile.
      if (!frames_.empty()) alt_mode_ = true;
      return;
    case Element::table: start_table(a); return;
    case Element::table_column: table_column(a); return;
    case Element::table_row: start_row(a); return;
    case Element::table_cell: start_cell(a); return;
    case Element::covered_table_cell: covered_cell(a); return;
    case Element::table_header_rows:
      // While tables are read flat, no table is being built that could take header rows.
      if (!story().tables.empty() && story().flat_tables == 0) story().tables.back().in_header_rows = true;
      return;
    case Element::dropped: skip_ = 1; return;
    // An element not named here does nothing itself, but its children and text are still read.
    default: return;
  }
}

void ContentReader::end(const Event& event) {
  if (skip_ > 0) {
    --skip_;
    return;
  }
  if (stories_.empty()) return;
  // Cleared at each end tag, and before the switch: the pointer aims into a change or a comment
  // that the calls below may destroy.
  meta_text_ = nullptr;
  if (change_ && change_->in_info) {
    if (event.element == Element::change_info) end_change_info();
    return;
  }
  switch (event.element) {
    case Element::p:
    case Element::h:
      if (!alt_mode_) finish_paragraph();
      break;
    case Element::span:
    case Element::a: {
      Story& s = story();
      // With a paragraph open, the lowest entry is the paragraph style's own formatting, which
      // finish_paragraph pops. A stray end tag must not take it.
      if (s.spans.empty() || (s.paragraph && s.spans.size() == 1)) break;
      s.spans.pop_back();
      break;
    }
    case Element::list: end_list(); break;
    case Element::list_item:
    case Element::list_header: end_item(); break;
    case Element::section: end_section(); break;
    case Element::note: end_note(); break;
    case Element::annotation: end_comment(); break;
    case Element::changed_region: change_.reset(); break;
    case Element::insertion:
    case Element::deletion:
    case Element::format_change: end_change_kind(event.element); break;
    case Element::page_number:
    case Element::page_count:
    case Element::date:
    case Element::time:
    case Element::document_date:
    case Element::field_title:
    case Element::field_subject:
    case Element::author_name:
    case Element::author_initials:
    case Element::initial_creator:
    case Element::creator:
    case Element::chapter:
    case Element::file_name:
    case Element::bookmark_ref:
    case Element::reference_ref:
    case Element::note_ref:
    case Element::sequence:
    case Element::sequence_ref:
    case Element::word_count:
    case Element::character_count:
    case Element::paragraph_count:
    case Element::keywords:
    case Element::description:
    case Element::variable_field: end_field(); break;
    case Element::fieldmark:
    // One method serves start and end tags and gets the event itself to tell them apart.
    case Element::fieldmark_start: fieldmark(event); break;
    case Element::table_of_content:
    case Element::illustration_index:
    case Element::other_index: end_index(); break;
    case Element::index_title:
      if (!indexes_.empty()) indexes_.back().in_title = false;
      break;
    case Element::svg_title:
    case Element::svg_desc: alt_mode_ = false; break;
    case Element::frame:
    case Element::custom_shape:
    case Element::rect:
    case Element::ellipse:
    case Element::line: end_frame(); break;
    case Element::text_box: end_text_box(); break;
    case Element::table: end_table(); break;
    case Element::table_row: end_row(); break;
    case Element::table_cell: end_cell(); break;
    case Element::table_header_rows: end_header_rows(); break;
    default: break;
  }
  // The story an element outside began ends with that element; the body with office:text.
  if (!stories_.empty() && depth_ < story().depth && stories_.size() == 1) finish();
}

void ContentReader::text(std::string_view text) {
  if (skip_ > 0 || stories_.empty()) return;
  // The targets are tried in order: metadata, alternative text, an open field's result, then the
  // paragraph.
  if (meta_text_) {
    meta_text_->append(text);
    return;
  }
  if (alt_mode_ && !frames_.empty()) {
    frames_.back().alt.append(text);
    return;
  }
  Story& s = story();
  if (s.field) {
    // An empty result counts as following a space, so a field's text loses its leading white
    // space, and pieces that arrive separately join with one space at most.
    bool after_space = s.field->result.empty() || s.field->result.back() == ' ';
    s.field->result.append(collapse(text, after_space, collapsed_));
    return;
  }
  if (!s.paragraph) {
    // Line breaks and indentation between block elements must not open a paragraph of their own.
    if (base::trim_ascii_space(text, base::kXmlSpace).empty()) return;
    ensure_paragraph();
  }
  // Stands for the start of a paragraph, where white space is dropped altogether.
  bool after_space = true;
  const doc::Paragraph& p = *s.paragraph;
  if (!p.text.empty()) {
    // The spaces of text:s, a tab and a line break are not collapsed into: white space right
    // after them counts once, as other programs read it.
    const char last = p.text.back();
    // After "a" and a text:s the text ends in a space, but the flag makes this false, so " b"
    // keeps its space and the result has two. After ordinary text ending in a space, the same " b"
    // adds just "b".
    after_space = !s.after_element_space && (last == ' ' || last == '\t' || last == '\n');
  }
  s.after_element_space = false;
  const std::string_view kept = collapse(text, after_space, collapsed_);
  if (kept.empty()) return;
  push_text(kept);
  // True only for a space that came from ordinary text; finish_paragraph removes such a space.
  story().space_at_end = kept.back() == ' ';
}

// ---- Paragraphs ----

doc::Blocks& ContentReader::current_blocks() { return story().blocks.back(); }

// Appends to the innermost open list: the story's own or that of the cell being read. Once the
// budget refuses, the block is dropped and first_block stays as it was.
void ContentReader::add_block(doc::Block block) {
  if (!base::spend_blocks()) return;
  current_blocks().push_back(doc::share_block(std::move(block)));
  story().first_block = false;
}

// The formatting for text added now. The reference may point into the span stack or to
// tracked_props_, so it holds only until either changes; a caller that opens a paragraph meanwhile
// needs a copy.
const doc::CharProps& ContentReader::text_props() {
  static const doc::CharProps kNone;
  const Story& s = *stories_.back();
  const doc::CharProps& span = s.spans.empty() ? kNone : s.spans.back();
  const bool deleted = s.kind == StoryKind::deleted;
  // The usual case returns the span's formatting itself and copies nothing.
  if (insertions_.empty() && format_changes_.empty() && !deleted && hidden_sections_ == 0) return span;
  // Tracked changes and hidden sections mark the text on top of its formatting.
  tracked_props_ = span;
  if (!insertions_.empty()) tracked_props_.ins = insertions_.back();
  if (!format_changes_.empty()) {
    doc::PropChange<doc::CharProps> change;
    change.rev = format_changes_.back();
    // The earlier formatting is recorded without link and tracking, so a change does not carry
    // other tracked changes inside it.
    change.old = span.without_link_and_tracking();
    tracked_props_.fmtChange = std::move(change);
  }
  if (deleted)
    if (const auto found = ctx_.revisions.find(s.deleted_id); found != ctx_.revisions.end()) tracked_props_.del = found->second;
  if (hidden_sections_ > 0) tracked_props_.hidden = true;
  return tracked_props_;
}

void ContentReader::push_text(std::string_view text) {
  Story& s = story();
  if (s.field) {
    s.field->result.append(text);
    return;
  }
  if (!s.paragraph) {
    if (base::trim_ascii_space(text, base::kXmlSpace).empty()) return;
    ensure_paragraph();
  }
  append_text(*story().paragraph, text, text_props());
}

void ContentReader::push_object(doc::InlineObject object) {
  // Copied, because the other overload may open a paragraph, which pushes onto the span stack and
  // could leave a reference dangling.
  const doc::CharProps props = text_props();
  push_object(std::move(object), props);
}

void ContentReader::push_object(doc::InlineObject object, const doc::CharProps& props) {
  if (!story().paragraph) ensure_paragraph();
  doc::Paragraph& p = *story().paragraph;
  // Tested before anything is added, so that no placeholder is left without its object.
  if (base::budget_spent()) return;
  // Marks take no room: white space before them still ends the text.
  const bool mark = is_mark(object);
  // One placeholder in the text for each entry in objects, in the same order. Finding an object's
  // offset rests on this pairing.
  p.text += doc::kObjectPlaceholder;
  p.objects.push_back(std::move(object));
  if (!p.runs.empty() && p.runs.back().props == props) {
    p.runs.back().len += doc::kObjectPlaceholder.size();
  } else if (base::spend_run(p.runs.size())) {
    p.runs.push_back(doc::Run{doc::kObjectPlaceholder.size(), props});
  } else if (!p.runs.empty()) {
    p.runs.back().len += doc::kObjectPlaceholder.size();
  }
  if (!mark) story().space_at_end = false;
}

void ContentReader::ensure_paragraph() {
  if (!story().paragraph) start_paragraph(nullptr, false);
}

// True where page breaks and section columns can apply: directly in the body, with no frame, cell
// or table open around the place. Lists do not count against it.
bool ContentReader::at_body_top() const {
  if (stories_.size() != 1 || frames_.size() != 0) return false;
  const Story& s = *stories_.front();
  return s.kind == StoryKind::body && s.blocks.size() == 1 && s.tables.empty() && s.flat_tables == 0;
}

void ContentReader::page_change(const std::optional<std::string>& master, std::optional<std::uint32_t> number,
                                bool first_block) {
  if (!at_body_top() || (!master && !number)) return;
  doc::Blocks& body = story().blocks.front();
  // The very first paragraph's master page chooses the page the document opens with instead of
  // starting a second one. If it states a page number too, new_page is still called to set it.
  if (first_block && body.empty() && master) {
    pages_.first_page(*master);
    if (!number) return;
  }
  pages_.new_page(body, master, number);
}

void ContentReader::start_paragraph(const Attributes* attributes, bool heading) {
  // Paragraphs do not nest here: one that is still open is closed first.
  finish_paragraph();
  Story& s = story();
  // There are no attributes when ensure_paragraph opens a paragraph for loose text. A heading
  // needs them, since they are read below without a test.
  const std::optional<std::string_view> style_name = attributes ? attributes->get("text:style-name") : std::nullopt;
  const ParagraphUse& use = style_name ? ctx_.sheet.paragraph(*style_name) : no_style();
  doc::Paragraph p;
  p.props = use.para;
  p.props.style = use.style;
  p.mark = use.chr;
  std::uint8_t level = 1;
  if (heading) {
    if (auto parsed = parse_count(attributes->get("text:outline-level")); parsed && *parsed > 0)
      level = static_cast<std::uint8_t>(std::min<std::uint32_t>(*parsed, 10));
    // The heading's outline level, where its style gives another.
    const auto own = static_cast<std::uint8_t>(std::min(level - 1, 9));
    std::optional<std::uint8_t> styled = p.props.outlineLevel;
    if (!styled && style_name) {
      // Takes the first style in the chain that gives a level of at least 1.
      for (const Style* chained : ctx_.styles.chain(Family::paragraph, *style_name)) {
        if (chained->outline_level && *chained->outline_level >= 1) {
          styled = static_cast<std::uint8_t>(std::min<int>(*chained->outline_level - 1, 9));
          break;
        }
      }
    }
    if (styled != own) p.props.outlineLevel = own;
  }
  // Lists go first: a heading that got its number from a list item is left alone by
  // number_heading.
  number_paragraph(p, use);
  if (heading) number_heading(p, *attributes, level, use);
  if (at_body_top()) {
    // Done while the paragraph is not yet among the blocks, so the new page starts with it.
    page_change(use.master_page, use.page_number, s.first_block);
    // A break after the previous paragraph becomes a break before this one; the exchange uses it
    // up.
    if (std::exchange(break_after_, false)) p.props.pageBreakBefore = true;
  }
  // The lowest entry of the span stack while the paragraph is open; spans inside it build on this
  // one.
  s.spans.push_back(use.chr);
  s.use = &use;
  // Reuses the buffer that finish_paragraph set aside, saving each paragraph the growth of a new
  // one.
  p.runs = std::move(s.spare_runs);
  s.spare_runs.clear();
  s.paragraph = std::move(p);
  s.space_at_end = false;
  s.after_element_space = false;
  // Objects anchored before any paragraph stand in the first one.
  std::vector<doc::InlineObject> waiting = std::move(s.waiting);
  s.waiting.clear();
  for (doc::InlineObject& object : waiting) push_object(std::move(object), doc::CharProps{});
  if (!indexes_.empty() && !indexes_.back().placed) place_index_field(indexes_.back().in_title);
}

void ContentReader::finish_paragraph() {
  Story& s = story();
  if (!s.paragraph) return;
  // Has to come while the paragraph is still in the story, so that the field can end inside it.
  if (s.field) end_field();
  doc::Paragraph p = std::move(*s.paragraph);
  s.paragraph.reset();
  if (!s.spans.empty()) s.spans.pop_back();
  // White space the text's own characters leave at the paragraph's end goes, as white space at
  // its start already has, before any marks that end it; tabs and the spaces of text:s are the
  // text's own.
  if (s.space_at_end) {
    std::size_t end = p.text.size();
    std::size_t object = p.objects.size();
    // Steps back over placeholders that belong to marks. In "word " followed by a bookmark's end,
    // the placeholder is passed and the space before it is found; a picture's placeholder stops
    // the walk.
    while (end >= doc::kObjectPlaceholder.size() && object > 0 &&
           std::string_view(p.text).substr(end - doc::kObjectPlaceholder.size(), doc::kObjectPlaceholder.size()) ==
               doc::kObjectPlaceholder &&
           is_mark(p.objects[object - 1])) {
      end -= doc::kObjectPlaceholder.size();
      --object;
    }
    if (end > 0 && p.text[end - 1] == ' ') (void)p.remove_range(end - 1, end);
  }
  s.space_at_end = false;
  if (std::exchange(s.append_index_field, false) && !indexes_.empty()) {
    // Put back for a moment, because push_object writes into the story's open paragraph.
    s.paragraph = std::move(p);
    push_object(doc::InlineObject::Field{indexes_.back().instr, "", false}, doc::CharProps{});
    p = std::move(*s.paragraph);
    s.paragraph.reset();
  }
  // The paragraph's mark carries the insertion, hiding or deletion as its text does, so an empty
  // paragraph is covered too.
  if (!insertions_.empty()) p.mark.ins = insertions_.back();
  if (hidden_sections_ > 0) p.mark.hidden = true;
  if (s.kind == StoryKind::deleted)
    if (const auto found = ctx_.revisions.find(s.deleted_id); found != ctx_.revisions.end()) p.mark.del = found->second;
  // Remembered for the next paragraph at the body's top, since the model's break stands before a
  // paragraph.
  if (at_body_top() && s.use && s.use->break_after) break_after_ = true;
  s.use = nullptr;
  s.continuation = false;
  std::vector<doc::Run> built = std::move(p.runs);
  // Moves the runs into storage sized for them and keeps the larger buffer, emptied, for the next
  // paragraph.
  p.runs.assign(std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
  built.clear();
  s.spare_runs = std::move(built);
  add_block(std::move(p));
}

// ---- Lists ----

ListNumbering& ContentReader::lists() {
  // Numbering in notes, headers, text boxes and the like is kept apart, so lists there do not
  // advance the body's.
  return stories_.size() == 1 && story().kind == StoryKind::body ? ctx_.body_lists : ctx_.side_lists;
}

// The list a list that starts at the top is: the list it continues (named by its "xml:id", or
// with "text:continue-numbering" the last list of the same list style), else a new one.
std::uint32_t ContentReader::list_of(const Attributes& a, const ListStyle* style) {
  ListNumbering& numbering = lists();
  const std::string style_name(a.get("text:style-name").value_or(""));
  std::optional<ListNumbering::List> list;
  // A named list goes before continue-numbering: if the name is unknown, a new list starts and the
  // other attribute is not looked at.
  if (auto continued = a.get("text:continue-list")) {
    if (const auto found = numbering.by_xml_id.find(*continued); found != numbering.by_xml_id.end()) list = found->second;
  } else if (a.is("text:continue-numbering", "true")) {
    if (const auto found = numbering.last_of_style.find(style_name); found != numbering.last_of_style.end())
      list = found->second;
  }
  if (!list) list = numbering.add(style);
  // The first list to use an id keeps it, while the entry by style below is overwritten to mean
  // the latest.
  if (auto xml_id = a.get("xml:id")) numbering.by_xml_id.try_emplace(std::string(*xml_id), *list);
  numbering.last_of_style.insert_or_assign(style_name, *list);
  return *list;
}

void ContentReader::start_list(const Attributes& a) {
  finish_paragraph();
  ListContext& l = story().lists;
  // The 65th nested list is refused.
  if (l.lists.size() >= kMaxListDepth) {
    // The deeper list's content could not be kept: the read fails with the limit rather than
    // lose it unsaid.
    static_assert(kMaxListDepth == 64, "the message names the limit");
    base::exceed_budget("lists nested more than 64 deep");
    skip_ = 1;
    return;
  }
  ListEntry entry;
  if (auto style = a.get("text:style-name")) entry.style = std::string(*style);
  // Only the outermost list picks a list in the model; lists nested in it become deeper levels of
  // the same one.
  if (l.lists.empty()) {
    l.list = list_of(a, entry.style ? ctx_.styles.list_style(*entry.style) : nullptr);
  } else if (l.lists.back().item_open) {
    // An item that opens with a list has its label there: what follows is more of it.
    l.continuation.back() = true;
  }
  l.lists.push_back(std::move(entry));
  // Grows and shrinks together with l.lists, one flag a level: whether the open item already has
  // its label.
  l.continuation.push_back(false);
}

void ContentReader::end_list() {
  finish_paragraph();
  ListContext& l = story().lists;
  if (l.lists.empty()) return;
  l.lists.pop_back();
  l.continuation.pop_back();
}

void ContentReader::start_item(const Attributes& a, bool header) {
  ListContext& l = story().lists;
  if (l.lists.empty()) return;
  ListEntry& entry = l.lists.back();
  entry.item_open = true;
  entry.header = header;
  entry.item_style.reset();
  // An override holds for this item alone; it is cleared at the item's start and end.
  if (auto style = a.get("text:style-override")) entry.item_style = std::string(*style);
  l.continuation.back() = false;
  // Waits for the item's first numbered paragraph, which uses it up.
  l.item_start = parse_count(a.get("text:start-value"));
}

void ContentReader::end_item() {
  finish_paragraph();
  ListContext& l = story().lists;
  if (l.lists.empty()) return;
  l.lists.back().item_open = false;
  l.lists.back().item_style.reset();
}

void ContentReader::number_paragraph(doc::Paragraph& p, const ParagraphUse& use) {
  Story& s = story();
  ListContext& l = s.lists;
  s.continuation = false;
  if (l.lists.empty() || !l.lists.back().item_open) return;
  const std::size_t n = l.lists.size();
  // One open list gives level 0, two give level 1; deeper nesting than the model has stays at its
  // last level.
  const auto level = static_cast<std::uint8_t>(std::min<std::size_t>(n - 1, kModelLevels - 1));
  // The nearest list, innermost first, that names a style labels the item; with none, the
  // paragraph's style's list style.
  const ListStyle* labels = nullptr;
  // Kept apart from labels, so that a name settles the search whatever its lookup gives.
  bool named = false;
  for (auto it = l.lists.rbegin(); it != l.lists.rend(); ++it) {
    const std::optional<std::string>& name = it->item_style ? it->item_style : it->style;
    if (!name) continue;
    labels = ctx_.styles.list_style(*name);
    named = true;
    break;
  }
  if (!named && use.list_style && !use.list_style->empty()) labels = ctx_.styles.list_style(*use.list_style);
  // A list header's paragraphs and the later paragraphs of an item stand where the item's text
  // does, without a label.
  const auto unlabelled = [&] {
    const doc::Level& own = lists().levels(labels)[level];
    p.props.indentLeft = own.indent;
    p.props.indentFirst = 0;
  };
  if (l.lists.back().header) {
    unlabelled();
    return;
  }
  // The first paragraph of an item finds false, takes the label and leaves true behind; a second
  // paragraph finds true and gets the indent alone.
  s.continuation = l.continuation.back();
  l.continuation.back() = true;
  if (s.continuation) {
    unlabelled();
    return;
  }
  if (!l.list) l.list = lists().add(labels);
  p.props.numbering = lists().item(*l.list, level, labels, l.item_start);
  l.item_start.reset();
}

// A heading outside lists whose style the outline numbers takes the outline's label for its
// level, unless it says it is a heading without one.
void ContentReader::number_heading(doc::Paragraph& p, const Attributes& a, std::uint8_t level, const ParagraphUse& use) {
  // Headings outside the body's numbering, in notes or headers for instance, take no outline
  // number.
  if (p.props.numbering || !ctx_.styles.outline || !use.outline || &lists() != &ctx_.body_lists) return;
  const std::size_t index = std::clamp<std::size_t>(level, 1, 10) - 1;
  if (!ctx_.styles.outline->numbered(index)) return;
  if (a.is("text:is-list-header", "true")) return;
  // Made at the first numbered heading and shared by the later ones, so that their numbers run on
  // through the document.
  if (!ctx_.outline) ctx_.outline = ctx_.body_lists.add(&*ctx_.styles.outline);
  std::optional<std::uint32_t> stated;
  if (a.is("text:restart-numbering", "true")) {
    const auto& own = ctx_.styles.outline->levels[index];
    // A restart without a stated value begins at the level's own start, or at 1 if the outline
    // does not describe the level.
    stated = parse_count(a.get("text:start-value")).value_or(own ? own->start : 1);
  }
  const auto model_level = static_cast<std::uint8_t>(std::min<std::size_t>(index, kModelLevels - 1));
  p.props.numbering = ctx_.body_lists.item(*ctx_.outline, model_level, nullptr, stated);
}

// ---- Sections ----

void ContentReader::start_section(const Attributes& a) {
  if (a.is("text:protected", "true")) ctx_.note_left_out("protected sections were read as ordinary text");
  // A hidden section's text is hidden text.
  const bool hidden = a.is("text:display", "none");
  hidden_.push_back(hidden);
  // A count rather than a flag: a visible section inside a hidden one ends without making the text
  // visible again.
  hidden_sections_ += hidden ? 1 : 0;
  // A section whose style states no columns keeps those of the section around it.
  const ColumnsLook* look = section_columns_.empty() ? nullptr : section_columns_.back();
  if (auto style_name = a.get("text:style-name"))
    if (const Style* style = ctx_.styles.get(Family::section, *style_name); style && style->look().section_columns)
      look = &style->look().columns;
  section_columns_.push_back(look);
  const bool applied = at_body_top();
  // Remembered for the end tag, which changes the columns back only if this start changed them.
  sections_.push_back(applied);
  if (!applied) return;
  finish_paragraph();
  pages_.columns(story().blocks.front(), look);
}

void ContentReader::end_section() {
  if (sections_.empty()) return;
  if (!hidden_.empty()) {
    // Done before the count is lowered, so the last paragraph's mark is still hidden with its
    // section.
    finish_paragraph();
    hidden_sections_ -= hidden_.back() ? 1 : 0;
    hidden_.pop_back();
  }
  const bool applied = sections_.back();
  sections_.pop_back();
  section_columns_.pop_back();
  if (!applied || !at_body_top()) return;
  finish_paragraph();
  // Goes back to the enclosing section's columns, or to none outside sections.
  pages_.columns(story().blocks.front(), section_columns_.empty() ? nullptr : section_columns_.back());
}

}  // namespace odt::read
