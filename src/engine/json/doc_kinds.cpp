/*
 * Holds the decoding that the templates of the kinds share: single characters, maps with numbers
 * as keys, and internally tagged choices. A tagged value is walked once; its tag is resolved to a
 * variant index while the other members are held, and a ReplaySource then plays them back to the
 * reader of that variant. Text sources and buffered content take paths of their own where their
 * rules differ, found by dynamic_cast.
 */
#include "engine/json/doc_kinds.h"

#include "base/float_text.h"
#include "base/utf8.h"
#include "engine/json/content.h"
#include "engine/json/text_source.h"

namespace json {

namespace {

// std::unexpected converts to Status and to a Result of another type alike, so one helper serves
// functions of both kinds.
std::unexpected<JsonError> fail(JsonError e) { return std::unexpected<JsonError>(std::move(e)); }

// The members of a tagged value other than its tag, held, read as an object or an array of
// their own. Errors about the whole value are the origin's, placed where the value ended.
class ReplaySource final : public Source {
 public:
  using Member = std::pair<std::string, std::unique_ptr<Source>>;

  ReplaySource(Source& origin, std::vector<Member> members)
      : origin_(&origin), members_(std::move(members)), is_array_(false) {}
  ReplaySource(Source& origin, std::vector<std::unique_ptr<Source>> elements, std::size_t length)
      : origin_(&origin), is_array_(true), length_(length) {
    // Elements get empty keys so that both forms share one member list; array() looks at the
    // sources alone.
    members_.reserve(elements.size());
    for (auto& e : elements) members_.emplace_back(std::string(), std::move(e));
  }

  Result<ValueKind> peek() override { return is_array_ ? ValueKind::Array : ValueKind::Object; }
  Result<Scalar> scalar() override { return fail(misuse()); }
  // Nothing is left to consume: the members were taken from the origin before this source was
  // built.
  Status skip() override { return {}; }
  std::optional<std::size_t> size_hint() override {
    if (!is_array_) return std::nullopt;
    return members_.size();
  }

  Status array(std::size_t max, ElementFn element) override {
    if (!is_array_) return fail(invalid_type_here("a sequence"));
    const std::size_t n = std::min(max, members_.size());
    // Elements within the limit are read before a surplus is reported, so a bad early element is
    // the error the user sees.
    for (std::size_t i = 0; i < n; ++i) {
      if (Status st = element(*members_[i].second); !st) return st;
    }
    if (members_.size() <= max) return {};
    // A surplus element held from text supplies its own error. Otherwise the length counts the tag
    // too: [tag, a, b, c] read with max 2 holds three members and reports invalid length 4.
    if (const auto* t = dynamic_cast<const TextSource*>(members_[max].second.get())) {
      return fail(t->surplus_error());
    }
    std::string m = "invalid length ";
    base::append_u64(m, length_);
    m.append(", expected fewer elements in array");
    return fail(origin_->error(std::move(m)));
  }

  Status object(EntryFn entry) override {
    if (is_array_) return fail(invalid_type_here("a map"));
    // Members come in file order with repeated keys kept, so dealing with duplicates is left to
    // the record that reads them.
    for (auto& [key, value] : members_) {
      if (Status st = entry(key, *value); !st) return st;
    }
    return {};
  }

  Status variant(VariantFn) override { return fail(invalid_type_here("string or map")); }
  Status unit() override { return fail(invalid_type_here("unit")); }
  Result<std::unique_ptr<Source>> hold() override { return fail(misuse()); }
  JsonError error(std::string message) override { return origin_->error(std::move(message)); }

 private:
  JsonError invalid_type_here(std::string_view expected) {
    std::string m = "invalid type: ";
    m.append(found_container(is_array_ ? ValueKind::Array : ValueKind::Object))
        .append(", expected ")
        .append(expected);
    return origin_->error(std::move(m));
  }
  JsonError misuse() { return invalid_type_here("a value"); }

  // Borrowed, not owned: the origin must outlive this source, as it does in decode_tagged, where
  // both last until `read` returns.
  Source* origin_;
  std::vector<Member> members_;
  bool is_array_;
  std::size_t length_ = 0;  // of the whole array, tag included
};

// The variant a tag names: a string among the names; any other kind is no identifier.
Result<std::size_t> read_tag(Source& s, const detail::TaggedCore& t) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::String) return fail(invalid_type(s, *k, "variant identifier"));
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  // The index returned is a position in t.names, which Tagged fills in step with its variants and
  // has_fields.
  for (std::size_t i = 0; i < t.names.size(); ++i) {
    if (t.names[i] == v->text) return i;
  }
  std::string m = backticked("unknown variant ", v->text);
  m.append(t.names.empty() ? ", there are no variants" : ", expected " + t.list);
  return fail(s.error(std::move(m)));
}

