// The kinds the document's records need beyond those of decode.h:
//
//   shown(key, &R::m, kind, test)   a member written only when test(value) holds; read with
//                                   `kind` (null refused unless the kind takes it)
//   shared(k), shared_or_default(k) a doc::Shared member: null and unset alike, or never null
//                                   (an unset one is written as the default record)
//   character                       one Unicode character as a one-character string
//   SeededListKind                  a list of values that have no empty value to read into
//   budgeted_list(k, spend)         a list whose elements spend from the read's budget
//                                   (base/read_budget.h) as they are read
//   u32_map(k)                      a std::map keyed by u32: an object whose keys are the
//                                   numbers in quotes, written in ascending order
//   u32_map_as<M>(k)                the same read into another ordered map type M (the
//                                   document's doc::PartMap)
//   Tagged<E>                       an internally tagged choice: the tag member ("kind",
//                                   "type", "t") and the variant's fields in one object, or
//                                   the array [tag, fields...]
//
// A Tagged descriptor lists each variant with the Record of its fields (or none for a
// variant without fields). Writing puts the tag first and then the fields of the variant's
// record in the same object. Reading walks the value once: it takes the tag wherever it
// stands (or as the first element of the array form) and holds every other member
// (Source::hold); the variant's record then reads the held members as an object (or array)
// of their own, and its errors about the whole record (missing field, invalid length) carry
// the place where the value ends. Over buffered content (content.h) the tag is split off
// the held value instead, and a tag may also be a variant index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/read_budget.h"
#include "doc/box.h"
#include "engine/json/decode.h"
#include "engine/json/sink.h"
#include "engine/json/source.h"

namespace json {

// ---- Members written on a condition --------------------------------------------------------

// A member value as a writer sees it (`ref`, null to leave the member out) or as a reader
// fills it (`value`).
template <class V>
struct Lens {
  const V* ref = nullptr;
  std::optional<V> value;

  bool has_value() const { return ref != nullptr || value.has_value(); }
};

template <Kind K>
struct LensKind {
  using value_type = Lens<typename K::value_type>;
  K inner;

  Status decode(Source& s, value_type& out) const { return inner.decode(s, out.value.emplace()); }
  void write(Sink& s, const value_type& v) const { inner.write(s, v.ref ? *v.ref : *v.value); }
};

// Tests for shown(): a record that holds something, a flag that is on.
template <class T>
bool not_default(const T& v) {
  return !v.is_default();
}
inline bool is_true(const bool& b) { return b; }
inline bool is_false(const bool& b) { return !b; }

// The field `key` of member `m`, written only when `show(r.*m)`; absent on reading it keeps
// the record's start value.
template <class R, class V, WritableKind K>
requires std::is_same_v<typename K::value_type, V> Field<R> shown(
    std::string_view key, V R::*m, K kind, std::type_identity_t<bool (*)(const V&)> show,
    Presence presence = Presence::Defaulted) {
  using L = Lens<V>;
  return Field<R>(
      key, LensKind<K>{kind},
      [m, show](const R& r) -> L {
        const V& v = r.*m;
        return show(v) ? L{&v, std::nullopt} : L{};
      },
      [m](R& r, L&& l) { r.*m = std::move(*l.value); }, presence, Omit::WhenUnset);
}

// ---- Lists of values without a default ------------------------------------------------------

// A list whose elements cannot be made empty (a std::variant whose first alternative was not
// yet complete where it was declared): each element is read into `seed()` first.
template <Kind K>
struct SeededListKind {
  using E = typename K::value_type;
  using value_type = std::vector<E>;
  K element;
  E (*seed)();

  Status decode(Source& s, value_type& out) const {
    if (Status st = detail::start_list(s, out); !st) return st;
    return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
      out.push_back(seed());
      return element.decode(e, out.back());
    });
  }

  void write(Sink& s, const value_type& v) const { detail::write_list(s, element, v); }
};

// ---- Lists counted against the read's budget ------------------------------------------------

