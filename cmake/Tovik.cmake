# tovik_tests(NAME SOURCES... LIBS...): one GoogleTest executable registered with CTest.
# Tests run headless, on the default screen (1024x768x32) unless a test sets its own.
function(tovik_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(TOVIK_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PLATFORM_BACKEND=headless")
endfunction()

# tovik_fuzz(NAME SOURCES... LIBS... CORPUS dir): a libFuzzer target. Without TOVIK_FUZZ it is built
# with a replay driver and CTest runs it over its seed corpus.
function(tovik_fuzz name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(TOVIK_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(TOVIK_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
  add_test(NAME ${name}_corpus COMMAND ${name} ${F_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES ENVIRONMENT "PLATFORM_BACKEND=headless")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
