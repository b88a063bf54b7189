#include "process_guards.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include <oneapi/tbb/global_control.h>

#include "base/atomic_file.h"

namespace cli {
namespace {

// The address space a pool thread may take: its stack and the allocator's room for it.
constexpr unsigned long long kAddressPerThread = 32ull << 20;

// The last-resort messages, made before they are needed: the handler allocates nothing.
std::array<char, 160> out_of_memory_line{};
std::array<char, 160> stopped_line{};
std::atomic<bool> terminating{false};

void put_line(std::array<char, 160>& line, std::string_view first, std::string_view job, std::string_view last) {
  std::size_t n = 0;
  for (const std::string_view piece : {first, job, last}) {
    const std::size_t k = std::min(piece.size(), line.size() - 1 - n);
    std::memcpy(line.data() + n, piece.data(), k);
    n += k;
  }
  line[n] = '\0';
}

// The address space the process takes now (its size in /proc/self/statm); 0 when unknown.
unsigned long long address_space_used() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  return read ? pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) : 0;
}

void write_line(const std::array<char, 160>& line) { (void)!::write(STDERR_FILENO, line.data(), std::strlen(line.data())); }

// A failure no handler caught: the out-of-memory message for a failed allocation, a plain
// one otherwise; unfinished saves leave nothing behind. A second thread arriving here waits
// for the first to end the program.
[[noreturn]] void on_terminate() {
  if (terminating.exchange(true)) {
    for (;;) ::pause();
  }
  base::remove_live_temporaries();
  bool out_of_memory = false;
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    } catch (...) {
    }
  }
  write_line(out_of_memory ? out_of_memory_line : stopped_line);
  ::_exit(1);
}

}  // namespace

unsigned threads_within(unsigned long long room, unsigned cores) {
  // Half the room for the threads, half for the work; the caller's thread is always there.
  return static_cast<unsigned>(std::clamp<unsigned long long>(room / 2 / kAddressPerThread, 1, std::max(cores, 1u)));
}

void install_process_guards(std::string_view job) {
  const std::string_view name = job.empty() ? std::string_view("the command") : job;
  put_line(out_of_memory_line, "scrivano-cli: not enough memory to run ", name, "\n");
  put_line(stopped_line, "scrivano-cli: ", name, " stopped by a failure it could not report\n");
  std::set_terminate(on_terminate);
  base::remove_temporaries_on_signals();

  // A pool thread that cannot be started ends the program from inside the pool; under an
  // address-space limit the pool starts no more threads than the limit leaves room for.
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const unsigned long long used = address_space_used();
  const unsigned long long room = limit.rlim_cur > used ? limit.rlim_cur - used : 1;
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  const unsigned threads = threads_within(room, cores);
  // Never destroyed: the pool's own shutdown at exit may still consult it.
  if (threads < cores) new tbb::global_control(tbb::global_control::max_allowed_parallelism, threads);
}

}  // namespace cli
