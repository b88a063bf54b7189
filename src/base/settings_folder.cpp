/*
 * Works out where the settings folder and its control-key file lie, and makes the folder private
 * to the user. The path functions create nothing, so `create_private_folder` must run before a
 * file can be written in a new folder. The key file's name depends on whether a sandbox
 * information file yields a usable identifier.
 */
#include "base/settings_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "base/ascii.h"
#include "base/read_file.h"

namespace base {

// A relative XDG_CONFIG_HOME such as "conf" counts as unset and HOME is used instead; HOME itself
// need only be non-empty.
std::optional<std::filesystem::path> settings_folder_from(const char* xdg_config_home, const char* home) {
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::filesystem::path(xdg_config_home) / kSettingsFolderName;
  }
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config" / kSettingsFolderName;
  return std::nullopt;
}

std::optional<std::filesystem::path> settings_folder() {
  return settings_folder_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

namespace {

// A sandbox information file is a few lines; anything far larger is not one.
constexpr std::uint64_t kMaxSandboxInfoBytes = 1 << 20;

bool is_identifier_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

std::optional<std::string> flatpak_instance_id(const std::filesystem::path& info_file) {
  const Result<BoundedRead> read = read_bounded(info_file, info_file.native(), kMaxSandboxInfoBytes);
  if (!read || read->too_large) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(read->bytes.data()), read->bytes.size());
  constexpr std::string_view kKey = "instance-id=";
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first line with the key decides: a bad value there ends the search, and later lines are
    // not tried.
    if (line.starts_with(kKey)) {
      const std::string_view value = trim_ascii_space(line.substr(kKey.size()));
      if (value.empty()) return std::nullopt;
      // The value becomes part of a file name, so '/' and '.' must not get through.
      for (const char c : value) {
        if (!is_identifier_char(c)) return std::nullopt;
      }
      return std::string(value);
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::filesystem::path control_key_path(const std::filesystem::path& folder, std::uint16_t port,
                                       const std::filesystem::path& info_file) {
  if (const std::optional<std::string> id = flatpak_instance_id(info_file)) return folder / ("control-key." + *id);
  return folder / ("control-key.local-" + std::to_string(port));
}

Status create_private_folder(const std::filesystem::path& folder) {
  const auto error = [&](int code) { return fail(Failure(std::strerror(code)).with_prefix(folder.string())); };
  if (folder.empty()) return fail("no folder given");
  std::filesystem::path built;
  // For "/a/b" this tries "/", "/a" and "/a/b" in turn. EEXIST is accepted even where the name is
  // a plain file: a later part then fails with ENOTDIR, and the last part is checked below.
  for (const std::filesystem::path& part : folder) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return error(errno);
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return error(errno);
  if (!S_ISDIR(info.st_mode)) return error(ENOTDIR);
  // The mask takes in the sticky and set-id bits, so 01700 is also reset to 0700. Only the folder
  // itself is narrowed; parents that already existed keep their mode.
  if (info.st_uid == ::getuid() && (info.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
    return error(errno);
  }
  return {};
}

}  // namespace base
