// Printing through the system's PDF viewer: the print PDF is written to a uniquely named file
// in the system's temporary folder and opened with the default application for PDF files,
// whose own print function prints it. The viewer reads the file after the program has moved on,
// so print files are removed by short-lived "print-cleanup" threads once they are an hour old.
// `print_document` runs on the interface thread; clean-up passes touch only the file system.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace halcyon_write::print {

inline constexpr std::string_view kPrefix = "halcyon-write-print-";
inline constexpr std::string_view kSuffix = ".pdf";
inline constexpr int kNameAttempts = 16;
inline constexpr std::chrono::seconds kMaxAge{3600};

// Opens a file with its default application; the launcher's error text on failure.
using Opener = std::function<base::Status(const std::filesystem::path&)>;

// "halcyon-write-print-{pid}-{ms}-{counter}.pdf".
std::string print_file_name(std::uint64_t pid, std::uint64_t ms, std::uint32_t counter);

// The process-wide name counter, raised for every name tried.
std::atomic<std::uint32_t>& name_counter();

// Creates a new print file (mode 0600, never following a link, never over an existing file)
// holding `pdf`; its path, or "no free temporary file name" after 16 taken names, or the
// system's error text. Nothing is left behind on failure.
base::Result<std::filesystem::path> write_print_file(const std::filesystem::path& folder, std::uint64_t now_ms,
                                                     std::span<const std::uint8_t> pdf);

// Starts `xdg-open` on the file, detached; fails with its error when it cannot start or when
// it ends with a failure status within a short wait.
base::Status open_with_default_viewer(const std::filesystem::path& file);

// Writes the print file and opens it: "couldn't write the PDF to print: …" or "couldn't open a
// PDF viewer: …" on failure, leaving no print file. A clean-up pass starts in every case.
// `now_ms` gives the time for the name (Unix milliseconds; the system clock when empty).
base::Status print_document(const std::filesystem::path& folder, std::span<const std::uint8_t> pdf,
                            const Opener& open = open_with_default_viewer,
                            const std::function<std::uint64_t()>& now_ms = {});

// Deletes the print files in `folder` (regular files named like one, never folders or links)
// whose age at `now` is at least `max_age`; files from the future are kept. The count deleted.
std::size_t remove_old_print_files(const std::filesystem::path& folder, std::chrono::system_clock::time_point now,
                                   std::chrono::nanoseconds max_age);

// Runs one clean-up pass on a "print-cleanup" thread and does not wait for it.
void spawn_cleanup(const std::filesystem::path& folder);

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path temporary_folder();

// Takes the temporary folder, starts a clean-up pass and returns the print callback.
std::function<base::Status(std::span<const std::uint8_t>)> setup();

}  // namespace halcyon_write::print
