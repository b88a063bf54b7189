/*
 * Turns JSON values from a Source into C++ values and writes them to a Sink, steered by tables of
 * keys, variant names and per-field functions. Scalars are checked and converted directly, while
 * records, enumerations and choices go through type-erased cores that know targets as `void*` or
 * leave them to callbacks. A field or variant is identified by its index, which must mean the same
 * in a table's parallel lists and in the callback. The first error ends the read and travels up
 * unchanged, and the target may be partly filled by then.
 */
#include "engine/json/decode.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "base/float_text.h"

namespace json {

namespace {

std::unexpected<JsonError> fail(JsonError e) { return std::unexpected<JsonError>(std::move(e)); }

// Reads a scalar of the expected kind or fails with the invalid-type error.
Result<Scalar> take(Source& s, ValueKind want, std::string_view expected) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != want) return fail(invalid_type(s, *k, expected));
  return s.scalar();
}

// Integers 0..max; a float fails as a type, an integer out of range as a value.
Result<std::uint64_t> take_unsigned(Source& s, std::uint64_t max, std::string_view expected) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  // Signed passes here so that -1 fails as a bad value below, with the number in the message,
  // rather than as a wrong type. 1.5 is stopped here.
  if (*k != ValueKind::Unsigned && *k != ValueKind::Signed) {
    return fail(invalid_type(s, *k, expected));
  }
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  if (v->kind != ValueKind::Unsigned || v->u > max) return fail(invalid_value(s, *v, expected));
  return v->u;
}

// The float nearest to d; magnitudes from halfway past the largest float become infinite
// (the conversion itself is undefined beyond the float range).
float nearest_float(double d) {
  constexpr double kOverflow = 0x1.ffffffp127;  // FLT_MAX + half an ulp: rounds to infinity
  // A NaN fails this comparison and goes through the cast as a NaN.
  if (std::fabs(d) >= kOverflow) return std::signbit(d) ? -HUGE_VALF : HUGE_VALF;
  return static_cast<float>(d);
}

JsonError unknown_variant(Source& s, std::string_view name, const detail::EnumCore& e) {
  std::string m = backticked("unknown variant ", name);
  if (e.names.empty()) {
    m.append(", there are no variants");
  } else {
    m.append(", expected ").append(e.list);
  }
  return s.error(std::move(m));
}

JsonError invalid_length(Source& s, std::size_t n, std::string_view expected) {
  std::string m = "invalid length ";
  base::append_u64(m, n);
  m.append(", expected ").append(expected);
  return s.error(std::move(m));
}

// Used for records given by position, where a field with neither kind of default must be present.
// By key the rule is looser: a missing field is an error just when it is Required.
bool has_default(Presence p) {
  return p == Presence::Defaulted || p == Presence::OptionalDefaulted;
}

// Which fields of a record were given, without allocating for records of up to 128 fields.
class FieldSet {
 public:
  explicit FieldSet(std::size_t n) {
    // 128 fields fit the two inline words. With 129 the vector takes over with (129 + 63) / 64 = 3
    // words, and the inline ones stay unused.
    if (n > kSmall * 64) big_.resize((n + 63) / 64);
  }
  // Field 70 is bit 6 of word 1. The index is not checked, so it must be below the count given to
  // the constructor.
  bool test(std::size_t i) const { return (words()[i / 64] >> (i % 64)) & 1u; }
  void set(std::size_t i) { words()[i / 64] |= std::uint64_t{1} << (i % 64); }

 private:
  static constexpr std::size_t kSmall = 2;
  std::uint64_t* words() { return big_.empty() ? small_.data() : big_.data(); }
  const std::uint64_t* words() const { return big_.empty() ? small_.data() : big_.data(); }

  std::array<std::uint64_t, kSmall> small_{};
  std::vector<std::uint64_t> big_;
};

