// Sorts a library's sources into batches compiled as one file each (cmake/unity.cmake) and
// writes the batch files and one stub per source: a batch includes its sources by their path
// below SOURCE_DIR (an include folder, searched as for <...>, so no file beside the batch
// stands in for one), a stub includes its source when that one compiles on its own and is
// otherwise empty. A file is rewritten only when its text changes.
//
// In a batch, what a file declares at namespace scope with internal linkage (in an unnamed
// namespace, or static, const, constexpr or inline) and its using-declarations stay visible to
// the files after it, where the same name could clash, join an overload set or hide another
// declaration. So a source joins a batch only where no word of its text is a name declared
// there and no word of the batch's text is a name it declares: a name one file declares is
// never even mentioned by another file of its batch. A source that defines or undefines
// macros, sets a pragma, opens a namespace for good (`using namespace`), or declares an
// unscoped enumeration or an operator in an unnamed namespace, at the start of a line, could
// change more than its names for the files after it: it is the last file of its batch, which
// holds at most one such file. So is a source that reaches, through the project's headers it
// includes, a library header that may define plain words as macros (a windowing or C library's
// `None`, `TRUE`, `MIN`): every header of a library not known to keep its macros to its own
// prefix. Declarations are read from the lines that start in the first column, which is where
// this codebase's format puts every declaration at namespace scope.
//
// A batch also stays small enough that an edit of one of its files rebuilds in about twice
// what that file costs alone (see `has_room`), with at most MAX_FILES files. What a file costs
// is reckoned from its text and the headers it reaches, or read from a table of measured
// compile times (`--costs`, written by scripts/unity-costs) while the file is about the size
// it was measured at.
//
// usage: unity_batch [--precompiled=HEADER,...] [--costs=TABLE] SOURCE_DIR DEPFILE MAX_FILES BATCH_COUNT
//                    BATCH... (SOURCE STUB)...
//   SOURCE is a path below SOURCE_DIR; DEPFILE, BATCH and STUB are the files to write (the
//   depfile names the project headers read, so that a change to one sorts the files again).
//   The HEADERs (paths below SOURCE_DIR) are precompiled for every file of the library: what
//   they reach is weighed as read already. TABLE holds lines "MILLISECONDS BYTES SOURCE": the
//   CPU time a source took to compile on its own when it had BYTES bytes.
// usage: unity_batch --count [--precompiled=HEADER,...] [--costs=TABLE] SOURCE_DIR MAX_FILES SOURCE...
//   prints how many batches the sources fill when there are as many as they need.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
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

// The libraries whose headers cost a compile much more than the standard headers every file
// reads, by the prefix of their headers' names, with what reading them weighs (in bytes of
// project headers' worth, fitted to this project's compile times); a file pays for each once.
struct HeavyLibrary {
  std::string_view prefix;
  std::size_t weight;
};
constexpr HeavyLibrary kHeavyLibraries[] = {
    {"spdlog/", 400000}, {"fmt/", 50000}, {"oneapi/tbb/", 50000}, {"tbb/", 50000}, {"unicode/", 30000},
    {"openssl/", 20000}};

// The heavy library a library header belongs to; none for another.
const HeavyLibrary* heavy_library(std::string_view name) {
  for (const HeavyLibrary& library : kHeavyLibraries) {
    if (starts_with(name, library.prefix)) return &library;
  }
  return nullptr;
}

// Follows a file's #include lines through the project's headers below SOURCE_DIR: which of
// them it reaches, which heavy libraries, and whether one of them reaches a library header
// that may define plain words as macros. Remembers every header it reads, for the depfile.
class IncludeScan {
 public:
  explicit IncludeScan(std::string source_dir) : source_dir_(std::move(source_dir)) {}

