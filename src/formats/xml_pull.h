// A forward-only XML pull reader over a byte buffer, for the package readers that stream a
// part item by item and build no tree. It reports tags with their names as written (no
// namespace processing), text, CDATA and each entity or character reference as items of
// their own, and passes over comments, processing instructions, declarations and document
// types without reading them: no DTD is processed and no entity is ever expanded. End tags
// are checked against their start tags; the first fault is an error item, after which the
// reader only repeats it. Views point into the buffer, which must outlive the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats::xml {

enum class ItemKind : std::uint8_t { start, end, empty, text, cdata, reference, eof, error };

struct Item {
  ItemKind kind = ItemKind::eof;
  std::string_view name;        // start, end, empty: the qualified name; reference: its name
  std::string_view attributes;  // start, empty: the raw text after the name
  std::string_view text;        // text and cdata: the raw characters
};

class PullReader {
 public:
  explicit PullReader(std::string_view data) : data_(data) {}

  Item next();

 private:
  Item fail();
  // The item of the markup at the current position; none for markup that gives no item.
  std::optional<Item> tag();
  // The '>' that ends markup starting before `from`, skipping quoted values (and bracketed
  // parts when `brackets` is set); npos when there is none.
  std::size_t markup_end(std::size_t from, bool brackets) const;
  // Moves past the next `terminator` from `from`; false when there is none.
  bool skip_past(std::string_view terminator, std::size_t from);

  std::string_view data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::vector<std::string_view> open_;
};

// One attribute of a start tag as found by `next_attribute`.
struct RawAttribute {
  std::string_view name;
  std::string_view value;  // raw, references unresolved
  bool malformed = false;  // no '=' or no quoted value: skip it
};

// The next attribute of a start tag's attribute text from `pos` on, advancing `pos`; none at
// the end.
std::optional<RawAttribute> next_attribute(std::string_view attributes, std::size_t& pos);

// The character of a reference name ("amp", "#38", "#x26"): the five predefined names and
// valid numeric references give their UTF-8 text; anything else none.
std::optional<std::string> resolve_reference(std::string_view name);

// A value with every reference resolved; none when one cannot be.
std::optional<std::string> resolve_value(std::string_view raw);

}  // namespace formats::xml
