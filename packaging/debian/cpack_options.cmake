# Read by cpack as it makes the Debian package (CPACK_PROJECT_CONFIG_FILE): the Recommends,
# as dpkg-shlibdeps works them out from the libraries the programs load when first needed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(work ${CPACK_PACKAGE_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${work})
# dpkg-shlibdeps reads the package's architecture from a control file.
file(WRITE ${work}/debian/control "Source: ${CPACK_PACKAGE_NAME}\n\nPackage: ${CPACK_PACKAGE_NAME}\nArchitecture: any\n")
execute_process(COMMAND ${CPACK_TARVIK_DPKG_SHLIBDEPS} -O -dRecommends -xlibc6 ${CPACK_TARVIK_LOADED_LIBRARIES}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Recommends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps could not work out the Recommends from ${CPACK_TARVIK_LOADED_LIBRARIES} (${rc}):\n${out}${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}")
