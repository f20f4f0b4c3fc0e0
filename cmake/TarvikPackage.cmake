# The Debian package, dist/tarvik-manager_VERSION_amd64.deb: what `cmake --install` puts under
# /usr (dist/CMakeLists.txt), packed by CPack's DEB generator. Made by the target "dist-deb"
# (or CPack's own "package"): cmake --build build --target dist-deb
#
# Depends are worked out by dpkg-shlibdeps from the libraries the programs link (FLTK,
# libjpeg and what they bring). libarchive and GIO are loaded when first needed, so a system
# without them still runs the tool: the package recommends them, with the versions
# dpkg-shlibdeps works out for the functions the programs look up in them
# (packaging/debian/loaded_libraries.c).
if(NOT TARVIK_BUILD_GUI)
  return()
endif()
find_program(TARVIK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT TARVIK_DPKG_SHLIBDEPS)
  message(STATUS "No dpkg-shlibdeps (Debian's dpkg-dev): no Debian package target")
  return()
endif()

# The functions the programs look up, linked for dpkg-shlibdeps to read; never run.
add_executable(tarvik_loaded_libraries EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/packaging/debian/loaded_libraries.c)
target_link_libraries(tarvik_loaded_libraries PRIVATE ${LibArchive_LIBRARIES} PkgConfig::GIO)
set_target_properties(tarvik_loaded_libraries PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik-manager)
set(CPACK_PACKAGE_VENDOR Vexel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pick the add-on cars the racing game Brennvale offers")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvik Manager finds the add-on cars under the Autos folder of a Brennvale game\n"
  "folder and shows them in a check list. The ticked cars are registered in the\n"
  "game's front-end file, so that the game offers them. Cars can be added from\n"
  "archives or folders dropped onto the list.\n"
  ".\n"
  "The package holds the window, tarvikman, and tarvik-ds, which does the same\n"
  "work from the command line for modders and scripts.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# utils, not games: Debian keeps that section for the games themselves, in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vexel <${TARVIK_AUTHOR_EMAIL}>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARVIK_AUTHOR_SITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read by packaging/debian/cpack_options.cmake when the package is made.
set(CPACK_TARVIK_LOADED_LIBRARIES ${CMAKE_BINARY_DIR}/packaging/tarvik_loaded_libraries)
set(CPACK_TARVIK_DPKG_SHLIBDEPS ${TARVIK_DPKG_SHLIBDEPS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/debian/cpack_options.cmake)
include(CPack)

add_custom_target(dist-deb
  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  DEPENDS tarvikman tarvik-ds tarvik_loaded_libraries tarvik_dist_files
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Debian package: dist/tarvik-manager_${PROJECT_VERSION}_amd64.deb"
  USES_TERMINAL)
