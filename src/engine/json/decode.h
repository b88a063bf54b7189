// Table-driven decoding of JSON into model records and enumerations.
//
// A record's decoder is a table: one `json::Field` per member, in declaration order, each
// with its JSON key, the member (or a setter) it fills, the kind of value it takes and its
// presence rule. An enumeration's decoder is the list of its variant names in declaration
// order, each plain or carrying one value of a given kind. Nothing is written per field.
//
//   struct Pos { StoryRef story; std::vector<std::uint32_t> path; std::size_t off = 0; };
//
//   const json::Enum<StoryRef>& story_ref_enum() {
//     static const json::Enum<StoryRef> e{
//         {"body", StoryRef::body()},                                     // plain
//         {"part", json::u32, [](std::uint32_t id) { return StoryRef::part(id); }},
//     };
//     return e;
//   }
//
//   const json::Record<Pos>& pos_record() {
//     static const json::Record<Pos> r{"Pos", {
//         {"story", &Pos::story, json::enumeration(story_ref_enum)},
//         {"path", &Pos::path, json::list(json::u32)},
//         {"off", &Pos::off, json::usize},                   // Presence::Required by default
//     }};
//     return r;
//   }
//
//   json::Result<Pos> from_value_pos(const base::Json& v) {
//     return json::from_value(v, pos_record());
//   }
//
// Kinds: `boolean`, `u8`, `u32`, `usize`, `f32`, `text`, `list(k)`, `pair(k)`, `pair(k1, k2)`,
// `array<N>(k)`, `optional(k)`, `rgb` (the tuple record of a colour), `record(d)`,
// `enumeration(d)`, `choice(d)` (an adjacently tagged choice), `named<E>()` (a plain
// enumeration whose names are `doc::EnumNames<E>`). `record`, `enumeration` and `choice` take
// a descriptor or a function returning one; the function form is looked up only when decoding,
// so descriptors may refer to each other in a cycle (a record holding a tracked change of
// itself).
//
// A field whose member is `std::optional<V>` or `doc::Box<V>` while its kind gives V reads
// null as unset; any other member must have the kind's exact type. The setter form
//   {"key", kind, [](Rec& r, V&& v) { ... }, Presence::Defaulted}
// covers members of any other shape; it is read only (writers leave it out) unless a getter
// comes before the setter: {"key", kind, [](const Rec& r) -> V { ... }, set, presence, omit}.
//
// Presence rules (what an absent key or a short array means):
//   Required           absent: "missing field `{key}`"; short array: "invalid length"
//   Optional           absent: unset; short array: "invalid length" (null via the member type)
//   Defaulted          absent or short array: the member keeps the value of `R{}`
//   OptionalDefaulted  both of the above
// A record starts from `R{}`, so a field's default is its member initialiser (a record may
// name a function that sets up its start value instead: the style sheet's is the built-in one).
//
// Decoding takes any `json::Source` (source.h); `from_value` reads an in-memory base::Json.
//
// The same tables write. Each kind also writes its value to a `json::Sink` (sink.h), and a
// record writes its fields in declaration order, so one table gives the decoder, the value
// form, the compact text and the document text (write.h has the sinks and entry points):
//
//   base::Json v = json::to_value(pos, pos_record());          // sorted keys
//   json::write_compact(out, pos, pos_record());               // {"story":"body",...}
//
// What a writer needs beyond the decoder's table:
// - `Omit`, the field's last argument: `Never` writes every member (an unset optional member
//   as null), `WhenUnset` leaves out an unset optional or boxed member, `WhenEmpty` leaves out
//   an empty list, `WhenFalse` leaves out a false flag (a flag added to a record later, so that
//   texts without it stay as they were).
// - Content variants name how to find their content again: a fourth argument
//   `take(const E&) -> const V*` (null when the value is another variant). Plain variants
//   are recognised by equality; a named enumeration by its index.
// - A plain float member (one whose reader refuses null) carries its member initialiser as
//   the fallback the document text writes for NaN, where the other forms write null (sink.h;
//   `f32_or(x)` gives a float that is no member, such as a variant's content, a fallback).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"
#include "doc/box.h"
#include "doc/color.h"
#include "doc/cow_vector.h"
#include "doc/enum_names.h"
#include "doc/interned_text.h"
#include "engine/json/json_error.h"
#include "engine/json/sink.h"
#include "engine/json/source.h"
#include "engine/json/value_source.h"

