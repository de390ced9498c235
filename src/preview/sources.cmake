# SPDX-License-Identifier: GPL-3.0-or-later
target_sources(zunela_model PRIVATE
  preview/preview_canvas.cpp
  preview/preview_renderer.cpp
)
target_sources(zunela_ui PRIVATE
  preview/cancel_window.cpp
  preview/preview_window.cpp
  preview/preview_command.cpp
)
