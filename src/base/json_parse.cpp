// A single-pass recursive-descent reader that reproduces the messages and error positions of
// the conventional streaming reader (bytes into a value), with depth bounded by kJsonRecursionLimit.
#include "base/json_parse.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include <fmt/format.h>

#include "base/utf8.h"

namespace base {

std::string_view json_error_text(JsonError e) {
  switch (e) {
    case JsonError::EofWhileParsingList: return "EOF while parsing a list";
    case JsonError::EofWhileParsingObject: return "EOF while parsing an object";
    case JsonError::EofWhileParsingString: return "EOF while parsing a string";
    case JsonError::EofWhileParsingValue: return "EOF while parsing a value";
    case JsonError::ExpectedColon: return "expected `:`";
    case JsonError::ExpectedListCommaOrEnd: return "expected `,` or `]`";
    case JsonError::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
    case JsonError::ExpectedSomeIdent: return "expected ident";
    case JsonError::ExpectedSomeValue: return "expected value";
    case JsonError::ExpectedDoubleQuote: return "expected `\"`";
    case JsonError::InvalidEscape: return "invalid escape";
    case JsonError::InvalidNumber: return "invalid number";
    case JsonError::NumberOutOfRange: return "number out of range";
    case JsonError::InvalidUnicodeCodePoint: return "invalid unicode code point";
    case JsonError::ControlCharacterWhileParsingString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case JsonError::KeyMustBeAString: return "key must be a string";
    case JsonError::ExpectedNumericKey: return "invalid value: expected key to be a number in quotes";
    case JsonError::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
    case JsonError::TrailingComma: return "trailing comma";
    case JsonError::TrailingCharacters: return "trailing characters";
    case JsonError::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
    case JsonError::RecursionLimitExceeded: return "recursion limit exceeded";
  }
  return "invalid JSON";
}

TextPosition text_position(std::string_view text, size_t index) {
  index = std::min(index, text.size());
  TextPosition p;
  size_t line_start = 0;
  const char* data = text.data();
  for (size_t i = 0; i < index; ++i) {
    if (data[i] == '\n') {
      ++p.line;
      line_start = i + 1;
    }
  }
  p.column = index - line_start;
  return p;
}

std::string JsonSyntaxError::text() const {
  return fmt::format("{} at line {} column {}", json_error_text(error), line, column);
}

namespace {

inline bool is_digit(unsigned c) { return c - '0' < 10; }

inline int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that end a run of plain string content: '"', '\\' and controls.
constexpr std::array<bool, 256> make_string_stop() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}
constexpr std::array<bool, 256> kStringStop = make_string_stop();

class Reader {
 public:
  explicit Reader(std::string_view text)
      : s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {}

  bool parse_document(Json& out) {
    if (!parse_value(out)) return false;
    if (peek_ws() >= 0) return peek_error(JsonError::TrailingCharacters);
    return true;
  }

  JsonError error_code() const { return err_; }
  size_t error_index() const { return err_index_; }

 private:
  // Error at the current position (the column of the last consumed byte).
  bool error(JsonError e) {
    err_ = e;
    err_index_ = i_;
    return false;
  }
  // Error at the peeked byte (its column), or at the end.
  bool peek_error(JsonError e) {
    err_ = e;
    err_index_ = std::min(i_ + 1, n_);
    return false;
  }

  // Skips whitespace; the next byte or -1 at the end.
  int peek_ws() {
    while (i_ < n_) {
      const unsigned char c = s_[i_];
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        ++i_;
      } else {
        return c;
      }
    }
    return -1;
  }

  bool parse_ident(const char* rest) {
    for (; *rest; ++rest) {
      if (i_ >= n_) return error(JsonError::EofWhileParsingValue);
      if (s_[i_++] != static_cast<unsigned char>(*rest)) return error(JsonError::ExpectedSomeIdent);
    }
    return true;
  }

