// What the command-line program does when the system stops or starves it: a signal removes
// the temporary files of unfinished saves, the thread pool stays within an address-space
// limit (ulimit -v), and a failure that escapes every handler (one on a pool thread) ends the
// program with a message rather than an abort. Installed once by run_main, on the main thread.
#pragma once

#include <string_view>

namespace cli {

// `job` names the sub-command in the last-resort message: "not enough memory to run {job}".
void install_process_guards(std::string_view job);

// The threads the pool may use with `room` bytes of address space left under a limit and
// `cores` processors: fewer as the room shrinks, at least one (the caller's), at most `cores`.
unsigned threads_within(unsigned long long room, unsigned cores);

}  // namespace cli