namespace json {

enum class Presence : std::uint8_t { Required, Optional, Defaulted, OptionalDefaulted };

// When a writer leaves a member out (see the header comment).
enum class Omit : std::uint8_t { Never, WhenUnset, WhenEmpty, WhenFalse };

// The short names the descriptor tables give the rules they use most.
inline constexpr Presence kDef = Presence::Defaulted;
inline constexpr Presence kOpt = Presence::OptionalDefaulted;
// Optional, yet its element must stand in the array form (null there gives none).
inline constexpr Presence kNeeded = Presence::Optional;
inline constexpr Omit kUnset = Omit::WhenUnset;

// A kind of value: decodes the value at a source's cursor into a `value_type`.
template <class K>
concept Kind = requires(const K& k, Source& s, typename K::value_type& v) {
  { k.decode(s, v) } -> std::same_as<Status>;
};

// A kind that also writes a `value_type` to a sink.
template <class K>
concept WritableKind =
    Kind<K> && requires(const K& k, Sink& s, const typename K::value_type& v) { k.write(s, v); };

// ---- Scalar kinds --------------------------------------------------------------------------

// true or false only: "a boolean".
struct BoolKind {
  using value_type = bool;
  Status decode(Source& s, bool& out) const;
  void write(Sink& s, bool v) const { s.boolean(v); }
};
// Integers in range; a float fails as a type, a negative or too large integer as a value.
struct U8Kind {
  using value_type = std::uint8_t;
  Status decode(Source& s, std::uint8_t& out) const;
  void write(Sink& s, std::uint8_t v) const { s.u64(v); }
};
struct U32Kind {
  using value_type = std::uint32_t;
  Status decode(Source& s, std::uint32_t& out) const;
  void write(Sink& s, std::uint32_t v) const { s.u64(v); }
};
struct UsizeKind {
  using value_type = std::size_t;
  Status decode(Source& s, std::size_t& out) const;
  void write(Sink& s, std::size_t v) const { s.u64(v); }
};
// Any number, rounded to the nearest float; beyond the float range an infinity: "f32".
// Not finite, it is written null where null reads back (an optional member); elsewhere the
// document text writes `fallback` for NaN and clamps an infinity (sink.h).
struct F32Kind {
  using value_type = float;
  float fallback = std::numeric_limits<float>::quiet_NaN();  // NaN: the member's default, or 0

