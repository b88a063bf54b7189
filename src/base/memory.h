// How the process's heap gives memory back to the system. A long document's page pictures
// come and go by the megabyte; without these the allocator keeps what they took. Free
// functions on the process's allocator; any thread.
#pragma once

namespace base {

// From now on every block of a megabyte or more is mapped on its own and goes back to the
// system as soon as it is freed. Called once at start-up, before the big blocks come.
void map_large_blocks_apart();

// Hands the free memory the heap still holds back to the system; after a large structure
// (a closed document, its layout) was freed. Takes a few milliseconds on a large heap.
void give_back_free_memory();

}  // namespace base
