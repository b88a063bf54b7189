// Read Aloud's sentences: the readable text of a story's paragraphs, citations optionally
// left out, cut into sentences with the position range each one covers.
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/unicode_class.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/char_props.h"
#include "doc/document.h"
#include "doc/inline_object.h"
#include "doc/walk.h"
#include "engine/speech.h"

namespace engine::speech {

namespace {

// Stands in a paragraph's text for an inline object. The nth placeholder in the text belongs to
// the nth entry of the paragraph's objects.
constexpr char32_t kPlaceholder = 0xFFFC;

// Wider than decimal digits: a fraction such as U+00BD has a numeric type too, so a sentence
// holding only that still counts as readable.
bool is_numeric(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_alnum(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return base::is_alphabetic(c) || is_numeric(c);
}

// A terminator only proposes a sentence end; sentence_ranges decides from what follows it.
bool is_terminator(char32_t c) {
  switch (c) {
    case U'.': case U'!': case U'?': case U'\u2026': case U'\u3002': case U'\uFF01': case U'\uFF1F':
      return true;
    default:
      return false;
  }
}

// Characters that stay with the sentence they follow. The stops are here as well as the quotes and
// brackets, so "?!" or "..." is taken as one run and not as several ends.
bool is_closer(char32_t c) {
  switch (c) {
    case U'!': case U'"': case U'\'': case U')': case U'.': case U'?': case U']':
    case U'\u00BB': case U'\u2019': case U'\u201D':
      return true;
    default:
      return false;
  }
}

// The word before a full stop at `dot`, within the sentence from `begin`, ends no sentence.
bool is_abbreviation(std::u32string_view text, std::size_t begin, std::size_t dot) {
  // Inner dots belong to the word, so for "e.g." with `dot` at index 3 the walk reaches index 0
  // and the word is "e.g". Stopping at `begin` keeps the previous sentence out of it.
  std::size_t first = dot;
  while (first > begin && (text[first - 1] == U'.' || is_alnum(text[first - 1]))) --first;
  if (first == dot) return false;
  // A lone letter is taken for an initial, so "J. Smith" holds together; a lone digit is not, so
  // "in 5." can end a sentence.
  if (dot - first == 1) return base::is_alphabetic(text[first]);
  std::string word;
  for (std::size_t k = first; k < dot; ++k) {
    base::utf8::append(word, static_cast<char32_t>(u_tolower(static_cast<UChar32>(text[k]))));
  }
  // The word was lowered and lacks its final dot, so entries of the list have to be written that
  // way to match.
  return std::find(ABBREVIATIONS.begin(), ABBREVIATIONS.end(), word) != ABBREVIATIONS.end();
}

// Keeps the range [first, end) trimmed of white space when anything is left.
void push_trimmed_range(std::u32string_view text, std::size_t first, std::size_t end,
                        std::vector<std::pair<std::size_t, std::size_t>>& out) {
  while (first < end && base::is_white_space(text[first])) ++first;
  while (end > first && base::is_white_space(text[end - 1])) --end;
  // A range of nothing but white space adds no entry, so callers may pass one, and the ranges in
  // `out` hold at least one character.
  if (first < end) out.emplace_back(first, end);
}

// One character of a paragraph's reading text and the bytes of the paragraph it stands for.
struct ReadChar {
  char32_t c;
  // Characters that come from one inline object share the same start and end, those of its
  // placeholder.
  std::uint64_t start;
  std::uint64_t end;
};

// The part of a citation span that lies in one paragraph: byte offsets [from, to).
struct Excluded {
  // A span that began in an earlier paragraph has 0 here, and one that runs on into a later
  // paragraph has UINT64_MAX as `to`.
  std::uint64_t from;
  std::uint64_t to;
};

// Every occurrence replaced, left to right, in one linear pass.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  std::size_t at = s.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  std::size_t done = 0;
  // The search resumes behind each match in the source, so a match formed by the replacement
  // itself is left: "(())" becomes "()" in one call. `from` must not be empty, or the search would
  // not advance.
  for (; at != std::string::npos; at = s.find(from, done)) {
    out.append(s, done, at - done).append(to);
    done = at + from.size();
  }
  out.append(s, done, std::string::npos);
  s = std::move(out);
}

// The sentence text of a range: white space runs joined to single spaces, empty brackets and
// spaces before punctuation removed, trimmed. Empty when nothing readable is left.
std::string sentence_text(std::span<const ReadChar> chars) {
  std::string text;
  text.reserve(chars.size());
  // White space is only remembered here and written before the next character, so none is written
  // at either end and a run becomes one space.
  bool gap = false;
  bool tidy = false;  // a bracket, or a space before punctuation: the replacements may apply
  for (const ReadChar& rc : chars) {
    if (base::is_white_space(rc.c)) {
      gap = true;
      continue;
    }
    if (gap && !text.empty()) {
      text.push_back(' ');
      tidy = tidy || rc.c == U'.' || rc.c == U',' || rc.c == U';' || rc.c == U':';
    }
    gap = false;
    tidy = tidy || rc.c == U'(' || rc.c == U'[';
    base::utf8::append(text, rc.c);
  }
  static constexpr std::pair<std::string_view, std::string_view> kTidy[] = {
      {"()", ""}, {"[]", ""}, {"( )", ""}, {"[ ]", ""}, {" .", "."},
      {" ,", ","}, {" ;", ";"}, {" :", ":"}, {"  ", " "}};
  // One removal can expose another, so the passes repeat. "Smith ( ) ." becomes "Smith ." in the
  // first pass and "Smith." in the second; the third changes nothing. Each replacement shortens
  // the text, so an unchanged size means that none applied, and the loop must end.
  while (tidy) {
    const std::size_t before = text.size();
    for (const auto& [from, to] : kTidy) replace_all(text, from, to);
    if (text.size() == before) break;
  }
  // Removing brackets can bare a space at an end: "() word" has become " word".
  text = std::string(doc::trim_white_space(text));
  // At least one letter or digit is needed; a range such as "***" gives an empty string, which
  // collect_sentences skips.
  bool readable = false;
  for (std::size_t i = 0; i < text.size() && !readable;) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    readable = is_alnum(d.scalar);
    i += d.length;
  }
  return readable ? text : std::string();
}

// The text an inline object reads as.
std::string_view object_text(const doc::InlineObject* obj, bool skip_citations) {
  if (obj == nullptr) return {};
  if (const auto* field = obj->get_if<doc::obj::Field>()) {
    // Handles a field held in a single object. Citations that stretch from one position to another
    // are left out through citation_spans instead.
    if (skip_citations && is_citation_field(field->instr)) return {};
    return field->result;
  }
  if (const auto* eq = obj->get_if<doc::obj::Equation>()) return eq->linear;
  if (const auto* opaque = obj->get_if<doc::obj::Opaque>()) return opaque->text;
  return {};
}

}  // namespace

