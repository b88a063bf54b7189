// Running command scripts through the program in the tests: the script's arguments and the
// lines of a peer's output.
#pragma once

#include <string>
#include <vector>

namespace cli_script {

// " --cmd '<command>'" for each command, in order.
inline std::string script_of(const std::vector<std::string>& commands) {
  std::string out;
  for (const std::string& c : commands) out += " --cmd '" + c + "'";
  return out;
}

// The text cut at line feeds; no empty line after a final one.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    out.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return out;
}

}  // namespace cli_script
