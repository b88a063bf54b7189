// Other programs the desktop program runs (the clipboard reader, the file dialog, another window
// of its own): started from an argument vector, never through a shell. Any thread.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace halcyon_write::process {

// Runs the program (looked up on PATH) with standard input and error on /dev/null and returns
// its standard output (at most 16 MiB); none when it cannot start, ends with a failure status
// or by a signal, or outlives the time-out (it is then killed). Without a time-out it waits as
// long as the program runs.
std::optional<std::string> capture_output(const std::vector<std::string>& argv,
                                          std::optional<std::chrono::milliseconds> timeout);

// Starts the program at `path` with `argv` on its own: nothing here waits for it, and it goes
// on after this process ends. Its standard input and output are /dev/null; it gets this
// process's environment without the variables named in `dropped`. Fails with the system's
// text when no process could be made.
base::Status start_detached(const std::string& path, const std::vector<std::string>& argv,
                            std::span<const std::string_view> dropped);

}  // namespace halcyon_write::process
