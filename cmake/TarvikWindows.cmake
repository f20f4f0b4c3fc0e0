# The Windows build, cross-compiled with MinGW-w64 (cmake/toolchains/): the tests run under Wine
# in a prefix of the build folder's own, the programs go into zips for players, and
# tarvikman.exe carries its pictures as resources.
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

# The resources of tarvikman.exe (and of the widget layer's test, which loads them): icon,
# version information, manifest, the splash JPEG and the button pictures (packaging/windows/).
enable_language(RC)
string(REPLACE "." ";" version_parts "${PROJECT_VERSION}.0.0.0")
list(SUBLIST version_parts 0 4 version_parts)
string(REPLACE ";" "," TARVIK_RC_VERSION "${version_parts}")
string(REPLACE ";" "." TARVIK_RC_VERSION_DOTS "${version_parts}")

# A program's papers, version information and manifest, as a resource script in the build
# folder: the file's path in out_var.
function(tarvik_program_papers name description out_var)
  set(TARVIK_RC_NAME ${name})
  set(TARVIK_RC_DESCRIPTION ${description})
  set(TARVIK_RC_MANIFEST ${CMAKE_BINARY_DIR}/${name}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${TARVIK_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/papers.rc.in ${CMAKE_BINARY_DIR}/${name}_papers.rc @ONLY)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/${name}_papers.rc APPEND PROPERTY OBJECT_DEPENDS ${TARVIK_RC_MANIFEST})
  set(${out_var} ${CMAKE_BINARY_DIR}/${name}_papers.rc PARENT_SCOPE)
endfunction()
tarvik_program_papers(tarvikman "Tarvik Manager: picks the add-on cars Brennvale offers" TARVIK_RC_TARVIKMAN_PAPERS)
tarvik_program_papers(tarvik-ds "tarvik-ds: the data-set and game-folder tool of Tarvik Manager"
                      TARVIK_TARVIK_DS_RESOURCE_SCRIPT)
set(TARVIK_RC_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/tarvikman.ico)
set(TARVIK_RC_ASSETS ${CMAKE_SOURCE_DIR}/assets)
set(TARVIK_RESOURCE_SCRIPT ${CMAKE_BINARY_DIR}/tarvikman.rc)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tarvikman.rc.in ${TARVIK_RESOURCE_SCRIPT} @ONLY)
set_property(SOURCE ${TARVIK_RESOURCE_SCRIPT} APPEND PROPERTY OBJECT_DEPENDS
  ${TARVIK_RC_TARVIKMAN_PAPERS} ${CMAKE_BINARY_DIR}/tarvikman.manifest ${TARVIK_RC_ICON} ${TARVIK_RC_ASSETS}/splash.jpg ${TARVIK_RC_ASSETS}/save_changes.xpm
  ${TARVIK_RC_ASSETS}/apply_run.xpm ${TARVIK_RC_ASSETS}/about_info.xpm ${TARVIK_RC_ASSETS}/tarvikman_icon.xpm)

# Header-only libraries the programs and the tests use (nlohmann_json) come from the build
# machine. Only their own folder is put on the include path: the machine's /usr/include holds
# headers for Linux, not Windows.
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
