#include "layout/proof_services.h"

namespace layout::proof_services {

// The process-wide user dictionary is empty while no proofing module is linked.
std::size_t user_word_count() { return 0; }

std::vector<ProofIssue> check_spelling(std::string_view) { return {}; }

std::vector<ProofIssue> check_grammar(std::string_view) { return {}; }

std::vector<std::size_t> hyphen_break_opportunities(std::string_view) { return {}; }

}  // namespace layout::proof_services