  Status decode(Source& s, float& out) const;
  void write(Sink& s, float v) const { s.f32_finite(v, fallback); }
  void write_nullable(Sink& s, float v) const { s.f32(v); }
};
// A string: "a string".
struct TextKind {
  using value_type = std::string;
  Status decode(Source& s, std::string& out) const;
  void write(Sink& s, const std::string& v) const { s.string(v); }
};

inline constexpr BoolKind boolean{};
inline constexpr U8Kind u8{};
inline constexpr U32Kind u32{};
inline constexpr UsizeKind usize{};
inline constexpr F32Kind f32{};
inline constexpr TextKind text{};

// A float whose document text stands in `fallback` for NaN.
constexpr F32Kind f32_or(float fallback) { return F32Kind{fallback}; }

namespace detail {

template <class T>
struct OptionalOf {
  static constexpr bool value = false;
};
template <class T>
struct OptionalOf<std::optional<T>> {
  static constexpr bool value = true;
  using inner = T;
};
template <class T>
struct BoxOf {
  static constexpr bool value = false;
};
template <class T>
struct BoxOf<doc::Box<T>> {
  static constexpr bool value = true;
  using inner = T;
};
template <class T>
struct CowVectorOf {
  static constexpr bool value = false;
};
template <class T>
struct CowVectorOf<doc::CowVector<T>> {
  static constexpr bool value = true;
  using inner = std::vector<T>;
};

// When the source stands at a null: reads it, empties `out` and gives true. Otherwise false,
// with nothing read.
template <class Holder>
Result<bool> take_null(Source& s, Holder& out) {
  Result<ValueKind> k = s.peek();
  if (!k) return std::unexpected(std::move(k.error()));
  if (*k != ValueKind::Null) return false;
  if (Result<Scalar> v = s.scalar(); !v) return std::unexpected(std::move(v.error()));
  out.reset();
  return true;
}

// Null leaves `out` empty; anything else is read by `kind` into a fresh value.
template <Kind K, class Holder>
Status decode_nullable(Source& s, const K& kind, Holder& out) {
  Result<bool> null = take_null(s, out);
  if (!null) return std::unexpected(std::move(null.error()));
  if (*null) return {};
  return kind.decode(s, out.emplace());
}

// Decodes into a member of type M with a kind giving V: M is V, std::optional<V> or Box<V>
// (or an interned text for a text kind, or a CowVector whose elements V lists).
template <Kind K, class M>
Status decode_into(Source& s, const K& kind, M& target) {
  using V = typename K::value_type;
  if constexpr (std::is_same_v<M, V>) {
    return kind.decode(s, target);
  } else if constexpr (OptionalOf<M>::value) {
    static_assert(std::is_same_v<typename OptionalOf<M>::inner, V>,
                  "optional member does not hold the field kind's type");
    return decode_nullable(s, kind, target);
  } else if constexpr (BoxOf<M>::value) {
    static_assert(std::is_same_v<typename BoxOf<M>::inner, V>,
                  "boxed member does not hold the field kind's type");
    return decode_nullable(s, kind, target);
  } else if constexpr (CowVectorOf<M>::value) {
    static_assert(std::is_same_v<typename CowVectorOf<M>::inner, V>,
                  "shared list member does not hold the field kind's type");
    return kind.decode(s, target.mut());
  } else if constexpr (std::is_same_v<M, doc::InternedText>) {
    static_assert(std::is_same_v<V, std::string>, "interned member does not hold text");
    std::optional<std::string> read;
    if (Status st = decode_nullable(s, kind, read); !st) return st;
    target = read;
    return {};
  } else {
    static_assert(std::is_same_v<M, V>, "member type does not match the field kind");
    return {};
  }
}

// Writes a value that stands where null reads back as unset.
template <WritableKind K>
void write_nullable(Sink& s, const K& kind, const typename K::value_type& v) {
  if constexpr (requires { kind.write_nullable(s, v); }) {
    kind.write_nullable(s, v);
  } else {
    kind.write(s, v);
  }
}

// Writes a member of type M with a kind giving V (M is V, std::optional<V> or Box<V>; an
// empty holder is null; a CowVector writes its elements).
template <WritableKind K, class M>
void write_from(Sink& s, const K& kind, const M& m) {
  if constexpr (std::is_same_v<M, typename K::value_type>) {
    kind.write(s, m);
  } else if constexpr (CowVectorOf<M>::value) {
    kind.write(s, m.view());
  } else if (!m.has_value()) {
    s.null();
  } else {
    write_nullable(s, kind, *m);
  }
}

// Whether a writer leaves out the value `m` under `omit`. A type that cannot be unset or empty
// is always written.
template <class M>
bool omitted(const M& m, Omit omit) {
  if (omit == Omit::WhenUnset) {
    if constexpr (requires { m.has_value(); }) return !m.has_value();
  } else if (omit == Omit::WhenEmpty) {
    if constexpr (requires { m.empty(); }) return m.empty();
  } else if (omit == Omit::WhenFalse) {
    if constexpr (std::is_same_v<M, bool>) return !m;
  }
  return false;
}

// At most this many bytes of list elements are reserved ahead from a length hint.
inline constexpr std::size_t kMaxReserveBytes = std::size_t{1} << 20;

// The start of reading a list into `out`: the value must be an array ("invalid type: ...,
// expected a sequence"); `out` is emptied and reserved for the length the source announces.
template <class E>
Status start_list(Source& s, std::vector<E>& out) {
  Result<ValueKind> k = s.peek();
  if (!k) return std::unexpected(std::move(k.error()));
  if (*k != ValueKind::Array) return std::unexpected(invalid_type(s, *k, "a sequence"));
  out.clear();
  if (std::optional<std::size_t> n = s.size_hint()) {
    out.reserve(std::min(*n, std::max<std::size_t>(1, kMaxReserveBytes / sizeof(E))));
  }
  return {};
}

// An array of exactly `n` elements; `element(source, i)` reads element i. Other kinds:
// "invalid type: ..., expected {expected}"; fewer: "invalid length {k}, expected {expected}";
// more: the source's surplus message.
Status decode_fixed(Source& s, std::size_t n, std::string_view expected,
                    FunctionRef<Status(Source&, std::size_t)> element);

}  // namespace detail

// ---- Container kinds -----------------------------------------------------------------------

// An array, each element read by `element` in order: "a sequence".
namespace detail {

// An array of the elements of `v`, each written by `element`.
template <class K, class L>
void write_list(Sink& s, const K& element, const L& v) {
  s.begin_array();
  for (const auto& x : v) {
    s.element();
    element.write(s, x);
  }
  s.end_array();
}

}  // namespace detail

template <Kind K>
struct ListKind {
  using value_type = std::vector<typename K::value_type>;
  K element;

