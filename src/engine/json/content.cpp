/*
 * Copies a JSON value into a tree of nodes and lets the ordinary decoders read that tree as if it
 * were a source. This is what allows a tag to stand anywhere among an object's members: the tree
 * is searched for the tag first, then the chosen variant reads the same node with the tag hidden.
 * Blocks of a story enter through from_text_block, which buffers and decodes one block at a time;
 * values nested inside them are read from the tree already built. Sources point into the tree
 * without owning it, so the tree has to stay alive until decoding ends.
 */
#include "engine/json/content.h"

#include <algorithm>

#include "base/float_text.h"
#include "base/read_budget.h"
#include "engine/json/doc_blocks.h"
#include "engine/json/doc_drawings.h"
#include "engine/json/doc_math.h"
#include "engine/json/doc_objects.h"

namespace json {

namespace {

// The unexpected wrapper converts to a Result of whatever type the caller returns, so one helper
// serves the functions here.
std::unexpected<JsonError> fail(JsonError e) { return std::unexpected<JsonError>(std::move(e)); }

// Containers nest at most this deep in buffered content (the text reader stops sooner).
constexpr int kMaxDepth = 128;

// Fills `out`, a freshly made node, and calls itself for each child. `depth` counts the containers
// around the value: the root has 0, a container at 127 is still accepted and one at 128 is
// refused, while a scalar at 128 passes.
Status buffer_into(Source& s, BufferedContent& out, int depth) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  out.kind = *k;
  if (is_container(*k) && depth >= kMaxDepth) {
    return fail(s.error("recursion limit exceeded"));
  }
  if (*k == ValueKind::Array) {
    if (std::optional<std::size_t> n = s.size_hint()) {
      // The hint is treated as a hint: the reservation is capped by bytes, so a huge stated length
      // cannot claim memory up front. A longer array still fits, as the vector grows while
      // elements arrive.
      constexpr std::size_t kMax = detail::kMaxReserveBytes / sizeof(BufferedContent);
      out.elements.reserve(std::min(*n, std::max<std::size_t>(1, kMax)));
    }
    return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
      // The reference from emplace_back stays valid during the recursion, because the nested call
      // grows the child's own vectors and not this one.
      return buffer_into(e, out.elements.emplace_back(), depth + 1);
    });
  }
  if (*k == ValueKind::Object) {
    return s.object([&](std::string_view key, Source& value) -> Status {
      BufferedContent::Entry& e = out.entries.emplace_back();
      e.first.assign(key);
      return buffer_into(value, e.second, depth + 1);
    });
  }
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  // The number fields are copied whatever the kind; `kind` tells readers which one counts. The
  // literal of a number is dropped, so F32Kind finds an empty text later and converts from these
  // fields instead.
  out.boolean = v->boolean;
  out.u = v->u;
  out.i = v->i;
  out.f = v->f;
  if (*k == ValueKind::String) out.text.assign(v->text);
  return {};
}

// "invalid length {n}, expected {m} elements in sequence".
JsonError surplus(std::size_t n, std::size_t m) {
  std::string msg = "invalid length ";
  base::append_u64(msg, n);
  msg.append(", expected ");
  base::append_u64(msg, m);
  // The plural follows the expected count: 3 elements against 1 gives "invalid length 3, expected
  // 1 element in sequence".
  msg.append(m == 1 ? " element in sequence" : " elements in sequence");
  return JsonError(std::move(msg));
}

template <class T, class F>
Result<std::vector<T>> read_list(const BufferedContent& v, F read) {
  if (v.kind != ValueKind::Array) {
    ContentSource s(v);
    return fail(invalid_type(s, v.kind, "a sequence"));
  }
  std::vector<T> out;
  constexpr std::size_t kMax = std::max<std::size_t>(1, detail::kMaxReserveBytes / sizeof(T));
  // The exact size is known here, yet the reservation keeps the same byte cap; push_back covers
  // the remainder.
  out.reserve(std::min(v.elements.size(), kMax));
  for (const BufferedContent& e : v.elements) {
    auto r = read(e);
    if (!r) return fail(std::move(r.error()));
    out.push_back(std::move(*r));
  }
  return out;
}

// `out` arrives by value as the starting object that the decoder fills in, so the caller decides
// how a type is first constructed.
template <class E, class K>
Result<E> read_tagged(const BufferedContent& v, const K& kind, E out) {
  ContentSource s(v);
  if (Status st = kind.decode(s, out); !st) return fail(std::move(st.error()));
  return out;
}

}  // namespace

// ---- Buffering ----------------------------------------------------------------------------------

Result<BufferedContent> buffer_content(Source& s) {
  BufferedContent out;
  if (Status st = buffer_into(s, out, 0); !st) return fail(std::move(st.error()));
  return out;
}

// ---- The source ---------------------------------------------------------------------------------

Result<Scalar> ContentSource::scalar() {
  Scalar s;
  s.kind = v_->kind;
  s.boolean = v_->boolean;
  s.u = v_->u;
  s.i = v_->i;
  s.f = v_->f;
  // The text refers to the node's string, one more reason for the content to outlive its readers.
  s.text = v_->text;
  return s;
}