// `out` must point to the type the record's field functions were made for, as nothing here can
// check it. Fields that do not occur in the input keep the value the caller put there.
Status decode_by_key(Source& s, const detail::RecordCore& r, void* out) {
  FieldSet given(r.fields.size());
  Status st = s.object([&](std::string_view key, Source& value) -> Status {
    const std::optional<std::size_t> i = r.find(key);
    // Unknown keys are accepted, but their value still has to be skipped so that a source reading
    // text arrives at the next member.
    if (!i) return value.skip();
    // Tested before decoding, so a repeated key cannot overwrite the value read first.
    if (given.test(*i)) return fail(s.error(backticked("duplicate field ", key)));
    given.set(*i);
    return r.fields[*i].decode(value, out);
  });
  if (!st) return st;
  // Runs after the whole object, since members may come in any order; the first missing field in
  // declaration order is the one named.
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    if (!given.test(i) && r.fields[i].presence == Presence::Required) {
      return fail(s.error(backticked("missing field ", r.fields[i].key)));
    }
  }
  return {};
}

Status decode_by_position(Source& s, const detail::RecordCore& r, void* out) {
  std::size_t count = 0;
  // The field count is the limit passed to the source, which keeps `count` a valid index as long
  // as the source delivers no more than that.
  Status st = s.array(r.fields.size(), [&](Source& e) -> Status {
    return r.fields[count++].decode(e, out);
  });
  if (!st) return st;
  for (std::size_t i = count; i < r.fields.size(); ++i) {
    // The length reported is the index of the first field that cannot be filled in, not the number
    // given. With 2 elements for 4 fields, of which the third has a default and the fourth has
    // none, it says 3.
    if (!has_default(r.fields[i].presence)) return fail(invalid_length(s, i, r.counted));
  }
  return {};
}

// The tag of a choice: a variant name, or a one-entry object whose value is a unit.
Result<std::size_t> read_tag(Source& s, const detail::EnumCore& e) {
  std::size_t index = 0;
  Status st = s.variant([&](std::string_view name, Source* content) -> Status {
    const std::optional<std::size_t> i = e.find(name);
    if (!i) return fail(unknown_variant(s, name, e));
    index = *i;
    // A tag has no room for data, so an object form such as {"name": null} is allowed just as long
    // as its value is a unit.
    return content != nullptr ? content->unit() : Status{};
  });
  if (!st) return fail(std::move(st.error()));
  return index;
}

// A tag given as a variant identifier: a name, or an index below the number of variants.
Result<std::size_t> read_identifier(Source& s, const detail::EnumCore& e) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  // Negative integers are Signed and fail here as a wrong type; an Unsigned one that is too large
  // fails further down as a bad value.
  if (*k != ValueKind::String && *k != ValueKind::Unsigned) {
    return fail(invalid_type(s, *k, "variant identifier"));
  }
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  if (v->kind == ValueKind::String) {
    const std::optional<std::size_t> i = e.find(v->text);
    if (!i) return fail(unknown_variant(s, v->text, e));
    return *i;
  }
  if (v->u < e.names.size()) return static_cast<std::size_t>(v->u);
  std::string expected = "variant index 0 <= i < ";
  base::append_u64(expected, e.names.size());
  return fail(invalid_value(s, *v, expected));
}

// The content of variant i of a choice, read from `content`.
Status read_content(const detail::ChoiceCore& c, std::size_t i, Source& content,
                    FunctionRef<Status(std::size_t, Source*)> read) {
  // `read` gets a source for a variant with content and null for one without. In the second case
  // the content given must still be a unit, which is checked before `read` runs.
  if (c.variants.has_content[i]) return read(i, &content);
  if (Status st = content.unit(); !st) return st;
  return read(i, nullptr);
}

// Reads an object holding a tag and a content member in either order. Content can be decoded once
// the variant is known, so content met first is held and read when the tag turns up. Other keys
// are skipped, and `read` runs once on success.
Status choice_by_key(Source& s, const detail::ChoiceCore& c,
                     FunctionRef<Status(std::size_t, Source*)> read) {
  std::optional<std::size_t> tag;
  bool content_seen = false;
  std::unique_ptr<Source> held;  // content met before the tag
  Status st = s.object([&](std::string_view key, Source& value) -> Status {
    if (key == c.tag_key) {
      if (tag) return fail(s.error(backticked("duplicate field ", key)));
      Result<std::size_t> i = read_tag(value, c.variants);
      if (!i) return fail(std::move(i.error()));
      tag = *i;
      if (!held) return {};
      // Moved into a local so that the held source is released when this call returns.
      std::unique_ptr<Source> content = std::move(held);
      return read_content(c, *tag, *content, read);
    }
    if (key == c.content_key) {
      if (content_seen) return fail(s.error(backticked("duplicate field ", key)));
      // Set before the tag is looked at, so a second content member is caught in both orders.
      content_seen = true;
      if (tag) return read_content(c, *tag, value, read);
      Result<std::unique_ptr<Source>> h = value.hold();
      if (!h) return fail(std::move(h.error()));
      held = std::move(*h);
      return {};
    }
    return value.skip();
  });
  if (!st) return st;
  if (!tag) return fail(s.error(backticked("missing field ", c.tag_key)));
  // No content member at all: an error for a variant that needs one, otherwise `read` still has to
  // run so that the variant gets chosen.
  if (!content_seen) {
    if (c.variants.has_content[*tag]) return fail(s.error(backticked("missing field ", c.content_key)));
    return read(*tag, nullptr);
  }
  return {};
}

