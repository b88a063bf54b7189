// "format.changeCase": rewrites the letters of the selection, or of the word around the caret,
// in upper, lower, title, toggled or sentence case. Case mapping uses the root locale, so the
// process's locale never changes the result.
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/fragment.h"
#include "doc/para.h"
#include "engine/cmd/format.h"
#include "engine/cmd/format_state.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::format {
namespace {

using doc::kObjectPlaceholder;

// The text cut at each object placeholder (which the pieces leave out).
std::vector<std::string_view> split_at_placeholders(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t at = text.find(kObjectPlaceholder); at != std::string_view::npos;
       at = text.find(kObjectPlaceholder, start)) {
    out.push_back(text.substr(start, at - start));
    start = at + kObjectPlaceholder.size();
  }
  out.push_back(text.substr(start));
  return out;
}

enum class CaseMode : std::uint8_t { Upper, Lower, Title, Toggle, Sentence };

// The full upper- or lower-case mapping of the text under the root locale; lower case
// applies the final-sigma rule within the text.
std::string map_text(std::string_view text, bool upper) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  if (upper) {
    u.toUpper(icu::Locale::getRoot());
  } else {
    u.toLower(icu::Locale::getRoot());
  }
  std::string out;
  u.toUTF8String(out);
  return out;
}

// One character's full mapping, without context.
void append_mapped(char32_t c, bool upper, std::string& out) {
  if (c < 0x80) {  // ASCII maps one to one
    auto b = static_cast<char>(c);
    if (upper && b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
    if (!upper && b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    out.push_back(b);
    return;
  }
  std::string one;
  base::utf8::append(one, c);
  out += map_text(one, upper);
}

void append_upper(char32_t c, std::string& out) { append_mapped(c, true, out); }
void append_lower(char32_t c, std::string& out) { append_mapped(c, false, out); }

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_white_space(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }

// Calls `f` with each scalar of the text (U+FFFD for a byte that starts none).
template <class F>
void for_each_char(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = base::utf8::decode(text, i);
    f(d ? d->scalar : char32_t{0xFFFD});
    i += d ? d->length : 1;
  }
}

// Upper-cases the first alphabetic character after each point where `starts` set the flag.
template <class Starts>
std::string capitalise(std::string_view text, bool flag, Starts starts) {
  std::string out;
  out.reserve(text.size());
  for_each_char(text, [&](char32_t c) {
    if (flag && is_alphabetic(c)) {
      append_upper(c, out);
      flag = false;
    } else {
      append_lower(c, out);
    }
    if (starts(c)) flag = true;
  });
  return out;
}

std::string convert(std::string_view text, CaseMode mode, bool at_paragraph_start) {
  switch (mode) {
    case CaseMode::Upper:
      return map_text(text, true);
    case CaseMode::Lower:
      return map_text(text, false);
    case CaseMode::Title:
      return capitalise(text, true, is_white_space);
    case CaseMode::Toggle: {
      std::string out;
      swap_case(text, out);
      return out;
    }
    case CaseMode::Sentence:
      return capitalise(text, at_paragraph_start, [](char32_t c) { return c == '.' || c == '!' || c == '?'; });
  }
  return std::string(text);
}

CaseMode mode_of(const base::Json& params, const Session& s, const doc::Pos& start, const doc::Pos& end) {
  if (auto name = optional_str(params, "mode")) {
    if (*name == "upper") return CaseMode::Upper;
    if (*name == "lower") return CaseMode::Lower;
    if (*name == "title") return CaseMode::Title;
    if (*name == "toggle") return CaseMode::Toggle;
    return CaseMode::Sentence;
  }
  bool lower = false;
  bool upper = false;
  const std::string text = doc::blocks_text(s.doc.copy_range(start, end).blocks);
  for_each_char(text, [&](char32_t c) {
    lower = lower || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
    upper = upper || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
  });
  if (upper && !lower) return CaseMode::Title;
  if (upper && lower) return CaseMode::Lower;
  return CaseMode::Upper;
}

}  // namespace

void swap_case(std::string_view text, std::string& out) {
  for_each_char(text, [&out](char32_t c) {
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE)) {
      append_lower(c, out);
    } else {
      append_upper(c, out);
    }
  });
}

Reply change_case(Session& s, const base::Json& params) {
  auto [start, end] = s.selection.ordered();
  if (start == end) {
    const auto word = target_range(s);
    if (!word) return selection_reply(s);
    start = word->first;
    end = word->second;
  }
  const CaseMode mode = mode_of(params, s, start, end);
  const std::vector<doc::Path> paths = s.doc.para_paths_in_range(start, end);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const doc::Paragraph* p = s.doc.para_at(start.story, paths[i]);
    if (p == nullptr) continue;
    const std::size_t from = i == 0 ? static_cast<std::size_t>(start.off) : 0;
    const std::size_t to = i + 1 == paths.size() ? static_cast<std::size_t>(end.off) : p->text.size();
    if (from >= to || to > p->text.size() || !base::utf8::is_char_boundary(p->text, from) ||
        !base::utf8::is_char_boundary(p->text, to)) {
      continue;
    }
    const std::string_view slice = std::string_view(p->text).substr(from, to - from);
    std::string converted = convert(slice, mode, from == 0);
    if (converted == slice) continue;

    auto writable = s.doc.para_mut(start.story, paths[i]);
    if (!writable) return fail(CommandError::from_edit_error(writable.error()));
    doc::Paragraph& para = **writable;
    if (converted.size() == slice.size()) {
      para.text.replace(from, to - from, converted);
      para.touch();
      continue;
    }
    // The text changed length: it is written again with the properties of its first run.
    // Object placeholders map to themselves, so the pieces between them are rewritten one
    // by one (last first, keeping earlier offsets valid) and the objects stay in place.
    const doc::CharProps props = para.run_at(from + 1);
    const std::vector<std::string_view> old_pieces = split_at_placeholders(slice);
    const std::vector<std::string_view> new_pieces = split_at_placeholders(converted);
    if (old_pieces.size() != new_pieces.size()) continue;  // cannot happen: U+FFFC maps to itself
    std::size_t piece_end = to;
    for (std::size_t k = old_pieces.size(); k-- > 0;) {
      const std::size_t piece_start = piece_end - old_pieces[k].size();
      if (old_pieces[k] != new_pieces[k]) {
        if (auto removed = para.remove_range(piece_start, piece_end); !removed) {
          return fail(CommandError::from_edit_error(removed.error()));
        }
        if (auto inserted = para.insert_text(piece_start, new_pieces[k], props); !inserted) {
          return fail(CommandError::from_edit_error(inserted.error()));
        }
      }
      piece_end = piece_start - (k > 0 ? kObjectPlaceholder.size() : 0);
    }
  }
  return selection_reply(s);
}

}  // namespace engine::cmd::format
