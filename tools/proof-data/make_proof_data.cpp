// Makes the proofing module's two built-in data sets from a system word list and a Liang
// pattern file:
//   - the hyphenation dictionary: every kept word of the list, hyphenated with all patterns
//     of the file, front-coded after the "LFHYPH1" magic and compressed with raw DEFLATE;
//   - the pattern text: the file's patterns of at most 9 letters, CR LF line ends, after four
//     comment lines.
// It also writes a short report of the counts, which the tests compare with the loaded data.
//
// usage: make_proof_data WORDS PATTERNS PACKAGE_LINE DICT_OUT PATTERNS_OUT REPORT_OUT
// Same inputs, same bytes out.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Text = std::u32string;

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// Strict decoding: the inputs are UTF-8 text files; anything else is refused by the caller.
bool decode(const std::string& s, Text& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(c);
    i += len;
  }
  return true;
}

void encode(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string encode(const Text& t) {
  std::string out;
  for (char32_t c : t) encode(c, out);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Lower-case a to z, the apostrophe and the lower-case Latin-1 letters but the division sign.
bool keep_char(char32_t c) {
  return (c >= U'a' && c <= U'z') || c == U'\'' || (c >= 0xDF && c <= 0xFF && c != 0xF7);
}

struct Pattern {
  Text letters;
  std::vector<int> values;  // letters.size() + 1
};

Pattern split_pattern(const Text& p) {
  Pattern out;
  out.values.push_back(0);
  for (char32_t c : p) {
    if (c >= U'0' && c <= U'9') {
      out.values.back() = static_cast<int>(c - U'0');
    } else {
      out.letters.push_back(c);
      out.values.push_back(0);
    }
  }
  return out;
}

// Liang's algorithm with every pattern, of any length.
struct Liang {
  std::map<Text, std::vector<int>> patterns;
  std::size_t longest = 0;

  void add(const Pattern& p) {
    if (p.letters.empty()) return;
    patterns[p.letters] = p.values;
    longest = std::max(longest, p.letters.size());
  }

  // Break points after i characters, with at least `left` characters before and `right` after.
  std::vector<std::size_t> points(const Text& word, std::size_t left, std::size_t right) const {
    Text dotted = U"." + word + U".";
    std::vector<int> values(dotted.size() + 1, 0);
    for (std::size_t start = 0; start < dotted.size(); ++start) {
      for (std::size_t len = 1; len <= longest && start + len <= dotted.size(); ++len) {
        auto it = patterns.find(dotted.substr(start, len));
        if (it == patterns.end()) continue;
        for (std::size_t j = 0; j <= len; ++j)
          values[start + j] = std::max(values[start + j], it->second[j]);
      }
    }
    std::vector<std::size_t> out;
    const std::size_t n = word.size();
    for (std::size_t i = 1; i < n; ++i) {
      // values[k] is the point before dotted[k]; after i word characters that is k = i + 1.
      if (values[i + 1] % 2 == 1 && i >= left && n - i >= right) out.push_back(i);
    }
    return out;
  }
};

bool is_ligature(char32_t c) { return c >= 0xFB00 && c <= 0xFB04; }

std::string deflate_raw(const std::string& data) {
  z_stream zs{};
  if (deflateInit2(&zs, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : std::string{};
}

int fail(const std::string& message) {
  std::cerr << "make_proof_data: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7)
    return fail("usage: make_proof_data WORDS PATTERNS PACKAGE_LINE DICT_OUT PATTERNS_OUT REPORT_OUT");
  const std::string words_path = argv[1], patterns_path = argv[2], package_line = argv[3];

  std::string words_text, patterns_text;
  if (!read_file(words_path, words_text)) return fail(words_path + ": cannot read");
  if (!read_file(patterns_path, patterns_text)) return fail(patterns_path + ": cannot read");

  // Patterns: the first line names the charset, then the MIN settings, then patterns.
  Liang liang;
  std::vector<std::string> kept_patterns;
  std::size_t left_min = 2, right_min = 3;
  const auto pattern_lines = lines_of(patterns_text);
  for (std::size_t i = 0; i < pattern_lines.size(); ++i) {
    std::string line = pattern_lines[i];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '%' || line[0] == '#') continue;
    if (i == 0) {
      if (line != "UTF-8") return fail(patterns_path + ": only UTF-8 pattern files are read");
      continue;
    }
    if (line.starts_with("LEFTHYPHENMIN ")) {
      left_min = std::stoul(line.substr(14));
      continue;
    }
    if (line.starts_with("RIGHTHYPHENMIN ")) {
      right_min = std::stoul(line.substr(15));
      continue;
    }
    if (line.find_first_of("/ ") != std::string::npos || std::isupper(static_cast<unsigned char>(line[0])))
      return fail(patterns_path + ": unexpected line " + std::to_string(i + 1) + ": " + line);
    Text decoded;
    if (!decode(line, decoded)) return fail(patterns_path + ": not UTF-8");
    const Pattern p = split_pattern(decoded);
    liang.add(p);
    if (std::any_of(p.letters.begin(), p.letters.end(), is_ligature)) continue;
    if (p.letters.empty() || p.letters.size() > 9) continue;
    kept_patterns.push_back(line);
  }
  kept_patterns.push_back("'");  // gives the apostrophe a letter code

  // Words: lower case only, at most 45 characters; a possessive of a kept word is dropped.
  std::set<std::string> kept;
  for (const auto& line : lines_of(words_text)) {
    Text w;
    if (line.empty() || !decode(line, w)) continue;
    if (w.size() > 45 || !std::all_of(w.begin(), w.end(), keep_char)) continue;
    kept.insert(line);
  }
  std::vector<std::string> words;
  for (const auto& w : kept) {
    if (w.size() > 2 && w.ends_with("'s") && kept.count(w.substr(0, w.size() - 2))) continue;
    words.push_back(w);
  }  // std::set iterates in byte order

  std::string dict = "LFHYPH1\n";
  std::string previous;
  std::size_t without_points = 0;
  for (const auto& w : words) {
    Text t;
    decode(w, t);
    const auto points = liang.points(t, left_min, right_min);
    if (points.empty()) ++without_points;
    Text raw;
    std::size_t next = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (next < points.size() && points[next] == i) {
        raw.push_back(U'-');
        ++next;
      }
      raw.push_back(t[i]);
    }
    const std::string raw_text = encode(raw);
    std::size_t prefix = 0;
    while (prefix < 255 && prefix < previous.size() && prefix < raw_text.size() &&
           previous[prefix] == raw_text[prefix])
      ++prefix;
    dict += static_cast<char>(prefix);
    dict.append(raw_text, prefix);
    dict += '\n';
    previous = raw_text;
  }
  const std::string stream = deflate_raw(dict);
  if (stream.empty()) return fail("deflate failed");

  std::string text;
  text += "% " + package_line + "\r\n";
  text += "% Licence: that of the package's copyright text, shipped with the program's licence texts.\r\n";
  text += "% Made by make_proof_data: the patterns of at most 9 letters, without the ligatures.\r\n";
  text += "% One pattern per line; \"'\" gives the apostrophe a letter code.\r\n";
  for (const auto& p : kept_patterns) text += p + "\r\n";

  std::ostringstream report;
  report << "entries " << words.size() << "\n"
         << "entries_without_points " << without_points << "\n"
         << "inflated_bytes " << dict.size() << "\n"
         << "stored_bytes " << stream.size() << "\n"
         << "patterns " << kept_patterns.size() << "\n"
         << "pattern_bytes " << text.size() << "\n";

  if (!write_file(argv[4], stream) || !write_file(argv[5], text) || !write_file(argv[6], report.str()))
    return fail("cannot write the outputs");
  return 0;
}