std::optional<std::size_t> ContentSource::size_hint() {
  if (v_->kind != ValueKind::Array) return std::nullopt;
  // Clamping `first_` keeps the unsigned subtraction from wrapping: an empty array with one
  // element to skip gives 0.
  return v_->elements.size() - std::min(first_, v_->elements.size());
}

// Elements up to `max` are delivered before a surplus is reported, so the callback may have stored
// values by the time the error appears. With 4 elements, 1 skipped and `max` 2, two are delivered
// and the error says length 3, expected 2.
Status ContentSource::array(std::size_t max, ElementFn element) {
  if (v_->kind != ValueKind::Array) return fail(invalid_type(*this, v_->kind, "a sequence"));
  const std::size_t start = std::min(first_, v_->elements.size());
  const std::size_t n = v_->elements.size() - start;
  const std::size_t take = std::min(max, n);
  for (std::size_t i = 0; i < take; ++i) {
    ContentSource child(v_->elements[start + i], 0, kNone);
    if (Status st = element(child); !st) return st;
  }
  if (n > max) return fail(surplus(n, max));
  return {};
}

Status ContentSource::object(EntryFn entry) {
  if (v_->kind != ValueKind::Object) return fail(invalid_type(*this, v_->kind, "a map"));
  for (std::size_t i = 0; i < v_->entries.size(); ++i) {
    // The hidden entry is known by its position, not its key, so other entries are passed on
    // untouched.
    if (i == omit_) continue;
    const BufferedContent::Entry& e = v_->entries[i];
    ContentSource child(e.second, 0, kNone);
    if (Status st = entry(e.first, child); !st) return st;
  }
  return {};
}

Status ContentSource::variant(VariantFn fn) {
  if (v_->kind == ValueKind::String) return fn(v_->text, nullptr);
  if (v_->kind == ValueKind::Object) {
    // The hidden entry does not count towards the single key. An `omit_` of kNone is beyond the
    // last index and subtracts nothing.
    const std::size_t count = v_->entries.size() - (omit_ < v_->entries.size() ? 1 : 0);
    if (count != 1) return fail(error("invalid value: map, expected map with a single key"));
    // With exactly one visible entry, it sits at index 1 if entry 0 is hidden and at index 0
    // otherwise.
    const std::size_t at = omit_ == 0 ? 1 : 0;
    ContentSource content(v_->entries[at].second, 0, kNone);
    return fn(v_->entries[at].first, &content);
  }
  return fail(invalid_type(*this, v_->kind, "string or map"));
}

Status ContentSource::unit() {
  if (v_->kind == ValueKind::Null) return {};
  // An object whose one member is the hidden tag counts as empty, just like {}.
  const std::size_t omitted = omit_ < v_->entries.size() ? 1 : 0;
  if (v_->kind == ValueKind::Object && v_->entries.size() == omitted) return {};
  return fail(invalid_type(*this, v_->kind, "unit"));
}

Result<std::unique_ptr<Source>> ContentSource::hold() {
  // The held source refers to the same node with the same skip and omission; the content itself is
  // not copied.
  return std::make_unique<ContentSource>(*v_, first_, omit_);
}

// ---- Tagged values ------------------------------------------------------------------------------

namespace detail {

// Accepts two forms: an object with the tag under its key, or an array with the tag as first
// element. `read` receives the variant's index and a source over the same node that hides the tag,
// so the variant's record sees its own fields alone.
Status decode_tagged_content(ContentSource& s, const TaggedCore& t,
                             const std::vector<bool>& has_fields,
                             FunctionRef<Status(std::size_t, Source&)> read) {
  const BufferedContent& v = s.content();
  auto read_tag = [&](const BufferedContent& tag) -> Result<std::size_t> {
    if (tag.kind == ValueKind::String) {
      for (std::size_t i = 0; i < t.names.size(); ++i) {
        if (t.names[i] == tag.text) return i;
      }
      std::string m = backticked("unknown variant ", tag.text);
      m.append(t.names.empty() ? ", there are no variants" : ", expected " + t.list);
      return fail(JsonError(std::move(m)));
    }
    ContentSource ts(tag);
    // With two variants, index 1 selects the second and 2 fails as an invalid value. If the source
    // takes names only, even a valid index falls through to the type error below.
    if (tag.kind == ValueKind::Unsigned && s.tag_indexes()) {
      if (tag.u < t.names.size()) return static_cast<std::size_t>(tag.u);
      Result<Scalar> sc = ts.scalar();
      std::string expected = "variant index 0 <= i < ";
      base::append_u64(expected, t.names.size());
      return fail(invalid_value(ts, *sc, expected));
    }
    return fail(invalid_type(ts, tag.kind, "variant identifier"));
  };
  auto missing = [&] { return fail(JsonError(backticked("missing field ", t.tag_key))); };

  if (v.kind == ValueKind::Object) {
    std::optional<std::size_t> at;
    std::size_t tag = 0;
    // The search goes on after the tag is found so that a second one is caught. An unknown name in
    // the first tag is reported before any repetition.
    for (std::size_t i = 0; i < v.entries.size(); ++i) {
      if (v.entries[i].first != t.tag_key) continue;
      if (at) return fail(JsonError(backticked("duplicate field ", t.tag_key)));
      Result<std::size_t> r = read_tag(v.entries[i].second);
      if (!r) return fail(std::move(r.error()));
      at = i;
      tag = *r;
    }
    if (!at) return missing();
    ContentSource rest(v, 0, *at);
    return read(tag, rest);  // a variant without fields ignores the rest
  }
  if (v.kind != ValueKind::Array) return fail(invalid_type(s, v.kind, t.expected));
  if (v.elements.empty()) return missing();
  Result<std::size_t> tag = read_tag(v.elements.front());
  if (!tag) return fail(std::move(tag.error()));
  // The count leaves out the tag: three elements for a variant without fields give length 2,
  // expected 0.
  if (!has_fields[*tag] && v.elements.size() > 1) return fail(surplus(v.elements.size() - 1, 0));
  ContentSource rest(v, 1);
  return read(*tag, rest);
}

}  // namespace detail

