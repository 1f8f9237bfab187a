#pragma once
// The display, GL and sound libraries (X11, D-Bus, Mesa's shader compiler) keep some allocations for
// the life of the process. While one of these is alive, the leak checker of sanitizer builds
// ignores what this thread allocates; elsewhere it does nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class WindowLibraryAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    WindowLibraryAllocations() { __lsan_disable(); }
    ~WindowLibraryAllocations() { __lsan_enable(); }
#else
    WindowLibraryAllocations() {}
    ~WindowLibraryAllocations() {}
#endif
    WindowLibraryAllocations(const WindowLibraryAllocations&) = delete;
    WindowLibraryAllocations& operator=(const WindowLibraryAllocations&) = delete;
};

}  // namespace engine
