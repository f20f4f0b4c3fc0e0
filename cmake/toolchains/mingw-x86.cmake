# Cross-builds the Windows programs for 32-bit x86 with Debian's MinGW-w64 (posix thread
# model). These machines cannot run 32-bit programs, so its tests are built and linked only.
set(TARVIK_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
