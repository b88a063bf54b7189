/*
 * Searches paragraph text with ICU regular expressions and builds find, stepping, replacing,
 * highlighting and go to around that. Every search runs through `find_matches`, which takes its
 * text and options from the session's find state, so the commands that accept options store them
 * before searching. Those left out keep their earlier values, which is how stepping works without
 * parameters. Matches are positions in the current document and go stale with an edit, so stepping
 * and replacing search again instead of using the stored results. Go to stands apart and only
 * moves the caret or asks for its dialog.
 */
#include "commands/text/edit_find.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/unicode_case.h"
#include "base/unicode_class.h"
#include "base/utf8.h"
#include "doc/document.h"
#include "commands/command_kit_lookup.h"
#include "layout/query/pages.h"

namespace commands::edit {
namespace {

using session::FindMatch;

// ICU counts its match limit in steps of its engine, each roughly a millisecond; the whole
// search also stops once it has run this long, so a pattern that backtracks without end
// fails instead of hanging the session.
constexpr std::int32_t kMatchStepLimit = 2000;
// Read after each searched piece and at every 1024th match, so a single call into ICU can run past
// it; the step limit is what bounds that call.
constexpr auto kSearchDeadline = std::chrono::seconds(4);
// Bytes of backtracking stack one match may use.
constexpr std::int32_t kMatchStackLimit = 8 * 1024 * 1024;

const char* const kTooLong = "the pattern takes too long to match";
const char* const kTooDeep = "the pattern needs too much memory to match";

// The replacement with the capitals of the text it replaces, when case is not matched: for a
// found text in capitals (two letters or more, none in lower case) the replacement in capitals,
// for one that starts with a capital the replacement with a capital first letter; otherwise the
// replacement as given.
std::string cased_like(std::string_view found, const std::string& with) {
  // Counts only letters that have case. "NASA" replaced with "esa" gives "ESA", "Nasa" gives
  // "Esa", and "nASA" leaves "esa" alone because its first letter is lower case.
  std::size_t upper = 0;
  std::size_t lower = 0;
  std::optional<bool> first_upper;
  for (std::size_t i = 0; i < found.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(found, i);
    // The lower bound of 1 guarantees progress through the text.
    i += std::max<std::size_t>(d.length, 1);
    const bool is_upper = base::is_uppercase(d.scalar);
    const bool is_lower = base::is_lowercase(d.scalar);
    // Digits, punctuation and letters without case neither count nor fix the first letter, so "3D"
    // has the capital D as its first.
    if (!is_upper && !is_lower) continue;
    if (!first_upper) first_upper = is_upper;
    upper += is_upper ? 1 : 0;
    lower += is_lower ? 1 : 0;
  }
  // A single capital is not enough: "A" may just begin a sentence, so it falls through to the rule
  // for a capital first letter.
  if (upper >= 2 && lower == 0) return base::unicode_uppered(with);
  if (!first_upper.value_or(false) || with.empty()) return with;
  const base::utf8::Decoded head = base::utf8::decode_lossy(with, 0);
  // Nothing to raise when the replacement begins with a capital, a digit or a sign.
  if (!base::is_lowercase(head.scalar)) return with;
  std::string out;
  base::append_char_uppered(out, head.scalar);
  // Skips the first character by its length in the replacement, since its capital may take a
  // different number of bytes.
  out.append(with, std::max<std::size_t>(head.length, 1), std::string::npos);
  return out;
}

// What replaces the match between the two positions: the replace text, cased as the match is
// unless case is matched.
std::string replacement_for(const Session& s, const doc::Pos& start, const doc::Pos& end) {
  const std::string& with = s.find.replace_text;
  if (s.find.match_case || start.story != end.story || start.path != end.path) return with;
  const doc::Paragraph* p = s.doc.para_at(start.story, start.path);
  // The bounds must be checked before the substring is taken: a start past the end would throw,
  // and an end before the start would wrap the length.
  if (p == nullptr || end.off > p->text.size() || start.off > end.off) return with;
  return cased_like(std::string_view(p->text).substr(start.off, end.off - start.off), with);
}

// Errors in compiling and limits hit while matching both reach the caller this way, as bad
// parameters.
CommandError bad_pattern(std::string_view text) {
  return CommandError::bad_params("bad pattern: " + std::string(text));
}

// The error text of a failed ICU regular-expression call.
std::string regex_error_text(UErrorCode status) {
  // The first three codes concern time and memory; most of the others describe mistakes in the
  // pattern, worded for display. Codes not listed fall back to ICU's own name.
  switch (status) {
    case U_REGEX_TIME_OUT:
      return kTooLong;
    case U_REGEX_STACK_OVERFLOW:
    case U_MEMORY_ALLOCATION_ERROR:
      return kTooDeep;
    case U_REGEX_RULE_SYNTAX:
      return "syntax error";
    case U_REGEX_MISMATCHED_PAREN:
      return "unbalanced parentheses";
    case U_REGEX_MISSING_CLOSE_BRACKET:
      return "missing closing bracket";
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
      return "bad escape sequence";
    case U_REGEX_PROPERTY_SYNTAX:
      return "bad property name";
    case U_REGEX_INVALID_RANGE:
      return "bad character range";
    case U_REGEX_BAD_INTERVAL:
    case U_REGEX_MAX_LT_MIN:
    case U_REGEX_NUMBER_TOO_BIG:
      return "bad repeat count";
    case U_REGEX_LOOK_BEHIND_LIMIT:
      return "look-behind must have a bounded length";
    case U_REGEX_INVALID_BACK_REF:
      return "bad back reference";
    case U_REGEX_PATTERN_TOO_BIG:
      return "the pattern is too long";
    default:
      return std::string("the pattern is not valid (") + u_errorName(status) + ")";
  }
}

// The text with every ASCII character other than a letter or digit escaped, so it matches
// itself; other characters are literal in a pattern already.
std::string escape_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// A paragraph's text in UTF-16 with the UTF-8 offset of every UTF-16 index (one past the end
// included). Buffers are reused from paragraph to paragraph.
struct Utf16Text {
  // `byte_at` holds one entry more than `units`, and its values never decrease, which the binary
  // search in `index_of` relies on.
  std::u16string units;
  std::vector<std::uint32_t> byte_at;

