// "format.changeCase": rewrites the letters of the selection, or of the word around the caret,
// in upper, lower, title, toggled or sentence case. Case mapping uses the root locale, so the
// process's locale never changes the result.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode_class.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "doc/document.h"
#include "doc/fragment.h"
#include "doc/para.h"
#include "commands/command_kit.h"
#include "commands/format/format.h"
#include "commands/command_kit_format.h"

namespace engine::cmd::format {
namespace {

using doc::kObjectPlaceholder;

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

// Calls `f` with each scalar of the text (U+FFFD for a byte that starts none).
template <class F>
void for_each_char(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size();) {
    const auto d = base::utf8::decode(text, i);
    f(d ? d->scalar : char32_t{0xFFFD});
    i += d ? d->length : 1;
  }
}

// Upper-cases the first alphabetic character after each point where `starts` sets the flag,
// lowers every other character; the flag carries over to the next piece.
template <class Starts>
std::string capitalise(std::string_view text, bool& flag, Starts starts) {
  std::string out;
  out.reserve(text.size());
  for_each_char(text, [&](char32_t c) {
    if (flag && base::is_alphabetic(c)) {
      append_upper(c, out);
      flag = false;
    } else {
      append_lower(c, out);
    }
    if (starts(c)) flag = true;
  });
  return out;
}

bool ends_sentence(char32_t c) { return c == '.' || c == '!' || c == '?'; }

// A piece of a paragraph's slice and its converted text.
struct Piece {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;
};

bool same_marks(const doc::CharProps& a, const doc::CharProps& b) {
  return a.link == b.link && a.ins == b.ins && a.del == b.del && a.fmtChange == b.fmtChange;
}

// The slice [from, to) of the paragraph cut at each object placeholder and wherever the link
// or the tracked-change marks differ from one run to the next, each piece converted in order
// (the word and sentence flags carry across pieces).
std::vector<Piece> convert_pieces(const doc::Paragraph& p, std::size_t from, std::size_t to, CaseMode mode) {
  std::vector<std::size_t> cuts{from, to};
  std::size_t run_start = 0;
  for (std::size_t k = 0; k + 1 < p.runs.size(); ++k) {
    run_start += p.runs[k].len;
    if (run_start > from && run_start < to && !same_marks(p.runs[k].props, p.runs[k + 1].props)) {
      cuts.push_back(run_start);
    }
  }
  const std::string_view text = p.text;
  for (std::size_t at = text.find(kObjectPlaceholder, from); at != std::string_view::npos && at < to;
       at = text.find(kObjectPlaceholder, at + kObjectPlaceholder.size())) {
    cuts.push_back(at);
    cuts.push_back(at + kObjectPlaceholder.size());
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  bool flag = mode == CaseMode::Title || from == 0;
  std::vector<Piece> out;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const std::string_view piece = text.substr(cuts[k], cuts[k + 1] - cuts[k]);
    Piece converted{cuts[k], cuts[k + 1], {}};
    switch (mode) {
      case CaseMode::Upper:
        converted.text = map_text(piece, true);
        break;
      case CaseMode::Lower:
        converted.text = map_text(piece, false);
        break;
      case CaseMode::Title:
        converted.text = capitalise(piece, flag, base::is_white_space);
        break;
      case CaseMode::Toggle:
        swap_case(piece, converted.text);
        break;
      case CaseMode::Sentence:
        converted.text = capitalise(piece, flag, ends_sentence);
        break;
    }
    out.push_back(std::move(converted));
  }
  return out;
}

// The paragraph's text with the pieces written over it byte for byte, when that keeps every
// piece's length and leaves every run boundary of the slice on a character boundary.
std::optional<std::string> written_in_place(const doc::Paragraph& p, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    if (piece.text.size() != piece.end - piece.start) return std::nullopt;
  }
  std::string text = p.text;
  for (const Piece& piece : pieces) text.replace(piece.start, piece.text.size(), piece.text);
  const std::size_t from = pieces.front().start;
  const std::size_t to = pieces.back().end;
  std::size_t boundary = 0;
  for (const doc::Run& run : p.runs) {
    boundary += run.len;
    if (boundary > from && boundary < to && !base::utf8::is_char_boundary(text, boundary)) return std::nullopt;
  }
  return text;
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
    lower = lower || base::is_lowercase(c);
    upper = upper || base::is_uppercase(c);
  });
  if (upper && !lower) return CaseMode::Title;
  if (upper && lower) return CaseMode::Lower;
  return CaseMode::Upper;
}

}  // namespace

void swap_case(std::string_view text, std::string& out) {
  for_each_char(text, [&out](char32_t c) {
    if (base::is_uppercase(c)) {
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
    std::vector<Piece> pieces = convert_pieces(*p, from, to, mode);
    bool changed = false;
    for (const Piece& piece : pieces) {
      changed = changed || std::string_view(p->text).substr(piece.start, piece.end - piece.start) != piece.text;
    }
    if (!changed) continue;

    auto writable = s.doc.para_mut(start.story, paths[i]);
    if (!writable) return edit_failed(writable.error());
    doc::Paragraph& para = **writable;
    if (std::optional<std::string> in_place = written_in_place(para, pieces)) {
      para.text = std::move(*in_place);  // the runs stay exactly as they were
      para.touch();
      continue;
    }
    // Lengths changed: the converted text is written again with the formatting of the
    // slice's first run. Each piece keeps its own link and tracked-change marks, and object
    // placeholders stay where they are. Pieces are written last first, so earlier offsets hold.
    const doc::CharProps first = para.run_at(from + 1).without_link_and_tracking();
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
      if (std::string_view(para.text).substr(piece->start, piece->end - piece->start) == kObjectPlaceholder) continue;
      doc::CharProps props = first;
      props.overlay(para.run_at(piece->start + 1).link_and_tracking());
      if (auto removed = para.remove_range(piece->start, piece->end); !removed) {
        return edit_failed(removed.error());
      }
      if (auto inserted = para.insert_text(piece->start, piece->text, props); !inserted) {
        return edit_failed(inserted.error());
      }
    }
  }
  return selection_reply(s);
}

}  // namespace engine::cmd::format
