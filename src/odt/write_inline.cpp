// The runs of a paragraph: text with OpenDocument's white-space elements, spans with their
// automatic text styles, links, tracked insertions, deletions and format changes around the
// runs they mark, and the objects at their placeholders.
#include <algorithm>
#include <limits>

#include "base/utf8.h"
#include "doc/document.h"
#include "odt/write_body.h"
#include "odt/write_marks.h"
#include "odt/write_props.h"
#include "odt/write_xml.h"

namespace odt::write {
namespace {

constexpr std::string_view kPlaceholder = doc::kObjectPlaceholder;

// The text of a run piece with OpenDocument's white space: a run of blanks as one blank and
// text:s for the rest (all of it at a line's start), tabs and line feeds as elements.
// `line_start` carries the state from piece to piece.
void write_text(std::string& out, std::string_view text, bool& line_start) {
  // Blanks are counted and held back until the next other character shows how to write them. In
  // the middle of a line "a   b" becomes a, one plain blank, text:s with a count of 2, and b; at a
  // line's start the three become text:s with a count of 3.
  std::size_t blanks = 0;
  const auto flush_blanks = [&] {
    if (blanks == 0) return;
    if (line_start) {
      out += R"(<text:s text:c=")" + std::to_string(blanks) + R"("/>)";
    } else {
      out.push_back(' ');
      if (blanks > 1) out += R"(<text:s text:c=")" + std::to_string(blanks - 1) + R"("/>)";
    }
    blanks = 0;
  };
  // Ordinary characters are escaped in slices rather than one by one, so each special character
  // must first flush what stands before it and then move this start past itself.
  std::size_t plain = 0;  // start of the characters not yet written
  const auto flush_plain = [&](std::size_t end) {
    if (end > plain) escape_into(out, text.substr(plain, end - plain));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\x0E') {
      if (blanks > 0) {
        flush_blanks();
        plain = i;
      }
      // Cleared after the held blanks are written, since their form depends on the old state.
      line_start = false;
      continue;
    }
    flush_plain(i);
    plain = i + 1;
    if (c == ' ') {
      ++blanks;
      continue;
    }
    // The held blanks go out before the tab or line break to keep their place. A carriage return,
    // a form feed and the character 0x0E get this far too but write nothing themselves.
    flush_blanks();
    if (c == '\t') {
      out += "<text:tab/>";
      line_start = false;
    } else if (c == '\n') {
      out += "<text:line-break/>";
      line_start = true;
    }
  }
  flush_plain(text.size());
  if (blanks > 0) {
    // Blanks at the end of a piece: a reader drops white space at the end of a paragraph.
    line_start = true;
    // The state stays at line start for the next piece, so blanks that begin it are written as
    // text:s too, until an ordinary character, a tab or an object clears it.
    flush_blanks();
  }
}

// Tells whether an insertion or deletion is to be marked. A reference past the end of the revision
// table counts as one; a revision of kind Format does not.
bool revision_written(const doc::Document& d, const std::optional<std::uint32_t>& rev) {
  if (!rev) return false;
  return *rev >= d.revisions.size() || d.revisions[*rev].kind != doc::RevisionKind::Format;
}

// Writes one paragraph's runs while keeping track of what is open. Spans lie inside links, and
// links inside the change marks, so opening or closing an outer one first closes the inner ones.
// Deleted text goes to a buffer of its change instead of the paragraph, which is why the tags of
// spans and links go through target().
class RunWriter {
 public:
  RunWriter(WriteContext& ctx, std::string& out, const doc::Paragraph& p, const Place& place)
      : ctx_(ctx), out_(out), p_(p), place_(place) {}

