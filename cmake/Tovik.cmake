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

# tovik_fuzz(NAME SOURCES... LIBS... CORPUS dirs... [OPTIONS flags...] [MIN_ACCEPTED n]): a libFuzzer
# target. Without TOVIK_FUZZ it is built with a replay driver and CTest runs it over its seed corpus
# folders, failing when fewer than n inputs were taken past its parsing (fuzz/Accepted.h). With it,
# `make fuzz` runs it from those folders with the libFuzzer flags given in OPTIONS.
function(tovik_fuzz name)
  cmake_parse_arguments(F "" "MIN_ACCEPTED" "SOURCES;LIBS;CORPUS;OPTIONS" ${ARGN})
  if(TOVIK_FUZZ)
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/Accepted.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp ${CMAKE_SOURCE_DIR}/fuzz/Accepted.cpp)
  endif()
  if(NOT F_MIN_ACCEPTED)
    set(F_MIN_ACCEPTED 0)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(TOVIK_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
  if(TOVIK_FUZZ)
    add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${F_OPTIONS} ${F_CORPUS})
  else()
    add_test(NAME ${name}_corpus COMMAND ${name} --min-accepted=${F_MIN_ACCEPTED} ${F_CORPUS})
  endif()
  set_tests_properties(${name}_corpus PROPERTIES ENVIRONMENT "PLATFORM_BACKEND=headless")
  string(REPLACE ";" " " corpus "${F_CORPUS}")
  string(REPLACE ";" " " options "${F_OPTIONS}")
  set_property(GLOBAL APPEND PROPERTY TOVIK_FUZZ_TARGETS ${name})
  set_property(GLOBAL APPEND PROPERTY TOVIK_FUZZ_LINES "${name}|$<TARGET_FILE:${name}>|${corpus}|${options}")
endfunction()

# tovik_fuzz_manifest(): the target fuzz_targets that builds every fuzz target, and
# fuzz/targets.txt in the build folder, a line "name|program|corpus folders|flags" for each, which
# tools/fuzz-run reads.
function(tovik_fuzz_manifest)
  get_property(targets GLOBAL PROPERTY TOVIK_FUZZ_TARGETS)
  get_property(lines GLOBAL PROPERTY TOVIK_FUZZ_LINES)
  if(NOT targets)
    return()
  endif()
  string(REPLACE ";" "\n" content "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets.txt CONTENT "${content}\n")
  add_custom_target(fuzz_targets DEPENDS ${targets})
endfunction()

# tovik_fuzz_seeds(NAME WRITER source LIBS... OUTPUT file COMMENT text [DESCRIPTIONS dir]): fuzz
# target NAME's seed corpus, written at build time into corpus/ of the build folder by a seed writer
# (fuzz/SeedWriter.h) built from the source; OUTPUT is one of the files it writes. A writer of seeds
# from readable descriptions is given their folder, and runs again when one changes.
function(tovik_fuzz_seeds name)
  cmake_parse_arguments(S "" "WRITER;OUTPUT;COMMENT;DESCRIPTIONS" "LIBS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  set(arguments ${corpus})
  set(descriptions)
  if(S_DESCRIPTIONS)
    set(arguments ${S_DESCRIPTIONS} ${corpus})
    file(GLOB descriptions CONFIGURE_DEPENDS ${S_DESCRIPTIONS}/*)
  endif()
  add_executable(${name}_seed_writer ${S_WRITER})
  target_include_directories(${name}_seed_writer PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_seed_writer PRIVATE ${S_LIBS})
  if(TOVIK_SANITIZE)
    target_sources(${name}_seed_writer PRIVATE ${CMAKE_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
  add_custom_command(OUTPUT ${corpus}/${S_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus}
    COMMAND ${CMAKE_COMMAND} -E env PLATFORM_BACKEND=headless $<TARGET_FILE:${name}_seed_writer> ${arguments}
    DEPENDS ${name}_seed_writer ${descriptions}
    COMMENT ${S_COMMENT})
  add_custom_target(${name}_seeds ALL DEPENDS ${corpus}/${S_OUTPUT})
  add_dependencies(${name} ${name}_seeds)
endfunction()

# tovik_pfr_seeds(VAR): a PFR font in corpus/ of the build folder for each readable description in
# seeds/, written at build time by the PFR builder; VAR receives the files.
function(tovik_pfr_seeds var)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus)
  file(GLOB descriptions CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/seeds/*.txt)
  set(files)
  foreach(description ${descriptions})
    get_filename_component(name ${description} NAME_WE)
    add_custom_command(OUTPUT ${corpus}/${name}.pfr
      COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus}
      COMMAND pfrbuild_tool ${description} ${corpus}/${name}.pfr
      DEPENDS pfrbuild_tool ${description}
      COMMENT "Writing the PFR seed ${name}")
    list(APPEND files ${corpus}/${name}.pfr)
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# tovik_clips(TARGET DIR DESCRIPTION CLIP [DESCRIPTION CLIP]...): media clips that mkvideo encodes
# at build time from their text descriptions into DIR, made before TARGET builds.
function(tovik_clips target dir)
  set(outputs)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args description clip)
    add_custom_command(OUTPUT ${dir}/${clip}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND mkvideo ${description} ${dir}/${clip}
      DEPENDS mkvideo ${description}
      COMMENT "Encoding the clip ${clip}"
      VERBATIM)
    list(APPEND outputs ${dir}/${clip})
  endwhile()
  add_custom_target(${target}_clips DEPENDS ${outputs})
  add_dependencies(${target} ${target}_clips)
endfunction()
