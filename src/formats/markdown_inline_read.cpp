// The Markdown inline parser: code spans, escapes, references, links and images, autolinks,
// line-break and anchor tags, and emphasis by delimiter runs. Work stays near-linear: code
// span closers come from an index of backtick runs by length, the ">" of an angle bracket
// from a cached forward search, and bracket matching spends a fixed budget.
#include <algorithm>
#include <array>
#include <limits>
#include <unicode/uchar.h>

#include "base/ascii.h"
#include "base/read_budget.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "formats/html_read.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"

namespace formats::markdown {
namespace {

using model::Inlines;
using model::ModelInline;
using model::SpanStyle;

// Link texts and picture descriptions are parsed recursively, one level deeper each time; at this
// depth brackets stay literal, which bounds the stack.
constexpr std::size_t kMaxDepth = 32;
// In bytes: a "<" whose ">" lies further on than this is literal text.
constexpr std::size_t kAngleWindow = 4096;
// Two pieces (a delimiter run and text) to each run a paragraph may hold.
constexpr std::size_t kMaxPieces = 2 * base::kMaxParagraphRuns;

// The four ASCII ranges "!" to "/", ":" to "@", "[" to "`" and "{" to "~", the characters a
// backslash can escape.
bool is_ascii_punctuation(char32_t c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// What one matched pair of delimiters means: one character, two characters, or two tildes.
enum class Emphasis : std::uint8_t { emphasis, strong, strike };

// A step of the paragraph between scanning and assembly. A text piece uses text and style, a
// finished one only item, and a run the fields from character on.
struct Piece {
  enum class Kind : std::uint8_t { text, finished, run };
  Kind kind = Kind::text;
  std::string text;
  SpanStyle style;
  ModelInline item;
  char character = 0;
  // The run's length as scanned. It stays unchanged because the rule of three in pair_runs needs
  // it, while remaining shrinks with each match.
  std::size_t length = 0;
  std::size_t remaining = 0;
  bool can_open = false;
  bool can_close = false;
  // The emphasis that starts after this run and, in closes, the emphasis that ends before it;
  // pair_runs fills both and assemble turns them into counters.
  std::vector<Emphasis> opens;
  std::vector<Emphasis> closes;
};

// Neighbouring text of equal style is joined, so escapes and references do not split a run. A
// delimiter run or finished piece in between prevents the join and keeps the order.
void push_piece(std::vector<Piece>& pieces, std::string_view text, const SpanStyle& style) {
  if (text.empty()) return;
  if (!pieces.empty() && pieces.back().kind == Piece::Kind::text && pieces.back().style == style) {
    pieces.back().text += text;
    return;
  }
  Piece piece;
  piece.text = std::string(text);
  piece.style = style;
  pieces.push_back(std::move(piece));
}

// Only adds: a style that is already bold stays bold when no outer emphasis is open.
SpanStyle emphasised(SpanStyle style, bool italic, bool bold, bool strike) {
  style.italic = style.italic || italic;
  style.bold = style.bold || bold;
  style.strike = style.strike || strike;
  return style;
}

char32_t code_point_at(std::string_view text, std::size_t at) {
  return base::utf8::decode_lossy(text, at).scalar;
}

// The position must be above zero; delimiter_run handles the start of the text itself.
char32_t code_point_before(std::string_view text, std::size_t at) {
  return code_point_at(text, base::utf8::prev_boundary(text, at));
}

// The maximal backtick runs of a text by length, each list in text order.
class BacktickRuns {
 public:
  // For "`a``b`" the list for length 1 holds 0 and 5 and the list for length 2 holds 2. Scanning
  // forwards leaves each list sorted, as the binary search in next requires.
  explicit BacktickRuns(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      if (text[at] != '`') {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < text.size() && text[end] == '`') ++end;
      const std::size_t length = end - at;
      if (starts_.size() <= length) starts_.resize(length + 1);
      starts_[length].push_back(at);
      at = end;
    }
  }
  // The first run of exactly `length` backticks starting at or after `from`.
  std::optional<std::size_t> next(std::size_t length, std::size_t from) const {
    if (length >= starts_.size()) return std::nullopt;
    const auto& list = starts_[length];
    const auto found = std::lower_bound(list.begin(), list.end(), from);
    if (found == list.end()) return std::nullopt;
    return *found;
  }

 private:
  // Indexed by run length; entry 0 stays empty.
  std::vector<std::vector<std::size_t>> starts_;
};

// Parses one text in three steps: parse scans it into pieces, pair_runs matches the delimiter
// runs, and assemble builds the inlines. A scanning method returns the position to go on from,
// having moved pending_ there, or nothing, in which case the character stays part of the pending
// literal text. The text is only viewed and must outlive the parser.
class InlineParser {
 public:
  InlineParser(std::string_view text, const SpanStyle& style, std::size_t depth)
      : text_(text), style_(style), depth_(depth), runs_(text) {
    // Eight times the text plus 8192, so 100 bytes give 8992; the comparison keeps the product
    // from overflowing.
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    budget_ = text.size() > (limit - 8192) / 8 ? limit : text.size() * 8 + 8192;
  }