  void write() {
    const std::string_view t = p_.text;
    std::size_t start = 0;
    std::size_t object_index = 0;
    std::size_t counted_to = 0;
    for (const doc::Run& run : p_.runs) {
      const std::size_t run_start = start;
      // The length is compared with what is left, so a huge one can't overflow a sum. As start has
      // not moved yet, the text of the bad run and what follows is written below with the mark's
      // properties.
      if (run_start > t.size() || run.len > t.size() - run_start) break;
      const std::size_t end = run_start + static_cast<std::size_t>(run.len);
      start = end;
      // A run that would cut a UTF-8 character in two is left out, but start has already moved
      // past it, so the next runs keep their places.
      if (!base::utf8::is_char_boundary(t, run_start) || !base::utf8::is_char_boundary(t, end)) continue;
      // Counts the placeholders of runs that were left out. Objects are matched to placeholders by
      // order, so missing one here would shift the objects after it. write_run counts its own, and
      // counted_to keeps them from being counted twice.
      for (std::size_t at = t.find(kPlaceholder, counted_to); at != std::string_view::npos && at < run_start;
           at = t.find(kPlaceholder, at + kPlaceholder.size()))
        ++object_index;
      counted_to = std::max(counted_to, run_start);
      write_run(run.props, run_start, end, object_index);
      counted_to = end;
    }
    // Text past the runs takes the paragraph mark's properties.
    if (start < t.size() && base::utf8::is_char_boundary(t, start)) {
      for (std::size_t at = t.find(kPlaceholder, counted_to); at != std::string_view::npos && at < start;
           at = t.find(kPlaceholder, at + kPlaceholder.size()))
        ++object_index;
      write_run(p_.mark, start, t.size(), object_index);
    }
    // The closing order is the reverse of the nesting. The last call ends an open deletion's
    // paragraph and any open insertion or format region.
    close_span();
    close_link();
    set_changes(nullptr);
  }

 private:
  // Where text goes now. The deletion is held as an index and looked up anew, since adding a
  // change may move the entries.
  std::string& target() { return deletion_ ? ctx_.changes[*deletion_].deleted : out_; }
  bool& line_start() { return deletion_ ? deleted_line_start_ : line_start_; }

  // Cuts the run at its placeholders: text, object, text and so on to the end.
  void write_run(const doc::CharProps& props, std::size_t from, std::size_t to, std::size_t& object_index) {
    const std::string_view t = p_.text;
    std::size_t piece = from;
    for (std::size_t at = t.find(kPlaceholder, from); at != std::string_view::npos && at < to;
         at = t.find(kPlaceholder, at + kPlaceholder.size())) {
      emit(props, piece, at);
      // The index moves on even when the object is then passed over, either as part of a field
      // already written or because the paragraph has fewer objects than placeholders.
      const std::size_t index = object_index++;
      piece = at + kPlaceholder.size();
      if (at < skip_to_ || index >= p_.objects.size()) continue;
      write_object(props, p_.objects[index], index, at);
    }
    emit(props, piece, to);
  }

  // The text of [from, to) not written already.
  void emit(const doc::CharProps& props, std::size_t from, std::size_t to) {
    // A field's result may reach over several runs. It was written whole at the field's start, so
    // the later runs begin after it.
    from = std::max(from, skip_to_);
    if (to > from) write_piece(props, std::string_view(p_.text).substr(from, to - from));
  }

  void write_piece(const doc::CharProps& props, std::string_view text) {
    if (text.empty()) return;
    // The order is fixed: set_changes may close the link and the span and switch the target, and
    // set_link may close the span. The target is therefore asked for last.
    set_changes(&props);
    set_link(props.link ? std::string_view(*props.link) : std::string_view());
    open_span(props);
    write_text(target(), text, line_start());
  }

  // ---- Spans and links ----

  void open_span(const doc::CharProps& props) {
    // Properties are compared by address, so two runs that look alike still get a span each. It
    // relies on the paragraph staying unchanged while it is written.
    if (span_props_ == &props && span_target_ == &target()) return;
    close_span();
    // The effective size is looked up just for a run with a position; for the others the fixed
    // value is passed on.
    float size = 11;
    if (props.position) size = ctx_.styles.resolve_char(paragraph_style(), place_.table_chr, props).size;
    std::string name = text_style(ctx_, layered_chr(ctx_, props, p_.props.style, place_), size);
    // Noted even when there is no style to name; span_open_ alone tells whether an end tag is due.
    span_props_ = &props;
    span_target_ = &target();
    if (name.empty()) return;
    span_open_ = true;
    std::string& out = target();
    out += "<text:span";
    attr(out, "text:style-name", name);
    out += ">";
  }