std::vector<CitationSpan> citation_spans(const doc::Document& doc, doc::StoryRef story) {
  std::vector<CitationSpan> out;
  for (const doc::FieldSpan& f : doc.complete_fields(story)) {
    if (!is_citation_field(f.instr)) continue;
    doc::Pos end = f.end.normalized();
    // Moves the end past one placeholder, because collect_sentences treats the span as half-open
    // and would otherwise keep the character at its end.
    end.off += kPlaceholderBytes;
    out.push_back(CitationSpan{f.start.normalized(), std::move(end)});
  }
  return out;
}

bool is_citation_field(std::string_view instr) {
  const std::string_view trimmed = doc::trim_white_space(instr);
  if (trimmed.empty()) return false;
  // The keyword is cut at the first white space and compared whole, so "CITATIONS" does not pass
  // for "CITATION".
  std::size_t word_end = 0;
  while (word_end < trimmed.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(trimmed, word_end);
    if (base::is_white_space(d.scalar)) break;
    word_end += d.length;
  }
  const std::string word = base::ascii_uppered(trimmed.substr(0, word_end));
  if (word == "CITATION" || word == "BIBLIOGRAPHY") return true;
  if (word != "ADDIN") return false;
  // The first word is known to be "ADDIN" here, so dropping 5 bytes removes just that word. With
  // nothing after it `rest` is empty and no manager matches.
  const std::string rest = base::ascii_uppered(doc::trim_white_space(trimmed.substr(5)));
  static constexpr std::string_view kManagers[] = {"ZOTERO_ITEM", "ZOTERO_BIBL", "CSL_CITATION",
                                                   "CSL_BIBLIOGRAPHY", "MENDELEY", "EN.CITE",
                                                   "EN.REFLIST"};
  // Prefixes are enough: " addin en.cite.data" leaves "EN.CITE.DATA", which starts with "EN.CITE".
  return std::any_of(std::begin(kManagers), std::end(kManagers),
                     [&](std::string_view m) { return rest.starts_with(m); });
}

// Returns half-open index ranges in text order, without overlap. "J. Smith left! He ran!" gives
// [0, 14) and [15, 22), if kLongSentence is not reached: the dot at 1 follows an initial, and the
// space at 14 is trimmed off.
std::vector<std::pair<std::size_t, std::size_t>> sentence_ranges(std::u32string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Cuts an overlong stretch at the first white space once it has kLongSentence characters, so
    // no word is split; a stretch without white space grows further. The white space at `i` opens
    // the next range and is trimmed there.
    if (i - begin >= kLongSentence && base::is_white_space(text[i])) {
      push_trimmed_range(text, begin, i, out);
      begin = i;
    }
    if (!is_terminator(text[i])) {
      ++i;
      continue;
    }
    std::size_t after = i + 1;
    while (after < text.size() && is_closer(text[after])) ++after;
    // A terminator inside a word ends nothing: the dot in "3.14" is followed by a digit, not white
    // space.
    const bool ends = after == text.size() || base::is_white_space(text[after]);
    if (ends && !(text[i] == U'.' && is_abbreviation(text, begin, i))) {
      push_trimmed_range(text, begin, after, out);
      begin = after;
    }
    // Continues behind the closers even when no sentence ended, so the stops among them are not
    // examined as terminators again.
    i = after;
  }
  // Text without a final terminator, such as a heading, still becomes a sentence.
  push_trimmed_range(text, begin, text.size(), out);
  return out;
}

