/*
 * Checks template names and turns a template id into the path of its file in the store folder.
 * stored_template_path splits the id at its last dot, has the front part checked as a name, joins
 * the id to the folder and only then looks at the disk. The name check first decodes the bytes
 * into scalar values, so its character rules see whole characters. No state is kept between calls.
 */
#include "ui/template_gallery.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/ascii.h"

namespace ui::template_gallery {
namespace {

// Decodes the next scalar value of valid UTF-8; false at the end or on a broken sequence.
bool next_char(std::string_view s, std::size_t& i, char32_t& out) {
  if (i >= s.size()) return false;
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 0xE2 >> 4 is 14, so three bytes. A
  // continuation byte such as 0x80 matches no pattern, gives 0 and is refused.
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return false;
  char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  out = c;
  i += len;
  return true;
}

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool reserved_device(std::string_view stem) {
  std::string upper;
  for (const char c : stem) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  constexpr std::array<std::string_view, 4> kNames = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view n : kNames) {
    if (upper == n) return true;
  }
  // COM1 to COM9 and LPT1 to LPT9 are reserved; COM0 and COM10 pass.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

}  // namespace

bool valid_template_name(std::string_view name) {
  if (name.empty() || name.size() > 120) return false;
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    if (!next_char(name, i, c)) return false;
    chars.push_back(c);
  }
  // Both limits are needed: 100 ASCII letters pass the byte limit and fail here, while 80 two-byte
  // letters already failed at 160 bytes.
  if (chars.size() > 80) return false;
  if (is_unicode_space(chars.front()) || is_unicode_space(chars.back())) return false;
  if (chars.back() == U'.') return false;
  for (const char32_t c : chars) {
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
    if (std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos) return false;
  }
  // Only the part before the first dot counts, so "con.notes" is refused; without a dot the whole
  // name is compared.
  return !reserved_device(name.substr(0, name.find('.')));
}

base::Result<std::filesystem::path> store_folder(const TemplateStore& store) {
  if (!store.folder) return base::fail("persistent storage is unavailable on this host");
  return *store.folder;
}

base::Result<std::filesystem::path> stored_template_path(const TemplateStore& store, std::string_view id) {
  const std::size_t dot = id.rfind('.');
  // "Report.v2.dotx" splits into "Report.v2" and "dotx". Refusing both separators keeps the joined
  // path directly inside the folder.
  const bool valid = !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
                     id.find('\\') == std::string_view::npos && dot != std::string_view::npos && dot != 0 &&
                     base::ascii_iequals(id.substr(dot + 1), "dotx") && valid_template_name(id.substr(0, dot));
  if (!valid) return base::fail("invalid template ID");
  base::Result<std::filesystem::path> folder = store_folder(store);
  if (!folder) return folder;
  const std::filesystem::path path = *folder / std::string(id);
  struct stat info {};
  // lstat examines a link itself instead of its target, which is why the next check turns links
  // away.
  if (::lstat(path.c_str(), &info) != 0) return base::fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return base::fail("template must be a regular file");
  return path;
}

}  // namespace ui::template_gallery
