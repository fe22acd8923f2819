#pragma once

// Caps how many allocation arenas the C library keeps. Each new thread that meets a busy
// arena gets a fresh one, and libmpv starts a set of threads for every video it plays: a
// presentation switching between video pages gained several megabytes of arenas per video
// played, kept for good. A few arenas serve a desktop program as well. Call before any
// thread starts.
void limitAllocatorArenas();
