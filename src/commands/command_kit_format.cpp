/*
 * Works out which text a character-format command acts on, then reads or edits the formatting
 * there. Reading and editing pick their target in the same order: column rows, then the selection
 * or the word at the caret, then the caret's pending formatting. The read path turns the target
 * into a list of resolved run formats and folds it into one JSON object, where differing values
 * become null and a flag is true only if all entries agree. The Session is the shared state, and
 * apply_to_selection is the one function here that changes it.
 */
#include "commands/command_kit_format.h"

#include <unicode/uchar.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/para.h"
#include "doc/styles.h"
#include "commands/command_kit.h"

namespace engine::cmd::format {
namespace {

using session::Session;

bool white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }

std::optional<std::string_view> para_style(const doc::Paragraph* p) {
  if (p == nullptr || !p->props.style) return std::nullopt;
  return std::string_view(*p->props.style);
}

// Resolves every run of the paragraph that overlaps [from, to).
void gather_runs(const doc::StyleSheet& styles, const doc::Paragraph& p, std::uint64_t from, std::uint64_t to,
                 std::vector<doc::EffectiveCharFormat>& out) {
  std::uint64_t start = 0;
  for (const doc::Run& run : p.runs) {
    const std::uint64_t end = start + run.len;
    // Both ranges are half-open, so a run that merely touches an end is left out. With run lengths
    // 5 and 4 and the range [5, 9), the first run fails 5 < 5 and the second is added.
    if (start < to && from < end) out.push_back(styles.resolve_char(para_style(&p), nullptr, run.props));
    start = end;
    if (start >= to) break;
  }
}

// A null paragraph is accepted: para_style then gives no style, and the caret's properties are
// resolved without one.
doc::EffectiveCharFormat caret_format(const Session& s, const doc::Paragraph* p) {
  return s.doc.styles.resolve_char(para_style(p), nullptr, s.caret_char_props());
}

// The entry's value when every entry gives the same one, else null.
template <class Get>
base::Json common(const std::vector<doc::EffectiveCharFormat>& entries, Get get) {
  // Needs at least one entry, which selection_run_formats guarantees. A null shared by all entries
  // comes out the same as a disagreement.
  base::Json first = get(entries.front());
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (get(entries[i]) != first) return nullptr;
  }
  return first;
}

// Gives true for an empty list, so the result means something only when the caller passes at least
// one entry.
template <class Test>
bool every(const std::vector<doc::EffectiveCharFormat>& entries, Test test) {
  for (const doc::EffectiveCharFormat& f : entries) {
    if (!test(f)) return false;
  }
  return true;
}

}  // namespace

bool is_word_char(char32_t c) {
  if (c < 0x80) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'' || c == '_';
  }
  const auto u = static_cast<UChar32>(c);
  if (c > 0xA9 && u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  // Numbers that are not alphabetic are caught here: U+00B2, superscript two, has the category
  // "other number" and so counts as a word character.
  if (c >= 0xB2) {
    const auto category = u_charType(u);
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
  }
  return false;
}

std::optional<std::pair<doc::Pos, doc::Pos>> target_range(const Session& s) {
  auto [start, end] = s.selection.ordered();
  if (start != end) return std::pair{start, end};
  const doc::Paragraph* p = s.doc.para_at(start.story, start.path);
  if (p == nullptr) return std::nullopt;
  const std::string_view text = p->text;
  const std::size_t at = static_cast<std::size_t>(start.off);
  // At either end of the text one side of the caret has no character, so no word surrounds it. The
  // boundary test keeps decode from starting inside a multi-byte character.
  if (at == 0 || at >= text.size() || !base::utf8::is_char_boundary(text, at)) return std::nullopt;
  const auto before = base::utf8::decode(text, base::utf8::prev_boundary(text, at));
  const auto after = base::utf8::decode(text, at);
  if (!before || !after || !is_word_char(before->scalar) || !is_word_char(after->scalar)) return std::nullopt;
  auto [from, to] = doc::para::word_range_at(text, at);
  // The word range can take in white space after the word. In "two words" with the caret after the
  // "t", a range of [0, 4) shrinks to [0, 3), so the format does not spread to the space.
  while (to > from) {
    const std::size_t prev = base::utf8::prev_boundary(text, to);
    const auto d = base::utf8::decode(text, prev);
    if (!d || !white_space(d->scalar)) break;
    to = prev;
  }
  doc::Pos a = start;
  doc::Pos b = start;
  a.off = from;
  b.off = to;
  return std::pair{a, b};
}

std::vector<std::pair<doc::Pos, doc::Pos>> column_row_ranges(const Session& s) {
  std::vector<std::pair<doc::Pos, doc::Pos>> out;
  const std::vector<session::RowRange>* rows = s.column_ranges();
  if (rows == nullptr) return out;
  for (const session::RowRange& row : *rows) {
    doc::Pos a = s.doc.clamp_pos(row.start);
    doc::Pos b = s.doc.clamp_pos(row.end);
    // Tested after clamping, because two different ends can clamp to the same position.
    if (a == b) continue;
    if (b < a) std::swap(a, b);
    out.emplace_back(std::move(a), std::move(b));
  }
  return out;
}

