/*
 * Turns field events into inline objects by way of the stack of open fields in StoryState.
 * field_begin pushes a field, field_instruction and field_separate move it from instruction to
 * result, and field_end pops it and decides what is written. A field still open at the end of a
 * paragraph is written early by flush_open_fields, and its flushed mark keeps field_end from
 * writing it again. Simple fields run through the same begin, separate and end calls.
 */
#include "docx/read/fields.h"

#include <string>
#include <utility>
#include <variant>

#include "base/white_space.h"
#include "docx/read/runs.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

std::string trimmed(std::string_view text) { return std::string(base::trim_white_space(text)); }

// The field just outside the innermost one is still reading its instruction.
bool nested_in_instruction(const FieldStack& fields) {
  if (fields.size() < 2) return false;
  const OpenField& outer = fields[fields.size() - 2];
  return !outer.separated && !outer.flushed && !outer.started;
}

void append_instruction(OpenField& f, std::string_view text) {
  if (f.instruction.size() <= kMaxInstruction) f.instruction += text;
}

// The plain text of a field's collected result.
std::string result_text(const OpenField& f) {
  std::string out;
  for (const ResultItem& item : f.items) {
    if (const auto* text = std::get_if<std::string>(&item.item))
      out += *text;
    else
      out += std::get<doc::InlineObject>(item.item).plain_text();
  }
  return out;
}

}  // namespace

bool is_addin_instruction(std::string_view instruction) {
  const std::string_view t = base::trim_white_space(instruction);
  // Keeps the five index reads below inside the text.
  if (t.size() < 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    char c = t[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != "addin"[i]) return false;
  }
  return true;
}

void StoryState::field_begin(doc::CharProps props, std::string instruction, bool locked) {
  // A begin that finds the stack full is only counted, so that its end can be matched without
  // touching a real field. Two such begins raise overflow to 2, the next two ends bring it back to
  // 0, and the third end closes the innermost field on the stack.
  if (fields.size() >= kMaxOpenFields || overflow != 0) {
    ++overflow;
    return;
  }
  OpenField f;
  f.props = std::move(props);
  f.instruction = std::move(instruction);
  f.locked = locked;
  fields.push_back(std::move(f));
}

void StoryState::field_separate(ParagraphBuilder& b) {
  if (overflow != 0 || fields.empty()) return;
  const bool nested = nested_in_instruction(fields);
  OpenField& f = fields.back();
  if (f.started) return;
  f.separated = true;
  // An ADDIN field inside another field's instruction gets no start object, because its result has
  // to become part of that instruction. A flushed field is already in a paragraph as an ordinary
  // field object.
  if (nested || f.flushed || !is_addin_instruction(f.instruction)) return;
  f.started = true;
  // Routing passes over started fields, so the start lands outside this one.
  doc::InlineObject start = doc::InlineObject::FieldStart{trimmed(f.instruction), f.locked};
  // A copy, because f lives in the stack that is itself passed to emit_object.
  const doc::CharProps props = f.props;
  emit_object(fields, b, std::move(start), props);
}

void StoryState::field_end(ParagraphBuilder& b) {
  if (overflow != 0) {
    --overflow;
    return;
  }
  if (fields.empty()) return;
  // Must be worked out before the pop, as it looks at the field below the top of the stack.
  const bool nested = nested_in_instruction(fields);
  OpenField f = std::move(fields.back());
  fields.pop_back();
  if (f.started) {
    emit_object(fields, b, doc::InlineObject::FieldEnd{}, f.props);
    return;
  }
  // The field object and its collected content were written by flush_open_fields, so nothing is
  // left to write.
  if (f.flushed) return;
  // An ADDIN field that ends without a separator never got its start, so the pair is written here
  // with nothing between.
  if (!f.separated && !nested && is_addin_instruction(f.instruction)) {
    emit_object(fields, b, doc::InlineObject::FieldStart{trimmed(f.instruction), f.locked}, f.props);
    emit_object(fields, b, doc::InlineObject::FieldEnd{}, f.props);
    return;
  }
  std::string result = result_text(f);
  // The enclosing field is now on top. If it is still reading its instruction, the result joins
  // that text: with "IF " collected outside and an inner result of "3", the outer instruction
  // becomes "IF 3" and no object is written for the inner field.
  if (!fields.empty() && !fields.back().flushed && !fields.back().separated) {
    append_instruction(fields.back(), result);
    return;
  }
  emit_object(fields, b,
              doc::InlineObject::Field{trimmed(f.instruction), std::move(result), f.locked},
              f.props);
}

void field_instruction(StoryState& state, std::string_view text) {
  // Instruction text of a field that found the stack full belongs to no open field.
  if (state.overflow != 0 || state.fields.empty()) return;
  OpenField& f = state.fields.back();
  if (f.separated || f.flushed) return;
  append_instruction(f, text);
}

void flush_open_fields(StoryState& state, ParagraphBuilder& b) {
  for (OpenField& f : state.fields) {
    // A started field already has its start object in the text and its result goes straight
    // through, so it has nothing held back.
    if (f.flushed || f.started) continue;
    f.flushed = true;
    append_object(b, doc::InlineObject::Field{trimmed(f.instruction), "", f.locked}, f.props);
    for (ResultItem& item : f.items) {
      if (auto* text = std::get_if<std::string>(&item.item)) {
        // The text goes in first and the run then covers exactly the bytes added: "abc" gives a
        // run of length 3.
        b.text += *text;
        append_run(b, text->size(), item.props);
      } else {
        append_object(b, std::move(std::get<doc::InlineObject>(item.item)), item.props);
      }
    }
    f.items.clear();
    f.items.shrink_to_fit();
  }
}

void read_simple_field(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                       const XmlElement& e, Rels rels, const RunContext& rc, std::uint32_t depth) {
  // The field object takes its character properties from a w:r child, or from the surrounding
  // context when that run or its w:rPr is absent.
  const XmlElement* run = e.child("w:r");
  const XmlElement* rpr = run ? run->child("w:rPr") : nullptr;
  doc::CharProps props = rpr ? read_run_props(ctx, *rpr, rc) : context_props(rc);
  state.field_begin(std::move(props), std::string(e.attr("w:instr").value_or("")),
                    attr_bool(e, "w:fldLock"));
  state.field_separate(b);
  read_children(ctx, state, b, e, rels, rc, depth);
  state.field_end(b);
}

}  // namespace docx::read
