// What paragraph layout asks of proofing: the size of the user dictionary, the spelling and
// grammar checkers and the hyphenator. Every call of the layout goes through here, so that
// the proofing module is wired in at one place. Safe on any thread: proofing reads data built
// once and the user dictionary under its reader lock.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace layout {

// A checker's issue: the byte range [start, end) of the checked text it covers.
struct ProofIssue {
  std::size_t start = 0;
  std::size_t end = 0;

  friend bool operator==(const ProofIssue&, const ProofIssue&) = default;
};

namespace proof_services {

// The number of words in the user dictionary.
std::size_t user_word_count();

// Issues in text order.
std::vector<ProofIssue> check_spelling(std::string_view text);
std::vector<ProofIssue> check_grammar(std::string_view text);

// Character indices k of the word (ascending) before which it may be hyphenated: words of
// at least 5 letters, 2 letters kept on each side, capitalised words allowed.
std::vector<std::size_t> hyphen_break_opportunities(std::string_view word);

}  // namespace proof_services

}  // namespace layout
