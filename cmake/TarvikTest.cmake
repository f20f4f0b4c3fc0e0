# tarvik_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS gui])
# One GoogleTest program. Natively its cases are registered one by one with CTest. Under
# Wine, where each start of a program costs about a second, the program is one CTest test
# that runs all its cases (scripts/wine-test.sh names a failing one), with the prefix and
# Wine's desktop held up for the whole run (tests/CMakeLists.txt).
function(tarvik_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE TARVIK_BINARY_DIR="${CMAKE_BINARY_DIR}" TARVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(WIN32)
    # The shared tests' few POSIX calls, in Windows terms.
    target_compile_options(${name} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/windows/posix_compat.h)
  endif()
  set(properties)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh ${TARVIK_WINEPREFIX} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED WineDesktop TIMEOUT 1200 ${properties})
  elseif(properties)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