Status choice_by_position(Source& s, const detail::ChoiceCore& c,
                          FunctionRef<Status(std::size_t, Source*)> read) {
  std::size_t count = 0;
  std::size_t tag = 0;
  Status st = s.array(2, [&](Source& e) -> Status {
    if (count++ == 0) {
      Result<std::size_t> i =
          e.identifier_tags() ? read_identifier(e, c.variants) : read_tag(e, c.variants);
      if (!i) return fail(std::move(i.error()));
      tag = *i;
      return {};
    }
    return read_content(c, tag, e, read);
  });
  if (!st) return st;
  // Both elements are required even for a variant without content, whose second element is then a
  // unit: a lone tag fails with length 1.
  if (count < 2) return fail(invalid_length(s, count, c.expected));
  return {};
}

}  // namespace

// ---- Scalar kinds --------------------------------------------------------------------------

Status BoolKind::decode(Source& s, bool& out) const {
  Result<Scalar> v = take(s, ValueKind::Boolean, "a boolean");
  if (!v) return fail(std::move(v.error()));
  out = v->boolean;
  return {};
}

Status U8Kind::decode(Source& s, std::uint8_t& out) const {
  Result<std::uint64_t> v = take_unsigned(s, UINT8_MAX, "u8");
  if (!v) return fail(std::move(v.error()));
  // The limit passed above makes this narrowing lossless, and `out` is left alone on failure.
  out = static_cast<std::uint8_t>(*v);
  return {};
}

Status U32Kind::decode(Source& s, std::uint32_t& out) const {
  Result<std::uint64_t> v = take_unsigned(s, UINT32_MAX, "u32");
  if (!v) return fail(std::move(v.error()));
  out = static_cast<std::uint32_t>(*v);
  return {};
}

Status UsizeKind::decode(Source& s, std::size_t& out) const {
  Result<std::uint64_t> v = take_unsigned(s, SIZE_MAX, "usize");
  if (!v) return fail(std::move(v.error()));
  out = static_cast<std::size_t>(*v);
  return {};
}

// Accepts whole numbers as well as floats, so 36 and 36.0 read alike. A source that keeps the
// literal gets it parsed directly; one that does not, such as buffered content, is converted from
// the number fields.
Status F32Kind::decode(Source& s, float& out) const {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Unsigned && *k != ValueKind::Signed && *k != ValueKind::Float) {
    return fail(invalid_type(s, *k, "f32"));
  }
  Result<Scalar> v = s.scalar();
  if (!v) return fail(std::move(v.error()));
  if (!v->text.empty()) {
    // Read from text: the literal is rounded once, straight to the nearest 32-bit float, and
    // a magnitude beyond the 32-bit range is refused (a tiny one becomes zero).
    float f = 0;
    // Going through a double first would round twice and could land on the neighbouring float.
    const auto r = std::from_chars(v->text.data(), v->text.data() + v->text.size(), f);
    // from_chars gives this same error for too large and too small, so the wider value tells them
    // apart: 1e39 is refused, 1e-50 becomes zero.
    if (r.ec == std::errc::result_out_of_range) {
      const double magnitude = v->kind == ValueKind::Unsigned ? static_cast<double>(v->u)
                               : v->kind == ValueKind::Signed ? static_cast<double>(v->i)
                                                              : v->f;
      if (std::fabs(magnitude) > 1) return fail(s.error("number out of range"));
      // The sign is taken from the literal, so -1e-50 becomes -0.0.
      f = v->text.starts_with('-') ? -0.0f : 0.0f;
    }
    if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) {
      out = f;
      return {};
    }
  }
  // Also reached when from_chars could not parse the literal at all.
  switch (v->kind) {
    case ValueKind::Unsigned: out = static_cast<float>(v->u); break;
    case ValueKind::Signed: out = static_cast<float>(v->i); break;
    default: out = nearest_float(v->f); break;
  }
  return {};
}

