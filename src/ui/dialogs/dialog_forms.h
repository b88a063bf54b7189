// What the dialogs' forms share: the choice-table entry of their drop-downs and the JSON
// member readers their openers fill them from. Each form itself lives with its dialog.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace ui {

namespace dialogs {

// One entry of a drop-down: the value kept in the form and its English label.
struct Choice {
  std::string_view value;
  std::string_view label;
};

// The readers of JSON members the dialogs fill their states from: the member of an object
// when it is there and of the right kind; none for anything else (a value that is not an
// object too).
const base::Json* json_member(const base::Json& object, std::string_view key);
std::optional<std::string> json_string(const base::Json& object, std::string_view key);
std::optional<bool> json_flag(const base::Json& object, std::string_view key);
std::optional<double> json_number(const base::Json& object, std::string_view key);
// An integer that is not negative; fractions and negative numbers are none.
std::optional<std::uint64_t> json_count(const base::Json& object, std::string_view key);
// A string member of an object; empty when missing or not a string.
std::string json_text(const base::Json& object, std::string_view key);
// The string elements of an array member, in order; elements of other kinds are skipped, and
// a missing member or one that is not an array gives none.
std::vector<std::string> json_strings(const base::Json& object, std::string_view key);

}  // namespace dialogs

}  // namespace ui
