// The Read Aloud commands: what to read, start, pause, step, stop, speed and the skipping of
// citations, all through the session's engine handle; and moving the caret past citations.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/walk.h"
#include "commands/view/view.h"
#include "engine/speech.h"

namespace commands::view {

namespace {

using speech::ReadAloudState;

// Compares normalized positions, so two spellings of the same place count as a bare caret and not
// as a selection.
bool selection_collapsed(const Selection& sel) {
  return sel.anchor.normalized() == sel.focus.normalized();
}

// The sentences the selection asks to read: the selected range, else from the caret to the
// end of its story, else (the caret after the last sentence) the whole story.
std::vector<speech::ReadAloudSentence> sentences_to_read(const Session& s) {
  const bool skip = s.read_aloud.skip_citations;
  // ordered() puts the ends in document order, so a selection made backwards is read forwards too.
  if (!selection_collapsed(s.selection)) {
    const auto [start, end] = s.selection.ordered();
    return speech::collect_sentences(s.doc, start, end, skip);
  }
  const doc::Pos& caret = s.selection.focus;
  auto found = speech::collect_sentences(s.doc, caret, std::nullopt, skip);
  if (found.empty()) {
    // The second attempt starts at the beginning of the caret's own story; the result is still
    // empty when that story has nothing to read.
    found = speech::collect_sentences(s.doc, s.doc.story_start(caret.story), std::nullopt, skip);
  }
  return found;
}

Reply status_reply(const Session& s) { return s.read_aloud.status(); }

// ---- Citation spans ----

using Span = speech::CitationSpan;
using speech::kPlaceholderBytes;

// Stands in a paragraph's text where an inline object sits. The n-th occurrence belongs to the
// n-th element of the paragraph's `objects`, which is the pairing all_citation_spans counts on.
constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";

// The citation and bibliography fields of the story, complex and simple, in document order.
std::vector<Span> all_citation_spans(const doc::Document& d, doc::StoryRef story) {
  std::vector<Span> spans = speech::citation_spans(d, story);
  for (const doc::Path& path : d.para_paths(story)) {
    const doc::Paragraph* p = d.para_at(story, path);
    if (p == nullptr) continue;
    std::size_t index = 0;
    // The index advances in the loop header together with the search, so objects that aren't
    // citations are counted too. With an image followed by a citation field, the second
    // placeholder is matched with objects[1].
    for (std::size_t at = p->text.find(kPlaceholder); at != std::string::npos;
         at = p->text.find(kPlaceholder, at + kPlaceholder.size()), ++index) {
      // More placeholders than objects: the rest have nothing to be matched with.
      if (index >= p->objects.size()) break;
      const auto* field = p->objects[index].get_if<doc::obj::Field>();
      if (field == nullptr || !speech::is_citation_field(field->instr)) continue;
      spans.push_back(Span{doc::Pos{story, path, at}, doc::Pos{story, path, at + kPlaceholderBytes}});
    }
  }
  // Spans from the two sources come one group after the other, so they are sorted into one
  // sequence. past_citation relies on it, both for finding the first span after the caret and for
  // walking to its neighbours.
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end < b.end;
  });
  return spans;
}

// Only white space, commas and semicolons.
bool only_separators(std::string_view between) {
  // Empty text passes, so citations that touch count as neighbours. The offset moves on before the
  // tests, since the `continue` below would otherwise stay on the same character.
  for (std::size_t i = 0; i < between.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(between, i);
    i += d.length;
    if (d.scalar == U',' || d.scalar == U';') continue;
    if (u_hasBinaryProperty(static_cast<UChar32>(d.scalar), UCHAR_WHITE_SPACE) == 0) return false;
  }
  return true;
}

}  // namespace

Reply read_aloud(Session& s, const base::Json& params) {
  // Stored before sentences_to_read runs, because that function takes the setting from the engine
  // handle.
  if (auto skip = optional_bool(params, "skipCitations")) s.read_aloud.skip_citations = *skip;
  const ReadAloudState state = s.read_aloud.state();
  if (state == ReadAloudState::Playing || state == ReadAloudState::Paused) {
    s.read_aloud.play_pause();
    return status_reply(s);
  }
  auto sentences = sentences_to_read(s);
  // Checked before start(), so a document with nothing to read leaves the engine untouched.
  if (sentences.empty()) return fail(CommandError::failed("there's nothing to read"));
  s.read_aloud.start(std::move(sentences));
  return status_reply(s);
}