  bool parse_value(Json& out) {
    const int c = peek_ws();
    if (c < 0) return peek_error(JsonError::EofWhileParsingValue);
    switch (c) {
      case 'n':
        ++i_;
        if (!parse_ident("ull")) return false;
        out = nullptr;
        return true;
      case 't':
        ++i_;
        if (!parse_ident("rue")) return false;
        out = true;
        return true;
      case 'f':
        ++i_;
        if (!parse_ident("alse")) return false;
        out = false;
        return true;
      case '-':
        ++i_;
        return parse_number(false, out);
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        return parse_number(true, out);
      case '"': {
        ++i_;
        std::string str;
        if (!parse_string(str)) return false;
        out = std::move(str);
        return true;
      }
      case '[':
        if (--remaining_depth_ == 0) return peek_error(JsonError::RecursionLimitExceeded);
        ++i_;
        if (!parse_array(out)) return false;
        ++remaining_depth_;
        return true;
      case '{':
        if (--remaining_depth_ == 0) return peek_error(JsonError::RecursionLimitExceeded);
        ++i_;
        if (!parse_object(out)) return false;
        ++remaining_depth_;
        return true;
      default:
        return peek_error(JsonError::ExpectedSomeValue);
    }
  }

  bool parse_array(Json& out) {
    out = Json::array();
    auto& arr = out.get_ref<Json::array_t&>();
    bool first = true;
    for (;;) {
      int c = peek_ws();
      if (c < 0) return peek_error(JsonError::EofWhileParsingList);
      if (c == ']') break;
      if (first) {
        first = false;
      } else if (c == ',') {
        ++i_;
        c = peek_ws();
        if (c == ']') return peek_error(JsonError::TrailingComma);
        if (c < 0) return peek_error(JsonError::EofWhileParsingValue);
      } else {
        return peek_error(JsonError::ExpectedListCommaOrEnd);
      }
      arr.emplace_back();
      if (!parse_value(arr.back())) return false;
    }
    ++i_;  // ']'
    return true;
  }

  bool parse_object(Json& out) {
    out = Json::object();
    auto& obj = out.get_ref<Json::object_t&>();
    bool first = true;
    for (;;) {
      int c = peek_ws();
      if (c < 0) return peek_error(JsonError::EofWhileParsingObject);
      if (c == '}') break;
      if (first) {
        first = false;
        if (c != '"') return peek_error(JsonError::KeyMustBeAString);
      } else if (c == ',') {
        ++i_;
        c = peek_ws();
        if (c == '}') return peek_error(JsonError::TrailingComma);
        if (c < 0) return peek_error(JsonError::EofWhileParsingValue);
        if (c != '"') return peek_error(JsonError::KeyMustBeAString);
      } else {
        return peek_error(JsonError::ExpectedObjectCommaOrEnd);
      }
      ++i_;  // '"'
      std::string key;
      if (!parse_string(key)) return false;
      c = peek_ws();
      if (c != ':') {
        return peek_error(c < 0 ? JsonError::EofWhileParsingObject : JsonError::ExpectedColon);
      }
      ++i_;
      // A key given twice: the later value replaces the earlier one.
      if (duplicates_ != nullptr) {
        if (const auto old = obj.find(key); old != obj.end()) {
          duplicates_->entries.emplace_back(&obj, key);
          // The replaced value is kept so that no later object reuses its address.
          duplicates_->retired.push_back(std::move(old->second));
        }
      }
      auto it = obj.insert_or_assign(std::move(key), Json()).first;
      if (!parse_value(it->second)) return false;
    }
    ++i_;  // '}'
    return true;
  }

  // After the opening quote; leaves i_ after the closing quote.
  bool parse_string(std::string& out) {
    size_t start = i_;
    for (;;) {
      while (i_ < n_ && !kStringStop[s_[i_]]) ++i_;
      if (i_ >= n_) return error(JsonError::EofWhileParsingString);
      const unsigned char c = s_[i_];
      if (c == '"') {
        out.append(reinterpret_cast<const char*>(s_ + start), i_ - start);
        ++i_;
        if (!utf8::is_valid(out)) return error(JsonError::InvalidUnicodeCodePoint);
        return true;
      }
      if (c == '\\') {
        out.append(reinterpret_cast<const char*>(s_ + start), i_ - start);
        ++i_;
        if (!parse_escape(out)) return false;
        start = i_;
        continue;
      }
      ++i_;
      return error(JsonError::ControlCharacterWhileParsingString);
    }
  }

