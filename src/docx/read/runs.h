// Runs and their content: a w:r becomes text and inline objects of the paragraph under
// construction, all in the run's character properties.
#pragma once

#include <cstdint>
#include <string>

#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "docx/read/body.h"
#include "docx/read/context.h"
#include "docx/read/story.h"
#include "docx/xml.h"

namespace docx::read {

// A note reference waiting for the end of its custom mark; one per run.
struct PendingNoteRef {
  enum class State : std::uint8_t { None, Pending, Collecting };
  State state = State::None;
  doc::NoteKind kind = doc::NoteKind::Footnote;
  std::uint32_t id = 0;  // the note's part
  std::string custom;
};

// read_rpr of the element with link, ins and del from the run context and the element's
// tracked formatting change.
doc::CharProps read_run_props(ReadContext& ctx, const XmlElement& rpr, const RunContext& rc);
// Every field unset but link, ins and del, copied from the run context.
doc::CharProps context_props(const RunContext& rc);

// A w:r.
void read_run(ReadContext& ctx, StoryState& state, ParagraphBuilder& b, const XmlElement& run,
              Rels rels, const RunContext& rc, std::uint32_t depth);

// One child of a run.
void read_run_content(ReadContext& ctx, StoryState& state, ParagraphBuilder& b,
                      const XmlElement& e, const doc::CharProps& props, Rels rels,
                      PendingNoteRef& pending, std::uint32_t depth);

}  // namespace docx::read
