# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  print/fine_offsets.cpp
  print/printer_scales.cpp
  print/printer_choice.cpp
  print/paper_detection.cpp
  print/ppd_media.cpp
  print/print_job.cpp
  print/print_resolution.cpp
  print/plain_paper_marks.cpp
  print/calibration_sheet.cpp
  print/spooler_silence.cpp
)
target_sources(zunela_ui PRIVATE
  print/cups_spooler.cpp
  print/job_follower.cpp
  print/printing_libraries.cpp
  print/printer_dialog.cpp
  print/calibration_dialog.cpp
  print/pdf_export.cpp
  print/page_output.cpp
  print/print_commands.cpp
  print/pdf_pictures.cpp
  print/printer_setup.cpp
  print/printer_target.cpp
  print/progress_window.cpp
  print/qt_printer.cpp
)
# libcups and qpdf, with what they bring, are loaded only when a job or an export
# needs them: their calls live in a module of their own, which the program opens with
# its first use. It is installed in a folder of its own under the library folder and,
# in the build tree, found through the executables' run path.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET GLOBAL libqpdf)
add_library(zunela_printing MODULE
  print/module/cups_queue.cpp
  print/module/printing_module.cpp
  print/module/qpdf_edits.cpp
)
target_include_directories(zunela_printing PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zunela_printing PRIVATE zunela_config Qt6::Core Cups::Cups PkgConfig::QPDF)
# Only the entry point is seen from outside; the module's Qt calls go to the
# program's own Qt.
set_target_properties(zunela_printing PROPERTIES
  PREFIX lib
  OUTPUT_NAME zunela_printing
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${ZUNELA_MODULE_BUILD_DIR})
# Only the modern smart-pointer interface of qpdf is used.
set_source_files_properties(print/module/qpdf_edits.cpp PROPERTIES COMPILE_DEFINITIONS POINTERHOLDER_TRANSITION=4)
# The program looks for the module relative to its own folder, so that a staged or
# moved install finds its own.
file(RELATIVE_PATH zunela_module_from_program ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/zunela)
set_property(SOURCE print/printing_libraries.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS ZUNELA_MODULE_FROM_PROGRAM="${zunela_module_from_program}")
# Whoever links the printing code may print, and so needs the module built.
add_dependencies(zunela_ui zunela_printing)
target_link_libraries(zunela_ui PRIVATE ${CMAKE_DL_LIBS})
install(TARGETS zunela_printing LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/zunela)