// The number a key of a numbered map spells: the decimal digits of a u32.
std::optional<std::uint32_t> key_number(std::string_view key) {
  // Ten characters are enough for 4294967295 and too few to overflow the 64-bit sum. Refusing
  // leading zeros gives each number one spelling: "0" passes, "07" does not.
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Catches ten-digit keys that are too large, such as "4294967296".
  if (v > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

}  // namespace

// ---- Characters ------------------------------------------------------------------------------

Status CharKind::decode(Source& s, char32_t& out) const {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::String) return fail(invalid_type(s, *k, "a character"));
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  const std::optional<base::utf8::Decoded> d = base::utf8::decode(v->text, 0);
  // The first character must use up all the bytes: "é" as one code point has length 2 of 2 and
  // passes, "ab" has 1 of 2 and is refused. A letter followed by a combining accent is two code
  // points and is refused as well.
  if (!d || d->length != v->text.size()) return fail(invalid_value(s, *v, "a character"));
  out = d->scalar;
  return {};
}

void CharKind::write(Sink& s, char32_t c) const {
  std::string text;
  base::utf8::append(text, c);
  s.string(text);
}

// ---- Cores -----------------------------------------------------------------------------------

namespace detail {

Status decode_u32_map(Source& s, FunctionRef<Status(std::uint32_t, Source&)> entry) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Object) return fail(invalid_type(s, *k, "a map"));
  // Must come before the generic walk, since key_number would replace the text reader's own rules
  // for numbered keys.
  if (auto* text = dynamic_cast<TextSource*>(&s)) return text->numbered_object(entry);
  return s.object([&](std::string_view key, Source& value) -> Status {
    const std::optional<std::uint32_t> n = key_number(key);
    if (!n) return fail(s.error("invalid value: expected key to be a number in quotes"));
    return entry(*n, value);
  });
}

Status decode_tagged(Source& s, const TaggedCore& t, const std::vector<bool>& has_fields,
                     FunctionRef<Status(std::size_t, Source&)> read) {
  if (auto* content = dynamic_cast<ContentSource*>(&s)) {
    return decode_tagged_content(*content, t, has_fields, read);
  }
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  std::optional<std::size_t> tag;
  if (*k == ValueKind::Object) {
    std::vector<ReplaySource::Member> members;
    Status st = s.object([&](std::string_view key, Source& value) -> Status {
      // The tag is resolved on the spot and kept out of `members`, so the variant's record does
      // not meet it as an unknown key.
      if (key == t.tag_key) {
        if (tag) return fail(s.error(backticked("duplicate field ", key)));
        Result<std::size_t> i = read_tag(value, t);
        if (!i) return fail(std::move(i.error()));
        tag = *i;
        return {};
      }
      // Skipping is possible once the tag is known. Members standing before it have to be held
      // whatever the variant turns out to be.
      if (tag && !has_fields[*tag]) return value.skip();
      Result<std::unique_ptr<Source>> held = value.hold();
      if (!held) return fail(std::move(held.error()));
      members.emplace_back(std::string(key), std::move(*held));
      return {};
    });
    if (!st) return st;
    if (!tag) return fail(s.error(backticked("missing field ", t.tag_key)));
    // Built after the walk, when `s` has passed the whole value. For {"rect": [0, 0, 1, 1],
    // "type": "image", "media": "a"} the rect is held before the tag is known, the tag gives index
    // 3, and the image record then reads rect and media from here.
    ReplaySource fields(s, std::move(members));
    return read(*tag, fields);
  }
  if (*k != ValueKind::Array) return fail(invalid_type(s, *k, t.expected));
  std::vector<std::unique_ptr<Source>> elements;
  std::size_t length = 0;
  // No limit is set here because the number of fields depends on the tag; the variant's reader
  // sets it when it calls ReplaySource::array.
  Status st = s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
    // Counts the tag and skipped elements too, as length errors speak of the array as written.
    ++length;
    if (!tag) {
      Result<std::size_t> i = read_tag(e, t);
      if (!i) return fail(std::move(i.error()));
      tag = *i;
      return {};
    }
    if (!has_fields[*tag]) return e.skip();
    Result<std::unique_ptr<Source>> held = e.hold();
    if (!held) return fail(std::move(held.error()));
    elements.push_back(std::move(*held));
    return {};
  });
  if (!st) return st;
  // Reached without a tag just for an empty array, since a first element either sets the tag or
  // ends the walk with an error.
  if (!tag) return fail(s.error(backticked("missing field ", t.tag_key)));
  ReplaySource fields(s, std::move(elements), length);
  return read(*tag, fields);
}

}  // namespace detail

}  // namespace json
