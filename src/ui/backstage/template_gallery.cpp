/*
 * Manages a folder of .dotx files as the user's template gallery: it lists them, and imports,
 * renames, deletes and filters them. The disk is the authority, and the gallery object holds a
 * cached listing that a successful change throws away, so the next request scans again. A
 * template's ID is its file name, and IDs are checked before they become paths. Adding and
 * renaming are built on system calls that refuse an existing name, so an earlier file is not
 * overwritten even if it appears after the check.
 */
#include "ui/backstage/template_gallery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/settings_folder.h"
#include "base/unicode_case.h"
#include "base/utf8.h"
#include "base/base64.h"
#include "base/white_space.h"
#include "commands/command_kit.h"
#include "engine/io.h"
#include "engine/session.h"
#include "ui/backstage/backstage.h"

namespace ui::template_gallery {
namespace {

// Decodes the next scalar value of valid UTF-8; false at the end or on a broken sequence.
bool next_char(std::string_view s, std::size_t& i, char32_t& out) {
  // `i` and `out` change only on success, so a caller can tell where a broken sequence began.
  if (i >= s.size()) return false;
  const auto b0 = static_cast<unsigned char>(s[i]);
  // The leading bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. With 0xA9 after
  // it, the result is 0x03 << 6 | 0x29 = 0xE9. A continuation byte in first place gives 0 and
  // fails.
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

bool reserved_device(std::string_view stem) {
  std::string upper;
  for (const char c : stem) upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  constexpr std::array<std::string_view, 4> kNames = {"CON", "PRN", "AUX", "NUL"};
  for (const std::string_view n : kNames) {
    if (upper == n) return true;
  }
  // Matches exactly four characters, so "com1" is reserved while "COM0" and "COM10" are not.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

base::Failure store_error(std::string_view detail) { return base::Failure{"My Templates: " + std::string(detail)}; }
std::unexpected<base::Failure> store_fail(std::string_view detail) { return std::unexpected(store_error(detail)); }
std::unexpected<base::Failure> system_fail(int error) { return store_fail(std::strerror(error)); }

// Whether a file name ends in ".dotx" after a last dot that is not its first character; the
// part before that dot.
std::optional<std::string_view> dotx_stem(std::string_view file_name) {
  // The returned view points into `file_name`, which must outlive it.
  const std::string_view stem = engine::io::without_extension(file_name);
  if (stem == file_name || engine::io::extension_of(file_name) != "dotx") return std::nullopt;
  return stem;
}

// The name an import stores its copy under, before the numbering of taken names.
std::string import_base_name(const std::filesystem::path& source) {
  const std::string file_name = source.filename().string();
  const std::string_view stem = std::string_view(file_name).substr(0, file_name.rfind('.'));
  if (!base::utf8::is_valid(stem)) return "Template";
  // The cut to 100 bytes falls on a character boundary and leaves room for the numbering: " (101)"
  // adds 6 bytes, still below the 120 that valid_template_name accepts.
  std::string name = backstage::sanitize_file_name(stem, 70);
  while (name.size() > 100) name.resize(base::utf8::prev_boundary(name, name.size()));
  // Cutting can leave a space or dot at the end, so trimming comes after it. A name that still
  // breaks the rules becomes "Template".
  name = backstage::trim_white_space(name);
  while (!name.empty() && name.back() == '.') name.pop_back();
  return valid_template_name(name) ? name : "Template";
}

std::string lowered(std::string_view text) { return base::unicode_lowered(text); }

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
  // -1 means there is nothing to close; write_new_file sets it once it closes the descriptor
  // itself.
  int fd = -1;
  explicit FileDescriptor(int opened) : fd(opened) {}
  // A copy would close the same descriptor twice, by then perhaps one that belongs to another
  // file.
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads the whole source, refusing more than the store's limit without reading it all.
base::Result<std::vector<std::uint8_t>> read_source(const std::filesystem::path& source) {
  // A link is never followed and a pipe never waited on: both are refused below.
  const int opened = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) {
    // ELOOP is what O_NOFOLLOW reports when the last part of the path is a link.
    if (errno == ELOOP) return store_fail("choose a regular template file");
    return system_fail(errno);
  }
  const FileDescriptor file(opened);
  struct stat info {};
  // Asks about the open descriptor and not the path, so the file checked is the file read, even if
  // the name is replaced meanwhile.
  if (::fstat(file.fd, &info) != 0) return system_fail(errno);
  if (!S_ISREG(info.st_mode)) return store_fail("choose a regular template file");
  std::vector<std::uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 16;
  // Reads up to one byte past the limit: that extra byte proves the file too large, while a file
  // of exactly the limit passes.
  while (bytes.size() <= kMaxTemplateBytes) {
    const std::size_t old = bytes.size();
    // The loop condition keeps this at 1 or more; a request for 0 bytes would return 0 and look
    // like the end of the file.
    const std::size_t want = std::min<std::size_t>(kChunk, kMaxTemplateBytes + 1 - old);
    bytes.resize(old + want);
    const ssize_t got = ::read(file.fd, bytes.data() + old, want);
    if (got < 0) {
      if (errno == EINTR) {
        // Takes back the growth, or the unread zero bytes would count as content.
        bytes.resize(old);
        continue;
      }
      return system_fail(errno);
    }
    // A read may deliver less than asked, so the buffer shrinks to what came and the next round
    // goes on from there.
    bytes.resize(old + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  if (bytes.size() > kMaxTemplateBytes) return store_fail("template exceeds 64 MiB");
  return bytes;
}

// Writes the copy into a file that must not exist yet: true when written, false when the name
// is taken; the new file is deleted again on any failure.
base::Result<bool> write_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  // O_EXCL makes the test for a taken name and the creation one step, so no other program can slip
  // a file in between.
  const int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (opened < 0) {
    if (errno == EEXIST) return false;
    return system_fail(errno);
  }
  FileDescriptor file(opened);
  // Takes the error number as an argument because close and unlink can change errno. Setting -1
  // keeps the destructor from closing again.
  auto discard = [&](int error) {
    ::close(file.fd);
    file.fd = -1;
    ::unlink(path.c_str());
    return system_fail(error);
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(file.fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return discard(errno);
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Some write errors, such as a full disk, may surface only now, while the copy can still be
  // deleted and the import reported as failed.
  if (::fsync(file.fd) != 0) return discard(errno);
  const int closing = file.fd;
  // Given up before the close, since the descriptor must not be closed a second time even when
  // close reports an error.
  file.fd = -1;
  if (::close(closing) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    return system_fail(error);
  }
  return true;
}

}  // namespace

bool valid_template_name(std::string_view name) {
  // This limit counts bytes, the one of 80 below counts characters: 50 characters of three bytes
  // each make 150 bytes and are refused here.
  if (name.empty() || name.size() > 120) return false;
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    if (!next_char(name, i, c)) return false;
    chars.push_back(c);
  }
  if (chars.size() > 80) return false;
  if (base::is_white_space(chars.front()) || base::is_white_space(chars.back())) return false;
  if (chars.back() == U'.') return false;
  for (const char32_t c : chars) {
    // Refuses the control characters: 0 to 0x1F, and 0x7F to 0x9F.
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
    if (std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos) return false;
  }
  // Looks at the part before the first dot, so "con.old" is refused along with "con".
  return !reserved_device(name.substr(0, name.find('.')));
}

base::Result<std::filesystem::path> store_folder(const TemplateGallery& gallery) {
  if (!gallery.folder) return store_fail("persistent storage is unavailable on this host");
  return *gallery.folder;
}

// Reads the disk on each call and leaves the cached listing alone; templates() does the caching,
// while import and rename call this directly to see the folder as it is now.
base::Result<std::vector<TemplateEntry>> scan_templates(const TemplateGallery& gallery) {
  base::Result<std::filesystem::path> folder = store_folder(gallery);
  if (!folder) return std::unexpected(folder.error());
  DIR* listing = ::opendir(folder->c_str());
  if (listing == nullptr) {
    // The folder is first made by an import, so a missing one is an empty gallery and not an
    // error.
    if (errno == ENOENT) return std::vector<TemplateEntry>{};
    return system_fail(errno);
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(listing, ::closedir);
  std::vector<TemplateEntry> entries;
  std::size_t examined = 0;
  for (;;) {
    // readdir returns null both at the end and on failure; errno, cleared beforehand, tells the
    // two apart.
    errno = 0;
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      if (errno != 0) return system_fail(errno);
      break;
    }
    const std::string_view raw = entry->d_name;
    if (raw == "." || raw == "..") continue;
    // Counts entries that are skipped further down as well, which bounds the work in a folder full
    // of other files.
    if (++examined > kMaxFolderEntries) return store_fail("too many directory entries");
    struct stat info {};
    if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return system_fail(errno);
    // The status call does not follow links, so links are passed over here along with folders.
    if (!S_ISREG(info.st_mode)) continue;
    std::string file_name = base::utf8::lossy(raw);
    const std::optional<std::string_view> stem = dotx_stem(file_name);
    if (!stem || !valid_template_name(*stem)) continue;
    // One template too many fails the whole scan; the list is not silently cut short.
    if (entries.size() >= kMaxTemplates) return store_fail("gallery limit is 100 templates");
    // Copied before the next line moves `file_name`, since `stem` is a view into it.
    std::string name(*stem);
    entries.push_back(TemplateEntry{std::move(file_name), std::move(name)});
  }
  // Sorts lowered names with their positions, so "beta" and "Alpha" come out as Alpha, beta while
  // the entries keep their own spelling.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) keys.emplace_back(lowered(entries[i].name), i);
  // UTF-8 byte order is code point order; the index keeps equal keys in folder order.
  std::sort(keys.begin(), keys.end());
  std::vector<TemplateEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(entries[index]));
  return sorted;
}

// A failure is cached like a listing: the same message comes back without touching the disk until
// invalidate() is called.
base::Result<std::vector<TemplateEntry>> templates(TemplateGallery& gallery) {
  if (std::holds_alternative<NotScanned>(gallery.listing)) {
    base::Result<std::vector<TemplateEntry>> scanned = scan_templates(gallery);
    if (scanned) {
      gallery.listing = std::move(*scanned);
    } else {
      gallery.listing = scanned.error().text;
    }
  }
  if (const auto* error = std::get_if<std::string>(&gallery.listing)) return base::fail(*error);
  return std::get<std::vector<TemplateEntry>>(gallery.listing);
}

void invalidate(TemplateGallery& gallery) {
  gallery.listing = NotScanned{};
  gallery.previews.clear();
}

base::Result<std::filesystem::path> stored_template_path(const TemplateGallery& gallery, std::string_view id) {
  const std::optional<std::string_view> stem = dotx_stem(id);
  // An ID must be a bare file name. Refusing both kinds of slash keeps the joined path inside the
  // store folder.
  const bool valid = id != "." && id != ".." && id.find('/') == std::string_view::npos &&
                     id.find('\\') == std::string_view::npos && stem && valid_template_name(*stem);
  if (!valid) return store_fail("invalid template ID");
  base::Result<std::filesystem::path> folder = store_folder(gallery);
  if (!folder) return folder;
  const std::filesystem::path path = *folder / std::string(id);
  struct stat info {};
  // lstat describes a link itself, so a link put in the folder under a valid name is refused below
  // and not followed.
  if (::lstat(path.c_str(), &info) != 0) return system_fail(errno);
  if (!S_ISREG(info.st_mode)) return store_fail("template must be a regular file");
  return path;
}

// Everything that can refuse the source comes before the store is touched: the extension, the
// read, a trial document and the gallery limit. Returns the file name the copy was given, which is
// its ID.
base::Result<std::string> import_template(TemplateGallery& gallery, const engine::session::Services& services,
                                          const std::filesystem::path& source) {
  if (!dotx_stem(source.filename().string())) return store_fail("choose a .dotx template; .hwtx is not enabled");
  base::Result<std::vector<std::uint8_t>> bytes = read_source(source);
  if (!bytes) return std::unexpected(bytes.error());

  // The package must make a document before it is kept; the scratch session is dropped.
  {
    engine::session::Session scratch(doc::Document::create(), services);
    const engine::session::Reply made = scratch.execute(
        "file.newFromTemplate", base::Json{{"path", "import.dotx"}, {"data", base::base64_encode(*bytes)}});
    if (!made) return store_fail(made.error().fmt());
  }

  base::Result<std::vector<TemplateEntry>> listed = scan_templates(gallery);
  if (!listed) return std::unexpected(listed.error());
  if (listed->size() >= kMaxTemplates) return store_fail("gallery limit is 100 templates");

  const std::string base_name = import_base_name(source);
  base::Result<std::filesystem::path> folder = store_folder(gallery);
  if (!folder) return std::unexpected(folder.error());
  if (base::Status made = base::create_private_folder(*folder); !made) return store_fail(made.error().text);

  // If "Letter.dotx" is taken, the next try is "Letter (2).dotx", up to (101). The listing holds
  // fewer names than there are tries, so running out takes files that the scan leaves out.
  for (int n = 1; n <= 101; ++n) {
    const std::string candidate = n == 1 ? base_name + ".dotx" : base_name + " (" + std::to_string(n) + ").dotx";
    // Ignores ASCII case, so "letter.dotx" blocks "Letter.dotx" even where the file system would
    // hold both.
    const bool listed_already = std::ranges::any_of(
        *listed, [&](const TemplateEntry& entry) { return base::ascii_iequals(entry.id, candidate); });
    if (listed_already) continue;
    base::Result<bool> written = write_new_file(*folder / candidate, *bytes);
    if (!written) return std::unexpected(written.error());
    // The name belongs to something the scan did not list, such as a folder or a link, or to a
    // file that has just appeared; the next number is tried.
    if (!*written) continue;
    invalidate(gallery);
    return candidate;
  }
  return store_fail("no available name; nothing was overwritten");
}

base::Result<std::string> rename_template(TemplateGallery& gallery, std::string_view id, std::string_view new_name) {
  if (!valid_template_name(new_name)) {
    return store_fail("choose a name of 1\xE2\x80\x93" "80 characters without reserved filename characters");
  }
  base::Result<std::filesystem::path> old_path = stored_template_path(gallery, id);
  if (!old_path) return std::unexpected(old_path.error());
  std::string new_id = std::string(new_name) + ".dotx";
  // Must come before the scan, where the template's own entry would count as a taken name.
  if (new_id == id) return std::string(id);
  base::Result<std::vector<TemplateEntry>> listed = scan_templates(gallery);
  if (!listed) return std::unexpected(listed.error());
  const bool taken =
      std::ranges::any_of(*listed, [&](const TemplateEntry& entry) { return base::ascii_iequals(entry.id, new_id); });
  if (taken) return store_fail("that name already exists; nothing was overwritten");
  base::Result<std::filesystem::path> folder = store_folder(gallery);
  if (!folder) return std::unexpected(folder.error());
  const std::filesystem::path new_path = *folder / new_id;
  // A hard link never replaces an existing name, unlike a rename.
  if (::link(old_path->c_str(), new_path.c_str()) != 0) return system_fail(errno);
  // For a moment the file has both names. If the old one cannot be removed, the new one is taken
  // away again, so a failed rename leaves the gallery as it was.
  if (::unlink(old_path->c_str()) != 0) {
    // Saved first, because the second unlink can change errno.
    const int error = errno;
    ::unlink(new_path.c_str());
    return system_fail(error);
  }
  invalidate(gallery);
  return new_id;
}

base::Status remove_template(TemplateGallery& gallery, std::string_view id) {
  base::Result<std::filesystem::path> path = stored_template_path(gallery, id);
  if (!path) return std::unexpected(path.error());
  if (::unlink(path->c_str()) != 0) return system_fail(errno);
  invalidate(gallery);
  return {};
}

std::vector<TemplateEntry> filter_templates(std::span<const TemplateEntry> entries, std::string_view search) {
  // Both sides are lowered, so " LET " finds "Letter"; a blank search keeps the whole list, and
  // matches stay in their given order.
  const std::string wanted = lowered(backstage::trim_white_space(search));
  std::vector<TemplateEntry> kept;
  for (const TemplateEntry& entry : entries) {
    if (wanted.empty() || lowered(entry.name).find(wanted) != std::string::npos) kept.push_back(entry);
  }
  return kept;
}

}  // namespace ui::template_gallery