  Inlines parse();

 private:
  // Turns the literal text scanned so far into a piece. It must run before another piece is
  // pushed, or that piece would come ahead of the text in front of it.
  void flush_pending(std::size_t to) {
    if (to > pending_) push_piece(pieces_, text_.substr(pending_, to - pending_), style_);
    pending_ = to;
  }
  std::size_t run_length(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && text_[end] == text_[at]) ++end;
    return end - at;
  }
  std::optional<std::size_t> escape(std::size_t at);
  std::optional<std::size_t> reference(std::size_t at);
  std::optional<std::size_t> code_span(std::size_t at);
  std::optional<std::size_t> link(std::size_t at);
  std::optional<std::size_t> note_reference(std::size_t at);
  std::optional<std::size_t> angle(std::size_t at);
  std::size_t delimiter_run(std::size_t at);
  std::optional<std::size_t> match_bracket(std::size_t open);
  void pair_runs();
  Inlines assemble();

  std::string_view text_;
  SpanStyle style_;
  std::size_t depth_;
  BacktickRuns runs_;
  // What bracket searches may still cost; at zero link() refuses, and further brackets stay
  // literal.
  std::size_t budget_;
  // Start of the scanned text that is not yet in a piece.
  std::size_t pending_ = 0;
  std::size_t next_gt_ = 0;  // a cached ">" position at or after some scan position
  bool next_gt_known_ = false;
  std::vector<Piece> pieces_;
};

// The escaped character goes straight into a piece and is never scanned, so it cannot act as
// markup. Before anything but ASCII punctuation the backslash is itself text, and the next
// character is scanned as usual.
std::optional<std::size_t> InlineParser::escape(std::size_t at) {
  flush_pending(at);
  if (at + 1 < text_.size() && is_ascii_punctuation(static_cast<unsigned char>(text_[at + 1]))) {
    push_piece(pieces_, text_.substr(at + 1, 1), style_);
    pending_ = at + 2;
    return at + 2;
  }
  push_piece(pieces_, "\\", style_);
  pending_ = at + 1;
  return at + 1;
}

std::optional<std::size_t> InlineParser::reference(std::size_t at) {
  // Looks at no more than 32 bytes after the "&", so a stray one costs little; the name may have
  // 31 bytes before its semicolon.
  std::size_t window_end = std::min(text_.size(), at + 33);
  while (window_end > at + 1 && !base::utf8::is_char_boundary(text_, window_end)) --window_end;
  const std::string_view window = text_.substr(at + 1, window_end - at - 1);
  const std::size_t semicolon = window.find(';');
  if (semicolon == std::string_view::npos || semicolon > 31) return std::nullopt;
  const std::optional<std::string> decoded = html::resolve_char_ref(window.substr(0, semicolon));
  if (!decoded) return std::nullopt;
  flush_pending(at);
  // The decoded text is not scanned again, so a "*" written as a reference opens no emphasis. For
  // "&amp;" at 0 the semicolon is at 3 in the window and scanning resumes at 5.
  push_piece(pieces_, *decoded, style_);
  pending_ = at + 1 + semicolon + 1;
  return pending_;
}

std::optional<std::size_t> InlineParser::code_span(std::size_t at) {
  flush_pending(at);
  const std::size_t n = run_length(at);
  const std::optional<std::size_t> close = runs_.next(n, at + n);
  // Without a closing run of the same length the whole run is literal; its shorter tails are not
  // tried as openers.
  if (!close) {
    push_piece(pieces_, text_.substr(at, n), style_);
    pending_ = at + n;
    return at + n;
  }
  std::string content(text_.substr(at + n, *close - at - n));
  std::replace(content.begin(), content.end(), '\n', ' ');
  // Undoes the padding the writer adds: "`` `a ``" gives "`a". Content of spaces alone keeps them.
  if (content.size() > 1 && content.front() == ' ' && content.back() == ' ' && !is_blank(content))
    content = content.substr(1, content.size() - 2);
  SpanStyle code = style_;
  code.code = true;
  push_piece(pieces_, content, code);
  pending_ = *close + n;
  return pending_;
}

// The closing bracket of the "[" at `open`, spending the budget; none turns links off.
std::optional<std::size_t> InlineParser::match_bracket(std::size_t open) {
  // Counts the open brackets, the first included: in "[a[b]c]" the first "]" brings the count from
  // 2 to 1 and the second is the match.
  std::size_t count = 0;
  std::size_t at = open;
  while (true) {
    if (at - open > budget_) {
      budget_ = 0;
      return std::nullopt;
    }
    if (at >= text_.size()) {
      budget_ = 0;
      return std::nullopt;
    }
    const char c = text_[at];
    if (c == '[') {
      ++count;
      ++at;
    } else if (c == ']') {
      if (count < 2) return at;
      --count;
      ++at;
    } else if (c == '\\') {
      // An escaped bracket does not count. The step may pass the end of the text, which the size
      // check above catches.
      at += 2;
    } else if (c == '`') {
      // Code spans bind tighter than links, so brackets inside one are skipped; an unclosed run is
      // stepped over as text.
      const std::size_t n = run_length(at);
      const std::optional<std::size_t> close = runs_.next(n, at + n);
      at = close ? *close + n : at + n;
    } else {
      ++at;
    }
  }
}

// "[^label]" for a label the text defines: a note's reference.
std::optional<std::size_t> InlineParser::note_reference(std::size_t at) {
  NoteDefinitions* notes = NoteScope::current();
  // Without a scope in force, "[^" is left to the link parser.
  if (!notes || text_.compare(at, 2, "[^") != 0) return std::nullopt;
  const std::size_t close = text_.find(']', at + 2);
  if (close == std::string_view::npos || close - at > 1000) return std::nullopt;
  // The first reference to a label takes a number, so this is called only once the brackets are
  // complete.
  const auto ref = notes->reference(text_.substr(at + 2, close - at - 2));
  if (!ref) return std::nullopt;
  flush_pending(at);
  Piece piece;
  piece.kind = Piece::Kind::finished;
  piece.item = *ref;
  pieces_.push_back(std::move(piece));
  pending_ = close + 1;
  return pending_;
}

std::optional<std::size_t> InlineParser::link(std::size_t at) {
  const bool image = text_[at] == '!';
  const std::size_t open = image ? at + 1 : at;
  if (depth_ >= kMaxDepth || budget_ == 0) return std::nullopt;
  if (open >= text_.size() || text_[open] != '[') return std::nullopt;
  const std::optional<std::size_t> close = match_bracket(open);
  if (!close) return std::nullopt;
  // Each matched bracket is charged the whole rest of the text, even if no "(" follows. A text of
  // 10,000 bytes starts with 88,192: eight brackets near its start leave about 8,192, and a ninth
  // uses that up.
  const std::size_t cost = text_.size() - open;
  budget_ = budget_ > cost ? budget_ - cost : 0;

  std::size_t p = *close + 1;
  if (p >= text_.size() || text_[p] != '(') return std::nullopt;
  ++p;
  const auto skip_space = [&] {
    while (p < text_.size()) {
      const base::utf8::Decoded d = base::utf8::decode_lossy(text_, p);
      if (!is_white_space(d.scalar)) break;
      p += d.length;
    }
  };
  skip_space();
  std::string destination;
  // The angle form may hold spaces and parentheses; it ends at the first ">" and must stay on one
  // line.
  if (p < text_.size() && text_[p] == '<') {
    const std::size_t gt = text_.find('>', p + 1);
    if (gt == std::string_view::npos) return std::nullopt;
    const std::string_view inside = text_.substr(p + 1, gt - p - 1);
    if (inside.find('\n') != std::string_view::npos) return std::nullopt;
    destination = std::string(inside);
    p = gt + 1;
  } else {
    const std::size_t start = p;
    // Balanced parentheses belong to the destination: in "(a(b)c)" the first ")" only lowers the
    // count and the last one ends the link.
    std::size_t parens = 0;
    while (p < text_.size()) {
      const char c = text_[p];
      if (c == '\\') {
        // Steps over the backslash and the whole character after it, so an escaped ")" does not
        // end the destination. The backslash stays in until unescape_destination.
        p = std::min(text_.size(), p + 1 + (p + 1 < text_.size() ? base::utf8::decode_lossy(text_, p + 1).length : 0));
        continue;
      }
      const base::utf8::Decoded d = base::utf8::decode_lossy(text_, p);
      if (is_white_space(d.scalar)) break;
      if (c == '(') ++parens;
      if (c == ')') {
        if (parens == 0) break;
        --parens;
      }
      p += d.length;
    }
    destination = std::string(text_.substr(start, p - start));
  }
  skip_space();
  // A title has to be closed for the link to count, but its text is dropped.
  if (p < text_.size() && (text_[p] == '"' || text_[p] == '\'' || text_[p] == '(')) {
    const char closing = text_[p] == '(' ? ')' : text_[p];
    const std::size_t end = text_.find(closing, p + 1);
    if (end == std::string_view::npos) return std::nullopt;
    p = end + 1;
    skip_space();
  }
  if (p >= text_.size() || text_[p] != ')') return std::nullopt;
  destination = unescape_destination(destination);
  const std::string_view inner = text_.substr(open + 1, *close - open - 1);

  if (!image) {
    // Links do not nest: inside a link's text another one stays literal.
    if (style_.link) return std::nullopt;
    flush_pending(at);
    SpanStyle linked = style_;
    linked.link = destination;
    // The link text is parsed on its own, so its delimiters pair only with each other and emphasis
    // cannot straddle the link's edge. Emphasis around the link is added in assemble.
    for (ModelInline& item : parse_inlines(inner, linked, depth_ + 1)) {
      Piece piece;
      piece.kind = Piece::Kind::finished;
      piece.item = std::move(item);
      pieces_.push_back(std::move(piece));
    }
  } else {
    flush_pending(at);
    // The description keeps only its text: "a *b*" becomes "a b".
    const std::string alt = plain_text_of(parse_inlines(inner, SpanStyle{}, depth_ + 1));
    std::optional<model::ModelImage> picture;
    // A data URI carries the picture itself; any other destination is asked of the source in the
    // current PictureScope, if there is one.
    if (auto bytes = model::decode_data_uri(destination)) {
      picture = model::load_picture(std::move(*bytes), std::nullopt, std::nullopt, alt);
    } else if (const PictureSource* source = PictureScope::current()) {
      if (doc::SharedBytes file = (*source)(destination))
        picture = model::load_shared_picture(std::move(file), std::nullopt, std::nullopt, alt);
    }
    if (picture) {
      Piece piece;
      piece.kind = Piece::Kind::finished;
      piece.item = std::move(*picture);
      pieces_.push_back(std::move(piece));
    } else {
      // A picture that cannot be had leaves its description as text.
      push_piece(pieces_, alt, style_);
    }
  }
  pending_ = p + 1;
  return pending_;
}

std::optional<std::size_t> InlineParser::angle(std::size_t at) {
  // The scan only moves forwards, so a position found earlier serves until it is passed. With no
  // ">" left the text's size is cached, and later "<" characters search no more.
  if (!next_gt_known_ || next_gt_ <= at) {
    const std::size_t gt = text_.find('>', at + 1);
    next_gt_ = gt == std::string_view::npos ? text_.size() : gt;
    next_gt_known_ = true;
  }
  std::size_t reach = std::min(text_.size(), at + 1 + kAngleWindow);
  while (reach > at + 1 && !base::utf8::is_char_boundary(text_, reach)) --reach;
  const bool found = next_gt_ < reach;
  const std::string_view inside = found ? text_.substr(at + 1, next_gt_ - at - 1) : std::string_view();
  const std::size_t after = next_gt_ + 1;

  if (!inside.empty() && inside.find_first_of("\n <") == std::string_view::npos) {
    const std::string lowered = base::ascii_lowered(inside);
    const bool has_at = inside.find('@') != std::string_view::npos;
    // An address with a scheme, a "mailto:" or a mail address without a slash becomes a link whose
    // text is the address as written.
    if (inside.find("://") != std::string_view::npos || lowered.starts_with("mailto:") ||
        (has_at && inside.find('/') == std::string_view::npos)) {
      const bool plain = !has_at || inside.find(':') != std::string_view::npos;
      flush_pending(at);
      SpanStyle linked = style_;
      linked.link = plain ? std::string(inside) : "mailto:" + std::string(inside);
      push_piece(pieces_, inside, linked);
      pending_ = after;
      return after;
    }
  }
  if (!found) return std::nullopt;
  const std::string lowered = base::ascii_lowered(inside);
  std::string_view tag = lowered;
  while (tag.ends_with('/')) tag.remove_suffix(1);
  // Slashes go first, then white space, so "br", "br/" and "br /" all match.
  if (trim_white_space(tag) == "br") {
    flush_pending(at);
    push_piece(pieces_, "\n", style_);
    pending_ = after;
    return after;
  }
  // Only an empty anchor, with "</a>" directly after the tag, is read; other "a" tags stay
  // literal. One with neither id nor name is dropped.
  if (lowered.starts_with("a ")) {
    const std::string_view rest = text_.substr(after);
    if (rest.size() >= 4 && (rest[0] == '<' && rest[1] == '/' && (rest[2] == 'a' || rest[2] == 'A') && rest[3] == '>')) {
      flush_pending(at);
      std::optional<std::string> name = tag_attribute(inside, "id");
      if (!name) name = tag_attribute(inside, "name");
      if (name) {
        Piece piece;
        piece.kind = Piece::Kind::finished;
        piece.item = ModelInline::Anchor{std::move(*name)};
        pieces_.push_back(std::move(piece));
      }
      pending_ = after + 4;
      return pending_;
    }
  }
  return std::nullopt;
}

std::size_t InlineParser::delimiter_run(std::size_t at) {
  flush_pending(at);
  const char c = text_[at];
  const std::size_t n = run_length(at);
  // The edges of the text count as white space, so a run at the start can open but not close.
  const char32_t before = at == 0 ? U' ' : code_point_before(text_, at);
  const char32_t after = at + n >= text_.size() ? U' ' : code_point_at(text_, at + n);
  const bool before_space = is_white_space(before);
  const bool after_space = is_white_space(after);
  const bool before_punct = is_punctuation(before);
  const bool after_punct = is_punctuation(after);
  // A run is left-flanking when it leans on the text after it and right-flanking when it leans on
  // the text before it. In "a*b" it is both; in "a * b" it is neither.
  const bool left = !after_space && (!after_punct || before_space || before_punct);
  const bool right = !before_space && (!before_punct || after_space || after_punct);
  bool can_open = false;
  bool can_close = false;
  if (c == '*') {
    can_open = left;
    can_close = right;
  } else if (c == '_') {
    // Underscores are stricter: between two letters a run is both flanking and touches no
    // punctuation, so "snake_case" stays text.
    can_open = left && (!right || before_punct);
    can_close = right && (!left || after_punct);
  } else if (n == 2) {
    // Tildes delimit only in runs of exactly two; other lengths are literal.
    can_open = left;
    can_close = right;
  }
  if (!can_open && !can_close) {
    push_piece(pieces_, text_.substr(at, n), style_);
  } else {
    Piece piece;
    piece.kind = Piece::Kind::run;
    piece.character = c;
    piece.length = n;
    piece.remaining = n;
    piece.can_open = can_open;
    piece.can_close = can_close;
    pieces_.push_back(std::move(piece));
  }
  pending_ = at + n;
  return at + n;
}

void InlineParser::pair_runs() {
  // Indexes of runs that may still open, in ascending order, which lets the search below stop at
  // the floor.
  std::vector<std::size_t> stack;
  // [character][length % 3][closer can open]: openers at or below the index are not searched.
  std::array<std::array<std::array<std::optional<std::size_t>, 2>, 3>, 3> bottom{};
  const auto char_index = [](char c) { return c == '*' ? 0 : c == '_' ? 1 : 2; };
  for (std::size_t r = 0; r < pieces_.size(); ++r) {
    if (pieces_[r].kind != Piece::Kind::run) continue;
    if (!pieces_[r].can_close) {
      if (pieces_[r].can_open && pieces_[r].remaining > 0) stack.push_back(r);
      continue;
    }
    while (pieces_[r].remaining > 0) {
      Piece& closer = pieces_[r];
      auto& floor = bottom[char_index(closer.character)][closer.length % 3][closer.can_open ? 1 : 0];
      std::optional<std::size_t> found;
      for (std::size_t s = stack.size(); s-- > 0;) {
        const std::size_t o = stack[s];
        if (floor && o <= *floor) break;
        const Piece& opener = pieces_[o];
        if (opener.character != closer.character || !opener.can_open || opener.remaining == 0) continue;
        if (closer.character == '~' && (opener.remaining < 2 || closer.remaining == 1)) continue;
        // The rule of three: if either run could both open and close, lengths adding up to a
        // multiple of three do not match unless both are multiples themselves. In "*a**b*" the
        // inner "**" thus pairs with neither "*", and the outer two enclose "a**b".
        const bool odd_match = (opener.can_close || closer.can_open) && (opener.length + closer.length) % 3 == 0 &&
                               !(opener.length % 3 == 0 && closer.length % 3 == 0);
        if (odd_match) continue;
        found = s;
        break;
      }
      if (!found) {
        // No opener before this run suits a closer of this class, so later closers of the class
        // skip that part of the stack. This keeps long rows of unmatched runs from being searched
        // again and again.
        floor = r == 0 ? 0 : r - 1;
        // A closer without a partner, or with characters left over, can still open for a later
        // run.
        if (closer.can_open) stack.push_back(r);
        break;
      }
      Piece& opener = pieces_[stack[*found]];
      Emphasis kind;
      std::size_t used;
      if (closer.character == '~') {
        kind = Emphasis::strike;
        used = 2;
      } else if (opener.remaining == 1 || closer.remaining == 1) {
        kind = Emphasis::emphasis;
        used = 1;
      } else {
        // Two characters are used while both runs have them: "***a***" first pairs as strong,
        // leaving one on each side, which then pairs as emphasis.
        kind = Emphasis::strong;
        used = 2;
      }
      opener.remaining -= used;
      closer.remaining -= used;
      opener.opens.push_back(kind);
      closer.closes.push_back(kind);
      // Openers between the pair are discarded, so emphasis cannot overlap; the opener itself
      // stays while it has characters left.
      stack.resize(opener.remaining == 0 ? *found : *found + 1);
    }
  }
}

Inlines InlineParser::assemble() {
  Inlines out;
  // Counters rather than flags, as emphasis of one kind can nest and must last until its outermost
  // end.
  std::size_t italic = 0;
  std::size_t bold = 0;
  std::size_t strike = 0;
  std::optional<SpanStyle> last_text_style;
  // The pieces are not needed after this: their texts move into the runs.
  for (Piece& piece : pieces_) {
    switch (piece.kind) {
      case Piece::Kind::text:
        model::push_owned_text(out, std::move(piece.text), emphasised(piece.style, italic > 0, bold > 0, strike > 0));
        last_text_style = piece.style;
        break;
      case Piece::Kind::finished:
        // Text from inside a link takes on the emphasis open around the link; other finished items
        // are passed on as they are.
        if (auto* text = piece.item.get_if<ModelInline::Text>())
          model::push_owned_text(out, std::move(text->text),
                                 emphasised(text->style, italic > 0, bold > 0, strike > 0));
        else
          model::push_inline(out, piece.item);
        break;
      case Piece::Kind::run: {
        // Closing comes before opening because one run can do both, and its unmatched characters
        // are written between the two.
        for (Emphasis kind : piece.closes) {
          std::size_t& counter = kind == Emphasis::emphasis ? italic : kind == Emphasis::strong ? bold : strike;
          if (counter > 0) --counter;
        }
        if (piece.remaining > 0) {
          SpanStyle style = last_text_style.value_or(SpanStyle{});
          style.bold = style.italic = style.strike = false;
          model::push_owned_text(out, std::string(piece.remaining, piece.character),
                                 emphasised(style, italic > 0, bold > 0, strike > 0));
        }
        for (Emphasis kind : piece.opens) {
          std::size_t& counter = kind == Emphasis::emphasis ? italic : kind == Emphasis::strong ? bold : strike;
          ++counter;
        }
        break;
      }
    }
  }
  return out;
}

Inlines InlineParser::parse() {
  std::size_t at = 0;
  // Pieces past what a paragraph may hold in runs are not looked for: the rest is literal text.
  while (at < text_.size() && pieces_.size() < kMaxPieces) {
    const char c = text_[at];
    std::optional<std::size_t> next;
    switch (c) {
      case '\\': next = escape(at); break;
      case '&': next = reference(at); break;
      case '`': next = code_span(at); break;
      case '!': next = link(at); break;
      // A note reference is tried first; a label that is not defined falls through to the link
      // parser.
      case '[': next = note_reference(at); if (!next) next = link(at); break;
      case '<': next = angle(at); break;
      case '*':
      case '_':
      case '~': next = delimiter_run(at); break;
      default: break;
    }
    // A character that starts nothing stays in the pending text, and moving on by one byte is
    // enough because no byte of a multi-byte character equals a markup character.
    at = next ? *next : at + 1;
  }
  // The tail must become a piece before the runs are paired and assembled; it also holds all that
  // was left when the piece limit stopped the scan.
  flush_pending(text_.size());
  pair_runs();
  return assemble();
}

}  // namespace