  // For "aé😀", 7 bytes long, the offsets are 0, 1, 3, 3, 7: the emoji takes two UTF-16 units that
  // share its start, and the last entry is the end of the text.
  void assign(std::string_view text) {
    units.clear();
    byte_at.clear();
    for (std::size_t i = 0; i < text.size();) {
      const auto d = base::utf8::decode(text, i);
      const char32_t c = d ? d->scalar : char32_t{0xFFFD};
      // A byte that does not decode becomes one replacement unit of length 1, so later offsets
      // still fit the original bytes.
      const std::size_t len = d ? d->length : 1;
      if (c >= 0x10000) {
        // Splits the character into a surrogate pair. Both halves map to the character's first
        // byte, so a match that covers only part of it can be recognised by its offsets.
        units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        byte_at.push_back(static_cast<std::uint32_t>(i));
        byte_at.push_back(static_cast<std::uint32_t>(i));
      } else {
        units.push_back(static_cast<char16_t>(c));
        byte_at.push_back(static_cast<std::uint32_t>(i));
      }
      i += len;
    }
    // Without this closing entry a match that ends with the text would have no byte offset.
    byte_at.push_back(static_cast<std::uint32_t>(text.size()));
  }

  // The UTF-16 index of a byte offset that starts a character (or the text's end).
  std::int64_t index_of(std::uint64_t byte) const {
    // Takes the first of equal entries, so a character outside the basic plane is entered at its
    // high surrogate: in the example above, byte 3 gives index 2 and byte 7 gives index 4.
    const auto it = std::lower_bound(byte_at.begin(), byte_at.end(), static_cast<std::uint32_t>(byte));
    return it - byte_at.begin();
  }
};

// The byte spans of the paragraph that are searched: neighbouring runs without a tracked
// deletion whose ends fall on character boundaries, joined.
std::vector<std::pair<std::uint64_t, std::uint64_t>> kept_pieces(const doc::Paragraph& p) {
  // Runs of 4, 3 and 5 bytes with the middle one deleted give the spans 0 to 4 and 7 to 12. The
  // two are searched separately, so no match reaches across the deleted text.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  std::uint64_t start = 0;
  for (const doc::Run& run : p.runs) {
    const std::uint64_t end = start + run.len;
    // The end is compared with the text length before the boundary tests look into the text. Empty
    // runs are dropped as well.
    const bool kept = !run.props.del && end <= p.text.size() && base::utf8::is_char_boundary(p.text, start) &&
                      base::utf8::is_char_boundary(p.text, end) && end > start;
    if (kept) {
      // Joining lets a match cross a change of formatting, such as a word with one bold letter.
      if (!out.empty() && out.back().second == start) {
        out.back().second = end;
      } else {
        out.emplace_back(start, end);
      }
    }
    // Advances past runs left out too, or the later offsets would shift.
    start = end;
  }
  return out;
}

// The number under `key` as a count: an unsigned integer as it is; another number when it is
// finite and not negative, cut toward zero and saturating. None when unusable.
std::optional<std::uint64_t> count_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) {
    // Negative integers are refused here, before the cast could turn them into huge counts.
    const std::int64_t n = v->get<std::int64_t>();
    return n >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(n)) : std::nullopt;
  }
  const double d = v->get<double>();
  if (!std::isfinite(d) || d < 0) return std::nullopt;
  // The literal rounds to 2^64 as a double, the first value that no longer fits, so the cast below
  // stays defined.
  if (d >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(d);
}

