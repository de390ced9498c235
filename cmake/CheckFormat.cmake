# Fails on any C++ source that clang-format would change. Run with -DSOURCE_DIR=<root>
# -DCLANG_FORMAT=<path>.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE files
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
  "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp")
set(failures "")
foreach(file ${files})
  execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror "${file}"
    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    string(APPEND failures "  ${rel}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Files clang-format would change (run clang-format -i on them):\n${failures}")
endif()
