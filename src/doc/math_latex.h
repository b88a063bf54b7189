// The LaTeX form of equations: helpers of the writer (MNode::to_latex) and the reader's
// state (MNode::parse_latex). The reader never fails; it reads at most the first 20,000
// characters and nests at most 64 levels, dropping what lies beyond either limit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/math.h"

namespace doc {

namespace math {

// The text of a delimiter after "\left" or "\right": "." for none, "\{", "\|", a named
// symbol as "\name ", anything else as itself.
std::string latex_delimiter(std::optional<char32_t> c);
// The text holds an ASCII letter or a character with the Unicode Alphabetic property.
bool has_letter(std::string_view text);

}  // namespace math

struct LatexToken {
  enum class Kind : std::uint8_t { Open, Close, Sup, Sub, Amp, RowBreak, Char, Command };
  Kind kind = Kind::Char;
  char32_t chr = 0;  // Char
  std::string name;  // Command, without the backslash
};

// The reader's state over one token list.
class LatexParser {
 public:
  explicit LatexParser(std::vector<LatexToken> tokens, unsigned depth = 0)
      : tokens_(std::move(tokens)), depth_(depth) {}

  static std::vector<LatexToken> tokenize(std::string_view text);

  // The whole input, as MNode::parse_latex reads it.
  MList parse_all();

  // Nodes up to a stop (a closing brace, "&", a row break, "\end", "\right", "\middle").
  MList parse_sequence();
  // One token's worth: a group, a character or a command.
  MList parse_item();
  // A braced group's contents, else one item.
  MList parse_argument();
  MNode attach_script(std::optional<MNode> base, MList argument, bool superscript);
  MList parse_command(std::string_view name);

  std::string read_text_argument();
  std::optional<char32_t> read_delimiter();
  std::optional<MList> parse_optional_argument();
  MList parse_function_argument(MNode name);
  MList parse_environment();
  static MList apply_style(MList nodes, std::optional<MathSty> sty, MathScr scr);

 private:
  const LatexToken* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
  bool next_is(LatexToken::Kind k) const { return pos_ < tokens_.size() && tokens_[pos_].kind == k; }
  // Drops all remaining input (the depth limit refused a construct).
  void drop_rest() { pos_ = tokens_.size(); }
  std::optional<MList> parse_fixed(std::string_view name);
  MList gather_nary_operands(MList nodes);

  std::vector<LatexToken> tokens_;
  std::size_t pos_ = 0;
  unsigned depth_ = 0;
};

}  // namespace doc
