// The failure value every operation returns in place of its result: a display text,
// which is what the user finally sees. No numeric codes, no exceptions across modules.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace base {

struct Failure {
  std::string text;

  Failure() = default;
  explicit Failure(std::string t) : text(std::move(t)) {}

  // "{prefix}: {text}", the form of a file error ("{path}: {error}").
  Failure with_prefix(std::string_view prefix) const {
    std::string out;
    out.reserve(prefix.size() + 2 + text.size());
    out.append(prefix).append(": ").append(text);
    return Failure(std::move(out));
  }

  friend bool operator==(const Failure&, const Failure&) = default;
};

template <class T>
using Result = std::expected<T, Failure>;

// Success or a failure, for operations without a result.
using Status = std::expected<void, Failure>;

inline std::unexpected<Failure> fail(std::string text) {
  return std::unexpected<Failure>(Failure(std::move(text)));
}

inline std::unexpected<Failure> fail(Failure f) {
  return std::unexpected<Failure>(std::move(f));
}

// A module's own result as a `Result`: the one conversion of a module's error type is its
// `to_failure()`, which gives the display text.
template <class T, class E>
Result<T> to_result(std::expected<T, E>&& r) {
  if (!r) return fail(r.error().to_failure());
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*r);
  }
}

}  // namespace base
