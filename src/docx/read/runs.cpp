/*
 * Walks a run's children and emits text and inline objects into the paragraph builder. read_run
 * settles the character properties once and passes them with each child to read_run_content, which
 * dispatches on the element name and calls itself for ruby bases and alternate content. Field
 * state lives in the StoryState and so can span runs, while a note reference is held back in a
 * PendingNoteRef local to the run. That reference is emitted when a later child ends its custom
 * mark, or at the end of the run.
 */
#include "docx/read/runs.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "base/utf8.h"
#include "base/white_space.h"
#include "docx/read/drawing.h"
#include "docx/read/fields.h"
#include "docx/read/marks.h"
#include "docx/read/revisions.h"
#include "docx/read/run_props.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Tabs and breaks travel inside the paragraph's text as single control characters, not as inline
// objects.
constexpr std::string_view kTab = "\t";
constexpr std::string_view kLineBreak = "\n";
constexpr std::string_view kPageBreak = "\f";
constexpr std::string_view kColumnBreak = "\x0E";
constexpr std::string_view kSoftHyphen = "\xC2\xAD";
constexpr std::string_view kNoBreakHyphen = "\xE2\x80\x91";

// The direct text of the element, cleaned, to the sink piece by piece.
template <class Sink>
void for_each_text(const XmlElement& e, Sink&& sink) {
  for (const XmlNode& n : e.children) {
    const std::string_view* t = n.text();
    if (!t || t->empty()) continue;
    // The cleaned string is a temporary that lives until the sink returns, so a sink has to use or
    // copy the view during the call.
    if (needs_cleaning(*t))
      sink(std::string_view(clean_text(*t)));
    else
      sink(*t);
  }
}

// The code point of a w:sym's w:char: hexadecimal with an optional "+", a scalar value of at
// least U+0020.
std::optional<char32_t> symbol_char(const XmlElement& e) {
  const auto attr = e.attr("w:char");
  if (!attr) return std::nullopt;
  std::string_view t = base::trim_white_space(*attr);
  // from_chars accepts no leading plus, so it is removed first.
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t v = 0;
  // The whole text has to be hexadecimal: "F0B7" gives 0xF0B7, while "12G" stops at the G and is
  // refused.
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 16);
  if (ec != std::errc() || end != t.data() + t.size() || v > 0xFFFFFFFFu) return std::nullopt;
  // Refuses control characters, which could pass for the tab and break characters of the text, and
  // surrogates, which have no valid UTF-8 form.
  if (v < 0x20 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(v);
}

// Emits the held reference, if there is one, and resets the state, so calling it again does
// nothing. The reset comes after the fields have been taken over into ref.
void emit_pending(StoryState& state, ParagraphBuilder& b, PendingNoteRef& pending,
                  const doc::CharProps& props) {
  if (pending.state == PendingNoteRef::State::None) return;
  doc::InlineObject::NoteRef ref{pending.kind, pending.id, std::move(pending.custom)};
  pending = PendingNoteRef{};
  emit_object(state.fields, b, std::move(ref), props);
}

// A w:footnoteReference or w:endnoteReference to a note that the notes reader recorded.
void note_reference(const ReadContext& ctx, const XmlElement& e, doc::NoteKind kind,
                    PendingNoteRef& pending) {
  const auto& ids = kind == doc::NoteKind::Footnote ? ctx.footnote_ids : ctx.endnote_ids;
  const auto id_text = e.attr("w:id");
  const auto id = id_text ? parse_int(*id_text) : std::nullopt;
  if (!id) return;
  // The file's w:id is translated to the id of the note's part. An unknown or unreadable id leaves
  // pending alone, which read_run_content has already emptied by then, so the reference yields
  // nothing.
  const auto it = ids.find(*id);
  if (it == ids.end()) return;
  pending.kind = kind;
  pending.id = it->second;
  pending.custom.clear();
  pending.state = attr_bool(e, "w:customMarkFollows") ? PendingNoteRef::State::Collecting
                                                      : PendingNoteRef::State::Pending;
}

}  // namespace

doc::CharProps context_props(const RunContext& rc) {
  doc::CharProps p;
  p.link = rc.link;
  p.ins = rc.ins;
  p.del = rc.del;
  return p;
}

doc::CharProps read_run_props(ReadContext& ctx, const XmlElement& rpr, const RunContext& rc) {
  // read_rpr leaves link, ins, del and fmtChange untouched, so they are filled in here.
  doc::CharProps p = read_rpr(ctx, rpr);
  p.link = rc.link;
  p.ins = rc.ins;
  p.del = rc.del;
  p.fmtChange = read_rpr_change(ctx, rpr);
  return p;
}

void read_run(ReadContext& ctx, StoryState& state, ParagraphBuilder& b, const XmlElement& run,
              Rels rels, const RunContext& rc, std::uint32_t depth) {
  const XmlElement* rpr = run.child("w:rPr");
  const doc::CharProps props = rpr ? read_run_props(ctx, *rpr, rc) : context_props(rc);
  PendingNoteRef pending;
  for (const XmlNode& n : run.children) {
    if (const XmlElement* c = n.element())
      read_run_content(ctx, state, b, *c, props, rels, pending, depth);
  }
  // Needed for a reference with no child after it. It also means that a custom mark can't continue
  // into the next run.
  emit_pending(state, b, pending, props);
}

