// Where the desktop program keeps its settings, log, templates and control key: one folder,
// "Halcyon Dovud", under the user's configuration folder. Both programs find it (and the
// control-key file inside it) through these functions. Pure functions of their inputs and
// the environment; safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/failure.h"

namespace base {

inline constexpr const char* kSettingsFolderName = "Halcyon Dovud";

// "Halcyon Dovud" under $XDG_CONFIG_HOME when it is an absolute path, else under
// $HOME/.config; none when neither gives a folder. Nothing is created.
std::optional<std::filesystem::path> settings_folder();

// The same rule over given values of the two variables (null for unset).
std::optional<std::filesystem::path> settings_folder_from(const char* xdg_config_home, const char* home);

// The sandbox instance identifier: the trimmed rest of the first "instance-id=" line of the
// sandbox information file; none when the file is missing, the line is absent, or the value
// is empty or holds anything but ASCII letters, digits, '-' and '_'.
std::optional<std::string> flatpak_instance_id(const std::filesystem::path& info_file = "/.flatpak-info");

// The control-key file of a port: "control-key.{instance}" in `folder` inside a sandbox,
// else "control-key.local-{port}".
std::filesystem::path control_key_path(const std::filesystem::path& folder, std::uint16_t port,
                                       const std::filesystem::path& info_file = "/.flatpak-info");

// Creates `folder` and its missing parents, each new one with mode 0700, and narrows the
// folder itself to 0700 when it already exists and belongs to this user. Fails with
// "{folder}: {error}" when it cannot be made or is not a folder.
Status create_private_folder(const std::filesystem::path& folder);

}  // namespace base
