// Saving a file so that the target holds either its old content or the whole new content,
// never a part: the bytes go to a unique temporary file beside the target, which is synced
// and then renamed over it.
//
// The temporary file is "<target name>.<unique>.tmp" in the target's folder, created
// exclusively (O_CREAT | O_EXCL, mode 0666 less the umask), so an existing file or link of
// any name is never written through (when the whole would pass 255 bytes the target's name
// is cut short at a character boundary); a name that exists is retried with a new one, at most
// 16 times. When the target is a regular file the temporary file takes its permission bits
// before the rename; a symbolic link there is replaced, never followed, and lends none of its
// target's. An existing file that may not be written (no write permission bit, or access(2)
// says so) is refused with "Permission denied" before anything is made. On any failure the
// temporary file is removed and the target is left as it was.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "base/failure.h"

namespace base {

// Where a replacement failed: writing the temporary file (creating, filling, syncing or
// giving it the target's permissions) or renaming it over the target.
struct ReplaceFailure {
  enum class Stage : std::uint8_t { Temporary, Rename };

  Stage stage = Stage::Temporary;
  std::filesystem::path temporary;  // the temporary path concerned (the last one tried)
  std::string error;                // the system's error text, or "no free temporary file name"

  friend bool operator==(const ReplaceFailure&, const ReplaceFailure&) = default;
};

// Makes the unique part of a temporary name; the argument counts the attempts from 0.
using TempNameSource = std::function<std::string(int attempt)>;

inline constexpr int kMaxTemporaryNames = 16;

// Writes `bytes` to `target` as described above. `names` replaces the random unique part
// (tests); leave it empty in real use.
std::expected<void, ReplaceFailure> replace_file(const std::filesystem::path& target,
                                                 std::span<const std::uint8_t> bytes,
                                                 const TempNameSource& names = {});

// The same with a single display text: "{target}: {error}".
Status write_file_atomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Where content made while it is saved goes: `write` appends the next piece and `restart`
// drops what was written so far; each answers false once the file could not take it.
struct ContentWriter {
  std::function<bool(std::span<const std::uint8_t>)> write;
  std::function<bool()> restart;
};

// Makes the content into the writer; a failure abandons the save.
using ContentSource = std::function<Status(const ContentWriter&)>;

// Saves content as it is made, as replace_file does: the source's own failure is answered as
// it is, a failure of the file as "{target}: {error}".
Status write_file_atomic_streamed(const std::filesystem::path& target, const ContentSource& source);

// From the first call on, SIGINT, SIGTERM and SIGHUP remove the temporary files of the saves
// in progress and then end the program as the signal would have (a signal the program was
// started ignoring stays ignored). For a program's main; any later call does nothing. The
// temporary files of up to 64 saves at once are known, each path up to 4 KiB; a SIGKILL or a
// power loss can still leave one beside its target.
void remove_temporaries_on_signals();

// Removes the temporary files of the saves in progress, as those signals do; safe to call
// from a signal handler or a terminate handler (the saves then fail as the program ends).
void remove_live_temporaries();

}  // namespace base
