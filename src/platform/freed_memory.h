#pragma once

namespace orvane {

/// Hands the pages of freed heap memory back to the system a second after the last call (a
/// call meanwhile moves it on). When a large part of the process goes at once, such as a web
/// view and what the engine held for it, the C library's allocator keeps the freed pages for
/// later otherwise, and the process stays as large as it was. Does nothing where the C library
/// offers no way to do it, or before the application object exists. Call it on the
/// application's thread: the release runs there, from its event loop.
void releaseFreedMemorySoon();

/// How many releases ran, and the longest one in milliseconds.
[[nodiscard]] int freedMemoryReleases();
[[nodiscard]] double longestFreedMemoryReleaseMs();

} // namespace orvane