std::vector<doc::EffectiveCharFormat> selection_run_formats(const Session& s) {
  std::vector<doc::EffectiveCharFormat> out;
  const doc::StyleSheet& styles = s.doc.styles;

  for (const auto& [a, b] : column_row_ranges(s)) {
    if (const doc::Paragraph* p = s.doc.para_at(a.story, a.path)) gather_runs(styles, *p, a.off, b.off, out);
    // The limit is tested between rows, not between runs, so the list can end above it: 9,999 held
    // plus a row of 50 runs gives 10,049.
    if (out.size() > kMaxRunFormats) break;
  }
  // Rows that yield no runs fall through to the target range or the caret.
  if (!out.empty()) return out;

  const auto range = target_range(s);
  if (!range) {
    const doc::Pos& caret = s.selection.focus;
    out.push_back(caret_format(s, s.doc.para_at(caret.story, caret.path)));
    return out;
  }
  const auto& [start, end] = *range;
  const std::vector<doc::Path> paths = s.doc.para_paths_in_range(start, end);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const doc::Paragraph* p = s.doc.para_at(start.story, paths[i]);
    if (p == nullptr) continue;
    // Only the first paragraph begins at the range's start and only the last stops at its end;
    // those between are taken whole. When the range lies in one paragraph, both limits apply to
    // it.
    const std::uint64_t from = i == 0 ? start.off : 0;
    const std::uint64_t to = i + 1 == paths.size() ? end.off : p->text.size();
    gather_runs(styles, *p, from, to, out);
    if (out.size() > kMaxRunFormats) break;
  }
  // Empty paragraphs may add no runs, so the caret's format stands in, resolved with the first
  // paragraph's style. This keeps the promise that the list is never empty.
  if (out.empty()) out.push_back(caret_format(s, s.doc.para_at(start.story, start.path)));
  return out;
}

session::Reply apply_to_selection(Session& s, const doc::CharEdit& edit) {
  using session::CommandError;
  const auto rows = column_row_ranges(s);
  if (!rows.empty()) {
    // The first failure returns at once, so the rows after it are not edited.
    for (const auto& [a, b] : rows) {
      if (auto done = s.doc.format_range(a, b, edit); !done) {
        return session::edit_failed(done.error());
      }
    }
    return selection_reply(s);
  }
  if (const auto range = target_range(s)) {
    if (auto done = s.doc.format_range(range->first, range->second, edit); !done) {
      return session::edit_failed(done.error());
    }
    return selection_reply(s);
  }
  doc::CharProps pending = s.caret_char_props();
  edit(pending);
  s.caret_props = std::move(pending);
  const doc::Pos& caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  if (p != nullptr && p->text.empty()) {
    if (auto mut = s.doc.para_mut(caret.story, caret.path)) {
      // An empty paragraph has no text to carry the format, so its mark takes it as well. The edit
      // runs a second time here, on other properties than the pending ones, so it must not count
      // on a single call.
      edit((*mut)->mark);
      (*mut)->touch();
    }
  }
  return selection_reply(s);
}

base::Json selection_formatting(const Session& s) {
  const std::vector<doc::EffectiveCharFormat> entries = selection_run_formats(s);
  base::Json out = base::Json::object();
  out["font"] = common(entries, [](const doc::EffectiveCharFormat& f) { return base::Json(f.font); });
  out["size"] = common(entries, [](const doc::EffectiveCharFormat& f) {
    // JSON has no infinity or NaN, so a size that is not finite is reported as null.
    return std::isfinite(f.size) ? base::json_f32(f.size) : base::Json(nullptr);
  });
  out["color"] = common(entries, [](const doc::EffectiveCharFormat& f) {
    return base::Json(f.color.rgb ? doc::hex_color(*f.color.rgb) : std::string("auto"));
  });
  out["highlight"] = common(entries, [](const doc::EffectiveCharFormat& f) {
    return f.highlight ? base::Json(doc::hex_color(*f.highlight)) : base::Json(nullptr);
  });
  out["bold"] = every(entries, [](const auto& f) { return f.bold; });
  out["italic"] = every(entries, [](const auto& f) { return f.italic; });
  out["strike"] = every(entries, [](const auto& f) { return f.strike; });
  out["border"] = every(entries, [](const auto& f) { return f.border.has_value() && f.border->is_visible(); });
  // An entry holds one vertAlign value, so subscript and superscript are never both true; a mix of
  // the two gives false for both.
  out["subscript"] = every(entries, [](const auto& f) { return f.vertAlign == doc::VertAlign::Subscript; });
  out["superscript"] = every(entries, [](const auto& f) { return f.vertAlign == doc::VertAlign::Superscript; });
  out["underline"] = every(entries, [](const auto& f) { return f.underline != doc::Underline::None; });

  // The style is that of the focus paragraph alone, even when the selection spans paragraphs of
  // different styles.
  const doc::Pos& caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  const std::string style = p != nullptr && p->props.style ? *p->props.style : std::string("Normal");
  // The id serves as the name when no style in the sheet has that id.
  std::string name = style;
  for (const doc::Style& st : s.doc.styles.styles) {
    if (st.id == style) {
      name = st.name;
      break;
    }
  }
  out["style"] = style;
  out["styleName"] = name;
  return out;
}

}  // namespace engine::cmd::format
