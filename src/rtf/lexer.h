// The lexical layer of the RTF reader: one pass over the bytes that turns them into group
// openings and closings, control words with their parameters, control symbols, hexadecimal
// escapes, binary data and runs of text, handed to a `Tokens` sink. Malformed input is read as
// far as it goes. Stateless; the sink holds all state.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rtf {

// A control word: its name (1 to 32 ASCII letters) and its optional signed parameter.
struct Word {
  std::string_view name;
  bool has_param = false;
  std::int32_t param = 0;
};

// What the lexer hands on, in input order.
class Tokens {
 public:
  virtual ~Tokens() = default;
  virtual void open_group() = 0;
  virtual void close_group() = 0;
  // A control word; `star` after "\*", `group_start` right after "{".
  virtual void control_word(const Word& word, bool star, bool group_start) = 0;
  // UTF-8 text that needs no decoding (7-bit, or a control symbol's character).
  virtual void text(std::string_view text) = 0;
  // An 8-bit byte of text to decode with the code page in force.
  virtual void text_byte(std::uint8_t byte) = 0;
  // A byte given as "\'hh".
  virtual void hex_byte(std::uint8_t byte) = 0;
  virtual void binary(std::span<const std::uint8_t> bytes) = 0;
  // Characters still to drop after a Unicode escape; the lexer counts words and symbols off
  // against it.
  virtual std::uint32_t& fallback_skip() = 0;
  // Whether the destination is the body text, where fallback characters are also control words.
  virtual bool in_body_text() const = 0;
  // Whether a double-byte lead byte waits for its trail byte.
  virtual bool byte_pending() const = 0;
  // True once the read's budget is spent: reading stops.
  virtual bool stopped() const = 0;
};

// Whether the bytes start, after ASCII white space, with "{\rtf".
bool has_rtf_signature(std::span<const std::uint8_t> bytes);

// Walks the bytes from the signature's brace to the end. The bytes must have the signature.
void tokenize(std::span<const std::uint8_t> bytes, Tokens& sink);

}  // namespace rtf
