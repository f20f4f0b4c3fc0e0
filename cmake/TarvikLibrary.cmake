# tarvik_expose(TARGET FOLDER [SOURCE]): TARGET, and every target that links it, sees the
# headers of src/FOLDER (or of the folder SOURCE) as "FOLDER/..." and nothing else of src/.
# Each library exposes its own folder only, so a file that includes a header of a library
# its own does not link (an include going the wrong way, say from platform/ up into ui/)
# fails to build.
function(tarvik_expose target folder)
  set(source ${CMAKE_SOURCE_DIR}/src/${folder})
  if(ARGC GREATER 2)
    set(source ${ARGV2})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
