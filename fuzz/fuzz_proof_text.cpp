// Proofing over arbitrary paragraph text (any bytes, not only valid UTF-8): pattern parsing,
// word tokens, spelling and grammar marks, hyphenation points and suggestions must stay
// within the text and in order.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "proof/dict.h"
#include "proof/hyphen.h"
#include "proof/patterns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)proof::patterns::HyphenPatterns::parse(text);

  for (const auto& t : proof::dict::word_tokens(text))
    if (t.start >= t.end || t.end > size) __builtin_trap();
  std::size_t last = 0;
  for (const auto& m : proof::dict::check_spelling(text)) {
    if (m.start < last || m.start >= m.end || m.end > size) __builtin_trap();
    last = m.start;
  }
  last = 0;
  for (const auto& m : proof::dict::check_grammar(text)) {
    if (m.start < last || m.end > size || m.suggestions.size() != 1) __builtin_trap();
    last = m.start;
  }
  const auto points = proof::hyphen::break_opportunities(text, {});
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i] <= points[i - 1]) __builtin_trap();
  if (size <= 64) (void)proof::dict::suggest(text, 6);
  return 0;
}
