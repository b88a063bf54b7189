// The tolerant, namespace-normalising XML reader: one pass over the bytes straight into the
// arena of the tree. End-tag names are not checked, unknown entities and bad character
// references vanish, faulty attributes are skipped, open elements are closed at the end of
// input and nothing after the root element is read. No DTD is ever read or expanded.
#include <fmt/format.h>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/read_budget.h"
#include "base/utf8.h"
#include "docx/xml.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace docx {
namespace {

constexpr std::uint64_t kMaxElements = 8'000'000;
constexpr std::size_t kMaxOpen = 256;
constexpr std::string_view kDeepContentNote = "content nested more than 256 XML elements deep was left out";
static_assert(kMaxOpen == 256, "the note names the limit");

// Character classes of ASCII bytes; bytes from 0x80 up count as name characters.
enum : std::uint8_t { kNameStart = 1, kName = 2, kSpace = 4, kValueSpecial = 8 };

constexpr std::array<std::uint8_t, 256> make_classes() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t k = 0;
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alpha || c == '_' || c == ':' || c >= 0x80) k |= kNameStart | kName;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= kName;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= kSpace;
    if (c == '&' || c == '\t' || c == '\n' || c == '\r' || c >= 0x80) k |= kValueSpecial;
    t[static_cast<std::size_t>(c)] = k;
  }
  return t;
}
constexpr auto kClass = make_classes();

inline bool is(char c, std::uint8_t k) { return kClass[static_cast<unsigned char>(c)] & k; }

// Offset of the first '<', '&' or non-ASCII byte of p[0..n), or n.
std::size_t find_text_stop(const char* p, std::size_t n) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)), v);
    if (const int m = _mm_movemask_epi8(hit)) return i + static_cast<std::size_t>(__builtin_ctz(m));
  }
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '<' || c == '&' || c >= 0x80) return i;
  }
  return n;
}

bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void append_lossy(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const auto d = base::utf8::decode_lossy(bytes, i);
    if (d.scalar == base::utf8::kReplacement && !base::utf8::decode(bytes, i))
      base::utf8::append(out, base::utf8::kReplacement);
    else
      out.append(bytes.substr(i, d.length));
    i += d.length;
  }
}

// The value of a character reference body ("#65", "#x41"), when it denotes an XML character.
std::optional<std::uint32_t> char_ref_value(std::string_view body) {
  std::uint32_t base = 10;
  std::size_t i = 1;
  if (body.size() > 1 && body[1] == 'x') {
    base = 16;
    i = 2;
  }
  if (i >= body.size()) return std::nullopt;
  std::uint32_t v = 0;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    std::uint32_t d;
    if (c >= '0' && c <= '9')
      d = static_cast<std::uint32_t>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
    v = v * base + d;
    if (v > 0x10FFFF) return std::nullopt;
  }
  if (!is_xml_char(v)) return std::nullopt;
  return v;
}

std::optional<char> predefined_entity(std::string_view name) {
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  return std::nullopt;
}

// UTF-16 text (after its byte-order mark) to UTF-8; unpaired surrogates become U+FFFD and a
// trailing odd byte is dropped.
std::string utf16_to_utf8(std::string_view in, bool little_endian) {
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  const std::size_t units = in.size() / 2;
  auto unit = [&](std::size_t k) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(in[2 * k]);
    const auto b = static_cast<unsigned char>(in[2 * k + 1]);
    return little_endian ? (a | (b << 8)) : ((a << 8) | b);
  };
  for (std::size_t k = 0; k < units; ++k) {
    const std::uint32_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      const std::uint32_t lo = unit(k + 1);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        base::utf8::append(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++k;
        continue;
      }
    }
    base::utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? base::utf8::kReplacement : u);
  }
  return out;
}

struct XmlFault {
  DocxError error;
};

// One attribute as written in a tag.
struct RawAttr {
  std::string_view name;
  std::string_view value;  // between the quotes
};

// Canonical names by raw name, valid for one generation of namespace bindings. Open
// addressing; a slot of an older generation counts as empty.
class NameCache {
 public:
  NameCache() : slots_(256) {}

