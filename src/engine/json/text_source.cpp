#include "engine/json/text_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "base/ascii.h"
#include "base/utf8.h"

namespace json {

namespace {

using Code = base::JsonError;

std::unexpected<JsonError> fail(JsonError e) { return std::unexpected<JsonError>(std::move(e)); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Bytes that end a run of plain string content: '"', '\\' and the controls.
constexpr std::array<bool, 256> make_string_stop() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
  t['"'] = true;
  t['\\'] = true;
  return t;
}
constexpr std::array<bool, 256> kStringStop = make_string_stop();

}  // namespace

// ---- Positions and errors --------------------------------------------------------------------

JsonError TextSource::error_at(std::string message, std::size_t consumed) const {
  const base::TextPosition p = base::text_position(text_, consumed);
  return JsonError(std::move(message), p.line, p.column);
}

JsonError TextSource::peek_error(Code code) const {
  return error_at(std::string(base::json_error_text(code)), std::min(i_ + 1, text_.size()));
}

JsonError TextSource::here_error(Code code) const {
  return error_at(std::string(base::json_error_text(code)), i_);
}

JsonError TextSource::error(std::string message) { return error_at(std::move(message), i_); }

// ---- Cursor ----------------------------------------------------------------------------------

int TextSource::peek_ws() {
  while (i_ < text_.size()) {
    const char c = text_[i_];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
    ++i_;
  }
  return -1;
}

Status TextSource::settle() {
  const Pending p = pending_;
  pending_ = Pending::None;
  if (p == Pending::Close) {
    ++i_;
  } else if (p == Pending::Colon) {
    const int c = peek_ws();
    if (c != ':')
      return fail(peek_error(c < 0 ? Code::EofWhileParsingObject : Code::ExpectedColon));
    ++i_;
  }
  return {};
}

Status TextSource::open() {
  if (--budget_ == 0) return fail(peek_error(Code::RecursionLimitExceeded));
  ++i_;
  return {};
}

Result<bool> TextSource::next_element(bool& first) {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  int c = peek_ws();
  if (c < 0) return fail(peek_error(Code::EofWhileParsingList));
  if (c == ']') {
    pending_ = Pending::Close;
    ++budget_;
    return false;
  }
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') return fail(peek_error(Code::ExpectedListCommaOrEnd));
  ++i_;
  c = peek_ws();
  if (c == ']') return fail(peek_error(Code::TrailingComma));
  if (c < 0) return fail(peek_error(Code::EofWhileParsingValue));
  return true;
}

Result<bool> TextSource::next_entry(bool& first) {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  int c = peek_ws();
  if (c < 0) return fail(peek_error(Code::EofWhileParsingObject));
  if (c == '}') {
    pending_ = Pending::Close;
    ++budget_;
    return false;
  }
  if (first) {
    first = false;
    if (c != '"') return fail(peek_error(Code::KeyMustBeAString));
    return true;
  }
  if (c != ',') return fail(peek_error(Code::ExpectedObjectCommaOrEnd));
  ++i_;
  c = peek_ws();
  if (c == '"') return true;
  if (c == '}') return fail(peek_error(Code::TrailingComma));
  if (c < 0) return fail(peek_error(Code::EofWhileParsingValue));
  return fail(peek_error(Code::KeyMustBeAString));
}

Status TextSource::end_of_array() {
  if (Status st = settle(); !st) return st;
  int c = peek_ws();
  if (c == ']') {
    pending_ = Pending::Close;
    ++budget_;
    return {};
  }
  if (c == ',') {
    ++i_;
    c = peek_ws();
    return fail(peek_error(c == ']' ? Code::TrailingComma : Code::TrailingCharacters));
  }
  return fail(peek_error(c < 0 ? Code::EofWhileParsingList : Code::TrailingCharacters));
}

// ---- Tokens ----------------------------------------------------------------------------------

Status TextSource::literal(std::string_view rest) {
  for (const char e : rest) {
    if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingValue));
    if (text_[i_++] != e) return fail(here_error(Code::ExpectedSomeIdent));
  }
  return {};
}

