target_sources(zunela_model PRIVATE
  print/derived_pictures.cpp
  print/paper_detection.cpp
  print/print_job.cpp
  print/sheet_geometry.cpp
)
target_sources(zunela_ui PRIVATE
  print/printer_dialog.cpp
  print/printer_setup.cpp
  print/printer_target.cpp
  print/progress_window.cpp
  print/qt_printer.cpp
)
