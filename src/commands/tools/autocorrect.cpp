#include "commands/tools/autocorrect.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"

namespace commands::tools {

namespace {

constexpr Replacement kBuiltin[] = {
    {"teh", "the"},
    {"adn", "and"},
    {"recieve", "receive"},
    {"recieved", "received"},
    {"seperate", "separate"},
    {"definately", "definitely"},
    {"occured", "occurred"},
    {"untill", "until"},
    {"wich", "which"},
    {"becuase", "because"},
    {"thier", "their"},
    {"alot", "a lot"},
    {"accomodate", "accommodate"},
    {"acheive", "achieve"},
    {"beleive", "believe"},
    {"calender", "calendar"},
    {"goverment", "government"},
    {"tommorow", "tomorrow"},
    {"wierd", "weird"},
    {"i", "I"},
    {"dont", "don't"},
    {"cant", "can't"},
    {"wont", "won't"},
    {"didnt", "didn't"},
    {"doesnt", "doesn't"},
    {"isnt", "isn't"},
    {"(c)", "\u00A9"},
    {"(r)", "\u00AE"},
    {"(tm)", "\u2122"},
    {"...", "\u2026"},
    {"->", "\u2192"},
    {"<-", "\u2190"},
    {"=>", "\u21D2"},
    {":)", "\u263A"},
    {"1/2", "\u00BD"},
    {"1/4", "\u00BC"},
    {"3/4", "\u00BE"},
};

constexpr std::array<std::string_view, 24> kAbbreviations = {
    "p.",   "vs.",  "cf.",  "mr.",  "ms.",  "dr.",  "st.",  "no.",  "pp.",  "jr.",  "sr.",  "ca.",
    "co.",  "e.g.", "i.e.", "etc.", "mrs.", "fig.", "inc.", "ltd.", "vol.", "a.m.", "p.m.", "approx.",
};

constexpr std::string_view kTriggers = " ,.;:!?";

bool is_lower(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE) != 0; }
bool is_upper(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE) != 0; }
bool is_alpha(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }

std::vector<char32_t> scalars(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(s, i);
    out.push_back(d ? d->scalar : U'\uFFFD');
    i += d ? d->length : 1;
  }
  return out;
}

// The full (root locale) case mapping of the text, one character at a time.
std::string map_case(std::string_view text, bool upper) {
  std::string out;
  for (char32_t c : scalars(text)) {
    UChar src[2];
    int32_t len = 0;
    U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
    UChar dst[8];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = upper ? u_strToUpper(dst, 8, src, len, "", &err) : u_strToLower(dst, 8, src, len, "", &err);
    if (U_FAILURE(err)) {
      base::utf8::append(out, c);
      continue;
    }
    for (int32_t i = 0; i < n;) {
      UChar32 cp;
      U16_NEXT(dst, i, n, cp);
      base::utf8::append(out, static_cast<char32_t>(cp));
    }
  }
  return out;
}

// The offset of the last scalar before `end` (a boundary), or none at 0.
std::size_t prev_char(std::string_view s, std::size_t end) { return base::utf8::prev_boundary(s, end); }

bool ends_with_one_of(std::string_view s, std::initializer_list<std::string_view> marks, std::size_t& len) {
  for (std::string_view m : marks) {
    if (s.size() >= m.size() && s.substr(s.size() - m.size()) == m) {
      len = m.size();
      return true;
    }
  }
  return false;
}

std::string_view trim_closers(std::string_view s) {
  std::size_t len = 0;
  while (ends_with_one_of(s, {"\"", "'", "\u201D", "\u2019", ")", "]"}, len)) s.remove_suffix(len);
  return s;
}

std::string_view trim_openers(std::string_view s) {
  bool trimmed = true;
  while (trimmed) {
    trimmed = false;
    for (std::string_view m : {"\"", "'", "\u201C", "\u2018", "(", "["}) {
      if (s.substr(0, m.size()) == m) {
        s.remove_prefix(m.size());
        trimmed = true;
      }
    }
  }
  return s;
}

// The properties of the run holding byte `at`; the mark's when no run does.
doc::CharProps props_holding(const doc::Paragraph& p, std::size_t at) {
  std::size_t start = 0;
  for (const doc::Run& r : p.runs) {
    if (at >= start && at < start + r.len) return r.props;
    start += r.len;
  }
  return p.mark;
}