  // Takes the headers as precompiled: they and the project headers they reach then weigh
  // nothing (bytes_of), and every file pays once for loading them (`precompiled_bytes`).
  void precompile(std::span<const std::string> names) {
    for (const std::string& name : names) {
      const Header& header = read_header(name);
      precompiled_.insert(name);
      precompiled_.insert(header.reach.headers.begin(), header.reach.headers.end());
      precompiled_libraries_.insert(header.reach.libraries.begin(), header.reach.libraries.end());
    }
    for (const std::string& name : precompiled_) precompiled_bytes_ += headers_[name].bytes;
  }
  // The bytes of the precompiled headers and what they reach; 0 without any.
  std::size_t precompiled_bytes() const { return precompiled_bytes_; }
  bool any_precompiled() const { return !precompiled_.empty(); }

  struct Reach {
    std::set<std::string> headers;  // the project headers reached, each once
    std::set<const HeavyLibrary*> libraries;  // the heavy libraries reached
    bool untidy_macros = false;
  };

  Reach reach(std::string_view text) {
    Reach out;
    for (const Include& include : includes_of(text)) {
      if (!include.project) {
        if (include.angled && !is_tidy_library_header(include.name)) out.untidy_macros = true;
        if (const HeavyLibrary* library = heavy_library(include.name)) out.libraries.insert(library);
        continue;
      }
      out.headers.insert(include.name);
      const Header& header = read_header(include.name);
      out.headers.insert(header.reach.headers.begin(), header.reach.headers.end());
      out.libraries.insert(header.reach.libraries.begin(), header.reach.libraries.end());
      out.untidy_macros = out.untidy_macros || header.reach.untidy_macros;
    }
    return out;
  }

  // The size of a project header that `reach` read; 0 for a precompiled one.
  std::size_t bytes_of(const std::string& name) const {
    if (precompiled_.contains(name)) return 0;
    const auto it = headers_.find(name);
    return it == headers_.end() ? 0 : it->second.bytes;
  }

  // What reading a heavy library's headers weighs; 0 when a precompiled header reaches them.
  std::size_t weight_of(const HeavyLibrary* library) const {
    return precompiled_libraries_.contains(library) ? 0 : library->weight;
  }

  // Every project header read, by name.
  std::vector<std::string> read() const {
    std::vector<std::string> out;
    for (const auto& [name, header] : headers_) out.push_back(name);
    return out;
  }

 private:
  struct Include {
    std::string name;
    bool angled = false;
    bool project = false;  // below SOURCE_DIR
  };
  struct Header {
    Reach reach;
    std::size_t bytes = 0;
  };

  std::vector<Include> includes_of(std::string_view text) const {
    std::vector<Include> out;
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
      Include include{std::string(line.substr(1, stop - 1)), close == '>', false};
      include.project = std::filesystem::exists(source_dir_ + "/" + include.name);
      out.push_back(std::move(include));
    }
    return out;
  }

  const Header& read_header(const std::string& name) {
    if (auto it = headers_.find(name); it != headers_.end()) return it->second;
    headers_[name];  // a cycle of headers reaches nothing more
    const std::optional<std::string> text = read_file(source_dir_ + "/" + name);
    Header header;
    if (text) {
      header.bytes = text->size();
      header.reach = reach(*text);
    }
    return headers_[name] = std::move(header);
  }

  std::string source_dir_;
  std::map<std::string, Header> headers_;
  std::set<std::string> precompiled_;
  std::set<const HeavyLibrary*> precompiled_libraries_;
  std::size_t precompiled_bytes_ = 0;
};

bool any_in(const Words& names, const Words& words) {
  for (const std::string& name : names) {
    if (words.contains(name)) return true;
  }
  return false;
}