// Builds each paragraph's reading text as `chars`, cuts it through sentence_ranges and maps the
// ranges back to byte positions. Paragraphs are cut separately, so a sentence does not cross from
// one into the next.
std::vector<ReadAloudSentence> collect_sentences(const doc::Document& doc, const doc::Pos& start_pos,
                                                 const std::optional<doc::Pos>& end_pos,
                                                 bool skip_citations) {
  std::vector<ReadAloudSentence> out;
  const doc::Pos start = start_pos.normalized();
  const doc::StoryRef story = start.story;
  std::optional<doc::Pos> end;
  // An end in another story is ignored, and reading then runs to the end of the start's story.
  if (end_pos && end_pos->story == story) end = end_pos->normalized();

  // Citation spans in document order of their starts; a sweep keeps those that reach the
  // current paragraph.
  std::vector<CitationSpan> spans;
  if (skip_citations) {
    spans = citation_spans(doc, story);
    // `active` points into `spans`, so the vector must not be changed once the sweep has begun.
    std::sort(spans.begin(), spans.end(),
              [](const CitationSpan& a, const CitationSpan& b) { return a.start < b.start; });
  }
  std::size_t next_span = 0;
  std::vector<const CitationSpan*> active;

  std::vector<ReadChar> chars;
  std::u32string letters;
  std::vector<Excluded> excluded;
  for (const doc::Path& path : doc.para_paths(story)) {
    if (doc::compare_paths(path, start.path) < 0) continue;
    if (end && doc::compare_paths(path, end->path) > 0) break;
    const doc::Paragraph* para = doc.para_at(story, path);
    if (para == nullptr) continue;

    // Also takes in spans that started in paragraphs skipped before `start`, since they may reach
    // into this one.
    while (next_span < spans.size() && doc::compare_paths(spans[next_span].start.path, path) <= 0) {
      active.push_back(&spans[next_span++]);
    }
    std::erase_if(active, [&](const CitationSpan* s) { return doc::compare_paths(s->end.path, path) < 0; });
    excluded.clear();
    for (const CitationSpan* s : active) {
      const bool starts_here = doc::compare_paths(s->start.path, path) == 0;
      const bool ends_here = doc::compare_paths(s->end.path, path) == 0;
      // A span from offset 40 of one paragraph to offset 10 two paragraphs later excludes [40,
      // UINT64_MAX), then [0, UINT64_MAX), then [0, 10).
      excluded.push_back(Excluded{starts_here ? s->start.off : 0,
                                  ends_here ? s->end.off : UINT64_MAX});
    }

    const bool first_para = doc::compare_paths(path, start.path) == 0;
    const bool last_para = end && doc::compare_paths(path, end->path) == 0;
    const std::uint64_t from = first_para ? start.off : 0;
    const std::uint64_t to = last_para ? end->off : UINT64_MAX;

    chars.clear();
    std::size_t object_index = 0;
    const std::string& text = para->text;
    for (std::size_t off = 0; off < text.size();) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text, off);
      const std::uint64_t here = off;
      off += d.length;
      const bool is_object = d.scalar == kPlaceholder;
      const doc::InlineObject* obj = nullptr;
      if (is_object) {
        if (object_index < para->objects.size()) obj = &para->objects[object_index];
        // Counts every placeholder, even one outside the range or in a citation; otherwise later
        // placeholders would read another object's text.
        ++object_index;
      }
      if (here < from || here >= to) continue;
      if (std::any_of(excluded.begin(), excluded.end(),
                      [&](const Excluded& x) { return here >= x.from && here < x.to; })) {
        continue;
      }
      if (is_object) {
        const std::string_view t = object_text(obj, skip_citations);
        for (std::size_t k = 0; k < t.size();) {
          const base::utf8::Decoded od = base::utf8::decode_lossy(t, k);
          // A sentence break within an object's text therefore gives both sentences a range that
          // covers the whole placeholder.
          chars.push_back(ReadChar{od.scalar, here, here + kPlaceholderBytes});
          k += od.length;
        }
        continue;
      }
      char32_t c = d.scalar;
      // Replaced one for one, so each character keeps its own byte range.
      if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\x0E') c = U' ';
      chars.push_back(ReadChar{c, here, off});
    }

    letters.clear();
    letters.reserve(chars.size());
    // `letters` has one entry per entry of `chars`, which is what lets the ranges index both.
    for (const ReadChar& rc : chars) letters.push_back(rc.c);
    for (const auto& [first, last] : sentence_ranges(letters)) {
      // Ends the whole walk, not just this paragraph. Ranges without readable text are not
      // counted.
      if (out.size() >= kMaxSentences) return out;
      std::string sentence = sentence_text(std::span(chars).subspan(first, last - first));
      if (sentence.empty()) continue;
      // `last - 1` is valid because sentence_ranges yields no empty range.
      out.push_back(ReadAloudSentence{std::move(sentence), doc::Pos{story, path, chars[first].start},
                                      doc::Pos{story, path, chars[last - 1].end}});
    }
  }
  return out;
}

}  // namespace engine::speech
