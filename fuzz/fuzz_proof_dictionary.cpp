// The stored hyphenation dictionary's loader on arbitrary bytes: it must answer a dictionary
// or a message, and a loaded dictionary must be consistent and searchable.
#include <cstddef>
#include <cstdint>
#include <span>

#include "proof/dict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dict = proof::dict::load_hyphenation_dictionary(std::span<const std::uint8_t>(data, size));
  if (!dict) return 0;
  if (dict->count() == 0) {
    if (!dict->offsets.empty()) __builtin_trap();
    return 0;
  }
  if (dict->offsets.size() != dict->count() + 1 || dict->offsets.back() != dict->words.size()) __builtin_trap();
  for (std::size_t i = 0; i < dict->count(); ++i) {
    if (dict->masks[i] & 1) __builtin_trap();
    (void)dict->find(dict->word_at(i));
  }
  return 0;
}
