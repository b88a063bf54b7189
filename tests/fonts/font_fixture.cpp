/*
 * Builds and edits font files in memory and puts them into folders that live as long as a test
 * object. Editing is a round trip: tables_of cuts a font into tagged tables, with_table swaps,
 * adds or drops one, and build_font lays them out again with new offsets, which is how
 * renamed_font gives a real font another name. build_collection joins whole fonts and shifts their
 * offsets through moved_to. Multi-byte numbers are big-endian, written by the put_ and append_
 * helpers and read by get_u16 and get_u32.
 */
#include "fonts/font_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fonts_test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string that ends
  // in them.
  std::string pattern = (std::filesystem::temp_directory_path() / "halcyon-fonts-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::copy(const std::filesystem::path& from, const std::string& name) const {
  // name may hold sub-folders, whose parent is created first. It has to be relative: joining an
  // absolute path would discard path_.
  const auto to = path_ / name;
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  return to;
}

std::filesystem::path TempDir::write(const std::string& name, const Bytes& bytes) const {
  const auto to = path_ / name;
  std::filesystem::create_directories(to.parent_path());
  std::ofstream out(to, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return to;
}

ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
  // The old value is copied before the change, as setenv may invalidate the pointer from getenv.
  // old_ stays empty for an unset variable, so the destructor can tell unset from set to an empty
  // string.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_u16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<std::uint8_t>(v);
}

void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  put_u16(b, at, static_cast<std::uint16_t>(v >> 16));
  put_u16(b, at + 2, static_cast<std::uint16_t>(v));
}

void append_u16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

void append_u32(Bytes& b, std::uint32_t v) {
  append_u16(b, static_cast<std::uint16_t>(v >> 16));
  append_u16(b, static_cast<std::uint16_t>(v));
}

namespace {

std::uint32_t get_u32(const Bytes& b, std::size_t at) {
  // Bytes are widened to unsigned 32 bits before the shift; a byte of 0x80 or more would otherwise
  // be promoted to int and reach its sign bit.
  return (std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) | (std::uint32_t{b.at(at + 2)} << 8) |
         b.at(at + 3);
}

std::uint16_t get_u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

}  // namespace

