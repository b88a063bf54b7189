/*
 * Decodes JSON text by moving one cursor, i_, forward and handing each value to a callback as it
 * is met. The reading calls first run settle(), which consumes the colon or bracket the previous
 * one left in pending_, then pick a path from the next byte. array() and object() call open(),
 * loop over next_element() or next_entry(), and let the callback read from this same source, so a
 * callback must consume its value before the loop goes on. After an error the cursor, pending_ and
 * budget_ are not restored.
 */
#include "engine/json/text_source.h"

#include <algorithm>

namespace json {

namespace {

using Code = base::JsonError;

std::unexpected<JsonError> fail(JsonError e) { return std::unexpected<JsonError>(std::move(e)); }

// Takes an int so that -1, the end of the input, can be tested like a byte and is not a digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- Positions and errors --------------------------------------------------------------------

JsonError TextSource::error_at(std::string message, std::size_t consumed) const {
  const base::TextPosition p = base::text_position(text_, consumed);
  return JsonError(std::move(message), p.line, p.column);
}

// The byte at the cursor is counted though not consumed: with i_ at 4 in a 10-byte text, the
// position is taken after 5 bytes. At the end there is no such byte, and min() keeps the count at
// the text's size.
JsonError TextSource::peek_error(Code code) const {
  return error_at(std::string(base::json_error_text(code)), std::min(i_ + 1, text_.size()));
}

JsonError TextSource::here_error(Code code) const {
  return error_at(std::string(base::json_error_text(code)), i_);
}

JsonError TextSource::lex_error(const base::json_lex::Failure& f) const {
  return error_at(std::string(base::json_error_text(f.code)), f.at);
}

JsonError TextSource::error(std::string message) { return error_at(std::move(message), i_); }

// ---- Cursor ----------------------------------------------------------------------------------

int TextSource::peek_ws() { return base::json_lex::peek_ws(text_, i_); }

Status TextSource::settle() {
  const Pending p = pending_;
  // Cleared before the work, so a mark is acted on once, even when the colon check below fails.
  pending_ = Pending::None;
  if (p == Pending::Close) {
    // Close is set with the cursor already on the bracket, so no whitespace is skipped and no byte
    // is checked here.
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
  // Needs the cursor on the bracket. The decrement comes before the test: a budget of 2 admits one
  // more container and leaves 1, and the next one brings it to 0 and fails.
  if (--budget_ == 0) return fail(peek_error(Code::RecursionLimitExceeded));
  ++i_;
  return {};
}

// On true the cursor is on the element's first byte. In "[[1],2]" the settle() here consumes the
// inner bracket, which would otherwise be taken for the end of the outer array.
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

// On true the cursor is on the key's opening quote, and the caller steps over it before reading
// the key.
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

// Takes the place of next_element() once the limit is reached, so no callback runs for a surplus
// element. With a limit of 2, "[1,2,3]" fails at the 3 and "[1,2,]" at the bracket after the
// comma.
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
  // The caller has consumed the first letter. A wrong byte is consumed before the error is made,
  // so "nux" fails with 3 bytes counted, while "nu" ends early and counts its 2.
  for (const char e : rest) {
    if (i_ >= text_.size()) return fail(here_error(Code::EofWhileParsingValue));
    if (text_[i_++] != e) return fail(here_error(Code::ExpectedSomeIdent));
  }
  return {};
}

Result<std::string_view> TextSource::string(std::string& buf) {
  const std::expected<std::string_view, base::json_lex::Failure> text = base::json_lex::string(text_, i_, buf);
  if (!text) return fail(lex_error(text.error()));
  return *text;
}

// Lexes ahead and then puts the cursor back, so peek() can tell the kind of a number, which takes
// the whole token, without consuming it. num_at_ marks the start for which num_ and num_end_ hold.
Status TextSource::number() {
  const std::size_t start = i_;
  const std::expected<base::json_lex::Number, base::json_lex::Failure> n = base::json_lex::number(text_, i_);
  if (!n) return fail(lex_error(n.error()));
  Scalar s;
  // The lexer has moved i_ past the number: for 12.5 starting at 3, i_ is 7 and the text is the 4
  // bytes from 3.
  s.text = text_.substr(start, i_ - start);
  switch (n->kind) {
    case base::json_lex::Number::Kind::Unsigned:
      s.kind = ValueKind::Unsigned;
      s.u = n->u;
      break;
    case base::json_lex::Number::Kind::Signed:
      s.kind = ValueKind::Signed;
      s.i = n->i;
      break;
    case base::json_lex::Number::Kind::Float:
      s.kind = ValueKind::Float;
      s.f = n->f;
      break;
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
  // An empty num_at_ differs from every position, so the first look lexes, and a repeated peek()
  // at the same place reuses the result.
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
      // The buffer is a member, so the text of an escaped string outlives this call; a later
      // string or a skipped key may reuse it.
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
  // number() left the cursor at the start, whether it ran here or in an earlier peek(), so this
  // step is what consumes the token.
  i_ = num_end_;
  num_at_.reset();
  return num_;
}

// Expects nothing pending, since its first look does not call settle(). Containers go through the
// same helpers as in decoding, so skipped text is held to the same grammar, and the depth budget
// bounds the recursion.
Status TextSource::skip_value() {
  const int c = peek_ws();
  if (c == '[') {
    if (Status st = open(); !st) return st;
    bool first = true;
    for (;;) {
      Result<bool> more = next_element(first);
      if (!more) return fail(std::move(more.error()));
      // Consumes the bracket at once, so the cursor ends just past the skipped value with nothing
      // pending.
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
    // With max 0 this holds before the first look, so only an empty array passes.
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
  // Kept apart from str_buf_, which reading the entry's value may overwrite while the callback
  // still uses the key.
  std::string key_buf;
  for (;;) {
    Result<bool> more = next_entry(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    ++i_;
    Result<std::string_view> key = string(key_buf);
    if (!key) return fail(std::move(key.error()));
    // Left for the value's first read, so an error the callback raises about the key counts no
    // further than its closing quote.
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
    // Looks at the raw byte because decoding goes through calls that skip whitespace, and a key
    // such as " 7" would pass. The check for the closing quote is as strict: "7 " fails at the
    // space.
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
  // For {"a":[1]} the inner bracket is still pending when fn returns and would be found in place
  // of the closing brace.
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
  // peek() saw only the letter n; reading the scalar checks the rest of the word and moves past
  // it.
  if (Result<Scalar> v = scalar(); !v) return fail(std::move(v.error()));
  return {};
}

Result<std::unique_ptr<Source>> TextSource::hold() {
  if (Status st = settle(); !st) return fail(std::move(st.error()));
  if (peek_ws() < 0) return fail(peek_error(Code::EofWhileParsingValue));
  // Position and budget are taken before the skip, so the held source starts at this same value
  // and depth and gets no fresh allowance for nesting. This cursor moves on past the value, and
  // the two can then be read independently.
  const std::size_t start = i_;
  const int budget = budget_;
  if (Status st = skip_value(); !st) return fail(std::move(st.error()));
  return std::unique_ptr<Source>(new TextSource(text_, start, budget));
}

Status TextSource::finish() {
  // A top-level array or object leaves its closing bracket pending; without this step that bracket
  // would itself be reported as trailing.
  if (Status st = settle(); !st) return st;
  if (peek_ws() >= 0) return fail(peek_error(Code::TrailingCharacters));
  return {};
}

}  // namespace json