// ---- Dispatchers --------------------------------------------------------------------------------

Result<doc::BlockPtr> from_text_block(Source& text) {
  // The budget is charged before anything is read, so a block over the limit is refused without
  // being buffered.
  if (!base::spend_blocks()) return fail(text.error(base::budget_limit_message()));
  Result<ValueKind> k = text.peek();
  if (!k) return fail(std::move(k.error()));
  // Checked ahead of buffering, while the text source can still put its position on the error.
  if (!is_container(*k)) return fail(invalid_type(text, *k, block_tagged().expected()));
  Result<BufferedContent> v = buffer_content(text);
  if (!v) return fail(std::move(v.error()));
  ContentSource s(*v, 0, ContentSource::kNone, /*tag_indexes=*/false);
  doc::Block b;
  if (Status st = block_tagged().decode(s, b); !st) return fail(std::move(st.error()));
  return doc::share_block(std::move(b));
}

Result<doc::Blocks> from_text_block_list(Source& text) {
  Result<ValueKind> k = text.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Array) return fail(invalid_type(text, *k, "a sequence"));
  doc::Blocks out;
  Status st = text.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
    Result<doc::BlockPtr> b = from_text_block(e);
    if (!b) return fail(std::move(b.error()));
    out.push_back(std::move(*b));
    return {};
  });
  if (!st) return fail(std::move(st.error()));
  return out;
}

Status TextBlocksKind::decode(Source& s, doc::Blocks& out) const {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Array) return fail(invalid_type(s, *k, "a sequence"));
  out.clear();
  return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
    Result<doc::BlockPtr> b = from_text_block(e);
    if (!b) {
      if (b.error().line == 0) return fail(e.error(std::move(b.error().message)));
      return fail(std::move(b.error()));
    }
    out.push_back(std::move(*b));
    return {};
  });
}

void TextBlocksKind::write(Sink& s, const doc::Blocks& v) const { blocks.write(s, v); }

Result<doc::BlockPtr> from_content_block(const BufferedContent& v) {
  Result<doc::Block> b = read_tagged(v, block_tagged(), doc::Block{});
  if (!b) return fail(std::move(b.error()));
  return doc::share_block(std::move(*b));
}

Result<doc::InlineObject> from_content_inline_object(const BufferedContent& v) {
  return read_tagged(v, inline_object_tagged(), doc::InlineObject{});
}

Result<doc::GraphicItem> from_content_graphic_item(const BufferedContent& v) {
  // The Image is a starting value to construct the item with; the tag read from `v` decides the
  // variant.
  return read_tagged(v, graphic_item_tagged(), doc::GraphicItem{doc::GraphicItem::Image{}});
}

Result<doc::MNode> from_content_mnode(const BufferedContent& v) {
  return read_tagged(v, mnode_tagged(), doc::MNode{});
}

// ---- Lists --------------------------------------------------------------------------------------

Result<doc::Blocks> from_content_block_list(const BufferedContent& v) {
  Result<std::vector<doc::BlockPtr>> r = read_list<doc::BlockPtr>(v, from_content_block);
  if (!r) return fail(std::move(r.error()));
  doc::Blocks out;
  // The pointers are moved into the Blocks container, so the blocks themselves are not copied.
  out.assign(std::make_move_iterator(r->begin()), std::make_move_iterator(r->end()));
  return out;
}

Result<std::vector<doc::InlineObject>> from_content_inline_object_list(const BufferedContent& v) {
  return read_list<doc::InlineObject>(v, from_content_inline_object);
}

Result<std::vector<doc::GraphicItem>> from_content_graphic_item_list(const BufferedContent& v) {
  return read_list<doc::GraphicItem>(v, from_content_graphic_item);
}

Result<std::vector<doc::MNode>> from_content_mnode_list(const BufferedContent& v) {
  return read_list<doc::MNode>(v, from_content_mnode);
}

Result<doc::Rgb> from_content_rgb(const BufferedContent& v) { return from_content(v, rgb); }

}  // namespace json
