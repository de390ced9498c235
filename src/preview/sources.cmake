# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  preview/preview_canvas.cpp
  preview/preview_renderer.cpp
  preview/save_folder.cpp
)
target_sources(zunela_ui PRIVATE
  preview/qt_save_file_dialog.cpp
  preview/cancel_window.cpp
  preview/preview_window.cpp
  preview/preview_command.cpp
)
