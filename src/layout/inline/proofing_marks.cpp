/*
 * Turns checker issues into a paragraph's marks. Both checkers get the same text, and the byte
 * ranges they return are compared with ranges summed from the run lengths, so an issue touching a
 * suppressed run is dropped whole. This needs the checked text and the runs to count the same byte
 * offsets.
 */
#include "layout/inline/proofing_marks.h"

#include <algorithm>

#include "doc/para.h"
#include "layout/inline/unicode.h"

namespace layout {

namespace {

constexpr std::size_t kMaxProofedBytes = 100000;

// Run [start, end) ranges in order.
std::vector<std::pair<std::size_t, std::size_t>> run_ranges(const doc::Paragraph& p) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  out.reserve(p.runs.size());
  std::size_t at = 0;
  for (const auto& r : p.runs) {
    // The clamp stops the sum from wrapping, so range ends never decrease, which the binary search
    // in add_marks relies on.
    const std::size_t end = at + static_cast<std::size_t>(std::min<std::uint64_t>(r.len, SIZE_MAX - at));
    out.emplace_back(at, end);
    at = end;
  }
  return out;
}

bool suppresses(const doc::CharProps& props) {
  return props.noProof == true || props.hidden == true || props.link.has_value();
}

void add_marks(const doc::Paragraph& p, const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
               std::span<const ProofIssue> issues, ProofMarkKind kind, std::vector<ProofMark>& out) {
  for (const auto& issue : issues) {
    // The first run that ends after the issue's start, then every run starting before its end.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), issue.start,
                               [](std::size_t s, const auto& r) { return s < r.second; });
    bool suppressed = false;
    // With runs [0, 5) and [5, 9), an issue [3, 6) tests both, while [5, 9) tests the second
    // alone, because the first ends at 5, not after it.
    for (; it != ranges.end() && it->first < issue.end; ++it) {
      if (suppresses(p.runs[static_cast<std::size_t>(it - ranges.begin())].props)) {
        suppressed = true;
        break;
      }
    }
    if (!suppressed) out.push_back({issue.start, issue.end, kind});
  }
}

}  // namespace

std::vector<ProofMark> proof_marks(const doc::Paragraph& p, std::span<const ProofIssue> spelling,
                                   std::span<const ProofIssue> grammar) {
  std::vector<ProofMark> out;
  const auto ranges = run_ranges(p);
  add_marks(p, ranges, spelling, ProofMarkKind::Spelling, out);
  add_marks(p, ranges, grammar, ProofMarkKind::Grammar, out);
  return out;
}

std::vector<ProofMark> paragraph_proof_marks(const doc::Paragraph& p, bool proofing) {
  if (!proofing || p.text.size() > kMaxProofedBytes) return {};
  bool blank = true;
  // Decoding stops at the first character that is not white space; an empty text never enters the
  // loop and stays blank.
  for (std::size_t i = 0; i < p.text.size() && blank;) {
    const auto ch = unicode::decode(p.text, i);
    blank = unicode::is_white_space(ch.c);
    i += ch.length;
  }
  if (blank) return {};
  const std::string text = proofing_text(p);
  const auto spelling = proof_services::check_spelling(text);
  const auto grammar = proof_services::check_grammar(text);
  return proof_marks(p, spelling, grammar);
}

}  // namespace layout