  Status decode(Source& s, value_type& out) const {
    using V = typename K::value_type;
    if (Status st = detail::start_list(s, out); !st) return st;
    return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
      if constexpr (std::is_same_v<V, bool>) {  // vector<bool> has no element references
        bool b = false;
        if (Status st = element.decode(e, b); !st) return st;
        out.push_back(b);
        return {};
      } else {
        return element.decode(e, out.emplace_back());
      }
    });
  }

  void write(Sink& s, const value_type& v) const { detail::write_list(s, element, v); }
};

// null (unset) or whatever `inner` accepts, with the inner kind's messages.
template <Kind K>
struct OptionalKind {
  using value_type = std::optional<typename K::value_type>;
  K inner;

  Status decode(Source& s, value_type& out) const { return detail::decode_nullable(s, inner, out); }
  void write(Sink& s, const value_type& v) const { detail::write_from(s, inner, v); }
};

// An array of exactly two elements, the first read by `first`, the second by `second`:
// "a tuple of size 2".
template <Kind K1, Kind K2 = K1>
struct PairKind {
  using value_type = std::pair<typename K1::value_type, typename K2::value_type>;
  K1 first;
  K2 second;

  Status decode(Source& s, value_type& out) const {
    return detail::decode_fixed(s, 2, "a tuple of size 2", [&](Source& e, std::size_t i) {
      return i == 0 ? first.decode(e, out.first) : second.decode(e, out.second);
    });
  }

  void write(Sink& s, const value_type& v) const {
    s.begin_array();
    s.element();
    first.write(s, v.first);
    s.element();
    second.write(s, v.second);
    s.end_array();
  }
};

// An array of exactly N elements: "an array of length N".
template <Kind K, std::size_t N>
struct ArrayKind {
  using value_type = std::array<typename K::value_type, N>;
  K element;

  Status decode(Source& s, value_type& out) const {
    static const std::string expected = "an array of length " + std::to_string(N);
    return detail::decode_fixed(s, N, expected, [&](Source& e, std::size_t i) {
      return element.decode(e, out[i]);
    });
  }

  void write(Sink& s, const value_type& v) const {
    s.begin_array();
    for (const auto& x : v) {
      s.element();
      element.write(s, x);
    }
    s.end_array();
  }
};

template <Kind K>
constexpr ListKind<K> list(K element) {
  return {element};
}
template <Kind K>
constexpr OptionalKind<K> optional(K inner) {
  return {inner};
}
template <Kind K>
constexpr PairKind<K> pair(K element) {
  return {element, element};
}
template <Kind K1, Kind K2>
constexpr PairKind<K1, K2> pair(K1 first, K2 second) {
  return {first, second};
}
template <std::size_t N, Kind K>
constexpr ArrayKind<K, N> array(K element) {
  return {element};
}

// ---- Records -------------------------------------------------------------------------------

