// "format.changeCase": rewrites the letters of the selection, or of the word around the caret,
// in upper, lower, title, toggled or sentence case. Case mapping uses the root locale, so the
// process's locale never changes the result.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "doc/document.h"
#include "doc/fragment.h"
#include "engine/cmd/format.h"
#include "engine/cmd/format_state.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::format {
namespace {

constexpr std::string_view kPlaceholder = "\xEF\xBF\xBC";  // U+FFFC

// The text cut at each object placeholder (which the pieces leave out).
std::vector<std::string_view> split_at_placeholders(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t at = text.find(kPlaceholder); at != std::string_view::npos;
       at = text.find(kPlaceholder, start)) {
    out.push_back(text.substr(start, at - start));
    start = at + kPlaceholder.size();
  }
  out.push_back(text.substr(start));
  return out;
}

enum class CaseMode : std::uint8_t { Upper, Lower, Title, Toggle, Sentence };

using MapFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Appends the UTF-16 text as UTF-8.
void append_utf8(std::u16string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    base::utf8::append(out, c);
  }
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto d = base::utf8::decode(text, i);
    const char32_t c = d ? d->scalar : 0xFFFD;
    i += d ? d->length : 1;
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// The full mapping of a UTF-16 text under the root locale; the text itself when ICU fails.
std::u16string map_utf16(std::u16string_view text, MapFn map) {
  std::u16string out(text.size() + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = map(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                  reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(n), u'\0');
    status = U_ZERO_ERROR;
    n = map(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
            reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), "", &status);
  }
  if (U_FAILURE(status)) return std::u16string(text);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string map_text(std::string_view text, MapFn map) {
  std::string out;
  append_utf8(map_utf16(to_utf16(text), map), out);
  return out;
}

// One character's full mapping, without context.
void append_mapped(char32_t c, MapFn map, std::string& out) {
  std::string one;
  base::utf8::append(one, c);
  out += map_text(one, map);
}

void append_upper(char32_t c, std::string& out) { append_mapped(c, &u_strToUpper, out); }
void append_lower(char32_t c, std::string& out) { append_mapped(c, &u_strToLower, out); }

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
      return map_text(text, &u_strToUpper);
    case CaseMode::Lower:
      return map_text(text, &u_strToLower);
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
      piece_end = piece_start - (k > 0 ? kPlaceholder.size() : 0);
    }
  }
  return selection_reply(s);
}

}  // namespace engine::cmd::format