  const std::string_view* find(std::string_view raw, std::uint32_t gen) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash(raw) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.used || s.gen != gen) return nullptr;
      if (s.raw == raw) return &s.canonical;
    }
  }

  void insert(std::string_view raw, std::string_view canonical, std::uint32_t gen) {
    if (gen != gen_) {
      gen_ = gen;
      live_ = 0;
    }
    if ((live_ + 1) * 2 > slots_.size()) grow();
    place(Slot{raw, canonical, gen, true});
    ++live_;
  }

 private:
  struct Slot {
    std::string_view raw;
    std::string_view canonical;
    std::uint32_t gen = 0;
    bool used = false;
  };

  // Mixes the first and last bytes (up to 8 each) and the length; names are short.
  static std::size_t hash(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + n - 8, 8);
    } else if (n >= 4) {
      std::uint32_t x, y;
      std::memcpy(&x, p, 4);
      std::memcpy(&y, p + n - 4, 4);
      a = x;
      b = y;
    } else if (n > 0) {
      a = p[0] | (std::uint64_t{p[n / 2]} << 8) | (std::uint64_t{p[n - 1]} << 16);
    }
    std::uint64_t h = (a ^ (n * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    h ^= (b + (h >> 31)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  void place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash(slot.raw) & mask;
    while (slots_[i].used && slots_[i].gen == gen_) i = (i + 1) & mask;
    slots_[i] = slot;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.used && s.gen == gen_) place(s);
  }

  std::vector<Slot> slots_;
  std::uint32_t gen_ = 0;
  std::size_t live_ = 0;
};

// Which cut of a piece that did not parse stands inside an element: the one it begins at (it
// closes the body), the one it ends at (elements are still open there), or either (another
// fault, such as a cut inside a comment).
enum class BadCut : std::uint8_t { None, Begin, End, Either };

// One stretch of a body parsed apart: its top-level nodes, built in an arena of its own, and
// what parsing it spent. Not `ok` when the stretch does not parse as a run of whole elements
// (a cut inside an element, or a fault of any kind).
struct Piece {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::unique_ptr<XmlArena> arena;
  std::vector<XmlNode> nodes;
  base::Spending spending;
  std::uint64_t elements = 0;
  bool ok = false;
  BadCut bad = BadCut::None;
};

// The open elements a body piece starts below: the root and the body.
constexpr std::size_t kPieceBase = 2;

class Parser {
 public:
  Parser(std::string_view in, XmlArena& arena) : in_(in), arena_(arena) {
    open_.reserve(kMaxOpen + 1);
    scratch_.reserve(256);
    xml_ns_ = *xml::namespace_index("http://www.w3.org/XML/1998/namespace");
  }

  // A parser of one body piece, [begin, end) of the whole input, starting with the bindings
  // the body's parser has inside the body.
  Parser(std::string_view whole, std::size_t begin, std::size_t end, XmlArena& arena, const Parser& body)
      : Parser(whole.substr(0, end), arena) {
    pos_ = begin;
    piece_ = true;
    bindings_ = body.bindings_;
    current_ = body.current_;
    for (std::size_t k = 0; k < kPieceBase; ++k) open_.push_back(Open{XmlElement{}, 0, bindings_.size()});
  }

  // Body pieces: the wanted piece size and the arenas of pieces kept for the tree.
  void split_body(const XmlPieces& pieces, std::vector<std::unique_ptr<XmlArena>>& kept) {
    pieces_ = &pieces;
    kept_arenas_ = &kept;
  }
  std::size_t pieces_used() const { return pieces_used_; }

  // Parses the piece; its nodes are those of the body between its ends.
  void run_piece(Piece& piece) {
    const base::SpendingRecorder recorder;
    try {
      parse();
      piece.ok = true;
      piece.nodes = std::move(scratch_);
    } catch (XmlFault&) {
      piece.ok = false;
      piece.bad = bad_cut_;
    }
    piece.elements = elements_;
    piece.spending = recorder.spending();
  }

  // Parses into `root`; the first fault ends the parse.
  std::optional<DocxError> run(XmlElement& root) {
    try {
      parse();
    } catch (XmlFault& f) {
      return std::move(f.error);
    }
    if (!root_) return DocxError(DocxError::Xml{"no root element"});
    root = std::move(*root_);
    return std::nullopt;
  }