  // Must run before deletion_ changes, or the end tag would land in another buffer than the start
  // tag.
  void close_span() {
    if (span_open_) target() += "</text:span>";
    span_open_ = false;
    span_props_ = nullptr;
    span_target_ = nullptr;
  }

  void set_link(std::string_view link) {
    // Neighbouring runs with the same address share one link, as long as they go to the same
    // target.
    if (link == link_ && link_target_ == &target()) return;
    close_span();
    close_link();
    if (link.empty()) return;
    std::string& out = target();
    out += R"(<text:a xlink:type="simple")";
    attr(out, "xlink:href", link);
    out += ">";
    link_ = std::string(link);
    link_target_ = &target();
  }

  void close_link() {
    if (link_.empty()) return;
    close_span();
    target() += "</text:a>";
    link_.clear();
    link_target_ = nullptr;
  }

  std::optional<std::string_view> paragraph_style() const {
    if (p_.props.style) return *p_.props.style;
    return std::nullopt;
  }

  // ---- Tracked changes ----

  // Opens and closes the change regions so that the text that follows is marked as `props`
  // says (none: nothing marked).
  void set_changes(const doc::CharProps* props) {
    const doc::Document& d = ctx_.document;
    std::optional<std::uint32_t> del;
    std::optional<std::uint32_t> ins;
    std::optional<std::uint32_t> fmt;
    if (props && !ctx_.in_master) {
      // A deletion goes first: text marked deleted is not marked inserted or reformatted as well.
      if (revision_written(d, props->del)) del = props->del;
      if (!del && revision_written(d, props->ins)) ins = props->ins;
      if (!del && props->fmtChange) fmt = props->fmtChange->rev;
    }
    if (del != del_rev_) {
      // The link, the span and the deletion's paragraph are ended while target() still points to
      // the old buffer; resetting deletion_ earlier would send their end tags to the wrong place.
      // The closed regions are also forgotten, so the blocks below open them again if the new text
      // needs them.
      close_link();
      close_span();
      close_region(ins_rev_, ins_id_);
      close_region(fmt_rev_, fmt_id_);
      if (deletion_) target() += "</text:p>";
      deletion_.reset();
      del_rev_ = del;
      if (del) {
        const std::string id = add_change(ctx_, doc::RevisionKind::Delete, *del);
        // The paragraph gets a single point with the change's id; the deleted text itself goes
        // into the entry that add_change has just put at the end of the list.
        out_ += "<text:change";
        attr(out_, "text:change-id", id);
        out_ += "/>";
        deletion_ = ctx_.changes.size() - 1;
        std::string& buffer = ctx_.changes[*deletion_].deleted;
        buffer += "<text:p";
        if (!deleted_style_.empty()) attr(buffer, "text:style-name", deleted_style_);
        buffer += ">";
        deleted_line_start_ = true;
      }
    }
    if (ins != ins_rev_) {
      close_link();
      close_span();
      close_region(ins_rev_, ins_id_);
      open_region(doc::RevisionKind::Insert, ins, ins_rev_, ins_id_);
    }
    if (fmt != fmt_rev_) {
      close_link();
      close_span();
      close_region(fmt_rev_, fmt_id_);
      open_region(doc::RevisionKind::Format, fmt, fmt_rev_, fmt_id_);
    }
  }

  // Notes the revision even when there is none, so that the next comparison holds. It writes to
  // the paragraph directly, because with a deletion open neither an insertion nor a format change
  // is asked for.
  void open_region(doc::RevisionKind kind, const std::optional<std::uint32_t>& rev, std::optional<std::uint32_t>& open_rev,
                   std::string& open_id) {
    open_rev = rev;
    if (!rev) return;
    open_id = add_change(ctx_, kind, *rev);
    out_ += "<text:change-start";
    attr(out_, "text:change-id", open_id);
    out_ += "/>";
  }

