// The HTML reader: a forgiving reader of the HTML that word processors, browsers' clipboards
// and mail programs write. It keeps what the interchange model can hold and drops the rest;
// it never fails. The character references, the tokenizer and the reader are pure functions
// of their input on the caller's thread; one HtmlReader lives for one reading.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doc/document_fwd.h"
#include "formats/model.h"

namespace formats::html {

// ---- Character references ----

// The text of one reference body (what stands between "&" and ";"): one character as UTF-8,
// or none when the body is not a reference this reader knows.
std::optional<std::string> resolve_char_ref(std::string_view body);

struct NamedCharRef {
  std::string_view name;
  char32_t code_point;
};
// The named references, by length of name and then in a fixed order.
std::span<const NamedCharRef> named_char_refs();

// Every reference of a text run or attribute value replaced; unknown ones kept literally.
std::string decode_entities(std::string_view text);

// ---- Tokens ----

using Attributes = std::vector<std::pair<std::string, std::string>>;

struct HtmlToken {
  enum class Kind : std::uint8_t { text, start_tag, end_tag };
  Kind kind = Kind::text;
  std::string text;  // the text of a text token, the lower-case name of a tag
  Attributes attributes;  // start tags: at most 64, in source order
  bool self_closing = false;
};

// One forward pass over the text. `next` yields a token, or none for a skipped construct
// (comment, declaration, processing instruction); call it while `at_end` is false.
class HtmlTokenizer {
 public:
  static constexpr std::size_t kMaxAttributes = 64;

  explicit HtmlTokenizer(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ >= text_.size(); }
  std::optional<HtmlToken> next();
  // Skips the content of a raw-text element whose start tag was just read: up to and
  // including the ">" after "</name" (ASCII case ignored), or to the end.
  void skip_raw_text(std::string_view name);

 private:
  HtmlToken start_tag();

  std::string_view text_;
  std::size_t position_ = 0;
};

// ---- Reader ----

// Where pictures referred to by path come from: the bytes of a trimmed `src` text that is
// not a data URI, or null.
using PictureSource = std::function<doc::SharedBytes(std::string_view src)>;

// HTML bytes as text: a byte-order mark, or a Windows-1252 / ISO-8859-1 declaration in the
// first 2048 bytes, or invalid UTF-8 sends them through the shared text decoder.
std::string decode_html_bytes(std::span<const std::uint8_t> bytes);

model::ModelDoc parse_html(std::string_view text, const PictureSource& source);
// No picture source: only data URIs give pictures.
doc::Document read_html(std::string_view text);
doc::Document read_html_file(std::string_view text, const PictureSource& source);

// CSS lengths and font sizes in points ("12px", "2em", "150%", "large", ...).
std::optional<float> css_length_pt(std::string_view value);
// The link of an "href" value: none for empty or "javascript:" targets.
std::optional<std::string> link_target(std::string_view href);

}  // namespace formats::html