// Only the first matches are listed, to bound the reply; callers report the count separately.
base::Json match_listing(const std::vector<FindMatch>& matches) {
  base::Json out = base::Json::array();
  const std::size_t n = std::min(matches.size(), kMaxListedMatches);
  for (std::size_t i = 0; i < n; ++i) {
    out.push_back(base::Json{{"start", pos_json(matches[i].first)}, {"end", pos_json(matches[i].second)}});
  }
  return out;
}

// Places a bare caret at the start, then extends to the end. The focus is thus at the end of the
// match, and a later search continues behind it.
void select_match(Session& s, const FindMatch& m) {
  s.set_focus(m.first, false);
  s.set_focus(m.second, true);
  s.goal_x.reset();
}

void place_caret(Session& s, const doc::Pos& at) {
  s.set_focus(at, false);
  s.goal_x.reset();
}

// The view points into the parameters and must not outlive them.
std::optional<std::string_view> in_param(const base::Json& params) {
  const base::Json* v = param(params, "in");
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string_view(v->get_ref<const std::string&>());
}

// The start of the first body line placed on the page (0-based), when the layout has one.
std::optional<doc::Pos> first_body_line_on(Session& s, std::size_t page) {
  // The local handle keeps the layout in place while its pages are read.
  const session::SharedLayout layout = s.layout();
  if (!layout) return std::nullopt;
  const std::size_t pages = layout->pages.size();
  if (pages == 0) return std::nullopt;
  // A number past the end means the last page. The test for no pages has to come first, or the
  // subtraction would wrap.
  page = std::min(page, pages - 1);
  std::optional<doc::Pos> at = layout::page_start(*layout, page);
  // The page is recorded only when it offers a position, together with the caret the caller is
  // about to place.
  if (at) s.caret_hint = page;
  return at;
}

}  // namespace

void update_find_options(Session& s, const base::Json& params) {
  session::FindState& f = s.find;
  // The highlight cache is checked only against the document's revision, so a change of options
  // has to discard it explicitly.
  f.highlight_cache.reset();
  if (!params.is_object()) return;
  if (auto text = optional_str(params, "text")) f.find_text = std::move(*text);
  if (auto with = optional_str(params, "with")) f.replace_text = std::move(*with);
  const auto flag = [&params](std::string_view key, bool& into) {
    const base::Json* v = param(params, key);
    // Missing or non-boolean values leave the option as it was.
    if (v != nullptr && v->is_boolean()) into = v->get<bool>();
  };
  flag("matchCase", f.match_case);
  flag("wholeWord", f.whole_word);
  flag("regex", f.use_regex);
}

// The body comes first, then the parts in the order they are stored. Matches follow this order,
// which decides what comes next when stepping and where the search wraps.
std::vector<doc::StoryRef> searched_stories(const Session& s) {
  std::vector<doc::StoryRef> out{doc::StoryRef::body()};
  out.reserve(s.doc.parts.size() + 1);
  for (const auto& entry : s.doc.parts) out.push_back(doc::StoryRef::of_part(entry.first));
  return out;
}

CommandResult<std::vector<FindMatch>> find_matches(const Session& s, const doc::StoryRef& story) {
  return find_matches(s, std::span<const doc::StoryRef>(&story, 1));
}

