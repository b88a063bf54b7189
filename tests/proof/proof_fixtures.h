// Small dictionaries and pattern sets for the proofing tests, made the way the build step
// makes the built-in ones: front-coded raw texts after the magic, raw DEFLATE.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "proof/dict.h"

namespace proof_test {

inline std::vector<std::uint8_t> deflate_raw(std::string_view data) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&zs, data.size()));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Entries as (prefix length, rest), written after the magic.
inline std::string entries_text(std::initializer_list<std::pair<int, std::string_view>> entries) {
  std::string out = "LFHYPH1\n";
  for (const auto& [prefix, rest] : entries) {
    out += static_cast<char>(prefix);
    out.append(rest);
    out += '\n';
  }
  return out;
}

// A dictionary of raw texts ("hy-phen-ation"), in any order.
inline proof::dict::HyphenationDictionary make_dictionary(std::initializer_list<std::string_view> raw_texts) {
  std::vector<std::pair<std::string, std::string_view>> sorted;
  for (const auto raw : raw_texts) {
    std::string plain(raw);
    std::erase(plain, '-');
    sorted.emplace_back(std::move(plain), raw);
  }
  std::sort(sorted.begin(), sorted.end());
  std::string data = "LFHYPH1\n";
  for (const auto& [plain, raw] : sorted) {
    data += '\0';
    data.append(raw);
    data += '\n';
  }
  auto loaded = proof::dict::load_hyphenation_dictionary(deflate_raw(data));
  return loaded ? std::move(*loaded) : proof::dict::HyphenationDictionary{};
}

}  // namespace proof_test