// Replaces [from, to) of the paragraph at the caret with `with`, keeping the properties of
// the run at `from`; moves the collapsed caret by the change of length.
CommandResult<void> replace_in_para(Session& s, std::size_t from, std::size_t to, std::string_view with) {
  const doc::Pos caret = s.selection.focus;
  doc::EditResult<doc::Paragraph*> p = s.doc.para_mut(caret.story, caret.path);
  if (!p) return edit_failed(p.error());
  const doc::CharProps props = props_holding(**p, from);
  if (doc::EditStatus r = (*p)->remove_range(from, to); !r) return edit_failed(r.error());
  if (!with.empty()) {
    if (doc::EditResult<std::size_t> r = (*p)->insert_text(from, with, props); !r) {
      return edit_failed(r.error());
    }
  }
  (*p)->touch();
  const std::int64_t moved = static_cast<std::int64_t>(caret.off) - static_cast<std::int64_t>(to - from) +
                             static_cast<std::int64_t>(with.size());
  doc::Pos at = caret;
  at.off = static_cast<std::uint64_t>(std::max<std::int64_t>(moved, 0));
  s.selection = Selection::caret(at);
  return {};
}

// The replacement of a word by the entry tables, else none.
std::optional<std::string> entry_for(const Session& s, std::string_view word) {
  for (const auto& [from, to] : s.autocorrect_entries) {
    if (from == word) return to;
  }
  const std::vector<char32_t> chars = scalars(word);
  const bool first_upper = !chars.empty() && is_upper(chars.front());
  std::optional<std::string> lowered;
  for (const Replacement& e : kBuiltin) {
    if (e.from == word) return std::string(e.to);
    if (!first_upper) continue;
    const std::vector<char32_t> from_chars = scalars(e.from);
    if (!std::all_of(from_chars.begin(), from_chars.end(), is_lower)) continue;
    if (!lowered) lowered = map_case(word, false);
    if (*lowered != e.from) continue;
    const std::optional<base::utf8::Decoded> first = base::utf8::decode(e.to, 0);
    if (first && is_lower(first->scalar)) {
      return map_case(e.to.substr(0, first->length), true) + std::string(e.to.substr(first->length));
    }
    return std::string(e.to);
  }
  return std::nullopt;
}

}  // namespace

std::span<const Replacement> builtin_replacements() { return kBuiltin; }

bool is_ordinal(std::string_view word) {
  std::size_t digits = 0;
  while (digits < word.size() && word[digits] >= '0' && word[digits] <= '9') ++digits;
  if (digits < 1 || digits > 9 || word.size() != digits + 2) return false;
  const std::uint64_t n = std::stoull(std::string(word.substr(0, digits)));
  std::string_view suffix = "th";
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return word.substr(digits) == suffix;
}

std::string_view trim_url_tail(std::string_view url) {
  std::size_t len = 0;
  while (ends_with_one_of(url, {".", ",", ";", ":", "!", "?", ")", "]", "\"", "'", "\u201D", "\u2019"}, len)) {
    url.remove_suffix(len);
  }
  return url;
}

bool starts_sentence(std::string_view before) {
  std::string_view t = base::trim_white_space_end(before);
  if (t.empty()) return true;
  t = trim_closers(t);
  if (t.empty()) return false;
  const char last = t.back();
  if (last != '.' && last != '!' && last != '?') return false;
  if (t.size() > 1 && t.substr(t.size() - 2) == "..") return false;
  // The last piece after white space.
  std::size_t start = t.size();
  while (start > 0) {
    const std::size_t i = prev_char(t, start);
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(t, i);
    if (d && base::is_white_space(d->scalar)) break;
    start = i;
  }
  const std::string_view piece = trim_openers(t.substr(start));
  const std::vector<char32_t> chars = scalars(piece);
  if (chars.size() == 2 && is_upper(chars[0])) return false;
  const std::string lowered = map_case(piece, false);
  return std::find(kAbbreviations.begin(), kAbbreviations.end(), lowered) == kAbbreviations.end();
}

