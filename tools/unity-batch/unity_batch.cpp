// Sorts one chunk of a library's sources into batches compiled as one file each
// (cmake/unity.cmake) and writes the batch files and one stub per source: a batch includes its
// sources by their path below SOURCE_DIR (an include folder, searched as for <...>, so no file
// beside the batch stands in for one), a stub includes its source when that one compiles on its
// own and is otherwise empty. A file is rewritten only when its text changes.
//
// In a batch, what a file declares at namespace scope with internal linkage (in an unnamed
// namespace, or static, const, constexpr or inline) and its using-declarations stay visible to
// the files after it, where the same name could clash, join an overload set or hide another
// declaration. So a source joins the first batch where no word of its text is a name declared
// there and no word of the batch's text is a name it declares: a name one file declares is
// never even mentioned by another file of its batch. A source that defines or undefines
// macros, sets a pragma, opens a namespace for good (`using namespace`), or declares an
// unscoped enumeration or an operator in an unnamed namespace, at the start of a line, could
// change more than its names for the files after it: it is the last file of its batch. So is a
// source that reaches, through the project's headers it includes, a library header that may
// define plain words as macros (a windowing or C library's `None`, `TRUE`, `MIN`): every header
// of a library not known to keep its macros to its own prefix. A source that fits in no batch
// compiles on its own. Declarations are read from the lines that start in the first column,
// which is where this codebase's format puts every declaration at namespace scope.
//
// usage: unity_batch SOURCE_DIR DEPFILE BATCH_COUNT BATCH... (SOURCE STUB)...
//   SOURCE is a path below SOURCE_DIR; DEPFILE, BATCH and STUB are the files to write (the
//   depfile names the project headers read, so that a change to one sorts the files again).
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Words = std::set<std::string, std::less<>>;

struct Scan {
  bool last = false;  // nothing may follow it in a batch
  Words names;  // declared as described above
  Words words;  // every word outside comments
};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_if_changed(const std::string& path, const std::string& text) {
  if (read_file(path) == text) return true;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out.flush());
}

bool is_word_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The words of the text with its comments left out.
Words words_of(std::string_view text) {
  Words out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == "//") {
      i = text.find('\n', i);
      if (i == std::string_view::npos) break;
    } else if (text.substr(i, 2) == "/*") {
      i = text.find("*/", i + 2);
      if (i == std::string_view::npos) break;
      i += 2;
    } else if (is_word_start(text[i]) && (i == 0 || !is_word_char(text[i - 1]))) {
      std::size_t end = i;
      while (end < text.size() && is_word_char(text[end])) ++end;
      out.emplace(text.substr(i, end - i));
      i = end;
    } else {
      ++i;
    }
  }
  return out;
}

// The name a column-0 declaration head declares ("" for none): its last word, unless that word
// is qualified (a member defined out of its class) or a keyword.
std::string declared_name(std::string head) {
  if (std::size_t colon = head.find(" : "); colon != std::string::npos) head.resize(colon);  // a base
  while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.pop_back();
  if (head.size() > 6 && head.ends_with(" final")) head.resize(head.size() - 6);
  std::size_t start = head.size();
  while (start > 0 && is_word_char(head[start - 1])) --start;
  if (start == head.size() || !is_word_start(head[start])) return "";
  if (start > 0 && head[start - 1] == ':') return "";
  static const Words keywords{"const",  "constexpr", "inline",  "static",       "struct",
                              "class",  "enum",      "union",   "typedef",      "static_assert"};
  std::string name = head.substr(start);
  return keywords.contains(name) ? "" : name;
}

Scan scan(std::string_view text) {
  Scan out;
  out.words = words_of(text);
  bool unnamed = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (starts_with(line, "#")) {
      std::string_view directive = line.substr(1);
      while (!directive.empty() && (directive.front() == ' ' || directive.front() == '\t')) directive.remove_prefix(1);
      if (starts_with(directive, "define") || starts_with(directive, "undef") || starts_with(directive, "pragma")) {
        out.last = true;
      }
      continue;
    }
    if (starts_with(line, "using namespace ") ||
        (starts_with(line, "enum ") && !starts_with(line, "enum class") && !starts_with(line, "enum struct"))) {
      out.last = true;
      continue;
    }
    if (starts_with(line, "namespace {")) {
      unnamed = true;
      continue;
    }
    if (line == "}  // namespace") {
      unnamed = false;
      continue;
    }
    if (line.empty() || !is_word_start(line.front())) continue;
    if (starts_with(line, "namespace ") || starts_with(line, "template") || starts_with(line, "extern ")) continue;
    const bool internal = unnamed || starts_with(line, "static ") || starts_with(line, "const ") ||
                          starts_with(line, "constexpr ") || starts_with(line, "inline ") ||
                          starts_with(line, "using ") || starts_with(line, "typedef ");
    if (!internal) continue;
    const std::string head(line.substr(0, line.find_first_of("(=;{}[]")));
    for (std::size_t at = head.find("operator"); at != std::string::npos; at = head.find("operator", at + 1)) {
      if (at == 0 || !is_word_char(head[at - 1])) out.last = true;
    }
    if (std::string name = declared_name(head); !name.empty()) out.names.insert(std::move(name));
  }
  return out;
}

