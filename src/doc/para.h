// Paragraphs and runs: the unit of text of every story, its editing primitives, the error of
// every model edit, change stamps, and the word, sentence and grapheme helpers.
//
// Positions are byte offsets into the paragraph's UTF-8 text. A valid offset is at most the
// text length and not inside a multi-byte sequence. Every inline object stands in the text as
// one U+FFFC; the k-th placeholder belongs to the k-th object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "doc/box.h"
#include "doc/char_props.h"
#include "doc/inline_object.h"
#include "doc/para_props.h"
#include "doc/section.h"
#include "doc/story_ref.h"

namespace doc {

// The object placeholder U+FFFC in UTF-8.
inline constexpr std::string_view kObjectPlaceholder = "\xEF\xBF\xBC";

// The most lines a paragraph is laid out into: past them the rest of it is not laid out.
inline constexpr std::size_t kMaxParagraphLines = 200000;

// The text with every object placeholder (U+FFFC) removed.
std::string strip_object_chars(std::string_view text);

// ---- Errors ----

// The error of every model edit.
struct EditError {
  struct BadOffset {
    std::uint64_t offset = 0;
    friend bool operator==(const BadOffset&, const BadOffset&) = default;
  };
  struct NoParagraph {
    std::string path;  // indices joined by "/"
    friend bool operator==(const NoParagraph&, const NoParagraph&) = default;
  };
  struct NoStory {
    StoryRef story;
    friend bool operator==(const NoStory&, const NoStory&) = default;
  };
  struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };

  std::variant<BadOffset, NoParagraph, NoStory, Message> value;

  static EditError bad_offset(std::uint64_t offset) { return {BadOffset{offset}}; }
  static EditError no_paragraph(std::string path) { return {NoParagraph{std::move(path)}}; }
  static EditError no_story(StoryRef story) { return {NoStory{story}}; }
  static EditError message(std::string text) { return {Message{std::move(text)}}; }

  // The display text, for example "offset 3 is not a character boundary in the paragraph".
  std::string text() const;

  friend bool operator==(const EditError&, const EditError&) = default;
};

template <class T>
using EditResult = std::expected<T, EditError>;
using EditStatus = std::expected<void, EditError>;

// ---- Change stamps ----

// Draws a stamp from the process-wide counter (first value 1): unique within the process and
// increasing in the order drawn. Any thread may draw.
std::uint64_t next_change_stamp();

// ---- Paragraph ----

// Character formatting over a consecutive byte range of a paragraph's text.
struct Run {
  std::uint64_t len = 0;
  CharProps props;

  friend bool operator==(const Run&, const Run&) = default;
};

class Paragraph {
 public:
  std::string text;
  std::vector<Run> runs;             // tile the text in order
  ParaProps props;
  CharProps mark;                    // the paragraph mark; the format of an empty paragraph
  std::vector<InlineObject> objects; // the k-th belongs to the k-th placeholder
  Box<SectionProps> section;         // present when a section ends here
  std::uint64_t stamp;               // change stamp; never saved, ignored by equality

  // Empty text, no runs, every property unset, no section break, a fresh stamp. Copies keep
  // the stamp. Defined in para.cpp, as the document's are (see Document).
  Paragraph();
  ~Paragraph();
  Paragraph(const Paragraph&);
  Paragraph(Paragraph&&) noexcept;
  Paragraph& operator=(const Paragraph&);
  Paragraph& operator=(Paragraph&&) noexcept;

  // The text without any U+FFFC, one run of `props` over it (none when empty), `props` as
  // the mark.
  static Paragraph from_text(std::string_view text, const CharProps& props);

  // Draws a new stamp; called after every change, also by code that changes a paragraph in
  // place.
  void touch() { stamp = next_change_stamp(); }

  bool is_valid_offset(std::size_t offset) const;

