// The source over JSON text: the reader core of documents read from text.
//
// One cursor walks the bytes once, from the first to the last, and the descriptors of
// decode.h read straight from it; nothing of the text is built into a tree first.
//
//   json::Result<doc::Document> d = json::from_text(bytes, json::document_record());
//
// The rules it keeps:
// - whitespace is space, tab, line feed and carriage return; a byte-order mark is not
//   skipped (it fails with "expected value" at line 1 column 1);
// - after the top-level value only whitespace may follow ("trailing characters");
// - a depth budget of 128: opening an array or object takes one, closing gives it back, and
//   the one that would take the last fails with "recursion limit exceeded", so at most 127
//   containers are open at once, skipped values and the object form of enumerations
//   included;
// - every error carries a line (from 1) and a column (bytes within the line). It stops at a
//   byte it has not consumed (a byte that cannot start a value, a missing colon or comma,
//   an extra element, the nesting limit, the end of the input): the count includes that
//   byte. It stops after a token, a key or a value (invalid type, value or length, unknown
//   variant, duplicate or missing key, malformed literal): the count is the bytes consumed,
//   so a missing key is reported at the byte before the closing brace. For that, the colon
//   after a key and the bracket that closes an array or object are consumed lazily, by the
//   next operation on the cursor;
// - the messages are the reader's texts of base/json_parse.h (base::json_error_text) and the
//   record texts of decode.h.
//
// Text-specific behaviour behind the Source interface (source.h):
// - array(): elements beyond `max` fail with "trailing characters" ("trailing comma" when
//   only a comma follows the last one);
// - variant(): a value that is neither a string nor an object, an empty object and an object
//   with a second entry fail with "expected value"; a key that is not a string with "key must
//   be a string";
// - unit(): null only;
// - hold(): the value is checked and skipped, and the source handed back reads it again from
//   the text (its errors keep their lines and columns).
//
// Numbers: a non-negative integer that fits 64 bits is Unsigned, a negative one that fits is
// Signed, anything else (a fraction, an exponent, -0, a larger integer) is Float; beyond the
// 64-bit float range fails with "number out of range". The scalar of a number also carries
// its literal text in `Scalar::text`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_lex.h"
#include "base/json_parse.h"
#include "engine/json/decode.h"
#include "engine/json/source.h"

namespace json {

class TextSource final : public Source {
 public:
  // `text` must outlive the source and every source it hands out.
  explicit TextSource(std::string_view text) : TextSource(text, 0, base::kJsonRecursionLimit) {}

  Result<ValueKind> peek() override;
  Result<Scalar> scalar() override;
  Status skip() override;
  std::optional<std::size_t> size_hint() override { return std::nullopt; }
  Status array(std::size_t max, ElementFn element) override;
  Status object(EntryFn entry) override;
  Status variant(VariantFn fn) override;
  Status unit() override;
  Result<std::unique_ptr<Source>> hold() override;
  // Stamped with the line and column of the bytes consumed so far.
  JsonError error(std::string message) override;

  // The object of a map keyed by unsigned 32-bit numbers: each key is a decimal number in
  // quotes, read right after the opening quote (anything but a digit or "-" there: "invalid
  // value: expected key to be a number in quotes") by the u32 rule, and the closing quote
  // must follow at once ("expected `\"`"). `entry` gets the number and the entry's value.
  Status numbered_object(FunctionRef<Status(std::uint32_t key, Source& value)> entry);

  // After the top-level value: only whitespace may remain ("trailing characters").
  Status finish();

  // "trailing characters" at the value at the cursor: an element beyond a record's fields.
  JsonError surplus_error() const { return peek_error(base::JsonError::TrailingCharacters); }

 private:
  enum class Pending : std::uint8_t { None, Colon, Close };

  TextSource(std::string_view text, std::size_t at, int budget)
      : text_(text), i_(at), budget_(budget) {}

  // Consumes the colon or closing bracket left for the next operation.
  Status settle();
  // Skips whitespace; the next byte, or -1 at the end.
  int peek_ws();
  int byte_at(std::size_t i) const {
    return i < text_.size() ? static_cast<unsigned char>(text_[i]) : -1;
  }

  // A reader message counted up to the byte at the cursor (included) or up to it.
  JsonError peek_error(base::JsonError code) const;
  JsonError here_error(base::JsonError code) const;
  JsonError error_at(std::string message, std::size_t consumed) const;

  // Opens an array or object at the cursor, taking from the depth budget.
  Status open();
  // Between elements or entries: whether another one follows (`first` is updated).
  Result<bool> next_element(bool& first);
  Result<bool> next_entry(bool& first);
  // After `max` elements of an array: its end must follow.
  Status end_of_array();

  JsonError lex_error(const base::json_lex::Failure& f) const;

  Status literal(std::string_view rest);
  // After the opening quote: the string, as a view into the text or into `buf`.
  Result<std::string_view> string(std::string& buf);
  // At the first byte of a number: reads it into `num_`, ending at `num_end_`.
  Status number();
  Status skip_value();

  std::string_view text_;
  std::size_t i_ = 0;
  int budget_ = base::kJsonRecursionLimit;
  Pending pending_ = Pending::None;

  // The number read by peek() at `num_at_`, for the scalar() that follows.
  std::optional<std::size_t> num_at_;
  std::size_t num_end_ = 0;
  Scalar num_;
  std::string str_buf_;  // the text of an escaped string scalar
};

// Reads one value of `kind` from the whole text: optional whitespace, the value, optional
// whitespace.
template <Kind K>
Result<typename K::value_type> from_text(std::string_view text, const K& kind) {
  TextSource s(text);
  Result<typename K::value_type> v = decode(s, kind);
  if (!v) return v;
  if (Status st = s.finish(); !st) return std::unexpected(std::move(st.error()));
  return v;
}

}  // namespace json