namespace detail {

// What a field does, apart from its key.
struct FieldActions {
  Presence presence = Presence::Required;
  Callback<Status(Source&, void*)> decode;   // reads the value into the record at void*
  Callback<void(Sink&, const void*)> write;  // writes the value; empty: read only
  Callback<bool(const void*)> omitted;       // whether a writer leaves it out; empty: never
};

struct FieldCore : FieldActions {
  std::string key;
};

// Appends the field of `key` to a record's fields.
void add_field(std::vector<FieldCore>& fields, std::string_view key, const FieldActions& actions);

struct RecordCore {
  std::string expected;  // "struct Pos", "tuple struct Rgb"
  std::string counted;   // "struct Pos with 3 elements", "... with 1 element"
  bool tuple = false;    // array form only
  std::vector<FieldCore> fields;
  std::vector<std::uint32_t> by_key;  // field indexes in ascending key order

  RecordCore(std::string_view name, bool tuple, std::vector<FieldCore> fields);
  std::optional<std::size_t> find(std::string_view key) const;
};

// An object by key or an array by position into the record at `out`.
Status decode_record(Source& s, const RecordCore& r, void* out);
// The object of the fields in declaration order (an array for a tuple record).
void write_record(Sink& s, const RecordCore& r, const void* in);

// A plain float member's own initialiser becomes its fallback (its reader refuses null),
// unless the kind names one.
template <class R, class M, Kind K>
K with_member_default(K kind, M R::*member) {
  if constexpr (std::is_same_v<K, F32Kind> && std::is_same_v<M, float>) {
    if (std::isnan(kind.fallback)) kind.fallback = R{}.*member;
  }
  return kind;
}

}  // namespace detail

template <class R>
class Record;

// One member of a record: its JSON key, where its value goes, its kind, its presence rule
// and when writers leave it out.
template <class R>
class Field {
 public:
  template <class M, Kind K>
  Field(std::string_view key, M R::*member, K kind, Presence presence = Presence::Required,
        Omit omit = Omit::Never)
      : key_(key) {
    actions_.presence = presence;
    kind = detail::with_member_default(kind, member);
    actions_.decode = [member, kind](Source& s, void* rec) -> Status {
      return detail::decode_into(s, kind, static_cast<R*>(rec)->*member);
    };
    if constexpr (WritableKind<K>) {
      actions_.write = [member, kind](Sink& s, const void* rec) {
        detail::write_from(s, kind, static_cast<const R*>(rec)->*member);
      };
    }
    if (omit != Omit::Never) {
      actions_.omitted = [member, omit](const void* rec) {
        return detail::omitted(static_cast<const R*>(rec)->*member, omit);
      };
    }
  }

  // Read only: writers leave the field out.
  template <Kind K, class Set>
    requires std::invocable<const Set&, R&, typename K::value_type&&>
  Field(std::string_view key, K kind, Set set, Presence presence = Presence::Required)
      : key_(key) {
    actions_.presence = presence;
    actions_.decode = setter(kind, set);
  }

  // `get(record)` gives the value to write.
  template <WritableKind K, class Get, class Set>
    requires std::invocable<const Set&, R&, typename K::value_type&&> &&
                 std::is_invocable_r_v<typename K::value_type, const Get&, const R&>
  Field(std::string_view key, K kind, Get get, Set set, Presence presence = Presence::Required,
        Omit omit = Omit::Never)
      : key_(key) {
    actions_.presence = presence;
    actions_.decode = setter(kind, set);
    actions_.write = [kind, get](Sink& s, const void* rec) {
      kind.write(s, get(*static_cast<const R*>(rec)));
    };
    if (omit != Omit::Never) {
      actions_.omitted = [get, omit](const void* rec) {
        return detail::omitted(get(*static_cast<const R*>(rec)), omit);
      };
    }
  }

 private:
  friend class Record<R>;

  template <Kind K, class Set>
  static Callback<Status(Source&, void*)> setter(K kind, Set set) {
    return [kind, set](Source& s, void* rec) -> Status {
      typename K::value_type v{};
      if (Status st = kind.decode(s, v); !st) return st;
      set(*static_cast<R*>(rec), std::move(v));
      return {};
    };
  }

  // The key is the table's text until the record keeps its own copy: a field lives only in
  // the list that makes its record.
  std::string_view key_;
  detail::FieldActions actions_;
};

