# tarvik_check_soname(LIBRARY SONAME): fails the configure unless the shared library LIBRARY
# (the development link, e.g. /usr/lib/x86_64-linux-gnu/libarchive.so) names itself SONAME.
# The programs load some system libraries by their soname when first needed, rather than
# linking them (src/platform/shared_library.h); this keeps the name in the code true to the
# library the headers came from.
function(tarvik_check_soname library soname)
  find_program(TARVIK_OBJDUMP NAMES objdump REQUIRED)
  execute_process(COMMAND ${TARVIK_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE rc ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
  if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL soname)
    message(FATAL_ERROR "${library} is \"${CMAKE_MATCH_1}\", but the code loads \"${soname}\": "
                        "change the name in the code to the one this system has")
  endif()
endfunction()