  // Does nothing for a region that is not open, so set_changes may call it twice in one pass.
  void close_region(std::optional<std::uint32_t>& open_rev, std::string& open_id) {
    if (!open_rev) return;
    out_ += "<text:change-end";
    attr(out_, "text:change-id", open_id);
    out_ += "/>";
    open_rev.reset();
    open_id.clear();
  }

  // ---- Objects ----

  void write_object(const doc::CharProps& props, const doc::InlineObject& object, std::size_t index, std::size_t at) {
    using O = doc::InlineObject;
    // Comes first because it decides which buffer the object goes to.
    set_changes(&props);
    if (const auto* start = object.get_if<O::FieldStart>()) {
      close_span();
      const std::optional<std::pair<std::size_t, std::size_t>> span = field_span(index, at);
      // A field becomes one element if plain text alone lies between its start and end and its
      // instruction has an element. Otherwise a mark is opened below, the content follows as
      // ordinary runs, and the end object closes the mark.
      if (span && has_native_field(ctx_, start->instr)) {
        set_link(props.link ? std::string_view(*props.link) : std::string_view());
        const std::size_t end = span->second;
        const std::string result = field_result(span->first + kPlaceholder.size(), end);
        write_field(ctx_, target(), start->instr, result, start->locked, props);
        // Makes write_run and emit pass over the result and the end placeholder. With the start at
        // 4, placeholders of 3 bytes and a result of two letters, the span is (4, 9), the result
        // is [7, 9) and this becomes 12.
        skip_to_ = end + kPlaceholder.size();
        line_start() = false;
        return;
      }
      write_field_mark_start(ctx_, target(), start->instr);
      return;
    }
    if (object.is<O::FieldEnd>()) {
      close_span();
      target() += kFieldMarkEnd;
      return;
    }
    if (const auto* field = object.get_if<O::Field>()) {
      if (ctx_.in_toc && doc::is_toc_instruction(field->instr)) return;
      close_span();
      set_link(props.link ? std::string_view(*props.link) : std::string_view());
      write_field(ctx_, target(), field->instr, field->result, field->locked, props);
      line_start() = false;
      return;
    }
    if (const auto* equation = object.get_if<O::Equation>(); equation && !equation->math) {
      // An equation kept only as text reads as that text.
      write_piece(props, equation->linear);
      return;
    }
    if (const auto* opaque = object.get_if<O::Opaque>()) {
      write_piece(props, opaque->text);
      return;
    }
    close_span();
    // A mark ends the span but may stay inside an open link; notes and drawings close the link
    // too.
    if (is_mark(object)) {
      write_mark(ctx_, target(), object, place_);
      return;
    }
    close_link();
    // The size shows whether the object wrote anything here; if not, the line has not begun and
    // blanks after it still need text:s.
    const std::size_t before = target().size();
    if (object.is<O::NoteRef>()) {
      write_note(ctx_, target(), *object.get_if<O::NoteRef>(), props, place_);
    } else {
      write_drawing(ctx_, target(), object, place_);
    }
    if (target().size() != before) line_start() = false;
  }

  // The placeholders of the field start at object `index` (at `at`) and of the field end that
  // closes it, when the end is the next object of this paragraph: only text stands between
  // them, a result an element can hold. None otherwise.
  std::optional<std::pair<std::size_t, std::size_t>> field_span(std::size_t index, std::size_t at) const {
    if (index + 1 >= p_.objects.size() || !p_.objects[index + 1].is<doc::InlineObject::FieldEnd>()) return std::nullopt;
    // Objects and placeholders run in the same order, so the next placeholder is the one of the
    // field end.
    const std::size_t next = std::string_view(p_.text).find(kPlaceholder, at + kPlaceholder.size());
    if (next == std::string_view::npos) return std::nullopt;
    return std::make_pair(at, next);
  }

  std::string field_result(std::size_t from, std::size_t to) const {
    // Tabs and line feeds are kept here; result_text turns them into blanks later.
    std::string out;
    for (const char c : std::string_view(p_.text).substr(from, to - from))
      if (c != '\f' && c != '\x0E' && c != '\r') out.push_back(c);
    return out;
  }