// Beyond ASCII, whatever is not a control, alphabetic, numeric or white space counts, so symbols
// such as "€" flank like punctuation.
bool is_punctuation(char32_t cp) {
  if (is_ascii_punctuation(cp)) return true;
  if (cp < 128 && ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))) return false;
  if (cp <= 31 || (cp >= 127 && cp <= 159)) return false;
  const auto c = static_cast<UChar32>(cp);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return false;
  if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) return false;
  return true;
}

bool is_blank(std::string_view text) { return base::trim_white_space_start(text).empty(); }

// "a\)b" gives "a)b", while in "a\b" the backslash stays, since a letter cannot be escaped.
std::string unescape_destination(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && is_ascii_punctuation(static_cast<unsigned char>(text[i + 1]))) continue;
    out += text[i];
  }
  return out;
}

// The name must be given in lower case: the search runs over a lowered copy, while the value is
// cut from the tag itself at the same offsets and so keeps its case.
std::optional<std::string> tag_attribute(std::string_view tag, std::string_view name) {
  const std::string lowered = base::ascii_lowered(tag);
  std::size_t from = 0;
  while (true) {
    const std::size_t match = lowered.find(name, from);
    if (match == std::string::npos) return std::nullopt;
    from = match + 1;
    // White space must come before the name, so "id" is not found within "data-id".
    if (match == 0 || !base::is_ascii_space(lowered[match - 1])) continue;
    std::size_t p = match + name.size();
    while (p < tag.size() && base::is_ascii_space(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && base::is_ascii_space(tag[p])) ++p;
    if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
      // A quoted value without its closing quote gives no attribute at all.
      const std::size_t end = tag.find(tag[p], p + 1);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(tag.substr(p + 1, end - p - 1));
    }
    std::size_t end = p;
    while (end < tag.size() && !base::is_ascii_space(tag[end]) && tag[end] != '>') ++end;
    if (end == p) return std::nullopt;
    return std::string(tag.substr(p, end - p));
  }
}

