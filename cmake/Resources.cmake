# tovik_resources(<target> <script.rc> [DEPENDS <generated files>...] [INCLUDES <folders>...]):
# compiles the resource script at build time with tools/rc and adds the generated resource table to
# the target (an executable or shared library that links platform; a static library would drop the
# table). The script is rebuilt when it, a file it includes or a file it names changes. Scripts may
# include headers by path from the repository root, as the sources do, and name files generated
# into the current binary directory (bitmaps made at build time from a readable description),
# listed under DEPENDS, or into the folders listed under INCLUDES.
function(tovik_resources target script)
  cmake_parse_arguments(R "" "" "DEPENDS;INCLUDES" ${ARGN})
  get_filename_component(script_path ${script} ABSOLUTE)
  get_filename_component(stem ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.cpp)
  set(includes)
  foreach(dir ${R_INCLUDES})
    list(APPEND includes -I ${dir})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND rc -I ${CMAKE_SOURCE_DIR} -I ${CMAKE_CURRENT_BINARY_DIR} ${includes} -o ${output} --depfile ${output}.d
            ${script_path}
    DEPENDS rc ${script_path} ${R_DEPENDS}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script}"
    VERBATIM)
  # The target may live in another directory than this call, so a target of this directory drives
  # the command and the generated file is made known in the target's directory.
  add_custom_target(${target}_${stem}_rc DEPENDS ${output})
  add_dependencies(${target} ${target}_${stem}_rc)
  set_source_files_properties(${output} TARGET_DIRECTORY ${target} PROPERTIES GENERATED TRUE)
  target_sources(${target} PRIVATE ${output})
endfunction()
