// The strict fragment check: a small recursive-descent recogniser over the bytes, with the
// element stack and the namespace scopes kept in vectors instead of the call stack.
#include "docx/xml_strict.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/utf8.h"

namespace docx::xml {
namespace {

// The reserved namespace of the prefix xml. The constructor binds it before anything else, and
// declarations() keeps prefix and URI tied to each other.
constexpr std::string_view kXmlUri = "http://www.w3.org/XML/1998/namespace";
// Refused as the value of any declaration, and used by resolve() as the namespace of the
// declarations themselves.
constexpr std::string_view kXmlnsUri = "http://www.w3.org/2000/xmlns/";

// The characters XML 1.0 allows in a document.
bool is_xml_char(char32_t c) {
  if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
  if (c <= 0xD7FF) return true;
  // Surrogates, U+D800 to U+DFFF, are not characters. The next line also leaves out U+FFFE and
  // U+FFFF.
  if (c < 0xE000) return false;
  if (c <= 0xFFFD) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

bool is_name_start(char32_t c) {
  // The colon is left out on purpose, so that ncname() stops at it and qname() can split prefix
  // from local part.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_name_char(char32_t c) {
  if (is_name_start(c)) return true;
  if (c < 0x80) return c == '-' || c == '.' || (c >= '0' && c <= '9');
  return c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// All three are views into the checked text. For "w:p" they are "w", "p" and "w:p"; for "p" the
// prefix is empty and the other two are equal.
struct QName {
  std::string_view prefix;  // empty without one
  std::string_view local;
  std::string_view whole;
};

struct Attr {
  QName name;
  // Byte offset of the name, kept because declarations() and resolve() report errors after the
  // position has moved past the tag.
  std::size_t at = 0;
  std::string value;  // references replaced; only kept for namespace declarations
};

// The URI is owned because replacing references can make it differ from the source bytes. The
// prefix is only a view, so what it points into must outlive the checker.
struct Binding {
  std::string_view prefix;  // empty for the default namespace
  std::string uri;
};

struct Open {
  std::string_view name;
  std::size_t bindings = 0;  // bindings.size() before this element's declarations
};

// Good for one run over one text. The parsing methods move pos_ forward and return false once an
// error is recorded, which callers pass straight up to run(). The vector bindings_ works as a
// stack: a start tag pushes its declarations, and the matching end tag cuts the vector back to its
// earlier size.
class Checker {
 public:
  Checker(std::string_view text, std::span<const Namespace> enclosing) : in_(text) {
    bindings_.push_back({"xml", std::string(kXmlUri)});
    // These lie below every size a start tag records, so no end tag removes them. Since lookup()
    // searches from the back, declarations in the text can shadow them.
    for (const Namespace& ns : enclosing) bindings_.push_back({ns.prefix, std::string(ns.uri)});
  }

  std::expected<void, std::string> run() {
    // Must come first: peek() dereferences the decoder's result without a check and relies on this
    // pass having accepted the whole text.
    if (!characters_ok()) return fail();
    skip_space();
    // start_tag() takes the '<' for granted, so it is established here. Only white space may
    // precede the root; a comment or an instruction there is refused.
    if (pos_ >= in_.size() || in_[pos_] != '<' || pos_ + 1 >= in_.size() ||
        in_[pos_ + 1] == '?' || in_[pos_ + 1] == '!' || in_[pos_ + 1] == '/') {
      error("expected the root element");
      return fail();
    }
    if (!content()) return fail();
    skip_space();
    // Again only white space is accepted, so a second root, text or a trailing comment fails.
    if (pos_ < in_.size()) {
      error("content after the root element");
      return fail();
    }
    return {};
  }

 private:
  std::unexpected<std::string> fail() const {
    return std::unexpected(fmt::format("byte {}: {}", error_at_, error_));
  }
  bool error(std::string message) { return error_at(pos_, std::move(message)); }
  bool error_at(std::size_t at, std::string message) {
    // The first error wins, so a later, more general message cannot replace the precise one. The
    // result is always false, which lets callers report and return in one statement.
    if (error_.empty()) {
      error_ = std::move(message);
      error_at_ = at;
    }
    return false;
  }

  bool starts(std::string_view s) const { return in_.substr(pos_).starts_with(s); }
  void skip_space() {
    while (pos_ < in_.size() && base::is_xml_space(in_[pos_])) ++pos_;
  }

  // The whole text is valid UTF-8 of allowed characters.
  bool characters_ok() {
    for (std::size_t i = 0; i < in_.size();) {
      const auto c = static_cast<unsigned char>(in_[i]);
      if (c < 0x80) {
        if (c < 0x20 && !base::is_xml_space(static_cast<char>(c))) {
          pos_ = i;
          return error(fmt::format("character U+{:04X} is not allowed", c));
        }
        ++i;
        continue;
      }
      const auto d = base::utf8::decode(in_, i);
      if (!d) {
        pos_ = i;
        return error("invalid UTF-8");
      }
      // U+FEFF is refused only at offset 0, where it would be a byte order mark; further on it is
      // an ordinary allowed character.
      if (!is_xml_char(d->scalar) || (i == 0 && d->scalar == 0xFEFF)) {
        pos_ = i;
        return error(fmt::format("character U+{:04X} is not allowed", static_cast<std::uint32_t>(d->scalar)));
      }
      i += d->length;
    }
    return true;
  }

  // The code point at the position (the text is known to be valid UTF-8).
  std::pair<char32_t, std::size_t> peek() const {
    const auto c = static_cast<unsigned char>(in_[pos_]);
    if (c < 0x80) return {c, 1};
    const auto d = base::utf8::decode(in_, pos_);
    return {d->scalar, d->length};
  }

  // An NCName (a name without colons) at the position.
  std::optional<std::string_view> ncname() {
    // On failure the position stays put and no error is recorded; the caller supplies the message
    // that fits its context.
    const std::size_t start = pos_;
    if (pos_ >= in_.size()) return std::nullopt;
    auto [c, n] = peek();
    if (!is_name_start(c)) return std::nullopt;
    pos_ += n;
    while (pos_ < in_.size()) {
      std::tie(c, n) = peek();
      if (!is_name_char(c)) break;
      pos_ += n;
    }
    return in_.substr(start, pos_ - start);
  }

  std::optional<QName> qname() {
    const std::size_t start = pos_;
    auto first = ncname();
    if (!first) {
      error("expected a name");
      return std::nullopt;
    }
    // Without a colon the whole name is the local part. If one follows, both fields are
    // overwritten below.
    QName q{{}, *first, {}};
    if (pos_ < in_.size() && in_[pos_] == ':') {
      ++pos_;
      auto second = ncname();
      if (!second) {
        error("a name needs a local part after its prefix");
        return std::nullopt;
      }
      q.prefix = *first;
      q.local = *second;
    }
    // Catches "a:b:c". A leading colon, as in ":a", has already failed in the first ncname().
    if (pos_ < in_.size() && in_[pos_] == ':') {
      error("a name may hold one colon at most");
      return std::nullopt;
    }
    q.whole = in_.substr(start, pos_ - start);
    return q;
  }

  // A reference after '&' at the position; appends its character to `out` when given.
  bool reference(std::string* out) {
    const std::size_t start = pos_;
    ++pos_;  // '&'
    // A reference is short; looking no further keeps the pass linear.
    const std::size_t semi = in_.substr(0, std::min(in_.size(), pos_ + 64)).find(';', pos_);
    // The view is cut only at its end, so semi is an offset into the whole text. The body between
    // '&' and ';' can be at most 63 bytes long.
    if (semi == std::string_view::npos) return error_at(start, "'&' does not start a reference");
    const std::string_view body = in_.substr(pos_, semi - pos_);
    pos_ = semi + 1;
    if (!body.empty() && body[0] == '#') {
      // Only a lower-case x marks hexadecimal; in "&#X41;" the X is read as a decimal digit and
      // refused.
      const bool hex = body.size() > 1 && body[1] == 'x';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      if (digits.empty()) return error_at(start, "empty character reference");
      std::uint32_t value = 0;
      for (char ch : digits) {
        int d = -1;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        if (d < 0) return error_at(start, "bad digit in a character reference");
        // For "&#x41;" value goes 4, then 4 * 16 + 1 = 65, the letter A.
        value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
        // Testing after each digit also prevents overflow: value is at most 0x10FFFF before the
        // next multiplication, so the result stays far below 32 bits.
        if (value > 0x10FFFF) return error_at(start, "character reference out of range");
      }
      // Writing a character as a reference does not make it legal: "&#0;" and "&#xD800;" are
      // refused as well.
      if (!is_xml_char(value))
        return error_at(start, fmt::format("reference to character U+{:04X}, which XML does not allow", value));
      if (out) base::utf8::append(*out, value);
      return true;
    }
    // The five entities XML predefines. No others can exist here, because content() refuses the
    // declarations that would define them.
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, ch] : kEntities) {
      if (body == name) {
        if (out) out->push_back(ch);
        return true;
      }
    }
    return error_at(start, fmt::format("unknown entity '&{};'", body));
  }

  // A quoted attribute value; `out` receives it with references replaced when given.
  bool att_value(std::string* out) {
    if (pos_ >= in_.size() || (in_[pos_] != '"' && in_[pos_] != '\''))
      return error("attribute value is not quoted");
    const char quote = in_[pos_++];
    while (true) {
      if (pos_ >= in_.size()) return error("attribute value is not closed");
      const char c = in_[pos_];
      // Only the opening kind of quote closes the value, so the other kind may appear inside it.
      if (c == quote) {
        ++pos_;
        return true;
      }
      if (c == '<') return error("'<' in an attribute value");
      if (c == '&') {
        if (!reference(out)) return false;
        // reference() has already moved past the ';'. Its replacement is not scanned again, so
        // "&quot;" does not close the value and "&lt;" is accepted.
        continue;
      }
      if (out) out->push_back(c);
      ++pos_;
    }
  }

  const Binding* lookup(std::string_view prefix) const {
    // Back to front, so the innermost declaration of a prefix wins. The returned pointer holds
    // only until bindings_ next changes.
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
      if (it->prefix == prefix) return &*it;
    return nullptr;
  }

  // A start tag at '<'; pushes the element unless it is empty.
  bool start_tag() {
    ++pos_;  // '<'
    const std::size_t name_at = pos_;
    auto name = qname();
    if (!name) return false;
    std::vector<Attr> attrs;
    while (true) {
      // If skip_space() does not move from here and the tag does not end, two items touch, as in
      // a="1"b="2", and the tag is refused.
      const std::size_t before = pos_;
      skip_space();
      if (pos_ >= in_.size()) return error("start tag is not closed");
      if (in_[pos_] == '>' || starts("/>")) break;
      if (pos_ == before) return error("attributes must be separated by white space");
      Attr a;
      a.at = pos_;
      auto an = qname();
      if (!an) return false;
      a.name = *an;
      skip_space();
      if (pos_ >= in_.size() || in_[pos_] != '=')
        return error(fmt::format("attribute {} has no value", a.name.whole));
      ++pos_;
      skip_space();
      const bool declaration = a.name.prefix == "xmlns" || (a.name.prefix.empty() && a.name.local == "xmlns");
      // Other values are checked but not stored, since nothing later reads them.
      if (!att_value(declaration ? &a.value : nullptr)) return false;
      attrs.push_back(std::move(a));
    }
    const bool empty = in_[pos_] == '/';
    pos_ += empty ? 2 : 1;

    // Taken before declarations() pushes anything, so that cutting back to this size removes
    // exactly this element's bindings.
    const std::size_t scope = bindings_.size();
    // Must precede resolve(), and only after all attributes are read: in <a:b xmlns:a="u"> the
    // element uses a prefix that its own tag declares later.
    if (!declarations(attrs)) return false;
    if (!resolve(name_at, *name, attrs)) return false;
    if (empty) {
      // An empty element has no end tag to close its scope. For an empty root the stack stays
      // empty, and content() finishes at once.
      bindings_.resize(scope);
    } else {
      stack_.push_back({name->whole, scope});
    }
    return true;
  }

  // Checks the namespace declarations among the attributes and binds them.
  bool declarations(const std::vector<Attr>& attrs) {
    for (const Attr& a : attrs) {
      if (a.name.prefix == "xmlns") {
        if (a.name.local == "xmlns") return error_at(a.at, "the prefix xmlns may not be declared");
        // Only prefixed declarations are refused when empty. A plain xmlns="" is accepted below
        // and binds the default namespace to the empty URI.
        if (a.value.empty())
          return error_at(a.at, fmt::format("prefix {} is bound to an empty namespace", a.name.local));
        // True when exactly one side holds: another prefix for the xml namespace fails, and so
        // does xml bound to another URI. Redeclaring xml with its own URI passes.
        if ((a.name.local == "xml") != (a.value == kXmlUri))
          return error_at(a.at, "the prefix xml and its namespace go only together");
        if (a.value == kXmlnsUri) return error_at(a.at, "the xmlns namespace may not be bound");
        bindings_.push_back({a.name.local, a.value});
      } else if (a.name.prefix.empty() && a.name.local == "xmlns") {
        if (a.value == kXmlUri || a.value == kXmlnsUri)
          return error_at(a.at, "reserved namespace as the default namespace");
        bindings_.push_back({{}, a.value});
      }
    }
    return true;
  }

  // Every prefix bound; no attribute repeated by name or by expanded name.
  bool resolve(std::size_t name_at, const QName& name, const std::vector<Attr>& attrs) {
    if (name.prefix == "xmlns") return error_at(name_at, "element names may not use the prefix xmlns");
    if (!name.prefix.empty() && !lookup(name.prefix))
      return error_at(name_at, fmt::format("prefix {} is not bound", name.prefix));
    // (namespace, local name, literal name, offset) of every attribute.
    std::vector<std::tuple<std::string_view, std::string_view, std::string_view, std::size_t>> keys;
    keys.reserve(attrs.size());
    for (const Attr& a : attrs) {
      // Stays empty for an attribute without a prefix, because the default namespace does not
      // apply to attributes.
      std::string_view uri;
      const bool declaration = a.name.prefix == "xmlns" || (a.name.prefix.empty() && a.name.local == "xmlns");
      if (declaration) {
        // Gives declarations a namespace of their own, so xmlns:a="u" and a="1" in one tag do not
        // count as a repeat.
        uri = kXmlnsUri;
      } else if (!a.name.prefix.empty()) {
        const Binding* b = lookup(a.name.prefix);
        if (!b) return error_at(a.at, fmt::format("prefix {} is not bound", a.name.prefix));
        // A view into the string held by bindings_, which must therefore not change while keys is
        // in use.
        uri = b->uri;
      }
      keys.emplace_back(uri, a.name.local, a.name.whole, a.at);
    }
    // Sorting puts equal expanded names side by side, so comparing neighbours is enough and a tag
    // with many attributes avoids a quadratic search.
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 1; i < keys.size(); ++i) {
      // With a and b both bound to "u", a:x and b:x both become ("u", "x") and clash. The literal
      // name sorts before the offset, so neighbours may be out of source order; the maximum picks
      // the later attribute.
      if (std::get<0>(keys[i]) == std::get<0>(keys[i - 1]) &&
          std::get<1>(keys[i]) == std::get<1>(keys[i - 1]))
        return error_at(std::max(std::get<3>(keys[i]), std::get<3>(keys[i - 1])),
                        fmt::format("attribute {} is repeated", std::get<2>(keys[i])));
    }
    return true;
  }

