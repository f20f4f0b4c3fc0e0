# Cross-builds the Windows programs for x86-64 with Debian's MinGW-w64 (posix thread model).
# The tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR, see cmake/TarvikWindows.cmake).
set(TARVIK_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