// What compiling costs, in bytes of project headers' worth: a file's own text weighs
// kOwnWeight times as much as a header's (it is compiled to code, most of a header is only
// read), and the standard and library headers every file includes weigh kLibraryAllowance
// (fitted to the compile times of this project's batches). A precompiled header, with those
// headers and the project headers it reaches, is loaded instead of read, which costs about a
// kPrecompiledShare of reading them (mostly the templates its inline code uses, which every
// compile still instantiates).
constexpr std::size_t kOwnWeight = 8;
constexpr std::size_t kLibraryAllowance = 60000;
constexpr std::size_t kPrecompiledShare = 4;
// However light a file's headers, at least this share of its measured cost is its own: what it
// adds to a batch (each further small file of a library whose headers are precompiled adds a
// third to nearly all of what it costs alone, as its headers are among the precompiled ones or
// not; half keeps an edit of any batched file within bounds).
constexpr std::size_t kLeastOwnShare = 2;

// What every compile of the library pays before the project headers it reads itself.
std::size_t g_allowance = kLibraryAllowance;

struct Source {
  std::string path;  // below SOURCE_DIR
  std::string stub;
  Scan scan;
  std::size_t bytes = 0;
  std::set<std::string> headers;  // the project headers it reaches
  std::set<const HeavyLibrary*> libraries;  // the heavy libraries it reaches
  std::size_t header_bytes = 0;  // of `headers` and `libraries`
  std::optional<std::size_t> measured;  // what compiling it alone cost, when the table says

  // What compiling it alone costs.
  std::size_t cost() const { return measured ? *measured : g_allowance + header_bytes + kOwnWeight * bytes; }
  // What it adds to a batch that reads its headers already: its own text, or what its measured
  // cost leaves beside the headers.
  std::size_t own() const {
    const std::size_t shared = g_allowance + header_bytes;
    if (!measured) return kOwnWeight * bytes;
    return std::max(*measured > shared ? *measured - shared : 0, *measured / kLeastOwnShare);
  }
  // How much more its headers weigh by their texts than what its measured cost leaves beside
  // its own part: 0 unless measured.
  std::size_t excess() const {
    const std::size_t shared = g_allowance + header_bytes;
    return measured && *measured - own() < shared ? shared - (*measured - own()) : 0;
  }
};

// A batch being filled: the names its files declare, the words they use, the project headers
// they reach and its files in the order they were added (indexes into the sources); at most
// one of them is a last file, which the batch includes after the others.
struct Batch {
  Words names;
  Words words;
  std::set<std::string> headers;
  std::set<const HeavyLibrary*> libraries;
  std::size_t header_bytes = 0;  // of `headers` and `libraries`
  std::vector<std::size_t> files;
  std::size_t own = 0;  // of its files (Source::own)
  std::size_t excess = 0;  // the least of its files' (Source::excess): what the headers weigh less
  std::size_t cheapest = 0;  // the least one of its files costs alone
  std::optional<std::size_t> last;  // the file nothing may follow
};

// Whether the batch has room for the source: it is empty (a file too costly for any batch has
// one to itself), or it has fewer than `max_files` files and compiling it with the source
// costs at most 1.75 times what compiling its cheapest file alone does, so that an edit of any
// of its files, with archiving the library and linking the program after it, rebuilds in about
// twice that file's own time, and a light file never pays for another's heavy headers or long
// text.
bool has_room(const Batch& b, const Source& s, const IncludeScan& includes, std::size_t max_files) {
  if (b.files.empty()) return true;
  if (b.files.size() >= max_files) return false;
  std::size_t header_bytes = b.header_bytes;
  for (const std::string& h : s.headers) {
    if (!b.headers.contains(h)) header_bytes += includes.bytes_of(h);
  }
  for (const HeavyLibrary* library : s.libraries) {
    if (!b.libraries.contains(library)) header_bytes += includes.weight_of(library);
  }
  // The headers weigh at most what the file measured lightest beside them cost in all.
  const std::size_t together = g_allowance + header_bytes + b.own + s.own() - std::min(b.excess, s.excess());
  return 4 * together <= 7 * std::min(b.cheapest, s.cost());
}

// Whether the source may compile in the batch: no name one declares is a word of the other,
// and a last file finds no other last file there.
bool fits(const Batch& b, const Source& s) {
  if (s.scan.last && b.last) return false;
  return !any_in(b.names, s.scan.words) && !any_in(s.scan.names, b.words);
}

