# cmake -DBUILD_DIR=... -DPREFIX=... -DGUI=ON|OFF -DVERSION=... -DAPPSTREAM_ID=... -P install_test.cmake
# Installs the build into a fresh PREFIX and checks what lands there: exactly the expected
# files, a desktop entry desktop-file-validate accepts, icons of the size their folder says,
# gzipped man pages man reads without warnings, and programs that run from there.

cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}${err}")
endif()

set(icon_sizes 16 24 32 48 64 128 256)
set(doc share/doc/tarvik-manager)
set(expected bin/tarvik-ds ${doc}/README.md ${doc}/copyright ${doc}/changelog.gz share/man/man1/tarvik-ds.1.gz)
if(GUI)
  list(APPEND expected bin/tarvikman share/applications/tarvikman.desktop share/man/man1/tarvikman.1.gz
                       share/metainfo/${APPSTREAM_ID}.metainfo.xml)
  foreach(size ${icon_sizes})
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tarvikman.png)
  endforeach()
endif()
list(SORT expected)

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT found)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " f "${found}")
  string(REPLACE ";" "\n  " e "${expected}")
  fail("installed files differ from the list.\nInstalled:\n  ${f}\nExpected:\n  ${e}")
endif()

execute_process(COMMAND ${PREFIX}/bin/tarvik-ds --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "tarvik-ds ${VERSION}\n")
  fail("installed tarvik-ds --version gave ${rc}: ${out}")
endif()

set(pages tarvik-ds)
if(GUI)
  list(APPEND pages tarvikman)
endif()
find_program(MAN man)
foreach(page ${pages})
  # gzip -dc rather than file(READ): the page is gzipped, as Debian keeps man pages.
  execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man1/${page}.1.gz RESULT_VARIABLE rc OUTPUT_VARIABLE man)
  if(NOT rc EQUAL 0 OR NOT man MATCHES "\"Tarvik Manager ${VERSION}\"")
    fail("the man page of ${page} is not gzipped or does not carry the version ${VERSION}")
  endif()
  if(MAN)
    execute_process(COMMAND ${MAN} --warnings -l ${PREFIX}/share/man/man1/${page}.1.gz
      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      fail("man finds fault with the man page of ${page} (${rc}):\n${err}")
    endif()
  endif()
endforeach()

if(GUI)
  execute_process(COMMAND ${PREFIX}/bin/tarvikman --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "tarvikman ${VERSION}\n")
    fail("installed tarvikman --version gave ${rc}: ${out}")
  endif()

  find_program(VALIDATE desktop-file-validate REQUIRED)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/tarvikman.desktop
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    fail("desktop-file-validate rejects the desktop entry (${rc}):\n${out}${err}")
  endif()
  file(STRINGS ${PREFIX}/share/applications/tarvikman.desktop entry)
  # From the menu the tool starts in the home folder: it asks for the game folder in the
  # folder chooser, unless a folder is dropped on it.
  if(NOT "Exec=tarvikman --choose-folder %f" IN_LIST entry OR NOT "Icon=tarvikman" IN_LIST entry)
    fail("the desktop entry does not start tarvikman with its folder chooser and its icon")
  endif()

  find_program(IDENTIFY identify REQUIRED)
  foreach(size ${icon_sizes})
    set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/tarvikman.png)
    execute_process(COMMAND ${IDENTIFY} -format "%m %wx%h" ${png} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "PNG ${size}x${size}")
      fail("${png} is \"${out}\", not a ${size} x ${size} PNG")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE ${PREFIX})
