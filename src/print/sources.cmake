target_sources(zunela_model PRIVATE
  print/paper_detection.cpp
  print/sheet_geometry.cpp
)
target_sources(zunela_ui PRIVATE
  print/qt_printer.cpp
)
