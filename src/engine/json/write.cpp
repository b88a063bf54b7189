#include "engine/json/write.h"

#include <cmath>
#include <limits>

#include "base/float_text.h"

namespace json {

// ---- ValueSink -----------------------------------------------------------------------------

base::Json& ValueSink::put(base::Json v) {
  if (open_.empty()) {
    root_ = std::move(v);
    return root_;
  }
  base::Json& top = *open_.back();
  if (top.is_object()) return top[key_] = std::move(v);
  top.push_back(std::move(v));
  return top.back();
}

// A container's address stays valid while it is open: only the innermost open container
// grows, and map nodes never move.
void ValueSink::begin_object() { open_.push_back(&put(base::Json::object())); }
void ValueSink::begin_array() { open_.push_back(&put(base::Json::array())); }

void ValueSink::null() { put(base::Json(nullptr)); }
void ValueSink::boolean(bool b) { put(base::Json(b)); }
void ValueSink::u64(std::uint64_t v) { put(base::json_u64(v)); }
void ValueSink::f32(float v) { put(base::json_f32(v)); }
void ValueSink::string(std::string_view s) { put(base::Json(std::string(s))); }

// ---- CompactSink ---------------------------------------------------------------------------

void CompactSink::separate() {
  if (comma_) out_->push_back(',');
  comma_ = false;
}

void CompactSink::open(char c) {
  out_->push_back(c);
  comma_ = false;
}

void CompactSink::close(char c) {
  out_->push_back(c);
  comma_ = true;
}

void CompactSink::key(std::string_view k) {
  separate();
  base::append_json_string(*out_, k);
  out_->push_back(':');
}

void CompactSink::null() {
  out_->append("null");
  comma_ = true;
}

void CompactSink::boolean(bool b) {
  out_->append(b ? "true" : "false");
  comma_ = true;
}

void CompactSink::u64(std::uint64_t v) {
  base::append_u64(*out_, v);
  comma_ = true;
}

void CompactSink::f32(float v) {
  base::append_f32(*out_, v);
  comma_ = true;
}

void CompactSink::string(std::string_view s) {
  base::append_json_string(*out_, s);
  comma_ = true;
}

// ---- PrettySink ----------------------------------------------------------------------------

// A field whose reader refuses null takes its reading default in place of a NaN or an
// infinity (0 when the default itself is not finite), so a saved record always reads back.
float finite_or(float v, float fallback) {
  if (std::isfinite(v)) return v;
  return std::isfinite(fallback) ? fallback : 0.0f;
}

void PrettySink::f32_finite(float v, float fallback) { w_->f32(finite_or(v, fallback)); }

}  // namespace json