 private:
  // ---- faults ----
  [[noreturn]] void fault(std::string detail) {
    throw XmlFault{DocxError(DocxError::Xml{std::move(detail)})};
  }
  [[noreturn]] void fault_at(std::string_view what, std::size_t at) {
    fault(fmt::format("{} at byte {}", what, at));
  }
  [[noreturn]] void decode_fault(std::size_t at) {
    fault(fmt::format("cannot decode input using UTF-8: invalid byte sequence at byte {}", at));
  }
  // Input ending inside markup: in a piece, the cut at its end stands inside it.
  [[noreturn]] void eof_fault(std::string_view what, std::size_t at) {
    bad_cut_ = BadCut::End;
    fault_at(what, at);
  }
  [[noreturn]] void eof_in_tag() {
    bad_cut_ = BadCut::End;
    fault("unexpected end of input inside a tag");
  }

  // ---- scanning ----
  std::size_t skip_space(std::size_t p) const {
    while (p < in_.size() && is(in_[p], kSpace)) ++p;
    return p;
  }
  std::size_t scan_name(std::size_t p) const {
    while (p < in_.size() && is(in_[p], kName)) ++p;
    return p;
  }
  bool starts_with_at(std::size_t p, std::string_view s) const {
    return in_.size() - p >= s.size() && in_.compare(p, s.size(), s) == 0;
  }

  void parse() {
    const std::size_t n = in_.size();
    while (pos_ < n) {
      if (in_[pos_] != '<') {
        text();
        continue;
      }
      if (n - pos_ < 2) eof_fault("unexpected end of input in markup", pos_);
      const char c = in_[pos_ + 1];
      if (c == '/') {
        end_tag();
      } else if (c == '?') {
        skip_until(pos_ + 2, "?>", "unterminated processing instruction");
      } else if (c == '!') {
        bang();
      } else if (is(c, kNameStart)) {
        start_tag();
      } else {
        fault_at("invalid markup", pos_);
      }
      if (root_) return;
    }
    if (piece_) {
      // A piece ends where the next begins: between two elements of the body.
      if (open_.size() != kPieceBase || skipped_open_ != 0) {
        bad_cut_ = BadCut::End;
        fault("a piece ends inside an element");
      }
      flush_text();
      return;
    }
    // End of input: close what is still open, innermost first.
    while (!open_.empty()) close_innermost();
  }

  void skip_until(std::size_t from, std::string_view end, std::string_view what) {
    const std::size_t e = in_.find(end, from);
    if (e == std::string_view::npos) eof_fault(what, pos_);
    pos_ = e + end.size();
  }

  void bang() {
    if (starts_with_at(pos_, "<!--")) {
      skip_until(pos_ + 4, "-->", "unterminated comment");
    } else if (starts_with_at(pos_, "<![CDATA[")) {
      const std::size_t start = pos_ + 9;
      const std::size_t e = in_.find("]]>", start);
      if (e == std::string_view::npos) eof_fault("unterminated CDATA section", pos_);
      if (keeps_text()) {
        const std::string_view content = in_.substr(start, e - start);
        if (base::utf8::is_valid(content))
          add_text(content);
        else
          append_lossy(pending_materialise(), content);
      }
      pos_ = e + 3;
    } else if (starts_with_at(pos_, "<!DOCTYPE")) {
      skip_doctype();
    } else {
      fault_at("invalid markup", pos_);
    }
  }

