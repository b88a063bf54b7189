// A single-pass recursive-descent reader that reproduces the messages and error positions of
// the conventional streaming reader (bytes into a value), with depth bounded by kJsonRecursionLimit.
#include "base/json_parse.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/json_lex.h"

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
  // An index past the end counts as the end, so the loop below stays inside the text.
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

// One Reader serves one parse. i_ moves only forward, and a method that fails sets err_ and
// err_index_ before it returns false; its callers return at once, so the first error is the one
// reported.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool parse_document(Json& out) {
    if (!parse_value(out)) return false;
    // "1 2" fails here with i_ at 2, reported as column 3. `out` already holds the 1 by then, so
    // it counts only when the result is true.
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
    // The peeked byte is not consumed yet, so one is added to get its column. At the end there is
    // no such byte, and the minimum keeps the count at the text's size: "[1" reports column 2.
    err_index_ = std::min(i_ + 1, text_.size());
    return false;
  }
  bool failed(json_lex::Failure f) {
    err_ = f.code;
    // The lexer's `at` is already a count of bytes, so nothing is added as peek_error does.
    err_index_ = f.at;
    return false;
  }

  int peek_ws() { return json_lex::peek_ws(text_, i_); }

  bool parse_ident(const char* rest) {
    for (; *rest; ++rest) {
      if (i_ >= text_.size()) return error(JsonError::EofWhileParsingValue);
      // The byte is consumed before it is compared, so that error() reports the column of the
      // wrong byte itself: "nul!" fails at column 4. What follows the word is left to the caller,
      // so "nullx" ends in "trailing characters".
      if (text_[i_++] != *rest) return error(JsonError::ExpectedSomeIdent);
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
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        // i_ stays on the first byte, because the lexer reads the sign or digit itself; for a
        // string the opening quote must be skipped first.
        return parse_number(out);
      case '"': {
        ++i_;
        std::string str;
        if (!parse_string(str)) return false;
        out = std::move(str);
        return true;
      }
      case '[':
        // The test comes before i_ moves, so the error names the bracket that went too deep. The
        // counter starts at 128, is 1 with 127 containers open and reaches 0 at the next. It is
        // given back after a container closes, so siblings do not add up; a failure leaves it
        // lowered because the parse is over. This also bounds the recursion on the stack.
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
      // Before the first element no comma is accepted: "[,1]" goes on to parse_value, which
      // reports "expected value" at column 2.
      if (first) {
        first = false;
      } else if (c == ',') {
        ++i_;
        c = peek_ws();
        // Checked here because parse_value would call the bracket in "[1,]" an "expected value"
        // error.
        if (c == ']') return peek_error(JsonError::TrailingComma);
        // The end after a comma is a missing value, while the end after an element is an
        // unfinished list: "[1," and "[1" get different messages.
        if (c < 0) return peek_error(JsonError::EofWhileParsingValue);
      } else {
        return peek_error(JsonError::ExpectedListCommaOrEnd);
      }
      // The element is parsed in its final place. The reference from back() holds through the
      // nested call, since `arr` grows again only after that call returns.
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
        // The same check as for the first key, but only after the comma, the trailing comma and
        // the end have been told apart.
        if (c != '"') return peek_error(JsonError::KeyMustBeAString);
      } else {
        return peek_error(JsonError::ExpectedObjectCommaOrEnd);
      }
      ++i_;  // '"'
      std::string key;
      if (!parse_string(key)) return false;
      c = peek_ws();
      if (c != ':') {
        // The end of the text before the colon counts as an unfinished object, and any other byte
        // as a missing colon.
        return peek_error(c < 0 ? JsonError::EofWhileParsingObject : JsonError::ExpectedColon);
      }
      ++i_;
      // A key given twice: the later value replaces the earlier one.
      if (duplicates_ != nullptr) {
        // This must come before insert_or_assign, which overwrites the old value and moves `key`
        // away. Each repetition adds an entry, so a key given three times is listed twice.
        if (const auto old = obj.find(key); old != obj.end()) {
          duplicates_->entries.emplace_back(&obj, key);
          // The replaced value is kept so that no later object reuses its address.
          duplicates_->retired.push_back(std::move(old->second));
        }
      }
      // The member is reset to null first and then filled in place, so nothing of an earlier value
      // is left: {"a":[1],"a":2} ends with a as 2.
      auto it = obj.insert_or_assign(std::move(key), Json()).first;
      if (!parse_value(it->second)) return false;
    }
    ++i_;  // '}'
    return true;
  }

  // After the opening quote; leaves i_ after the closing quote.
  bool parse_string(std::string& out) {
    std::string buf;
    const std::expected<std::string_view, json_lex::Failure> text = json_lex::string(text_, i_, buf);
    if (!text) return failed(text.error());
    // A view into `buf` means that escapes were decoded there, so the whole buffer can be moved
    // out. Otherwise the view points into the input, which `out` must not depend on, and its bytes
    // are copied.
    if (text->data() == buf.data()) {
      out = std::move(buf);
    } else {
      out.assign(*text);
    }
    return true;
  }

  // At the '-' or first digit.
  bool parse_number(Json& out) {
    const std::expected<json_lex::Number, json_lex::Failure> n = json_lex::number(text_, i_);
    if (!n) return failed(n.error());
    // The C++ type assigned decides the number type stored in the Json, which the text writers
    // later switch on: 7 is stored as unsigned, -7 as signed and 7.0 as float.
    if (n->kind == json_lex::Number::Kind::Unsigned) {
      out = n->u;
    } else if (n->kind == json_lex::Number::Kind::Signed) {
      out = n->i;
    } else {
      out = n->f;
    }
    return true;
  }

  std::string_view text_;
  size_t i_ = 0;
  int remaining_depth_ = kJsonRecursionLimit;

 public:
  // Not owned; null when repeated keys need not be noted. It must be set before parse_document
  // runs.
  DuplicateKeys* duplicates_ = nullptr;

 private:
  // Both error fields have a meaning only after a parse method has returned false.
  JsonError err_ = JsonError::ExpectedSomeValue;
  size_t err_index_ = 0;
};

}  // namespace

std::expected<Json, JsonSyntaxError> parse_json_detailed(std::string_view text) {
  Reader r(text);
  Json out;
  if (r.parse_document(out)) return out;
  // The reader tracks only a byte index; line and column are worked out by a scan from the start
  // of the text, paid for only on failure.
  const TextPosition p = text_position(text, r.error_index());
  return std::unexpected(JsonSyntaxError{r.error_code(), p.line, p.column});
}

// Compares the address of the member map, not its contents, so a copy of the object is not
// recognised. The search runs through all entries in turn.
bool DuplicateKeys::contains(const Json& object, std::string_view key) const {
  if (!object.is_object()) return false;
  const Json::object_t* members = &object.get_ref<const Json::object_t&>();
  for (const auto& [where, name] : entries) {
    if (where == members && name == key) return true;
  }
  return false;
}

Result<Json> parse_json(std::string_view text, DuplicateKeys& duplicates) {
  // Results of an earlier parse are dropped first, since their addresses belong to another value.
  // After a failed parse the entries noted up to the error remain.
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
  // The move hands over the parsed tree; returning *r plainly would copy it.
  if (r) return std::move(*r);
  return fail(r.error().text());
}

}  // namespace base
