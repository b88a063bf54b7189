// Other programs the desktop program runs (the clipboard reader, the file dialog): started from
// an argument vector, never through a shell, with their standard output captured. Any thread.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace halcyon_write::process {

// Runs the program (looked up on PATH) with standard input and error on /dev/null and returns
// its standard output (at most 16 MiB); none when it cannot start, ends with a failure status
// or by a signal, or outlives the time-out (it is then killed). Without a time-out it waits as
// long as the program runs.
std::optional<std::string> capture_output(const std::vector<std::string>& argv,
                                          std::optional<std::chrono::milliseconds> timeout);

}  // namespace halcyon_write::process
