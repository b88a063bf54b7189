#include <malloc.h>

#include "cli.h"

int main(int argc, char** argv) {
#ifndef HALCYON_SCALABLE_ALLOCATOR
  // Layout and PDF output allocate on every core and free on others; with the C library's
  // default of an allocation arena per thread (up to eight a core), memory one thread frees
  // is kept for that thread alone, which raised an export's peak by a third. Eight arenas
  // keep it near what is in use; fewer make the threads wait for each other's locks. (The
  // program's own allocator, linked in where no sanitizer watches the heap, hands memory
  // freed by one thread back to the thread that took it, without a shared lock.)
  mallopt(M_ARENA_MAX, 8);
#endif
  return cli::run_main(argc, argv);
}