// Library headers whose macros keep to their library's prefix (or are the standard library's
// and the system's own, which every file may see anyway).
bool is_tidy_library_header(std::string_view name) {
  if (name.find('.') == std::string_view::npos) return true;  // <vector>, <cstdio>
  static constexpr std::string_view kTidy[] = {
      "fmt/",     "nlohmann/", "spdlog/",  "unicode/", "oneapi/",    "hb.h",       "hb-",
      "cairo.h",  "zlib.h",    "zip.h",    "openssl/", "png.h",      "webp/",      "ft2build.h",
      "imgui.h",  "imgui_stdlib.h", "imgui_internal.h", "emmintrin.h", "gtest/", "gmock/",
      "benchmark/", "unistd.h", "fcntl.h", "sys/",      "poll.h",     "signal.h",   "pthread.h",
      "netinet/", "arpa/",     "netdb.h",  "spawn.h",  "dirent.h"};
  for (std::string_view prefix : kTidy) {
    if (starts_with(name, prefix)) return true;
  }
  return false;
}

// Follows a file's #include lines through the project's headers below SOURCE_DIR: whether one
// of them reaches a library header that may define plain words as macros. Remembers every
// header it reads, for the depfile.
class IncludeScan {
 public:
  explicit IncludeScan(std::string source_dir) : source_dir_(std::move(source_dir)) {}

  bool reaches_untidy_macros(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      if (!starts_with(line, "#include ")) continue;
      line.remove_prefix(9);
      if (line.size() < 2) continue;
      const char close = line.front() == '"' ? '"' : line.front() == '<' ? '>' : '\0';
      const std::size_t stop = close == '\0' ? std::string_view::npos : line.find(close, 1);
      if (stop == std::string_view::npos) continue;
      const std::string name(line.substr(1, stop - 1));
      if (std::filesystem::exists(source_dir_ + "/" + name)) {
        if (header_reaches(name)) return true;
      } else if (close == '>' && !is_tidy_library_header(name)) {
        return true;
      }
    }
    return false;
  }

  const std::map<std::string, bool>& headers() const { return seen_; }

 private:
  bool header_reaches(const std::string& name) {
    if (auto it = seen_.find(name); it != seen_.end()) return it->second;
    seen_[name] = false;  // a cycle of headers reaches nothing new
    const std::optional<std::string> text = read_file(source_dir_ + "/" + name);
    const bool reaches = text && reaches_untidy_macros(*text);
    seen_[name] = reaches;
    return reaches;
  }

  std::string source_dir_;
  std::map<std::string, bool> seen_;
};

bool any_in(const Words& names, const Words& words) {
  for (const std::string& name : names) {
    if (words.contains(name)) return true;
  }
  return false;
}

struct Batch {
  Words names;
  Words words;
  std::string text;
  bool closed = false;  // its last file is in
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: unity_batch SOURCE_DIR DEPFILE BATCH_COUNT BATCH... (SOURCE STUB)...\n";
    return 2;
  }
  const std::string source_dir = argv[1];
  const std::string depfile = argv[2];
  const int batch_count = std::atoi(argv[3]);
  constexpr int kFirstBatch = 4;
  if (batch_count < 1 || kFirstBatch + batch_count > argc || (argc - kFirstBatch - batch_count) % 2 != 0) {
    std::cerr << "unity_batch: expected BATCH_COUNT batch files, then pairs of a source and its stub\n";
    return 2;
  }
  const std::string header = "// Generated by tools/unity-batch from the sources it includes.\n";
  std::vector<Batch> batches(static_cast<std::size_t>(batch_count), Batch{{}, {}, header, false});
  std::vector<std::string> batch_paths(argv + kFirstBatch, argv + kFirstBatch + batch_count);
  IncludeScan includes(source_dir);

  for (int i = kFirstBatch + batch_count; i < argc; i += 2) {
    const std::string source = argv[i];
    const std::string stub = argv[i + 1];
    const std::optional<std::string> text = read_file(source_dir + "/" + source);
    if (!text) {
      std::cerr << "unity_batch: cannot read " << source_dir << "/" << source << "\n";
      return 1;
    }
    Scan s = scan(*text);
    if (includes.reaches_untidy_macros(*text)) s.last = true;
    Batch* home = nullptr;
    for (Batch& b : batches) {
      if (!b.closed && !any_in(b.names, s.words) && !any_in(s.names, b.words)) {
        home = &b;
        break;
      }
    }
    std::string stub_text = header;
    if (home == nullptr) {
      stub_text += "#include <" + source + ">\n";
    } else {
      const std::size_t index = static_cast<std::size_t>(home - batches.data());
      stub_text += "// " + source + " is compiled in " + batch_paths[index].substr(batch_paths[index].rfind('/') + 1) + ".\n";
      home->names.merge(s.names);
      home->words.merge(s.words);
      home->text += "#include <" + source + ">\n";
      home->closed = s.last;
    }
    if (!write_if_changed(stub, stub_text)) {
      std::cerr << "unity_batch: cannot write " << stub << "\n";
      return 1;
    }
  }
  for (std::size_t b = 0; b < batches.size(); ++b) {
    if (!write_if_changed(batch_paths[b], batches[b].text)) {
      std::cerr << "unity_batch: cannot write " << batch_paths[b] << "\n";
      return 1;
    }
  }
  // The build tool reads the depfile as naming the first output.
  std::string deps = batch_paths.front() + ":";
  for (const auto& [name, reaches] : includes.headers()) {
    std::string path = source_dir + "/" + name;
    for (std::size_t at = path.find(' '); at != std::string::npos; at = path.find(' ', at + 2)) path.insert(at, "\\");
    deps += " \\\n " + path;
  }
  deps += "\n";
  if (!write_if_changed(depfile, deps)) {
    std::cerr << "unity_batch: cannot write " << depfile << "\n";
    return 1;
  }
  return 0;
}