Result<std::string_view> TextSource::string(std::string& buf) {
  buf.clear();
  bool copied = false;
  std::size_t start = i_;
  for (;;) {
    while (i_ < text_.size() && !kStringStop[static_cast<unsigned char>(text_[i_])]) ++i_;
    if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingString));
    const char c = text_[i_];
    if (c == '"') {
      std::string_view out;
      if (copied) {
        buf.append(text_.substr(start, i_ - start));
        out = buf;
      } else {
        out = text_.substr(start, i_ - start);
      }
      ++i_;
      if (!base::utf8::is_valid(out)) return fail(here_error(Code::InvalidUnicodeCodePoint));
      return out;
    }
    if (c == '\\') {
      buf.append(text_.substr(start, i_ - start));
      copied = true;
      ++i_;
      if (Status st = escape(buf); !st) return fail(std::move(st.error()));
      start = i_;
      continue;
    }
    ++i_;
    return fail(here_error(Code::ControlCharacterWhileParsingString));
  }
}

Status TextSource::escape(std::string& buf) {
  if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingString));
  switch (text_[i_++]) {
    case '"':
      buf.push_back('"');
      return {};
    case '\\':
      buf.push_back('\\');
      return {};
    case '/':
      buf.push_back('/');
      return {};
    case 'b':
      buf.push_back('\b');
      return {};
    case 'f':
      buf.push_back('\f');
      return {};
    case 'n':
      buf.push_back('\n');
      return {};
    case 'r':
      buf.push_back('\r');
      return {};
    case 't':
      buf.push_back('\t');
      return {};
    case 'u':
      return unicode_escape(buf);
    default:
      return fail(here_error(Code::InvalidEscape));
  }
}

Status TextSource::hex4(unsigned& v) {
  if (text_.size() - i_ < 4) {
    i_ = text_.size();
    return fail(here_error(Code::EofWhileParsingString));
  }
  const int a = base::hex_digit_value(static_cast<char>(byte_at(i_))), b = base::hex_digit_value(static_cast<char>(byte_at(i_ + 1))),
            c = base::hex_digit_value(static_cast<char>(byte_at(i_ + 2))), d = base::hex_digit_value(static_cast<char>(byte_at(i_ + 3)));
  i_ += 4;
  if ((a | b | c | d) < 0) return fail(here_error(Code::InvalidEscape));
  v = static_cast<unsigned>((a << 12) | (b << 8) | (c << 4) | d);
  return {};
}

Status TextSource::unicode_escape(std::string& buf) {
  unsigned n1 = 0;
  if (Status st = hex4(n1); !st) return st;
  if (n1 >= 0xDC00 && n1 <= 0xDFFF) return fail(here_error(Code::LoneLeadingSurrogateInHexEscape));
  if (n1 < 0xD800 || n1 > 0xDBFF) {
    base::utf8::append(buf, n1);
    return {};
  }
  if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingString));
  if (text_[i_++] != '\\') return fail(here_error(Code::UnexpectedEndOfHexEscape));
  if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingString));
  if (text_[i_++] != 'u') return fail(here_error(Code::UnexpectedEndOfHexEscape));
  unsigned n2 = 0;
  if (Status st = hex4(n2); !st) return st;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return fail(here_error(Code::LoneLeadingSurrogateInHexEscape));
  base::utf8::append(buf, (((n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
  return {};
}

Status TextSource::number() {
  const std::size_t start = i_;
  const bool negative = text_[i_] == '-';
  if (negative) ++i_;
  if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingValue));
  const int first = byte_at(i_++);
  std::uint64_t significand = 0;
  bool overflow = false;  // integer digits beyond 64 bits
  bool nonzero = false;   // a non-zero digit in the significand
  std::int64_t int_digits = 1;
  std::int64_t lead_zeros = 0;  // zero digits before the first non-zero one
  bool is_float = false;
  if (first == '0') {
    if (is_digit(byte_at(i_))) return fail(peek_error(Code::InvalidNumber));
    lead_zeros = 1;
  } else if (is_digit(first)) {
    significand = static_cast<std::uint64_t>(first - '0');
    nonzero = true;
    while (is_digit(byte_at(i_))) {
      const auto d = static_cast<unsigned>(byte_at(i_) - '0');
      if (!overflow && significand > (UINT64_MAX - d) / 10) overflow = true;
      if (!overflow) significand = significand * 10 + d;
      ++int_digits;
      ++i_;
    }
  } else {
    return fail(here_error(Code::InvalidNumber));
  }

  if (byte_at(i_) == '.') {
    is_float = true;
    ++i_;
    const std::size_t digits = i_;
    while (is_digit(byte_at(i_))) {
      if (byte_at(i_) != '0') {
        nonzero = true;
      } else if (!nonzero) {
        ++lead_zeros;
      }
      ++i_;
    }
    if (i_ == digits) {
      return fail(peek_error(i_ < text_.size() ? Code::InvalidNumber : Code::EofWhileParsingValue));
    }
  }

  std::int64_t exp = 0;
  bool zero_by_exponent = false;
  if (byte_at(i_) == 'e' || byte_at(i_) == 'E') {
    is_float = true;
    ++i_;
    bool positive_exp = true;
    if (byte_at(i_) == '+' || byte_at(i_) == '-') positive_exp = text_[i_++] == '+';
    if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingValue));
    const int e0 = byte_at(i_++);
    if (!is_digit(e0)) return fail(here_error(Code::InvalidNumber));
    exp = e0 - '0';
    while (is_digit(byte_at(i_))) {
      const int d = byte_at(i_++) - '0';
      if (exp > (INT32_MAX - d) / 10) {
        // An exponent beyond 32 bits: out of range upwards, zero downwards.
        if (nonzero && positive_exp) return fail(here_error(Code::NumberOutOfRange));
        while (is_digit(byte_at(i_))) ++i_;
        zero_by_exponent = true;
        break;
      }
      exp = exp * 10 + d;
    }
    if (!positive_exp) exp = -exp;
  }

  Scalar s;
  s.text = text_.substr(start, i_ - start);
  if (zero_by_exponent) {
    s.kind = ValueKind::Float;
    s.f = negative ? -0.0 : 0.0;
  } else if (!is_float && !overflow && !negative) {
    s.kind = ValueKind::Unsigned;
    s.u = significand;
  } else if (!is_float && !overflow && significand != 0 &&
             significand <= std::uint64_t{INT64_MAX} + 1) {
    s.kind = ValueKind::Signed;
    s.i = static_cast<std::int64_t>(0 - significand);
  } else {
    s.kind = ValueKind::Float;
    double v = 0;
    const auto r = std::from_chars(s.text.data(), s.text.data() + s.text.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
      // Overflow or underflow: the decimal exponent of the first non-zero digit tells which.
      const std::int64_t magnitude = first == '0' ? exp - lead_zeros : int_digits - 1 + exp;
      if (nonzero && magnitude > 0) return fail(here_error(Code::NumberOutOfRange));
      v = negative ? -0.0 : 0.0;
    }
    s.f = v;
  }
  num_ = s;
  num_end_ = i_;
  num_at_ = start;
  i_ = start;
  return {};
}