// A list whose every element first spends from the read's budget; `spend` is told how many
// elements the list holds already. Past the budget: the limit's message.
template <Kind K>
struct BudgetedListKind {
  using value_type = std::vector<typename K::value_type>;
  K element;
  bool (*spend)(std::uint64_t);

  Status decode(Source& s, value_type& out) const {
    if (Status st = detail::start_list(s, out); !st) return st;
    return s.array(std::numeric_limits<std::size_t>::max(), [&](Source& e) -> Status {
      if (!spend(out.size())) return std::unexpected(e.error(base::budget_limit_message()));
      return element.decode(e, out.emplace_back());
    });
  }
  void write(Sink& s, const value_type& v) const { detail::write_list(s, element, v); }
};

template <Kind K>
constexpr BudgetedListKind<K> budgeted_list(K element, bool (*spend)(std::uint64_t)) {
  return BudgetedListKind<K>{element, spend};
}

// ---- Shared records --------------------------------------------------------------------------

template <Kind K>
struct SharedKind {
  using V = typename K::value_type;
  using value_type = doc::Shared<V>;
  K inner;
  bool nullable = true;  // null reads as unset and an unset one is written null

  Status decode(Source& s, value_type& out) const {
    if (nullable) {
      Result<bool> null = detail::take_null(s, out);
      if (!null) return std::unexpected(std::move(null.error()));
      if (*null) return {};
    }
    V v{};
    if (Status st = inner.decode(s, v); !st) return st;
    out.set(std::move(v));
    return {};
  }

  void write(Sink& s, const value_type& v) const {
    if (v.has_value()) {
      inner.write(s, *v);
    } else if (nullable) {
      s.null();
    } else {
      static const V empty{};
      inner.write(s, empty);
    }
  }
};

template <Kind K>
constexpr SharedKind<K> shared(K inner) {
  return {inner, true};
}
template <Kind K>
constexpr SharedKind<K> shared_or_default(K inner) {
  return {inner, false};
}

// ---- Characters ------------------------------------------------------------------------------

// A string of exactly one character: "a character".
struct CharKind {
  using value_type = char32_t;
  Status decode(Source& s, char32_t& out) const;
  void write(Sink& s, char32_t c) const;
};
inline constexpr CharKind character{};

// ---- Maps keyed by numbers -------------------------------------------------------------------

namespace detail {

// Walks an object whose keys are u32 numbers in quotes ("a map" for another kind). From
// text the keys follow the reader's rules for numbered keys; elsewhere a key must be the
// decimal digits of a u32.
Status decode_u32_map(Source& s, FunctionRef<Status(std::uint32_t, Source&)> entry);

}  // namespace detail

template <Kind K, class Map = std::map<std::uint32_t, typename K::value_type>>
struct U32MapKind {
  using value_type = Map;
  K value;

  // A key given twice keeps the later value.
  Status decode(Source& s, value_type& out) const {
    out.clear();
    return detail::decode_u32_map(s, [&](std::uint32_t key, Source& v) -> Status {
      typename K::value_type x{};
      if (Status st = value.decode(v, x); !st) return st;
      out.insert_or_assign(key, std::move(x));
      return {};
    });
  }

  void write(Sink& s, const value_type& m) const {
    s.begin_object();
    for (const auto& [key, v] : m) {
      s.key(std::to_string(key));
      value.write(s, v);
    }
    s.end_object();
  }
};

template <Kind K>
constexpr U32MapKind<K> u32_map(K value) {
  return {value};
}
// The same kind read into another map type with the same members (the document's parts).
template <class Map, Kind K>
constexpr U32MapKind<K, Map> u32_map_as(K value) {
  return {value};
}

// ---- Internally tagged choices ---------------------------------------------------------------

namespace detail {

// Forwards everything but the outermost object's braces: a record's members written into
// the object that is already open.
class FlattenSink final : public Sink {
 public:
  explicit FlattenSink(Sink& s) : s_(&s) {}

