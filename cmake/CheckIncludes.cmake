# SPDX-License-Identifier: GPL-3.0-or-later
# Includes run downward only: core < layout < widgets, page < intake, print, check,
# comment < preview < app. Print and preview are peers over page and include each other
# in neither direction. The printing module (print/module) is loaded at run time and
# sees only core and its own interface. No subsystem includes the application folder.
# A folder allowed also allows its subfolders. Run with -DSOURCE_DIR=<src>.
set(rules
  "core:core"
  "layout:core|layout"
  "widgets:core|layout|widgets"
  "page:core|layout|page"
  "intake:core|layout|widgets|intake"
  "print:core|layout|widgets|page|print"
  "print/module:core|print/module"
  "check:core|layout|widgets|check"
  "comment:core|layout|widgets|comment"
  "preview:core|layout|widgets|page|check|preview")
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(failures "")
foreach(rule ${rules})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z_]+/")
    foreach(line ${includes})
      # The folder part of the path, subfolders included.
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z_/]+)/[^/\"]+\".*" "\\1" target "${line}")
      if(NOT target MATCHES "^(${allowed})(/.*)?$")
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
        string(APPEND failures "  ${rel}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Includes that run upward:\n${failures}")
endif()