  bool end_tag() {
    const std::size_t at = pos_;
    pos_ += 2;  // "</"
    auto name = qname();
    if (!name) return false;
    skip_space();
    if (pos_ >= in_.size() || in_[pos_] != '>') return error("end tag is not closed");
    ++pos_;
    if (stack_.empty()) return error_at(at, fmt::format("end tag </{}> without a start tag", name->whole));
    // Compares the names as written: </b:x> does not close <a:x> even if both prefixes have the
    // same URI.
    if (stack_.back().name != name->whole)
      return error_at(at, fmt::format("end tag </{}> does not match <{}>", name->whole, stack_.back().name));
    // Done only after the match is confirmed; the parent's bindings become visible again.
    bindings_.resize(stack_.back().bindings);
    stack_.pop_back();
    return true;
  }

  bool comment() {
    const std::size_t at = pos_;
    pos_ += 4;  // "<!--"
    const std::size_t end = in_.find("--", pos_);
    if (end == std::string_view::npos) return error_at(at, "comment is not closed");
    // The first "--" has to be the start of "-->", so a comment ending in "--->" is refused too.
    if (end + 2 >= in_.size() || in_[end + 2] != '>') return error_at(end, "'--' inside a comment");
    pos_ = end + 3;
    return true;
  }

  bool cdata() {
    const std::size_t at = pos_;
    // The 9 skips "<![CDATA[". Markup inside is not looked at, and the characters were already
    // checked by characters_ok().
    const std::size_t end = in_.find("]]>", pos_ + 9);
    if (end == std::string_view::npos) return error_at(at, "CDATA section is not closed");
    pos_ = end + 3;
    return true;
  }