  bool parse_escape(std::string& out) {
    if (i_ >= n_) return error(JsonError::EofWhileParsingString);
    const unsigned char c = s_[i_++];
    switch (c) {
      case '"': out.push_back('"'); return true;
      case '\\': out.push_back('\\'); return true;
      case '/': out.push_back('/'); return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return parse_unicode_escape(out);
      default: return error(JsonError::InvalidEscape);
    }
  }

  bool decode_hex_escape(unsigned& v) {
    if (n_ - i_ < 4) {
      i_ = n_;
      return error(JsonError::EofWhileParsingString);
    }
    const int a = hex_value(s_[i_]), b = hex_value(s_[i_ + 1]), c = hex_value(s_[i_ + 2]),
              d = hex_value(s_[i_ + 3]);
    i_ += 4;
    if ((a | b | c | d) < 0) return error(JsonError::InvalidEscape);
    v = static_cast<unsigned>((a << 12) | (b << 8) | (c << 4) | d);
    return true;
  }

  bool parse_unicode_escape(std::string& out) {
    unsigned n1;
    if (!decode_hex_escape(n1)) return false;
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) return error(JsonError::LoneLeadingSurrogateInHexEscape);
    if (n1 < 0xD800 || n1 > 0xDBFF) {
      utf8::append(out, n1);
      return true;
    }
    if (i_ >= n_) return error(JsonError::EofWhileParsingString);
    if (s_[i_++] != '\\') return error(JsonError::UnexpectedEndOfHexEscape);
    if (i_ >= n_) return error(JsonError::EofWhileParsingString);
    if (s_[i_++] != 'u') return error(JsonError::UnexpectedEndOfHexEscape);
    unsigned n2;
    if (!decode_hex_escape(n2)) return false;
    if (n2 < 0xDC00 || n2 > 0xDFFF) return error(JsonError::LoneLeadingSurrogateInHexEscape);
    utf8::append(out, (((n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
    return true;
  }

  // At the first digit (after a '-' for negatives).
  bool parse_number(bool positive, Json& out) {
    const size_t start = positive ? i_ : i_ - 1;
    if (i_ >= n_) return error(JsonError::EofWhileParsingValue);
    const unsigned char first = s_[i_++];
    uint64_t significand = 0;
    bool sig_overflow = false;  // integer digits beyond u64
    bool nonzero = false;       // any non-zero digit in the significand
    int64_t int_digits = 1;     // digits before the point (after leading zeros are settled)
    int64_t lead_zeros = 0;     // zero digits before the first non-zero one
    bool is_float = false;
    if (first == '0') {
      if (i_ < n_ && is_digit(s_[i_])) return peek_error(JsonError::InvalidNumber);
      lead_zeros = 1;
    } else if (is_digit(first)) {
      significand = first - '0';
      nonzero = true;
      while (i_ < n_ && is_digit(s_[i_])) {
        const unsigned d = s_[i_] - '0';
        if (!sig_overflow) {
          if (significand > (UINT64_MAX - d) / 10) {
            sig_overflow = true;
          } else {
            significand = significand * 10 + d;
          }
        }
        ++int_digits;
        ++i_;
      }
    } else {
      return error(JsonError::InvalidNumber);
    }

    if (i_ < n_ && s_[i_] == '.') {
      is_float = true;
      ++i_;
      const size_t digits_start = i_;
      while (i_ < n_ && is_digit(s_[i_])) {
        if (s_[i_] != '0') {
          nonzero = true;
        } else if (!nonzero) {
          ++lead_zeros;
        }
        ++i_;
      }
      if (i_ == digits_start) {
        return peek_error(i_ < n_ ? JsonError::InvalidNumber : JsonError::EofWhileParsingValue);
      }
    }

    int64_t exp = 0;
    if (i_ < n_ && (s_[i_] == 'e' || s_[i_] == 'E')) {
      is_float = true;
      ++i_;
      bool positive_exp = true;
      if (i_ < n_ && (s_[i_] == '+' || s_[i_] == '-')) positive_exp = s_[i_++] == '+';
      if (i_ >= n_) return error(JsonError::EofWhileParsingValue);
      const unsigned char e0 = s_[i_++];
      if (!is_digit(e0)) return error(JsonError::InvalidNumber);
      exp = e0 - '0';
      while (i_ < n_ && is_digit(s_[i_])) {
        const unsigned d = s_[i_++] - '0';
        if (exp > (INT32_MAX - static_cast<int64_t>(d)) / 10) {
          // The exponent does not fit 32 bits: out of range upwards, zero downwards.
          if (nonzero && positive_exp) return error(JsonError::NumberOutOfRange);
          while (i_ < n_ && is_digit(s_[i_])) ++i_;
          out = positive ? 0.0 : -0.0;
          return true;
        }
        exp = exp * 10 + d;
      }
      if (!positive_exp) exp = -exp;
    }

    if (!is_float && !sig_overflow) {
      if (positive) {
        out = significand;
      } else if (significand == 0) {
        out = -0.0;  // "-0" reads as the float -0.0
      } else if (significand <= uint64_t(INT64_MAX) + 1) {
        out = static_cast<int64_t>(0 - significand);
      } else {
        out = -static_cast<double>(significand);
      }
      return true;
    }

    double v = 0;
    const auto* b = reinterpret_cast<const char*>(s_ + start);
    const auto* e = reinterpret_cast<const char*>(s_ + i_);
    const auto r = std::from_chars(b, e, v);
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow or underflow: the decimal exponent of the first non-zero digit tells which.
      const int64_t magnitude = first == '0' ? exp - lead_zeros : int_digits - 1 + exp;
      if (nonzero && magnitude > 0) return error(JsonError::NumberOutOfRange);
      v = positive ? 0.0 : -0.0;
    } else if (r.ec != std::errc() || r.ptr != e) {
      return error(JsonError::InvalidNumber);  // not reached: the grammar was checked above
    }
    out = v;
    return true;
  }

  const unsigned char* s_;
  size_t n_;
  size_t i_ = 0;
  int remaining_depth_ = kJsonRecursionLimit;

 public:
  DuplicateKeys* duplicates_ = nullptr;

 private:
  JsonError err_ = JsonError::ExpectedSomeValue;
  size_t err_index_ = 0;
};

}  // namespace

std::expected<Json, JsonSyntaxError> parse_json_detailed(std::string_view text) {
  Reader r(text);
  Json out;
  if (r.parse_document(out)) return out;
  const TextPosition p = text_position(text, r.error_index());
  return std::unexpected(JsonSyntaxError{r.error_code(), p.line, p.column});
}

bool DuplicateKeys::contains(const Json& object, std::string_view key) const {
  if (!object.is_object()) return false;
  const Json::object_t* members = &object.get_ref<const Json::object_t&>();
  for (const auto& [where, name] : entries) {
    if (where == members && name == key) return true;
  }
  return false;
}

Result<Json> parse_json(std::string_view text, DuplicateKeys& duplicates) {
  duplicates.entries.clear();
  duplicates.retired.clear();
  Reader r(text);
  r.duplicates_ = &duplicates;
  Json out;
  if (r.parse_document(out)) return out;
  const TextPosition p = text_position(text, r.error_index());
  return fail(JsonSyntaxError{r.error_code(), p.line, p.column}.text());
}

Result<Json> parse_json(std::string_view text) {
  auto r = parse_json_detailed(text);
  if (r) return std::move(*r);
  return fail(r.error().text());
}

}  // namespace base
