// Where the record writers write to: an abstract stream of JSON tokens.
//
// The descriptors of decode.h write a record by walking its fields and handing each value to
// a `Sink`; they never know whether the output is an in-memory value or text. The sinks
// (write.h):
//
// - `ValueSink`: builds a base::Json (the value form of command replies; keys sorted);
// - `CompactSink`: appends compact text, no whitespace (the formatting fingerprints);
// - `PrettySink`: writes through base::PrettyWriter (the document's indented text form).
//
// Calling convention: an object is begin_object(), then key() and one value per member, then
// end_object(); an array is begin_array(), then element() and one value per element, then
// end_array(). A value is a scalar call or a whole nested container.
//
// Numbers of 32 bits come in two calls. f32() stands where null reads back (an optional
// field): a non-finite number is written null by every sink. f32_finite() stands where the
// reader refuses null (a plain number field): the value and compact forms still write null,
// while the document text writes `fallback` for NaN and the nearest finite float for an
// infinity, so that a saved record always opens again.
#pragma once

#include <cstdint>
#include <string_view>

namespace json {

class Sink {
 public:
  virtual ~Sink() = default;

  virtual void begin_object() = 0;
  virtual void key(std::string_view k) = 0;
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void element() = 0;
  virtual void end_array() = 0;

  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void u64(std::uint64_t v) = 0;
  virtual void f32(float v) = 0;
  virtual void f32_finite(float v, float fallback) = 0;
  virtual void string(std::string_view s) = 0;
};

}  // namespace json
