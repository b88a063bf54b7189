// Spelling and grammar marks of a paragraph, and the text the checkers are given.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "doc/para.h"
#include "layout/inline/paragraph.h"
#include "layout/inline/proof_services.h"

namespace layout {

// The text the checkers are given (kept with the model, where the proofing commands read it
// too).
using doc::proofing_text;

// The marks of the checkers' issues (spelling marks first, then grammar marks): an issue that
// overlaps a run whose own properties set noProof or hidden or carry a link gets none.
std::vector<ProofMark> proof_marks(const doc::Paragraph& paragraph, std::span<const ProofIssue> spelling,
                                   std::span<const ProofIssue> grammar);

// The marks step of paragraph layout: nothing unless proofing is on, the text is at most
// 100000 bytes and holds more than white space.
std::vector<ProofMark> paragraph_proof_marks(const doc::Paragraph& paragraph, bool proofing);

}  // namespace layout