  bool instruction() {
    const std::size_t at = pos_;
    pos_ += 2;  // "<?"
    auto target = ncname();
    if (!target) return error("instruction without a target");
    // Refused in any letter case, but only as the complete target: "xml-stylesheet" passes.
    if (base::ascii_iequals(*target, "xml")) return error_at(at, "XML declaration inside the fragment");
    const std::size_t end = in_.find("?>", pos_);
    if (end == std::string_view::npos) return error_at(at, "instruction is not closed");
    // "<?a?>" and "<?a b?>" pass. In "<?a:b?>" ncname() stops at the colon, which is not white
    // space, so the target is refused.
    if (end != pos_ && !base::is_xml_space(in_[pos_])) return error("bad instruction target");
    pos_ = end + 2;
    return true;
  }

  // From the root's start tag to its end tag.
  bool content() {
    if (!start_tag()) return false;
    // Nesting depth grows stack_, not the call stack, so deeply nested input does not recurse. The
    // loop ends when the root is popped.
    while (!stack_.empty()) {
      if (pos_ >= in_.size()) return error(fmt::format("element <{}> is not closed", stack_.back().name));
      const char c = in_[pos_];
      if (c == '<') {
        if (starts("</")) {
          if (!end_tag()) return false;
        } else if (starts("<!--")) {
          if (!comment()) return false;
        } else if (starts("<![CDATA[")) {
          if (!cdata()) return false;
        } else if (starts("<?")) {
          if (!instruction()) return false;
        } else if (starts("<!")) {
          // Has to follow the comment and CDATA tests, which share the "<!" prefix. What is left,
          // such as a DOCTYPE, is refused.
          return error("declarations are not allowed");
        } else if (!start_tag()) {
          return false;
        }
      } else if (c == '&') {
        if (!reference(nullptr)) return false;
      } else if (c == ']' && starts("]]>")) {
        return error("']]>' in text");
      } else {
        // Stepping by single bytes is enough: in UTF-8 no byte of a multi-byte character equals
        // '<', '&' or ']'.
        ++pos_;
      }
    }
    return true;
  }

  // Not owned; names on the stack, and prefixes declared in the text, point into it.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<Binding> bindings_;
  std::vector<Open> stack_;
  std::string error_;
  std::size_t error_at_ = 0;
};

}  // namespace

std::expected<void, std::string> check_strict(std::string_view text,
                                              std::span<const Namespace> enclosing) {
  // A new checker for each call, so no state carries over. Failure yields the first error with its
  // byte offset.
  return Checker(text, enclosing).run();
}

std::span<const Namespace> document_bindings() {
  // A view of the leading entries, without a copy, so the order of NAMESPACES decides which ones
  // are included.
  return std::span<const Namespace>(NAMESPACES.data(), DOCUMENT_NAMESPACE_COUNT);
}

}  // namespace docx::xml
