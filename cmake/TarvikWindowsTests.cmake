# What the tests of the Windows build need that the target system has no package of:
# GoogleTest, built from its source, and nlohmann_json's headers from the build machine.
set(TARVIK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, built for the target system")
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARVIK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own warnings are not ours to mend.
foreach(t gtest gtest_main gmock gmock_main)
  target_compile_options(${t} PRIVATE -w)
endforeach()

# Header-only libraries the tests use come from the build machine. Only their own folder is
# put on the include path: the machine's /usr/include holds headers for Linux, not Windows.
set(host_json ${CMAKE_BINARY_DIR}/host-packages/nlohmann_json)
if(EXISTS /usr/include/nlohmann/json.hpp AND NOT EXISTS ${host_json}/include/nlohmann)
  file(MAKE_DIRECTORY ${host_json}/include)
  file(CREATE_LINK /usr/include/nlohmann ${host_json}/include/nlohmann SYMBOLIC)
  file(WRITE ${host_json}/nlohmann_jsonConfig.cmake
    "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
    "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
    "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_json}/include)\n"
    "endif()\n")
endif()
set(nlohmann_json_DIR ${host_json} CACHE PATH "nlohmann_json for the Windows build: its headers only" FORCE)
# The package folder above is on the build machine, outside the MinGW root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