// Collects matches story by story and paragraph by paragraph, so none spans two paragraphs.
// Tracked deletions are left out. An unusable pattern or an exceeded limit is an error, never a
// partial list.
CommandResult<std::vector<FindMatch>> find_matches(const Session& s, std::span<const doc::StoryRef> stories) {
  std::vector<FindMatch> out;
  const session::FindState& f = s.find;
  // No search text means no matches rather than an error.
  if (f.find_text.empty()) return out;

  // Plain text runs through the same engine as a pattern, so only the escaping differs.
  std::string pattern = f.use_regex ? f.find_text : escape_literal(f.find_text);
  if (f.whole_word) pattern = "\\b" + pattern + "\\b";
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // The matcher refers to the compiled pattern, which therefore has to be declared first and
  // destroyed last.
  const std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(pattern), f.match_case ? 0 : UREGEX_CASE_INSENSITIVE, where, status));
  if (U_FAILURE(status) || !compiled) return fail(bad_pattern(regex_error_text(status)));
  const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
  if (U_FAILURE(status) || !matcher) return fail(bad_pattern(regex_error_text(status)));
  matcher->setTimeLimit(kMatchStepLimit, status);
  matcher->setStackLimit(kMatchStackLimit, status);

  const auto deadline = std::chrono::steady_clock::now() + kSearchDeadline;
  // Kept outside the loops so that their buffers are reused.
  Utf16Text text;
  icu::UnicodeString alias;
  for (const doc::StoryRef& story : stories) {
    for (const doc::Path& path : s.doc.para_paths(story)) {
      const doc::Paragraph* p = s.doc.para_at(story, path);
      if (p == nullptr || p->text.empty()) continue;
      const auto pieces = kept_pieces(*p);
      if (pieces.empty()) continue;
      text.assign(p->text);
      // Makes an alias of the units without copying them. The buffer must stay unchanged while
      // this paragraph is matched; the next `assign` is followed by a new alias and a reset.
      alias.setTo(false, text.units.data(), static_cast<std::int32_t>(text.units.size()));
      matcher->reset(alias);
      // Lets \b and look-around see the text on both sides of a piece, though the match itself
      // stays inside it.
      matcher->useTransparentBounds(true);
      for (const auto& [from, to] : pieces) {
        // Each piece starts with a clean status, since ICU calls do nothing once it holds a
        // failure.
        status = U_ZERO_ERROR;
        matcher->region(text.index_of(from), text.index_of(to), status);
        while (U_SUCCESS(status) && matcher->find(status)) {
          const std::int64_t a = matcher->start64(status);
          const std::int64_t b = matcher->end64(status);
          if (U_FAILURE(status)) break;
          const std::uint32_t start = text.byte_at[static_cast<std::size_t>(a)];
          const std::uint32_t end = text.byte_at[static_cast<std::size_t>(b)];
          // A pattern such as "x*" also matches nothing at all; such hits are passed over, and ICU
          // itself moves on after an empty match.
          if (end <= start) continue;  // empty, or inside one character
          out.emplace_back(doc::Pos{story, path, start}, doc::Pos{story, path, end});
          // Reaching the limit counts as success, so a count equal to it may stand for more
          // matches.
          if (out.size() >= kMaxFindMatches) return out;
          // The clock is read only now and then, to keep it out of the cost of each match.
          if (out.size() % 1024 == 0 && std::chrono::steady_clock::now() > deadline) {
            return fail(bad_pattern(kTooLong));
          }
        }
        // `find` also returns false when it fails, so the status tells a step or stack limit from
        // the ordinary end of the matches.
        if (U_FAILURE(status)) return fail(bad_pattern(regex_error_text(status)));
        if (std::chrono::steady_clock::now() > deadline) return fail(bad_pattern(kTooLong));
      }
    }
  }
  return out;
}

Reply find(Session& s, const base::Json& params) {
  update_find_options(s, params);
  // Without a text this only opens the pane and reports the earlier count, though the other
  // options given have been stored already.
  if (!optional_str(params, "text")) {
    s.view.navPane = true;
    s.ui_requests.push_back(base::Json{{"open", "find"}});
    return base::Json{{"count", s.find.results.size()}};
  }
  const doc::Pos focus = s.selection.focus;
  auto found = find_matches(s, searched_stories(s));
  if (!found) return fail(std::move(found.error()));
  s.find.results = std::move(*found);
  const std::vector<FindMatch>& matches = s.find.results;
  // Takes the first match at or after the caret, else wraps to the first of all. As selecting a
  // match leaves the focus at its end, the same find given again moves on to the next one.
  const auto next = std::find_if(matches.begin(), matches.end(), [&](const FindMatch& m) { return m.first >= focus; });
  s.find.index = next == matches.end() ? 0 : static_cast<std::size_t>(next - matches.begin());
  if (!matches.empty()) select_match(s, matches[s.find.index]);
  return base::Json{{"count", matches.size()}, {"matches", match_listing(matches)}};
}

