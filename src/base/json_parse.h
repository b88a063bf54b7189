// The JSON text reader for users' JSON (command parameters, files, protocol messages):
// Messages and positions follow the conventional streaming JSON reader.
// Never calls nlohmann's parser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/json.h"

namespace base {

// At most kJsonRecursionLimit - 1 (127) arrays and objects may be open at once; the 128th
// nested one fails with "recursion limit exceeded".
inline constexpr int kJsonRecursionLimit = 128;

// The reader's own messages, verbatim by json_error_text().
enum class JsonError {
  EofWhileParsingList,         // "EOF while parsing a list"
  EofWhileParsingObject,       // "EOF while parsing an object"
  EofWhileParsingString,       // "EOF while parsing a string"
  EofWhileParsingValue,        // "EOF while parsing a value"
  ExpectedColon,               // "expected `:`"
  ExpectedListCommaOrEnd,      // "expected `,` or `]`"
  ExpectedObjectCommaOrEnd,    // "expected `,` or `}`"
  ExpectedSomeIdent,           // "expected ident"
  ExpectedSomeValue,           // "expected value"
  ExpectedDoubleQuote,         // "expected `\"`"
  InvalidEscape,               // "invalid escape"
  InvalidNumber,               // "invalid number"
  NumberOutOfRange,            // "number out of range"
  InvalidUnicodeCodePoint,     // "invalid unicode code point"
  ControlCharacterWhileParsingString,  // "control character (\u0000-\u001F) found while parsing a string"
  KeyMustBeAString,            // "key must be a string"
  ExpectedNumericKey,          // "invalid value: expected key to be a number in quotes"
  LoneLeadingSurrogateInHexEscape,  // "lone leading surrogate in hex escape"
  TrailingComma,               // "trailing comma"
  TrailingCharacters,          // "trailing characters"
  UnexpectedEndOfHexEscape,    // "unexpected end of hex escape"
  RecursionLimitExceeded,      // "recursion limit exceeded"
};

std::string_view json_error_text(JsonError e);

// Line (from 1) and column (bytes since the last line feed before `index`) of a byte index, as
// the conventional reader reports them: the column of the character at index-1 counted from 1,
// 0 right after a line feed.
struct TextPosition {
  size_t line = 1;
  size_t column = 0;
};
TextPosition text_position(std::string_view text, size_t index);

struct JsonSyntaxError {
  JsonError error;
  size_t line = 1;
  size_t column = 0;
  // "<message> at line L column C"
  std::string text() const;
};

// Reads one JSON value with optional whitespace (space, tab, LF, CR) around it.
// - Integers: non-negative fitting u64 -> unsigned; negative fitting i64 -> signed; larger
//   ones -> float. "-0" is the float -0.0 (as the conventional reader does).
// - A fraction or exponent -> float; beyond the 64-bit range -> "number out of range".
// - Strings must be valid UTF-8 ("invalid unicode code point" otherwise); \u escapes must
//   pair surrogates.
// - A key given twice: the later member wins.
// Failure text: "<message> at line L column C".
Result<Json> parse_json(std::string_view text);
std::expected<Json, JsonSyntaxError> parse_json_detailed(std::string_view text);

// The keys that occurred more than once in an object of a parsed value, for readers that
// refuse a repeated key. An object is identified by its member map, which stays in place
// while the value is moved; the values that repeated keys replaced are kept here, so that
// no object of the result can take the place of a replaced one.
struct DuplicateKeys {
  std::vector<std::pair<const Json::object_t*, std::string>> entries;
  std::vector<Json> retired;

  // True when `key` occurred more than once in `object` (an object of the parsed value).
  bool contains(const Json& object, std::string_view key) const;
};

// parse_json, also noting every repeated key in `duplicates`.
Result<Json> parse_json(std::string_view text, DuplicateKeys& duplicates);

}  // namespace base