  // Inserts the text without its U+FFFC at `offset` with `props`; answers the bytes inserted
  // (0, with nothing changed, when nothing remains).
  EditResult<std::size_t> insert_text(std::size_t offset, std::string_view text,
                                      const CharProps& props);
  // Splices a run of `length` bytes at `offset` into the run list (the text is already in
  // place): after the run that ends at `offset`, before the one that starts there.
  void insert_run(std::size_t offset, std::size_t length, CharProps props);
  // Removes bytes between the two offsets (either order) with their objects.
  EditStatus remove_range(std::size_t a, std::size_t b);
  // Cuts the paragraph at `offset` and answers the tail, which takes the section break.
  EditResult<Paragraph> split_off(std::size_t offset);
  // Adds `other`'s text, runs and objects at the end; a section break of `other` wins.
  void append(Paragraph other);
  // Calls `edit` once on each run piece that lies within the range (never on the mark).
  EditStatus format_range(std::size_t a, std::size_t b,
                          const std::function<void(CharProps&)>& edit);
  // Restores the run invariants: no empty runs, no equal neighbours, lengths adding up to the
  // text length (a missing tail is added unmerged with the last run's or the mark's props).
  void normalize_runs();
  // The properties in effect at the offset: the run holding the character before it (the
  // first run at 0), or the mark.
  const CharProps& run_at(std::size_t offset) const;
  // What text typed at the offset takes: `run_at`, except just after note references, whose
  // own format does not continue: then the text before them, else the text after them, else
  // the mark, without the references' character style.
  CharProps typing_props(std::size_t offset) const;

  // The text with each placeholder replaced by its object's text (field result, equation
  // linear text, opaque text) or by nothing.
  std::string plain_text() const;
  // The same, leaving out every character whose first byte lies in one of the [start, end)
  // ranges.
  std::string plain_text_without(std::span<const std::pair<std::size_t, std::size_t>> ranges) const;

  // Inserts `object` with its placeholder at `offset`; the placeholder gets `props`.
  EditStatus insert_object(std::size_t offset, InlineObject object, const CharProps& props);
  // The object whose placeholder starts at `offset`; null when there is none. A caller that
  // changes the object touches the paragraph.
  const InlineObject* object_at(std::size_t offset) const;
  InlineObject* object_at_mut(std::size_t offset);
  // Number of placeholders in text[0, offset): the index of an object placed at `offset`.
  std::size_t placeholders_before(std::size_t offset) const;

  // Extended grapheme cluster boundaries (Unicode text segmentation) before and after the
  // offset; 0 at the start, the text length at the end.
  std::size_t prev_grapheme_boundary(std::size_t offset) const;
  std::size_t next_grapheme_boundary(std::size_t offset) const;

  // Every field but the stamp; floats exactly.
  friend bool operator==(const Paragraph& a, const Paragraph& b);
};

// ---- Words and sentences ----
//
// These work on one paragraph's text and byte offsets; an offset past the end counts as the
// text length, one inside a multi-byte character as that character's start.
namespace para {

// Letters, digits and other alphanumerics, apostrophe, low line, joiners, Arabic tatweel and
// marks, combining diacritics.
bool is_word_char(char32_t c);
// Start of the word at or before the offset, passing over punctuation and spaces before it.
std::size_t word_start_before(std::string_view text, std::size_t offset);
// End of the word (or the one symbol) at the offset, with the spaces after it.
std::size_t word_end_after(std::string_view text, std::size_t offset);
// The word around the offset with its trailing spaces, or the single character there.
std::pair<std::size_t, std::size_t> word_range_at(std::string_view text, std::size_t offset);
// The sentence around the offset, up to the start of the next one.
std::pair<std::size_t, std::size_t> sentence_range_at(std::string_view text,
                                                      std::size_t offset);

}  // namespace para

// Number of words: pieces between white space and object placeholders that hold at least one
// alphanumeric character.
std::size_t word_count(std::string_view text);

// The text the spelling and grammar checkers are given: the paragraph text with each object
// placeholder and each character of a tracked deletion replaced by as many bytes 0x01 as it
// has, so that offsets stay those of the paragraph. Text beyond the runs takes the mark's
// properties.
std::string proofing_text(const Paragraph& paragraph);

}  // namespace doc