void add(Batch& b, std::size_t index, const Source& s, const IncludeScan& includes) {
  b.cheapest = b.files.empty() ? s.cost() : std::min(b.cheapest, s.cost());
  b.excess = b.files.empty() ? s.excess() : std::min(b.excess, s.excess());
  b.files.push_back(index);
  b.own += s.own();
  if (s.scan.last) b.last = index;
  b.names.insert(s.scan.names.begin(), s.scan.names.end());
  b.words.insert(s.scan.words.begin(), s.scan.words.end());
  for (const std::string& h : s.headers) {
    if (b.headers.insert(h).second) b.header_bytes += includes.bytes_of(h);
  }
  for (const HeavyLibrary* library : s.libraries) {
    if (b.libraries.insert(library).second) b.header_bytes += includes.weight_of(library);
  }
}

// Sorts the sources, in their order, into the batches: a source joins the first batch that has
// room for it and where it fits, so the files of one folder, which share most of their
// headers, stay together. A source that fits nowhere compiles on its own (an empty batch takes
// any, so that happens only while none is empty). Then every batch left empty takes the newest
// file of the batch with the most files: taking a file out of a batch or putting one into an
// empty batch never brings two files together (unless `fill_empty` is off). Answers the batch
// of each source (none for those on their own).
std::vector<std::optional<std::size_t>> sort_into(std::vector<Batch>& batches, const std::vector<Source>& sources,
                                                  const IncludeScan& includes, std::size_t max_files,
                                                  bool fill_empty = true) {
  std::vector<std::optional<std::size_t>> home(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (std::size_t b = 0; b < batches.size(); ++b) {
      if (has_room(batches[b], sources[i], includes, max_files) && fits(batches[b], sources[i])) {
        add(batches[b], i, sources[i], includes);
        home[i] = b;
        break;
      }
    }
  }
  if (!fill_empty) return home;
  for (Batch& empty : batches) {
    if (!empty.files.empty()) continue;
    Batch* fullest = nullptr;
    for (Batch& other : batches) {
      if (other.files.size() >= 2 && (fullest == nullptr || other.files.size() > fullest->files.size())) {
        fullest = &other;
      }
    }
    if (fullest == nullptr) break;  // fewer sources than batches
    const std::size_t moved = fullest->files.back();
    fullest->files.pop_back();
    fullest->own -= sources[moved].own();
    fullest->excess = sources[fullest->files.front()].excess();
    for (std::size_t i : fullest->files) fullest->excess = std::min(fullest->excess, sources[i].excess());
    if (fullest->last == moved) fullest->last.reset();
    add(empty, moved, sources[moved], includes);
    home[moved] = static_cast<std::size_t>(&empty - batches.data());
  }
  return home;
}

// The text of a batch: its files in the order they were added, its last file after them.
std::string batch_text(const Batch& b, const std::vector<Source>& sources, const std::string& header) {
  std::string text = header;
  for (std::size_t i : b.files) {
    if (i != b.last) text += "#include <" + sources[i].path + ">\n";
  }
  if (b.last) text += "#include <" + sources[*b.last].path + ">\n";
  return text;
}

}  // namespace

// Reads the sources below the source folder, with what they declare and the headers they
// reach; none when one cannot be read.
std::optional<std::vector<Source>> read_sources(const std::string& source_dir, std::span<char* const> paths,
                                                std::span<char* const> stubs, IncludeScan& includes) {
  std::vector<Source> sources;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    Source source{paths[i], stubs.empty() ? "" : stubs[i], {}, 0, {}, {}, 0, std::nullopt};
    const std::optional<std::string> text = read_file(source_dir + "/" + source.path);
    if (!text) {
      std::cerr << "unity_batch: cannot read " << source_dir << "/" << source.path << "\n";
      return std::nullopt;
    }
    source.scan = scan(*text);
    IncludeScan::Reach reach = includes.reach(*text);
    if (reach.untidy_macros) source.scan.last = true;
    source.bytes = text->size();
    source.headers = std::move(reach.headers);
    for (const std::string& h : source.headers) source.header_bytes += includes.bytes_of(h);
    source.libraries = std::move(reach.libraries);
    for (const HeavyLibrary* library : source.libraries) source.header_bytes += includes.weight_of(library);
    sources.push_back(std::move(source));
  }
  return sources;
}

