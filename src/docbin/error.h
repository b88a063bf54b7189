// The legacy reader's error: what kind of file or damage stopped the import, with the detail
// shown to the user. Plain values; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <utility>

#include "base/failure.h"

namespace docbin {

struct DocbinError {
  // In the order of their display texts below.
  enum class Kind : std::uint8_t { NotCompoundFile, NotWord97, Encrypted, LimitExceeded, Malformed };

  Kind kind = Kind::Malformed;
  std::string detail;  // empty for Encrypted

  static DocbinError not_compound_file(std::string d) { return {Kind::NotCompoundFile, std::move(d)}; }
  static DocbinError not_word97(std::string d) { return {Kind::NotWord97, std::move(d)}; }
  static DocbinError encrypted() { return {Kind::Encrypted, {}}; }
  static DocbinError limit_exceeded(std::string d) { return {Kind::LimitExceeded, std::move(d)}; }
  static DocbinError malformed(std::string d) { return {Kind::Malformed, std::move(d)}; }

  // The prefix of the kind followed by the detail, for example
  // "malformed document: empty Clx".
  std::string text() const;
  base::Failure to_failure() const { return base::Failure(text()); }

  friend bool operator==(const DocbinError&, const DocbinError&) = default;
};

template <class T>
using DocbinResult = std::expected<T, DocbinError>;

inline std::unexpected<DocbinError> docbin_fail(DocbinError e) {
  return std::unexpected<DocbinError>(std::move(e));
}

}  // namespace docbin