Status TextKind::decode(Source& s, std::string& out) const {
  Result<Scalar> v = take(s, ValueKind::String, "a string");
  if (!v) return fail(std::move(v.error()));
  out.assign(v->text);
  return {};
}

// ---- Cores ---------------------------------------------------------------------------------

namespace detail {

// Passes `n` as the limit, which leaves an array that is too long to the source's own error; one
// that is too short is caught here after the read.
Status decode_fixed(Source& s, std::size_t n, std::string_view expected,
                    FunctionRef<Status(Source&, std::size_t)> element) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k != ValueKind::Array) return fail(invalid_type(s, *k, expected));
  std::size_t count = 0;
  Status st = s.array(n, [&](Source& e) { return element(e, count++); });
  if (!st) return st;
  if (count < n) return fail(invalid_length(s, count, expected));
  return {};
}

void add_field(std::vector<FieldCore>& fields, std::string_view key, const FieldActions& actions) {
  FieldCore& f = fields.emplace_back();
  static_cast<FieldActions&>(f) = actions;
  f.key = key;
}

RecordCore::RecordCore(std::string_view name, bool is_tuple, std::vector<FieldCore> fs)
    : expected(std::string(is_tuple ? "tuple struct " : "struct ").append(name)),
      tuple(is_tuple),
      fields(std::move(fs)) {
  // `counted` is the wording for length errors, for instance "tuple struct Rgb with 3 elements".
  counted = expected + " with ";
  base::append_u64(counted, fields.size());
  counted.append(fields.size() == 1 ? " element" : " elements");
  // The sorted order lives in a separate index list because `fields` must keep its declaration
  // order, which governs positions and output. Changing `fields` or a key afterwards would make
  // the lookups wrong.
  by_key.resize(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) by_key[i] = static_cast<std::uint32_t>(i);
  std::sort(by_key.begin(), by_key.end(),
            [&](std::uint32_t a, std::uint32_t b) { return fields[a].key < fields[b].key; });
}

std::optional<std::size_t> RecordCore::find(std::string_view key) const {
  auto before = [&](std::uint32_t i, std::string_view k) { return fields[i].key < k; };
  auto it = std::lower_bound(by_key.begin(), by_key.end(), key, before);
  // lower_bound stops at the first key not below the one sought, so equality still needs a test:
  // among "b" and "d", a search for "c" lands on "d".
  if (it == by_key.end() || fields[*it].key != key) return std::nullopt;
  return *it;
}

// A struct may come as an object or as an array, a tuple as an array alone.
Status decode_record(Source& s, const RecordCore& r, void* out) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k == ValueKind::Object && !r.tuple) return decode_by_key(s, r, out);
  if (*k == ValueKind::Array) return decode_by_position(s, r, out);
  return fail(invalid_type(s, *k, r.expected));
}

// One name gives `a`, two give `a` or `b`, and three give one of `a`, `b`, `c`, each name in
// backticks.
std::string variant_list(const std::vector<std::string>& names) {
  std::string out;
  if (names.size() >= 3) out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.append(names.size() == 2 ? " or " : ", ");
    out.append("`").append(names[i]).append("`");
  }
  return out;
}

// Names and content flags are filled in step, so one index serves both; `list` is built afterwards
// from the finished names.
EnumCore::EnumCore(std::vector<std::pair<std::string, bool>> variants) {
  names.reserve(variants.size());
  has_content.reserve(variants.size());
  for (auto& [name, content] : variants) {
    names.push_back(std::move(name));
    has_content.push_back(content);
  }
  list = variant_list(names);
}

std::optional<std::size_t> EnumCore::find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

