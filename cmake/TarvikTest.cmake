# tarvik_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS gui] [WINE_SPLIT FILTER...])
# One GoogleTest program. Natively its cases are registered one by one with CTest. Under
# Wine, where each start of a program costs about a second, the program is one CTest test
# that runs all its cases (scripts/wine-test.sh names a failing one), with the prefix and
# Wine's desktop held up for the whole run (tests/CMakeLists.txt). WINE_SPLIT names groups
# of cases (GoogleTest filters, "KilledSaveTest.*") that are CTest tests of their own there,
# NAME:GROUP, beside NAME:others for the rest: long groups then run beside each other.
# tarvik_test_code(TARGET): TARGET is test code, compiled without optimisation. That halves
# the compile time of a test source (GoogleTest's templates are most of it); the code under
# test keeps the build's own flags.
function(tarvik_test_code target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

function(tarvik_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;WINE_SPLIT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tarvik_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  tarvik_test_code(${name})
  target_compile_definitions(${name} PRIVATE TARVIK_BINARY_DIR="${CMAKE_BINARY_DIR}" TARVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(properties)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(runner ${CMAKE_SOURCE_DIR}/scripts/wine-test.sh ${TARVIK_WINEPREFIX} $<TARGET_FILE:${name}>)
    if(T_WINE_SPLIT)
      string(REPLACE ";" ":" others "-${T_WINE_SPLIT}")
      # The long groups first, in the order given, so that the short programs fill the time
      # beside them.
      set(groups)
      set(cost 9000)
      foreach(filter ${T_WINE_SPLIT})
        string(REGEX REPLACE "[.*]+$" "" group "${filter}")
        add_test(NAME ${name}:${group} COMMAND ${runner} --gtest_filter=${filter})
        set_tests_properties(${name}:${group} PROPERTIES COST ${cost})
        math(EXPR cost "${cost} - 1000")
        list(APPEND groups ${name}:${group})
      endforeach()
      add_test(NAME ${name}:others COMMAND ${runner} --gtest_filter=${others})
      set_tests_properties(${name}:others PROPERTIES COST 500)
      list(APPEND groups ${name}:others)
    else()
      add_test(NAME ${name} COMMAND ${runner})
      set(groups ${name})
    endif()
    set_tests_properties(${groups} PROPERTIES FIXTURES_REQUIRED WineDesktop TIMEOUT 1200 ${properties})
  elseif(properties)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
