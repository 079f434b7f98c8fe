// Process-wide memory settings, made once at start-up before any thread is started.
#pragma once

namespace engine {

// One heap arena for every thread. The C library gives each thread that allocates its own
// arena, which keeps its pages after the thread has ended: the threads that draw sprites
// and build sounds at start-up would otherwise hold a few megabytes for the whole game.
void UseOneHeapArena();

// Hands the heap's free pages back to the system, after a burst of large temporary buffers
// (the sounds made at start-up) that would otherwise stay in the process for good.
void ReturnFreeMemory();

} // namespace engine