Bytes build_font(const std::vector<Table>& tables) {
  Bytes out;
  append_u32(out, 0x00010000);
  append_u16(out, static_cast<std::uint16_t>(tables.size()));
  append_u16(out, 0);
  append_u16(out, 0);
  append_u16(out, 0);
  // Tables start after the 12-byte header and one 16-byte record each. Two tables of 5 and 4 bytes
  // start at 44 and 52, the first being padded to 8, and the file ends at 56.
  std::size_t offset = 12 + 16 * tables.size();
  for (const auto& t : tables) {
    for (char c : t.tag) out.push_back(static_cast<std::uint8_t>(c));
    append_u32(out, 0);
    append_u32(out, static_cast<std::uint32_t>(offset));
    append_u32(out, static_cast<std::uint32_t>(t.data.size()));
    offset += (t.data.size() + 3) & ~std::size_t{3};
  }
  // The padding here matches the offsets counted above because the directory size is itself a
  // multiple of 4.
  for (const auto& t : tables) {
    out.insert(out.end(), t.data.begin(), t.data.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

std::vector<Table> tables_of(const Bytes& font) {
  std::vector<Table> tables;
  const std::uint16_t count = get_u16(font, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = 12 + 16 * i;
    // A record is tag, checksum, offset and length, 4 bytes each. Offsets count from the start of
    // the bytes, so at + len has to stay within font.
    const std::uint32_t at = get_u32(font, r + 8), len = get_u32(font, r + 12);
    tables.push_back({std::string(font.begin() + r, font.begin() + r + 4), Bytes(font.begin() + at, font.begin() + at + len)});
  }
  return tables;
}

Bytes with_table(const Bytes& font, const std::string& tag, const std::optional<Bytes>& data) {
  std::vector<Table> tables;
  bool replaced = false;
  for (auto& t : tables_of(font)) {
    // A replaced table keeps its place in the order; without data it matches neither branch and is
    // left out.
    if (t.tag != tag) {
      tables.push_back(std::move(t));
    } else if (data) {
      tables.push_back({tag, *data});
      replaced = true;
    }
  }
  if (data && !replaced) tables.push_back({tag, *data});
  return build_font(tables);
}

// Table offsets in a collection count from the start of the whole file: a table at 28 in a font
// placed at 16 has to say 44.
Bytes moved_to(const Bytes& font, std::size_t base) {
  Bytes moved = font;
  const std::uint16_t count = get_u16(font, 4);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 12 + 16 * i + 8;
    put_u32(moved, at, static_cast<std::uint32_t>(get_u32(font, at) + base));
  }
  return moved;
}

Bytes build_collection(const std::vector<Bytes>& fonts) {
  Bytes out;
  append_u32(out, 0x74746366);  // "ttcf"
  append_u32(out, 0x00010000);
  append_u32(out, static_cast<std::uint32_t>(fonts.size()));
  std::size_t offset = 12 + 4 * fonts.size();
  for (const auto& f : fonts) {
    append_u32(out, static_cast<std::uint32_t>(offset));
    offset += (f.size() + 3) & ~std::size_t{3};
  }
  for (const auto& f : fonts) {
    const Bytes moved = moved_to(f, out.size());
    out.insert(out.end(), moved.begin(), moved.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

Bytes name_table(const std::vector<std::pair<std::uint16_t, std::string>>& names) {
  Bytes records, strings;
  for (const auto& [id, text] : names) {
    append_u16(records, 3);
    append_u16(records, 1);
    append_u16(records, 0x0409);
    append_u16(records, id);
    append_u16(records, static_cast<std::uint16_t>(2 * text.size()));
    append_u16(records, static_cast<std::uint16_t>(strings.size()));
    for (char c : text) append_u16(strings, static_cast<std::uint8_t>(c));
  }
  Bytes out;
  append_u16(out, 0);
  append_u16(out, static_cast<std::uint16_t>(names.size()));
  // Strings begin after the 6-byte header and the 12-byte records, at 42 for three names.
  append_u16(out, static_cast<std::uint16_t>(6 + records.size()));
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

Bytes fvar_table(const std::vector<std::string>& axes,
                 const std::vector<std::pair<std::uint16_t, std::vector<float>>>& instances) {
  Bytes out;
  append_u16(out, 1);
  append_u16(out, 0);
  append_u16(out, 16);  // axes follow the header
  append_u16(out, 2);
  append_u16(out, static_cast<std::uint16_t>(axes.size()));
  append_u16(out, 20);
  append_u16(out, static_cast<std::uint16_t>(instances.size()));
  append_u16(out, static_cast<std::uint16_t>(4 + 4 * axes.size()));
  for (const auto& tag : axes) {
    for (char c : tag) out.push_back(static_cast<std::uint8_t>(c));
    append_u32(out, 100u << 16);
    append_u32(out, 400u << 16);
    append_u32(out, 900u << 16);
    append_u16(out, 0);
    append_u16(out, 256);
  }
  for (const auto& [name_id, coords] : instances) {
    append_u16(out, name_id);
    append_u16(out, 0);
    // Going through int32_t keeps negative coordinates defined: -12.5 becomes -819200, stored as
    // 0xFFF38000.
    for (float v : coords) append_u32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 65536)));
  }
  return out;
}

Bytes renamed_font(const std::filesystem::path& font, const std::string& family, const std::string& style) {
  // The whole name table is replaced, so other names of the source font are gone, while its
  // character map and other tables keep their content.
  return with_table(read_file(font), "name", name_table({{1, family}, {2, style}, {4, family + " " + style}}));
}

}  // namespace fonts_test
