# The Windows build, cross-compiled with MinGW-w64 (cmake/toolchains/): GoogleTest built from
# its source, and the tests run under Wine in a prefix of the build folder's own.
set(TARVIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for the target system")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own warnings are not ours to mend.
foreach(t gtest gtest_main gmock gmock_main)
  target_compile_options(${t} PRIVATE -w)
endforeach()

# 64-bit programs run under Wine; these machines' kernels cannot run 32-bit ones, so there
# the tests are built and linked, and ctest is not run.
set(TARVIK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh;${TARVIK_WINEPREFIX})

# dist/TarvikMan-VERSION-win64.zip (or -win32): the programs and a short text for players.
# Made by the target "dist": cmake --build --preset windows-x64 --target dist
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(TARVIK_DIST_ARCH win64)
else()
  set(TARVIK_DIST_ARCH win32)
endif()
set(TARVIK_DIST_ZIP ${CMAKE_SOURCE_DIR}/dist/TarvikMan-${PROJECT_VERSION}-${TARVIK_DIST_ARCH}.zip)
set(TARVIK_DIST_STAGE ${CMAKE_BINARY_DIR}/dist/TarvikMan-${PROJECT_VERSION}-${TARVIK_DIST_ARCH})
