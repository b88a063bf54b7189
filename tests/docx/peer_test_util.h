// Helpers of the tests that hand packages to other applications (LibreOffice, python3
// modules): a scratch folder, running a shell command, reading back what a peer wrote.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace docx::peer {

// Debian's interpreter, which has the python3 modules the peers use (another python3 may come
// first in PATH).
inline constexpr const char* kPython = "/usr/bin/python3";

// A fresh folder under the temporary directory named from `prefix`, removed with everything in
// it at the end of scope. `path` stays empty if it cannot be made.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Runs a shell command; its exit status and its standard output (standard error joined).
inline std::pair<int, std::string> run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  return {pclose(pipe), out};
}

// Writes `script` to `script_path` and runs it with the interpreter, the arguments following
// (already quoted for the shell where they need it); as run() answers.
inline std::pair<int, std::string> run_python(const std::filesystem::path& script_path, const std::string& script,
                                              const std::string& arguments) {
  std::ofstream(script_path) << script;
  return run(std::string(kPython) + " " + script_path.string() + " " + arguments);
}

// LibreOffice headless converts `input` to the filter's format into `outdir`, with its profile
// and HOME inside `dir` and at most 120 seconds; as run() answers.
inline std::pair<int, std::string> convert_with_libreoffice(const std::filesystem::path& dir, const std::string& filter,
                                                           const std::string& input,
                                                           const std::filesystem::path& outdir) {
  return run("cd " + dir.string() + " && HOME=" + dir.string() + " timeout 120 soffice -env:UserInstallation=file://" +
             (dir / "profile").string() + " --headless --norestore --convert-to " + filter + " --outdir " +
             outdir.string() + " " + input);
}

// The whole file as text; empty if it cannot be read.
inline std::string read_text_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace docx::peer
