// What the reader keeps while it reads one story: the paragraph under construction, what
// enclosing containers give to the runs inside them, and the story's open fields and pending
// range marks. Text and objects of runs reach the paragraph through emit_text and
// emit_object, which route them into the result of an open field instead when one is
// collecting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "doc/blocks.h"
#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "doc/para.h"

namespace docx::read {

// The text, runs and objects of the paragraph being read; text is only appended.
struct ParagraphBuilder {
  std::string text;
  std::vector<doc::Run> runs;
  std::vector<doc::InlineObject> objects;
};

// What enclosing hyperlinks, insertions and deletions give to the runs inside them.
struct RunContext {
  std::optional<std::string> link;
  std::optional<std::uint32_t> ins;
  std::optional<std::uint32_t> del;
};

// Accounts for `length` bytes just appended to the builder's text: the last run grows when
// its properties equal `props`, else a run with a copy of them is added. Nothing for 0.
void append_run(ParagraphBuilder& b, std::size_t length, const doc::CharProps& props);
// Appends the placeholder, the object and a 3-byte run.
void append_object(ParagraphBuilder& b, doc::InlineObject object, const doc::CharProps& props);

// One collected piece of a field result: text or an object, with its properties.
struct ResultItem {
  std::variant<std::string, doc::InlineObject> item;
  doc::CharProps props;
};

// A field whose begin mark has been read and whose end has not.
struct OpenField {
  std::string instruction;
  std::vector<ResultItem> items;
  doc::CharProps props;    // of the run that began the field
  bool separated = false;  // the separate mark was seen: content belongs to the result
  bool flushed = false;    // written into a paragraph at a paragraph end; content passes on
  bool locked = false;
  bool started = false;    // written as a field start; content passes through it

  static constexpr std::size_t kMaxItems = 100'000;
};

// Open fields, innermost last.
using FieldStack = std::vector<OpenField>;

// One per story being read.
struct StoryState {
  static constexpr std::size_t kMaxOpenFields = 32;

  FieldStack fields;
  // Field begins that found the stack full; their separates and ends are swallowed.
  std::uint32_t overflow = 0;
  // Range marks met between blocks, waiting for the next paragraph of the story.
  std::vector<doc::InlineObject> pending_marks;
  // Text-box nesting: 0 for the body, headers, footers, notes and comments.
  std::uint32_t text_box_level = 0;
  // The block that a drop-cap join made last: it already holds its body paragraph and never
  // takes another one.
  const doc::Block* joined_drop_cap = nullptr;

  // The field stack (fields.cpp). A begin opens a field unless 32 are open; a separate turns
  // the innermost field to collecting its result; an end writes it where its content goes.
  void field_begin(doc::CharProps props, std::string instruction, bool locked);
  void field_separate(ParagraphBuilder& b);
  void field_end(ParagraphBuilder& b);
};

// The innermost open field that is not started decides where content goes: a flushed one
// lets it through to the paragraph, a separated one collects it (up to its item limit), one
// still reading its instruction drops it. Without such a field it goes to the paragraph.
// Empty text is never appended.
void emit_text(FieldStack& fields, ParagraphBuilder& b, std::string_view text,
               const doc::CharProps& props);
void emit_object(FieldStack& fields, ParagraphBuilder& b, doc::InlineObject object,
                 const doc::CharProps& props);

}  // namespace docx::read