  void begin_object() override {
    if (depth_++ > 0) s_->begin_object();
  }
  void key(std::string_view k) override { s_->key(k); }
  void end_object() override {
    if (--depth_ > 0) s_->end_object();
  }
  void begin_array() override {
    ++depth_;
    s_->begin_array();
  }
  void element() override { s_->element(); }
  void end_array() override {
    --depth_;
    s_->end_array();
  }
  void null() override { s_->null(); }
  void boolean(bool b) override { s_->boolean(b); }
  void u64(std::uint64_t v) override { s_->u64(v); }
  void f32(float v) override { s_->f32(v); }
  void f32_finite(float v, float fallback) override { s_->f32_finite(v, fallback); }
  void string(std::string_view v) override { s_->string(v); }

 private:
  Sink* s_;
  int depth_ = 0;
};

struct TaggedCore {
  std::string expected;  // "internally tagged enum Block"
  std::string tag_key;
  std::vector<std::string> names;
  std::string list;  // the names for the unknown-variant message
};

// Finds the variant of the object or array at the cursor and hands a source over its fields
// (the object without the tag member, or the array after the tag) to `read(i, fields)`.
// The members of a variant without fields are skipped.
Status decode_tagged(Source& s, const TaggedCore& t, const std::vector<bool>& has_fields,
                     FunctionRef<Status(std::size_t, Source&)> read);

}  // namespace detail

// One variant of a Tagged<E>: its name and how its fields are read and written.
template <class E>
struct TaggedVariant {
  std::string name;
  Callback<Status(Source&, E&)> read;     // empty: no fields
  Callback<void(Sink&, const E&)> write;  // the fields' members
  Callback<void(E&)> make_empty;          // a variant without fields
};

// A Tagged descriptor over E, whose variant is the std::variant `Access::get(e)`: a kind.
template <class E, class Access>
class Tagged {
 public:
  using value_type = E;

  Tagged(std::string_view name, std::string tag_key, std::vector<TaggedVariant<E>> variants)
      : variants_(std::move(variants)) {
    core_.expected = "internally tagged enum " + std::string(name);
    core_.tag_key = std::move(tag_key);
    for (const TaggedVariant<E>& v : variants_) {
      core_.names.push_back(v.name);
      has_fields_.push_back(static_cast<bool>(v.read));
    }
    core_.list = detail::variant_list(core_.names);
  }
  Tagged(const Tagged&) = delete;
  Tagged& operator=(const Tagged&) = delete;

  Status decode(Source& s, E& out) const {
    return detail::decode_tagged(s, core_, has_fields_, [&](std::size_t i, Source& fields) {
      const TaggedVariant<E>& v = variants_[i];
      if (v.read) return v.read(fields, out);
      v.make_empty(out);
      return Status{};
    });
  }

  void write(Sink& s, const E& e) const {
    const std::size_t i = Access::get(e).index();
    if (i >= variants_.size()) {  // no value at all
      s.null();
      return;
    }
    s.begin_object();
    s.key(core_.tag_key);
    s.string(variants_[i].name);
    if (variants_[i].write) {
      detail::FlattenSink flat(s);
      variants_[i].write(flat, e);
    }
    s.end_object();
  }

  std::string_view expected() const { return core_.expected; }

  // A variant whose fields are the record of type V (a type of E's variant).
  template <class V>
  static TaggedVariant<E> fields(std::string name, const Record<V>& (*record)()) {
    TaggedVariant<E> v;
    v.name = std::move(name);
    v.read = [record](Source& s, E& out) -> Status {
      V x{};
      if (Status st = record().decode(s, x); !st) return st;
      Access::get(out) = std::move(x);
      return {};
    };
    v.write = [record](Sink& s, const E& e) { record().write(s, std::get<V>(Access::get(e))); };
    return v;
  }

  // A variant without fields: other members of its object are skipped.
  template <class V>
  static TaggedVariant<E> empty(std::string name) {
    TaggedVariant<E> v;
    v.name = std::move(name);
    v.make_empty = [](E& out) { Access::get(out) = V{}; };
    return v;
  }

 private:
  std::vector<TaggedVariant<E>> variants_;
  detail::TaggedCore core_;
  std::vector<bool> has_fields_;
};

}  // namespace json
