/*
 * Turns JSON into text along two paths that share the string escaper and the number writers. The
 * tree functions recurse through a Json value, handling arrays and objects themselves and passing
 * the rest to one scalar helper. PrettyWriter produces the pretty layout from a sequence of calls
 * instead, keeping the depth and a has-member flag for each open container in step. Its caller
 * must call key() or element() before each member's value, because the scalar writers add no
 * separator, and must close what it opens.
 */
#include "base/json_text.h"

#include <array>

#include "base/float_text.h"

namespace base {

namespace {

// 0: copy; otherwise the letter of a short escape, or 'u' for \u00xx.
constexpr std::array<char, 256> make_escape_table() {
  std::array<char, 256> t{};
  // All control bytes are marked first, and the short escapes below then overwrite some of them:
  // 0x0A goes from 'u' to 'n'. The other order would lose the short forms.
  for (int c = 0; c < 0x20; ++c) t[static_cast<size_t>(c)] = 'u';
  t['"'] = '"';
  t['\\'] = '\\';
  t[0x08] = 'b';
  t[0x09] = 't';
  t[0x0A] = 'n';
  t[0x0C] = 'f';
  t[0x0D] = 'r';
  return t;
}
constexpr std::array<char, 256> kEscape = make_escape_table();

void append_indent(std::string& out, int depth) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
}

void append_number_or_scalar(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      out.append("null");
      break;
    case Json::value_t::boolean:
      out.append(v.get<bool>() ? "true" : "false");
      break;
    case Json::value_t::number_unsigned:
      append_u64(out, v.get<uint64_t>());
      break;
    case Json::value_t::number_integer:
      append_i64(out, v.get<int64_t>());
      break;
    case Json::value_t::number_float:
      append_f64(out, v.get<double>());
      break;
    case Json::value_t::string:
      append_json_string(out, v.get_ref<const std::string&>());
      break;
    default:
      out.append("null");  // binary / discarded: not produced by the system
      break;
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out.push_back('"');
  // Bytes that need no escape are copied in runs, and `start` is the first byte not yet written.
  // For a"b the quote at index 1 flushes "a", writes the escape and sets `start` to 2; the append
  // after the loop writes "b".
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // A plain char may be signed, and a byte from 0x80 up would then give an index outside the
    // table.
    const auto b = static_cast<unsigned char>(s[i]);
    const char e = kEscape[b];
    if (e == 0) continue;
    out.append(s.data() + start, i - start);
    if (e == 'u') {
      const char u[6] = {'\\', 'u', '0', '0', hex[b >> 4], hex[b & 0xF]};
      out.append(u, 6);
    } else {
      out.push_back('\\');
      out.push_back(e);
    }
    start = i + 1;
  }
  out.append(s.data() + start, s.size() - start);
  out.push_back('"');
}

void append_compact(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& e : v.get_ref<const Json::array_t&>()) {
        if (!first) out.push_back(',');
        first = false;
        append_compact(out, e);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, e] : v.get_ref<const Json::object_t&>()) {
        if (!first) out.push_back(',');
        first = false;
        append_json_string(out, k);
        out.push_back(':');
        append_compact(out, e);
      }
      out.push_back('}');
      break;
    }
    default:
      append_number_or_scalar(out, v);
  }
}

std::string to_compact(const Json& v) {
  std::string s;
  append_compact(s, v);
  return s;
}

// The first line is not indented, since the caller has already written what stands before the
// value. At depth 1, [7] gives "[", a new line with four spaces and 7, then a new line with two
// spaces and "]".
void append_pretty(std::string& out, const Json& v, int depth) {
  switch (v.type()) {
    case Json::value_t::array: {
      const auto& arr = v.get_ref<const Json::array_t&>();
      // Without this case an empty array would be split over two lines.
      if (arr.empty()) {
        out.append("[]");
        break;
      }
      out.push_back('[');
      bool first = true;
      for (const Json& e : arr) {
        out.append(first ? "\n" : ",\n");
        first = false;
        append_indent(out, depth + 1);
        append_pretty(out, e, depth + 1);
      }
      out.push_back('\n');
      append_indent(out, depth);
      out.push_back(']');
      break;
    }
    case Json::value_t::object: {
      const auto& obj = v.get_ref<const Json::object_t&>();
      if (obj.empty()) {
        out.append("{}");
        break;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [k, e] : obj) {
        out.append(first ? "\n" : ",\n");
        first = false;
        append_indent(out, depth + 1);
        append_json_string(out, k);
        out.append(": ");
        append_pretty(out, e, depth + 1);
      }
      out.push_back('\n');
      append_indent(out, depth);
      out.push_back('}');
      break;
    }
    default:
      append_number_or_scalar(out, v);
  }
}

std::string to_pretty(const Json& v) {
  std::string s;
  append_pretty(s, v, 0);
  return s;
}

// --- PrettyWriter ---

void PrettyWriter::open(char c) {
  buf_.push_back(c);
  ++depth_;
  // Pushed together with the depth, so back() speaks of the innermost open container.
  has_member_.push_back(0);
}

void PrettyWriter::close(char c) {
  // Read before the pop, which discards it. A container without members closes on the same line,
  // as "{}" or "[]"; otherwise the bracket gets its own line at the parent's indentation, so the
  // depth is lowered first. With nothing open, only the bracket is written.
  const bool had = !has_member_.empty() && has_member_.back();
  if (!has_member_.empty()) has_member_.pop_back();
  if (depth_ > 0) --depth_;
  if (had) {
    buf_.push_back('\n');
    append_indent(buf_, depth_);
  }
  buf_.push_back(c);
}

void PrettyWriter::separator() {
  if (!has_member_.empty()) {
    // The first member gets just a line feed and later ones a comma too. The flag is set here,
    // before the member's value is written.
    buf_.append(has_member_.back() ? ",\n" : "\n");
    has_member_.back() = 1;
  }
  append_indent(buf_, depth_);
}

void PrettyWriter::key(std::string_view k) {
  separator();
  append_json_string(buf_, k);
  buf_.append(": ");
}

void PrettyWriter::element() { separator(); }

void PrettyWriter::i64(int64_t v) { append_i64(buf_, v); }
void PrettyWriter::f32(float v) { append_f32(buf_, v); }
void PrettyWriter::f64(double v) { append_f64(buf_, v); }
void PrettyWriter::append_u64_(uint64_t v) { append_u64(buf_, v); }

}  // namespace base
