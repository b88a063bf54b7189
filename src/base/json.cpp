#include "base/json.h"

#include <charconv>
#include <cmath>

#include "base/float_text.h"
#include "base/json_text.h"
#include "base/short_text.h"
#include "base/utf8.h"

BASE_JSON_OUT_OF_LINE(template)

namespace base {

Json json_f64(double v) {
  if (!std::isfinite(v)) return Json(nullptr);
  return Json(v);
}

Json json_f32(float v) {
  if (!std::isfinite(v)) return Json(nullptr);
  // The double nearest the shortest decimal that reads back as v, so the 64-bit writer prints
  // that decimal; where reading it back as a double would not give v again, v itself.
  const ShortestDigits d = shortest_digits(v);
  std::string text;
  if (d.negative) text.push_back('-');
  text.append(d.digits());
  text.push_back('e');
  text.append(std::to_string(d.exponent - (d.count - 1)));
  double near = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), near);
  if (error != std::errc() || end != text.data() + text.size() || static_cast<float>(near) != v) {
    near = static_cast<double>(v);
  }
  return Json(near);
}

std::string found_string(std::string_view s) {
  std::string out = "string \"";
  // A long string is quoted by its start.
  const std::size_t end = s.size() <= kQuoteBytes ? s.size() : utf8::prev_boundary(s, kQuoteBytes + 1);
  size_t i = 0;
  while (i < end) {
    utf8::Decoded d = utf8::decode_lossy(s, i);
    const char32_t c = d.scalar;
    switch (c) {
      case 0: out.append("\\0"); break;
      case '\t': out.append("\\t"); break;
      case '\r': out.append("\\r"); break;
      case '\n': out.append("\\n"); break;
      case '\\': out.append("\\\\"); break;
      case '"': out.append("\\\""); break;
      default: append_shown(out, c);
    }
    i += d.length;
  }
  if (end < s.size()) out.append("\u2026");
  out.push_back('"');
  return out;
}


}  // namespace base
