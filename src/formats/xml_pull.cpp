#include "formats/xml_pull.h"

#include <array>

#include "base/ascii.h"
#include "base/utf8.h"

namespace formats::xml {
namespace {

// Name characters as the tag scanner sees them: anything but white space and the markup
// delimiters.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> table{};
  table.fill(true);
  for (const unsigned char c : std::string_view(" \t\n\r>/=<\"'&;")) table[c] = false;
  return table;
}();

inline bool is_name_char(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

}  // namespace

Item PullReader::fail() {
  failed_ = true;
  return Item{ItemKind::error, {}, {}, {}};
}

Item PullReader::next() {
  // Comments, processing instructions and declarations give no item: go on after them.
  for (;;) {
    if (failed_) return Item{ItemKind::error, {}, {}, {}};
    if (pos_ >= data_.size()) {
      if (!open_.empty()) return fail();  // unclosed elements at the end
      return Item{ItemKind::eof, {}, {}, {}};
    }
    const char c = data_[pos_];
    if (c == '<') {
      if (std::optional<Item> item = tag()) return *item;
      continue;
    }
    if (c == '&') {
      // The name runs to the next ';'; markup or the end before it is a fault.
      std::size_t semi = pos_ + 1;
      while (semi < data_.size() && data_[semi] != ';' && data_[semi] != '<') ++semi;
      if (semi >= data_.size() || data_[semi] != ';' || semi == pos_ + 1) return fail();
      const std::string_view name = data_.substr(pos_ + 1, semi - pos_ - 1);
      pos_ = semi + 1;
      return Item{ItemKind::reference, name, {}, {}};
    }
    std::size_t end = pos_;
    while (end < data_.size() && data_[end] != '<' && data_[end] != '&') ++end;
    const std::string_view text = data_.substr(pos_, end - pos_);
    pos_ = end;
    return Item{ItemKind::text, {}, {}, text};
  }
}

std::size_t PullReader::markup_end(std::size_t from, bool brackets) const {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = from; i < data_.size(); ++i) {
    const char c = data_[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (brackets && c == '[') {
      ++depth;
    } else if (brackets && c == ']') {
      if (depth > 0) --depth;
    } else if (c == '>' && depth == 0) {
      return i;
    } else if (c == '<' && !brackets) {
      return std::string_view::npos;  // a tag never holds a bare '<'
    }
  }
  return std::string_view::npos;
}

bool PullReader::skip_past(std::string_view terminator, std::size_t from) {
  const std::size_t close = data_.find(terminator, from);
  if (close == std::string_view::npos) return false;
  pos_ = close + terminator.size();
  return true;
}

std::optional<Item> PullReader::tag() {
  const std::string_view rest = data_.substr(pos_);
  if (rest.starts_with("<!--")) {
    if (!skip_past("-->", pos_ + 4)) return fail();
    return std::nullopt;
  }
  if (rest.starts_with("<![CDATA[")) {
    const std::size_t start = pos_ + 9;
    if (!skip_past("]]>", start)) return fail();
    return Item{ItemKind::cdata, {}, {}, data_.substr(start, pos_ - 3 - start)};
  }
  if (rest.starts_with("<?")) {
    if (!skip_past("?>", pos_ + 2)) return fail();
    return std::nullopt;
  }
  if (rest.starts_with("<!")) {
    // A declaration or document type, with any internal subset in brackets: passed over,
    // never read.
    const std::size_t close = markup_end(pos_ + 2, true);
    if (close == std::string_view::npos) return fail();
    pos_ = close + 1;
    return std::nullopt;
  }
  const bool closing = rest.starts_with("</");
  std::size_t i = pos_ + (closing ? 2 : 1);
  const std::size_t name_start = i;
  while (i < data_.size() && is_name_char(data_[i])) ++i;
  const std::string_view name = data_.substr(name_start, i - name_start);
  if (name.empty()) return fail();
  if (closing) {
    while (i < data_.size() && base::is_xml_space(data_[i])) ++i;
    if (i >= data_.size() || data_[i] != '>') return fail();
    if (open_.empty() || open_.back() != name) return fail();
    open_.pop_back();
    pos_ = i + 1;
    return Item{ItemKind::end, name, {}, {}};
  }
  const std::size_t attr_start = i;
  const std::size_t close = markup_end(i, false);
  if (close == std::string_view::npos) return fail();
  const bool empty = close > attr_start && data_[close - 1] == '/';
  const std::string_view attributes = data_.substr(attr_start, close - attr_start - (empty ? 1 : 0));
  pos_ = close + 1;
  if (!empty) open_.push_back(name);
  return Item{empty ? ItemKind::empty : ItemKind::start, name, attributes, {}};
}

std::optional<RawAttribute> next_attribute(std::string_view attributes, std::size_t& pos) {
  while (pos < attributes.size() && base::is_xml_space(attributes[pos])) ++pos;
  if (pos >= attributes.size()) return std::nullopt;
  RawAttribute attribute;
  const std::size_t name_start = pos;
  while (pos < attributes.size() && is_name_char(attributes[pos])) ++pos;
  attribute.name = attributes.substr(name_start, pos - name_start);
  std::size_t i = pos;
  while (i < attributes.size() && base::is_xml_space(attributes[i])) ++i;
  if (attribute.name.empty() || i >= attributes.size() || attributes[i] != '=') {
    // Skip to the next white space and go on from there.
    if (pos == name_start) ++pos;
    while (pos < attributes.size() && !base::is_xml_space(attributes[pos])) ++pos;
    attribute.malformed = true;
    return attribute;
  }
  ++i;
  while (i < attributes.size() && base::is_xml_space(attributes[i])) ++i;
  if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) {
    pos = i;
    while (pos < attributes.size() && !base::is_xml_space(attributes[pos])) ++pos;
    attribute.malformed = true;
    return attribute;
  }
  const char quote = attributes[i];
  const std::size_t close = attributes.find(quote, i + 1);
  if (close == std::string_view::npos) {
    pos = attributes.size();
    attribute.malformed = true;
    return attribute;
  }
  attribute.value = attributes.substr(i + 1, close - i - 1);
  pos = close + 1;
  return attribute;
}

std::optional<std::string> resolve_reference(std::string_view name) {
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "amp") return "&";
  if (name == "apos") return "'";
  if (name == "quot") return "\"";
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  std::uint32_t value = 0;
  std::string_view digits = name.substr(1);
  const bool hex = digits[0] == 'x';
  if (hex) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  for (const char c : digits) {
    std::uint32_t d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<std::uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + d;
  }
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  std::string out;
  base::utf8::append(out, static_cast<char32_t>(value));
  return out;
}

std::optional<std::string> resolve_value(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    const std::size_t amp = raw.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(i));
      break;
    }
    out.append(raw.substr(i, amp - i));
    const std::size_t semi = raw.find(';', amp + 1);
    if (semi == std::string_view::npos) return std::nullopt;
    auto resolved = resolve_reference(raw.substr(amp + 1, semi - amp - 1));
    if (!resolved) return std::nullopt;
    out.append(*resolved);
    i = semi + 1;
  }
  return out;
}

}  // namespace formats::xml
