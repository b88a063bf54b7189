#include <malloc.h>

#include "cli.h"

int main(int argc, char** argv) {
  // Layout and PDF output allocate on every core and free on others; with the C library's
  // default of an allocation arena per thread (up to eight a core), memory one thread frees
  // is kept for that thread alone, which raised an export's peak by a third. Eight arenas
  // keep it near what is in use; fewer make the threads wait for each other's locks.
  mallopt(M_ARENA_MAX, 8);
  return cli::run_main(argc, argv);
}
