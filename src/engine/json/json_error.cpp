/*
 * Builds the texts of decoding errors, adding the position when there is one and quoting names in
 * backticks.
 */
#include "engine/json/json_error.h"

#include "base/float_text.h"
#include "base/short_text.h"

namespace json {

std::string JsonError::display() const {
  if (line == 0) return message;
  std::string out = message;
  out.append(" at line ");
  base::append_u64(out, line);
  out.append(" column ");
  base::append_u64(out, column);
  return out;
}

std::string backticked(std::string_view prefix, std::string_view name) {
  std::string m(prefix);
  m.append("`").append(base::short_prefix(name)).append("`");
  return m;
}

}  // namespace json
