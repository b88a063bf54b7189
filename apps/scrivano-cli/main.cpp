#include <malloc.h>

#include "cli.h"

int main(int argc, char** argv) {
  // Layout and PDF output allocate on every core and free on others; with the C library's
  // default of an allocation arena per thread, memory one thread frees is kept for that
  // thread alone, which raised an export's peak by about a third. Two arenas keep it to what
  // is in use, at no cost in time.
  mallopt(M_ARENA_MAX, 2);
  return cli::run_main(argc, argv);
}
