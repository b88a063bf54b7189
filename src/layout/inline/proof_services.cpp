/*
 * Forwards layout's proofing questions to the proof module and copies the spelling and grammar
 * results into layout's own issue type, keeping just the byte ranges.
 */
#include "layout/inline/proof_services.h"

#include "proof/dict.h"
#include "proof/hyphen.h"

namespace layout::proof_services {

namespace {

template <class Marks>
std::vector<ProofIssue> issues_of(const Marks& marks) {
  std::vector<ProofIssue> out;
  out.reserve(marks.size());
  for (const auto& m : marks) out.push_back({m.start, m.end});
  return out;
}

}  // namespace

std::size_t user_word_count() { return proof::dict::user_words_sorted().size(); }

std::vector<ProofIssue> check_spelling(std::string_view text) { return issues_of(proof::dict::check_spelling(text)); }

std::vector<ProofIssue> check_grammar(std::string_view text) { return issues_of(proof::dict::check_grammar(text)); }

std::vector<std::size_t> hyphen_break_opportunities(std::string_view word) {
  // With two characters kept on both sides, a five-letter word such as "tiger" can break only
  // before index 2 or 3.
  static constexpr proof::hyphen::HyphenationOptions kLayoutOptions{
      .min_word_letters = 5, .min_before = 2, .min_after = 2, .hyphenate_capitalized = true};
  return proof::hyphen::break_opportunities(word, kLayoutOptions);
}

}  // namespace layout::proof_services