  // Passes over a document type declaration, internal subset included, reading nothing.
  void skip_doctype() {
    std::size_t p = pos_ + 9;
    int depth = 0;
    char quote = 0;
    for (; p < in_.size(); ++p) {
      const char c = in_[p];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++depth;
      } else if (c == ']') {
        if (depth > 0) --depth;
      } else if (c == '>' && depth == 0) {
        pos_ = p + 1;
        return;
      }
    }
    eof_fault("unterminated document type declaration", pos_);
  }

  // ---- character data ----
  // Text inside an element that is kept; outside the root or inside a passed-over element
  // it is read over.
  bool keeps_text() const { return !open_.empty() && skipped_open_ == 0; }

  void text() {
    const std::size_t n = in_.size();
    while (pos_ < n) {
      const std::size_t start = pos_;
      pos_ += find_text_stop(in_.data() + pos_, n - pos_);
      if (pos_ > start && keeps_text()) add_text(in_.substr(start, pos_ - start));
      if (pos_ >= n) return;
      const auto c = static_cast<unsigned char>(in_[pos_]);
      if (c == '<') return;
      if (c == '&') {
        reference();
        continue;
      }
      // A non-ASCII sequence: must be valid UTF-8 when it is kept.
      const auto d = base::utf8::decode(in_, pos_);
      if (!keeps_text()) {
        pos_ += d ? d->length : 1;
        continue;
      }
      if (!d) decode_fault(pos_);
      add_text(in_.substr(pos_, d->length));
      pos_ += d->length;
    }
  }

  void reference() {
    const std::size_t amp = pos_;
    std::size_t p = amp + 1;
    if (p < in_.size() && in_[p] == '#') {
      ++p;
      while (p < in_.size() && ((in_[p] >= '0' && in_[p] <= '9') || (in_[p] >= 'a' && in_[p] <= 'z') ||
                                (in_[p] >= 'A' && in_[p] <= 'Z')))
        ++p;
      if (p >= in_.size() || in_[p] != ';' || p == amp + 2) fault_at("invalid character reference", amp);
      pos_ = p + 1;
      if (!keeps_text()) return;
      if (const auto v = char_ref_value(in_.substr(amp + 1, p - amp - 1)))
        base::utf8::append(pending_materialise(), *v);
      return;
    }
    if (p >= in_.size() || !is(in_[p], kNameStart)) fault_at("invalid reference", amp);
    p = scan_name(p);
    if (p >= in_.size() || in_[p] != ';') fault_at("invalid reference", amp);
    pos_ = p + 1;
    if (!keeps_text()) return;
    const std::string_view name = in_.substr(amp + 1, p - amp - 1);
    if (!base::utf8::is_valid(name)) decode_fault(amp + 1 + base::utf8::valid_up_to(name));
    if (const auto ch = predefined_entity(name)) add_text_copy(std::string_view(&*ch, 1));
  }

  // Text pending for the innermost open element: a view into the input while it is one
  // contiguous stretch, copied into a buffer once other pieces join it.
  void add_text(std::string_view piece) {
    if (pending_in_buf_) {
      pending_buf_.append(piece);
    } else if (pending_view_.empty()) {
      pending_view_ = piece;
    } else if (pending_view_.data() + pending_view_.size() == piece.data()) {
      pending_view_ = std::string_view(pending_view_.data(), pending_view_.size() + piece.size());
    } else {
      pending_materialise().append(piece);
    }
  }
  // Text that does not come from the input as it stands (references, repaired CDATA).
  void add_text_copy(std::string_view piece) { pending_materialise().append(piece); }

  std::string& pending_materialise() {
    if (!pending_in_buf_) {
      pending_buf_.assign(pending_view_);
      pending_view_ = {};
      pending_in_buf_ = true;
    }
    return pending_buf_;
  }

  void flush_text() {
    if (pending_in_buf_) {
      if (!pending_buf_.empty()) scratch_.emplace_back(arena_.store(pending_buf_));
      pending_buf_.clear();
      pending_in_buf_ = false;
    } else if (!pending_view_.empty()) {
      scratch_.emplace_back(arena_.store(pending_view_));
      pending_view_ = {};
    }
  }

  // ---- tags ----
  void end_tag() {
    const std::size_t at = pos_;
    std::size_t p = scan_name(pos_ + 2);
    p = skip_space(p);
    if (p >= in_.size()) eof_in_tag();
    if (in_[p] != '>') fault_at("invalid end tag", at);
    pos_ = p + 1;
    if (skipped_open_ > 0) {
      --skipped_open_;
      return;
    }
    if (open_.empty()) fault_at("end tag without an open element", at);
    if (piece_ && open_.size() <= kPieceBase) {
      bad_cut_ = BadCut::Begin;
      fault("a piece closes the body");
    }
    close_innermost();
  }

  void start_tag() {
    const std::size_t at = pos_;
    const std::size_t name_end = scan_name(pos_ + 1);
    const std::string_view raw_name = in_.substr(pos_ + 1, name_end - pos_ - 1);
    raw_attrs_.clear();
    std::size_t p = name_end;
    bool empty = false;
    for (;;) {
      p = skip_space(p);
      if (p >= in_.size()) eof_in_tag();
      const char c = in_[p];
      if (c == '>') {
        ++p;
        break;
      }
      if (c == '/') {
        if (p + 1 >= in_.size()) eof_in_tag();
        if (in_[p + 1] != '>') fault_at("invalid markup in tag", p);
        p += 2;
        empty = true;
        break;
      }
      if (!is(c, kNameStart)) fault_at("invalid markup in tag", p);
      p = attribute(p);
    }
    pos_ = p;

    if (++elements_ > kMaxElements) throw XmlFault{DocxError(DocxError::Limit{"too many XML elements"})};
    // An element opening below the deepest level kept is passed over with all it holds; what
    // stands above it is kept.
    if (skipped_open_ > 0 || (!empty && open_.size() >= kMaxOpen)) {
      if (skipped_open_ == 0) base::note_read_change(kDeepContentNote);
      if (!empty) ++skipped_open_;
      return;
    }
    const std::size_t mark = bindings_.size();
    declare_namespaces(at);
    XmlElement el;
    el.name = canonical(raw_name, true);
    // The elements that become blocks spend from the read's budget as they are met, in every
    // part and at every depth, so a file past it is refused before its tree is whole.
    if ((el.name == "w:p" || el.name == "w:tc" || el.name == "w:tbl") && !base::spend_blocks())
      throw XmlFault{DocxError(DocxError::Limit{base::spent_limit()})};
    build_attrs(el);

    if (empty) {
      unbind(mark);
      if (open_.empty()) {
        root_.emplace(std::move(el));
        return;
      }
      flush_text();
      scratch_.emplace_back(std::move(el));
      return;
    }
    flush_text();
    open_.push_back(Open{std::move(el), scratch_.size(), mark});
    if (pieces_ && open_.size() == kPieceBase && open_[0].el.name == "w:document" &&
        open_[1].el.name == "w:body")
      parse_body_in_pieces(raw_name);
  }

  // ---- the body in pieces ----
  // Parses the body's content on the workers in pieces cut before an element that follows a
  // paragraph's end tag, then goes on at the body's end tag as if it had parsed the content
  // itself. The cuts of pieces that do not parse whole go and the joined pieces are parsed
  // again, for a few rounds; failing that (or near the element limit) nothing is taken and the
  // content is parsed here.
  void parse_body_in_pieces(std::string_view raw_body) {
    const std::size_t begin = pos_;
    const std::string close = "</" + std::string(raw_body);
    std::size_t end = in_.rfind(close);
    if (end == std::string_view::npos || end < begin) return;
    if (const std::size_t after = end + close.size(); after < in_.size() && in_[after] != '>' && !is(in_[after], kSpace))
      return;
    const std::size_t piece_bytes = std::max<std::size_t>(pieces_->piece_bytes, 1);
    if ((end - begin) / piece_bytes < 2) return;
    const auto workers = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
    const std::size_t count = std::min((end - begin) / piece_bytes, workers * 4);
    const std::string prefix(raw_body.substr(0, raw_body.find(':') + 1));
    const std::string para_end = "</" + prefix + "p>";
    std::vector<std::size_t> cuts{begin};
    for (std::size_t k = 1; k < count; ++k) {
      std::size_t from = std::max(begin + (end - begin) / count * k, cuts.back() + 1);
      while (from < end) {
        const std::size_t hit = in_.find(para_end, from);
        if (hit == std::string_view::npos || hit >= end) {
          from = end;
          break;
        }
        const std::size_t next = skip_space(hit + para_end.size());
        if (next + 1 < end && in_[next] == '<' && is(in_[next + 1], kNameStart)) {
          cuts.push_back(next);
          break;
        }
        from = hit + 1;
      }
      if (from >= end) break;
    }
    cuts.push_back(end);
    if (cuts.size() < 3) return;

    constexpr int kRounds = 4;
    std::vector<Piece> pieces;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<Piece> next(cuts.size() - 1);
      std::vector<std::size_t> todo;
      std::size_t kept = 0;
      for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        next[k].begin = cuts[k];
        next[k].end = cuts[k + 1];
        // A piece of the last round with the same ends is kept.
        while (kept < pieces.size() && pieces[kept].begin < cuts[k]) ++kept;
        if (kept < pieces.size() && pieces[kept].begin == cuts[k] && pieces[kept].end == cuts[k + 1])
          next[k] = std::move(pieces[kept]);
        else
          todo.push_back(k);
      }
      pieces = std::move(next);
      tbb::parallel_for(std::size_t{0}, todo.size(), [&](std::size_t i) {
        Piece& piece = pieces[todo[i]];
        piece.arena = std::make_unique<XmlArena>(std::clamp<std::size_t>((piece.end - piece.begin) * 2, 4096, std::size_t{8} << 20));
        Parser parser(in_, piece.begin, piece.end, *piece.arena, *this);
        parser.run_piece(piece);
      });
      // The cuts inside elements go; the body's own ends stay. A piece begun inside markup
      // can fail only at its end: after the first round both its cuts go.
      std::vector<bool> keep(cuts.size(), true);
      bool dropped = false;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const BadCut bad = round > 0 && pieces[k].bad != BadCut::None ? BadCut::Either : pieces[k].bad;
        if (bad == BadCut::Begin || bad == BadCut::Either) keep[k] = false;
        if (bad == BadCut::End || bad == BadCut::Either) keep[k + 1] = false;
        dropped = dropped || bad != BadCut::None;
      }
      if (!dropped) return take_pieces(pieces, end);
      keep.front() = keep.back() = true;
      std::vector<std::size_t> joined;
      for (std::size_t k = 0; k < cuts.size(); ++k)
        if (keep[k]) joined.push_back(cuts[k]);
      if (joined.size() < 3 || joined.size() == cuts.size()) return;
      cuts = std::move(joined);
    }
  }

  // Takes the parsed pieces as the body's content, spending what they spent in their order.
  void take_pieces(std::vector<Piece>& pieces, std::size_t end) {
    std::uint64_t elements = elements_;
    for (const Piece& piece : pieces) elements += piece.elements;
    // Near the element limit the content is parsed here, which stops where the limit does.
    if (elements > kMaxElements) return;
    for (Piece& piece : pieces) {
      if (!base::spend_recorded(piece.spending)) throw XmlFault{DocxError(DocxError::Limit{base::spent_limit()})};
      scratch_.insert(scratch_.end(), std::make_move_iterator(piece.nodes.begin()),
                      std::make_move_iterator(piece.nodes.end()));
      kept_arenas_->push_back(std::move(piece.arena));
    }
    elements_ = elements;
    pieces_used_ = pieces.size();
    pos_ = end;
  }

  // Reads one attribute starting at its name; returns the position after it. A name without
  // a value, a value without quotes or a repeated name is skipped.
  std::size_t attribute(std::size_t p) {
    const std::size_t name_start = p;
    p = scan_name(p);
    const std::string_view name = in_.substr(name_start, p - name_start);
    p = skip_space(p);
    if (p >= in_.size()) eof_in_tag();
    if (in_[p] != '=') return p;  // no value
    p = skip_space(p + 1);
    if (p >= in_.size()) eof_in_tag();
    const char q = in_[p];
    if (q != '"' && q != '\'') {
      // Unquoted value: pass over it.
      while (p < in_.size() && !is(in_[p], kSpace) && in_[p] != '>' &&
             !(in_[p] == '/' && p + 1 < in_.size() && in_[p + 1] == '>'))
        ++p;
      return p;
    }
    const std::size_t close = in_.find(q, p + 1);
    if (close == std::string_view::npos) eof_in_tag();
    if (!is_repeated(name)) raw_attrs_.push_back(RawAttr{name, in_.substr(p + 1, close - p - 1)});
    return close + 1;
  }

  bool is_repeated(std::string_view name) {
    constexpr std::size_t kLinear = 16;
    if (raw_attrs_.size() < kLinear) {
      for (const RawAttr& a : raw_attrs_)
        if (a.name == name) return true;
      return false;
    }
    if (raw_attrs_.size() == kLinear || seen_.empty()) {
      seen_.clear();
      for (const RawAttr& a : raw_attrs_) seen_.insert(a.name);
    }
    return !seen_.insert(name).second;
  }

  // ---- attribute values ----
  // Decodes and normalises a value into `out`. A value with invalid UTF-8 or an unknown or
  // malformed reference is kept raw (invalid sequences replaced).
  // Decodes and normalises a value. A value with invalid UTF-8 or an unknown or malformed
  // reference is kept raw (invalid sequences replaced). The view is valid until the next call.
  std::string_view attr_value(std::string_view raw) {
    std::size_t i = 0;
    while (i < raw.size() && !is(raw[i], kValueSpecial)) ++i;
    if (i == raw.size()) return raw;
    std::string& out = value_buf_;
    out.assign(raw.substr(0, i));
    while (i < raw.size()) {
      const char c = raw[i];
      if (c == '\t' || c == '\n') {
        out.push_back(' ');
        ++i;
      } else if (c == '\r') {
        out.push_back(' ');
        i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
      } else if (c == '&') {
        const std::size_t semi = raw.find(';', i + 1);
        if (semi == std::string_view::npos) return keep_raw(raw);
        const std::string_view body = raw.substr(i + 1, semi - i - 1);
        if (!body.empty() && body[0] == '#') {
          const auto v = char_ref_value(body);
          if (!v) return keep_raw(raw);
          base::utf8::append(out, *v);
        } else {
          const auto ch = predefined_entity(body);
          if (!ch) return keep_raw(raw);
          out.push_back(*ch);
        }
        i = semi + 1;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        const auto d = base::utf8::decode(raw, i);
        if (!d) return keep_raw(raw);
        out.append(raw.substr(i, d->length));
        i += d->length;
      } else {
        out.push_back(c);
        ++i;
      }
    }
    return out;
  }

  std::string_view keep_raw(std::string_view raw) {
    value_buf_.clear();
    append_lossy(value_buf_, raw);
    return value_buf_;
  }

  // ---- namespaces ----
  struct Binding {
    std::string_view prefix;
    int ns;    // index into NAMESPACES, kUnknownNs, or kNoNs (an undeclared default)
    int prev;  // the binding this one hides, or -1
  };
  static constexpr int kUnknownNs = -1;
  static constexpr int kNoNs = -2;

  void declare_namespaces(std::size_t at) {
    for (const RawAttr& a : raw_attrs_) {
      if (!a.name.starts_with("xmlns")) continue;
      std::string_view prefix;
      if (a.name.size() == 5) {
        prefix = {};
      } else if (a.name[5] == ':') {
        prefix = a.name.substr(6);
        if (prefix.empty() || prefix.find(':') != std::string_view::npos)
          fault_at("bad namespace declaration", at);
      } else {
        continue;  // an ordinary attribute such as "xmlnsfoo"
      }
      const std::string_view uri = attr_value(a.value);
      const bool is_xml_uri = uri == xml::NAMESPACES[xml_ns_].uri;
      if (prefix == "xmlns" || uri == "http://www.w3.org/2000/xmlns/" ||
          (prefix == "xml") != is_xml_uri || (uri.empty() && !prefix.empty()))
        fault_at("bad namespace declaration", at);
      int ns = kNoNs;
      if (!uri.empty()) {
        const auto idx = xml::namespace_index(uri);
        ns = idx ? static_cast<int>(*idx) : kUnknownNs;
      }
      bind(prefix, ns);
    }
  }

  void bind(std::string_view prefix, int ns) {
    auto [it, fresh] = current_.try_emplace(prefix, -1);
    bindings_.push_back(Binding{prefix, ns, it->second});
    it->second = static_cast<int>(bindings_.size() - 1);
    ++generation_;
  }

  void unbind(std::size_t mark) {
    if (bindings_.size() > mark) ++generation_;
    while (bindings_.size() > mark) {
      const Binding& b = bindings_.back();
      current_[b.prefix] = b.prev;
      bindings_.pop_back();
    }
  }

  // The namespace bound to a prefix: an index, kUnknownNs, or kNoNs when unbound.
  int lookup(std::string_view prefix) const {
    if (prefix == "xml") {
      // Bound without declaration (a declaration may only repeat the same name).
      return static_cast<int>(xml_ns_);
    }
    if (current_.empty()) return kNoNs;
    const auto it = current_.find(prefix);
    if (it == current_.end() || it->second < 0) return kNoNs;
    return bindings_[static_cast<std::size_t>(it->second)].ns;
  }

  // Canonical name of a raw name into `out`.
  void resolve_name(std::string_view raw, bool element, std::string& out) {
    out.clear();
    const std::size_t colon = raw.find(':');
    std::string_view local = raw;
    int ns = kNoNs;
    if (colon != std::string_view::npos) {
      local = raw.substr(colon + 1);
      if (colon > 0) ns = lookup(raw.substr(0, colon));
    } else if (element) {
      ns = lookup({});
    }
    if (ns >= 0) {
      out.append(xml::NAMESPACES[static_cast<std::size_t>(ns)].prefix).push_back(':');
    } else if (ns == kUnknownNs) {
      out.append("?:");
    }
    if (base::utf8::is_valid(local))
      out.append(local);
    else
      append_lossy(out, local);
  }

  void build_attrs(XmlElement& el) {
    std::size_t kept = 0;
    for (const RawAttr& a : raw_attrs_)
      if (!is_declaration(a.name)) ++kept;
    if (kept == 0) return;
    el.attrs.reserve(arena_, kept);
    for (const RawAttr& a : raw_attrs_) {
      if (is_declaration(a.name)) continue;
      const std::string_view name = canonical(a.name, false);
      el.attrs.push_back(arena_, XmlAttr{name, arena_.store(attr_value(a.value))});
    }
  }

  // The interned canonical name of a raw name.
  std::string_view canonical(std::string_view raw, bool element) {
    NameCache& cache = element ? element_names_ : attr_names_;
    if (const std::string_view* hit = cache.find(raw, generation_)) return *hit;
    resolve_name(raw, element, name_buf_);
    const std::string_view name = arena_.store(name_buf_);
    cache.insert(raw, name, generation_);
    return name;
  }

  static bool is_declaration(std::string_view name) {
    return name == "xmlns" || name.starts_with("xmlns:");
  }

  // ---- element stack ----
  struct Open {
    XmlElement el;
    std::size_t child_start;  // first of its children in scratch_
    std::size_t binding_mark;
  };

  void close_innermost() {
    flush_text();
    Open& o = open_.back();
    const std::size_t count = scratch_.size() - o.child_start;
    if (count > 0) {
      o.el.children.assign(arena_, std::span<const XmlNode>(scratch_.data() + o.child_start, count));
      scratch_.erase(scratch_.begin() + static_cast<std::ptrdiff_t>(o.child_start), scratch_.end());
    }
    unbind(o.binding_mark);
    XmlElement el = std::move(o.el);
    open_.pop_back();
    if (open_.empty())
      root_.emplace(std::move(el));
    else
      scratch_.emplace_back(std::move(el));
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  XmlArena& arena_;
  std::uint64_t elements_ = 0;
  std::vector<Open> open_;
  std::size_t skipped_open_ = 0;  // elements open below the deepest level kept
  std::vector<XmlNode> scratch_;
  std::optional<XmlElement> root_;

  std::string_view pending_view_;
  std::string pending_buf_;
  bool pending_in_buf_ = false;

  std::vector<RawAttr> raw_attrs_;
  std::unordered_set<std::string_view> seen_;
  std::string name_buf_;
  std::string value_buf_;

  std::vector<Binding> bindings_;
  std::uint32_t generation_ = 0;  // changes whenever a binding comes or goes
  NameCache element_names_;
  NameCache attr_names_;
  std::unordered_map<std::string_view, int> current_;
  std::size_t xml_ns_ = 0;

  bool piece_ = false;  // parsing one piece of a body
  BadCut bad_cut_ = BadCut::Either;
  const XmlPieces* pieces_ = nullptr;
  std::vector<std::unique_ptr<XmlArena>>* kept_arenas_ = nullptr;
  std::size_t pieces_used_ = 1;
};

}  // namespace

