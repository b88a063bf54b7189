/*
 * Splits LaTeX source into a flat list of tokens in one forward pass, and runs the whole reading
 * path from bytes to document. The main loop picks a handler by the current byte, and each handler
 * moves the shared position past what it took. Maths, verbatim text and \verb are copied raw, so
 * special characters inside them make no tokens; when their end is missing they take the rest of
 * the input. Neighbouring pieces of text are joined into one token.
 */
#include <unicode/uchar.h>

#include <algorithm>

#include "base/white_space.h"
#include "base/text_decode.h"
#include "formats/latex.h"
#include "formats/text.h"
#include "formats/text_util.h"

namespace formats::latex {
namespace {

using Kind = LatexToken::Kind;

// Tests ASCII only, so a command name ends at a digit, an "@" or any byte of a non-ASCII
// character.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names are compared whole, star included, so a starred form needs its own entry to be read raw.
constexpr std::string_view kVerbatimEnvironments[] = {"verbatim", "verbatim*", "Verbatim", "lstlisting",
                                                      "minted",   "alltt",     "comment"};
constexpr std::string_view kMathEnvironments[] = {
    "equation", "equation*", "align",   "align*",    "alignat",  "alignat*",    "gather", "gather*",
    "multline", "multline*", "flalign", "flalign*",  "eqnarray", "eqnarray*",   "displaymath", "math"};

bool listed(std::span<const std::string_view> names, std::string_view name) {
  for (const std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// The most tokens one input gives, far above any real document: past it the read's budget
// is spent ("too much text").
constexpr std::size_t kMaxTokens = 8'000'000;

// One pass over the text; the position is a byte offset.
class Tokenizer {
 public:
  // Keeps only a view, so the source text must outlive the tokenizer.
  explicit Tokenizer(std::string_view text) : text_(text) {}

  // Call it once per object: it moves the token list out and leaves the position where it stopped.
  LatexTokens run() {
    tokens_.reserve(std::min(text_.size() / 8 + 4, kMaxTokens));
    while (pos_ < text_.size()) {
      // Each turn of the loop adds at most one token, so testing here keeps the list from passing
      // the limit.
      if (tokens_.size() >= kMaxTokens) {
        model::exceed_budget("too much text");
        break;
      }
      const char c = text_[pos_];
      switch (c) {
        case '\\':
          if (!backslash()) return std::move(tokens_);
          break;
        case '{': push(Kind::group_open); ++pos_; break;
        case '}': push(Kind::group_close); ++pos_; break;
        case '~': push(Kind::tie); ++pos_; break;
        case '&': push(Kind::align_tab); ++pos_; break;
        case '$':
          // The double dollar must be tested first, or "$$x$$" would begin with an empty inline
          // formula.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '$') {
            pos_ += 2;
            push_math(read_raw_until("$$"), true);
          } else {
            ++pos_;
            push_math(read_raw_until("$"), false);
          }
          break;
        case '%': comment(); break;
        case ' ':
        case '\t':
        case '\r':
        case '\n': white_space(); break;
        // Every byte that stops text_run has a case above, so a run starts on an ordinary byte and
        // the loop always advances.
        default: text_run(); break;
      }
    }
    // tokens_ is a member, so without the move the whole list would be copied.
    return std::move(tokens_);
  }

 private:
  void push(Kind kind, std::string text = {}, bool display = false) {
    tokens_.push_back(LatexToken{kind, std::move(text), display});
  }
  void push_math(std::string_view source, bool display) { push(Kind::math, std::string(source), display); }

  // Returns the text before the delimiter and leaves the position after it. The result is a view
  // into the source, not into the delimiter, so callers may pass a temporary string.
  std::string_view read_raw_until(std::string_view delimiter) {
    const std::size_t at = text_.find(delimiter, pos_);
    if (at == std::string_view::npos) {
      const std::string_view rest = text_.substr(pos_);
      pos_ = text_.size();
      return rest;
    }
    const std::string_view raw = text_.substr(pos_, at - pos_);
    pos_ = at + delimiter.size();
    return raw;
  }

  // On failure the position is unchanged, so the caller can emit a plain "begin" or "end" command
  // and the text after it is read as usual.
  std::optional<std::string> read_env_name() {
    const std::size_t start = pos_;
    std::size_t at = pos_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    if (at >= text_.size() || text_[at] != '{') return std::nullopt;
    // The window of 65 bytes holds a name of up to 64 and its brace, which keeps an unclosed brace
    // from searching the whole input.
    const std::size_t close = text_.substr(at + 1, 65).find('}');
    if (close == std::string_view::npos) {
      pos_ = start;
      return std::nullopt;
    }
    // close counts from the byte after the brace: for "{figure}" at 0 it is 6, and the position
    // becomes 0 + 1 + 6 + 1 = 8.
    pos_ = at + 1 + close + 1;
    return std::string(base::trim_white_space(text_.substr(at + 1, close)));
  }

  // False at a backslash that ends the input.
  bool backslash() {
    ++pos_;
    if (pos_ >= text_.size()) return false;
    std::size_t end = pos_;
    while (end < text_.size() && is_ascii_letter(text_[end])) ++end;
    if (end == pos_) {
      const char c = text_[pos_];
      if (c == '(') {
        ++pos_;
        push_math(read_raw_until("\\)"), false);
      } else if (c == '[') {
        ++pos_;
        push_math(read_raw_until("\\]"), true);
      } else {
        // Takes a whole UTF-8 character, so a command made of a non-ASCII character is not cut
        // between its bytes.
        const std::size_t next = base::utf8::next_boundary(text_, pos_);
        push(Kind::command, std::string(text_.substr(pos_, next - pos_)));
        pos_ = next;
      }
      return true;
    }
    std::string name(text_.substr(pos_, end - pos_));
    pos_ = end;
    // The star joins the name, so "\section*" is one command named "section*".
    if (pos_ < text_.size() && text_[pos_] == '*') {
      name += '*';
      ++pos_;
    }
    if (name == "begin" || name == "end") {
      if (auto env = read_env_name()) {
        if (name == "end") push(Kind::end, std::move(*env));
        else begin_environment(std::move(*env));
      } else {
        push(Kind::command, std::move(name));
      }
      return true;
    }
    // Must come before the skipping of white space below, since the very next character is the
    // delimiter.
    if (name == "verb" || name == "verb*") {
      verb();
      return true;
    }
    // TeX ignores spaces after a command made of letters, so "\LaTeX is" gives the command and
    // then "is", with no space between.
    push(Kind::command, std::move(name));
    bool line_feed = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t') {
        ++pos_;
      } else if (c == '\n' && !line_feed) {
        line_feed = true;
        ++pos_;
      } else {
        break;
      }
    }
    return true;
  }