Reply advanced_find(Session& s, const base::Json& params) {
  // Asked before the options are stored, so a call that only opens the dialog changes none of
  // them.
  if (!optional_str(params, "text") && param(params, "highlight") == nullptr) {
    s.ui_requests.push_back(base::Json{{"open", "find"}});
    return base::Json{{"count", s.find.results.size()}};
  }
  update_find_options(s, params);

  doc::StoryRef story = doc::StoryRef::body();
  std::optional<std::pair<doc::Pos, doc::Pos>> within;
  if (const auto in = in_param(params)) {
    if (*in == "selection") {
      if (s.selection.is_collapsed()) return fail(CommandError::bad_params("`in: selection` needs a selection"));
      // The search is narrowed to the story in which the selection starts; the exact limits are
      // applied to the matches afterwards.
      within = s.selection.ordered();
      story = within->first.story;
    } else if (*in != "main") {
      return fail(CommandError::bad_params("`in` is main or selection, not `" + std::string(*in) + "`"));
    }
  }
  auto found = find_matches(s, story);
  if (!found) return fail(std::move(found.error()));
  if (within) {
    // A match must lie wholly inside: with offsets 5 to 10 selected, one from 8 to 12 is dropped.
    std::erase_if(*found, [&](const FindMatch& m) { return m.first < within->first || m.second > within->second; });
  }
  if (const base::Json* h = param(params, "highlight"); h != nullptr && h->is_boolean()) {
    s.find.highlight = h->get<bool>();
    s.find.highlight_cache.reset();
  }
  s.find.results = std::move(*found);
  // The selection is not moved here, so the index simply restarts.
  s.find.index = 0;
  return base::Json{{"count", s.find.results.size()},
                    {"matches", match_listing(s.find.results)},
                    {"highlight", s.find.highlight}};
}

// Moves to the neighbouring match, forward for a positive direction and backward otherwise,
// wrapping at both ends.
Reply find_step(Session& s, int direction) {
  auto found = find_matches(s, searched_stories(s));
  if (!found) return fail(std::move(found.error()));
  s.find.results = std::move(*found);
  // The stored results are already emptied at this point, so they do not keep matches that are
  // gone.
  if (s.find.results.empty()) return fail(CommandError::failed("no matches"));
  const std::vector<FindMatch>& matches = s.find.results;
  const auto [start, end] = s.selection.ordered();
  std::size_t index;
  if (direction > 0) {
    // Starting from the selection's end passes over the match that is selected now.
    const auto it = std::find_if(matches.begin(), matches.end(), [&](const FindMatch& m) { return m.first >= end; });
    index = it == matches.end() ? 0 : static_cast<std::size_t>(it - matches.begin());
  } else {
    // Searches from the back for the last match that ends before the selection. The reverse
    // iterator is then turned into an index: with five matches and a hit on the second from the
    // back, 4 - 1 gives 3.
    const auto it =
        std::find_if(matches.rbegin(), matches.rend(), [&](const FindMatch& m) { return m.second <= start; });
    index = it == matches.rend() ? matches.size() - 1 : static_cast<std::size_t>(matches.rend() - it - 1);
  }
  s.find.index = index;
  select_match(s, matches[index]);
  return base::Json{{"index", index}, {"count", matches.size()}};
}

Reply find_next(Session& s, const base::Json&) { return find_step(s, 1); }
Reply find_previous(Session& s, const base::Json&) { return find_step(s, -1); }

// Replaces only when the selection is exactly a match; otherwise the call just selects the next
// one. The first use therefore shows what the second will replace.
Reply replace(Session& s, const base::Json& params) {
  update_find_options(s, params);
  const std::vector<doc::StoryRef> stories = searched_stories(s);
  auto found = find_matches(s, stories);
  if (!found) return fail(std::move(found.error()));
  const FindMatch selected = s.selection.ordered();
  if (std::find(found->begin(), found->end(), selected) != found->end()) {
    // Worked out before typing, since it reads the capitals of the text about to go.
    const std::string with = replacement_for(s, selected.first, selected.second);
    if (auto typed = type_text(s, with); !typed) return fail(std::move(typed.error()));
  }
  (void)find_step(s, 1);
  // The step above may fail once no match is left, which is no error here: the new search then
  // reports 0. Searching again is needed because the replacement may itself contain the search
  // text.
  auto remaining = find_matches(s, searched_stories(s));
  if (!remaining) return fail(std::move(remaining.error()));
  return base::Json{{"remaining", remaining->size()}};
}