void read_run_content(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                      const XmlElement& e, const doc::CharProps& props, Rels rels,
                      PendingNoteRef& pending, std::uint32_t depth) {
  // Ruby and alternate content recurse with depth + 1; this stops deeply nested input from
  // exhausting the stack.
  if (depth > kMaxReadDepth) return;
  const std::string_view name = e.name;
  // Must come before emit_pending. With w:customMarkFollows set and a following w:t of "*", the
  // star goes into the reference's custom mark and not into the paragraph; a second w:t would be
  // appended to it.
  if (pending.state == PendingNoteRef::State::Collecting && name == "w:t") {
    for_each_text(e, [&](std::string_view t) { pending.custom += t; });
    return;
  }
  // Skipped ahead of emit_pending so that a w:rPr doesn't end a custom mark.
  if (name == "w:rPr") return;
  emit_pending(state, b, pending, props);
  // A cheap reject by length: the handled names run from w:t with 3 characters to
  // w:footnoteReference and mc:AlternateContent with 19. Handling a longer name means raising the
  // limit. Coming after emit_pending, even an ignored element ends a custom mark.
  if (name.size() < 3 || name.size() > 19) return;

  auto text = [&](std::string_view t) { emit_text(state.fields, b, t, props); };
  if (name == "w:t" || name == "w:delText") {
    for_each_text(e, text);
  } else if (name == "w:tab" || name == "w:ptab") {
    text(kTab);
  } else if (name == "w:br") {
    const auto type = e.attr("w:type");
    // A w:br with no type, or with another one, becomes a line break.
    text(type == "page" ? kPageBreak : type == "column" ? kColumnBreak : kLineBreak);
  } else if (name == "w:cr") {
    text(kLineBreak);
  } else if (name == "w:softHyphen") {
    text(kSoftHyphen);
  } else if (name == "w:noBreakHyphen") {
    text(kNoBreakHyphen);
  } else if (name == "w:sym") {
    if (const auto c = symbol_char(e)) {
      std::string utf8;
      base::utf8::append(utf8, *c);
      // A copy, so that the symbol's font doesn't carry over to the rest of the run.
      doc::CharProps with_font = props;
      if (const auto font = e.attr("w:font"); font && !font->empty()) with_font.font = std::string(*font);
      emit_text(state.fields, b, utf8, with_font);
    }
  } else if (name == "w:pgNum") {
    emit_object(state.fields, b, doc::InlineObject::Field{"PAGE", "", false}, props);
  } else if (name == "w:fldChar") {
    const auto type = e.attr("w:fldCharType");
    if (type == "begin")
      state.field_begin(props, std::string(), attr_bool(e, "w:fldLock"));
    else if (type == "separate")
      state.field_separate(b);
    else if (type == "end")
      state.field_end(b);
  } else if (name == "w:instrText" || name == "w:delInstrText") {
    // Instruction text goes to the field state and not to the paragraph, and it skips the cleaning
    // that for_each_text does.
    for (const XmlNode& n : e.children)
      if (const std::string_view* t = n.text()) field_instruction(state, *t);
  } else if (name == "w:commentReference") {
    read_comment_reference(ctx, b, e, props);
  } else if (name == "w:drawing" || name == "w:pict" || name == "w:object") {
    const std::uint32_t level = state.text_box_level;
    auto obj = name == "w:drawing" ? read_drawing(ctx, level, e, rels)
               : name == "w:pict"  ? read_vml(ctx, level, e, rels)
                                   : read_object(ctx, level, e, rels);
    // An object that its reader could not produce leaves no trace in the paragraph.
    if (obj) emit_object(state.fields, b, std::move(*obj), props);
  } else if (name == "w:footnoteReference") {
    note_reference(ctx, e, doc::NoteKind::Footnote, pending);
  } else if (name == "w:endnoteReference") {
    note_reference(ctx, e, doc::NoteKind::Endnote, pending);
  } else if (name == "w:footnoteRef" || name == "w:endnoteRef") {
    const auto kind = name == "w:footnoteRef" ? doc::NoteKind::Footnote : doc::NoteKind::Endnote;
    // The mark inside a note refers to the part being read, and counts just when that part is a
    // note of the same kind. It is held as Pending, so a w:t after it is ordinary text.
    if (ctx.note_kind == kind) {
      pending = PendingNoteRef{PendingNoteRef::State::Pending, kind, ctx.current_part, {}};
    }
  } else if (name == "w:ruby") {
    const XmlElement* base = e.child("w:rubyBase");
    if (!base) return;
    // Only the base text is kept, without its annotation. The inner runs take the outer run's
    // properties, as their own w:rPr is skipped by the recursive call.
    for (const XmlNode& n : base->children) {
      const XmlElement* inner = n.element();
      if (!inner || inner->name != "w:r") continue;
      for (const XmlNode& m : inner->children) {
        if (const XmlElement* c = m.element())
          read_run_content(ctx, state, b, *c, props, rels, pending, depth + 1);
      }
    }
  } else if (name == "mc:AlternateContent") {
    const XmlElement* branch = pick_alternate_content(e);
    if (!branch) return;
    // The same pending is passed down, so a reference inside the branch can still take its custom
    // mark from a w:t that follows the branch.
    for (const XmlNode& n : branch->children) {
      if (const XmlElement* c = n.element())
        read_run_content(ctx, state, b, *c, props, rels, pending, depth + 1);
    }
  }
}

}  // namespace docx::read