// Pictures, anchors and note references add nothing; styles are lost.
std::string plain_text_of(const Inlines& inlines) {
  std::string out;
  for (const ModelInline& item : inlines) {
    if (const auto* text = item.get_if<ModelInline::Text>()) out += text->text;
  }
  return out;
}

namespace {
// Set by PictureScope for the parsing done on this thread, and not owned; null means pictures are
// not looked up.
thread_local const PictureSource* t_picture_source = nullptr;
}  // namespace

namespace {
thread_local NoteDefinitions* t_notes = nullptr;
}  // namespace

// Restores the previous notes at its end, so scopes can nest on a thread and must end in reverse
// order. The definitions must outlive the scope.
NoteScope::NoteScope(NoteDefinitions* notes) : previous_(t_notes) { t_notes = notes; }
NoteScope::~NoteScope() { t_notes = previous_; }
NoteDefinitions* NoteScope::current() { return t_notes; }

std::optional<ModelInline::NoteRef> NoteDefinitions::reference(std::string_view label) {
  const std::string key(label);
  // Only labels already in defined are references, so definitions have to be collected before the
  // text is parsed.
  if (!defined.contains(key)) return std::nullopt;
  if (const auto found = numbers.find(key); found != numbers.end()) return found->second;
  // Digits after the endnote prefix make an endnote; "endnote-" alone or "endnote-x" is a
  // footnote. The label chooses only the kind: the number comes from the count of that kind, in
  // order of first reference.
  const std::string_view rest = label.starts_with(kEndnoteLabel) ? label.substr(kEndnoteLabel.size()) : "";
  const bool endnote = !rest.empty() && std::ranges::all_of(rest, [](char c) { return c >= '0' && c <= '9'; });
  const doc::NoteKind kind = endnote ? doc::NoteKind::Endnote : doc::NoteKind::Footnote;
  const ModelInline::NoteRef ref{kind, ++counts[endnote ? 1 : 0]};
  // Later references to the label find this entry and share the number; numbered keeps the order
  // of first reference.
  numbers.emplace(key, ref);
  numbered.emplace_back(key, ref);
  return ref;
}

