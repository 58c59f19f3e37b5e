# Cross-building for 32-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-i686-posix): cmake --preset win32-i686.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