Reply replace_all(Session& s, const base::Json& params) {
  update_find_options(s, params);
  auto found = find_matches(s, searched_stories(s));
  if (!found) return fail(std::move(found.error()));
  // An empty result is flagged on the session, as the command then leaves the document alone.
  s.changed_nothing = found->empty();
  // Works from last to first, so the positions still to come stay valid. With matches at 2 to 5
  // and 9 to 12 in one paragraph, changing the later one does not move the earlier.
  for (auto it = found->rbegin(); it != found->rend(); ++it) {
    const auto& [start, end] = *it;
    const std::string with = replacement_for(s, start, end);
    if (s.doc.settings.trackChanges) {
      // While changes are tracked, each match is selected and typed over, taking the same path as
      // typing by hand.
      s.selection = Selection{start, end};
      if (auto typed = type_text(s, with); !typed) return fail(std::move(typed.error()));
      continue;
    }
    doc::CharProps props;
    if (const doc::Paragraph* p = s.doc.para_at(start.story, start.path)) {
      // The formatting is read at the match's first character before the deletion, so that the
      // inserted text can carry it.
      props = start.off < p->text.size() ? p->run_at(start.off + 1) : p->mark;
    }
    auto removed = s.doc.delete_range(start, end);
    if (!removed) return edit_failed(removed.error());
    // An empty replacement only deletes.
    if (!with.empty()) {
      auto inserted = s.doc.insert_text(start, with, props);
      if (!inserted) return edit_failed(inserted.error());
    }
  }
  s.status = "All done. We made " + std::to_string(found->size()) + " replacements.";
  return base::Json{{"replaced", found->size()}};
}

Reply go_to(Session& s, const base::Json& params) {
  // The targets are tried in the order page, bookmark, paragraph, and the first usable one wins.
  if (const auto page = count_param(params, "page")) {
    // Pages are counted from 1 for the caller and from 0 inside; 0 is treated as 1.
    const std::size_t index = *page == 0 ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(*page - 1, SIZE_MAX));
    // If the page yields no position the caret stays put, but the scroll request is still sent.
    if (const auto at = first_body_line_on(s, index)) place_caret(s, *at);
    s.ui_requests.push_back(base::Json{{"scrollTo", "caret"}});
    return selection_reply(s);
  }
  if (const auto name = optional_str(params, "bookmark")) {
    const auto entries = s.doc.bookmarks();
    // The result points into `entries`, which has to stay alive until the caret is placed.
    const BookmarkEntry* found = find_bookmark(entries, *name);
    if (found == nullptr) return fail(CommandError::failed("no bookmark `" + *name + "`"));
    place_caret(s, found->second);
    return selection_reply(s);
  }
  if (const auto number = count_param(params, "paragraph")) {
    const std::uint64_t wanted = *number == 0 ? 0 : *number - 1;
    const std::vector<doc::Path> paths = s.doc.para_paths(doc::StoryRef::body());
    // A number past the last paragraph leaves the caret where it is and is not an error.
    if (wanted < paths.size()) place_caret(s, doc::Pos{doc::StoryRef::body(), paths[wanted], 0});
    return selection_reply(s);
  }
  s.ui_requests.push_back(base::Json{{"open", "goto"}});
  return selection_reply(s);
}

// Returns a reference into the session's cache, which holds only until the cache is reset or
// filled again.
const std::vector<session::FindMatch>& find_highlights(Session& s) {
  // Static, so the reference returned while highlighting is off stays valid.
  static const std::vector<session::FindMatch> kNone;
  if (!s.find.highlight) return kNone;
  // Repeated calls on an unchanged document cost no search.
  if (s.find.highlight_cache && s.find.highlight_cache->revision == s.revision) {
    return s.find.highlight_cache->matches;
  }
  // Every story, as the find commands search them; a failed search highlights nothing.
  auto found = find_matches(s, searched_stories(s));
  // A failed search is cached as an empty list, so a bad pattern is not tried again until the
  // document or the options change.
  s.find.highlight_cache =
      session::FindState::HighlightCache{s.revision, found ? std::move(*found) : std::vector<session::FindMatch>{}};
  return s.find.highlight_cache->matches;
}

}  // namespace commands::edit