DocxResult<XmlTree> parse_xml_part(std::string_view bytes) { return parse_xml_part(bytes, XmlPieces{}); }

DocxResult<XmlTree> parse_xml_part(std::string_view bytes, const XmlPieces& pieces) {
  std::string transcoded;
  std::string_view text = bytes;
  if (bytes.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    if (b0 == 0xFF && b1 == 0xFE) {
      transcoded = utf16_to_utf8(bytes.substr(2), true);
      text = transcoded;
    } else if (b0 == 0xFE && b1 == 0xFF) {
      transcoded = utf16_to_utf8(bytes.substr(2), false);
      text = transcoded;
    } else if (bytes.size() >= 3 && bytes.starts_with("\xEF\xBB\xBF")) {
      text = bytes.substr(3);
    }
  }
  // A tree takes roughly twice its text; the arena grows in doubling chunks beyond the hint.
  constexpr std::size_t kArenaHintCap = std::size_t{32} << 20;
  XmlTree tree(std::clamp<std::size_t>(text.size() * 2, 4096, kArenaHintCap));
  Parser parser(text, tree.arena());
  std::vector<std::unique_ptr<XmlArena>> piece_arenas;
  parser.split_body(pieces, piece_arenas);
  if (auto err = parser.run(tree.root())) return docx_fail(std::move(*err));
  for (auto& arena : piece_arenas) tree.keep_arena(std::move(arena));
  if (pieces.pieces_used) *pieces.pieces_used = parser.pieces_used();
  return tree;
}

DocxResult<XmlTree> parse_xml_part(std::span<const std::uint8_t> bytes) {
  return parse_xml_part(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace docx
