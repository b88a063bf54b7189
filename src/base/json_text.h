// Our text forms of JSON (layout, string escapes, numbers): never nlohmann's dump().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace base {

// Appends s between double quotes with the escapes of algorithm 2: \" \\ \b \t \n \f \r, other
// bytes below 0x20 as \u00xx (lower-case hex); every other byte (including "/", 0x7F and
// non-ASCII UTF-8) raw. Keys are written the same way.
void append_json_string(std::string& out, std::string_view s);

// A scalar or container value in compact form (no whitespace at all). Floats follow the 64-bit
// rule; a non-finite float (should one get in) is "null".
void append_compact(std::string& out, const Json& v);
std::string to_compact(const Json& v);

// Pretty form: two-space indent, ": " after keys, every member and element on its own line,
// "{}" / "[]" for empty containers, no trailing newline. `depth` is the depth at which the value
// stands (nested lines are indented depth+1 units).
void append_pretty(std::string& out, const Json& v, int depth = 0);
std::string to_pretty(const Json& v);

// Streaming writer of the pretty text form (the document "text writer": a growing buffer with
// initial capacity 128, two-space indent unit, depth, has-member flag). Usage:
//   PrettyWriter w;  w.begin_object();  w.key("size");  w.f32(12);
//   w.key("color");  w.begin_array();  w.element();  w.u64(255);  ...  w.end_array();
//   w.end_object();  std::string text = w.take();
// key()/element() write the separator and indentation; the scalar writers write the value in
// place. It never builds a JSON value.
class PrettyWriter {
 public:
  PrettyWriter() { buf_.reserve(128); }

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }

  // Separator, indentation, the escaped key and ": ".
  void key(std::string_view k);
  // Separator and indentation before an array element.
  void element();

  void null() { buf_.append("null"); }
  void boolean(bool b) { buf_.append(b ? "true" : "false"); }
  void u64(uint64_t v) { append_u64_(v); }
  void i64(int64_t v);
  void f32(float v);  // 32-bit rule, non-finite -> null
  void f64(double v); // 64-bit rule, non-finite -> null
  void string(std::string_view s) { append_json_string(buf_, s); }
  // A whole JSON value laid out at the current depth.
  void value(const Json& v) { append_pretty(buf_, v, depth_); }

  int depth() const { return depth_; }
  std::string& buffer() { return buf_; }
  std::string take() { return std::move(buf_); }

 private:
  void open(char c);
  void close(char c);
  void separator();
  void append_u64_(uint64_t v);

  std::string buf_;
  int depth_ = 0;
  // One bit per open container (depth 1 at index 0): whether it already has a member.
  std::vector<char> has_member_;
};

}  // namespace base