bool capitalizable(std::string_view word, char32_t trigger) {
  std::string_view bare = word;
  while (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
  if ((trigger == U'.' || (!word.empty() && word.back() == '.')) && scalars(bare).size() < 2) return false;
  if (word.empty()) return false;
  if (word == "e.g." || word == "i.e.") return true;
  const std::vector<char32_t> chars = scalars(word);
  if (!is_lower(chars.front())) return false;
  for (char32_t c : chars) {
    if (!(is_alpha(c) || c == U'\'' || c == U'\u2019' || c == U'-' || c == U'.')) return false;
    if (is_upper(c)) return false;
  }
  return bare.find('.') == std::string_view::npos;
}

CommandResult<void> autocorrect(Session& s, bool paragraph_end) {
  if (!s.autocorrect_on) return {};
  doc::Pos caret = s.selection.focus;
  const doc::Paragraph* p = s.doc.para_at(caret.story, caret.path);
  if (p == nullptr || caret.off == 0 || caret.off > p->text.size() ||
      !base::utf8::is_char_boundary(p->text, caret.off)) {
    return {};
  }
  std::size_t t = 0;
  char32_t trigger = U'\n';
  if (!paragraph_end) {
    const char before = p->text[caret.off - 1];
    if (kTriggers.find(before) == std::string_view::npos) return {};
    t = 1;
    trigger = static_cast<unsigned char>(before);
  }
  const std::size_t end = caret.off - t;
  if (end == 0 || !base::utf8::is_char_boundary(p->text, end)) return {};
  std::size_t start = end;
  while (start > 0) {
    const std::size_t i = prev_char(p->text, start);
    const std::optional<base::utf8::Decoded> d = base::utf8::decode(p->text, i);
    if (d && base::is_white_space(d->scalar)) break;
    start = i;
  }
  const std::string word = p->text.substr(start, end - start);
  if (word.empty()) return {};

  std::optional<std::string> replacement = entry_for(s, word);
  std::size_t rs = start;
  if (!replacement && word.size() >= 4 && word.ends_with("...")) {
    replacement = "\u2026";
    rs = end - 3;
  }
  if (replacement) {
    if (CommandResult<void> r = replace_in_para(s, rs, end, *replacement); !r) return r;
  }

  // Second look at the word as it now stands.
  caret = s.selection.focus;
  p = s.doc.para_at(caret.story, caret.path);
  if (p == nullptr || caret.off < t || caret.off - t < start || caret.off > p->text.size()) return {};
  const std::size_t word_end = caret.off - t;
  if (!base::utf8::is_char_boundary(p->text, word_end)) return {};
  const std::string now = p->text.substr(start, word_end - start);

  if (is_ordinal(now)) {
    doc::Pos a = caret;
    doc::Pos b = caret;
    a.off = word_end - 2;
    b.off = word_end;
    doc::EditStatus r = s.doc.format_range(a, b, [](doc::CharProps& c) { c.vertAlign = doc::VertAlign::Superscript; });
    if (!r) return edit_failed(r.error());
    return {};
  }
  const std::string lower = base::ascii_lowered(now);
  if (now.size() >= 9 && (lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("www."))) {
    const std::string_view url = trim_url_tail(now);
    const std::string target = lower.starts_with("www.") ? "http://" + std::string(url) : std::string(url);
    doc::Pos a = caret;
    doc::Pos b = caret;
    a.off = start;
    b.off = start + url.size();
    doc::EditStatus r = s.doc.format_range(a, b, [&target](doc::CharProps& c) {
      c.link = target;
      c.style = "Hyperlink";
    });
    if (!r) return edit_failed(r.error());
    s.doc.styles.ensure_builtin("Hyperlink");
    const doc::Paragraph* after = s.doc.para_at(caret.story, caret.path);
    doc::CharProps next = after != nullptr ? props_holding(*after, start) : doc::CharProps{};
    next.link.reset();
    next.style.reset();
    s.caret_props = std::move(next);
    return {};
  }
  if (starts_sentence(std::string_view(p->text).substr(0, start)) && capitalizable(now, trigger)) {
    const std::optional<base::utf8::Decoded> first = base::utf8::decode(now, 0);
    if (!first) return {};
    const std::string upper = map_case(now.substr(0, first->length), true);
    return replace_in_para(s, start, start + first->length, upper);
  }
  return {};
}

Reply autocorrect_options(Session& s, const base::Json& params) {
  if (const base::Json* enabled = param(params, "enabled"); enabled != nullptr && enabled->is_boolean()) {
    s.autocorrect_on = enabled->get<bool>();
  }
  if (const base::Json* add = param(params, "add"); add != nullptr && add->is_object()) {
    const base::Json* from = param(*add, "from");
    const base::Json* to = param(*add, "to");
    if (from != nullptr && to != nullptr && from->is_string() && to->is_string()) {
      const std::string key = from->get<std::string>();
      std::erase_if(s.autocorrect_entries, [&key](const auto& e) { return e.first == key; });
      s.autocorrect_entries.emplace_back(key, to->get<std::string>());
    }
  }
  base::Json out = base::Json::object();
  out["enabled"] = s.autocorrect_on;
  out["entries"] = std::size(kBuiltin) + s.autocorrect_entries.size();
  base::Json user = base::Json::array();
  for (const auto& [from, to] : s.autocorrect_entries) user.push_back(base::Json::array({from, to}));
  out["user"] = std::move(user);
  return out;
}

}  // namespace commands::tools