// The value of an --OPTION=VALUE argument, which is taken out of the arguments; none without one.
std::optional<std::string> take_option(int& argc, char** argv, std::string_view option) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!starts_with(arg, option) || arg.size() <= option.size() || arg[option.size()] != '=') continue;
    std::string value(arg.substr(option.size() + 1));
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    return value;
  }
  return std::nullopt;
}

// The headers of a --precompiled=HEADER,... argument, which is taken out of the arguments.
std::vector<std::string> take_precompiled(int& argc, char** argv) {
  std::vector<std::string> headers;
  std::string_view list;
  const std::optional<std::string> value = take_option(argc, argv, "--precompiled");
  if (value) list = *value;
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    if (comma > 0) headers.emplace_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
  return headers;
}

// A measured compile: the CPU time and the size of the source then.
struct Measured {
  double milliseconds = 0;
  std::size_t bytes = 0;
};
using CostTable = std::map<std::string, Measured, std::less<>>;

// The table of a --costs=TABLE argument (taken out of the arguments); empty without one or when
// it cannot be read, so every cost is reckoned from the texts.
CostTable take_costs(int& argc, char** argv) {
  CostTable table;
  const std::optional<std::string> path = take_option(argc, argv, "--costs");
  if (!path) return table;
  const std::optional<std::string> text = read_file(*path);
  if (!text) return table;
  std::size_t pos = 0;
  while (pos < text->size()) {
    std::size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    char* rest = nullptr;
    const double milliseconds = std::strtod(line.c_str(), &rest);
    char* name = nullptr;
    const unsigned long long bytes = std::strtoull(rest, &name, 10);
    while (*name == ' ' || *name == '\t') ++name;
    if (rest == line.c_str() || name == rest || *name == '\0' || !(milliseconds > 0)) continue;
    table[name] = Measured{milliseconds, static_cast<std::size_t>(bytes)};
  }
  return table;
}

// Gives the sources the table measured, while each is within a quarter of the size it was
// measured at, their measured cost, in the units the texts are weighed in: the measured files
// of the library together weigh what their texts do, shared out as the measurement says.
void use_costs(std::vector<Source>& sources, const CostTable& table) {
  double milliseconds = 0;
  std::size_t reckoned = 0;
  std::vector<std::pair<Source*, double>> measured;
  for (Source& source : sources) {
    const auto it = table.find(source.path);
    if (it == table.end()) continue;
    const std::size_t was = it->second.bytes;
    const std::size_t now = source.bytes;
    if (4 * (now > was ? now - was : was - now) > was) continue;
    milliseconds += it->second.milliseconds;
    reckoned += source.cost();
    measured.emplace_back(&source, it->second.milliseconds);
  }
  if (measured.empty()) return;
  const double per_millisecond = static_cast<double>(reckoned) / milliseconds;
  for (auto& [source, ms] : measured) source->measured = static_cast<std::size_t>(ms * per_millisecond + 0.5);
}

// Makes the include scan take the headers as precompiled, and every compile's allowance what
// loading them costs.
void use_precompiled(IncludeScan& includes, std::span<const std::string> headers) {
  if (headers.empty()) return;
  includes.precompile(headers);
  g_allowance = (kLibraryAllowance + includes.precompiled_bytes()) / kPrecompiledShare;
}

