// Buffered content: one JSON value held whole in memory, and the readers of tagged values.
//
// A tagged value (a block, an inline object, a chart item, an equation node) is read whole
// into a `BufferedContent` first; the dispatcher takes its tag out and reads the chosen
// variant's record from the rest through a `ContentSource`:
//
//   json::TextSource text(bytes);                          // at a block of a story
//   json::Result<doc::BlockPtr> b = json::from_text_block(text);
//
// Errors read from buffered content carry no position; whoever reads the surrounding text
// adds one.
//
// The rules of content (against the other sources of source.h):
// - an array longer than its record: "invalid length {n}, expected {m} elements in sequence"
//   ("1 element in sequence"), {n} the array's length;
// - enumerations: "invalid type: {found}, expected string or map" for another kind, "invalid
//   value: map, expected map with a single key" for an object without exactly one entry; a
//   plain variant's content may be null or {};
// - objects keep their entries in document order, repeated keys included (a record reports
//   the second with "duplicate field `{key}`");
// - a tag inside content may also be a variant index (0 <= i < the number of variants); a
//   block read straight from the text takes names only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/blocks.h"
#include "doc/color.h"
#include "doc/graphic.h"
#include "doc/inline_object.h"
#include "doc/math.h"
#include "engine/json/decode.h"
#include "engine/json/doc_kinds.h"
#include "engine/json/source.h"

namespace json {

// One JSON value held in memory, with only the kinds JSON text produces.
struct BufferedContent {
  struct Entry;

  ValueKind kind = ValueKind::Null;
  bool boolean = false;
  std::uint64_t u = 0;  // Unsigned
  std::int64_t i = 0;   // Signed (negative)
  double f = 0;         // Float
  std::string text;     // String
  std::vector<BufferedContent> elements;  // Array
  std::vector<Entry> entries;             // Object, in document order, repeats kept
};

// One member of a buffered object: its key and value, named as the pair it once was.
struct BufferedContent::Entry {
  std::string first;
  BufferedContent second;
};

// Reads the value at the cursor of `s` whole (its own errors, with the source's positions).
Result<BufferedContent> buffer_content(Source& s);

// The source over buffered content. The content must outlive the source and every source it
// hands out. `first` skips leading elements of an array; `omit` leaves one entry of an object
// out (a tagged value without its tag).
class ContentSource final : public Source {
 public:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  // `tag_indexes`: whether a tagged value at this source takes a variant index as its tag
  // (off only for a block read straight from the text); the sources handed out always do.
  explicit ContentSource(const BufferedContent& v, std::size_t first = 0,
                         std::size_t omit = kNone, bool tag_indexes = true)
      : v_(&v), first_(first), omit_(omit), tag_indexes_(tag_indexes) {}

  Result<ValueKind> peek() override { return v_->kind; }
  Result<Scalar> scalar() override;
  Status skip() override { return {}; }
  std::optional<std::size_t> size_hint() override;
  Status array(std::size_t max, ElementFn element) override;
  Status object(EntryFn entry) override;
  Status variant(VariantFn fn) override;
  Status unit() override;
  Result<std::unique_ptr<Source>> hold() override;
  JsonError error(std::string message) override { return JsonError(std::move(message)); }
  bool identifier_tags() const override { return true; }

  const BufferedContent& content() const { return *v_; }
  bool tag_indexes() const { return tag_indexes_; }

 private:
  const BufferedContent* v_;
  std::size_t first_ = 0;
  std::size_t omit_ = kNone;
  bool tag_indexes_ = true;
};

namespace detail {

// decode_tagged over buffered content (`s` sits on a whole value): the tag is split off (a
// name, or an index when the source allows), and `read` gets a source over the rest, in the
// same form.
Status decode_tagged_content(ContentSource& s, const TaggedCore& t,
                             const std::vector<bool>& has_fields,
                             FunctionRef<Status(std::size_t, Source&)> read);

}  // namespace detail

// Reads `kind` from buffered content.
template <Kind K>
Result<typename K::value_type> from_content(const BufferedContent& v, const K& kind) {
  ContentSource s(v);
  return decode(s, kind);
}

// ---- Dispatchers of tagged values ---------------------------------------------------------------

// A block of a story, read from the text at the cursor: the value is buffered whole, then its
// tag ("para" or "table", names only) chooses the reader. Errors after buffering carry no
// position.
Result<doc::BlockPtr> from_text_block(Source& text);
// The blocks of a story: an array of blocks read from the text at the cursor.
Result<doc::Blocks> from_text_block_list(Source& text);

// A story's block list as a field of the document read from text: each block is buffered
// whole and read from its buffer, and an error found in the buffer is placed where the
// block's value ends. Written like any block list.
struct TextBlocksKind {
  using value_type = doc::Blocks;
  Status decode(Source& s, doc::Blocks& out) const;
  void write(Sink& s, const doc::Blocks& v) const;
};
inline constexpr TextBlocksKind text_blocks{};

// Tagged values inside buffered content: the tag is a name or a variant index.
Result<doc::BlockPtr> from_content_block(const BufferedContent& v);
Result<doc::InlineObject> from_content_inline_object(const BufferedContent& v);
Result<doc::GraphicItem> from_content_graphic_item(const BufferedContent& v);
Result<doc::MNode> from_content_mnode(const BufferedContent& v);

// ---- List readers -------------------------------------------------------------------------------

// Each takes an array ("invalid type: ..., expected a sequence" otherwise); the first element
// that fails ends the read with its error.
Result<doc::Blocks> from_content_block_list(const BufferedContent& v);
Result<std::vector<doc::InlineObject>> from_content_inline_object_list(
    const BufferedContent& v);
Result<std::vector<doc::GraphicItem>> from_content_graphic_item_list(const BufferedContent& v);
Result<std::vector<doc::MNode>> from_content_mnode_list(const BufferedContent& v);

// ---- Values -------------------------------------------------------------------------------------

// [r, g, b], each a u8: "tuple struct Rgb".
Result<doc::Rgb> from_content_rgb(const BufferedContent& v);

}  // namespace json