// ---- Source ----------------------------------------------------------------------------------

Result<ValueKind> TextSource::peek() {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  const int c = peek_ws();
  switch (c) {
    case -1:
      return fail(peek_error(Code::EofWhileParsingValue));
    case 'n':
      return ValueKind::Null;
    case 't':
    case 'f':
      return ValueKind::Boolean;
    case '"':
      return ValueKind::String;
    case '[':
      return ValueKind::Array;
    case '{':
      return ValueKind::Object;
    default:
      break;
  }
  if (c != '-' && !is_digit(c)) return fail(peek_error(Code::ExpectedSomeValue));
  if (num_at_ != i_) {
    if (Status st = number(); !st) return fail(std::move(st.error()));
  }
  return num_.kind;
}

Result<Scalar> TextSource::scalar() {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  const int c = peek_ws();
  Scalar s;
  switch (c) {
    case -1:
      return fail(peek_error(Code::EofWhileParsingValue));
    case 'n':
      ++i_;
      if (Status st = literal("ull"); !st) return fail(std::move(st.error()));
      return s;
    case 't':
    case 'f':
      ++i_;
      if (Status st = literal(c == 't' ? "rue" : "alse"); !st) return fail(std::move(st.error()));
      s.kind = ValueKind::Boolean;
      s.boolean = c == 't';
      return s;
    case '"': {
      ++i_;
      Result<std::string_view> t = string(str_buf_);
      if (!t) return fail(std::move(t.error()));
      s.kind = ValueKind::String;
      s.text = *t;
      return s;
    }
    default:
      break;
  }
  if (c != '-' && !is_digit(c)) return fail(peek_error(Code::ExpectedSomeValue));
  if (num_at_ != i_) {
    if (Status st = number(); !st) return fail(std::move(st.error()));
  }
  i_ = num_end_;
  num_at_.reset();
  return num_;
}