Reply read_aloud_play_pause(Session& s, const base::Json& params) {
  // With no sentences loaded there is nothing to resume, so the command acts as a fresh start and
  // passes its parameters on.
  if (s.read_aloud.sentence_count() == 0) return read_aloud(s, params);
  s.read_aloud.play_pause();
  return status_reply(s);
}

Reply read_aloud_next(Session& s, const base::Json&) {
  s.read_aloud.step(1);
  return status_reply(s);
}

Reply read_aloud_previous(Session& s, const base::Json&) {
  s.read_aloud.step(-1);
  return status_reply(s);
}

Reply read_aloud_stop(Session& s, const base::Json&) {
  s.read_aloud.stop();
  return status_reply(s);
}

Reply read_aloud_status(Session& s, const base::Json&) { return status_reply(s); }

Reply read_aloud_speed(Session& s, const base::Json& params) {
  std::optional<float> speed = optional_f32(params, "value");
  // "rate" is a second name for the same parameter, looked at when "value" gives no number.
  if (!speed) speed = optional_f32(params, "rate");
  if (!speed) return fail(CommandError::bad_params("`value` (number, 0.5…3) is required"));
  s.read_aloud.set_speed(*speed);
  return status_reply(s);
}

Reply read_aloud_skip_citations(Session& s, const base::Json& params) {
  speech::ReadAloud& engine = s.read_aloud;
  const std::optional<bool> wanted = optional_bool(params, "value");
  // Asking for the setting already in force ends here, so reading isn't restarted needlessly.
  // Without a bool the setting is inverted, which is always a change.
  if (wanted && *wanted == engine.skip_citations) return status_reply(s);
  engine.skip_citations = wanted ? *wanted : !engine.skip_citations;

  // Read before start() below replaces the reading, since it decides whether the new one has to be
  // paused again.
  const ReadAloudState state = engine.state();
  if (auto current = engine.current_sentence()) {
    auto sentences = speech::collect_sentences(s.doc, current->start, std::nullopt, engine.skip_citations);
    // When the new setting leaves nothing to read from here on, the engine keeps the sentences it
    // has.
    if (!sentences.empty()) {
      engine.start(std::move(sentences));
      // Restarting begins playback, so a reading that was paused is toggled back to paused.
      if (state == ReadAloudState::Paused) engine.play_pause();
    }
  }
  return status_reply(s);
}

Reply past_citation(Session& s, const base::Json&) {
  // Starts from the later end of the selection, so citations wholly inside the selected range are
  // passed over.
  const doc::Pos caret = s.selection.ordered().second.normalized();
  const std::vector<Span> spans = all_citation_spans(s.doc, caret.story);
  // Tests the end, not the start: for a citation at bytes 10 to 13, a caret at 10 or 11 moves to
  // 13, while one already at 13 goes on to the next citation.
  auto it = std::find_if(spans.begin(), spans.end(), [&](const Span& sp) { return sp.end > caret; });
  if (it == spans.end()) return fail(CommandError::failed("there's no citation after the caret"));

  doc::Pos end = it->end;
  for (auto next = it + 1; next != spans.end(); ++next) {
    // A group stays within one paragraph. The offset test also stops at a span that begins inside
    // the previous one, which would make the length below wrap around.
    if (next->start.story != end.story || next->start.path != end.path || next->start.off < end.off) break;
    const doc::Paragraph* p = s.doc.para_at(end.story, end.path);
    if (p == nullptr || next->start.off > p->text.size()) break;
    const std::string_view between =
        std::string_view(p->text).substr(end.off, next->start.off - end.off);
    if (!only_separators(between)) break;
    // The next gap is measured from here, so a run such as citation, comma, citation, semicolon,
    // citation is crossed in one move.
    end = next->end;
  }
  s.selection = Selection::caret(s.doc.clamp_pos(end));
  return selection_reply(s);
}

}  // namespace commands::view
