# SPDX-License-Identifier: GPL-3.0-or-later
# What every window is built with: design rows, the window's opening, shared controls.
target_sources(zunela_ui PRIVATE
  widgets/accessible_controls.cpp
  widgets/control_design.cpp
  widgets/legible_while_disabled.cpp
  widgets/program_style.cpp
  widgets/qt_save_file_dialog.cpp
  widgets/up_down.cpp
  widgets/wait_with_window_disabled.cpp
  widgets/window_design.cpp
)
