// The sinks the descriptor writers of decode.h write to, and the entry points that pick one.
//
//   base::Json v = json::to_value(props, json::char_props_record());   // value form
//   json::write_compact(buf, props, json::char_props_record());        // compact text
//   json::write_pretty(writer, props, json::char_props_record());      // document text
//
// All three walk the same descriptor, so they hold the same members in the same order (the
// value form then sorts its keys) and leave out the same ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_text.h"
#include "engine/json/decode.h"
#include "engine/json/sink.h"

namespace json {

// Builds a base::Json: objects keep their keys sorted, a 32-bit float becomes the double
// equal to it, and a non-finite number null (f32_finite() too: replies keep null).
class ValueSink final : public Sink {
 public:
  void begin_object() override;
  void key(std::string_view k) override { key_.assign(k); }
  void end_object() override { open_.pop_back(); }
  void begin_array() override;
  void element() override {}
  void end_array() override { open_.pop_back(); }

  void null() override;
  void boolean(bool b) override;
  void u64(std::uint64_t v) override;
  void f32(float v) override;
  void f32_finite(float v, float /*fallback*/) override { f32(v); }
  void string(std::string_view s) override;

  // The value written (null before anything was).
  base::Json take() { return std::move(root_); }

 private:
  base::Json& put(base::Json v);

  base::Json root_;
  std::vector<base::Json*> open_;  // the open containers, innermost last
  std::string key_;                // the key of the next object member
};

// Appends compact text to a buffer: no whitespace, strings escaped as base::append_json_string
// does, integers in decimal, 32-bit floats in their shortest form (base::append_f32), null for
// a non-finite number wherever it stands.
class CompactSink final : public Sink {
 public:
  explicit CompactSink(std::string& out) : out_(&out) {}

  void begin_object() override { open('{'); }
  void key(std::string_view k) override;
  void end_object() override { close('}'); }
  void begin_array() override { open('['); }
  void element() override { separate(); }
  void end_array() override { close(']'); }

  void null() override;
  void boolean(bool b) override;
  void u64(std::uint64_t v) override;
  void f32(float v) override;
  void f32_finite(float v, float /*fallback*/) override { f32(v); }
  void string(std::string_view s) override;

 private:
  void separate();
  void open(char c);
  void close(char c);

  std::string* out_;
  bool comma_ = false;  // the next member or element needs a "," first
};

// Writes through the document's text writer. Where the reader refuses null (f32_finite()), a
// NaN or an infinity becomes the field's fallback, so the record reads back; elsewhere a
// non-finite number is null.
class PrettySink final : public Sink {
 public:
  explicit PrettySink(base::PrettyWriter& w) : w_(&w) {}

  void begin_object() override { w_->begin_object(); }
  void key(std::string_view k) override { w_->key(k); }
  void end_object() override { w_->end_object(); }
  void begin_array() override { w_->begin_array(); }
  void element() override { w_->element(); }
  void end_array() override { w_->end_array(); }

  void null() override { w_->null(); }
  void boolean(bool b) override { w_->boolean(b); }
  void u64(std::uint64_t v) override { w_->u64(v); }
  void f32(float v) override { w_->f32(v); }
  void f32_finite(float v, float fallback) override;
  void string(std::string_view s) override { w_->string(s); }

 private:
  base::PrettyWriter* w_;
};

// The number the document text writes for `v` where null does not read back: `v` when
// finite, else `fallback` (0 when that is not finite either).
float finite_or(float v, float fallback);

template <WritableKind K>
base::Json to_value(const typename K::value_type& v, const K& kind) {
  ValueSink s;
  kind.write(s, v);
  return s.take();
}

template <WritableKind K>
void write_compact(std::string& out, const typename K::value_type& v, const K& kind) {
  CompactSink s(out);
  kind.write(s, v);
}

template <WritableKind K>
void write_pretty(base::PrettyWriter& w, const typename K::value_type& v, const K& kind) {
  PrettySink s(w);
  kind.write(s, v);
}

}  // namespace json
