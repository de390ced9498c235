# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  print/derived_pictures.cpp
  print/fine_offsets.cpp
  print/page_placement.cpp
  print/paper_detection.cpp
  print/ppd_media.cpp
  print/print_job.cpp
  print/print_resolution.cpp
  print/plain_paper_marks.cpp
  print/calibration_sheet.cpp
  print/sheet_geometry.cpp
  print/slot_picture_preparer.cpp
)
target_sources(zunela_ui PRIVATE
  print/cups_spooler.cpp
  print/printer_dialog.cpp
  print/calibration_dialog.cpp
  print/pdf_export.cpp
  print/page_output.cpp
  print/pdf_pictures.cpp
  print/printer_setup.cpp
  print/printer_target.cpp
  print/progress_window.cpp
  print/qt_printer.cpp
)
# The PDF export gives its pages the exact paper size with qpdf, and every job gets
# its pictures' JPEG data swapped in with it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
target_link_libraries(zunela_ui PUBLIC PkgConfig::QPDF)
# Only the modern smart-pointer interface of qpdf is used.
set_source_files_properties(print/pdf_export.cpp print/pdf_pictures.cpp print/page_output.cpp PROPERTIES COMPILE_DEFINITIONS POINTERHOLDER_TRANSITION=4)