std::optional<std::pair<std::string_view, std::size_t>> note_definition(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && at < 4 && line[at] == ' ') ++at;
  // Up to three spaces may come before the label; a fourth makes the line something else.
  if (at > 3 || line.substr(at, 2) != "[^") return std::nullopt;
  const std::size_t close = line.find(']', at + 2);
  if (close == std::string_view::npos || close == at + 2 || close + 1 >= line.size() || line[close + 1] != ':')
    return std::nullopt;
  const std::string_view label = line.substr(at + 2, close - at - 2);
  if (label.find_first_of(" \t[") != std::string_view::npos) return std::nullopt;
  // The label is a view into the line, and the offset is that just after the colon: "[^1]: text"
  // gives "1" and 5.
  return std::pair{label, close + 2};
}

PictureScope::PictureScope(const PictureSource* source) : previous_(t_picture_source) { t_picture_source = source; }
PictureScope::~PictureScope() { t_picture_source = previous_; }
const PictureSource* PictureScope::current() { return t_picture_source; }

// Each call has its own budget, backtick index and delimiter stack; depth is what nested calls
// carry on.
Inlines parse_inlines(std::string_view text, const SpanStyle& style, std::size_t depth) {
  InlineParser parser(text, style, depth);
  return parser.parse();
}

}  // namespace formats::markdown
