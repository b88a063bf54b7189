#include "layout/length.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <string_view>

#include "base/siphash.h"

namespace layout {

std::string format_length(unsigned unit, float points) {
  struct Unit {
    float per;
    std::string_view suffix;
  };
  static constexpr std::array<Unit, 5> kUnits{{
      {72.0f, "\""},
      {static_cast<float>(72.0 / 2.54), " cm"},
      {static_cast<float>(72.0 / 25.4), " mm"},
      {1.0f, " pt"},
      {12.0f, " pi"},
  }};
  const Unit& u = unit < kUnits.size() ? kUnits[unit] : kUnits[3];
  const float value = std::isfinite(points) ? points / u.per : 0.0f;
  const std::string digits = fmt::format("{:.2f}", value);
  std::string_view number = digits;
  while (!number.empty() && number.back() == '0') number.remove_suffix(1);
  if (!number.empty() && number.back() == '.') number.remove_suffix(1);
  if (number == "-0") number = "0";
  std::string text;
  text.reserve(number.size() + u.suffix.size());
  text.append(number);
  text.append(u.suffix);
  return text;
}

std::uint64_t text_digest(std::string_view text) {
  base::SipHasher13 h;
  h.write_str(text);
  return h.finish();
}

}  // namespace layout