enum class RecordForm : std::uint8_t {
  Struct,  // an object by key or an array by position: "struct {name}"
  Tuple,   // an array of exactly its fields: "tuple struct {name}"
};

// A record descriptor; also a kind (pass it by `record(d)` inside other descriptors).
template <class R>
class Record {
 public:
  using value_type = R;

  Record(std::string_view name, std::initializer_list<Field<R>> fields,
         RecordForm form = RecordForm::Struct)
      : core_(name, form == RecordForm::Tuple, cores(fields)) {}
  // Decoding starts from `R{}` as `initial` sets it up: defaulted fields keep its values.
  Record(std::string_view name, std::initializer_list<Field<R>> fields, void (*initial)(R&))
      : core_(name, false, cores(fields)), initial_(initial) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  Status decode(Source& s, R& out) const {
    out = R{};
    if (initial_ != nullptr) initial_(out);
    return detail::decode_record(s, core_, &out);
  }

  void write(Sink& s, const R& v) const { detail::write_record(s, core_, &v); }

  std::string_view expected() const { return core_.expected; }

  // The fields' keys in declaration order, and the field of a key (exact match).
  std::size_t size() const { return core_.fields.size(); }
  std::string_view key(std::size_t i) const { return core_.fields[i].key; }
  std::optional<std::size_t> field_id(std::string_view key) const { return core_.find(key); }

 private:
  static std::vector<detail::FieldCore> cores(std::initializer_list<Field<R>> fields) {
    std::vector<detail::FieldCore> out;
    out.reserve(fields.size());
    for (const Field<R>& f : fields) detail::add_field(out, f.key_, f.actions_);
    return out;
  }

  detail::RecordCore core_;
  void (*initial_)(R&) = nullptr;
};

// ---- Enumerations and tagged choices -------------------------------------------------------

namespace detail {

struct EnumCore {
  std::vector<std::string> names;  // declaration order
  std::vector<bool> has_content;
  std::string list;                // "`a` or `b`", "one of `a`, `b`, `c`"; empty: no variants
  // What a variant with content expects when given by its bare name: "newtype variant", or
  // "tuple variant" for content that is an array of numbers.
  std::string content_shape = "newtype variant";

  explicit EnumCore(std::vector<std::pair<std::string, bool>> variants);
  std::optional<std::size_t> find(std::string_view name) const;
};

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string variant_list(const std::vector<std::string>& names);

// Reads a variant by name or one-entry object. `read(i, content)` fills variant i: content is
// the source of its value for a variant with content, null for a plain one (whose object-form
// value has already been checked as a unit).
Status decode_enum(Source& s, const EnumCore& e,
                   FunctionRef<Status(std::size_t, Source*)> read);

struct ChoiceCore {
  std::string expected;  // "adjacently tagged enum {name}"
  std::string tag_key;
  std::string content_key;
  EnumCore variants;
};

// An object with the tag and content keys (other keys skipped) or an array [tag, content].
Status decode_choice(Source& s, const ChoiceCore& c,
                     FunctionRef<Status(std::size_t, Source*)> read);

// Variant i: a plain one as its name, one with content as {name: content}; `content` writes
// the content.
void write_enum(Sink& s, const EnumCore& e, std::size_t i, FunctionRef<void(Sink&)> content);
// Variant i as {tag: name, content: ...} (a plain variant without the content key).
void write_choice(Sink& s, const ChoiceCore& c, std::size_t i,
                  FunctionRef<void(Sink&)> content);

}  // namespace detail

template <class E>
class Enum;
template <class E>
class Choice;

// One variant: a plain value, or a kind and a function making the value from its content
// (and, for writing, a function finding the content in a value: null for another variant).
template <class E>
class Variant {
 public:
  Variant(std::string name, E value) : name_(std::move(name)), value_(std::move(value)) {}

  template <Kind K, class Make>
    requires std::is_invocable_r_v<E, const Make&, typename K::value_type&&>
  Variant(std::string name, K kind, Make make)
      : name_(std::move(name)), content_([kind, make](Source& s, E& out) -> Status {
          typename K::value_type v{};
          if (Status st = kind.decode(s, v); !st) return st;
          out = make(std::move(v));
          return {};
        }) {}

