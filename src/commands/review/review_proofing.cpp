// The proofing commands: the spelling and grammar pass from the caret, the issue list, the
// suggestions at a position, the user dictionary and the check-as-you-type switch.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/para.h"
#include "commands/review/review.h"
#include "commands/review/review_handlers.h"
#include "proof/dict.h"

namespace commands::review {

namespace {

// issues() tests this cap with equality after a push, so it must stay above zero; at 0 the test
// would not match and the list would have no limit.
constexpr std::size_t kMaxListedIssues = 500;
constexpr std::size_t kMaxSpellingSuggestions = 6;

// Whether the run's own properties keep the checkers away from its text.
bool unproofed(const doc::CharProps& props) { return props.noProof == true || props.link.has_value(); }

// Whether [start, end) overlaps a run that is not proofed.
bool touches_unproofed_run(const doc::Paragraph& p, std::size_t start, std::size_t end) {
  // Runs carry lengths, not offsets, so their ranges are added up from 0. With runs of length 5
  // and 4 and the second unproofed, an issue at [3, 6) overlaps [5, 9) and gives true, while [0,
  // 5) stops at the second run and gives false.
  std::uint64_t run_start = 0;
  for (const doc::Run& run : p.runs) {
    // The sum is held at UINT64_MAX instead of wrapping, because a wrapped end would lie before
    // its start and hide the run.
    const std::uint64_t run_end = run.len > UINT64_MAX - run_start ? UINT64_MAX : run_start + run.len;
    if (run_start >= end) break;
    if (start < run_end && unproofed(run.props)) return true;
    run_start = run_end;
  }
  return false;
}

// The text between the offsets, or empty when they are not character boundaries in order.
std::string text_between(const doc::Paragraph* p, std::uint64_t start, std::uint64_t end) {
  // The range is checked against the size before the casts and the boundary tests, so both offsets
  // lie within the text there. A start equal to the end passes and also gives the empty string.
  if (p == nullptr || start > end || end > p->text.size()) return {};
  const auto a = static_cast<std::size_t>(start);
  const auto b = static_cast<std::size_t>(end);
  if (!base::utf8::is_char_boundary(p->text, a) || !base::utf8::is_char_boundary(p->text, b)) return {};
  return p->text.substr(a, b - a);
}

// The issue holding the focus in the focus's paragraph.
std::optional<ProofIssue> issue_at_focus(const Session& s) {
  const doc::Pos& focus = s.selection.focus;
  const std::vector<ProofIssue> found = paragraph_issues(s, focus.story, focus.path);
  const ProofIssue* at = item_at(found, static_cast<std::size_t>(focus.off));
  if (at == nullptr) return std::nullopt;
  return *at;
}

// The word that "Add to Dictionary" and "Ignore All" take: "word" as given, else the text of
// the issue at the focus, else nothing.
std::string dictionary_word(const Session& s, const base::Json& params) {
  // A given word is returned without a look at the document, so it need not occur there.
  if (std::optional<std::string> given = optional_str(params, "word")) return std::move(*given);
  const std::optional<ProofIssue> at = issue_at_focus(s);
  if (!at) return {};
  return text_between(s.doc.para_at(at->start.story, at->start.path), at->start.off, at->end.off);
}

// Spelling suggestions by word, for a listing that meets the same misspelling many times.
using SuggestionCache = std::unordered_map<std::string, base::Json>;

base::Json spelling_suggestions(std::string_view word) {
  base::Json out = base::Json::array();
  for (std::string& each : proof::dict::suggest(word, kMaxSpellingSuggestions)) out.push_back(std::move(each));
  return out;
}

// Grammar issues bring their own suggestions; spelling issues are looked up by word, through the
// cache when one is passed. A null cache means a direct lookup, which suits a single issue.
base::Json issue_json_cached(const Session& s, const ProofIssue& issue, SuggestionCache* cache) {
  std::string text = text_between(s.doc.para_at(issue.start.story, issue.start.path), issue.start.off, issue.end.off);
  base::Json suggestions = base::Json::array();
  if (issue.grammar) {
    for (const std::string& each : issue.suggestions) suggestions.push_back(each);
  } else if (cache == nullptr) {
    suggestions = spelling_suggestions(text);
  } else {
    // The key is the exact text, so "Teh" and "teh" take separate entries. The array is copied out
    // because the entry must serve later issues with the same word.
    auto found = cache->find(text);
    if (found == cache->end()) found = cache->emplace(text, spelling_suggestions(text)).first;
    suggestions = found->second;
  }
  base::Json out = base::Json::object();
  out["end"] = pos_json(issue.end);
  out["kind"] = issue.grammar ? "grammar" : "spelling";
  out["message"] = issue.message;
  out["start"] = pos_json(issue.start);
  out["suggestions"] = std::move(suggestions);
  out["text"] = std::move(text);
  return out;
}

}  // namespace

// Runs both checkers over the paragraph's proofing text and turns their marks into positions. The
// mark offsets are used unchanged as offsets in the paragraph and its runs, so proofing_text must
// keep characters at their places. A path that names no paragraph gives an empty list.
std::vector<ProofIssue> paragraph_issues(const Session& s, doc::StoryRef story, doc::PathView path) {
  const doc::Paragraph* p = s.doc.para_at(story, path);
  if (p == nullptr) return {};
  const std::string text = doc::proofing_text(*p);
  std::vector<proof::dict::ProofMark> marks = proof::dict::check_spelling(text);
  std::vector<proof::dict::ProofMark> grammar = proof::dict::check_grammar(text);
  marks.insert(marks.end(), std::make_move_iterator(grammar.begin()), std::make_move_iterator(grammar.end()));
  // Spelling marks were put in first, so the stable sort keeps them ahead of grammar marks with
  // the same start. spelling() relies on the start order to find the next issue.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const proof::dict::ProofMark& a, const proof::dict::ProofMark& b) { return a.start < b.start; });
  std::vector<ProofIssue> out;
  out.reserve(marks.size());
  const doc::Path at(path.begin(), path.end());
  for (proof::dict::ProofMark& mark : marks) {
    if (touches_unproofed_run(*p, mark.start, mark.end)) continue;
    out.push_back(ProofIssue{doc::Pos{story, at, mark.start}, doc::Pos{story, at, mark.end}, std::move(mark.message),
                             std::move(mark.suggestions), mark.kind == proof::dict::ProofKind::Grammar});
  }
  return out;
}

base::Json issue_json(const Session& s, const ProofIssue& issue) { return issue_json_cached(s, issue, nullptr); }

// Selects the next issue after the later end of the selection and answers with it. Selecting [4,
// 9) leaves that end at 9, so the next call looks for a start of 9 or more and moves on.
Reply spelling(Session& s, const base::Json&) {
  const doc::Pos caret = s.selection.ordered().second;
  const std::vector<doc::Path> paths = s.doc.para_paths(caret.story);
  const std::size_t n = paths.size();
  const auto found = std::find(paths.begin(), paths.end(), caret.path);
  // A caret paragraph that is not in the list counts as the first. The modulus below goes round
  // the story: with n = 3 and k = 1 the order is 1, 2, 0. With no paragraphs the loop is skipped,
  // so n = 0 is not divided by.
  const std::size_t k = found == paths.end() ? 0 : static_cast<std::size_t>(found - paths.begin());
  const auto select = [&s](const ProofIssue& issue) {
    s.selection = Selection{issue.start, issue.end};
    return issue_json(s, issue);
  };
  for (std::size_t j = 0; j < n; ++j) {
    const std::vector<ProofIssue> candidates = paragraph_issues(s, caret.story, paths[(k + j) % n]);
    if (j == 0) {
      // The caret's paragraph from the caret on; a story of one paragraph then wraps to its
      // start, so that repeated presses step through all of its issues.
      for (const ProofIssue& issue : candidates) {
        if (issue.start.off >= caret.off) return select(issue);
      }
      if (n > 1) continue;
    }
    if (!candidates.empty()) return select(candidates.front());
  }
  s.status = "The spelling and grammar check is complete.";
  return base::Json{{"done", true}};
}

// Lists the body's issues in document order without touching the selection. One cache serves the
// whole listing, so a repeated misspelling is looked up once.
Reply issues(Session& s, const base::Json&) {
  base::Json out = base::Json::array();
  SuggestionCache cache;
  for (const doc::Path& path : s.doc.para_paths(doc::StoryRef::body())) {
    for (const ProofIssue& issue : paragraph_issues(s, doc::StoryRef::body(), path)) {
      out.push_back(issue_json_cached(s, issue, &cache));
      if (out.size() == kMaxListedIssues) return out;
    }
  }
  return out;
}

Reply suggestions(Session& s, const base::Json& params) {
  doc::Pos at = s.selection.focus;
  // An unreadable "pos" is treated like a missing one, and the focus is used.
  if (const base::Json* given = param(params, "pos")) {
    if (std::optional<doc::Pos> read = pos_param(*given)) at = std::move(*read);
  }
  const std::vector<ProofIssue> found = paragraph_issues(s, at.story, at.path);
  const ProofIssue* issue = item_at(found, static_cast<std::size_t>(at.off));
  return issue == nullptr ? base::Json() : issue_json(s, *issue);
}

Reply add_to_dictionary(Session& s, const base::Json& params) {
  std::string word = dictionary_word(s, params);
  if (word.empty()) return fail(CommandError::bad_params("no word"));
  proof::dict::add_user_word(word);
  s.invalidate_layout();
  return base::Json{{"added", std::move(word)}};
}

Reply ignore_all(Session& s, const base::Json& params) {
  std::string word = dictionary_word(s, params);
  proof::dict::add_user_word(word);
  s.invalidate_layout();
  return base::Json{{"ignored", std::move(word)}};
}

Reply apply_suggestion(Session& s, const base::Json& params) {
  // The text is required before the selection is touched, so a bad request leaves the selection as
  // it was. Without an issue at the focus, the text is typed at the current selection.
  CommandResult<std::string> text = require_str(params, "text");
  if (!text) return fail(text.error());
  if (const std::optional<ProofIssue> at = issue_at_focus(s)) s.selection = Selection{at->start, at->end};
  if (CommandResult<void> typed = type_text(s, *text); !typed) return fail(typed.error());
  return selection_reply(s);
}

Reply proofing(Session& s, const base::Json& params) {
  // Without a value the switch flips; with one it is set, so repeating the same request changes
  // nothing more.
  const std::optional<bool> value = optional_bool(params, "value");
  s.view.proofing = value.value_or(!s.view.proofing);
  return base::Json{{"value", s.view.proofing}};
}

}  // namespace commands::review
