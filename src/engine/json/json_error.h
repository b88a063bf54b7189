// The error of decoding JSON into model records: one message text, plus the line and column of
// the place in JSON text where it arose (both 0 when the input was an in-memory value).
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "base/failure.h"

namespace json {

struct JsonError {
  std::string message;
  std::size_t line = 0;    // 0: no position (decoding a value)
  std::size_t column = 0;

  JsonError() = default;
  explicit JsonError(std::string m, std::size_t l = 0, std::size_t c = 0)
      : message(std::move(m)), line(l), column(c) {}

  // "{message}" without a position, else "{message} at line {line} column {column}".
  std::string display() const;
  base::Failure failure() const { return base::Failure(display()); }

  friend bool operator==(const JsonError&, const JsonError&) = default;
};

// The prefix, then the name in backticks, as decoding errors name a key or a variant:
// "missing field `off`"; a long name by its start (base::short_prefix).
std::string backticked(std::string_view prefix, std::string_view name);

template <class T>
using Result = std::expected<T, JsonError>;
using Status = std::expected<void, JsonError>;

}  // namespace json