 public:
  // The paragraph style a deletion's paragraph takes.
  std::string deleted_style_;

 private:
  WriteContext& ctx_;
  std::string& out_;
  const doc::Paragraph& p_;
  const Place& place_;
  bool line_start_ = true;
  // Kept apart from the paragraph's own state, so a deletion in the middle of a line doesn't
  // change how the blanks after it are written.
  bool deleted_line_start_ = true;
  bool span_open_ = false;
  const doc::CharProps* span_props_ = nullptr;
  const std::string* span_target_ = nullptr;
  std::string link_;
  const std::string* link_target_ = nullptr;
  std::optional<std::uint32_t> del_rev_;
  std::optional<std::uint32_t> ins_rev_;
  std::optional<std::uint32_t> fmt_rev_;
  std::string ins_id_;
  std::string fmt_id_;
  std::optional<std::size_t> deletion_;
  std::size_t skip_to_ = 0;  // placeholders and text before this offset are written already
};

}  // namespace

// Returns an automatic style's name for the properties, or an empty name when there is nothing to
// state, and then the callers write no span.
std::string text_style(WriteContext& ctx, const doc::CharProps& props, float size) {
  doc::CharProps own = props.without_link_and_tracking();
  own.style.reset();
  std::string attributes;
  if (props.style) {
    const doc::Style* style = ctx.styles.get(*props.style);
    // A character style becomes the parent, and just the run's own properties are stated over it.
    if (style && style->kind == doc::StyleKind::Character) {
      attr(attributes, "style:parent-style-name", style_name(style->id));
    } else if (style) {
      // A paragraph style named by a run gives its character properties.
      doc::CharProps folded;
      // The chain is laid down in order, later styles over earlier ones, and the run's own
      // properties come last, so they win.
      for (const doc::Style* s : ctx.styles.style_chain(*props.style)) folded.overlay(s->chr);
      folded.style.reset();
      folded.overlay(own);
      own = std::move(folded);
    }
  }
  const std::string text = text_attributes(own, size);
  if (text.empty() && attributes.empty()) return {};
  return ctx.automatic->name(Family::text, attributes, text.empty() ? std::string() : "<style:text-properties" + text + "/>");
}

// Puts the layers together from weakest to strongest. If the table gives bold and size 9, the
// paragraph style size 12 and the run italic, the outcome is bold, italic and size 12.
doc::CharProps layered_chr(const WriteContext& ctx, const doc::CharProps& props, const std::optional<std::string>& style,
                           const Place& place) {
  doc::CharProps own = props.without_link_and_tracking();
  if (!place.table_chr) return own;
  // The table style's character layer lies under the paragraph's style and the run's own:
  // with it, what those give is stated again over it.
  doc::CharProps layered = *place.table_chr;
  layered.style.reset();
  const doc::Style* named = style ? ctx.styles.get(*style) : nullptr;
  // A paragraph with no style, an unknown one or one of another kind falls back to Normal.
  if (!named || named->kind != doc::StyleKind::Paragraph) named = ctx.styles.get("Normal");
  if (named) {
    for (const doc::Style* s : ctx.styles.style_chain(named->id))
      if (s->kind == doc::StyleKind::Paragraph) layered.overlay(s->chr);
  }
  if (own.style) {
    for (const doc::Style* s : ctx.styles.style_chain(*own.style)) layered.overlay(s->chr);
  }
  layered.overlay(own);
  // The style's name is put back, so text_style can still make it the parent.
  layered.style = own.style;
  return layered;
}

void write_runs(WriteContext& ctx, std::string& out, const doc::Paragraph& paragraph, const Place& place,
                std::string_view deleted_style) {
  RunWriter writer(ctx, out, paragraph, place);
  // Has to be set before write, since set_changes reads it when it opens a deletion's paragraph.
  writer.deleted_style_ = std::string(deleted_style);
  writer.write();
}

}  // namespace odt::write