// Matches the variant's need for content against what the source found. A bare name for a variant
// with content is an error, and content for a plain variant must be a unit.
Status decode_enum(Source& s, const EnumCore& e,
                   FunctionRef<Status(std::size_t, Source*)> read) {
  return s.variant([&](std::string_view name, Source* content) -> Status {
    const std::optional<std::size_t> i = e.find(name);
    if (!i) return fail(unknown_variant(s, name, e));
    if (e.has_content[*i]) {
      if (content == nullptr) {
        return fail(s.error("invalid type: unit variant, expected " + e.content_shape));
      }
      return read(*i, content);
    }
    if (content != nullptr) {
      if (Status st = content->unit(); !st) return st;
    }
    return read(*i, nullptr);
  });
}

EnumCore plain_enum(std::span<const std::string_view> names) {
  std::vector<std::pair<std::string, bool>> variants;
  variants.reserve(names.size());
  for (std::string_view name : names) variants.emplace_back(std::string(name), false);
  return EnumCore(std::move(variants));
}

Status decode_plain(Source& s, const EnumCore& e, std::size_t& index) {
  return decode_enum(s, e, [&](std::size_t i, Source*) {
    index = i;
    return Status{};
  });
}

void write_plain(Sink& s, const EnumCore& e, std::size_t i) {
  // A value outside the table has no name to write, so it becomes null; this test also guards the
  // unchecked lookups in write_enum.
  if (i >= e.names.size()) {
    s.null();
    return;
  }
  write_enum(s, e, i, [](Sink&) {});
}

Status decode_choice(Source& s, const ChoiceCore& c,
                     FunctionRef<Status(std::size_t, Source*)> read) {
  Result<ValueKind> k = s.peek();
  if (!k) return fail(std::move(k.error()));
  if (*k == ValueKind::Object) return choice_by_key(s, c, read);
  if (*k == ValueKind::Array) return choice_by_position(s, c, read);
  return fail(invalid_type(s, *k, c.expected));
}

void write_record(Sink& s, const RecordCore& r, const void* in) {
  if (r.tuple) {
    s.begin_array();
    for (const FieldCore& f : r.fields) {
      // A field without a write function is left out, but `omitted` is not consulted in this form,
      // since dropping an element would shift the positions after it.
      if (!f.write) continue;
      s.element();
      f.write(s, in);
    }
    s.end_array();
    return;
  }
  s.begin_object();
  for (const FieldCore& f : r.fields) {
    // The write function is tested first, and a field without an `omitted` function is written
    // whatever its value.
    if (!f.write || (f.omitted && f.omitted(in))) continue;
    s.key(f.key);
    f.write(s, in);
  }
  s.end_object();
}

void write_enum(Sink& s, const EnumCore& e, std::size_t i, FunctionRef<void(Sink&)> content) {
  if (!e.has_content[i]) {
    s.string(e.names[i]);
    return;
  }
  s.begin_object();
  s.key(e.names[i]);
  content(s);
  s.end_object();
}

// The tag goes out before the content, so choice_by_key can decode such text on the spot without
// holding anything. `i` must be a valid variant index.
void write_choice(Sink& s, const ChoiceCore& c, std::size_t i,
                  FunctionRef<void(Sink&)> content) {
  s.begin_object();
  s.key(c.tag_key);
  s.string(c.variants.names[i]);
  if (c.variants.has_content[i]) {
    s.key(c.content_key);
    content(s);
  }
  s.end_object();
}

}  // namespace detail

// ---- Shared descriptors and entry points ---------------------------------------------------

const Record<doc::Rgb>& rgb_record() {
  // A local static is built on first use, and thread-safely, so descriptors in other places can
  // rely on it during start-up. The field order is the array order, and the tuple form refuses an
  // object with r, g and b keys.
  static const Record<doc::Rgb> r{"Rgb",
                                  {
                                      {"r", &doc::Rgb::r, u8},
                                      {"g", &doc::Rgb::g, u8},
                                      {"b", &doc::Rgb::b, u8},
                                  },
                                  RecordForm::Tuple};
  return r;
}

Result<std::uint8_t> from_value_u8(const base::Json& v) { return from_value(v, u8); }
Result<std::uint32_t> from_value_u32(const base::Json& v) { return from_value(v, u32); }
Result<std::size_t> from_value_usize(const base::Json& v) { return from_value(v, usize); }

}  // namespace json
