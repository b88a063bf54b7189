// Where the record decoders read from: an abstract cursor over one JSON value.
//
// The descriptors of decode.h never see how a value is held. They walk a `Source`, which sits on
// one value and hands out sources for its elements and members. Three sources read the same
// descriptors:
//
// - an in-memory value (`ValueSource`, value_source.h): command parameters;
// - buffered content: a value read ahead into memory whose objects keep their entries in
//   document order, repeated keys included;
// - JSON text, read as a stream, with a line and column on every error.
//
// What differs between them is kept behind the interface:
//
// - array(), elements left over after the ones wanted:
//     value:   "invalid length {n}, expected fewer elements in array" ({n}: the whole length)
//     content: "invalid length {n}, expected {m} elements in sequence" ("1 element in sequence")
//     text:    "trailing characters"
// - variant(), a value that is neither a string nor a map:
//     value, content: "invalid type: {found}, expected string or map"; text: "expected value"
// - variant(), a map without exactly one entry:
//     value, content: "invalid value: map, expected map with a single key", before the entry's
//     value is read; text: "expected value", met after the first entry's value
// - unit(), the value of a plain variant in the map form: null; content also takes {}
// - hold(), keeping a value to read later: value: a source over the same value (no copy);
//     content: a source over the entry; text: the value read ahead into buffered content
// - error(): text stamps its line and column, the others leave them 0
// - identifier_tags(): content reads the tag of a choice's array form as a variant
//   identifier (a name or a variant index); the others as an enumeration value. Tagged
//   records over content split their tag in content.h.
//
// Duplicate keys need no hook: an object of a value never repeats a key, the record walk
// reports "duplicate field `{key}`" for the other two. Syntax errors of text come out of
// peek(), scalar() and the walks as ordinary errors.
//
// Contract for callers (the decoders): every value handed to a callback is consumed exactly
// once, by decoding it or by skip(); a source whose callback fails stops at once and returns
// that failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/json/json_error.h"

namespace json {

// The kinds a JSON value can have. A non-negative integer is always Unsigned, a negative one
// Signed; a number written with a fraction or an exponent is Float.
enum class ValueKind : std::uint8_t {
  Null, Boolean, Unsigned, Signed, Float, String, Array, Object,
};

inline bool is_container(ValueKind k) { return k == ValueKind::Array || k == ValueKind::Object; }

// A scalar taken from a source: the member that matches `kind` holds it. `text` stays valid
// until the next call on the source.
struct Scalar {
  ValueKind kind = ValueKind::Null;
  bool boolean = false;
  std::uint64_t u = 0;  // Unsigned
  std::int64_t i = 0;   // Signed (negative)
  double f = 0;         // Float
  std::string_view text;  // String
};

// The "found" part of messages: "null", "boolean `true`", "integer `5`", "integer `-1`",
// "floating point `2.0`" (shortest text that reads back; plain from 1e-5 to below 1e16, else
// exponent notation such as "1e16", "2.5e-7"), "string \"abc\"" with debug escapes.
std::string found(const Scalar& s);
// "sequence" or "map" for the two containers.
std::string_view found_container(ValueKind k);

// A non-owning reference to a callable, for the callbacks of the walks (no allocation).
template <class Sig>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<R, F&, A...>)
  FunctionRef(F&& f) noexcept  // NOLINT: implicit, like a function pointer
      : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o, A... a) -> R {
          return std::invoke(*static_cast<std::remove_reference_t<F>*>(o), std::forward<A>(a)...);
        }) {}

  R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

 private:
  void* obj_;
  R (*call_)(void*, A...);
};

// An owning callable for a small functor that copies as bytes (a lambda capturing member
// pointers, kinds and function pointers), for the descriptor tables: held in place and called
// through one function pointer, so a functor type costs one small function, and a table of
// them is copied and dropped as plain data.
template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
 public:
  static constexpr std::size_t kCapacity = 48;

  Callback() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Callback> &&
             std::is_invocable_r_v<R, const F&, A...>)
  Callback(F f) noexcept  // NOLINT: implicit, like std::function
      : call_(&invoke<F>) {
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "a callback holds only functors that copy as bytes");
    static_assert(sizeof(F) <= kCapacity && alignof(F) <= alignof(std::max_align_t),
                  "functor too large for a callback");
    ::new (static_cast<void*>(store_)) F(f);
  }

  explicit operator bool() const { return call_ != nullptr; }
  R operator()(A... a) const { return call_(store_, std::forward<A>(a)...); }

 private:
  template <class F>
  static R invoke(const void* f, A... a) {
    return std::invoke(*std::launder(static_cast<const F*>(f)), std::forward<A>(a)...);
  }

  alignas(std::max_align_t) unsigned char store_[kCapacity];
  R (*call_)(const void*, A...) = nullptr;
};

class Source {
 public:
  using EntryFn = FunctionRef<Status(std::string_view key, Source& value)>;
  using ElementFn = FunctionRef<Status(Source& element)>;
  // `content` is null for a variant given by its bare name.
  using VariantFn = FunctionRef<Status(std::string_view name, Source* content)>;

  virtual ~Source() = default;

  // The kind of the value at the cursor; does not consume it.
  virtual Result<ValueKind> peek() = 0;
  // Consumes the scalar at the cursor (peek() is neither Array nor Object).
  virtual Result<Scalar> scalar() = 0;
  // Consumes the value at the cursor without looking into it.
  virtual Status skip() = 0;
  // The number of elements of the array at the cursor, when known before reading them.
  virtual std::optional<std::size_t> size_hint() = 0;

  // Consumes the array at the cursor (peek() is Array): calls `element` for each of the first
  // `max` elements in order. Should more follow, fails with the source's surplus message
  // (table above) once `max` elements were read.
  virtual Status array(std::size_t max, ElementFn element) = 0;
  // Consumes the object at the cursor (peek() is Object): calls `entry` for each entry in the
  // source's order (ascending keys for a value, document order otherwise).
  virtual Status object(EntryFn entry) = 0;
  // Consumes an enumeration value given by name: a string calls `fn(name, nullptr)`, an object
  // with one entry `fn(key, &value)`; anything else fails with the source's messages.
  virtual Status variant(VariantFn fn) = 0;
  // Consumes the content of a plain variant given in the one-entry object form.
  virtual Status unit() = 0;
  // Consumes the value at the cursor and returns a source that reads it later (a tagged
  // choice whose content comes before its tag).
  virtual Result<std::unique_ptr<Source>> hold() = 0;

  // Whether a tag given by position is a variant identifier (a name string or a variant
  // index) rather than an enumeration value.
  virtual bool identifier_tags() const { return false; }

  // An error at the current place, stamped with the source's position if it has one.
  virtual JsonError error(std::string message) = 0;
};

// "invalid type: {found}, expected {expected}" for the value at the cursor, of kind `k`
// (a scalar is consumed to be described).
JsonError invalid_type(Source& s, ValueKind k, std::string_view expected);
// "invalid type: {found}, expected {expected}" / "invalid value: ..." for a taken scalar.
JsonError invalid_type(Source& s, const Scalar& v, std::string_view expected);
JsonError invalid_value(Source& s, const Scalar& v, std::string_view expected);

}  // namespace json