  template <WritableKind K, class Make, class Take>
    requires std::is_invocable_r_v<E, const Make&, typename K::value_type&&> &&
                 std::is_invocable_r_v<const typename K::value_type*, const Take&, const E&>
  Variant(std::string name, K kind, Make make, Take take)
      : Variant(std::move(name), kind, std::move(make)) {
    using V = typename K::value_type;
    take_ = [take](const E& e) -> const void* { return take(e); };
    put_ = [kind](Sink& s, const void* c) { kind.write(s, *static_cast<const V*>(c)); };
  }

 private:
  friend class Enum<E>;
  friend class Choice<E>;

  Status read(Source* content, E& out) const {
    if (content != nullptr) return content_(*content, out);
    out = value_;
    return {};
  }
  bool matches(const E& v) const {
    if (content_) return take_ && take_(v) != nullptr;
    if constexpr (std::equality_comparable<E>) {
      return v == value_;
    } else {
      return false;
    }
  }
  void write_content(Sink& s, const E& v) const {
    if (content_) put_(s, take_(v));
  }
  static std::vector<std::pair<std::string, bool>> names(const std::vector<Variant>& vs) {
    std::vector<std::pair<std::string, bool>> out;
    out.reserve(vs.size());
    for (const Variant& v : vs) out.emplace_back(v.name_, static_cast<bool>(v.content_));
    return out;
  }
  // The first variant `v` is, or vs.size() for none.
  static std::size_t match(const std::vector<Variant>& vs, const E& v) {
    for (std::size_t i = 0; i < vs.size(); ++i) {
      if (vs[i].matches(v)) return i;
    }
    return vs.size();
  }

  std::string name_;
  E value_{};
  Callback<Status(Source&, E&)> content_;  // empty for a plain variant
  Callback<const void*(const E&)> take_;    // the content of a value of this variant
  Callback<void(Sink&, const void*)> put_;  // writes a content
};

// An enumeration given by name: "string or map". Also a kind; a value that is no variant is
// written null.
template <class E>
class Enum {
 public:
  using value_type = E;

  Enum(std::initializer_list<Variant<E>> variants)
      : variants_(variants), core_(Variant<E>::names(variants_)) {}
  explicit Enum(std::vector<Variant<E>> variants)
      : variants_(std::move(variants)), core_(Variant<E>::names(variants_)) {}
  // `index(value)` names the variant of a value directly (out of range: none).
  Enum(std::vector<Variant<E>> variants, std::size_t (*index)(const E&))
      : variants_(std::move(variants)), core_(Variant<E>::names(variants_)), index_(index) {}
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;

  Status decode(Source& s, E& out) const {
    return detail::decode_enum(s, core_, [&](std::size_t i, Source* content) {
      return variants_[i].read(content, out);
    });
  }

  void write(Sink& s, const E& v) const {
    const std::size_t i = index_ != nullptr ? index_(v) : Variant<E>::match(variants_, v);
    if (i >= variants_.size()) {
      s.null();
      return;
    }
    detail::write_enum(s, core_, i, [&](Sink& c) { variants_[i].write_content(c, v); });
  }

 private:
  std::vector<Variant<E>> variants_;
  detail::EnumCore core_;
  std::size_t (*index_)(const E&) = nullptr;
};

// An adjacently tagged choice ("adjacently tagged enum {name}"): the variant name under the
// tag key, its content under the content key, or the array [name, content]. Also a kind;
// writers give the object form, tag first.
template <class R>
class Choice {
 public:
  using value_type = R;

  Choice(std::string_view name, std::string tag_key, std::string content_key,
         std::initializer_list<Variant<R>> variants)
      : variants_(variants),
        core_{"adjacently tagged enum " + std::string(name), std::move(tag_key),
              std::move(content_key), detail::EnumCore(Variant<R>::names(variants_))} {}
  Choice(const Choice&) = delete;
  Choice& operator=(const Choice&) = delete;

  Status decode(Source& s, R& out) const {
    return detail::decode_choice(s, core_, [&](std::size_t i, Source* content) {
      return variants_[i].read(content, out);
    });
  }