// --count: prints how many batches the sources fill when there are as many as they need.
int count_batches(int argc, char** argv, std::span<const std::string> precompiled, const CostTable& costs) {
  const std::string source_dir = argv[2];
  const int max_files = std::atoi(argv[3]);
  if (max_files < 1) {
    std::cerr << "unity_batch: expected a positive MAX_FILES\n";
    return 2;
  }
  IncludeScan includes(source_dir);
  use_precompiled(includes, precompiled);
  std::vector<char*> paths(argv + 4, argv + argc);
  std::optional<std::vector<Source>> sources = read_sources(source_dir, paths, {}, includes);
  if (!sources) return 1;
  use_costs(*sources, costs);
  std::vector<Batch> batches(sources->size());
  sort_into(batches, *sources, includes, static_cast<std::size_t>(max_files), false);
  std::size_t used = 0;
  for (const Batch& b : batches) used += b.files.empty() ? 0 : 1;
  std::cout << std::max<std::size_t>(used, 1) << "\n";
  return 0;
}

int main(int argc, char** argv) {
  const std::vector<std::string> precompiled = take_precompiled(argc, argv);
  const CostTable costs = take_costs(argc, argv);
  if (argc >= 4 && std::string_view(argv[1]) == "--count") return count_batches(argc, argv, precompiled, costs);
  constexpr int kFirstBatch = 5;
  if (argc < kFirstBatch) {
    std::cerr << "usage: unity_batch [--precompiled=HEADER,...] [--costs=TABLE] SOURCE_DIR DEPFILE MAX_FILES\n"
                 "                   BATCH_COUNT BATCH... (SOURCE STUB)...\n"
                 "       unity_batch --count [--precompiled=HEADER,...] [--costs=TABLE] SOURCE_DIR MAX_FILES SOURCE...\n";
    return 2;
  }
  const std::string source_dir = argv[1];
  const std::string depfile = argv[2];
  const int max_files = std::atoi(argv[3]);
  const int batch_count = std::atoi(argv[4]);
  if (max_files < 1 || batch_count < 1 || kFirstBatch + batch_count > argc || (argc - kFirstBatch - batch_count) % 2 != 0) {
    std::cerr << "unity_batch: expected positive MAX_FILES and BATCH_COUNT, BATCH_COUNT batch files, then pairs of a "
                 "source and its stub\n";
    return 2;
  }
  const std::string header = "// Generated by tools/unity-batch from the sources it includes.\n";
  std::vector<std::string> batch_paths(argv + kFirstBatch, argv + kFirstBatch + batch_count);
  IncludeScan includes(source_dir);
  use_precompiled(includes, precompiled);

  std::vector<char*> paths;
  std::vector<char*> stubs;
  for (int i = kFirstBatch + batch_count; i < argc; i += 2) {
    paths.push_back(argv[i]);
    stubs.push_back(argv[i + 1]);
  }
  std::optional<std::vector<Source>> read = read_sources(source_dir, paths, stubs, includes);
  if (!read) return 1;
  use_costs(*read, costs);
  const std::vector<Source>& sources = *read;

  std::vector<Batch> batches(static_cast<std::size_t>(batch_count));
  const std::vector<std::optional<std::size_t>> home =
      sort_into(batches, sources, includes, static_cast<std::size_t>(max_files));

  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::string stub_text = header;
    if (!home[i]) {
      stub_text += "#include <" + sources[i].path + ">\n";
    } else {
      const std::string& batch = batch_paths[*home[i]];
      stub_text += "// " + sources[i].path + " is compiled in " + batch.substr(batch.rfind('/') + 1) + ".\n";
    }
    if (!write_if_changed(sources[i].stub, stub_text)) {
      std::cerr << "unity_batch: cannot write " << sources[i].stub << "\n";
      return 1;
    }
  }
  for (std::size_t b = 0; b < batches.size(); ++b) {
    if (!write_if_changed(batch_paths[b], batch_text(batches[b], sources, header))) {
      std::cerr << "unity_batch: cannot write " << batch_paths[b] << "\n";
      return 1;
    }
  }
  // The build tool reads the depfile as naming the first output.
  std::string deps = batch_paths.front() + ":";
  for (const std::string& name : includes.read()) {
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