  void verb() {
    if (pos_ >= text_.size()) return;
    // Decodes a full character so that a delimiter of several bytes is searched for as a whole.
    const base::utf8::Decoded d = base::utf8::decode_lossy(text_, pos_);
    const std::string_view delimiter = text_.substr(pos_, d.length);
    pos_ += d.length;
    const char32_t c = d.scalar;
    // Letters and white space cannot delimit; the character is used up and no token is made.
    if (u_isUAlphabetic(static_cast<UChar32>(c)) || (c >= 9 && c <= 13) || c == ' ' || base::is_white_space(c)) {
      return;
    }
    push(Kind::verb, std::string(read_raw_until(delimiter)));
  }

  void begin_environment(std::string name) {
    if (listed(kVerbatimEnvironments, name)) {
      // Drops the rest of the opening line, which removes options such as "[language=C]" and keeps
      // the first line feed out of the content.
      const std::size_t line_end = text_.find('\n', pos_);
      pos_ = line_end == std::string_view::npos ? text_.size() : line_end + 1;
      const std::string_view content = read_raw_until("\\end{" + name + "}");
      // The body of a comment environment is still read past, so nothing in it becomes a token.
      if (name != "comment") push(Kind::verbatim, std::string(content));
    } else if (listed(kMathEnvironments, name)) {
      const std::string_view source = read_raw_until("\\end{" + name + "}");
      // "math" is the one inline environment in the list; the others are display maths.
      push_math(source, name != "math");
    } else {
      push(Kind::begin, std::move(name));
    }
  }

  // Takes the line feed and the next line's indent too, so "ab%", a line break and "  cd" give the
  // single text "abcd".
  void comment() {
    const std::size_t line_end = text_.find('\n', pos_);
    pos_ = line_end == std::string_view::npos ? text_.size() : line_end + 1;
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  void white_space() {
    std::size_t line_feeds = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') ++line_feeds;
      else if (c != ' ' && c != '\t' && c != '\r') break;
      ++pos_;
    }
    // Two or more line feeds make one paragraph break, however many blank lines there are;
    // anything less becomes one space. Carriage returns are not counted, so CRLF files behave the
    // same.
    if (line_feeds >= 2) push(Kind::par_break);
    else push_text_token(tokens_, " ");
  }

  void text_run() {
    const std::size_t start = pos_;
    // The explicit length 11 must match the number of characters in the set, and each of them
    // needs a case in run().
    const std::size_t end = text_.find_first_of(std::string_view("\t\n\r $%&\\{}~", 11), pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end;
    push_text_token(tokens_, text_.substr(start, pos_ - start));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  LatexTokens tokens_;
};

}  // namespace

// Extends the last token when it is text, so words and the spaces between them end up in one
// token.
void push_text_token(LatexTokens& tokens, std::string_view text) {
  if (!tokens.empty() && tokens.back().kind == Kind::text) {
    tokens.back().text += text;
  } else {
    tokens.push_back(LatexToken{Kind::text, std::string(text), false});
  }
}

LatexTokens tokenize(std::string_view text) { return Tokenizer(text).run(); }

doc::Document read_latex(std::span<const std::uint8_t> bytes) {
  // Input past the limit is cut off rather than refused, and this happens before decoding so the
  // excess is never decoded.
  if (bytes.size() > kMaxLatexInput) bytes = bytes.first(kMaxLatexInput);
  const std::string text = base::decode_text(bytes);
  doc::Document document = model::to_document(read_model(text));
  doc::ensure_trailing_paragraphs(document);
  return document;
}

}  // namespace formats::latex