Status TextSource::skip_value() {
  const int c = peek_ws();
  if (c == '[') {
    if (Status st = open(); !st) return st;
    bool first = true;
    for (;;) {
      Result<bool> more = next_element(first);
      if (!more) return fail(std::move(more.error()));
      if (!*more) return settle();
      if (Status st = skip_value(); !st) return st;
    }
  }
  if (c == '{') {
    if (Status st = open(); !st) return st;
    bool first = true;
    for (;;) {
      Result<bool> more = next_entry(first);
      if (!more) return fail(std::move(more.error()));
      if (!*more) return settle();
      ++i_;
      if (Result<std::string_view> key = string(str_buf_); !key)
        return fail(std::move(key.error()));
      pending_ = Pending::Colon;
      if (Status st = settle(); !st) return st;
      if (Status st = skip_value(); !st) return st;
    }
  }
  if (Result<Scalar> s = scalar(); !s) return fail(std::move(s.error()));
  return {};
}

Status TextSource::skip() {
  if (Status st = settle(); !st) return st;
  return skip_value();
}

Status TextSource::array(std::size_t max, ElementFn element) {
  Result<ValueKind> k = peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Array) return fail(invalid_type(*this, *k, "a sequence"));
  if (Status st = open(); !st) return st;
  bool first = true;
  for (std::size_t count = 0;; ++count) {
    if (count == max) return end_of_array();
    Result<bool> more = next_element(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    if (Status st = element(*this); !st) return st;
  }
}

Status TextSource::object(EntryFn entry) {
  Result<ValueKind> k = peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Object) return fail(invalid_type(*this, *k, "a map"));
  if (Status st = open(); !st) return st;
  bool first = true;
  std::string key_buf;
  for (;;) {
    Result<bool> more = next_entry(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    ++i_;
    Result<std::string_view> key = string(key_buf);
    if (!key) return fail(std::move(key.error()));
    pending_ = Pending::Colon;
    if (Status st = entry(*key, *this); !st) return st;
  }
}

Status TextSource::numbered_object(FunctionRef<Status(std::uint32_t, Source&)> entry) {
  Result<ValueKind> k = peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Object) return fail(invalid_type(*this, *k, "a map"));
  if (Status st = open(); !st) return st;
  bool first = true;
  for (;;) {
    Result<bool> more = next_entry(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    ++i_;
    const int c = byte_at(i_);
    if (c != '-' && !is_digit(c)) return fail(here_error(Code::ExpectedNumericKey));
    std::uint32_t key = 0;
    if (Status st = u32.decode(*this, key); !st) return st;
    if (byte_at(i_) != '"') return fail(peek_error(Code::ExpectedDoubleQuote));
    ++i_;
    pending_ = Pending::Colon;
    if (Status st = entry(key, *this); !st) return st;
  }
}

Status TextSource::variant(VariantFn fn) {
  if (Status st = settle(); !st) return st;
  int c = peek_ws();
  std::string buf;
  if (c == '"') {
    ++i_;
    Result<std::string_view> name = string(buf);
    if (!name) return fail(std::move(name.error()));
    return fn(*name, nullptr);
  }
  if (c != '{') {
    return fail(peek_error(c < 0 ? Code::EofWhileParsingValue : Code::ExpectedSomeValue));
  }
  if (Status st = open(); !st) return st;
  c = peek_ws();
  if (c != '"') {
    if (c < 0) return fail(peek_error(Code::EofWhileParsingValue));
    return fail(peek_error(c == '}' ? Code::ExpectedSomeValue : Code::KeyMustBeAString));
  }
  ++i_;
  Result<std::string_view> name = string(buf);
  if (!name) return fail(std::move(name.error()));
  pending_ = Pending::Colon;
  if (Status st = fn(*name, this); !st) return st;
  if (Status st = settle(); !st) return st;
  c = peek_ws();
  if (c != '}') {
    return fail(here_error(c < 0 ? Code::EofWhileParsingObject : Code::ExpectedSomeValue));
  }
  ++i_;
  ++budget_;
  return {};
}

Status TextSource::unit() {
  Result<ValueKind> k = peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Null) return fail(invalid_type(*this, *k, "unit"));
  if (Result<Scalar> v = scalar(); !v) return fail(std::move(v.error()));
  return {};
}

Result<std::unique_ptr<Source>> TextSource::hold() {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  if (peek_ws() < 0) return fail(peek_error(Code::EofWhileParsingValue));
  const std::size_t start = i_;
  const int budget = budget_;
  if (Status st = skip_value(); !st) return fail(std::move(st.error()));
  return std::unique_ptr<Source>(new TextSource(text_, start, budget));
}

Status TextSource::finish() {
  if (Status st = settle(); !st) return st;
  if (peek_ws() >= 0) return fail(peek_error(Code::TrailingCharacters));
  return {};
}

}  // namespace json