  void write(Sink& s, const R& v) const {
    const std::size_t i = Variant<R>::match(variants_, v);
    if (i >= variants_.size()) {
      s.null();
      return;
    }
    detail::write_choice(s, core_, i, [&](Sink& c) { variants_[i].write_content(c, v); });
  }

 private:
  std::vector<Variant<R>> variants_;
  detail::ChoiceCore core_;
};

namespace detail {

// The core of the plain enumeration whose value i is named names[i].
EnumCore plain_enum(std::span<const std::string_view> names);
// Reads a plain variant's index.
Status decode_plain(Source& s, const EnumCore& e, std::size_t& index);
// Writes the variant of index `i`; null past the last one.
void write_plain(Sink& s, const EnumCore& e, std::size_t i);

}  // namespace detail

// The plain enumeration of the names `doc::EnumNames<E>` gives, in their order: a kind like
// Enum<E>, whose work is done by the name table alone.
template <class E>
class NamedEnum {
 public:
  using value_type = E;

  NamedEnum() : core_(detail::plain_enum(doc::EnumNames<E>::names)) {}
  NamedEnum(const NamedEnum&) = delete;
  NamedEnum& operator=(const NamedEnum&) = delete;

  Status decode(Source& s, E& out) const {
    std::size_t i = 0;
    if (Status st = detail::decode_plain(s, core_, i); !st) return st;
    out = static_cast<E>(i);
    return {};
  }
  void write(Sink& s, const E& v) const {
    detail::write_plain(s, core_, static_cast<std::size_t>(v));
  }

 private:
  detail::EnumCore core_;
};

template <class E>
const NamedEnum<E>& named_enum() {
  static const NamedEnum<E> e;
  return e;
}

// ---- Descriptor references -----------------------------------------------------------------

// A kind that reads and writes through a descriptor held elsewhere (by address or through a
// function called when used).
template <class D>
struct Ref {
  using value_type = typename D::value_type;
  const D* desc = nullptr;
  const D& (*get)() = nullptr;

  Status decode(Source& s, value_type& out) const {
    return (desc != nullptr ? *desc : get()).decode(s, out);
  }
  void write(Sink& s, const value_type& v) const {
    (desc != nullptr ? *desc : get()).write(s, v);
  }
};

template <class R>
constexpr Ref<Record<R>> record(const Record<R>& d) {
  return {&d, nullptr};
}
template <class R>
constexpr Ref<Record<R>> record(const Record<R>& (*get)()) {
  return {nullptr, get};
}
template <class E>
constexpr Ref<Enum<E>> enumeration(const Enum<E>& d) {
  return {&d, nullptr};
}
template <class E>
constexpr Ref<Enum<E>> enumeration(const Enum<E>& (*get)()) {
  return {nullptr, get};
}
template <class R>
constexpr Ref<Choice<R>> choice(const Choice<R>& d) {
  return {&d, nullptr};
}
template <class R>
constexpr Ref<Choice<R>> choice(const Choice<R>& (*get)()) {
  return {nullptr, get};
}
template <class E>
constexpr Ref<NamedEnum<E>> named() {
  return {nullptr, &named_enum<E>};
}

// A colour as the array [r, g, b] of three u8: "tuple struct Rgb".
const Record<doc::Rgb>& rgb_record();
inline constexpr Ref<Record<doc::Rgb>> rgb{nullptr, &rgb_record};

// ---- Entry points --------------------------------------------------------------------------

template <Kind K>
Result<typename K::value_type> decode(Source& s, const K& kind) {
  typename K::value_type v{};
  if (Status st = kind.decode(s, v); !st) return std::unexpected(std::move(st.error()));
  return v;
}

// Decodes an in-memory value; errors have no position.
template <Kind K>
Result<typename K::value_type> from_value(const base::Json& v, const K& kind) {
  ValueSource s(v);
  return decode(s, kind);
}

Result<std::uint8_t> from_value_u8(const base::Json& v);
Result<std::uint32_t> from_value_u32(const base::Json& v);
Result<std::size_t> from_value_usize(const base::Json& v);

}  // namespace json
