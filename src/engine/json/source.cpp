/*
 * Builds the wording of type and value errors for the decoders: a taken scalar or a container kind
 * becomes a short description, which is joined with what was expected and passed to the source,
 * which can add its position.
 */
#include "engine/json/source.h"

#include "base/float_text.h"
#include "base/json.h"

namespace json {

namespace {

// Plain notation from 1e-5 to below 1e16, else exponent notation without a plus sign.
void append_found_float(std::string& out, double v) {
  // The search begins at the newly added text, so earlier content of `out` is never altered.
  // "1e+16" becomes "1e16"; "2.5e-7" has no "e+" and stays as it is.
  const size_t start = out.size();
  base::append_f64(out, v);
  const size_t e = out.find("e+", start);
  if (e != std::string::npos) out.erase(e + 1, 1);
}

}  // namespace

std::string found(const Scalar& s) {
  std::string out;
  switch (s.kind) {
    case ValueKind::Null:
      return "null";
    case ValueKind::Boolean:
      return s.boolean ? "boolean `true`" : "boolean `false`";
    case ValueKind::Unsigned:
      out = "integer `";
      base::append_u64(out, s.u);
      break;
    case ValueKind::Signed:
      out = "integer `";
      base::append_i64(out, s.i);
      break;
    case ValueKind::Float:
      out = "floating point `";
      append_found_float(out, s.f);
      break;
    case ValueKind::String:
      return base::found_string(s.text);
    case ValueKind::Array:
    case ValueKind::Object:
      return std::string(found_container(s.kind));
  }
  // Only the number cases get here, to close the backquote they opened; the others have already
  // returned.
  out.push_back('`');
  return out;
}

std::string_view found_container(ValueKind k) {
  // Any kind but Array gives "map", so callers check is_container first.
  return k == ValueKind::Array ? "sequence" : "map";
}

JsonError invalid_type(Source& s, ValueKind k, std::string_view expected) {
  std::string what;
  if (is_container(k)) {
    // A container is described by its kind alone and stays unconsumed.
    what = found_container(k);
  } else {
    Result<Scalar> v = s.scalar();
    // If the scalar cannot be read, that error replaces the type message.
    if (!v) return std::move(v.error());
    what = found(*v);
  }
  std::string m = "invalid type: ";
  m.append(what).append(", expected ").append(expected);
  return s.error(std::move(m));
}

JsonError invalid_type(Source& s, const Scalar& v, std::string_view expected) {
  std::string m = "invalid type: ";
  // The description is copied before s.error() runs, since the scalar's text is valid only until
  // the next call on the source.
  m.append(found(v)).append(", expected ").append(expected);
  return s.error(std::move(m));
}

JsonError invalid_value(Source& s, const Scalar& v, std::string_view expected) {
  std::string m = "invalid value: ";
  m.append(found(v)).append(", expected ").append(expected);
  return s.error(std::move(m));
}

}  // namespace json
